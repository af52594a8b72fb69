/*
 * Computes powers in extended precision. Whole exponents go through binary exponentiation by
 * repeated squaring. Other exponents go through exp2 of exponent times log2 of base, which gives a
 * real result only for a positive base. RaiseDoubleToPower makes the same split on doubles,
 * answers the exponents 0, 1, 2, -1 and -2 directly, and hands the rest to the extended-precision
 * routines.
 */
#include "core/iepowers.h"

#include <cmath>

long double RaiseToIntPower(long double base, int32_t exponent) {
    // Negating through int64 keeps INT32_MIN defined: -(-2147483648) fits in 64 bits.
    uint64_t n = exponent < 0 ? uint64_t(-int64_t(exponent)) : uint64_t(exponent);
    long double result = 1, b = base;
    while (n) {
        // Each set bit of n multiplies in the matching square: for n = 5 (binary 101), result = b
        // x b^4.
        if (n & 1) result *= b;
        b *= b;
        n >>= 1;
    }
    return exponent < 0 ? 1 / result : result;
}

namespace {

bool IsWhole(long double e, long double limit) {
    return std::trunc(e) == e && std::fabs(e) <= limit;
}

long double PowerOfTwoForm(long double base, long double exponent) {
    return std::exp2(exponent * std::log2(base));
}

}  // namespace

long double RaiseToPower(long double base, long double exponent) {
    if (exponent == 0) return 1;
    if (base == 0 && exponent > 0) return 0;
    if (IsWhole(exponent, 2147483647.0L)) return RaiseToIntPower(base, static_cast<int32_t>(exponent));
    return PowerOfTwoForm(base, exponent);
}

double RaiseDoubleToPower(double base, double exponent) {
    if (std::trunc(exponent) == exponent && std::fabs(exponent) < 2147483647.0) {
        auto e = static_cast<int32_t>(exponent);
        switch (e) {
            case 0: return 1;
            case 1: return base;
            case 2: return base * base;
            case -1: return 1 / base;
            case -2: return 1 / (base * base);
            default: return static_cast<double>(RaiseToIntPower(base, e));
        }
    }
    return static_cast<double>(PowerOfTwoForm(base, exponent));
}
