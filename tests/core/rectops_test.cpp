#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "core/iebitmap.h"

namespace {

// A 24-bit picture whose pixel (x, y) is (x, y, 7) as red, green, blue.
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

}  // namespace

TEST(Fill, ValuesAndAlphaFullPerFormat)
{
    TIEBitmap grey(3, 2, ie8g);
    grey.Fill(255);
    EXPECT_TRUE(grey.AlphaFull);
    grey.Fill(254);
    EXPECT_FALSE(grey.AlphaFull);
    EXPECT_EQ(grey.GetPixel8(2, 1), 254);

    TIEBitmap bw(9, 2, ie1g);
    bw.Fill(1);
    EXPECT_TRUE(bw.AlphaFull);
    for (int i = 0; i < bw.GetRowLength(); ++i) EXPECT_EQ(static_cast<uint8_t*>(bw.GetScanline(1))[i], 255);
    bw.Fill(0);
    EXPECT_FALSE(bw.AlphaFull);

    TIEBitmap words(2, 2, ie16g);
    words.Fill(65535);
    EXPECT_TRUE(words.AlphaFull);
    EXPECT_EQ(words.GetPixel16(1, 1), 65535);

    TIEBitmap floats(2, 2, ie32f);
    floats.Fill(0.25);
    EXPECT_FLOAT_EQ(floats.GetPixel32f(1, 0), 0.25f);
    EXPECT_FALSE(floats.AlphaFull);
    floats.Fill(1.0);
    EXPECT_TRUE(floats.AlphaFull);

    TIEBitmap colour(2, 2, ie24RGB);
    colour.Fill(0x0000FF);  // TColor: red
    EXPECT_EQ(colour.GetPixel24(1, 1), MakeRGBPixel(255, 0, 0));
    EXPECT_FALSE(colour.AlphaFull);
    colour.Fill(0xFFFFFF);
    EXPECT_TRUE(colour.AlphaFull);

    TIEBitmap wide(2, 2, ieRGB48);
    wide.Fill(0x030201);
    EXPECT_EQ(wide.GetPixel48(0, 1), (TIERGB48Pixel{257, 514, 771}));
}

TEST(Fill, ThirtyTwoBitKeepsTheFourthByteInEveryRow)
{
    TIEBitmap b(3, 3, ie32RGB);
    for (int y = 0; y < 3; ++y) std::memset(b.GetScanline(y), 0x11 * (y + 1), b.GetRowLength());
    b.Fill(0xFFFFFF);
    EXPECT_TRUE(b.AlphaFull);
    for (int y = 0; y < 3; ++y) {
        const auto* row = static_cast<const uint8_t*>(b.GetScanline(y));
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(row[4 * x], 255);
            EXPECT_EQ(row[4 * x + 2], 255);
            EXPECT_EQ(row[4 * x + 3], 0x11 * (y + 1)) << x << "," << y;
        }
    }
}

TEST(FillRect, ClipsAndWritesOnlyTheRectangle)
{
    TIEBitmap b(10, 10, ie8g);
    b.Fill(0);
    b.FillRect(-5, -5, 1000, 1000, 9);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(b.GetPixel8(x, y), 9);
    b.FillRect(5, 5, 2, 2, 1);  // empty
    EXPECT_EQ(b.GetPixel8(3, 3), 9);
    b.FillRect(2, 3, 4, 3, 1);
    EXPECT_EQ(b.GetPixel8(1, 3), 9);
    EXPECT_EQ(b.GetPixel8(2, 3), 1);
    EXPECT_EQ(b.GetPixel8(4, 3), 1);
    EXPECT_EQ(b.GetPixel8(5, 3), 9);
    EXPECT_EQ(b.GetPixel8(3, 4), 9);

    TIEBitmap f(2, 1, ie32f);
    f.Fill(1.0);
    f.FillRect(0, 0, 0, 0, 0.5);  // only whole numbers are written
    EXPECT_EQ(f.GetPixel32f(0, 0), 0.0f);

    TIEBitmap bits(12, 1, ie1g);
    bits.Fill(0);
    bits.FillRect(3, 0, 9, 0, 1);
    const auto* row = static_cast<const uint8_t*>(bits.GetScanline(0));
    EXPECT_EQ(row[0], 0x1F);
    EXPECT_EQ(row[1], 0xC0);
}

