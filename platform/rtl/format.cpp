// Format: the framework's format strings over a list of typed arguments.
#include <algorithm>

#include "platform/rtl/sysutils.h"

namespace {

// Every format error raises EConvertError naming the whole format string, not just the specifier
// that failed.
[[noreturn]] void FormatError(std::string_view Fmt) {
    throw EConvertError("Format '" + std::string(Fmt) + "' invalid or incompatible with argument");
}

struct TSpec {
    bool LeftAlign = false;
    int Width = -1;
    int Precision = -1;
    char Type = 0;
};

// Width only adds spaces; text longer than Width is never cut.
std::string Pad(std::string S, const TSpec& Spec) {
    if (Spec.Width > static_cast<int>(S.size())) {
        const size_t N = Spec.Width - S.size();
        if (Spec.LeftAlign) S.append(N, ' ');
        else S.insert(0, N, ' ');
    }
    return S;
}

// Integer digits with at least Precision digits, the sign kept in front.
std::string WithMinDigits(std::string Digits, int Precision) {
    const bool Negative = !Digits.empty() && Digits[0] == '-';
    if (Negative) Digits.erase(0, 1);
    // Zeros go between the sign and the digits, so "-42" with precision 5 gives "-00042".
    if (Precision > static_cast<int>(Digits.size())) Digits.insert(0, Precision - Digits.size(), '0');
    return Negative ? "-" + Digits : Digits;
}

std::string FormatOne(std::string_view Fmt, const TSpec& Spec, const TFormatArg& A) {
    const bool IsInt = A.VKind == TFormatArg::kInteger || A.VKind == TFormatArg::kUnsigned;
    switch (Spec.Type) {
        case 'd':
        case 'u':
            if (!IsInt) FormatError(Fmt);
            return WithMinDigits(A.VKind == TFormatArg::kInteger ? std::to_string(A.VInteger)
                                                                 : std::to_string(A.VUnsigned),
                                 Spec.Precision);
        case 'x':
            if (!IsInt) FormatError(Fmt);
            // At least one hex digit is printed. An unsigned value is passed on as Int64.
            return IntToHex(A.VKind == TFormatArg::kInteger ? A.VInteger : static_cast<Int64>(A.VUnsigned),
                            std::max(Spec.Precision, 1));
        case 'e':
        case 'f':
        case 'g':
        case 'n': {
            if (A.VKind != TFormatArg::kFloat) FormatError(Fmt);
            switch (Spec.Type) {
                // For e and g, Precision is the number of significant digits (default 15), and 3
                // is passed as the exponent width. For f and n, 18 significant digits are used and
                // Precision gives the decimals (default 2).
                case 'e': return FloatToStrF(A.VFloat, ffExponent, Spec.Precision < 0 ? 15 : Spec.Precision, 3);
                case 'g': return FloatToStrF(A.VFloat, ffGeneral, Spec.Precision < 0 ? 15 : Spec.Precision, 3);
                case 'f': return FloatToStrF(A.VFloat, ffFixed, 18, Spec.Precision < 0 ? 2 : Spec.Precision);
                default: return FloatToStrF(A.VFloat, ffNumber, 18, Spec.Precision < 0 ? 2 : Spec.Precision);
            }
        }
        case 's': {
            if (A.VKind != TFormatArg::kString) FormatError(Fmt);
            std::string_view S = A.VString;
            // For strings, Precision is a maximum length.
            if (Spec.Precision >= 0 && static_cast<size_t>(Spec.Precision) < S.size()) S = S.substr(0, Spec.Precision);
            return std::string(S);
        }
        case 'p':
            if (A.VKind != TFormatArg::kPointer) FormatError(Fmt);
            // Pointers print with two hex digits per byte of a pointer.
            return IntToHex(static_cast<Int64>(reinterpret_cast<uintptr_t>(A.VPointer)), sizeof(void*) * 2);
        default:
            FormatError(Fmt);
    }
}

}  // namespace

std::string FormatArgs(std::string_view Fmt, std::span<const TFormatArg> Args) {
    std::string Out;
    size_t Next = 0;  // the argument a specifier without an index takes
    size_t I = 0;
    // Reads a width, precision or index. A '*' takes the next argument, which must be an integer,
    // and literal digits are capped at 100000.
    auto ReadNumber = [&](int& N) {
        if (I < Fmt.size() && Fmt[I] == '*') {
            ++I;
            if (Next >= Args.size() || Args[Next].VKind != TFormatArg::kInteger) FormatError(Fmt);
            N = static_cast<int>(Args[Next++].VInteger);
            return true;
        }
        if (I >= Fmt.size() || Fmt[I] < '0' || Fmt[I] > '9') return false;
        N = 0;
        while (I < Fmt.size() && Fmt[I] >= '0' && Fmt[I] <= '9') N = std::min(N * 10 + (Fmt[I++] - '0'), 100000);
        return true;
    };
    while (I < Fmt.size()) {
        const char C = Fmt[I++];
        if (C != '%') {
            Out += C;
            continue;
        }
        // "%%" gives a literal percent sign and takes no argument.
        if (I < Fmt.size() && Fmt[I] == '%') {
            Out += '%';
            ++I;
            continue;
        }
        TSpec Spec;
        int N;
        const size_t Mark = I;
        if (Fmt.substr(I, 1) != "*" && ReadNumber(N) && I < Fmt.size() && Fmt[I] == ':') {
            Next = static_cast<size_t>(N);
            ++I;
        } else {
            I = Mark;
        }
        if (I < Fmt.size() && Fmt[I] == '-') {
            Spec.LeftAlign = true;
            ++I;
        }
        if (ReadNumber(N)) Spec.Width = N;
        if (I < Fmt.size() && Fmt[I] == '.') {
            ++I;
            if (!ReadNumber(N)) FormatError(Fmt);
            Spec.Precision = N;
        }
        // A specifier cut off at the end of the format, or one with no argument left, is an error.
        if (I >= Fmt.size() || Next >= Args.size()) FormatError(Fmt);
        // Type letters are case-insensitive; adding 32 lowers an ASCII capital.
        Spec.Type = static_cast<char>(Fmt[I] >= 'A' && Fmt[I] <= 'Z' ? Fmt[I] + 32 : Fmt[I]);
        ++I;
        // Next advances after each conversion, so arguments are taken in order from the last index
        // given.
        Out += Pad(FormatOne(Fmt, Spec, Args[Next++]), Spec);
    }
    return Out;
}
