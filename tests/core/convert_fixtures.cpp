/*
 * Reference sRGB to CIE L*a*b* conversions and their inverse, computed in double precision from
 * the textbook formulas so the library's byte results can be compared against them.
 */
#include <algorithm>
#include <cmath>

#include "tests/core/convert_fixtures.h"

namespace convert_test {

namespace {
// Undoes the sRGB gamma: values up to 0.04045 are on the straight segment, and larger ones are
// raised to 2.4.
double Linear(int v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
// Cube root above 0.008856, and the linear piece below it that keeps small values finite and
// continuous.
double F(double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; }
double FInverse(double f) {
    const double cube = f * f * f;
    return cube > 0.008856 ? cube : (f - 16.0 / 116.0) / 7.787;
}
int Encode(double v) {
    v = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return static_cast<int>(std::clamp(std::round(v * 255), 0.0, 255.0));
}
}  // namespace

LabRef ReferenceLab(int r, int g, int b) {
    const double R = Linear(r), G = Linear(g), B = Linear(b);
    // X and Z are divided by the white point, so that white gives F(X) = F(Y) = F(Z) and a and b
    // are 0.
    const double X = (0.412453 * R + 0.35758 * G + 0.180423 * B) / 0.95047;
    const double Y = 0.212671 * R + 0.71516 * G + 0.072169 * B;
    const double Z = (0.019334 * R + 0.119193 * G + 0.950227 * B) / 1.088883;
    const double L = Y > 0.008856 ? 116 * F(Y) - 16 : 903.3 * Y;
    // L is rescaled from 0..100 to 0..255 bytes; all three values are truncated toward zero, not
    // rounded.
    return {std::trunc(L * 255 / 100), std::trunc(500 * (F(X) - F(Y))), std::trunc(200 * (F(Y) - F(Z)))};
}

void ReferenceRGB(int L, int a, int b, int rgb[3]) {
    const double fy = (L * 100.0 / 255 + 16) / 116;
    const double X = FInverse(fy + a / 500.0) * 0.95047;
    const double Y = FInverse(fy);
    const double Z = FInverse(fy - b / 200.0) * 1.08883;
    rgb[0] = Encode(3.2406 * X - 1.5372 * Y - 0.4986 * Z);
    rgb[1] = Encode(-0.9689 * X + 1.8758 * Y + 0.0415 * Z);
    rgb[2] = Encode(0.0557 * X - 0.204 * Y + 1.057 * Z);
}

}  // namespace convert_test
