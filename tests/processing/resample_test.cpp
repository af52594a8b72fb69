/*
 * Runs ResampleBitmap and ResampleFiltered on small generated pictures and compares the bytes with
 * the formulas in resample_reference.h. Every kernel filter is checked on colour, alpha, grey and
 * 1-bit sources, along with the edge cases of the axis mapping. Further tests require the same
 * bytes for any forced worker count and for a file-stored source, and progress values that never
 * fall. Others pin down which pixel format each filter and source give, plus the equal-size,
 * bilinear, palette and degenerate paths. ColorTransparentPixels is checked to recolour only
 * pixels whose alpha is 0.
 */
#include "processing/ieresample.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "core/iesysutils.h"
#include "tests/processing/resample_reference.h"
#include "tests/processing/resample_test_util.h"

using resampleref::Plane;
using resampletest::FromBitmap;
using resampletest::Pattern;
using resampletest::SetAlphaPlane;
using resampletest::ToBitmap;

namespace {

// The array is indexed by the filter value, so its order must match the filter enumeration; the
// loops start at rfTriangle, so index 0 is never read.
const char* const kFilterNames[] = {"none",    "triangle", "hermite", "bell",   "bspline",
                                    "lanczos3", "mitchell", "nearest", "linear"};

// Forces the worker count of the horizontal pass for the life of the object.
class CoreCount {
public:
    // ProcessorCoreCountCache is global, so the destructor's restore keeps a forced count from
    // reaching later tests.
    explicit CoreCount(int32_t n) : saved_(ProcessorCoreCountCache) { ProcessorCoreCountCache = n; }
    ~CoreCount() { ProcessorCoreCountCache = saved_; }

private:
    int32_t saved_;
};

struct Size {
    int sw, sh, dw, dh;
};

}  // namespace

// Every kernel filter, enlarging and reducing (and mixed), colour and alpha against the
// formulas evaluated here.
TEST(ResampleKernel, EveryKernelFilterMatchesTheFormula)
{
    // The sizes enlarge both axes, reduce both, mix one of each, and include the small 2 x 2 to 3
    // x 3 case.
    const Size sizes[] = {{3, 2, 7, 5}, {9, 7, 4, 3}, {5, 6, 11, 2}, {2, 2, 3, 3}};
    for (int filter = rfTriangle; filter <= rfLinear; ++filter) {
        for (const Size& s : sizes) {
            SCOPED_TRACE(std::string(kFilterNames[filter]) + " " + std::to_string(s.sw) + "x" + std::to_string(s.sh) +
                         " -> " + std::to_string(s.dw) + "x" + std::to_string(s.dh));
            const Plane colour = Pattern(s.sw, s.sh, 3, filter);
            // A separate seed makes the alpha plane differ from every colour channel, so mixing
            // them up would show.
            const Plane alpha = Pattern(s.sw, s.sh, 1, 100 + filter);
            auto src = ToBitmap(colour, ie24RGB);
            SetAlphaPlane(*src, alpha);
            TIEBitmap dst(s.dw, s.dh, ie24RGB);
            ResampleBitmap(src.get(), &dst, static_cast<TResampleFilter>(filter), TIEProgressEvent(), nullptr);

            ASSERT_EQ(dst.GetPixelFormat(), ie24RGB);
            const Plane expected = resampleref::Kernel2Pass(colour, s.dw, s.dh, filter);
            EXPECT_EQ(FromBitmap(dst, 3).v, expected.v);
            ASSERT_TRUE(dst.HasAlphaBitmap());
            const Plane expectedAlpha = resampleref::Kernel2Pass(alpha, s.dw, s.dh, filter);
            EXPECT_EQ(FromBitmap(*dst.GetAlphaBitmap(), 1).v, expectedAlpha.v);
            // The source alpha is not uniform, so the result must not be marked as full alpha
            // either.
            EXPECT_FALSE(dst.GetAlphaBitmap()->AlphaFull);
        }
    }
}

