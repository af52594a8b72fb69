/*
 * Checks BlendPixelOp, which blends a source RGB pixel into a destination pixel according to an
 * operation code and a row number, writing the result into the destination. The Blend helper packs
 * plain ints into pixels with MakeRGBPixel, runs one operation and returns the destination's
 * channels, so every test compares numbers only. A table runs each operation on one or two pixel
 * pairs against worked values. Further tests cover the even and odd row operations, the limits of
 * multiply, screen and add over every grey, and every entry of CosineBlendTable.
 */
#include "core/ieblendops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/iepixelhelpers.h"

namespace {

// One pixel as three plain ints, so expected values can be written as literals and compared
// channel by channel.
struct Rgb {
    int r, g, b;
};

// One table row: the operation code (kept as int so codes without a named operation fit), source,
// destination and the destination expected afterwards.
struct BlendCase {
    int op;
    Rgb s, d, expected;
};

// Source (200, 100, 30) over destination (50, 150, 220), and (255, 90, 0) over (240, 0,
// 130) for the branches at 0 and 255; expected values worked out from each formula.
const BlendCase kCases[] = {
    {iboNormal, {200, 100, 30}, {50, 150, 220}, {200, 100, 30}},
    {iboAdd, {200, 100, 30}, {50, 150, 220}, {250, 250, 250}},
    {iboAdd, {255, 90, 0}, {240, 0, 130}, {255, 90, 130}},
    {iboDifference, {200, 100, 30}, {50, 150, 220}, {150, 50, 190}},
    {iboDivide, {200, 100, 30}, {50, 150, 220}, {0, 1, 7}},
    {iboDivide, {255, 90, 0}, {240, 0, 130}, {0, 0, 130}},
    {iboMultiply, {200, 100, 30}, {50, 150, 220}, {39, 58, 25}},
    {iboOr, {200, 100, 30}, {50, 150, 220}, {250, 246, 222}},
    {iboAnd, {200, 100, 30}, {50, 150, 220}, {0, 4, 28}},
    {iboXor, {200, 100, 30}, {50, 150, 220}, {250, 242, 194}},
    {iboLighten, {200, 100, 30}, {50, 150, 220}, {200, 150, 220}},
    {iboDarken, {200, 100, 30}, {50, 150, 220}, {50, 100, 30}},
    {iboAverage, {255, 90, 0}, {240, 0, 130}, {247, 45, 65}},
    {iboScreen, {200, 100, 30}, {50, 150, 220}, {210, 191, 224}},
    {iboNegation, {255, 90, 0}, {240, 0, 130}, {15, 90, 130}},
    {iboExclusion, {200, 100, 30}, {50, 150, 220}, {172, 133, 199}},
    {iboExclusion, {255, 90, 0}, {240, 0, 130}, {17, 90, 130}},
    {iboOverlay, {200, 100, 30}, {50, 150, 220}, {78, 128, 194}},
    {iboOverlay, {255, 90, 0}, {240, 0, 130}, {255, 0, 6}},
    {iboHardLight, {200, 100, 30}, {50, 150, 220}, {167, 117, 51}},
    {iboSoftLight, {200, 100, 30}, {50, 150, 220}, {85, 136, 196}},
    {iboSoftLight, {255, 90, 0}, {240, 0, 130}, {247, 0, 66}},
    {iboSoftLight2, {200, 100, 30}, {50, 150, 220}, {72, 136, 196}},
    {iboSoftLight2, {255, 90, 0}, {240, 0, 130}, {254, 0, 66}},
    {iboColorDodge, {200, 100, 30}, {50, 150, 220}, {232, 247, 250}},
    {iboColorDodge, {255, 90, 0}, {240, 0, 130}, {255, 0, 130}},
    {iboColorBurn, {255, 90, 0}, {240, 0, 130}, {240, 0, 0}},
    {iboInverseColorDodge, {200, 100, 30}, {50, 150, 220}, {249, 243, 219}},
    {iboInverseColorDodge, {255, 90, 0}, {240, 0, 130}, {255, 90, 0}},
    {iboInverseColorBurn, {255, 90, 0}, {240, 0, 130}, {255, 0, 0}},
    {iboSoftDodge, {200, 100, 30}, {50, 150, 220}, {116, 123, 125}},
    {iboSoftDodge, {255, 90, 0}, {240, 0, 130}, {255, 0, 65}},
    {iboSoftBurn, {200, 100, 30}, {50, 150, 220}, {124, 121, 109}},
    {iboSoftBurn, {255, 90, 0}, {240, 0, 130}, {248, 45, 0}},
    {iboReflect, {200, 100, 30}, {50, 150, 220}, {45, 145, 215}},
    {iboReflect, {255, 90, 0}, {240, 0, 130}, {255, 0, 66}},
    {iboGlow, {200, 100, 30}, {50, 150, 220}, {195, 95, 25}},
    {iboGlow, {255, 90, 0}, {240, 0, 130}, {255, 31, 0}},
    {iboFreeze, {200, 100, 30}, {50, 150, 220}, {45, 145, 215}},
    {iboFreeze, {255, 90, 0}, {240, 0, 130}, {255, 0, 0}},
    {iboHeat, {200, 100, 30}, {50, 150, 220}, {195, 95, 25}},
    {iboHeat, {255, 90, 0}, {240, 0, 130}, {255, 0, 0}},
    {iboSubtractive, {255, 90, 0}, {240, 0, 130}, {239, 0, 0}},
    {iboCosine, {200, 100, 30}, {50, 150, 220}, {126, 125, 126}},
    {iboCosine, {255, 90, 0}, {240, 0, 130}, {255, 35, 66}},
    {iboStamp, {200, 100, 30}, {50, 150, 220}, {194, 94, 24}},
    {iboRedChannel, {200, 100, 30}, {50, 150, 220}, {200, 150, 220}},
    {iboGreenChannel, {200, 100, 30}, {50, 150, 220}, {50, 100, 220}},
    {iboBlueChannel, {200, 100, 30}, {50, 150, 220}, {50, 150, 30}},
    {iboHue, {200, 100, 30}, {50, 150, 220}, {220, 120, 50}},
    {iboSaturation, {200, 100, 30}, {50, 150, 220}, {46, 151, 224}},
    {iboColor, {200, 100, 30}, {50, 150, 220}, {224, 119, 46}},
    {iboHueAndLightness, {200, 100, 30}, {50, 150, 220}, {196, 101, 34}},
    // grey = (21 R + 71 G + 8 B) div 100: d 134, s 115.
    {iboGrayAnaglyph, {200, 100, 30}, {50, 150, 220}, {134, 115, 115}},
    {iboColorAnaglyph, {200, 100, 30}, {50, 150, 220}, {50, 100, 30}},
    // The matrix gives 119.15, 137.36 and 6.01.
    {iboOptimizedAnaglyph, {200, 100, 30}, {50, 150, 220}, {119, 137, 6}},
    {43, {200, 100, 30}, {50, 150, 220}, {50, 150, 220}},
    {255, {200, 100, 30}, {50, 150, 220}, {50, 150, 220}},
};

// Runs one operation and returns what the destination holds afterwards; any change to the source
// copy is not looked at.
Rgb Blend(const Rgb& s, const Rgb& d, int op, int row)
{
    // The casts to uint8_t keep only the low byte, so channel values must stay in 0..255 to mean
    // what the table says.
    TIERGBPixel source = MakeRGBPixel(static_cast<uint8_t>(s.r), static_cast<uint8_t>(s.g), static_cast<uint8_t>(s.b));
    TIERGBPixel dest = MakeRGBPixel(static_cast<uint8_t>(d.r), static_cast<uint8_t>(d.g), static_cast<uint8_t>(d.b));
    // The operation code is also narrowed to a byte; the table's highest code, 255, is the largest
    // that reaches BlendPixelOp unchanged.
    BlendPixelOp(source, dest, static_cast<uint8_t>(op), row);
    return {dest.r, dest.g, dest.b};
}

}  // namespace

