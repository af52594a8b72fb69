// Float <-> text with the framework's formats. The digits come from std::to_chars and
// std::from_chars, which ignore the C locale; only FormatSettings decides the separator.
#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>

#include "platform/rtl/sysutils.h"

TFormatSettings FormatSettings;

// Copies the C locale's separators into the shared FormatSettings. A missing thousands separator,
// or one whose first byte is 0x80 or above, becomes ',', or '.' when the decimal separator is ','.
void GetLocaleFormatSettings() {
    const lconv* L = std::localeconv();
    FormatSettings.DecimalSeparator = (L && L->decimal_point && *L->decimal_point) ? *L->decimal_point : '.';
    char Thousand = (L && L->thousands_sep && *L->thousands_sep) ? *L->thousands_sep : '\0';
    if (Thousand == '\0' || static_cast<unsigned char>(Thousand) >= 0x80)
        Thousand = FormatSettings.DecimalSeparator == ',' ? '.' : ',';
    FormatSettings.ThousandSeparator = Thousand;
}

namespace {

constexpr int kMaxPrecision = 18;  // the significant digits an Extended carries

// Value = 0.Digits x 10^Exponent; Digits has no leading or trailing zeros and is empty for 0.
struct TDecimal {
    bool Negative = false;
    int Exponent = 0;
    std::string Digits;
};

// Turns to_chars text into a TDecimal. Digits are collected without the point, PointPos counts
// those before it, and leading and trailing zeros are stripped. For example, "1.25e+03" gives Raw
// "125", PointPos 1 and ExpPart 3, so Digits is "125" and Exponent 4, that is 0.125 x 10^4 = 1250.
TDecimal FromCharsText(const char* First, const char* Last) {
    TDecimal D;
    const char* P = First;
    if (P < Last && *P == '-') {
        D.Negative = true;
        ++P;
    }
    int PointPos = -1;  // digits before the point
    int ExpPart = 0;
    std::string Raw;
    for (; P < Last; ++P) {
        if (*P == '.') PointPos = static_cast<int>(Raw.size());
        else if (*P == 'e' || *P == 'E') {
            // from_chars rejects a leading '+', so it is stepped over, while a '-' is parsed with
            // the number.
            std::from_chars(P + 1 + (P[1] == '+'), Last, ExpPart);
            break;
        } else Raw += *P;
    }
    if (PointPos < 0) PointPos = static_cast<int>(Raw.size());
    size_t Lead = 0;
    while (Lead < Raw.size() && Raw[Lead] == '0') ++Lead;
    size_t End = Raw.size();
    while (End > Lead && Raw[End - 1] == '0') --End;
    D.Digits = Raw.substr(Lead, End - Lead);
    // Leading zeros move the point left. "0.05" gives Raw "005", PointPos 1 and Lead 2, so Digits
    // is "5" and Exponent -1, that is 0.5 x 10^-1.
    D.Exponent = D.Digits.empty() ? 0 : PointPos - static_cast<int>(Lead) + ExpPart;
    return D;
}

// The first 18 significant digits, as the framework's conversion takes them.
TDecimal Exact(long double V) {
    char Buf[64];
    // Scientific form with 17 decimals yields 18 significant digits: one before the point and
    // kMaxPrecision - 1 after it.
    auto R = std::to_chars(Buf, Buf + sizeof Buf, V, std::chars_format::scientific, kMaxPrecision - 1);
    return FromCharsText(Buf, R.ptr);
}

// D cut to its first Keep digits, the rest rounding half away from zero (the framework
// rounds the decimal digits this way, after taking 18 of them).
TDecimal RoundDigits(TDecimal D, int Keep) {
    if (Keep >= static_cast<int>(D.Digits.size())) return D;
    // Keep is negative when Decimals asks for fewer places than the value's magnitude. Nothing
    // then rounds up and the result is zero. With Keep 0, "6" rounds up to "1" with the exponent
    // raised, so 0.6 becomes 1.
    const bool Up = Keep >= 0 && D.Digits[Keep] >= '5';
    D.Digits.resize(std::max(Keep, 0));
    if (Up) {
        int I = Keep - 1;
        while (I >= 0 && D.Digits[I] == '9') D.Digits[I--] = '0';
        if (I >= 0) {
            ++D.Digits[I];
        } else {
            D.Digits.insert(0, 1, '1');
            ++D.Exponent;
        }
    }
    while (!D.Digits.empty() && D.Digits.back() == '0') D.Digits.pop_back();
    // When every digit is dropped without a carry, the value is zero, which TDecimal writes with
    // exponent 0.
    if (D.Digits.empty() && !Up) D.Exponent = 0;
    return D;
}

// Value rounded to Precision significant digits.
TDecimal Significant(long double V, int Precision) { return RoundDigits(Exact(V), Precision); }

// Value rounded to Decimals digits after the point.
TDecimal Decimals(long double V, int Decimals) {
    const TDecimal D = Exact(V);
    if (D.Digits.empty()) return D;
    // The digits to keep are the integer digits plus Decimals. For example, 12.375 (Exponent 2)
    // with 2 decimals keeps 4 digits and rounds the '5' up, giving 12.38.
    return RoundDigits(D, D.Exponent + Decimals);
}

std::string Special(long double V) {
    if (std::isnan(V)) return "NAN";
    return V < 0 ? "-INF" : "INF";
}

std::string ExponentText(int Exp, int MinDigits, bool PlusSign) {
    std::string S = std::to_string(Exp < 0 ? -Exp : Exp);
    // The magnitude is zero-padded to MinDigits before the sign goes on: (-5, 3, true) gives
    // "E-005" and (12, 0, true) gives "E+12".
    if (static_cast<int>(S.size()) < MinDigits) S.insert(0, MinDigits - S.size(), '0');
    if (Exp < 0) S.insert(0, 1, '-');
    else if (PlusSign) S.insert(0, 1, '+');
    return "E" + S;
}

// "d.ddd" followed by the exponent; Digits padded with zeros to MinMantissa digits.
std::string Scientific(const TDecimal& D, size_t MinMantissa, int ExpDigits, bool PlusSign, char Sep) {
    // Zero prints with a single "0" mantissa, never with a minus sign, and with exponent 0.
    std::string M = D.Digits.empty() ? "0" : D.Digits;
    if (M.size() < MinMantissa) M.append(MinMantissa - M.size(), '0');
    std::string S = D.Negative && !D.Digits.empty() ? "-" : "";
    S += M[0];
    if (M.size() > 1) {
        S += Sep;
        S.append(M, 1);
    }
    // Exponent - 1 converts 0.ddd x 10^E into d.dd x 10^(E-1).
    return S + ExponentText(D.Digits.empty() ? 0 : D.Exponent - 1, ExpDigits, PlusSign);
}

// Fixed notation with at least MinDecimals decimals and an optional thousands separator.
std::string Fixed(const TDecimal& D, int MinDecimals, char Sep, char Thousand) {
    std::string IntPart, FracPart;
    // There are three layouts. All digits can fall after the point (0.05 gives "0" and "05"), all
    // before it with zeros added (Digits "12" and Exponent 4 give "1200"), or the point can split
    // the digits.
    if (D.Exponent <= 0) {
        IntPart = "0";
        FracPart = std::string(-D.Exponent, '0') + D.Digits;
    } else if (static_cast<size_t>(D.Exponent) >= D.Digits.size()) {
        IntPart = D.Digits + std::string(D.Exponent - D.Digits.size(), '0');
    } else {
        IntPart = D.Digits.substr(0, D.Exponent);
        FracPart = D.Digits.substr(D.Exponent);
    }
    if (D.Digits.empty()) IntPart.assign(1, '0');
    if (static_cast<int>(FracPart.size()) < MinDecimals) FracPart.append(MinDecimals - FracPart.size(), '0');
    if (Thousand != '\0')
        for (int I = static_cast<int>(IntPart.size()) - 3; I > 0; I -= 3) IntPart.insert(I, 1, Thousand);
    std::string S = D.Negative && !D.Digits.empty() ? "-" : "";
    S += IntPart;
    if (!FracPart.empty()) S += Sep + FracPart;
    return S;
}

}  // namespace