TEST(ResampleKernel, GreyAndOneBitSourcesFollowTheFormula)
{
    for (int filter = rfTriangle; filter <= rfLinear; ++filter) {
        SCOPED_TRACE(kFilterNames[filter]);
        const Plane grey = Pattern(6, 5, 1, filter);
        auto src = ToBitmap(grey, ie8g);
        TIEBitmap dst(4, 9, ie8g);
        ResampleBitmap(src.get(), &dst, static_cast<TResampleFilter>(filter), TIEProgressEvent(), nullptr);
        ASSERT_EQ(dst.GetPixelFormat(), ie8g);
        EXPECT_EQ(FromBitmap(dst, 1).v, resampleref::Kernel2Pass(grey, 4, 9, filter).v);

        // 1-bit: bits read as 0/255, the grey result in blue, green and red.
        Plane bits = resampleref::MakePlane(10, 3, 1);
        TIEBitmap bw(10, 3, ie1g);
        for (int y = 0; y < 3; ++y) {
            auto* row = static_cast<uint8_t*>(bw.GetScanline(y));
            std::memset(row, 0, bw.GetRowLength());
            for (int x = 0; x < 10; ++x)
                if ((x * 7 + y * 3) % 5 < 2) {
                    // Bits are packed most significant first, so pixel 9 is byte 1 with mask 0x40.
                    row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
                    bits.at(x, y, 0) = 255;
                }
        }
        TIEBitmap out(7, 4, ie1g);
        ResampleBitmap(&bw, &out, static_cast<TResampleFilter>(filter), TIEProgressEvent(), nullptr);
        // A 1-bit source resampled with a kernel filter comes back as ie24RGB, so each of its
        // three channels is compared with the single grey reference value.
        ASSERT_EQ(out.GetPixelFormat(), ie24RGB);
        const Plane expected = resampleref::Kernel2Pass(bits, 7, 4, filter);
        const Plane got = FromBitmap(out, 3);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 7; ++x)
                for (int c = 0; c < 3; ++c) EXPECT_EQ(got.at(x, y, c), expected.at(x, y, 0)) << x << "," << y;
    }
}

TEST(ResampleKernel, EdgeCasesOfTheAxisMapping)
{
    // 2 x 2 to 3 x 3 with the triangle keeps the four corners exactly.
    const Plane p = Pattern(2, 2, 3, 7);
    auto src = ToBitmap(p, ie24RGB);
    TIEBitmap dst(3, 3, ie24RGB);
    // Scale (3 - 1) / (2 - 1) = 2, so destination 2 centres on source 1. The triangle gives weight
    // 256 at distance 0 and 0 at distance 1, so each corner is an exact copy.
    ResampleBitmap(src.get(), &dst, rfTriangle, TIEProgressEvent(), nullptr);
    const Plane got = FromBitmap(dst, 3);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(got.at(0, 0, c), p.at(0, 0, c));
        EXPECT_EQ(got.at(2, 0, c), p.at(1, 0, c));
        EXPECT_EQ(got.at(0, 2, c), p.at(0, 1, c));
        EXPECT_EQ(got.at(2, 2, c), p.at(1, 1, c));
    }

    // A one-pixel-wide source widened: every column repeats the single source column.
    const Plane column = Pattern(1, 4, 3, 9);
    auto narrow = ToBitmap(column, ie24RGB);
    TIEBitmap wide(5, 4, ie24RGB);
    // S = 1 makes the scale 5 / 1, and mirroring plus clamping send every tap to pixel 0. The sum
    // is then the weight sum times one value, so the division is exact.
    ResampleBitmap(narrow.get(), &wide, rfLanczos3, TIEProgressEvent(), nullptr);
    const Plane w = FromBitmap(wide, 3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(w.at(x, y, c), column.at(0, y, c)) << x << "," << y;

    // At scale 1/1099 every triangle weight rounds to 0: the pixels are black.
    Plane bright = resampleref::MakePlane(1100, 2, 3);
    for (int& v : bright.v) v = 200;
    auto big = ToBitmap(bright, ie24RGB);
    TIEBitmap tiny(2, 2, ie24RGB);
    // Scale (2 - 1) / (1100 - 1) makes the peak weight 256 / 1099, about 0.23, which rounds to 0.
    // With no taps, both sums stay 0 and DivClamp returns 0 / 256.
    ResampleBitmap(big.get(), &tiny, rfTriangle, TIEProgressEvent(), nullptr);
    EXPECT_EQ(FromBitmap(tiny, 3).v, std::vector<int>(12, 0));
}

TEST(ResampleKernel, ThreadedHorizontalPassGivesTheSameBytes)
{
    const Plane p = Pattern(23, 13, 3, 5);
    std::vector<int> reference;
    // Runs from one worker up to more workers than the 13 source rows.
    for (int32_t workers : {1, 2, 3, 7, 64}) {
        SCOPED_TRACE(workers);
        CoreCount count(workers);
        auto src = ToBitmap(p, ie24RGB);
        TIEBitmap dst(17, 19, ie24RGB);
        ResampleBitmap(src.get(), &dst, rfLanczos3, TIEProgressEvent(), nullptr);
        const std::vector<int> got = FromBitmap(dst, 3).v;
        // The first run sets the reference, and the check after the loop also ties it to the
        // formula.
        if (reference.empty())
            reference = got;
        else
            EXPECT_EQ(got, reference);
    }
    EXPECT_EQ(reference, resampleref::Kernel2Pass(p, 17, 19, rfLanczos3).v);
}

