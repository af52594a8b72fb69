#include "core/ieconvertpixel.h"

#include <cmath>

#include "core/iepowers.h"

namespace {

// The reference white of D65; the reverse direction keeps its own rounding of Z.
constexpr double kWhiteXForward = 0.95047;
constexpr double kWhiteZForward = 1.088883;
constexpr double kWhiteXReverse = 0.95047;
constexpr double kWhiteZReverse = 1.08883;

constexpr double kLinearLimit = 0.008856;
constexpr double kSixteenOver116 = 0.13793103448275862;

double LineariseChannel(uint8_t v) {
    const double c = v / 255.0;
    if (c <= 0.04045) return c / 12.92;
    return RaiseDoubleToPower((c + 0.055) / 1.055, 2.4);
}

double LabCurve(double t) {
    if (t > kLinearLimit) return RaiseDoubleToPower(t, 1.0 / 3.0);
    return 7.787 * t + kSixteenOver116;
}

double InverseLabCurve(double f) {
    const double cube = RaiseDoubleToPower(f, 3);
    if (cube > kLinearLimit) return cube;
    return (f - 0.13793103448) / 7.787;
}

// Linear light to an sRGB byte. The clamp comes before the conversion to an integer so
// that no out-of-range double is ever converted.
uint8_t EncodeChannel(double v) {
    if (v <= 0.0031308)
        v = 12.92 * v;
    else
        v = 1.055 * RaiseDoubleToPower(v, 1.0 / 2.4) - 0.055;
    double scaled = std::nearbyint(v * 255.0);
    if (!(scaled > 0.0)) return 0;  // also NaN
    if (scaled > 255.0) return 255;
    return static_cast<uint8_t>(scaled);
}

}  // namespace

void ConvertRGBToCIELab(TIECIELabPixel& Lab, const TIERGBPixel& Color) {
    const double r = LineariseChannel(Color.r);
    const double g = LineariseChannel(Color.g);
    const double b = LineariseChannel(Color.b);
    const double X = (0.412453 * r + 0.35758 * g + 0.180423 * b) / kWhiteXForward;
    const double Y = 0.212671 * r + 0.71516 * g + 0.072169 * b;
    const double Z = (0.019334 * r + 0.119193 * g + 0.950227 * b) / kWhiteZForward;
    const double fX = LabCurve(X);
    const double fY = LabCurve(Y);
    const double fZ = LabCurve(Z);
    const double L = Y > kLinearLimit ? 116.0 * fY - 16.0 : 903.3 * Y;
    const double a = 500.0 * (fX - fY);
    const double bb = 200.0 * (fY - fZ);
    // sRGB input keeps L* in 0..100 and a*, b* within -128..127, so the truncated values
    // fit their bytes; the casts go through int to keep only the low bits in any case.
    Lab.L = static_cast<uint8_t>(static_cast<int32_t>(L * 255.0 / 100.0));
    Lab.a = static_cast<int8_t>(static_cast<int32_t>(a));
    Lab.b = static_cast<int8_t>(static_cast<int32_t>(bb));
}

void ConvertCIELabToRGB(TIERGBPixel& Color, const TIECIELabPixel& Lab) {
    const double L = Lab.L * 0.39215686275;
    const double fy = (L + 16.0) / 116.0;
    const double fx = fy + Lab.a / 500.0;
    const double fz = fy - Lab.b / 200.0;
    const double X = InverseLabCurve(fx) * kWhiteXReverse;
    const double Y = InverseLabCurve(fy);
    const double Z = InverseLabCurve(fz) * kWhiteZReverse;
    Color.r = EncodeChannel(3.2406 * X - 1.5372 * Y - 0.4986 * Z);
    Color.g = EncodeChannel(-0.9689 * X + 1.8758 * Y + 0.0415 * Z);
    Color.b = EncodeChannel(0.0557 * X - 0.204 * Y + 1.057 * Z);
}
