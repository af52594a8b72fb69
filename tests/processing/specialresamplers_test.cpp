/*
 * Checks the special resamplers (nearest, fast linear, 1-bit block averaging and projection, area
 * interpolation and cubic weights) against hand-worked pixels or the resampleref reference. Bits,
 * BitRows and BitsAsGrey turn rows of '#' and '.' into a 1-bit image packed most significant bit
 * first, back into rows, and into a 0/255 grey plane, so 1-bit results can be compared with grey
 * references. Each test builds a source and a destination whose size and format are fixed
 * beforehand, resamples, then reads bytes back through FromBitmap. Later tests check that uniform
 * pictures stay uniform and that a destination of another format is left untouched.
 */
#include "processing/iespecialresamplers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "tests/processing/resample_reference.h"
#include "tests/processing/resample_test_util.h"

using resampleref::Plane;
using resampletest::FromBitmap;
using resampletest::Pattern;
using resampletest::ToBitmap;

namespace {

// A 1-bit image from rows of '#' (set, white) and '.' (clear, black).
std::unique_ptr<TIEBitmap> Bits(const std::vector<std::string>& rows)
{
    // Width comes from the first row, so every row must be as long.
    auto b = std::make_unique<TIEBitmap>(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()), ie1g);
    for (size_t y = 0; y < rows.size(); ++y) {
        auto* row = static_cast<uint8_t*>(b->GetScanline(static_cast<int32_t>(y)));
        // The whole stored row is cleared first, so only the '#' bits end up set.
        std::memset(row, 0, b->GetRowLength());
        // Pixel x sits in byte x / 8, most significant bit first.
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#') row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
    return b;
}

std::vector<std::string> BitRows(TIEBitmap& b)
{
    std::vector<std::string> rows;
    for (int y = 0; y < b.GetHeight(); ++y) {
        const auto* row = static_cast<const uint8_t*>(b.GetScanline(y));
        std::string s;
        // The same packing as Bits, read back.
        for (int x = 0; x < b.GetWidth(); ++x) s += (row[x >> 3] & (0x80 >> (x & 7))) ? '#' : '.';
        rows.push_back(s);
    }
    return rows;
}

Plane BitsAsGrey(const std::vector<std::string>& rows)
{
    Plane p = resampleref::MakePlane(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 1);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) p.at(x, y, 0) = rows[y][x] == '#' ? 255 : 0;
    return p;
}

}  // namespace

