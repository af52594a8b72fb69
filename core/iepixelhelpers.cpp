/*
 * Implements the pixel helpers declared in the header: packing of blue-green-red pixels into
 * integers, weighted grey levels, clamps, swaps and the conversion between RGB and HSL, with all
 * three HSL components in 0..1. The grey weights are globals read at each call, so a change
 * affects every later conversion.
 */
#include "core/iepixelhelpers.h"

#include <cmath>

int32_t IEGrayWeightR = 21;
int32_t IEGrayWeightG = 71;
int32_t IEGrayWeightB = 8;

// Truncation toward zero, then one step up when a positive fraction was cut: 2.3 gives 2, then 3;
// -2.3 gives -2 and stays there.
int32_t CeilInt(long double x) {
    int32_t t = static_cast<int32_t>(x);
    return (x - t > 0) ? t + 1 : t;
}

// Mirror of CeilInt: -2.3 truncates to -2, the difference -0.3 is negative, so the result is -3.
int32_t FloorInt(long double x) {
    int32_t t = static_cast<int32_t>(x);
    return (x - t < 0) ? t - 1 : t;
}

uint32_t PackFourBytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    // b0 lands in the lowest byte: bytes 1, 2, 3, 4 give 0x04030201.
    return uint32_t(b0) | (uint32_t(b1) << 8) | (uint32_t(b2) << 16) | (uint32_t(b3) << 24);
}

TIERGBPixel MakeRGBPixel(uint8_t R, uint8_t G, uint8_t B) {
    return TIERGBPixel{B, G, R};
}

uint32_t RGBPixelToInt(const TIERGBPixel& p) {
    return uint32_t(p.b) | (uint32_t(p.g) << 8) | (uint32_t(p.r) << 16);
}

TIERGBPixel IntToRGBPixel(uint32_t v) {
    return TIERGBPixel{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)};
}

int32_t RGBPixelToGray(const TIERGBPixel& p) {
    // With the default weights white gives 25500 / 100 = 255, and pure red gives 255 x 21 / 100 =
    // 53.
    return (p.r * IEGrayWeightR + p.g * IEGrayWeightG + p.b * IEGrayWeightB) / 100;
}

uint32_t SwapRedBlue(uint32_t c) {
    // Exchanges bytes 0 and 2 and drops byte 3: 0xAA112233 becomes 0x00332211.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

double FloatMin(double a, double b) { return a < b ? a : b; }
double FloatMax(double a, double b) { return a > b ? a : b; }
int32_t IntMax(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t IntMin(int32_t a, int32_t b) { return a < b ? a : b; }

int32_t ClampInt(int32_t v, int32_t low, int32_t high) {
    // A value equal to low returns low; any value from high up returns high.
    if (v <= low) return low;
    return v < high ? v : high;
}

uint8_t ClampByte(int32_t v) {
    if (v < 0) return 0;
    if (v > 255) return 255;
    return static_cast<uint8_t>(v);
}

void SwapInt(int32_t& a, int32_t& b) {
    int32_t t = a;
    a = b;
    b = t;
}

void SwapByte(uint8_t& a, uint8_t& b) {
    uint8_t t = a;
    a = b;
    b = t;
}

bool SameRGB(uint32_t a, uint32_t b) {
    return (a & 0xFFFFFF) == (b & 0xFFFFFF);
}

void OrderRectCoords(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    if (x2 < x1) SwapInt(x1, x2);
    if (y2 < y1) SwapInt(y1, y2);
}

void RGBToHSL(const TIERGBPixel& p, double& H, double& S, double& L) {
    long double r = p.r / 255.0L, g = p.g / 255.0L, b = p.b / 255.0L;
    double mx = FloatMax(FloatMax(double(r), double(g)), double(b));
    double mn = FloatMin(FloatMin(double(r), double(g)), double(b));
    L = (static_cast<long double>(mx) + mn) / 2;
    if (mx == mn) {
        S = 0;
        H = 0;
        return;
    }
    long double d = static_cast<long double>(mx) - mn;
    if (L < 0.5)
        S = d / (static_cast<long double>(mx) + mn);
    else
        S = d / (2 - static_cast<long double>(mx) - mn);
    long double h;
    // The hue sector comes from the largest channel, in sixths of a turn: pure red gives 0, pure
    // green 2/6 and pure blue 4/6. A negative result, such as red with more blue than green, wraps
    // by adding 1.
    if (double(r) == mx)
        h = (g - b) / d;
    else if (double(g) == mx)
        h = 2 + (b - r) / d;
    else
        h = 4 + (r - g) / d;
    h = h / 6;
    if (h < 0) h = h + 1;
    H = static_cast<double>(h);
}

namespace {

// One channel of the hue ramp at t, wrapped into 0..1: it rises from p to q over the first sixth,
// holds q up to one half, falls back to p by two thirds and stays at p.
long double HueChannel(long double p, long double q, long double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (6 * t < 1) return p + (q - p) * 6 * t;
    if (2 * t < 1) return q;
    if (3 * t < 2) return p + (q - p) * (2.0L / 3 - t) * 6;
    return p;
}

uint8_t ChannelByte(long double v) {
    // The processor's default rounding: halves go to the even neighbour.
    long double n = std::nearbyint(v * 255);
    if (n < 0) return 0;
    if (n > 255) return 255;
    return static_cast<uint8_t>(n);
}

}  // namespace

// H is wrapped once and S and L clamped to 0..1. For H 0, S 1, L 0.5: q = 1 and p = 0; red reads t
// = 1/3 and gets q, so 255; green reads t = 0 and gets p, so 0; blue reads t = 2/3 and gets p, so
// 0.
TIERGBPixel HSLToRGB(double H, double S, double L) {
    long double h = H, s = S, l = L;
    if (h < 0) h += 1;
    if (h > 1) h -= 1;
    s = s < 0 ? 0 : (s > 1 ? 1 : s);
    l = l < 0 ? 0 : (l > 1 ? 1 : l);
    if (s == 0) {
        uint8_t v = ChannelByte(l);
        return TIERGBPixel{v, v, v};
    }
    long double q = (l <= 0.5) ? l * (1 + s) : l + s - l * s;
    long double p = 2 * l - q;
    TIERGBPixel out;
    out.r = ChannelByte(HueChannel(p, q, h + 1.0L / 3));
    out.g = ChannelByte(HueChannel(p, q, h));
    out.b = ChannelByte(HueChannel(p, q, h - 1.0L / 3));
    return out;
}
