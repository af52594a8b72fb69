// Turning an image upright by its EXIF orientation.
#pragma once

#include <cstdint>

class TIEBitmap;

// Rotates and mirrors the image (and its alpha channel) so that a picture stored with
// orientation 1..8 shows upright; other values change nothing. Any pixel format.
//   2 mirror left-right     3 half turn            4 mirror top-bottom
//   5 transpose (mirror along the main diagonal)   6 quarter turn clockwise
//   7 transverse (along the other diagonal)        8 quarter turn counter-clockwise
void ApplyEXIFOrientation(TIEBitmap& image, int32_t orientation);
