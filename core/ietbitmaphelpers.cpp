/*
 * Maps framework TPixelFormat values to bit counts and to TIEPixelFormat, and reads or writes
 * 256-entry colour tables through the bitmap's GetColorTable and SetColorTable.
 */
#include "core/ietbitmaphelpers.h"

#include <vector>

#include "core/iesizes.h"

int32_t PixelFormatBitCount(TPixelFormat format) {
    switch (format) {
        case pf1bit: return 1;
        case pf4bit: return 4;
        case pf8bit: return 8;
        case pf15bit: return 15;
        case pf16bit: return 16;
        case pf24bit: return 24;
        case pf32bit: return 32;
        default: return 0;
    }
}

TIEPixelFormat PixelFormatToIE(TPixelFormat format) {
    switch (format) {
        case pf1bit: return ie1g;
        case pf4bit:
        case pf8bit: return ie8p;
        default: return ie24RGB;
    }
}

int32_t TBitmapRowLength(int32_t width, TPixelFormat format) {
    // An unknown format gives a bit count of 0, which is passed on to CalcRowLength unchanged.
    return CalcRowLength(width, PixelFormatBitCount(format), 32);
}

void SetGrayPalette(TBitmap* bitmap) {
    if (!bitmap) return;
    std::vector<TRGBQuad> ramp(256);
    for (int i = 0; i < 256; ++i) {
        ramp[i].rgbRed = ramp[i].rgbGreen = ramp[i].rgbBlue = static_cast<uint8_t>(i);
        ramp[i].rgbReserved = 0;
    }
    bitmap->SetColorTable(0, 256, ramp.data());
}

bool HasGrayPalette(TBitmap* bitmap) {
    // A null bitmap counts as grey, so callers get true without any table read.
    if (!bitmap) return true;
    std::vector<TRGBQuad> table(256);
    // Only the n entries the bitmap reports are compared, so a table shorter than 256 passes when
    // entries 0 to n-1 match their indices.
    const int32_t n = bitmap->GetColorTable(0, 256, table.data());
    for (int32_t i = 0; i < n; ++i)
        if (table[i].rgbRed != i || table[i].rgbGreen != i || table[i].rgbBlue != i) return false;
    return true;
}

void CopyPaletteFromTBitmap(TBitmap* bitmap, TIEBitmap* image) {
    // Both sides must be 8-bit paletted; any other pairing returns and leaves the image's palette
    // untouched.
    if (!bitmap || !image || bitmap->PixelFormat() != pf8bit || image->PixelFormat != ie8p) return;
    std::vector<TRGBQuad> table(256);
    const int32_t n = bitmap->GetColorTable(0, 256, table.data());
    for (int32_t i = 0; i < n; ++i)
        image->SetPaletteColor(i, MakeRGBPixel(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue));
}