TEST(ResampleNearest, TakesTruncatedPositionsInEveryFormat)
{
    struct Case {
        TIEPixelFormat format;
        int bytes;
    };
    // Bytes per pixel of each format; pixels are treated as raw bytes, so the check does not
    // depend on what the channels mean.
    const Case cases[] = {{ie8g, 1}, {ie8p, 1}, {ie16g, 2}, {ie24RGB, 3}, {ieCIELab, 3},
                          {ie32f, 4}, {ieCMYK, 4}, {ie32RGB, 4}, {ieRGB48, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        TIEBitmap src(4, 4, c.format);
        for (int y = 0; y < 4; ++y) {
            auto* row = static_cast<uint8_t*>(src.GetScanline(y));
            // Byte i of row y holds y x 64 + i, at most 3 x 64 + 23 = 215, so each byte is
            // distinct and fits in 8 bits.
            for (int i = 0; i < 4 * c.bytes; ++i) row[i] = static_cast<uint8_t>(y * 64 + i);
        }
        // A palette entry is set so the check below can see that an ie8p destination receives the
        // source palette.
        if (c.format == ie8p) src.SetPaletteColor(5, MakeRGBPixel(1, 2, 3));
        TIEBitmap dst(2, 2, c.format);
        ResampleNearest(&src, &dst, nullptr, TIEProgressEvent());
        for (int j = 0; j < 2; ++j) {
            const auto* row = static_cast<const uint8_t*>(dst.GetScanline(j));
            for (int i = 0; i < 2; ++i)
                for (int k = 0; k < c.bytes; ++k)
                    EXPECT_EQ(row[i * c.bytes + k], (2 * j) * 64 + (2 * i) * c.bytes + k) << i << "," << j;
        }
        if (c.format == ie8p) {
            EXPECT_EQ(dst.GetPaletteColor(5), MakeRGBPixel(1, 2, 3));
        }
    }
    // 1 bit: columns 0 and 2 of rows 0 and 2 of a 4 x 4 picture; enlarged 1 x 1 repeats.
    auto bits = Bits({"#..#", "####", ".#..", "...."});
    TIEBitmap half(2, 2, ie1g);
    ResampleNearest(bits.get(), &half, nullptr, TIEProgressEvent());
    EXPECT_EQ(BitRows(half), (std::vector<std::string>{"#.", ".."}));
    // Column x of 5 takes source column Trunc(x x 4 / 5) = 0, 0, 1, 2, 3 and row y of 3 takes
    // Trunc(y x 4 / 3) = 0, 1, 2, so row 0 "#..#" becomes "##..#".
    TIEBitmap grown(5, 3, ie1g);
    ResampleNearest(bits.get(), &grown, nullptr, TIEProgressEvent());
    EXPECT_EQ(BitRows(grown), (std::vector<std::string>{"##..#", "#####", "..#.."}));
}

TEST(ResampleNearest, ProgressIsReportedOncePerValue)
{
    TIEBitmap src(3, 3, ie8g);
    src.Fill(0);
    TIEBitmap dst(1, 5, ie8g);
    std::vector<int32_t> values;
    // One value is expected per destination row, five here.
    ResampleNearest(&src, &dst, nullptr, [&](TObject*, int32_t p) { values.push_back(p); });
    // Trunc(j x 100 / 5.5) for j = 0..4.
    EXPECT_EQ(values, (std::vector<int32_t>{0, 18, 36, 54, 72}));
}

TEST(ResampleFastLinear, TwentyFourAndEightBitsMatchTheFixedPointRule)
{
    struct Size {
        int sw, sh, dw, dh;
    };
    // Enlarging, shrinking, and cases with one dimension unchanged.
    const Size sizes[] = {{4, 3, 9, 7}, {9, 8, 4, 3}, {5, 5, 5, 8}, {6, 4, 13, 2}, {7, 2, 7, 5}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(std::to_string(s.sw) + "x" + std::to_string(s.sh) + " -> " + std::to_string(s.dw) + "x" +
                     std::to_string(s.dh));
        const Plane colour = Pattern(s.sw, s.sh, 3, s.dw);
        auto src = ToBitmap(colour, ie24RGB);
        TIEBitmap dst(s.dw, s.dh, ie24RGB);
        ResampleFastLinear24(src.get(), &dst, TIEProgressEvent(), nullptr);
        // The reference's last flag is off for 24 and 8 bits and on only for the 1-bit source.
        EXPECT_EQ(FromBitmap(dst, 3).v, resampleref::FastLinear(colour, s.dw, s.dh, false).v);

        const Plane grey = Pattern(s.sw, s.sh, 1, s.dh);
        auto src8 = ToBitmap(grey, ie8g);
        TIEBitmap dst8(s.dw, s.dh, ie8g);
        ResampleFastLinear8(src8.get(), &dst8, TIEProgressEvent(), nullptr);
        EXPECT_EQ(FromBitmap(dst8, 1).v, resampleref::FastLinear(grey, s.dw, s.dh, false).v);
    }
}

TEST(ResampleFastLinear, UnchangedWidthAveragesEachColumnWithItsRightNeighbour)
{
    Plane p = resampleref::MakePlane(3, 2, 1);
    p.v = {10, 20, 41, 10, 20, 41};
    auto src = ToBitmap(p, ie8g);
    TIEBitmap dst(3, 4, ie8g);
    ResampleFastLinear8(src.get(), &dst, TIEProgressEvent(), nullptr);
    const Plane got = FromBitmap(dst, 1);
    for (int y = 0; y < 4; ++y) {
        // Column 0 is (10 + 20) / 2 = 15 and column 1 is (20 + 41) / 2 = 30.5, truncated to 30;
        // the last column has no right neighbour and keeps 41. Every row matches because both
        // source rows do.
        EXPECT_EQ(got.at(0, y, 0), 15);
        EXPECT_EQ(got.at(1, y, 0), 30);
        EXPECT_EQ(got.at(2, y, 0), 41);
    }
}

TEST(ResampleFastLinear, OneBitInterpolatesOrAveragesBlocks)
{
    const std::vector<std::string> rows = {"#.#.##", "..####", "#.....", "######"};
    auto src = Bits(rows);
    // Enlarging (or one ratio at least 1): linear in both directions.
    for (auto [dw, dh] : {std::pair{11, 9}, std::pair{3, 7}}) {
        // A 1-bit source gives 24-bit grey: all three channels equal the single channel of the
        // reference built from the 0/255 version.
        TIEBitmap dst(dw, dh, ie24RGB);
        ResampleFastLinear1Bit(src.get(), &dst, TIEProgressEvent(), nullptr);
        const Plane expected = resampleref::FastLinear(BitsAsGrey(rows), dw, dh, true);
        const Plane got = FromBitmap(dst, 3);
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x)
                for (int c = 0; c < 3; ++c) EXPECT_EQ(got.at(x, y, c), expected.at(x, y, 0)) << x << "," << y;
    }
    // Both ratios below 1: the area average of ResampleBWToGray24.
    TIEBitmap small(3, 2, ie24RGB);
    ResampleFastLinear1Bit(src.get(), &small, TIEProgressEvent(), nullptr);
    TIEBitmap direct(3, 2, ie24RGB);
    // 0, 0, 5, 3 is the whole 6 x 4 source with inclusive ends.
    ResampleBWToGray24(src.get(), 0, 0, 5, 3, &direct);
    EXPECT_EQ(FromBitmap(small, 3).v, FromBitmap(direct, 3).v);
}

