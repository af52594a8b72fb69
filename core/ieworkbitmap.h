// A bare block of pixel rows without format, palette or alpha: the scratch rows of the
// resamplers. Rows are bottom-up and aligned to 32 bits.
#pragma once

#include <cstdint>

class TIEWorkBitmap {
public:
    TIEWorkBitmap() = default;
    TIEWorkBitmap(int32_t width, int32_t height, int32_t bitsPerPixel);
    ~TIEWorkBitmap();
    TIEWorkBitmap(const TIEWorkBitmap&) = delete;
    TIEWorkBitmap& operator=(const TIEWorkBitmap&) = delete;

    // Keeps the block when all three values are unchanged; raises EOutOfMemory when the
    // block cannot be had, so that no caller writes rows into missing memory.
    void Allocate(int32_t width, int32_t height, int32_t bitsPerPixel);
    uint8_t* GetScanline(int32_t row) const
    {
        return Bits + static_cast<int64_t>(RowLength) * (Height - 1 - row);
    }
    void FreeBits();

    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BitsPerPixel = 0;
    int32_t RowLength = 0;
    uint8_t* Bits = nullptr;
};
