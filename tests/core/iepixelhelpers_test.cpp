// The per-pixel helpers: grey levels, clamping, colour records and the HSL model.
#include <gtest/gtest.h>

#include "core/iepixelhelpers.h"

namespace {

// Restores the global weights that one test changes.
class GrayWeights : public ::testing::Test {
protected:
    void TearDown() override {
        IEGrayWeightR = 21;
        IEGrayWeightG = 71;
        IEGrayWeightB = 8;
    }
};

}  // namespace

TEST_F(GrayWeights, GreyLevelFollowsTheGlobalWeights) {
    EXPECT_EQ(RGBPixelToGray(MakeRGBPixel(255, 255, 255)), 255);
    EXPECT_EQ(RGBPixelToGray(MakeRGBPixel(255, 0, 0)), 53);
    EXPECT_EQ(RGBPixelToGray(MakeRGBPixel(0, 255, 0)), 181);
    EXPECT_EQ(RGBPixelToGray(MakeRGBPixel(0, 0, 255)), 20);
    IEGrayWeightR = 100;
    IEGrayWeightG = 0;
    IEGrayWeightB = 0;
    EXPECT_EQ(RGBPixelToGray(MakeRGBPixel(77, 200, 3)), 77);
}

TEST(IEPixelHelpers, RoundingAndClamping) {
    struct {
        long double x;
        int32_t ceil, floor;
    } cases[] = {{2.0L, 2, 2}, {2.1L, 3, 2}, {-2.5L, -2, -3}, {2.9L, 3, 2}, {-0.1L, 0, -1}, {0, 0, 0}};
    for (auto c : cases) {
        EXPECT_EQ(CeilInt(c.x), c.ceil) << double(c.x);
        EXPECT_EQ(FloorInt(c.x), c.floor) << double(c.x);
    }
    EXPECT_EQ(ClampByte(300), 255);
    EXPECT_EQ(ClampByte(-5), 0);
    EXPECT_EQ(ClampByte(128), 128);
    // The low bound wins at or below it, the high bound above it, even when they cross.
    EXPECT_EQ(ClampInt(5, 10, 0), 10);
    EXPECT_EQ(ClampInt(15, 10, 0), 0);
    EXPECT_EQ(ClampInt(5, 0, 10), 5);
    EXPECT_EQ(ClampInt(10, 0, 10), 10);
    EXPECT_EQ(IntMax(-3, 2), 2);
    EXPECT_EQ(IntMin(-3, 2), -3);
    EXPECT_EQ(FloatMax(0.5, -1.0), 0.5);
    EXPECT_EQ(FloatMin(0.5, -1.0), -1.0);

    int32_t x1 = 9, y1 = 1, x2 = 3, y2 = 4;
    OrderRectCoords(x1, y1, x2, y2);
    EXPECT_EQ(x1, 3);
    EXPECT_EQ(x2, 9);
    EXPECT_EQ(y1, 1);
    EXPECT_EQ(y2, 4);
    uint8_t a = 1, b = 2;
    SwapByte(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

TEST(IEPixelHelpers, ColourRecordsAndByteOrder) {
    TIERGBPixel p = MakeRGBPixel(0x11, 0x22, 0x33);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&p);
    EXPECT_EQ(bytes[0], 0x33);  // blue first in memory
    EXPECT_EQ(bytes[1], 0x22);
    EXPECT_EQ(bytes[2], 0x11);
    EXPECT_EQ(RGBPixelToInt(p), 0x112233u);
    EXPECT_EQ(IntToRGBPixel(0x112233u), p);
    EXPECT_EQ(PackFourBytes(1, 2, 3, 4), 0x04030201u);
    // bytes 1, 2, 3, 4 (lowest first) become 3, 2, 1, 0
    EXPECT_EQ(SwapRedBlue(0x04030201u), 0x00010203u);
    EXPECT_TRUE(SameRGB(PackFourBytes(1, 2, 3, 255), PackFourBytes(1, 2, 3, 0)));
    // TColor $00BBGGRR
    EXPECT_EQ(TColorToRGBPixel(0x00332211), MakeRGBPixel(0x11, 0x22, 0x33));
    EXPECT_EQ(TColorToARGB(0x0000FF, 128), PackFourBytes(0, 0, 255, 128));
    EXPECT_FALSE(SameRGB(PackFourBytes(1, 2, 3, 0), PackFourBytes(1, 2, 4, 0)));
}

TEST(IEPixelHelpers, HueSaturationLightness) {
    double h, s, l;
    RGBToHSL(MakeRGBPixel(128, 128, 128), h, s, l);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 0);
    EXPECT_DOUBLE_EQ(l, 128.0 / 255);
    RGBToHSL(MakeRGBPixel(0, 0, 255), h, s, l);
    EXPECT_DOUBLE_EQ(h, 2.0 / 3);
    EXPECT_DOUBLE_EQ(s, 1);
    EXPECT_DOUBLE_EQ(l, 0.5);
    RGBToHSL(MakeRGBPixel(255, 0, 128), h, s, l);  // red is the maximum, hue below 0 wraps
    EXPECT_NEAR(h, 1 - (128.0 / 255) / 6, 1e-12);

    EXPECT_EQ(HSLToRGB(0, 1, 0.5), MakeRGBPixel(255, 0, 0));
    EXPECT_EQ(HSLToRGB(1.25, 0, 0.5), MakeRGBPixel(128, 128, 128));  // 127.5 to the even 128
    EXPECT_EQ(HSLToRGB(2.0 / 3, 1, 0.5), MakeRGBPixel(0, 0, 255));
    EXPECT_EQ(HSLToRGB(0, 2, 1.5), MakeRGBPixel(255, 255, 255));  // S and L clamped

    // Round trip over a spread of colours stays within one unit.
    for (int r = 0; r < 256; r += 51)
        for (int g = 0; g < 256; g += 85)
            for (int b = 0; b < 256; b += 17) {
                RGBToHSL(MakeRGBPixel(r, g, b), h, s, l);
                TIERGBPixel back = HSLToRGB(h, s, l);
                EXPECT_NEAR(back.r, r, 1);
                EXPECT_NEAR(back.g, g, 1);
                EXPECT_NEAR(back.b, b, 1);
            }
}
