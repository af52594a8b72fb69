// Framework bitmaps seen from the image core: their pixel formats in bits and as
// TIEPixelFormat, their row length, and their colour tables.
#pragma once

#include <cstdint>

#include "core/iebitmap.h"
#include "platform/gfx/graphics.h"

// pf1bit 1, pf4bit 4, pf8bit 8, pf15bit 15, pf16bit 16, pf24bit 24, pf32bit 32; 0 otherwise.
int32_t PixelFormatBitCount(TPixelFormat format);
// pf1bit ie1g; pf4bit and pf8bit ie8p; every other ie24RGB.
TIEPixelFormat PixelFormatToIE(TPixelFormat format);
int32_t TBitmapRowLength(int32_t width, TPixelFormat format);

// Writes the 256-entry grey ramp as the bitmap's colour table.
void SetGrayPalette(TBitmap* bitmap);
// Every colour-table entry read (up to 256) is the grey ramp entry of its index; a bitmap
// without a colour table gives true.
bool HasGrayPalette(TBitmap* bitmap);
// A pf8bit bitmap's colour table into an ie8p image's palette (SetPaletteColor per entry).
void CopyPaletteFromTBitmap(TBitmap* bitmap, TIEBitmap* image);
