// Row conversion between colour layouts: the fixed arithmetic of each layout pair, the
// single-pixel CMYK routines with and without the colour profiles, and the path through
// the parameter record's embedded profile.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/ieconvertcmyk.h"
#include "core/ieicc.h"
#include "platform/icc/icm.h"
#include "io/iecolorlayoutrows.h"
#include "io/ioparams.h"
#include "tests/support/iccprofiles.h"

namespace {

// Puts the colour switches back as the other tests expect them.
class ColorLayoutRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedICC = ColorManagementEnabled;
        savedCMYK = CMYKThroughICC;
        ColorManagementEnabled = false;
        CMYKThroughICC = false;
    }
    void TearDown() override
    {
        ColorManagementEnabled = savedICC;
        CMYKThroughICC = savedCMYK;
    }

    static std::vector<uint8_t> Convert(std::vector<uint8_t> source, TIEColorLayout from, TIEColorLayout to,
                                        int32_t count, size_t destBytes, TIOParamsVals* params = nullptr)
    {
        std::vector<uint8_t> dest(destBytes, 0xAA);
        ConvertPixelRow(source.data(), from, dest.data(), to, count, params);
        return dest;
    }

private:
    bool savedICC = false, savedCMYK = false;
};

// sRGB byte of a linear value, by IEC 61966-2-1, rounded.
int Encode(double v)
{
    v = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// L*a*b* (D65 white) to sRGB by the CIE formulas.
std::vector<int> LabToSRGB(double L, double a, double b)
{
    auto inv = [](double f) { return f * f * f > 0.008856 ? f * f * f : (f - 16.0 / 116) / 7.787; };
    const double fy = (L + 16) / 116;
    const double X = inv(fy + a / 500) * 0.95047, Y = inv(fy), Z = inv(fy - b / 200) * 1.08883;
    return {Encode(3.2406 * X - 1.5372 * Y - 0.4986 * Z), Encode(-0.9689 * X + 1.8758 * Y + 0.0415 * Z),
            Encode(0.0557 * X - 0.2040 * Y + 1.0570 * Z)};
}

TEST_F(ColorLayoutRows, ArithmeticIntoBGR)
{
    // RGB swaps into BGR.
    EXPECT_EQ(Convert({1, 2, 3, 4, 5, 6}, iecl_RGB, iecl_BGR, 2, 6), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));
    // 16-bit words red 0x1234, green 0xABCD, blue 0xFF00 keep their high bytes.
    const uint16_t words[3] = {0x1234, 0xABCD, 0xFF00};
    std::vector<uint8_t> host(6);
    std::memcpy(host.data(), words, 6);
    EXPECT_EQ(Convert(host, iecl_RGB48, iecl_BGR, 1, 3), (std::vector<uint8_t>{0xFF, 0xAB, 0x12}));
    EXPECT_EQ(Convert({0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00}, iecl_RGB48Swap, iecl_BGR, 1, 3),
              (std::vector<uint8_t>{0xFF, 0xAB, 0x12}));
    // YCbCr: red = Y + 1.402 (Cr - 128), green = Y - 0.34414 (Cb - 128) - 0.71414 (Cr - 128),
    // blue = Y + 1.772 (Cb - 128), truncated and clamped.
    const int Y = 100, Cb = 90, Cr = 200;
    const auto ycc = Convert({Y, Cb, Cr, 128, 128, 128}, iecl_3Channels, iecl_BGR, 2, 6);
    EXPECT_EQ(ycc[2], static_cast<int>(Y + 1.402 * (Cr - 128)));
    EXPECT_EQ(ycc[1], static_cast<int>(Y - 0.34414 * (Cb - 128) - 0.71414 * (Cr - 128)));
    EXPECT_EQ(ycc[0], static_cast<int>(Y + 1.772 * (Cb - 128)));
    EXPECT_EQ(std::vector<uint8_t>(ycc.begin() + 3, ycc.end()), (std::vector<uint8_t>{128, 128, 128}));
    // Inverted CMYK: red = C' x K' div 255 and so on.
    EXPECT_EQ(Convert({255, 255, 255, 255, 255, 255, 255, 0, 200, 100, 50, 128}, iecl_InvCMYK, iecl_BGR, 3, 9),
              (std::vector<uint8_t>{255, 255, 255, 0, 0, 0, 50 * 128 / 255, 100 * 128 / 255, 200 * 128 / 255}));
}

TEST_F(ColorLayoutRows, LabRowsBecomeSRGB)
{
    struct Case {
        uint8_t L;
        int8_t a, b;
    };
    const Case cases[] = {{255, 0, 0}, {0, 0, 0}, {128, 0, 0}, {153, -40, 20}, {100, 50, -60}, {200, 10, 70}};
    for (const Case& c : cases) {
        const auto out = Convert({c.L, static_cast<uint8_t>(c.a), static_cast<uint8_t>(c.b)}, iecl_CIELab,
                                 iecl_BGR, 1, 3);
        const auto want = LabToSRGB(c.L * 100.0 / 255, c.a, c.b);
        EXPECT_NEAR(out[2], want[0], 1) << int(c.L) << " " << int(c.a) << " " << int(c.b);
        EXPECT_NEAR(out[1], want[1], 1) << int(c.L) << " " << int(c.a) << " " << int(c.b);
        EXPECT_NEAR(out[0], want[2], 1) << int(c.L) << " " << int(c.a) << " " << int(c.b);
    }
}

