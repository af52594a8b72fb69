/*
 * Provides locale-independent number conversions, thin wrappers over the framework's string
 * routines, a saturating colour count, URL prefix tests for narrow and UTF-16 text, and the
 * continued-fraction approximation of a double.
 */
#include "core/iesystext.h"

#include <cmath>
#include <limits>

Extended TextToFloatTolerant(std::string_view Text, Extended Default) {
    Extended V;
    // Example: "3,5" in a locale using "." fails here, becomes "3.5" and converts on the second
    // try.
    if (TryStrToFloat(Text, V)) return V;
    std::string Swapped(Text);
    const size_t Comma = Swapped.find(',');
    if (Comma != std::string::npos) {
        Swapped[Comma] = '.';
    } else {
        const size_t Point = Swapped.find('.');
        if (Point != std::string::npos) Swapped[Point] = ',';
    }
    return TryStrToFloat(Swapped, V) ? V : Default;
}

char GetDecimalSeparatorChar() { return FormatSettings.DecimalSeparator; }

void FloatToPointStr(std::string& Text, Extended Value) {
    Text = FloatToStr(Value);
    const char Sep = FormatSettings.DecimalSeparator;
    // Both "," and the locale's separator become ".", whichever one the locale uses.
    for (char& C : Text)
        if (C == ',' || C == Sep) C = '.';
}

void FloatToPointStrDirect(std::string& Text, Extended Value) { FloatToPointStr(Text, Value); }

std::string FloatToTextF(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits) {
    return FloatToStrF(Value, Format, Precision, Digits);
}

std::string IntToText(Int64 Value) { return IntToStr(Value); }
std::string IntToHexText(Int64 Value, Integer MinDigits) { return IntToHex(Value, MinDigits); }
Integer TextToIntDef(std::string_view Text, Integer Default) { return StrToIntDef(Text, Default); }
std::string UpperText(std::string_view Text) { return UpperCase(Text); }
std::string LowerText(std::string_view Text) { return LowerCase(Text); }
std::string TrimText(std::string_view Text) { return Trim(Text); }
std::string CopyText(std::string_view Text, Integer Start, Integer Count) { return Copy(Text, Start, Count); }
Integer TextPos(std::string_view Sub, std::string_view Text) { return Pos(Sub, Text); }

Int64 ColorCountFromBits(Integer BitsPerSample, Integer Samples) {
    const Int64 Factor = Int64(1) << (BitsPerSample & 31);
    Int64 Result = 1;
    for (Integer I = 0; I < Samples; ++I) {
        // Checked before each multiplication: 16 bits and 3 samples give 2^48, while 16 bits and 4
        // samples would reach 2^64 and return the Int64 maximum instead.
        if (Result > std::numeric_limits<Int64>::max() / Factor) return std::numeric_limits<Int64>::max();
        Result *= Factor;
    }
    return Result;
}

namespace {
template <class View>
Integer URLKind(View Text) {
    auto StartsWith = [&Text](std::string_view Prefix) {
        if (Text.size() < Prefix.size()) return false;
        for (size_t I = 0; I < Prefix.size(); ++I) {
            auto C = Text[I];
            // Only A..Z are folded, by adding 32; the template serves both char and char16_t text,
            // and the prefixes are lower case.
            if (C >= 'A' && C <= 'Z') C = static_cast<decltype(C)>(C + 32);
            if (C != static_cast<decltype(C)>(Prefix[I])) return false;
        }
        return true;
    };
    if (StartsWith("http://")) return 1;
    if (StartsWith("https://")) return 2;
    if (StartsWith("ftp://")) return 3;
    return 0;
}
}  // namespace

Integer GetURLKind(std::string_view Text) { return URLKind(Text); }
Integer GetURLKindW(std::string_view Text) { return URLKind(Text); }
Integer GetURLKindW(std::u16string_view Text) { return URLKind(Text); }

void FloatToRational(Integer& Numerator, Integer& Denominator, double Value, double Tolerance) {
    constexpr long double kMax = std::numeric_limits<Integer>::max();
    if (std::isnan(Value)) {
        Numerator = 0;
        Denominator = 1;
        return;
    }
    const Integer Sign = Value < 0 ? -1 : 1;
    const long double V = std::fabs(static_cast<long double>(Value));
    // Whole values, infinities included, become Value / 1, clipped to the Integer maximum with the
    // sign restored.
    if (V == std::trunc(V)) {
        Numerator = Sign * static_cast<Integer>(std::min(V, kMax));
        Denominator = 1;
        return;
    }
    if (V < 1E-19L) {
        Numerator = Sign;
        Denominator = 999999999;
        return;
    }
    if (V > 1E19L) {
        Numerator = Sign * 999999999;
        Denominator = 1;
        return;
    }
    // The expansion keeps the last two denominators: each new one is the previous one plus the
    // integer part of X times the current one, and the numerator is Den x V rounded. Example,
    // 1.25: start 1/1, then X = 1/0.25 = 4, denominator 0 + 4 x 1 = 4, numerator 5, so 5/4, exact,
    // and the loop stops.
    long double X = V;
    Int64 Den = 1, Previous = 0;
    Int64 Num = static_cast<Int64>(std::min(std::floor(V + 0.5L), kMax));
    for (;;) {
        X = 1 / (X - std::trunc(X));
        const long double NextDen = Previous + std::trunc(X) * Den;
        if (!(NextDen <= kMax)) break;  // the next term no longer fits (or X overflowed)
        const long double NextNum = std::floor(NextDen * V + 0.5L);
        if (NextNum > kMax) break;
        Previous = Den;
        Den = static_cast<Int64>(NextDen);
        Num = static_cast<Int64>(NextNum);
        // Ends within Tolerance, or when X is whole because the expansion is then complete, so
        // even a zero Tolerance stops.
        if (std::fabs(V - static_cast<long double>(Num) / Den) < Tolerance || X == std::trunc(X)) break;
    }
    // Num and Den passed the range checks in the loop, so the narrowing keeps their values.
    Numerator = static_cast<Integer>(Num) * Sign;
    Denominator = static_cast<Integer>(Den);
}
