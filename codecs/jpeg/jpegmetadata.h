// The JPEG reader's metadata step: IPTC from APP13, EXIF (with resolution and orientation)
// and XMP from APP1, taken from the record's marker list after decoding.
#pragma once

#include <cstdint>

class TIEBitmap;
class TIOParamsVals;

// JFIFDpiX/Y: the resolution the frame header gave (1 x 1 for a bare aspect ratio or no
// JFIF header). Decoded: Bitmap holds the image this read decoded, so the EXIF orientation
// may be applied to it.
void JPEGReadMetadata(TIEBitmap& Bitmap, TIOParamsVals& IOParams, int32_t JFIFDpiX, int32_t JFIFDpiY, bool Decoded);