std::string FloatToStrF(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits,
                        const TFormatSettings& Settings) {
    // NaN and the infinities ignore Precision and Digits.
    if (!std::isfinite(Value)) return Special(Value);
    Precision = std::clamp<Integer>(Precision, 1, kMaxPrecision);
    const char Sep = Settings.DecimalSeparator;
    const TDecimal D = Significant(Value, Precision);
    switch (Format) {
        case ffExponent:
            return Scientific(D, Precision, std::clamp<Integer>(Digits, 0, 4), true, Sep);
        case ffFixed:
        case ffNumber:
        case ffCurrency: {
            // An Exponent above Precision means more integer digits than Precision allows, so the
            // general branch below decides the form.
            if (D.Exponent > Precision) break;  // too many integer digits: general format
            Digits = std::clamp<Integer>(Digits, 0, 18);
            // Rounded to Digits decimals unless that would exceed Precision significant digits.
            const TDecimal R = D.Exponent + Digits > Precision ? D : Decimals(Value, Digits);
            return Fixed(R, Digits, Sep, Format == ffFixed ? '\0' : Settings.ThousandSeparator);
        }
        case ffGeneral:
            break;
    }
    if (D.Digits.empty()) return "0";
    // General form switches to scientific when the integer part needs more than Precision digits,
    // or when Exponent < -4, that is below 0.00001. For example, 0.000001 with Digits 0 gives
    // "1E-6", while 0.00001 stays fixed.
    if (D.Exponent > Precision || D.Exponent < -4)
        return Scientific(D, 0, std::clamp<Integer>(Digits, 0, 4), false, Sep);
    return Fixed(D, 0, Sep, '\0');
}

