// The YCbCr-to-RGB formula of single pixels.
#pragma once

#include <cstdint>

#include "core/iepixelhelpers.h"

// red = Y + 1.402 (Cr - 128), green = Y - 0.34414 (Cb - 128) - 0.71414 (Cr - 128),
// blue = Y + 1.772 (Cb - 128); each truncated toward zero and clamped to 0..255.
void ConvertYCbCrToRGB(TIERGBPixel& pixel, int32_t Y, int32_t Cb, int32_t Cr);