TEST(ResampleKernel, FileStoredSourceUsesOneWorkerAndGivesTheSameBytes)
{
    CoreCount count(4);
    const Plane p = Pattern(12, 9, 3, 11);
    TIEBitmap src;
    // A threshold of 0 keeps the pixels in a temporary file, as the next assertion confirms.
    src.MemoryThreshold = 0;
    ASSERT_TRUE(src.Allocate(12, 9, ie24RGB));
    ASSERT_EQ(src.Location, ieFile);
    for (int y = 0; y < 9; ++y) {
        auto* row = static_cast<uint8_t*>(src.GetScanline(y));
        // Each row is 36 bytes (12 pixels of 3 bytes), copied straight from the plane.
        for (int i = 0; i < 36; ++i) row[i] = static_cast<uint8_t>(p.v[y * 36 + i]);
    }
    TIEBitmap dst(5, 20, ie24RGB);
    ResampleBitmap(&src, &dst, rfMitchell, TIEProgressEvent(), nullptr);
    EXPECT_EQ(FromBitmap(dst, 3).v, resampleref::Kernel2Pass(p, 5, 20, rfMitchell).v);
}

TEST(ResampleKernel, ProgressRisesFromWorkerZeroAndTheVerticalPass)
{
    CoreCount count(3);
    auto src = ToBitmap(Pattern(20, 30, 3), ie24RGB);
    TIEBitmap dst(10, 40, ie24RGB);
    std::vector<int32_t> values;
    std::mutex lock;
    // The lock serialises the pushes in case the callback runs on a worker thread.
    TIEProgressEvent progress = [&](TObject*, int32_t percent) {
        std::lock_guard<std::mutex> guard(lock);
        values.push_back(percent);
    };
    ResampleBitmap(src.get(), &dst, rfBell, progress, nullptr);
    ASSERT_FALSE(values.empty());
    // Values must never fall, whichever thread reports them.
    for (size_t i = 1; i < values.size(); ++i) EXPECT_LE(values[i - 1], values[i]);
    // The vertical pass ends at Trunc((30 + 40) x 100 / 70.5).
    EXPECT_EQ(values.back(), static_cast<int32_t>(70 * (100.0 / 70.5)));
}

TEST(ResampleBitmapPaths, ResultFormatsByFilterAndSource)
{
    struct Case {
        TIEPixelFormat source;
        TResampleFilter filter;
        TIEPixelFormat result;
    };
    // One-bit sources become ie24RGB under kernel and bilinear filters but stay ie1g under
    // rfProjectWB. ie24RGB under rfProjectBW becomes ie1g, and CMYK and float sources become
    // ie24RGB.
    const Case cases[] = {
        {ie1g, rfLanczos3, ie24RGB}, {ie1g, rfProjectWB, ie1g},     {ie1g, rfBilinear, ie24RGB},
        {ie16g, rfBicubic, ie16g},   {ie16g, rfTriangle, ie24RGB},  {ieRGB48, rfBilinear, ieRGB48},
        {ie8g, rfFastLinear, ie8g},  {ie8g, rfProjectBW, ie8g},     {ie24RGB, rfProjectBW, ie1g},
        {ie8p, rfNone, ie8p},        {ieCMYK, rfFastLinear, ie24RGB}, {ie32f, rfHermite, ie24RGB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + " filter " + std::to_string(c.filter));
        TIEBitmap src(8, 6, c.source);
        // Only the format and size are checked, so the pixel values do not matter.
        src.Fill(0);
        TIEBitmap dst(5, 9, c.source);
        ResampleBitmap(&src, &dst, c.filter, TIEProgressEvent(), nullptr);
        EXPECT_EQ(dst.GetPixelFormat(), c.result);
        EXPECT_EQ(dst.GetWidth(), 5);
        EXPECT_EQ(dst.GetHeight(), 9);
    }
}

