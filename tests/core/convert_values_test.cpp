// Single values at the edges of the conversion rules: white, 16-bit display ranges, float
// greys outside 0..1, the grey weights, and the L*a*b* pixel conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/ieconvertcmyk.h"
#include "core/ieconvertpixel.h"
#include "tests/core/convert_fixtures.h"

using namespace convert_test;

TEST(ConvertValues, WhiteStaysWhite) {
    const std::vector<double> white = {255, 255, 255};
    EXPECT_EQ(Convert(ie24RGB, white, ie8g, 1), (std::vector<double>{255}));
    EXPECT_EQ(Convert(ie24RGB, white, ie16g, 1), (std::vector<double>{65535}));
    EXPECT_EQ(Convert(ie24RGB, white, ie32f, 1), (std::vector<double>{1.0}));
    // 16-bit white on the 16-bit scale gives exactly 1.0 too.
    EXPECT_EQ(Convert(ieRGB48, {65535, 65535, 65535}, ie32f, 1), (std::vector<double>{1.0}));
    EXPECT_EQ(Convert(ieRGB48, {65535, 65535, 65535}, ie16g, 1), (std::vector<double>{65535}));
    EXPECT_EQ(Convert(ie8g, {128}, ie16g, 1), (std::vector<double>{32896}));
    EXPECT_EQ(Convert(ie16g, {32896}, ie8g, 1), (std::vector<double>{128}));
}

TEST(ConvertValues, SixteenBitGreyThroughTheDisplayRange) {
    struct Case {
        double min, max;
        std::vector<double> in, out;
    } cases[] = {
        // clamped to 1000..2000, then (w - 1000) / 1000 x 255 truncated
        {1000, 2000, {500, 1500, 3000, 1999}, {0, 127, 255, 254}},
        // no range: the high byte
        {0, 0, {500, 1500, 65535, 256}, {1, 5, 255, 1}},
        // a fractional range scales the top value past 255: it stays 255, never wraps
        {0.5, 1.4, {0, 1, 7, 65535}, {0, 255, 255, 255}},
        // a reversed range stays within the byte
        {2000, 1000, {500, 1500, 3000, 0}, {0, 0, 255, 0}},
    };
    for (const Case& c : cases) {
        auto image = MakeImage(ie16g, 4, 1, c.in);
        image->DisplayRangeMin = c.min;
        image->DisplayRangeMax = c.max;
        image->ConvertToPixelFormat(ie24RGB);
        std::vector<double> expected;
        for (double v : c.out) expected.insert(expected.end(), {v, v, v});
        EXPECT_EQ(ReadValues(*image), expected) << c.min << ".." << c.max;
    }
}

TEST(ConvertValues, FloatGreysOutsideZeroToOneKeepTheLowBits) {
    // Trunc(2 x 255) = 510 -> 254; Trunc(-0.5 x 255) = -127 -> 129; 0.5 x 65535 -> 32767.
    EXPECT_EQ(Convert(ie32f, {2.0, -0.5}, ie8g, 2), (std::vector<double>{254, 129}));
    EXPECT_EQ(Convert(ie32f, {2.0, 0.5}, ie16g, 2), (std::vector<double>{65534, 32767}));
    // Values no integer can hold convert without fault (whatever bits they leave).
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (TIEPixelFormat to : {ie8g, ie16g, ie24RGB, ieRGB48, ie32RGB, ie8p, ie1g})
        EXPECT_EQ(Convert(ie32f, {nan, 1e30, -1e30}, to, 3).size(), size_t(3 * ValuesPerPixel(to)));
    EXPECT_EQ(Convert(ie32f, {nan}, ie8g, 1), (std::vector<double>{0}));
}

TEST(ConvertValues, GreyWeightsAreReadAtTheTimeOfTheCall) {
    const int32_t r = IEGrayWeightR, g = IEGrayWeightG, b = IEGrayWeightB;
    IEGrayWeightR = 100;
    IEGrayWeightG = 0;
    IEGrayWeightB = 0;
    const auto grey = Convert(ie24RGB, {10, 200, 30, 240, 7, 9}, ie8g, 2);
    IEGrayWeightR = r;
    IEGrayWeightG = g;
    IEGrayWeightB = b;
    EXPECT_EQ(grey, (std::vector<double>{10, 240}));
}

TEST(ConvertValues, CIELabPixels) {
    TIECIELabPixel lab;
    ConvertRGBToCIELab(lab, TIERGBPixel{255, 255, 255});
    EXPECT_NEAR(lab.L, 255, 1);
    EXPECT_NEAR(lab.a, 0, 1);
    EXPECT_NEAR(lab.b, 0, 1);
    TIERGBPixel back;
    ConvertCIELabToRGB(back, lab);
    EXPECT_NEAR(back.r, 255, 1);
    EXPECT_NEAR(back.g, 255, 1);
    EXPECT_NEAR(back.b, 255, 1);

    // Against the reference over a spread of colours, both directions.
    for (int r = 0; r < 256; r += 51)
        for (int g = 0; g < 256; g += 85)
            for (int b = 0; b < 256; b += 15) {
                ConvertRGBToCIELab(lab, TIERGBPixel{uint8_t(b), uint8_t(g), uint8_t(r)});
                const LabRef ref = ReferenceLab(r, g, b);
                ASSERT_NEAR(lab.L, ref.L, 1) << r << " " << g << " " << b;
                ASSERT_NEAR(lab.a, ref.a, 1) << r << " " << g << " " << b;
                ASSERT_NEAR(lab.b, ref.b, 1) << r << " " << g << " " << b;
                int rgb[3];
                ReferenceRGB(lab.L, lab.a, lab.b, rgb);
                ConvertCIELabToRGB(back, lab);
                ASSERT_NEAR(back.r, rgb[0], 1);
                ASSERT_NEAR(back.g, rgb[1], 1);
                ASSERT_NEAR(back.b, rgb[2], 1);
            }
    // Extreme L*a*b* bytes that no sRGB colour gives clamp to the byte range.
    ConvertCIELabToRGB(back, TIECIELabPixel{255, 127, -128});
    EXPECT_EQ(back.r, 255);
    ConvertCIELabToRGB(back, TIECIELabPixel{0, -128, 127});
    EXPECT_EQ(back.b, 0);
}

TEST(ConvertValues, CMYKPixels) {
    // K' is the largest channel (1 for black); C', M', Y' each channel x 255 div K'.
    const TCMYK black = RGBToCMYKPixel(0x000000);
    EXPECT_EQ(black.c + black.m + black.y, 0);
    EXPECT_EQ(black.k, 1);
    const TCMYK orange = RGBToCMYKPixel(0xC86432);  // (200, 100, 50)
    EXPECT_EQ(orange.c, 255);
    EXPECT_EQ(orange.m, 127);
    EXPECT_EQ(orange.y, 63);
    EXPECT_EQ(orange.k, 200);
    TIERGBPixel rgb;
    CMYKToRGBPixel(TCMYK{255, 255, 255, 255}, rgb);
    EXPECT_EQ(rgb, (TIERGBPixel{255, 255, 255}));
    CMYKToRGBPixel(TCMYK{255, 255, 255, 0}, rgb);
    EXPECT_EQ(rgb, (TIERGBPixel{0, 0, 0}));
    // Back from (255, 127, 63, 200): 255 x 200 div 255 = 200, 127 x 200 div 255 = 99,
    // 63 x 200 div 255 = 49.
    CMYKToRGBPixel(orange, rgb);
    EXPECT_EQ(rgb, (TIERGBPixel{49, 99, 200}));
}
