// Powers in extended precision.
#pragma once

#include <cstdint>

// base^exponent by repeated squaring; exponent 0 gives 1, a negative one the reciprocal.
long double RaiseToIntPower(long double base, int32_t exponent);
// Whole exponents go to RaiseToIntPower; others are 2^(exponent x log2 base), for base > 0.
long double RaiseToPower(long double base, long double exponent);
// The same for double arguments, with shortcuts for the exponents 0, 1, 2, -1 and -2.
double RaiseDoubleToPower(double base, double exponent);
