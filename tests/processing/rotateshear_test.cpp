// The three-shear rotation: the size of the result, the uncovered corners, the inside of
// a plain picture and the alpha channel.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/iebitmap.h"
#include "processing/ierotate.h"

namespace {

// Nearest integer, halves to the even neighbour (the default rounding mode).
int32_t RoundEven(double v) { return int32_t(std::nearbyint(v)); }

// W3 x H2 of a w x h picture turned by deg (between -45 and 45).
void ShearSize(int32_t w, int32_t h, double deg, int32_t& w3, int32_t& h2) {
    const double q = deg * std::numbers::pi / 180;
    const double t = std::fabs(std::tan(q / 2)), s = std::fabs(std::sin(q));
    const int32_t w1 = RoundEven(h * t + w + 1);
    const int32_t dy = RoundEven((w1 - w) * s);
    const int32_t h2a = RoundEven(s * w1 + h + 1);
    const int32_t dx = RoundEven(t * (h2a - h - dy));
    h2 = h2a - 2 * dy;
    w3 = RoundEven(t * h2 + w1 + 1 - 2 * dx);
}

void FillColour(TIEBitmap& b, const TIERGBPixel& c) {
    for (int32_t y = 0; y < b.GetHeight(); ++y)
        for (int32_t x = 0; x < b.GetWidth(); ++x) b.SetPixel24(x, y, c);
}

}  // namespace

TEST(RotateShear, SizeCornersAndPlainInside) {
    const TIERGBPixel red = MakeRGBPixel(255, 0, 0), colour = MakeRGBPixel(201, 77, 13);
    for (double deg : {30.0, -30.0, 12.5, 44.0}) {
        for (bool antialias : {true, false}) {
            TIEBitmap b(40, 24, ie24RGB);
            FillColour(b, colour);
            RotateShear24(&b, antialias, nullptr, nullptr, red, deg);
            int32_t w3, h2;
            ShearSize(40, 24, deg, w3, h2);
            ASSERT_EQ(b.GetWidth(), w3) << deg;
            ASSERT_EQ(b.GetHeight(), h2) << deg;
            for (auto [x, y] : {std::pair{0, 0}, {w3 - 1, 0}, {0, h2 - 1}, {w3 - 1, h2 - 1}})
                EXPECT_EQ(b.GetPixel24(x, y), red) << deg << " corner " << x << "," << y;
            // Well inside the turned picture every pixel keeps the colour exactly.
            for (int32_t y = h2 / 2 - 4; y <= h2 / 2 + 4; ++y)
                for (int32_t x = w3 / 2 - 4; x <= w3 / 2 + 4; ++x)
                    ASSERT_EQ(b.GetPixel24(x, y), colour) << deg << " at " << x << "," << y;
        }
    }
}

TEST(RotateShear, QuarterTurnFirstThenRestAndAlphaCornersTransparent) {
    // 100 degrees: a quarter turn, then 10 degrees of shear on the turned 24 x 40 picture.
    TIEBitmap b(40, 24, ie24RGB);
    FillColour(b, MakeRGBPixel(10, 20, 30));
    b.GetAlphaBitmap()->Fill(255);
    RotateShear24(&b, true, nullptr, nullptr, MakeRGBPixel(0, 0, 0), 100);
    int32_t w3, h2;
    ShearSize(24, 40, 10, w3, h2);
    ASSERT_EQ(b.GetWidth(), w3);
    ASSERT_EQ(b.GetHeight(), h2);
    ASSERT_TRUE(b.HasAlphaBitmap());
    TIEBitmap* a = b.GetAlphaBitmap();
    ASSERT_EQ(a->GetWidth(), w3);
    EXPECT_EQ(a->GetPixel8(0, 0), 0);
    EXPECT_EQ(a->GetPixel8(w3 - 1, h2 - 1), 0);
    EXPECT_EQ(a->GetPixel8(w3 / 2, h2 / 2), 255);
    EXPECT_FALSE(a->AlphaFull);
}

TEST(RotateShear, TinyAndEmptyImagesDoNotBreak) {
    TIEBitmap one(1, 1, ie24RGB);
    one.SetPixel24(0, 0, MakeRGBPixel(1, 2, 3));
    RotateShear24(&one, true, nullptr, nullptr, MakeRGBPixel(0, 0, 0), 30);
    EXPECT_GE(one.GetWidth(), 1);
    EXPECT_GE(one.GetHeight(), 1);
    TIEBitmap empty;
    RotateShear24(&empty, true, nullptr, nullptr, MakeRGBPixel(0, 0, 0), 30);
    EXPECT_TRUE(empty.IsEmpty());
    TIEBitmap grey(1, 1, ie8g);
    RotateShear8(&grey, true, 0, nullptr, nullptr, 33);
    EXPECT_GE(grey.GetWidth(), 1);
}
