/*
 * Checks the work bitmap's layout and reuse: rows are padded to four-byte multiples and stored
 * bottom-up, a same-size Allocate keeps the block, and FreeBits zeroes the fields.
 */
#include "core/ieworkbitmap.h"

#include <gtest/gtest.h>

TEST(TIEWorkBitmap, RowsAreBottomUpAndAlignedTo32Bits)
{
    TIEWorkBitmap w(5, 3, 24);
    // Five 3-byte pixels take 15 bytes, padded to 16.
    EXPECT_EQ(w.RowLength, 16);
    EXPECT_EQ(w.GetScanline(0), w.Bits + 2 * 16);
    EXPECT_EQ(w.GetScanline(2), w.Bits);
    TIEWorkBitmap grey(3, 2, 8);
    EXPECT_EQ(grey.RowLength, 4);
}

TEST(TIEWorkBitmap, SameSizeKeepsTheBlockAndFreeBitsClearsEverything)
{
    TIEWorkBitmap w;
    EXPECT_EQ(w.Bits, nullptr);
    w.Allocate(4, 4, 8);
    uint8_t* block = w.Bits;
    ASSERT_NE(block, nullptr);
    block[0] = 42;
    w.Allocate(4, 4, 8);
    EXPECT_EQ(w.Bits, block);
    EXPECT_EQ(w.Bits[0], 42);
    w.Allocate(4, 5, 8);
    EXPECT_EQ(w.Height, 5);
    w.FreeBits();
    EXPECT_EQ(w.Bits, nullptr);
    EXPECT_EQ(w.Width, 0);
    EXPECT_EQ(w.RowLength, 0);
}
