#include "core/iedibbitmap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/dc.h"
#include "platform/gfx/gdiobj.h"

TEST(TIEDibbitmap, AllocatesOnlyOneAndTwentyFourBits)
{
    TIEDibbitmap dib;
    EXPECT_FALSE(dib.Allocate(5, 3, ie8g));
    EXPECT_EQ(dib.GetPixelFormat(), ieNoFormat);
    ASSERT_TRUE(dib.Allocate(5, 3, ie1g));
    EXPECT_EQ(dib.GetRowLength(), 4);
    EXPECT_EQ(dib.GetPixelFormat(), ie1g);
    EXPECT_EQ(dib.GetBitCount(), 1);
    // The DIB's own table holds black and white, yet the palette answers black.
    EXPECT_EQ(dib.GetPaletteColor(1), MakeRGBPixel(0, 0, 0));
    EXPECT_EQ(dib.GetPaletteLength(), 0);
    EXPECT_EQ(dib.GetPalette(), nullptr);
    EXPECT_FALSE(dib.AllocateBits(0, 3, 24));
    EXPECT_EQ(dib.GetWidth(), 5);  // a zero size keeps the old pixels
}

TEST(TIEDibbitmap, RowsAreBottomUpAndShareThePixelsWithTheContext)
{
    TIEDibbitmap dib;
    ASSERT_TRUE(dib.Allocate(4, 3, ie24RGB));
    EXPECT_EQ(dib.GetRowLength(), 12);
    EXPECT_EQ(dib.GetScanline(0), dib.Bits + 2 * 12);
    EXPECT_EQ(dib.GetScanline(2), dib.Bits);
    for (int y = 0; y < 3; ++y) std::memset(dib.GetScanline(y), 0, 12);

    // Drawing through the device context reaches the rows (red pixel at (1, 2)).
    SetPixel(dib.DC, 1, 2, 0x0000FF);
    const auto* row = static_cast<const uint8_t*>(dib.GetScanline(2));
    EXPECT_EQ(row[3], 0);
    EXPECT_EQ(row[4], 0);
    EXPECT_EQ(row[5], 255);
    // And what the rows hold is what the context reads.
    static_cast<uint8_t*>(dib.GetScanline(0))[0] = 200;  // blue of (0, 0)
    EXPECT_EQ(GetPixel(dib.DC, 0, 0), 0xC80000u);

    TIEDibbitmap copy;
    copy.Assign(&dib);
    ASSERT_EQ(copy.GetWidth(), 4);
    EXPECT_EQ(std::memcmp(copy.GetScanline(2), dib.GetScanline(2), 12), 0);
    dib.FreeBits();
    EXPECT_EQ(dib.Bits, nullptr);
    EXPECT_EQ(dib.GetWidth(), 0);
}