// Every table case is run at row 0; the row only decides the result of the row operations tested
// below.
TEST(BlendPixelOp, EveryOperationOnOnePixel)
{
    // The last two cases use codes 43 and 255 and expect the destination (50, 150, 220) unchanged,
    // so codes with no operation must leave the pixel as it was.
    for (const BlendCase& c : kCases) {
        // Without the trace, a failing EXPECT_EQ would not say which of the many cases it came
        // from.
        SCOPED_TRACE("operation " + std::to_string(c.op));
        const Rgb got = Blend(c.s, c.d, c.op, 0);
        EXPECT_EQ(got.r, c.expected.r);
        EXPECT_EQ(got.g, c.expected.g);
        EXPECT_EQ(got.b, c.expected.b);
    }
}

// With source blue 3 and destination blue 9, a blue of 3 means the source was copied and 9 means
// the pixel was left alone. For row 7 (odd), iboEvenRows must give 9 and iboOddRows 3.
TEST(BlendPixelOp, RowOperationsFollowTheDestinationRow)
{
    const Rgb s{1, 2, 3}, d{9, 9, 9};
    for (int row : {0, 1, 2, 7}) {
        const Rgb even = Blend(s, d, iboEvenRows, row);
        const Rgb odd = Blend(s, d, iboOddRows, row);
        EXPECT_EQ(even.b, row % 2 == 0 ? 3 : 9) << row;
        EXPECT_EQ(odd.b, row % 2 == 1 ? 3 : 9) << row;
    }
}

// Walks every grey d from 0 to 255. Multiply by white may give d or one less (for d = 255, either
// 255 or 254 passes). Screen with black must give exactly d. Add must saturate: 200 + 100 = 300 is
// held to 255.
TEST(BlendPixelOp, BoundariesOfTheCommonOperations)
{
    for (int d = 0; d < 256; ++d) {
        const Rgb white{255, 255, 255}, black{0, 0, 0}, dest{d, d, d};
        const Rgb m = Blend(white, dest, iboMultiply, 0);
        EXPECT_TRUE(m.r == d || m.r == d - 1) << d;
        EXPECT_EQ(Blend(black, dest, iboScreen, 0).g, d);
    }
    EXPECT_EQ(Blend({200, 200, 200}, {100, 100, 100}, iboAdd, 0).r, 255);
}

// Each entry is 64 - 64 cos(i·π/255) rounded by std::nearbyint, which rounds to nearest (ties to
// even) in the default rounding mode. At i = 0 the cosine is 1, giving 0. At i = 255 it is -1,
// giving 128, the table's largest value.
TEST(BlendPixelOp, CosineTableEnds)
{
    EXPECT_EQ(CosineBlendTable[0], 0);
    EXPECT_EQ(CosineBlendTable[255], 128);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(CosineBlendTable[i], std::nearbyint(64.0 - 64.0 * std::cos(i * std::numbers::pi / 255.0)));
}
