// Pixel-format changes of images whose pixels live in a framework TBitmap (ieTBitmap).
#pragma once

#include "core/iebitmap.h"

// Converts the bitmap behind `image` where the bitmap can hold the new format; formats a
// framework bitmap cannot hold are refused and the image stays as it was.
void ConvertFrameworkBitmapFormat(TIEBitmap& image, TIEPixelFormat format);