TEST(CopyRectangleTo, ClipsNegativeDestinationAndCopiesByFormat)
{
    auto src = Coordinates(8, 6);
    TIEBitmap dst(5, 5, ie24RGB);
    dst.Fill(0);
    src->CopyRectangleTo(&dst, 1, 1, -3, 0, 6, 2);
    // Destination x -3: source from column 1 + 3 onwards into column 0, three columns narrower.
    EXPECT_EQ(dst.GetPixel24(0, 0), XY(4, 1));
    EXPECT_EQ(dst.GetPixel24(2, 1), XY(6, 2));
    EXPECT_EQ(dst.GetPixel24(3, 0), MakeRGBPixel(0, 0, 0));
    EXPECT_EQ(dst.GetPixel24(0, 2), MakeRGBPixel(0, 0, 0));

    TIEBitmap a(3, 1, ie32RGB), b(3, 1, ie32RGB);
    std::memcpy(a.GetScanline(0), "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c", 12);
    std::memset(b.GetScanline(0), 0, 12);
    a.CopyRectangleTo(&b, 1, 0, 0, 0, 2, 1);
    EXPECT_EQ(std::memcmp(b.GetScanline(0), "\x05\x06\x07\x08\x09\x0a\x0b\x0c\x00\x00\x00\x00", 12), 0);

    TIEBitmap grey(2, 2, ie8g);
    grey.Fill(200);
    TIEBitmap colour(2, 2, ie24RGB);
    colour.Fill(0);
    grey.CopyRectangleTo(&colour, 0, 0, 0, 0, 2, 2);  // other pairs copy nothing
    EXPECT_EQ(colour.GetPixel24(1, 1), MakeRGBPixel(0, 0, 0));

    // 1 bit into 1 bit keeps the destination's other bits; 1 bit into 24 bits expands.
    TIEBitmap bits(8, 1, ie1g);
    *static_cast<uint8_t*>(bits.GetScanline(0)) = 0xA0;  // #.#.....
    TIEBitmap into(8, 1, ie1g);
    *static_cast<uint8_t*>(into.GetScanline(0)) = 0x0F;
    bits.CopyRectangleTo(&into, 0, 0, 1, 0, 3, 1);
    EXPECT_EQ(*static_cast<uint8_t*>(into.GetScanline(0)), 0x5F);  // .#.#####
    TIEBitmap rgb(3, 1, ie24RGB);
    bits.CopyRectangleTo(&rgb, 0, 0, 0, 0, 3, 1);
    EXPECT_EQ(rgb.GetPixel24(0, 0), MakeRGBPixel(255, 255, 255));
    EXPECT_EQ(rgb.GetPixel24(1, 0), MakeRGBPixel(0, 0, 0));
}

TEST(CopyRectangleTo, CopiesExactlyTheOverlapOrNothing)
{
    constexpr int SW = 4, SH = 3, DW = 6, DH = 5;
    constexpr int Big = std::numeric_limits<int32_t>::max(), Small = std::numeric_limits<int32_t>::min();
    struct Case {
        int sx, sy, dx, dy, w, h;
    };
    const Case cases[] = {
        {0, 0, 1, 1, 4, 3},         // wholly inside
        {0, 0, DW, 0, 4, 3},        // destination x at the width
        {0, 0, 0, DH, 4, 3},        // destination y at the height
        {0, 0, DW + 7, DH + 7, 4, 3},  // past both edges
        {0, 0, Big, Big, 4, 3},     // far past both edges
        {0, 0, DW - 1, DH - 1, 4, 3},  // only the last column and row
        {0, 0, 4, 3, 4, 3},         // partly past the right and bottom
        {0, 0, -4, 0, 4, 3},        // wholly before the left edge
        {0, 0, -2, -1, 4, 3},       // partly before the left and top edges
        {0, 0, Small, Small, 4, 3},  // far before both edges
        {SW, 0, 0, 0, 4, 3},        // source x at the source's width
        {0, SH + 2, 0, 0, 4, 3},    // source y past the source's height
        {-1, -2, 0, 0, 4, 3},       // source partly before its top-left corner
        {1, 1, 2, 2, 0, 3},         // empty rectangle
    };
    for (const Case& c : cases) {
        auto src = Coordinates(SW, SH);
        TIEBitmap dst(DW, DH, ie24RGB);
        dst.Fill(0);
        src->CopyRectangleTo(&dst, c.sx, c.sy, c.dx, c.dy, c.w, c.h);
        for (int y = 0; y < DH; ++y)
            for (int x = 0; x < DW; ++x) {
                // Destination (x, y) pairs with source (x - dx + sx, y - dy + sy); it is written
                // when it lies in the rectangle and its source pixel exists.
                const int64_t ox = int64_t{x} - c.dx, oy = int64_t{y} - c.dy;
                const int64_t px = ox + c.sx, py = oy + c.sy;
                const bool copied = ox >= 0 && ox < c.w && oy >= 0 && oy < c.h && px >= 0 && px < SW && py >= 0 &&
                                    py < SH;
                const TIERGBPixel expected =
                    copied ? XY(static_cast<int>(px), static_cast<int>(py)) : MakeRGBPixel(0, 0, 0);
                ASSERT_EQ(dst.GetPixel24(x, y), expected)
                    << "pixel " << x << "," << y << " of copy " << c.sx << "," << c.sy << " -> " << c.dx << "," << c.dy;
            }
    }
}

