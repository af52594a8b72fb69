/*
 * Tests the drawing of a TIEBitmap onto another TIEBitmap, or onto a framework TBitmap, through
 * DrawOntoBitmap, DrawOntoBitmapEx and DrawOntoTBitmap. The tests cover clipping, scaling through
 * position tables, transparency and per-pixel alpha, blend operations, each source pixel format,
 * display contrast and offsets, and a destination stored in a file. Coordinate-coded sources let
 * each destination pixel name the source pixel it came from. Plain canvases give uniform colours,
 * so blend results can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/iebitmap.h"
#include "platform/gfx/bitmap.h"
#include "platform/rtl/types.h"

namespace {

// Pixel (x, y) gets red x, green y and blue 7, so reading a destination pixel tells which source
// pixel was drawn there. The uint8_t casts wrap coordinates past 255, so sources stay smaller than
// that.
std::unique_ptr<TIEBitmap> Coordinates(int w, int h)
{
    auto b = std::make_unique<TIEBitmap>(w, h, ie24RGB);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->SetPixel24(x, y, MakeRGBPixel(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7));
    return b;
}

TIERGBPixel XY(int x, int y)
{
    return MakeRGBPixel(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7);
}

// Equal channels make the result independent of byte order, so blend arithmetic can be checked on
// one number.
TIERGBPixel Grey(int v)
{
    return MakeRGBPixel(static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v));
}

// The colour goes through Fill, which puts the low byte into red: 0x123456 reads back as (0x56,
// 0x34, 0x12) in the blend test.
std::unique_ptr<TIEBitmap> Canvas(int w, int h, int32_t colour)
{
    auto b = std::make_unique<TIEBitmap>(w, h, ie24RGB);
    b->Fill(colour);
    return b;
}

}  // namespace

TEST(DrawOntoBitmap, NegativeOriginDrawsTheBottomRightQuarter)
{
    auto src = Coordinates(10, 10);
    auto dst = Canvas(10, 10, 0);
    // Only destination pixels 0..4 in each direction are visible, and they pair with source pixels
    // 5..9; the rest of the canvas stays black.
    src->DrawOntoBitmap(dst.get(), -5, -5, 10, 10, 0, 0, 10, 10, 255, rfNone, iboNormal);
    EXPECT_EQ(dst->GetPixel24(0, 0), XY(5, 5));
    EXPECT_EQ(dst->GetPixel24(4, 4), XY(9, 9));
    EXPECT_EQ(dst->GetPixel24(5, 0), Grey(0));
    EXPECT_EQ(dst->GetPixel24(0, 5), Grey(0));
}

TEST(DrawOntoBitmap, ScalesThroughPositionTables)
{
    auto src = Coordinates(4, 4);
    auto dst = Canvas(8, 8, 0);
    // Doubling 4 to 8 makes each source pixel cover a 2x2 block, checked for every destination
    // pixel.
    src->DrawOntoBitmap(dst.get(), 0, 0, 8, 8, 0, 0, 4, 4, 255, rfNone, iboNormal);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(dst->GetPixel24(x, y), XY(x / 2, y / 2));
    // Reduction takes trunc(x * 2) columns.
    auto small = Canvas(2, 2, 0);
    // Halving 4 to 2 samples rather than averages: destination (1, 1) shows the single source
    // pixel (2, 2).
    src->DrawOntoBitmap(small.get(), 0, 0, 2, 2, 0, 0, 4, 4, 255, rfNone, iboNormal);
    EXPECT_EQ(small->GetPixel24(1, 1), XY(2, 2));
}

TEST(DrawOntoBitmap, TransparencyAndAlpha)
{
    auto white = Canvas(2, 2, 0xFFFFFF);
    auto black = Canvas(2, 2, 0);
    // With transparency 128, white over black gives 127 rather than 128: 255 x 128 / 256 = 127.5,
    // floored.
    white->DrawOntoBitmap(black.get(), 0, 0, 2, 2, 0, 0, 2, 2, 128, rfNone, iboNormal);
    EXPECT_EQ(black->GetPixel24(1, 1), Grey(127));

    auto dst = Canvas(2, 1, 0x404040);
    auto src = Canvas(2, 1, 0xFFFFFF);
    // Alpha 0 at the first pixel leaves the 0x40 destination unchanged; alpha 64 at the second
    // blends as worked below.
    src->GetAlphaBitmap()->SetPixel8(0, 0, 0);
    src->GetAlphaBitmap()->SetPixel8(1, 0, 64);
    src->DrawOntoBitmap(dst.get(), 0, 0, 2, 1, 0, 0, 2, 1, 255, rfNone, iboNormal);
    EXPECT_EQ(dst->GetPixel24(0, 0), Grey(0x40));
    // 64 + floor((255 - 64) x 64 / 256) = 111.
    EXPECT_EQ(dst->GetPixel24(1, 0), Grey(111));
}

TEST(DrawOntoBitmap, BlendOperationsAndRowSelection)
{
    auto src = Canvas(3, 4, 0x646464);  // 100
    auto dst = Canvas(3, 4, 0xC8C8C8);  // 200
    // Add saturates: 100 + 200 = 300 is clamped to 255.
    src->DrawOntoBitmap(dst.get(), 0, 0, 3, 4, 0, 0, 3, 4, 255, rfNone, iboAdd);
    EXPECT_EQ(dst->GetPixel24(2, 3), Grey(255));

    auto rows = Canvas(2, 4, 0);
    auto marks = Canvas(2, 4, 0xFFFFFF);
    // Only even rows 0 and 2 are written; odd rows keep the black canvas.
    marks->DrawOntoBitmap(rows.get(), 0, 0, 2, 4, 0, 0, 2, 4, 255, rfNone, iboEvenRows);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(rows->GetPixel24(1, y), Grey(y % 2 == 0 ? 255 : 0)) << y;

    auto keep = Canvas(2, 2, 0x123456);
    // With the raw operation value 43 the destination keeps its colour, as the expectation checks.
    src->DrawOntoBitmap(keep.get(), 0, 0, 2, 2, 0, 0, 2, 2, 255, rfNone, 43);
    EXPECT_EQ(keep->GetPixel24(0, 0), MakeRGBPixel(0x56, 0x34, 0x12));

    // Transparent blend: the blended pixel mixed in by the transparency.
    auto half = Canvas(1, 1, 0x404040);  // 64
    src->DrawOntoBitmap(half.get(), 0, 0, 1, 1, 0, 0, 1, 1, 128, rfNone, iboAdd);
    // Add gives 164; 64 + floor(100 x 128 / 256) = 114.
    EXPECT_EQ(half->GetPixel24(0, 0), Grey(114));
}

TEST(DrawOntoBitmap, SourceFormatsDrawTheirColours)
{
    auto dst = Canvas(1, 1, 0);
    TIEBitmap bits(1, 1, ie1g);
    // A set bit in a 1-bit source is drawn as white.
    bits.Fill(1);
    bits.DrawOntoBitmap(dst.get(), 0, 0, 1, 1, 0, 0, 1, 1, 255, rfNone, iboNormal);
    EXPECT_EQ(dst->GetPixel24(0, 0), Grey(255));

    TIEBitmap g16(2, 1, ie16g);
    g16.SetPixel16(0, 0, 4095);
    g16.SetPixel16(1, 0, 2048);
    // The display range maps 4095 to 255 and 2048 to 127: 2048 x 255 / 4095 is about 127.5, and
    // the result is 127.
    g16.DisplayRangeMin = 0;
    g16.DisplayRangeMax = 4095;
    auto two = Canvas(2, 1, 0);
    g16.DrawOntoBitmap(two.get(), 0, 0, 2, 1, 0, 0, 2, 1, 255, rfNone, iboNormal);
    EXPECT_EQ(two->GetPixel24(0, 0), Grey(255));
    EXPECT_EQ(two->GetPixel24(1, 0), Grey(127));

    TIEBitmap pal(1, 1, ie8p);
    // An 8-bit palette pixel is drawn as the colour stored at its index, here index 9.
    pal.SetPaletteColor(9, MakeRGBPixel(1, 2, 3));
    pal.SetPixel8(0, 0, 9);
    pal.DrawOntoBitmap(dst.get(), 0, 0, 1, 1, 0, 0, 1, 1, 255, rfNone, iboNormal);
    EXPECT_EQ(dst->GetPixel24(0, 0), MakeRGBPixel(1, 2, 3));

    TIEBitmap f(1, 1, ie32f);
    // A float of 0.5 becomes 127, matching 0.5 x 255 = 127.5 rounded down.
    f.SetPixel32f(0, 0, 0.5f);
    f.DrawOntoBitmap(dst.get(), 0, 0, 1, 1, 0, 0, 1, 1, 255, rfNone, iboNormal);
    EXPECT_EQ(dst->GetPixel24(0, 0), Grey(127));

    TIEBitmap rgb48(1, 1, ieRGB48);
    // Each 16-bit channel contributes its high byte: 0x1234 gives 0x12, 0x5678 gives 0x56 and
    // 0x9ABC gives 0x9A.
    rgb48.SetPixel48(0, 0, TIERGB48Pixel{0x1234, 0x5678, 0x9ABC});
    rgb48.DrawOntoBitmap(dst.get(), 0, 0, 1, 1, 0, 0, 1, 1, 255, rfNone, iboNormal);
    EXPECT_EQ(dst->GetPixel24(0, 0), MakeRGBPixel(0x12, 0x56, 0x9A));

    TIEBitmap rgb32(1, 1, ie32RGB);
    // In memory the bytes are blue, green, red and a fourth byte, so 0x0c is red, 0x0a is blue,
    // and 0x0d does not show.
    std::memcpy(rgb32.GetScanline(0), "\x0a\x0b\x0c\x0d", 4);
    rgb32.DrawOntoBitmap(dst.get(), 0, 0, 1, 1, 0, 0, 1, 1, 255, rfNone, iboNormal);
    EXPECT_EQ(dst->GetPixel24(0, 0), MakeRGBPixel(0x0c, 0x0b, 0x0a));
}

TEST(DrawOntoBitmap, PaletteImageWithoutPaletteDrawsNothing)
{
    TIEBitmap pal;
    pal.Allocate(1, 1, ie8p);
    // With the palette removed and its length zeroed, drawing leaves the destination as it was;
    // 0x010203 reads back as (3, 2, 1).
    pal.Palette.reset();
    pal.PaletteLength = 0;
    auto dst = Canvas(1, 1, 0x010203);
    pal.DrawOntoBitmap(dst.get(), 0, 0, 1, 1, 0, 0, 1, 1, 255, rfNone, iboNormal);
    EXPECT_EQ(dst->GetPixel24(0, 0), MakeRGBPixel(3, 2, 1));
}

TEST(DrawOntoBitmap, DisplayContrastAndOffsets)
{
    // Contrast 10 doubles the distance from 128: 100 -> 72, 200 -> 255 (clamped).
    TIEBitmap src(2, 1, ie24RGB);
    src.SetPixel24(0, 0, Grey(100));
    src.SetPixel24(1, 0, Grey(200));
    src.DisplayContrast = 10;
    auto dst = Canvas(2, 1, 0);
    src.DrawOntoBitmap(dst.get(), 0, 0, 2, 1, 0, 0, 2, 1, 255, rfNone, iboNormal);
    EXPECT_EQ(dst->GetPixel24(0, 0), Grey(72));
    EXPECT_EQ(dst->GetPixel24(1, 0), Grey(255));
    // Offsets are added before the contrast when the adjusted path is forced.
    src.DisplayContrast = 0;
    // DisplayAdjust forces the adjusted path even at contrast 0, so the red offset of 10 moves red
    // from 100 to 110 while green and blue stay at 100.
    src.DisplayAdjust = true;
    src.DisplayOffsetRed = 10;
    src.DrawOntoBitmap(dst.get(), 0, 0, 2, 1, 0, 0, 2, 1, 255, rfNone, iboNormal);
    EXPECT_EQ(dst->GetPixel24(0, 0), MakeRGBPixel(110, 100, 100));
}

TEST(DrawOntoBitmapEx, ClipRectangleCachesAndFilteredDetour)
{
    auto src = Coordinates(6, 6);
    auto dst = Canvas(6, 6, 0);
    std::unique_ptr<TIERowCache> cache;
    std::unique_ptr<TIEPositionTable> columns, rows;
    // The expectations below show that columns and rows 2 and 3 are drawn, while column 1 and
    // column 4 stay black.
    const TRect clip = Rect(2, 2, 3, 3);
    // The cache and both tables start empty and are passed by reference, so the call builds them
    // and hands them back.
    src->DrawOntoBitmapEx(dst.get(), cache, columns, rows, &clip, 0, 0, 6, 6, 0, 0, 6, 6, true, false, 200, rfNone,
                          false, iboNormal);
    EXPECT_EQ(dst->GetPixel24(1, 2), Grey(0));
    EXPECT_NE(dst->GetPixel24(2, 2), Grey(0));
    EXPECT_NE(dst->GetPixel24(3, 3), Grey(0));
    EXPECT_EQ(dst->GetPixel24(4, 3), Grey(0));
    // Tables built here are handed back when they are not freed.
    ASSERT_TRUE(cache);
    ASSERT_TRUE(columns);
    ASSERT_TRUE(rows);
    // The cache holds 6 entries, the height that the source and destination share here.
    EXPECT_EQ(cache->size(), 6u);

    // A filtered enlargement of a uniform picture stays uniform in its rectangle.
    auto flat = Canvas(3, 3, 0x203040);
    auto big = Canvas(8, 8, 0);
    // The 3x3 source fills the 6x6 rectangle starting at (1, 1); pixels (7, 7) and (0, 3) lie
    // outside it and stay black.
    flat->DrawOntoBitmap(big.get(), 1, 1, 6, 6, 0, 0, 3, 3, 255, rfLanczos3, iboNormal);
    EXPECT_EQ(big->GetPixel24(1, 1), MakeRGBPixel(0x40, 0x30, 0x20));
    EXPECT_EQ(big->GetPixel24(6, 6), MakeRGBPixel(0x40, 0x30, 0x20));
    EXPECT_EQ(big->GetPixel24(7, 7), Grey(0));
    EXPECT_EQ(big->GetPixel24(0, 3), Grey(0));
}

TEST(DrawOntoBitmap, FileStoredDestinationIsDrawnRowByRow)
{
    auto src = Coordinates(5, 5);
    TIEBitmap dst;
    // A memory threshold of 0 makes Allocate keep the pixels in a file, which the assertion on
    // Location checks.
    dst.MemoryThreshold = 0;
    ASSERT_TRUE(dst.Allocate(10, 10, ie24RGB));
    ASSERT_EQ(dst.Location, ieFile);
    dst.Fill(0);
    src->DrawOntoBitmap(&dst, 0, 0, 10, 10, 0, 0, 5, 5, 255, rfNone, iboNormal);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(dst.GetPixel24(x, y), XY(x / 2, y / 2)) << x << "," << y;
}

TEST(DrawOntoTBitmap, DrawsIntoAFrameworkBitmap)
{
    auto src = Coordinates(3, 2);
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(6, 4);
    std::memset(bitmap.ScanLine(3), 0, static_cast<size_t>(bitmap.RowLength()) * 4);
    src->DrawOntoTBitmap(&bitmap, 0, 0, 6, 4, 0, 0, 3, 2, 255, rfNone, iboNormal);
    // Pixel (5, 3) of the bitmap comes from source pixel (2, 1): bytes blue, green, red.
    const uint8_t* row = bitmap.ScanLine(3);
    // Pixel 5 starts at byte 5 x 3 = 15; source (2, 1) gives blue 7, green 1, red 2.
    EXPECT_EQ(row[15], 7);
    EXPECT_EQ(row[16], 1);
    EXPECT_EQ(row[17], 2);
}
