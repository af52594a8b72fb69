// TIEMask: a selection mask of 1 or 8 bits per pixel with the bounding box of its
// selected pixels. Rows are zero-filled when allocated and stored bottom-up.
#pragma once

#include <cstdint>

class TIEMask {
public:
    TIEMask() = default;
    ~TIEMask();
    TIEMask(const TIEMask&) = delete;
    TIEMask& operator=(const TIEMask&) = delete;

    // Frees the storage, then allocates zeroed rows; box empty, IsFull false. A size that
    // cannot be held leaves the mask without storage.
    void Allocate(int32_t width, int32_t height, int32_t bitsPerPixel);
    void FreeStorage();
    // Row y (0 = top): Bits + RowLength x (Height - 1 - y).
    uint8_t* GetScanline(int32_t y);

    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BitsPerPixel = 0;
    int32_t RowLength = 0;
    uint8_t* Bits = nullptr;
    int32_t BoundLeft = 2147483647;
    int32_t BoundTop = 2147483647;
    int32_t BoundRight = 0;
    int32_t BoundBottom = 0;
    bool IsFull = false;
};