TEST(CopyRectangleTo, OneBitAndAlphaMergeMissingTheDestinationCopyNothing)
{
    TIEBitmap bits(8, 1, ie1g), into(8, 1, ie1g);
    *static_cast<uint8_t*>(bits.GetScanline(0)) = 0xFF;
    *static_cast<uint8_t*>(into.GetScanline(0)) = 0x00;
    bits.CopyRectangleTo(&into, 0, 0, 8, 0, 8, 1);
    bits.CopyRectangleTo(&into, 0, 0, 0, 1, 8, 1);
    EXPECT_EQ(*static_cast<uint8_t*>(into.GetScanline(0)), 0x00);

    TIEBitmap src(3, 2, ie24RGB), dst(3, 2, ie24RGB);
    src.GetAlphaBitmap()->Fill(200);
    dst.GetAlphaBitmap()->Fill(10);
    src.MergeRectangleWithAlphaTo(&dst, 0, 0, 3, 0, 3, 2);
    src.MergeRectangleWithAlphaTo(&dst, 0, 0, 0, 2, 3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.GetAlpha(x, y), 10) << x << "," << y;
}

TEST(MergeRectangleWithAlphaTo, KeepsTheLargerAlpha)
{
    TIEBitmap src(3, 1, ie24RGB), dst(3, 1, ie24RGB);
    src.GetAlphaBitmap()->Fill(100);
    dst.GetAlphaBitmap()->SetPixel8(0, 0, 50);
    dst.GetAlphaBitmap()->SetPixel8(1, 0, 150);
    dst.GetAlphaBitmap()->SetPixel8(2, 0, 10);
    src.MergeRectangleWithAlphaTo(&dst, 0, 0, 0, 0, 2, 1);
    EXPECT_EQ(dst.GetAlpha(0, 0), 100);
    EXPECT_EQ(dst.GetAlpha(1, 0), 150);
    EXPECT_EQ(dst.GetAlpha(2, 0), 10);
}

TEST(StretchRectangleTo, UnfilteredDoublingAndAlpha)
{
    auto src = Coordinates(10, 10);
    TIEBitmap dst(20, 20, ie24RGB);
    src->StretchRectangleTo(&dst, 0, 0, 20, 20, 0, 0, 10, 10, rfNone, 200);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(dst.GetPixel24(x, y), XY(x / 2, y / 2)) << x << "," << y;
    EXPECT_EQ(dst.GetAlpha(19, 19), 200);

    // A source alpha that is not full is carried and limited by the alpha value.
    src->GetAlphaBitmap()->Fill(255);
    src->GetAlphaBitmap()->SetPixel8(3, 4, 90);
    src->GetAlphaBitmap()->SetPixel8(5, 5, 250);
    TIEBitmap same(10, 10, ie24RGB);
    src->StretchRectangleTo(&same, 0, 0, 10, 10, 0, 0, 10, 10, rfNone, 240);
    EXPECT_EQ(same.GetAlpha(3, 4), 90);
    EXPECT_EQ(same.GetAlpha(5, 5), 240);
    EXPECT_EQ(same.GetPixel24(9, 8), XY(9, 8));

    // Other destination formats are refused.
    TIEBitmap grey(4, 4, ie8g);
    grey.Fill(3);
    src->StretchRectangleTo(&grey, 0, 0, 4, 4, 0, 0, 10, 10, rfNone, 255);
    EXPECT_EQ(grey.GetPixel8(0, 0), 3);
}

