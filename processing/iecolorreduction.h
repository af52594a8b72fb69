// Reduction of images to black and white: at a grey threshold (with the grey histogram
// that the maximum-entropy threshold reads) or by the 8 x 8 ordered dither.
#pragma once

#include <cstdint>

class TIEBitmap;

// Threshold: 0..255 a fixed grey level; -1 the grey of the image's average colour;
// -2 the maximum-entropy threshold of the grey histogram.
// Dest becomes an ie1g image of Source's size: white where the pixel's grey level is at
// or above the threshold. An ie1g Source is copied as it is.
void ThresholdToBW(TIEBitmap* Source, TIEBitmap* Dest, int32_t Threshold);

// Counts each pixel's grey level; a 1-bit image counts clear pixels in bin 0 and set
// pixels in bin 1.
void GrayHistogram(TIEBitmap* Bitmap, int32_t (&Histogram)[256]);

// ie24RGB images become ie1g in place (other formats are left alone). The dither sets a
// pixel white when the matrix value at its place is below its level: grey shr 2, or 64
// when red, green and blue are all at least 251.
void DitherToBW(TIEBitmap* Bitmap);
void ThresholdBWInPlace(TIEBitmap* Bitmap, int32_t Threshold);
