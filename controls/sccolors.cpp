/*
 * Converts colours to hue, saturation and luminance on a 0..240 scale and back, and derives
 * darker, lighter, mixed and opposite-hue colours from them. Each function that takes a TColor
 * resolves it with ColorToRGB first. DarkenColor and LightenColor split the colour with
 * ColorToHueSatLum, shift the luminance and rebuild the colour with BuildColor.
 */
#include "controls/sccolors.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/sysutils.h"

namespace {

// Round comes from the platform sysutils.
uint8_t ToByte(long double v) { return static_cast<uint8_t>(Round(v)); }

uint8_t Channel(long double v) { return ToByte(std::min<long double>(v, 1.0L) * 255.0L); }

}  // namespace

void ColorToHueSatLum(TColor Color, uint8_t& Hue, uint8_t& Sat, uint8_t& Lum)
{
    const TColorRef c = ColorToRGB(Color);
    const long double r = GetRValue(c) / 255.0L, g = GetGValue(c) / 255.0L, b = GetBValue(c) / 255.0L;
    const long double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const long double l = (mx + mn) / 2;
    long double h = 0, s = 0;
    if (mx != mn) {
        const long double d = mx - mn;
        // For pure red, mx is 1 and mn is 0, so l is 0.5, s is 1 / (2 - 1) = 1 and h is 0, giving
        // Hue 0, Sat 240 and Lum 120.
        s = l < 0.5L ? d / (mx + mn) : d / (2 - mx - mn);
        if (r == mx)
            h = (g - b) / d;
        else if (g == mx)
            h = 2 + (b - r) / d;
        else
            h = 4 + (r - g) / d;
        h /= 6;
        // A negative hue wraps around; for magenta, h is -1 / 6 + 1 = 5 / 6, which gives Hue 200.
        if (h < 0) h += 1;
    }
    Hue = ToByte(h * 240);
    Sat = ToByte(s * 240);
    Lum = ToByte(l * 240);
}

uint8_t HueOfColor(TColor Color)
{
    uint8_t h, s, l;
    ColorToHueSatLum(Color, h, s, l);
    return h;
}

namespace {

// Lum is wider than a byte so that LightenColor can pass up to 255.
TColor BuildColor(uint8_t Hue, uint8_t Sat, int32_t Lum)
{
    const long double h = Hue / 239.0L, s = Sat / 240.0L, l = Lum / 240.0L;
    const long double m2 = l < 0.5L ? l * (1 + s) : l + s - l * s;
    // m2 is 0 or less only when Lum is 0, which gives black.
    if (m2 <= 0) return RGB(0, 0, 0);
    const long double m1 = 2 * l - m2;
    const long double v = (m2 - m1) / m2;
    const long double h6 = h * 6;
    // k is the sixth of the hue circle, 0..6. Both k 0 and k 6 (Hue 239) fall to the default case,
    // which is the red-to-yellow sector.
    const int32_t k = static_cast<int32_t>(h6);
    const long double f = h6 - k;
    const long double t = m2 * v * f;
    // Within a sector, up is the channel rising from m1 and down is the channel falling from m2,
    // both moving by (m2 - m1) times the fraction f.
    const long double up = m1 + t, down = m2 - t;
    long double r, g, b;
    switch (k) {
    case 1: r = down; g = m2; b = m1; break;
    case 2: r = m1; g = m2; b = up; break;
    case 3: r = m1; g = down; b = m2; break;
    case 4: r = up; g = m1; b = m2; break;
    case 5: r = m2; g = m1; b = down; break;
    default: r = m2; g = up; b = m1; break;
    }
    // With Lum above 240, channels can exceed 1; Channel caps them at 255.
    return RGB(Channel(r), Channel(g), Channel(b));
}

}  // namespace

TColor HueSatLumToColor(uint8_t Hue, uint8_t Sat, uint8_t Lum) { return BuildColor(Hue, Sat, Lum); }

TColor DarkenColor(TColor Color, uint8_t Amount)
{
    uint8_t h, s, l;
    ColorToHueSatLum(Color, h, s, l);
    // The subtraction is done in int, so, for example, a luminance of 30 darkened by 50 stops at
    // 0.
    return BuildColor(h, s, std::max(l - Amount, 0));
}

TColor LightenColor(TColor Color, uint8_t Amount)
{
    uint8_t h, s, l;
    ColorToHueSatLum(Color, h, s, l);
    return BuildColor(h, s, std::min(l + Amount, 255));
}

TColor ShiftColorLuminance(TColor Color, int32_t Amount)
{
    if (Amount < 0) return DarkenColor(Color, static_cast<uint8_t>(-static_cast<int64_t>(Amount)));
    if (Amount > 0) return LightenColor(Color, static_cast<uint8_t>(Amount));
    return Color;
}

TColor MixColors(TColor Color1, TColor Color2, uint8_t Weight)
{
    // Weight 128 gives w of about 0.502, so a 255 and a 0 channel mix to 128.
    const float w = Weight / 255.0f;
    const TColorRef a = ColorToRGB(Color1), b = ColorToRGB(Color2);
    auto mix = [w](uint8_t c1, uint8_t c2) {
        return ToByte(static_cast<long double>(w) * c1 + (1 - static_cast<long double>(w)) * c2);
    };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

bool ColorsAreSimilar(TColor Color1, TColor Color2)
{
    uint8_t h1, s1, l1, h2, s2, l2;
    ColorToHueSatLum(Color1, h1, s1, l1);
    ColorToHueSatLum(Color2, h2, s2, l2);
    // Both differences must be strictly below the limits; luminances 100 and 159 pass, while 100
    // and 160 do not.
    return std::abs(h1 - h2) < 20 && std::abs(l1 - l2) < 60;
}

TColor OppositeHueColor(TColor Color, uint8_t Lum)
{
    const uint8_t h = HueOfColor(Color);
    // Adding or subtracting 120 turns the hue half way round and keeps it within 0..239; for
    // example, hue 200 gives 80, at full saturation and the given luminance.
    return HueSatLumToColor(static_cast<uint8_t>(h < 120 ? h + 120 : h - 120), 240, Lum);
}
