/*
 * Tests the Gaussian blur: the fixed-point kernel built from a sigma, the one-line blurs for 8-bit
 * and 24-bit rows, and the whole-image and rectangle blurs. Kernel tests compare the integer
 * weights with hand values and with blurref's reference kernel. The image tests jumble a bitmap
 * from a seed, read it into a Plane, blur that copy with the reference, run the code under test
 * and compare. Kernel arrays put offset 0 at index 100, so offset i sits at 100 + i and the 201
 * entries span -100 to 100.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "core/iebitmap.h"
#include "platform/rtl/classes.h"
#include "processing/iegaussblur.h"
#include "tests/processing/blur_reference.h"

namespace {

using blurref::Plane;

// Starts the sum from an int64_t so every addition is done in 64 bits; the tests compare the
// result with the 65536 that the integer weights are scaled to.
int64_t IntSum(const GaussianKernel& k) {
    return std::accumulate(std::begin(k.IntWeights), std::end(k.IntWeights), int64_t(0));
}

}  // namespace

// Sigma 1: 65536 / sqrt(2 pi) = 26144.69 at the centre, times exp(-k^2 / 2) beside it;
// offset 5 weighs 0.097 and rounds to 0.
TEST(GaussianKernel, SigmaOneByHand) {
    GaussianKernel k;
    BuildGaussianKernel(k, 1.0);
    EXPECT_EQ(k.R, 4);
    // Rounded weights for offsets 0 to 5; the loop checks each one on both sides of the centre, so
    // the kernel must be symmetric.
    const int32_t expected[] = {26145, 15858, 3538, 290, 9, 0};
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(k.IntWeights[100 + i], expected[i]) << i;
        EXPECT_EQ(k.IntWeights[100 - i], expected[i]) << -i;
    }
    // One short of 65536 because each weight is rounded on its own: 26145 + 2 x (15858 + 3538 +
    // 290 + 9) = 65535.
    EXPECT_EQ(IntSum(k), 65535);
    // Weights holds the unscaled curve, 1 at the centre, so only IntWeights carries the 65536
    // scale.
    EXPECT_DOUBLE_EQ(k.Weights[100], 1.0);
    EXPECT_NEAR(k.Weights[101], std::exp(-0.5), 1e-15);
}

TEST(GaussianKernel, RadiusFollowsSigma) {
    struct Case {
        double sigma;
        int32_t minR, maxR;
    };
    // A tiny sigma keeps radius 1 (the centre alone weighs 65536); a wide one keeps all 100 taps.
    const Case cases[] = {{0.1, 1, 1}, {0.5, 1, 3}, {2.5, 8, 12}, {10, 38, 45}, {60, 100, 100}};
    // Each sigma checks R against a range, the integer sum against 65536, and all 201 integer
    // weights against the reference kernel exactly.
    for (const Case& c : cases) {
        GaussianKernel k;
        BuildGaussianKernel(k, c.sigma);
        EXPECT_GE(k.R, c.minR) << c.sigma;
        EXPECT_LE(k.R, c.maxR) << c.sigma;
        // 201 weights, each rounded by at most half a unit, can drift the sum by at most 100.5,
        // hence the tolerance of 101.
        EXPECT_NEAR(double(IntSum(k)), 65536.0, 101.0) << c.sigma;
        const blurref::Kernel ref = blurref::GaussKernel(c.sigma);
        EXPECT_EQ(k.R, ref.R) << c.sigma;
        for (int32_t i = 0; i < 201; ++i) EXPECT_EQ(k.IntWeights[i], ref.w[size_t(i)]) << c.sigma << " at " << i - 100;
    }
    GaussianKernel tiny;
    BuildGaussianKernel(tiny, 0.1);
    // At sigma 0.1 the first neighbour is scaled by exp(-50) and rounds to 0, so the centre alone
    // carries all 65536.
    EXPECT_EQ(tiny.IntWeights[100], 65536);
    EXPECT_EQ(tiny.IntWeights[99], 0);
}

// Sigmas that are not above 0 (no Gaussian exists) give the identity instead of NaN weights.
TEST(GaussianKernel, NonPositiveSigmaIsIdentity) {
    for (double sigma : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN()}) {
        GaussianKernel k;
        BuildGaussianKernel(k, sigma);
        EXPECT_EQ(k.R, 1);
        EXPECT_EQ(k.IntWeights[100], 65536);
        EXPECT_EQ(IntSum(k), 65536);
        // The identity kernel must also pass pixels through unchanged when the row is blurred in
        // place.
        std::vector<uint8_t> row = {3, 200, 17};
        BlurRow8(k, row.data(), row.data(), 3);
        EXPECT_EQ(row, (std::vector<uint8_t>{3, 200, 17}));
    }
}

// The weights only roughly sum to 65536, yet the test expects every constant row back exactly,
// including 255 and rows far shorter than the taps (n = 1 at sigma 30).
TEST(BlurRow, ConstantRowStaysConstant) {
    for (double sigma : {0.6, 3.0, 30.0}) {
        GaussianKernel k;
        BuildGaussianKernel(k, sigma);
        for (int32_t n : {1, 2, 7, 150}) {
            for (uint8_t v : {uint8_t(0), uint8_t(1), uint8_t(128), uint8_t(255)}) {
                std::vector<uint8_t> in(size_t(n), v), out(static_cast<size_t>(n));
                BlurRow8(k, in.data(), out.data(), n);
                EXPECT_EQ(out, in) << sigma << " " << n << " " << int(v);
                // The same check for 24-bit rows: n pixels of three bytes each.
                std::vector<uint8_t> in24(size_t(n) * 3, v), out24(static_cast<size_t>(n) * 3);
                BlurRow24(k, in24.data(), out24.data(), n);
                EXPECT_EQ(out24, in24) << sigma << " " << n << " " << int(v);
            }
        }
    }
}

// Against the direct sum with clamped indices, for rows shorter and longer than the taps,
// into another buffer and in place.
TEST(BlurRow, MatchesDirectSum) {
    for (double sigma : {0.5, 1.0, 3.0, 10.0}) {
        GaussianKernel k;
        BuildGaussianKernel(k, sigma);
        const blurref::Kernel ref = blurref::GaussKernel(sigma);
        for (int32_t n : {1, 2, 5, 40}) {
            for (int32_t bpp : {1, 3}) {
                TIEBitmap row(n, 1, bpp == 1 ? ie8g : ie24RGB);
                blurref::Jumble(row, uint32_t(n * 7 + bpp));
                Plane expected = blurref::Read(row);
                // Channel c starts at byte c and steps bpp bytes, so the reference blurs each
                // colour on its own.
                for (int32_t c = 0; c < bpp; ++c) blurref::BlurLine(ref, &expected.at(0, 0, c), n, bpp);
                const Plane in = blurref::Read(row);
                std::vector<uint8_t> out(in.px.size());
                (bpp == 1 ? BlurRow8 : BlurRow24)(k, in.px.data(), out.data(), n);
                EXPECT_EQ(out, expected.px) << sigma << " " << n << " " << bpp;
                // Input and output share one buffer; the result must not differ from the run into
                // a separate buffer.
                std::vector<uint8_t> same = in.px;
                (bpp == 1 ? BlurRow8 : BlurRow24)(k, same.data(), same.data(), n);
                EXPECT_EQ(same, expected.px) << "in place " << sigma << " " << n << " " << bpp;
            }
        }
    }
}

// Whole images against the reference of rows then columns: thin, square-ish and single
// pixel pictures, a 24-bit one wider than a column strip, and file-stored pixels.
TEST(GaussianBlur, MatchesSeparableReference) {
    struct Case {
        int32_t w, h;
        TIEPixelFormat f;
        double sigma;
        bool inFile;
    };
    const Case cases[] = {
        {1, 1, ie8g, 2.0, false},    {1, 7, ie8g, 1.3, false},   {9, 1, ie24RGB, 0.7, false},
        {13, 9, ie8g, 2.0, false},   {13, 9, ie24RGB, 6.0, false}, {600, 3, ie24RGB, 2.0, false},
        {1700, 2, ie8g, 1.0, false}, {13, 9, ie24RGB, 2.0, true},  {40, 3, ie8g, 12.0, true},
    };
    for (const Case& c : cases) {
        TIEBitmap b;
        // A threshold of 0 makes Allocate put the pixels in a file, which the next line asserts.
        if (c.inFile) b.MemoryThreshold = 0;
        ASSERT_TRUE(b.Allocate(c.w, c.h, c.f));
        ASSERT_EQ(b.Location, c.inFile ? ieFile : ieMemory);
        blurref::Jumble(b, uint32_t(c.w * 31 + c.h));
        Plane expected = blurref::Read(b);
        blurref::Blur(expected, c.sigma);
        // No sender and no progress event are given, so nothing reports progress.
        GaussianBlur(&b, nullptr, nullptr, c.sigma);
        EXPECT_EQ(blurref::Read(b), expected) << c.w << "x" << c.h << " format " << int(c.f) << " sigma " << c.sigma;
    }
}

// One report after every row, then one after every column, counted over width + height.
TEST(GaussianBlur, ReportsProgressPerRowThenColumn) {
    const int32_t w = 7, h = 5;
    TIEBitmap b(w, h, ie24RGB);
    blurref::Jumble(b, 3);
    std::vector<int32_t> reported;
    TObject sender;
    GaussianBlur(&b, &sender, [&](TObject* s, int32_t per) {
        EXPECT_EQ(s, &sender);
        reported.push_back(per);
    }, 1.5);
    std::vector<int32_t> expected;
    // With w = 7 and h = 5 (12 in all) the rows report 0, 8, 16, 25, 33 and the columns 41, 50,
    // 58, 66, 75, 83, 91; the value never reaches 100.
    for (int32_t m = 0; m < h; ++m) expected.push_back(m * 100 / (w + h));
    for (int32_t s = 0; s < w; ++s) expected.push_back((h + s) * 100 / (w + h));
    EXPECT_EQ(reported, expected);
}

// Each call here must leave its bitmap as it was and never call the progress event.
TEST(GaussianBlur, LeftAloneCases) {
    TIEBitmap b(6, 4, ie8g);
    blurref::Jumble(b, 9);
    const Plane before = blurref::Read(b);
    int32_t calls = 0;
    const TIEProgressEvent count = [&](TObject*, int32_t) { ++calls; };
    for (double sigma : {0.0, -1.0}) GaussianBlur(&b, nullptr, count, sigma);
    EXPECT_EQ(blurref::Read(b), before);

    TIEBitmap grey16(6, 4, ie16g);
    grey16.Fill(0);
    // A single bright pixel in a 16-bit grey image: the centre keeps its value and its neighbour
    // stays 0, so this format is not blurred.
    grey16.SetPixel16(2, 2, 60000);
    GaussianBlur(&grey16, nullptr, count, 2.0);
    EXPECT_EQ(grey16.GetPixel16(2, 2), 60000);
    EXPECT_EQ(grey16.GetPixel16(1, 2), 0);
    TIEBitmap empty;
    GaussianBlur(&empty, nullptr, count, 2.0);
    GaussianBlur(nullptr, nullptr, count, 2.0);
    // All calls share one counter, so zero shows that none of them reported progress.
    EXPECT_EQ(calls, 0);
}

// The rectangle is blurred as a picture of its own (its border repeats, the pixels around
// it take no part) and nothing outside it changes.
TEST(GaussianBlurGray8, RectangleOnly) {
    struct Case {
        int32_t l, t, r, b;       // as passed
        int32_t x0, y0, x1, y1;   // the clamped area, right and bottom exclusive
    };
    // Right and bottom are passed inclusive: {3, 2, 8, 6} becomes the area 3..9, 2..7 with
    // exclusive ends. The other cases reach past every edge, start inside and run past the
    // bottom-right corner, and cover one pixel.
    const Case cases[] = {
        {3, 2, 8, 6, 3, 2, 9, 7},
        {-5, -5, 100, 100, 0, 0, 12, 10},
        {10, 9, 40, 40, 10, 9, 12, 10},
        {4, 4, 4, 4, 4, 4, 5, 5},
    };
    for (double sigma : {0.8, 2.5}) {
        for (const Case& c : cases) {
            TIEBitmap b(12, 10, ie8g);
            blurref::Jumble(b, 21);
            Plane expected = blurref::Read(b);
            blurref::Blur(expected, sigma, c.x0, c.y0, c.x1, c.y1);
            GaussianBlurGray8(&b, c.l, c.t, c.r, c.b, sigma);
            EXPECT_EQ(blurref::Read(b), expected)
                << c.l << "," << c.t << "," << c.r << "," << c.b << " sigma " << sigma;
        }
    }
}

TEST(GaussianBlurGray8, NothingToDo) {
    TIEBitmap b(12, 10, ie8g);
    blurref::Jumble(b, 4);
    const Plane before = blurref::Read(b);
    // Right is 2 and left is 6, so the area is empty.
    GaussianBlurGray8(&b, 6, 0, 2, 9, 2.0);   // right left of left
    GaussianBlurGray8(&b, 0, 0, 11, 9, 0.0);  // sigma 0
    EXPECT_EQ(blurref::Read(b), before);
    TIEBitmap rgb(5, 5, ie24RGB);
    blurref::Jumble(rgb, 4);
    const Plane colours = blurref::Read(rgb);
    // A 24-bit image is not grey 8-bit, so its colours stay as they were.
    GaussianBlurGray8(&rgb, 0, 0, 4, 4, 2.0);
    EXPECT_EQ(blurref::Read(rgb), colours);
    TIEBitmap empty;
    GaussianBlurGray8(&empty, 0, 0, 4, 4, 2.0);
    // An empty bitmap is not given a size.
    EXPECT_TRUE(empty.IsEmpty());
}
