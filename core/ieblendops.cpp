/*
 * Blends one source pixel into one destination pixel stored in blue, green, red byte order, chosen
 * by an operation code. Operations that treat the channels alike go through BlendChannel once per
 * channel, hue and saturation modes rebuild the pixel through HSL, anaglyph modes mix channels
 * across the two pixels, and the row modes copy only on alternate destination rows. BlendPixelOp
 * adapts TIERGBPixel values to the byte-order entry point. A cosine table, filled during static
 * initialisation, serves iboCosine.
 */
#include "core/ieblendops.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "core/iepixelhelpers.h"

int32_t CosineBlendTable[256];

// Entry i is round(64 - 64 cos(pi i / 255)), rising from 0 at i = 0 to 128 at i = 255, so the
// iboCosine sum of two 255 channels is 256 and is capped at 255.
void BuildCosineBlendTable()
{
    for (int i = 0; i < 256; ++i)
        CosineBlendTable[i] =
            static_cast<int32_t>(std::nearbyint(64.0 - 64.0 * std::cos(i * std::numbers::pi / 255.0)));
}

namespace {

// The table is also ready before the library's start-up has run.
const bool cosineTableReady = (BuildCosineBlendTable(), true);

int Clamp255(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// One channel of the operations that treat red, green and blue alike.
int BlendChannel(int s, int d, uint8_t op)
{
    switch (op) {
    case iboAdd: return std::min(255, d + s);
    case iboDifference: return std::abs(d - s);
    case iboDivide: return d / std::max(s, 1);
    case iboMultiply: return (s * d) >> 8;
    case iboOr: return d | s;
    case iboAnd: return d & s;
    case iboXor: return d ^ s;
    case iboLighten: return std::max(d, s);
    case iboDarken: return std::min(d, s);
    case iboAverage: return (d + s) >> 1;
    case iboScreen: return static_cast<int>(255.0 - (255.0 - d) * (255.0 - s) / 255.0);
    case iboNegation: return 255 - std::abs(255 - s - d);
    case iboExclusion: return (d + s - (s * d) / 128) % 256;
    case iboOverlay:
        return d < 128 ? (s * d) >> 7 : 255 - (((255 - d) * (255 - s)) >> 7);
    case iboHardLight:
        return s < 128 ? (s * d) >> 7 : 255 - (((255 - d) * (255 - s)) >> 7);
    case iboSoftLight: {
        const double a = s / 255.0;
        const double b = d / 255.0;
        const double r = a >= 0.5 ? std::sqrt(b) * (2.0 * a - 1.0) + 2.0 * b * (1.0 - a)
                                  : b * b * (1.0 - 2.0 * a) + 2.0 * a * b;
        return Clamp255(static_cast<int>(r * 255.0));
    }
    case iboSoftLight2: {
        const int c = 255 - (((255 - d) * (255 - s)) >> 8) - ((s * d) >> 8);
        return Clamp255(((s * d) >> 8) + ((d * c) >> 8));
    }
    // The checks for 255 and 0 keep the dodge and burn divisors from being zero.
    case iboColorDodge: return s == 255 ? 255 : std::min(255, d * 256 / (255 - s));
    case iboColorBurn: return s == 0 ? 0 : std::max(0, 255 - ((255 - d) * 256) / s);
    case iboInverseColorDodge: return d == 255 ? 255 : std::min(255, s * 256 / (255 - d));
    case iboInverseColorBurn: return d == 0 ? 0 : std::max(0, 255 - ((255 - s) * 256) / d);
    case iboSoftDodge:
        if (s + d < 256) return s == 255 ? 255 : std::min(255, d * 128 / (255 - s));
        // This branch is reached only when s + d is at least 256, and since s is at most 255, d is
        // at least 1 and the division is defined. The same holds for s in iboSoftBurn.
        return std::max(0, 255 - ((255 - s) * 128) / d);
    case iboSoftBurn:
        if (s + d < 256) return d == 255 ? 255 : std::min(255, s * 128 / (255 - d));
        return std::max(0, 255 - ((255 - d) * 128) / s);
    case iboReflect: return s == 255 ? 255 : std::min(255, d * d / (255 - s));
    case iboGlow: return d == 255 ? 255 : std::min(255, s * s / (255 - d));
    case iboFreeze: return s == 0 ? 0 : std::max(0, 255 - (255 - d) * (255 - d) / s);
    case iboHeat: return d == 0 ? 0 : std::max(0, 255 - (255 - s) * (255 - s) / d);
    case iboSubtractive: return Clamp255(d + s - 256);
    case iboCosine: return std::min(255, CosineBlendTable[s] + CosineBlendTable[d]);
    case iboStamp: return Clamp255(d + 2 * s - 256);
    default: return d;
    }
}

// The bytes are in blue, green, red order, so p[2] is red.
int GrayOf(const uint8_t* p)
{
    return RGBPixelToGray(MakeRGBPixel(p[2], p[1], p[0]));
}

// Builds a pixel from the hue, saturation and lightness picked from source or dest.
void BlendHSL(const uint8_t* source, uint8_t* dest, bool hueFromSource, bool satFromSource,
              bool lightFromSource)
{
    // Each of hue, saturation and lightness is taken from source or from dest as the flags pick,
    // and the result is written back in blue, green, red order.
    double hs, ss, ls, hd, sd, ld;
    RGBToHSL(MakeRGBPixel(source[2], source[1], source[0]), hs, ss, ls);
    RGBToHSL(MakeRGBPixel(dest[2], dest[1], dest[0]), hd, sd, ld);
    const TIERGBPixel p = HSLToRGB(hueFromSource ? hs : hd, satFromSource ? ss : sd,
                                   lightFromSource ? ls : ld);
    dest[0] = p.b;
    dest[1] = p.g;
    dest[2] = p.r;
}

// The first clamp keeps the value small enough for a defined conversion to int, and the second
// brings it into 0 to 255.
uint8_t RoundClamp(double v)
{
    return static_cast<uint8_t>(Clamp255(static_cast<int>(std::nearbyint(std::clamp(v, -1.0, 256.0)))));
}

// Each output channel is a fixed linear mix of all six channels of the two pixels, rounded and
// clamped to a byte.
void OptimizedAnaglyph(const uint8_t* s, uint8_t* d)
{
    const double rd = d[2], gd = d[1], bd = d[0];
    const double rs = s[2], gs = s[1], bs = s[0];
    const double r = 0.4561 * rd + 0.500484 * gd + 0.176381 * bd - 0.0434706 * rs - 0.0879388 * gs -
                     0.00155529 * bs;
    const double g = -0.0400822 * rd - 0.0378246 * gd - 0.0157589 * bd + 0.378476 * rs + 0.73364 * gs -
                     0.0184503 * bs;
    const double b = -0.0152161 * rd - 0.0205971 * gd - 0.00546856 * bd - 0.0721527 * rs - 0.112961 * gs +
                     1.2264 * bs;
    d[2] = RoundClamp(r);
    d[1] = RoundClamp(g);
    d[0] = RoundClamp(b);
}

}  // namespace

void BlendPixelBGR(const uint8_t* source, uint8_t* dest, uint8_t operation, int32_t destRow)
{
    switch (operation) {
    case iboNormal:
        dest[0] = source[0];
        dest[1] = source[1];
        dest[2] = source[2];
        return;
    case iboRedChannel: dest[2] = source[2]; return;
    case iboGreenChannel: dest[1] = source[1]; return;
    case iboBlueChannel: dest[0] = source[0]; return;
    case iboHue: BlendHSL(source, dest, true, false, false); return;
    case iboSaturation: BlendHSL(source, dest, false, true, false); return;
    case iboColor: BlendHSL(source, dest, true, true, false); return;
    case iboHueAndLightness: BlendHSL(source, dest, true, false, true); return;
    // Red takes the destination's grey, and green and blue take the source's grey.
    case iboGrayAnaglyph: {
        const uint8_t gs = static_cast<uint8_t>(Clamp255(GrayOf(source)));
        dest[2] = static_cast<uint8_t>(Clamp255(GrayOf(dest)));
        dest[1] = gs;
        dest[0] = gs;
        return;
    }
    // Red stays the destination's, and green and blue come from the source.
    case iboColorAnaglyph:
        dest[1] = source[1];
        dest[0] = source[0];
        return;
    case iboOptimizedAnaglyph: OptimizedAnaglyph(source, dest); return;
    case iboEvenRows:
    case iboOddRows:
        // iboEvenRows copies on rows 0, 2, 4 and iboOddRows on rows 1, 3, 5. A negative odd row
        // gives a remainder of -1 and counts as odd.
        if ((destRow % 2 == 0) == (operation == iboEvenRows)) {
            dest[0] = source[0];
            dest[1] = source[1];
            dest[2] = source[2];
        }
        return;
    default:
        // Codes above iboOddRows leave dest unchanged. The remaining codes are blended channel by
        // channel.
        if (operation > iboOddRows) return;
        for (int c = 0; c < 3; ++c)
            dest[c] = static_cast<uint8_t>(BlendChannel(source[c], dest[c], operation));
        return;
    }
}

void BlendPixelOp(const TIERGBPixel& source, TIERGBPixel& dest, uint8_t operation, int32_t destRow)
{
    // Reorders both pixels into bytes in blue, green, red order, blends them there and writes the
    // result back into dest.
    uint8_t s[3] = {source.b, source.g, source.r};
    uint8_t d[3] = {dest.b, dest.g, dest.r};
    BlendPixelBGR(s, d, operation, destRow);
    dest.b = d[0];
    dest.g = d[1];
    dest.r = d[2];
}