TEST(ResampleBitmapPaths, EqualSizeCopiesPixelsPaletteAndAlpha)
{
    TIEBitmap src(3, 2, ie8p);
    for (int i = 0; i < 256; ++i) src.SetPaletteColor(i, MakeRGBPixel(i, 255 - i, i / 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) src.SetPixel8(x, y, static_cast<uint8_t>(x * 40 + y));
    src.GetAlphaBitmap()->SetPixel8(1, 1, 17);
    src.GetAlphaBitmap()->AlphaFull = false;
    TIEBitmap dst(3, 2, ie8p);
    // Both bitmaps are the same size, so the pixels, palette and alpha come through unchanged even
    // with Lanczos.
    ResampleBitmap(&src, &dst, rfLanczos3, TIEProgressEvent(), nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.GetPixel8(x, y), x * 40 + y);
    // Entry 200 was set to (200, 255 - 200, 200 / 2).
    EXPECT_EQ(dst.GetPaletteColor(200), MakeRGBPixel(200, 55, 100));
    ASSERT_TRUE(dst.HasAlphaBitmap());
    EXPECT_EQ(dst.GetAlphaBitmap()->GetPixel8(1, 1), 17);
}

TEST(ResampleBitmapPaths, AlphaUnderBilinearGoesThroughFastLinear)
{
    const Plane colour = Pattern(6, 4, 3, 3);
    const Plane alpha = Pattern(6, 4, 1, 4);
    auto src = ToBitmap(colour, ie24RGB);
    SetAlphaPlane(*src, alpha);
    TIEBitmap dst(9, 7, ie24RGB);
    ResampleBitmap(src.get(), &dst, rfBilinear, TIEProgressEvent(), nullptr);
    // 9 x 7 from 6 x 4 enlarges both axes, so the reference takes its interpolation branch even
    // without alwaysLinear.
    EXPECT_EQ(FromBitmap(*dst.GetAlphaBitmap(), 1).v, resampleref::FastLinear(alpha, 9, 7, false).v);
}

TEST(ResampleBitmapPaths, BilinearOnPaletteImageEqualsTriangleOnItsColours)
{
    TIEBitmap src(5, 4, ie8p);
    Plane colours = resampleref::MakePlane(5, 4, 3);
    for (int i = 0; i < 256; ++i) src.SetPaletteColor(i, MakeRGBPixel(i, (i * 7) % 256, 255 - i));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const int index = (x * 53 + y * 31) % 256;
            src.SetPixel8(x, y, static_cast<uint8_t>(index));
            // Bytes sit in blue, green, red order, so channel 0 takes the third MakeRGBPixel
            // argument and channel 2 the first.
            colours.at(x, y, 0) = 255 - index;  // blue
            colours.at(x, y, 1) = (index * 7) % 256;
            colours.at(x, y, 2) = index;
        }
    TIEBitmap dst(8, 3, ie8p);
    ResampleBitmap(&src, &dst, rfBilinear, TIEProgressEvent(), nullptr);
    ASSERT_EQ(dst.GetPixelFormat(), ie24RGB);
    // The palette image becomes ie24RGB, and bilinear must give the same bytes as the triangle
    // kernel applied to the expanded colours.
    EXPECT_EQ(FromBitmap(dst, 3).v, resampleref::Kernel2Pass(colours, 8, 3, rfTriangle).v);
}

TEST(ResampleBitmapPaths, DegenerateSourcesLeaveTheDestination)
{
    TIEBitmap src(1, 1, ie24RGB);
    src.Fill(0xFFFFFF);
    TIEBitmap dst(4, 4, ie24RGB);
    dst.Fill(0);
    // A 1 x 1 source is not resampled, so the destination keeps its zero fill.
    ResampleFiltered(&src, &dst, rfTriangle, TIEProgressEvent(), nullptr);
    EXPECT_EQ(FromBitmap(dst, 3).v, std::vector<int>(48, 0));
}

TEST(ColorTransparentPixels, RecoloursOnlyFullyTransparentPixels)
{
    TIEBitmap b(3, 1, ie24RGB);
    b.Fill(0x0000FF);  // TColor red
    b.GetAlphaBitmap()->SetPixel8(0, 0, 0);
    // Alpha 1 is not fully transparent, so pixel 1 keeps its red; pixel 2's alpha is left as it
    // was created.
    b.GetAlphaBitmap()->SetPixel8(1, 0, 1);
    ColorTransparentPixels(&b, 0x00102030);
    EXPECT_EQ(b.GetPixel24(0, 0), MakeRGBPixel(0x10, 0x20, 0x30));
    EXPECT_EQ(b.GetPixel24(1, 0), MakeRGBPixel(255, 0, 0));
    EXPECT_EQ(b.GetPixel24(2, 0), MakeRGBPixel(255, 0, 0));
}