TEST(ResampleBWToGray24, CountsWhiteInEachBlock)
{
    // xr = yr = 2: row i covers Trunc(2i - 1) .. Trunc(2i + 1), column j likewise.
    auto src = Bits({"#...", "....", "##..", "##.."});
    TIEBitmap dst(2, 2, ie24RGB);
    // The values below are 255 times the share of white pixels, truncated: 63.75 gives 63, 56.67
    // gives 56.
    ResampleBWToGray24(src.get(), 0, 0, 3, 3, &dst);
    const Plane got = FromBitmap(dst, 3);
    // (0,0): rows 0..1, cols 0..1: one of four set -> 63.
    EXPECT_EQ(got.at(0, 0, 0), 63);
    // (1,0): rows 0..1, cols 1..3: none -> 0.
    EXPECT_EQ(got.at(1, 0, 2), 0);
    // (0,1): rows 1..3, cols 0..1: four of six -> 170.
    EXPECT_EQ(got.at(0, 1, 1), 170);
    // (1,1): rows 1..3, cols 1..3: two of nine -> 56.
    EXPECT_EQ(got.at(1, 1, 0), 56);

    auto white = Bits({"#####", "#####", "#####"});
    TIEBitmap w(2, 2, ie24RGB);
    // An all-white block gives 255 in every channel whatever the block size, here 5 x 3 into 2 x
    // 2.
    ResampleBWToGray24(white.get(), 0, 0, 4, 2, &w);
    EXPECT_EQ(FromBitmap(w, 3).v, std::vector<int>(12, 255));

    // A rectangle at the bottom-right corner: rows 2..3 (never past the image), columns
    // 1..3 (the block starts half a block left of the rectangle): two of six set.
    TIEBitmap corner(1, 1, ie24RGB);
    ResampleBWToGray24(src.get(), 2, 2, 3, 3, &corner);
    // 2 x 255 / 6 = 85.
    EXPECT_EQ(FromBitmap(corner, 3).at(0, 0, 0), 85);
}

TEST(Projection, ThinLinesSurviveBlackWinsAndVanishUnderWhiteWins)
{
    std::vector<std::string> page(16, std::string(16, '#'));
    for (auto& row : page) row[5] = '.';  // one-pixel black vertical line
    page[9] = std::string(16, '.');       // one-pixel black horizontal line
    for (int y = 0; y < 16; ++y) page[y][5] = '.';
    auto src = Bits(page);
    TIEBitmap bw(4, 4, ie1g);
    // false: the black line wins each block it touches, so one column and one row of blocks stay
    // black.
    Project1BitTo1Bit(src.get(), &bw, false, TIEProgressEvent(), nullptr);
    // Columns: 0 -> 0..0, k -> p[k-1]..p[k] with p = 0, 4, 8, 12; column 5 lies in block 2.
    // Rows likewise: row 9 lies in block 3 (rows 8..12).
    EXPECT_EQ(BitRows(bw), (std::vector<std::string>{"##.#", "##.#", "##.#", "...."}));
    TIEBitmap wb(4, 4, ie1g);
    Project1BitTo1Bit(src.get(), &wb, true, TIEProgressEvent(), nullptr);
    // true: the one-pixel lines vanish and every block is white.
    EXPECT_EQ(BitRows(wb), (std::vector<std::string>(4, "####")));
}

