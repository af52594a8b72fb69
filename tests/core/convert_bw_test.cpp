// Conversions to ie1g: the 8 x 8 ordered dither (MonoConversion 0) and the threshold at
// the grey of the average colour (MonoConversion 1).
#include <gtest/gtest.h>

#include "processing/iecolorreduction.h"
#include "tests/core/convert_fixtures.h"

using namespace convert_test;

namespace {

// The Bayer matrix, row x mod 8, column y mod 8.
const int kMatrix[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
};

// 10 x 9: the pattern repeats across and down, and the last byte of a row is partial.
constexpr int kW = 10, kH = 9;

std::vector<double> Uniform(const std::vector<double>& pixel) {
    std::vector<double> v;
    for (int i = 0; i < kW * kH; ++i) v.insert(v.end(), pixel.begin(), pixel.end());
    return v;
}

std::vector<double> Pattern(int level) {
    std::vector<double> bits;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) bits.push_back(kMatrix[x % 8][y % 8] < level ? 1 : 0);
    return bits;
}

}  // namespace

TEST(ConvertToBW, DitherSetsThePixelsBelowTheLevel) {
    struct Case {
        TIEPixelFormat from;
        std::vector<double> pixel;
        int level;
    } cases[] = {
        {ie8g, {128}, 32},              // half of every cell
        {ie8g, {0}, 0},                 // none
        {ie8g, {255}, 63},              // all but the cell's 63
        {ie8g, {77}, 19},
        {ie24RGB, {200, 100, 50}, 29},  // grey 117
        {ie24RGB, {255, 255, 255}, 63}, // white still leaves the 63 black
        {ie8p, {3}, 29},                // palette entry (200, 100, 50)
        {ie16g, {40000}, 39},           // w shr 10
        {ie32f, {0.75}, 47},            // Trunc(191.25) div 4
        {ieRGB48, {51400, 25700, 12850}, 29},
        {ieCMYK, {128, 64, 32, 200}, 14},  // (100, 50, 25): grey 58
        {ie32RGB, {200, 100, 50, 0}, 29},
    };
    const std::vector<int> palette = {0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 100, 50};
    for (const Case& c : cases) {
        const auto got = Convert(c.from, Uniform(c.pixel), ie1g, kW, kH, palette, 0);
        EXPECT_EQ(got, Pattern(c.level)) << "format " << int(c.from) << " level " << c.level;
    }
}

TEST(ConvertToBW, DitherOfFloatsBeyondWhiteAndBlack) {
    EXPECT_EQ(Convert(ie32f, Uniform({1.5}), ie1g, kW, kH, {}, 0), Pattern(64));
    EXPECT_EQ(Convert(ie32f, Uniform({-0.5}), ie1g, kW, kH, {}, 0), Pattern(0));
}

TEST(ConvertToBW, ThresholdAtTheAverageGrey) {
    // Greys 10, 200, 90, 100 average to 100: at or above it is white.
    EXPECT_EQ(Convert(ie8g, {10, 200, 90, 100}, ie1g, 4), (std::vector<double>{0, 1, 0, 1}));
    // Per-row averages: row sums div width, then div height. Rows (0, 255) and (255, 255)
    // average 127 and 255 -> 191.
    EXPECT_EQ(Convert(ie8g, {0, 255, 255, 255}, ie1g, 2, 2), (std::vector<double>{0, 1, 1, 1}));
}

TEST(ConvertToBW, ThresholdFixedAndEntropy) {
    auto grey = MakeImage(ie8g, 4, 1, {127, 128, 0, 255});
    TIEBitmap bw;
    ThresholdToBW(grey.get(), &bw, 128);
    EXPECT_EQ(ReadValues(bw), (std::vector<double>{0, 1, 0, 1}));

    // Two clusters (10, 20) and (200, 210): every cut between them scores ln 4, the
    // first (21) wins, so the darker pair turns black.
    auto clusters = MakeImage(ie8g, 4, 1, {10, 200, 20, 210});
    TIEBitmap split;
    ThresholdToBW(clusters.get(), &split, -2);
    EXPECT_EQ(ReadValues(split), (std::vector<double>{0, 1, 0, 1}));

    // A single grey has no positive score: the threshold stays -2 and all is white.
    auto flat = MakeImage(ie8g, 3, 1, {90, 90, 90});
    TIEBitmap white;
    ThresholdToBW(flat.get(), &white, -2);
    EXPECT_EQ(ReadValues(white), (std::vector<double>{1, 1, 1}));
}

TEST(ConvertToBW, GrayHistogramKeepsFloatsInTheTable) {
    auto image = MakeImage(ie32f, 4, 1, {0.5, 3.0, -1.0, 0.5});
    int32_t histogram[256];
    GrayHistogram(image.get(), histogram);
    EXPECT_EQ(histogram[127], 2);
    EXPECT_EQ(histogram[255], 1);
    EXPECT_EQ(histogram[0], 1);
}
