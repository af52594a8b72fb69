#include "controls/sccolors.h"

#include <gtest/gtest.h>

namespace {

struct HslCase {
    TColor Color;
    int Hue, Sat, Lum;
};

TEST(ScColors, SplitsIntoHueSatLumOn240Scale)
{
    // Hand values: L = (max + min) / 2 of the 0..1 channels, times 240, nearest integer.
    const HslCase cases[] = {
        {RGB(255, 0, 0), 0, 240, 120},     {RGB(0, 255, 0), 80, 240, 120},  {RGB(0, 0, 255), 160, 240, 120},
        {RGB(192, 192, 192), 0, 0, 181},  {RGB(255, 255, 255), 0, 0, 240}, {RGB(0, 0, 0), 0, 0, 0},
        {RGB(255, 0, 255), 200, 240, 120},  // magenta: H = 5/6, the negative hue wraps round
    };
    for (const auto& c : cases) {
        uint8_t h, s, l;
        ColorToHueSatLum(c.Color, h, s, l);
        EXPECT_EQ(h, c.Hue) << std::hex << c.Color;
        EXPECT_EQ(s, c.Sat) << std::hex << c.Color;
        EXPECT_EQ(l, c.Lum) << std::hex << c.Color;
        EXPECT_EQ(HueOfColor(c.Color), c.Hue);
    }
}

TEST(ScColors, SystemColoursAreResolvedBeforeSplitting)
{
    const TColorRef saved = GetSysColor(COLOR_BTNFACE);
    SetSysColor(COLOR_BTNFACE, ColorToRGB(RGB(192, 192, 192)));
    uint8_t h, s, l;
    ColorToHueSatLum(clBtnFace, h, s, l);
    EXPECT_EQ(l, 181);
    SetSysColor(COLOR_BTNFACE, saved);
}

TEST(ScColors, RebuildsFromHueSatLumWithHueOn239Scale)
{
    // Hue 160: h6 = 6 * 160 / 239 = 4.0167, sector 4, f = 0.0167; L 0.5, S 1 gives m2 = 1, m1 = 0,
    // so red = f * 255 = 4.27 -> 4.
    EXPECT_EQ(HueSatLumToColor(160, 240, 120), RGB(4, 0, 255));
    EXPECT_EQ(HueSatLumToColor(0, 240, 120), RGB(255, 0, 0));
    EXPECT_EQ(HueSatLumToColor(0, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(HueSatLumToColor(0, 0, 240), RGB(255, 255, 255));
    // A hue of 240 lies past the last sector and is drawn as sector 0 (f = 0.0251).
    EXPECT_EQ(HueSatLumToColor(240, 240, 120), RGB(255, 6, 0));
    // The 239 scale means a split and rebuild need not give the colour back.
    uint8_t h, s, l;
    ColorToHueSatLum(RGB(101, 159, 220), h, s, l);
    EXPECT_EQ(HueSatLumToColor(h, s, l), RGB(101, 156, 220));
}

TEST(ScColors, LightenAndDarkenMoveLuminanceInScaleUnits)
{
    EXPECT_EQ(DarkenColor(RGB(192, 192, 192), 50), RGB(139, 139, 139));  // 131 / 240 * 255 = 139.2
    EXPECT_EQ(DarkenColor(RGB(192, 192, 192), 250), RGB(0, 0, 0));       // floors at 0
    EXPECT_EQ(LightenColor(RGB(0, 0, 0), 100), RGB(106, 106, 106));      // 100 / 240 * 255 = 106.25
    for (TColor c : {RGB(0, 0, 0), RGB(10, 200, 30), RGB(255, 0, 0), RGB(12, 34, 56)})
        EXPECT_EQ(LightenColor(c, 255), RGB(255, 255, 255)) << std::hex << c;
}

TEST(ScColors, ShiftColorLuminanceDispatchesBySign)
{
    EXPECT_EQ(ShiftColorLuminance(clBtnFace, 0), clBtnFace);  // never translated
    EXPECT_EQ(ShiftColorLuminance(RGB(192, 192, 192), -50), RGB(139, 139, 139));
    EXPECT_EQ(ShiftColorLuminance(RGB(0, 0, 0), 100), RGB(106, 106, 106));
    // Only the low byte of the amount counts: 306 = 256 + 50.
    EXPECT_EQ(ShiftColorLuminance(RGB(192, 192, 192), -306), RGB(139, 139, 139));
}

TEST(ScColors, MixesChannelsByWeight)
{
    EXPECT_EQ(MixColors(RGB(255, 0, 0), RGB(0, 0, 255), 255), RGB(255, 0, 0));
    EXPECT_EQ(MixColors(RGB(255, 0, 0), RGB(0, 0, 255), 0), RGB(0, 0, 255));
    // w = 128 / 255: 128.00001 and 126.99999 round to 128 and 127.
    EXPECT_EQ(MixColors(RGB(255, 0, 0), RGB(0, 0, 255), 128), RGB(128, 0, 127));
    EXPECT_EQ(MixColors(RGB(100, 50, 0), RGB(0, 150, 200), 51), RGB(20, 130, 160));  // w = 0.2
}

TEST(ScColors, SimilarityComparesHueAndLuminanceOnly)
{
    // Greys 106, 159 and 170 have luminance 100, 150 and 160.
    EXPECT_TRUE(ColorsAreSimilar(RGB(106, 106, 106), RGB(159, 159, 159)));
    EXPECT_FALSE(ColorsAreSimilar(RGB(106, 106, 106), RGB(170, 170, 170)));
    // Red and a grey of the same luminance: hue 0 both, saturation ignored.
    EXPECT_TRUE(ColorsAreSimilar(RGB(255, 0, 0), RGB(128, 128, 128)));
    EXPECT_FALSE(ColorsAreSimilar(RGB(255, 0, 0), RGB(0, 255, 0)));  // hues 0 and 80
}

TEST(ScColors, OppositeHueTurnsThe120Degrees)
{
    // Red (hue 0) -> hue 120 at full saturation: h6 = 720 / 239 = 3.0126, sector 3,
    // green = 1 - 0.0126 -> 251.8 -> 252.
    EXPECT_EQ(OppositeHueColor(RGB(255, 0, 0), 120), RGB(0, 252, 255));
    // Blue (hue 160) -> hue 40: h6 = 1.0042, sector 1, red = 1 - 0.0042 -> 253.9 -> 254.
    EXPECT_EQ(OppositeHueColor(RGB(0, 0, 255), 120), RGB(254, 255, 0));
}

}  // namespace