TEST(Projection, TwentyFourBitThresholdsAndDestinationFormat)
{
    TIEBitmap src(3, 1, ie24RGB);
    src.SetPixel24(0, 0, MakeRGBPixel(129, 129, 129));
    src.SetPixel24(1, 0, MakeRGBPixel(128, 200, 200));
    src.SetPixel24(2, 0, MakeRGBPixel(127, 127, 127));
    TIEBitmap dst(3, 1, ie24RGB);  // reallocated as ie1g at its size
    Project24BitTo1Bit(&src, &dst, true, TIEProgressEvent(), nullptr);
    ASSERT_EQ(dst.GetPixelFormat(), ie1g);
    // With one destination column per source column: column k covers p[k-1]..p[k].
    // k = 0 covers column 0 only (white); k = 1 covers 0..1 (white); k = 2 covers 1..2.
    EXPECT_EQ(BitRows(dst), (std::vector<std::string>{"##."}));
    TIEBitmap black(3, 1, ie1g);
    Project24BitTo1Bit(&src, &black, false, TIEProgressEvent(), nullptr);
    // The other flag gives the same row for this input.
    EXPECT_EQ(BitRows(black), (std::vector<std::string>{"##."}));
}

TEST(CubicInterpolate, WeightsEndsAndLimits)
{
    // At T = 1 the result is exactly the third value.
    EXPECT_NEAR(CubicInterpolate(10, 20, 30, 40, 1.0, 0, 255), 30.0, 1e-9);
    // At T = 0.5 the weights are -0.125, 0.625, 0.625, -0.125.
    EXPECT_NEAR(CubicInterpolate(0, 0, 100, 100, 0.5, 0, 255), 50.0, 1e-9);
    // 0.625 x 100 x 2 - 0.125 x 100 = 112.5.
    EXPECT_NEAR(CubicInterpolate(0, 100, 100, 100, 0.5, 0, 255), 112.5, 1e-9);
    // The raw results, -63.75 here and 318.75 next, are clamped to the limits 0 and 255.
    EXPECT_EQ(CubicInterpolate(255, 0, 0, 255, 0.5, 0, 255), 0.0);
    EXPECT_EQ(CubicInterpolate(0, 255, 255, 0, 0.5, 0, 255), 255.0);
}

TEST(ResampleAreaInterpolate, HandComputedRowsAndColumns)
{
    // 2 x 1 -> 4 x 1 (interpolation along the row). Walk: segments of width 0.5 at
    // t = 0.5, 1 (pixel 0), an empty one, then 0.5 at t = 0.5, 1 (pixel 1).
    Plane row = resampleref::MakePlane(2, 1, 1);
    row.v = {0, 100};
    auto src = ToBitmap(row, ie8g);
    TIEBitmap dst(4, 1, ie8g);
    ResampleAreaInterpolate(src.get(), &dst, false, TIEProgressEvent(), nullptr);
    EXPECT_EQ(FromBitmap(dst, 1).v, (std::vector<int>{50, 100, 100, 100}));
    ResampleAreaInterpolate(src.get(), &dst, true, TIEProgressEvent(), nullptr);
    EXPECT_EQ(FromBitmap(dst, 1).v, (std::vector<int>{50, 100, 112, 100}));

    // The same along a column (case 2) in 24 bits.
    Plane column = resampleref::MakePlane(1, 2, 3);
    column.v = {0, 0, 0, 100, 100, 100};
    auto src24 = ToBitmap(column, ie24RGB);
    TIEBitmap dst24(1, 4, ie24RGB);
    ResampleAreaInterpolate(src24.get(), &dst24, true, TIEProgressEvent(), nullptr);
    // Each channel of the column gets the values of the 8-bit row with bicubic on.
    EXPECT_EQ(FromBitmap(dst24, 3).v, (std::vector<int>{50, 50, 50, 100, 100, 100, 112, 112, 112, 100, 100, 100}));
}