std::string FloatToStrF(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits) {
    return FloatToStrF(Value, Format, Precision, Digits, FormatSettings);
}

std::string FloatToStr(Extended Value, const TFormatSettings& Settings) {
    return FloatToStrF(Value, ffGeneral, 15, 0, Settings);
}

std::string FloatToStr(Extended Value) { return FloatToStr(Value, FormatSettings); }

bool TryStrToFloat(std::string_view S, Extended& Value, const TFormatSettings& Settings) {
    // The trimmed copy lets the loop rewrite the separator to '.', which is what from_chars reads.
    std::string T = Trim(S);
    if (T.empty()) return false;
    bool Negative = false;
    size_t Start = 0;
    if (T[0] == '+' || T[0] == '-') {
        Negative = T[0] == '-';
        Start = 1;
    }
    bool SeenDigit = false, SeenSep = false, SeenExp = false;
    for (size_t I = Start; I < T.size(); ++I) {
        char& C = T[I];
        if (C >= '0' && C <= '9') {
            SeenDigit = true;
        } else if (C == Settings.DecimalSeparator && !SeenSep && !SeenExp) {
            SeenSep = true;
            C = '.';
        } else if ((C == 'e' || C == 'E') && SeenDigit && !SeenExp) {
            SeenExp = true;
            // A '+' after the exponent letter is erased because from_chars rejects it. A '-' is
            // stepped over and stays in place.
            if (I + 1 < T.size() && (T[I + 1] == '+' || T[I + 1] == '-')) {
                if (T[I + 1] == '+') T.erase(I + 1, 1);
                else ++I;
            }
            // An exponent letter with nothing after it, as in "1e" or "1e-", is refused.
            if (I + 1 >= T.size()) return false;
        } else {
            return false;
        }
    }
    if (!SeenDigit) return false;
    long double V = 0;
    const char* First = T.data() + Start;
    // The sign was removed above and is applied afterwards, so from_chars sees only the unsigned
    // text.
    auto R = std::from_chars(First, T.data() + T.size(), V, std::chars_format::general);
    // Both a range error and any unparsed tail make the conversion fail.
    if (R.ec != std::errc() || R.ptr != T.data() + T.size()) return false;
    Value = Negative ? -V : V;
    return true;
}

bool TryStrToFloat(std::string_view S, Extended& Value) { return TryStrToFloat(S, Value, FormatSettings); }

Extended StrToFloat(std::string_view S) {
    Extended V;
    if (!TryStrToFloat(S, V)) throw EConvertError(Format(SInvalidFloat, S));
    return V;
}

Extended StrToFloatDef(std::string_view S, Extended Default) {
    Extended V;
    return TryStrToFloat(S, V) ? V : Default;
}