TEST_F(ColorLayoutRows, ArithmeticFromBGR)
{
    // Grey = (21 R + 71 G + 8 B) div 100.
    const auto grey = Convert({10, 20, 30, 255, 255, 255, 0, 0, 255}, iecl_BGR, iecl_Gray, 3, 3);
    EXPECT_EQ(grey, (std::vector<uint8_t>{(21 * 30 + 71 * 20 + 8 * 10) / 100, 255, 21 * 255 / 100}));
    // Copy, and inverted CMYK: black gives C' = M' = Y' = 0 and K' = 1.
    EXPECT_EQ(Convert({1, 2, 3}, iecl_BGR, iecl_BGR, 1, 3), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(Convert({0, 0, 0, 50, 100, 200}, iecl_BGR, iecl_InvCMYK, 2, 8),
              (std::vector<uint8_t>{0, 0, 0, 1, 255, 100 * 255 / 200, 50 * 255 / 200, 200}));
    // L*a*b* of white: L* 100 (byte 255), a* = b* = 0 (within truncation).
    const auto lab = Convert({255, 255, 255}, iecl_BGR, iecl_CIELab, 1, 3);
    EXPECT_GE(lab[0], 254);
    EXPECT_LE(std::abs(static_cast<int8_t>(lab[1])), 1);
    EXPECT_LE(std::abs(static_cast<int8_t>(lab[2])), 1);
}

TEST_F(ColorLayoutRows, PairsWithoutRuleLeaveTheDestination)
{
    EXPECT_EQ(Convert({1, 2, 3}, iecl_Gray, iecl_BGR, 1, 3), (std::vector<uint8_t>{0xAA, 0xAA, 0xAA}));
    EXPECT_EQ(Convert({1, 2, 3}, iecl_CIELab, iecl_Gray, 1, 3), (std::vector<uint8_t>{0xAA, 0xAA, 0xAA}));
    EXPECT_EQ(Convert({1, 2, 3}, iecl_RGB, iecl_RGB, 1, 3), (std::vector<uint8_t>{0xAA, 0xAA, 0xAA}));
}

TEST_F(ColorLayoutRows, CMYKSourceIsInvertedInPlace)
{
    // Pixels six bytes apart; C, M, Y, K with 255 = full ink.
    std::vector<uint8_t> row = {0, 0, 0, 0, 9, 9, 255, 0, 0, 0, 9, 9};
    std::vector<uint8_t> dest(6);
    ConvertPixelRow(row.data(), iecl_CMYK6, dest.data(), iecl_BGR, 2, nullptr);
    EXPECT_EQ(row, (std::vector<uint8_t>{255, 255, 255, 255, 9, 9, 0, 255, 255, 255, 9, 9}));
    EXPECT_EQ(dest, (std::vector<uint8_t>{255, 255, 255, 255, 255, 0}));  // white, then cyan
}

TEST_F(ColorLayoutRows, SinglePixelsWithoutProfiles)
{
    TIERGBPixel p;
    CMYKToRGBPixel(TCMYK{255, 255, 255, 255}, p);
    EXPECT_EQ((std::vector<int>{p.r, p.g, p.b}), (std::vector<int>{255, 255, 255}));
    CMYKToRGBPixel(TCMYK{255, 255, 255, 0}, p);
    EXPECT_EQ((std::vector<int>{p.r, p.g, p.b}), (std::vector<int>{0, 0, 0}));
    const TCMYK black = RGBToCMYKPixel(0);
    EXPECT_EQ((std::vector<int>{black.c, black.m, black.y, black.k}), (std::vector<int>{0, 0, 0, 1}));
}

TEST_F(ColorLayoutRows, SinglePixelsThroughTheProfiles)
{
    CMYKThroughICC = true;
    ASSERT_TRUE(InitCMYKTransforms());
    ASSERT_NE(CMYKProfileObject(), nullptr);
    EXPECT_TRUE(CMYKProfileObject()->IsTransformReady());
    EXPECT_TRUE(RGBProfileObject()->IsTransformReady());

    TIERGBPixel p;
    CMYKToRGBPixel(TCMYK{255, 255, 255, 255}, p);  // no ink
    EXPECT_GE(std::min({p.r, p.g, p.b}), 253);
    CMYKToRGBPixel(TCMYK{255, 255, 255, 0}, p);    // full black ink
    EXPECT_LE(std::max({p.r, p.g, p.b}), 2);
    CMYKToRGBPixel(TCMYK{0, 255, 255, 255}, p);    // full cyan
    EXPECT_LE(p.r, 5);
    EXPECT_GE(std::min(p.g, p.b), 250);

    // sRGB to CMYK and back: close for greys and colours inside the gamut; the corners of
    // the sRGB gamut come back a little less saturated.
    struct RoundTrip {
        int32_t Color;
        int Tolerance;
    };
    const RoundTrip trips[] = {{0xFFFFFF, 2}, {0x000000, 2}, {0x808080, 2}, {0x3C9A5F, 3}, {0xD2B48C, 3},
                               {0xFF0000, 12}, {0x00FF00, 16}, {0x0000FF, 24}, {0x00FFFF, 40}};
    for (const RoundTrip& t : trips) {
        const int32_t c = t.Color;
        CMYKToRGBPixel(RGBToCMYKPixel(c), p);
        EXPECT_NEAR(p.r, (c >> 16) & 0xFF, t.Tolerance) << std::hex << c;
        EXPECT_NEAR(p.g, (c >> 8) & 0xFF, t.Tolerance) << std::hex << c;
        EXPECT_NEAR(p.b, c & 0xFF, t.Tolerance) << std::hex << c;
    }
    const TCMYK white = RGBToCMYKPixel(0xFFFFFF);
    EXPECT_GE(std::min({white.c, white.m, white.y, white.k}), 253);

    // Whole rows give what each pixel gives alone, both ways.
    const std::vector<uint8_t> cmykRow = {255, 255, 255, 255, 10, 200, 90, 255, 120, 60, 30, 128, 0, 0, 0, 0};
    const auto bgrRow = Convert(cmykRow, iecl_InvCMYK, iecl_BGR, 4, 12);
    const auto backRow = Convert(bgrRow, iecl_BGR, iecl_InvCMYK, 4, 16);
    for (int i = 0; i < 4; ++i) {
        CMYKToRGBPixel(TCMYK{cmykRow[4 * i], cmykRow[4 * i + 1], cmykRow[4 * i + 2], cmykRow[4 * i + 3]}, p);
        EXPECT_EQ((std::vector<int>{p.b, p.g, p.r}),
                  (std::vector<int>{bgrRow[3 * i], bgrRow[3 * i + 1], bgrRow[3 * i + 2]})) << i;
        const TCMYK k = RGBToCMYKPixel((bgrRow[3 * i + 2] << 16) | (bgrRow[3 * i + 1] << 8) | bgrRow[3 * i]);
        EXPECT_EQ((std::vector<int>{k.c, k.m, k.y, k.k}),
                  (std::vector<int>{backRow[4 * i], backRow[4 * i + 1], backRow[4 * i + 2], backRow[4 * i + 3]})) << i;
    }

    // Made again after being freed.
    FreeCMYKTransforms();
    EXPECT_EQ(CMYKProfileObject(), nullptr);
    CMYKToRGBPixel(TCMYK{255, 255, 255, 0}, p);
    EXPECT_LE(std::max({p.r, p.g, p.b}), 2);
    EXPECT_NE(CMYKProfileObject(), nullptr);
}

TEST_F(ColorLayoutRows, EmbeddedProfileWhenColourManagementIsOn)
{
    const auto swapped = testsupport::SwappedRedGreenProfile();
    TIOParamsVals params;
    params.GetInputICC()->LoadFromBuffer(swapped.data(), static_cast<int32_t>(swapped.size()));
    const std::vector<uint8_t> red = {255, 0, 0};  // RGB layout

    // Off: plain swap.
    EXPECT_EQ(Convert(red, iecl_RGB, iecl_BGR, 1, 3, &params), (std::vector<uint8_t>{0, 0, 255}));

    ColorManagementEnabled = true;
    auto viaProfile = Convert(red, iecl_RGB, iecl_BGR, 1, 3, &params);
    EXPECT_LE(viaProfile[2], 3);   // red of the swapped space ...
    EXPECT_GE(viaProfile[1], 252); // ... is sRGB green
    // Without a record the arithmetic stays.
    EXPECT_EQ(Convert(red, iecl_RGB, iecl_BGR, 1, 3, nullptr), (std::vector<uint8_t>{0, 0, 255}));
    // A profile already applied is skipped.
    params.InputICC->FreeTransform();
    EXPECT_TRUE(params.InputICC->ConversionDone);
    EXPECT_EQ(Convert(red, iecl_RGB, iecl_BGR, 1, 3, &params), (std::vector<uint8_t>{0, 0, 255}));
    // The output profile serves when the file brought none that opens.
    const std::vector<uint8_t> noise(300, 0x5A);
    params.InputICC->LoadFromBuffer(noise.data(), static_cast<int32_t>(noise.size()));
    params.GetOutputICC()->LoadFromBuffer(swapped.data(), static_cast<int32_t>(swapped.size()));
    viaProfile = Convert(red, iecl_RGB, iecl_BGR, 1, 3, &params);
    EXPECT_GE(viaProfile[1], 252);
    // An output layout the profiles do not produce falls back to arithmetic.
    EXPECT_EQ(Convert({10, 20, 30}, iecl_BGR, iecl_Gray, 1, 1, &params),
              (std::vector<uint8_t>{(21 * 30 + 71 * 20 + 8 * 10) / 100}));
}

}  // namespace
