// An image whose 1-bit or 24-bit pixels live in a DIB section selected into its own memory
// device context, so that GDI-style drawing and row access reach the same pixels.
#pragma once

#include <cstdint>

#include "core/iebitmap.h"
#include "platform/gfx/dib.h"

class TIEDibbitmap : public TIEBaseBitmap {
public:
    TIEDibbitmap();
    ~TIEDibbitmap() override;

    void* GetScanline(int32_t row) override;
    int32_t GetBitCount() override { return BitCount; }
    int32_t GetHeight() override { return Height; }
    int32_t GetWidth() override { return Width; }
    TIEPixelFormat GetPixelFormat() override;
    int32_t GetRowLength() override { return RowLength; }
    TIERGBPixel* GetPalette() override { return nullptr; }
    // Always black, although the DIB's colour table holds black and white.
    TIERGBPixel GetPaletteColor(int32_t) override { return TIERGBPixel{0, 0, 0}; }
    void SetPaletteColor(int32_t, const TIERGBPixel&) override {}
    int32_t GetPaletteLength() override { return 0; }
    // ie1g and ie24RGB only; other formats give false and change nothing.
    bool Allocate(int32_t width, int32_t height, TIEPixelFormat format) override;
    // Only another TIEDibbitmap is copied.
    void Assign(TIEBaseBitmap* source) override;
    void CopyPaletteTo(TIEBaseBitmap*) override {}

    bool AllocateBits(int32_t width, int32_t height, int32_t bitCount);
    void FreeBits();

    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BitCount = 0;
    int32_t RowLength = 0;
    HDC DC = nullptr;
    HBITMAP DIB = nullptr;
    uint8_t* Bits = nullptr;  // rows bottom-up
    BITMAPINFO BitmapInfo{};
};
