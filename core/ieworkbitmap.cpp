/*
 * Owns one block of bottom-up pixel rows. The constructor or Allocate obtains the block, and
 * FreeBits releases it and zeroes every size. The destructor calls FreeBits, so the block never
 * outlives the object.
 */
#include "core/ieworkbitmap.h"

#include "core/iememory.h"
#include "core/iesizes.h"
#include "platform/rtl/sysutils.h"

TIEWorkBitmap::TIEWorkBitmap(int32_t width, int32_t height, int32_t bitsPerPixel)
{
    if (width > 0 && height > 0) Allocate(width, height, bitsPerPixel);
}

TIEWorkBitmap::~TIEWorkBitmap()
{
    FreeBits();
}

void TIEWorkBitmap::Allocate(int32_t width, int32_t height, int32_t bitsPerPixel)
{
    // The block is reused only when one exists, so a block that was never obtained is tried again.
    if (width == Width && height == Height && bitsPerPixel == BitsPerPixel && Bits) return;
    FreeBits();
    Width = width;
    Height = height;
    BitsPerPixel = bitsPerPixel;
    RowLength = CalcRowLength(width, bitsPerPixel, 32);
    const int64_t size = static_cast<int64_t>(RowLength) * height;
    // A zero or negative size keeps the new dimensions but leaves Bits null.
    if (size <= 0) return;
    Bits = static_cast<uint8_t*>(AllocLargeBlock(size));
    if (!Bits) {
        FreeBits();
        throw EOutOfMemory("Out of memory");
    }
}

void TIEWorkBitmap::FreeBits()
{
    if (Bits) {
        void* p = Bits;
        FreeLargeBlock(p);
    }
    Bits = nullptr;
    Width = Height = BitsPerPixel = RowLength = 0;
}
