#include "core/iemask.h"

#include "core/iememory.h"
#include "core/iesizes.h"

TIEMask::~TIEMask() {
    FreeStorage();
}

void TIEMask::Allocate(int32_t width, int32_t height, int32_t bitsPerPixel) {
    FreeStorage();
    BoundLeft = BoundTop = 2147483647;
    BoundRight = BoundBottom = 0;
    IsFull = false;
    if (width < 1 || height < 1 || (bitsPerPixel != 1 && bitsPerPixel != 8)) return;
    const int32_t row = CalcRowLength(width, bitsPerPixel, 32);
    if (row <= 0) return;
    Bits = static_cast<uint8_t*>(AllocGlobalBlock(int64_t(row) * height));
    if (!Bits) return;
    Width = width;
    Height = height;
    BitsPerPixel = bitsPerPixel;
    RowLength = row;
}

void TIEMask::FreeStorage() {
    void* p = Bits;
    FreeGlobalBlock(p);
    Bits = nullptr;
    Width = Height = BitsPerPixel = RowLength = 0;
}

uint8_t* TIEMask::GetScanline(int32_t y) {
    return Bits + int64_t(RowLength) * (Height - 1 - y);
}