TEST(StretchRectangleTo, FilteredPathsDrawTheResampledRectangle)
{
    TIEBitmap src(4, 4, ie24RGB);
    src.Fill(0x336699);
    TIEBitmap dst(12, 12, ie24RGB);
    dst.Fill(0);
    src.StretchRectangleTo(&dst, 2, 2, 8, 8, 0, 0, 4, 4, rfLanczos3, 255);
    EXPECT_EQ(dst.GetPixel24(2, 2), MakeRGBPixel(0x99, 0x66, 0x33));
    EXPECT_EQ(dst.GetPixel24(9, 9), MakeRGBPixel(0x99, 0x66, 0x33));
    EXPECT_EQ(dst.GetPixel24(10, 10), MakeRGBPixel(0, 0, 0));
    EXPECT_EQ(dst.GetPixel24(1, 5), MakeRGBPixel(0, 0, 0));

    // A 1-bit source reduced horizontally goes through the grey area average.
    TIEBitmap bits(4, 2, ie1g);
    std::memset(bits.GetScanline(0), 0xC0, 4);  // ##..
    std::memset(bits.GetScanline(1), 0xC0, 4);
    TIEBitmap grey(2, 1, ie24RGB);
    bits.StretchRectangleTo(&grey, 0, 0, 2, 1, 0, 0, 4, 2, rfTriangle, 255);
    // Column 0 covers source columns 0..1 (all white), column 1 columns 1..3 (one in three).
    EXPECT_EQ(grey.GetPixel24(0, 0), MakeRGBPixel(255, 255, 255));
    EXPECT_EQ(grey.GetPixel24(1, 0), MakeRGBPixel(85, 85, 85));

    // An 8-bit grey source is drawn as grey 24-bit pixels.
    TIEBitmap g8(2, 2, ie8g);
    g8.Fill(77);
    TIEBitmap out(4, 4, ie24RGB);
    g8.StretchRectangleTo(&out, 0, 0, 4, 4, 0, 0, 2, 2, rfTriangle, 255);
    EXPECT_EQ(out.GetPixel24(3, 3), MakeRGBPixel(77, 77, 77));
}

TEST(MoveRect, OverlappingMoveWithSourceFill)
{
    TIEBitmap b(6, 1, ie8g);
    for (int x = 0; x < 6; ++x) b.SetPixel8(x, 0, static_cast<uint8_t>(x + 1));
    b.MoveRect(0, 0, 3, 0, 2, 0, 0, true);
    const uint8_t expected[6] = {0, 0, 1, 2, 3, 4};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(b.GetPixel8(x, 0), expected[x]) << x;
}

TEST(MoveRect, DestinationOutsideTheImageOnlyFillsTheSource)
{
    // Moved past the right edge, past the bottom, or before the left edge: the content
    // leaves the image, and only the source fill remains.
    const int32_t offsets[][2] = {{6, 0}, {100, 0}, {0, 1}, {-4, 0}};
    for (const auto& o : offsets) {
        TIEBitmap b(6, 1, ie8g);
        for (int x = 0; x < 6; ++x) b.SetPixel8(x, 0, static_cast<uint8_t>(x + 1));
        b.MoveRect(0, 0, 3, 0, o[0], o[1], 0, true);
        const uint8_t expected[6] = {0, 0, 0, 0, 5, 6};
        for (int x = 0; x < 6; ++x) EXPECT_EQ(b.GetPixel8(x, 0), expected[x]) << x << " offset " << o[0] << "," << o[1];
    }
}

TEST(Resize, CropsAndPadsAroundTheContent)
{
    auto b = Coordinates(100, 100);
    b->GetAlphaBitmap()->Fill(255);
    b->Resize(200, 50, 0x0000FF, 10, 1, 1);
    ASSERT_EQ(b->GetWidth(), 200);
    ASSERT_EQ(b->GetHeight(), 50);
    // Rows 25..74 of the old picture at columns 50..149.
    EXPECT_EQ(b->GetPixel24(50, 0), XY(0, 25));
    EXPECT_EQ(b->GetPixel24(149, 49), XY(99, 74));
    EXPECT_EQ(b->GetPixel24(49, 10), MakeRGBPixel(255, 0, 0));
    EXPECT_EQ(b->GetPixel24(150, 10), MakeRGBPixel(255, 0, 0));
    EXPECT_EQ(b->GetAlpha(10, 10), 10);
    EXPECT_EQ(b->GetAlpha(100, 10), 255);
    EXPECT_EQ(b->GetAlpha(199, 49), 10);

    // Right and bottom alignment, and the near side.
    auto c = Coordinates(4, 4);
    c->Resize(6, 2, 0, 255, 2, 2);
    EXPECT_EQ(c->GetPixel24(2, 0), XY(0, 2));
    EXPECT_EQ(c->GetPixel24(5, 1), XY(3, 3));
    EXPECT_EQ(c->GetPixel24(1, 1), MakeRGBPixel(0, 0, 0));
    auto d = Coordinates(4, 4);
    d->Resize(2, 6, 0, 255, 0, 0);
    EXPECT_EQ(d->GetPixel24(1, 3), XY(1, 3));
    EXPECT_EQ(d->GetPixel24(1, 4), MakeRGBPixel(0, 0, 0));
}
