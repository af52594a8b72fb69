/*
 * Wraps a DIB section selected into its own memory device context. AllocateBits frees any previous
 * pair, records size and bit count, creates the context and the section and selects one into the
 * other; FreeBits releases both and zeroes the sizes. Rows are stored bottom-up, so GetScanline
 * counts from the end of the pixel block.
 */
#include "core/iedibbitmap.h"

#include <cstring>

#include "core/iesizes.h"

TIEDibbitmap::TIEDibbitmap()
{
    BitmapInfo.bmiHeader.biSize = 40;
    BitmapInfo.bmiHeader.biPlanes = 1;
    BitmapInfo.bmiHeader.biCompression = BI_RGB;
    TRGBQuad black;
    TRGBQuad white;
    white.rgbBlue = white.rgbGreen = white.rgbRed = 255;
    BitmapInfo.bmiColors = {black, white};
}

TIEDibbitmap::~TIEDibbitmap()
{
    FreeBits();
}

void* TIEDibbitmap::GetScanline(int32_t row)
{
    // With Height 10, row 0 lies at offset 9 * RowLength and row 9 at offset 0.
    return Bits + static_cast<int64_t>(RowLength) * (Height - 1 - row);
}

TIEPixelFormat TIEDibbitmap::GetPixelFormat()
{
    if (BitCount == 1) return ie1g;
    if (BitCount == 24) return ie24RGB;
    return ieNoFormat;
}

bool TIEDibbitmap::Allocate(int32_t width, int32_t height, TIEPixelFormat format)
{
    if (format == ie1g) return AllocateBits(width, height, 1);
    if (format == ie24RGB) return AllocateBits(width, height, 24);
    return false;
}

void TIEDibbitmap::Assign(TIEBaseBitmap* source)
{
    auto* dib = dynamic_cast<TIEDibbitmap*>(source);
    if (!dib || dib == this) return;
    if (!AllocateBits(dib->Width, dib->Height, dib->BitCount)) return;
    // One copy of the whole block works because AllocateBits derived this RowLength from the same
    // width and bit count as the source's.
    std::memcpy(Bits, dib->Bits, static_cast<size_t>(RowLength) * Height);
}

bool TIEDibbitmap::AllocateBits(int32_t width, int32_t height, int32_t bitCount)
{
    // Invalid sizes return before FreeBits, so the current pixels survive a refused call.
    if (width <= 0 || height <= 0) return false;
    FreeBits();
    Width = width;
    Height = height;
    BitCount = bitCount;
    RowLength = CalcRowLength(width, bitCount, 32);
    DC = CreateCompatibleDC(nullptr);
    if (!DC) return false;
    BitmapInfo.bmiHeader.biBitCount = static_cast<uint16_t>(bitCount);
    BitmapInfo.bmiHeader.biWidth = width;
    BitmapInfo.bmiHeader.biHeight = height;  // positive: bottom-up
    BitmapInfo.bmiHeader.biSizeImage = static_cast<uint32_t>(static_cast<int64_t>(RowLength) * height);
    void* bits = nullptr;
    DIB = CreateDIBSection(DC, &BitmapInfo, DIB_RGB_COLORS, &bits);
    if (!DIB || !bits) return false;
    Bits = static_cast<uint8_t*>(bits);
    SelectObject(DC, DIB);
    return true;
}

void TIEDibbitmap::FreeBits()
{
    if (DC) DeleteDC(DC);
    if (DIB) DeleteObject(DIB);
    DC = nullptr;
    DIB = nullptr;
    Bits = nullptr;
    Width = Height = BitCount = 0;
}
