// The average colour of an image, on the 8-bit scale whatever its pixel format.
#pragma once

#include <cstdint>

class TIEBitmap;

// Per row the sum of each channel div the width, then the total div the height; 128, 128,
// 128 when the pixels cannot be read.
void ComputeAverageColor(TIEBitmap* Image, int32_t& R, int32_t& G, int32_t& B);