TEST(ResampleAreaInterpolate, HalvingAveragesBlocksRoundingHalfToEven)
{
    Plane p = resampleref::MakePlane(4, 2, 1);
    p.v = {0, 1, 10, 11, 0, 1, 10, 12};  // blocks sum to 2 (0.5 -> 0) and 43 (10.75 -> 11)
    auto src = ToBitmap(p, ie8g);
    TIEBitmap dst(2, 1, ie8g);
    ResampleAreaInterpolate(src.get(), &dst, false, TIEProgressEvent(), nullptr);
    EXPECT_EQ(FromBitmap(dst, 1).v, (std::vector<int>{0, 11}));
    Plane q = resampleref::MakePlane(2, 2, 1);
    q.v = {1, 2, 2, 2};  // 7 / 4 = 1.75 -> 2
    auto src2 = ToBitmap(q, ie8g);
    TIEBitmap one(1, 1, ie8g);
    ResampleAreaInterpolate(src2.get(), &one, true, TIEProgressEvent(), nullptr);
    EXPECT_EQ(FromBitmap(one, 1).v, (std::vector<int>{2}));

    // 16-bit twin: the average of 1000, 1001, 1001, 1001 is 1000.75 -> 1001.
    TIEBitmap w16(2, 2, ie16g);
    w16.SetPixel16(0, 0, 1000);
    w16.SetPixel16(1, 0, 1001);
    w16.SetPixel16(0, 1, 1001);
    w16.SetPixel16(1, 1, 1001);
    TIEBitmap out16(1, 1, ie16g);
    ResampleAreaInterpolate16(&w16, &out16, false, TIEProgressEvent(), nullptr);
    EXPECT_EQ(out16.GetPixel16(0, 0), 1001);
}

TEST(SpecialResamplers, UniformPicturesStayUniform)
{
    for (auto [dw, dh] : {std::pair{13, 11}, std::pair{3, 2}, std::pair{7, 3}}) {
        SCOPED_TRACE(std::to_string(dw) + "x" + std::to_string(dh));
        TIEBitmap colour(5, 4, ie24RGB);
        // Fill(0x336699) reads back as bytes 0x33, 0x66, 0x99 in FromBitmap's order, which
        // expected repeats once per pixel.
        colour.Fill(0x336699);
        const std::vector<int> expected = [&] {
            std::vector<int> v;
            for (int i = 0; i < dw * dh; ++i) v.insert(v.end(), {0x33, 0x66, 0x99});
            return v;
        }();
        for (bool bicubic : {false, true}) {
            TIEBitmap d(dw, dh, ie24RGB);
            ResampleAreaInterpolate(&colour, &d, bicubic, TIEProgressEvent(), nullptr);
            EXPECT_EQ(FromBitmap(d, 3).v, expected);
        }
        TIEBitmap f(dw, dh, ie24RGB);
        ResampleFastLinear24(&colour, &f, TIEProgressEvent(), nullptr);
        EXPECT_EQ(FromBitmap(f, 3).v, expected);
        TIEBitmap n(dw, dh, ie24RGB);
        ResampleNearest(&colour, &n, nullptr, TIEProgressEvent());
        EXPECT_EQ(FromBitmap(n, 3).v, expected);

        TIEBitmap grey16(5, 4, ieRGB48);
        grey16.Fill(0x336699);
        TIEBitmap g16(dw, dh, ieRGB48);
        ResampleAreaInterpolate16(&grey16, &g16, true, TIEProgressEvent(), nullptr);
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x) EXPECT_EQ(g16.GetPixel48(x, y), (TIERGB48Pixel{0x99 * 257, 0x66 * 257, 0x33 * 257}));
    }
}

TEST(SpecialResamplers, DestinationsOfAnotherFormatAreLeftAlone)
{
    TIEBitmap colour(8, 8, ie24RGB);
    colour.Fill(0xFFFFFF);
    TIEBitmap grey(16, 16, ie8g);
    grey.Fill(5);
    // Each call gets a 24-bit source and an ie8g destination of another size; none may write to
    // it, so every pixel stays 5.
    ResampleNearest(&colour, &grey, nullptr, TIEProgressEvent());
    ResampleFastLinear24(&colour, &grey, TIEProgressEvent(), nullptr);
    ResampleFastLinear8(&colour, &grey, TIEProgressEvent(), nullptr);
    ResampleBWToGray24(&colour, 0, 0, 7, 7, &grey);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(grey.GetPixel8(x, y), 5);
}
