// Colour reduction: to N colours through TIEQuantizer, or to black and white at a grey
// threshold (with the grey histogram that the maximum-entropy threshold reads) or by the
// 8 x 8 ordered dither; row conversion between bit depths for palette-writing codecs and
// the byte-for-byte comparison of two images. Progress, when assigned, follows each row.
#pragma once

#include <cstdint>

#include "core/iepixelhelpers.h"
#include "core/ieprogress.h"

class TIEBitmap;
class TIEQuantizer;

// Threshold: 0..255 a fixed grey level; -1 the grey of the image's average colour;
// -2 the maximum-entropy threshold of the grey histogram.
// Dest becomes an ie1g image of Source's size: white where the pixel's grey level is at
// or above the threshold. An ie1g Source is copied as it is.
void ThresholdToBW(TIEBitmap* Source, TIEBitmap* Dest, int32_t Threshold, const TIEProgressEvent& OnProgress = {},
                   TObject* Sender = nullptr);

// Counts each pixel's grey level; a 1-bit image counts clear pixels in bin 0 and set
// pixels in bin 1.
void GrayHistogram(TIEBitmap* Bitmap, int32_t (&Histogram)[256]);

// ie24RGB images become ie1g in place (other formats are left alone). The dither sets a
// pixel white when the matrix value at its place is below its level: grey shr 2, or 64
// when red, green and blue are all at least 251.
void DitherToBW(TIEBitmap* Bitmap, const TIEProgressEvent& OnProgress = {}, TObject* Sender = nullptr);
void ThresholdBWInPlace(TIEBitmap* Bitmap, int32_t Threshold, const TIEProgressEvent& OnProgress = {},
                        TObject* Sender = nullptr);

// Replaces every pixel of an ie24RGB image by its palette colour (other formats are left
// alone). Palette, when given, has room for N entries and receives the quantizer's palette.
void QuantizeBitmapColors(TIEBitmap* Bitmap, int32_t N, TIERGBPixel* Palette, const TIEProgressEvent& OnProgress = {},
                          TObject* Sender = nullptr);

// Converts one row of Width pixels between 1, 4, 8, 24 and 32 bits (indices of 1 and 4
// bits most significant first). Palette entries at or past PaletteCount read as black;
// in 8 to 1 bits every non-zero index sets its bit; 24 to 4 or 8 bits asks Quantizer
// (unused otherwise). Returns the byte length of a destination row of DstBitCount bits.
int32_t ConvertRowBitDepth(const void* Src, void* Dst, uint16_t SrcBitCount, TIEQuantizer* Quantizer,
                           const TIERGBPixel* Palette, int32_t PaletteCount, uint16_t Width, uint16_t DstBitCount);

// Same size, format and presence of alpha, and equal row bytes of pixels and alpha.
bool SameBitmaps(TIEBitmap* A, TIEBitmap* B);
