// The run-time layer's basic services: exceptions, rounding, the shared random
// generator, number and text conversions, Format, and a few system calls.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "platform/rtl/types.h"

// ---------------------------------------------------------------------------------------
// Exceptions: every exception of the system derives from Exception and carries its text.

class Exception : public std::exception {
public:
    explicit Exception(std::string Msg) : FMessage(std::move(Msg)) {}
    const std::string& Message() const { return FMessage; }
    void SetMessage(std::string Msg) { FMessage = std::move(Msg); }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

#define FOLIVANT_EXCEPTION_CLASS(Name, Base) \
    class Name : public Base {               \
    public:                                  \
        using Base::Base;                    \
    }

FOLIVANT_EXCEPTION_CLASS(EStreamError, Exception);
FOLIVANT_EXCEPTION_CLASS(EFCreateError, EStreamError);
FOLIVANT_EXCEPTION_CLASS(EFOpenError, EStreamError);
FOLIVANT_EXCEPTION_CLASS(EFilerError, EStreamError);
FOLIVANT_EXCEPTION_CLASS(EReadError, EFilerError);
FOLIVANT_EXCEPTION_CLASS(EWriteError, EFilerError);
FOLIVANT_EXCEPTION_CLASS(EOutOfMemory, Exception);
FOLIVANT_EXCEPTION_CLASS(EListError, Exception);
FOLIVANT_EXCEPTION_CLASS(EStringListError, Exception);
FOLIVANT_EXCEPTION_CLASS(EConvertError, Exception);
FOLIVANT_EXCEPTION_CLASS(EInvalidOperation, Exception);
FOLIVANT_EXCEPTION_CLASS(EInvalidArgument, Exception);
FOLIVANT_EXCEPTION_CLASS(EInvalidCast, Exception);
FOLIVANT_EXCEPTION_CLASS(EInvalidPointer, Exception);
FOLIVANT_EXCEPTION_CLASS(EAssertionFailed, Exception);
FOLIVANT_EXCEPTION_CLASS(EThread, Exception);
FOLIVANT_EXCEPTION_CLASS(EOSError, Exception);

// A file or text-file failure with its system error code.
class EInOutError : public Exception {
public:
    explicit EInOutError(std::string Msg, Integer Code = 0) : Exception(std::move(Msg)), ErrorCode(Code) {}
    Integer ErrorCode;
};

// The silent exception: callers that catch it show nothing.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
    using Exception::Exception;
};
[[noreturn]] void Abort();

// The framework's fixed texts for these errors.
inline constexpr const char* SReadError = "Stream read error";
inline constexpr const char* SWriteError = "Stream write error";
inline constexpr const char* SOutOfMemory = "Out of memory";
inline constexpr const char* SListIndexError = "List index out of bounds (%d)";
inline constexpr const char* SListCountError = "List count out of bounds (%d)";
inline constexpr const char* SListCapacityError = "List capacity out of bounds (%d)";
inline constexpr const char* SFCreateError = "Cannot create file \"%s\". %s";
inline constexpr const char* SFOpenError = "Cannot open file \"%s\". %s";
inline constexpr const char* SInvalidInteger = "'%s' is not a valid integer value";
inline constexpr const char* SInvalidFloat = "'%s' is not a valid floating point value";

[[noreturn]] void OutOfMemoryError();

// ---------------------------------------------------------------------------------------
// Rounding. Round sends halves to the even neighbour (the processor's default); Trunc
// drops the fraction. Values outside the Int64 range saturate, NaN gives 0, so that a
// corrupt number read from a file never becomes undefined behaviour.

Int64 RoundSaturated(long double V);
Int64 TruncSaturated(long double V);

template <std::floating_point T>
inline Int64 Round(T V) {
    return RoundSaturated(static_cast<long double>(V));
}
template <std::integral T>
inline Int64 Round(T V) {
    return static_cast<Int64>(V);
}
template <std::floating_point T>
inline Int64 Trunc(T V) {
    return TruncSaturated(static_cast<long double>(V));
}
template <std::integral T>
inline Int64 Trunc(T V) {
    return static_cast<Int64>(V);
}

// Number * Numerator / Denominator with a 64-bit product, halves rounded away from zero;
// -1 for a zero denominator or a result outside the Integer range.
Integer MulDiv(Integer Number, Integer Numerator, Integer Denominator);

// A + B clamped to the Int64 range: stream positions computed from offsets that a damaged
// file supplies.
inline Int64 AddSaturated(Int64 A, Int64 B) {
    Int64 R;
    if (__builtin_add_overflow(A, B, &R)) return B > 0 ? INT64_MAX : INT64_MIN;
    return R;
}

// ---------------------------------------------------------------------------------------
// The one shared pseudo-random generator. Effects set RandSeed, draw, and restore it, so
// that their choices repeat. Not synchronised: drawn from one thread.

extern Integer RandSeed;
Integer Random(Integer Range);  // 0 .. Range - 1; 0 when Range <= 0
Extended Random();              // [0, 1)
void Randomize();               // a seed from the clock

// ---------------------------------------------------------------------------------------
// Integers and text.

std::string IntToStr(Int64 Value);
// Upper-case hexadecimal, at least Digits digits (negative values as their two's complement).
std::string IntToHex(Int64 Value, Integer Digits);
bool TryStrToInt(std::string_view S, Integer& Value);
bool TryStrToInt64(std::string_view S, Int64& Value);
Integer StrToInt(std::string_view S);  // EConvertError when S is no integer
Integer StrToIntDef(std::string_view S, Integer Default);
Int64 StrToInt64Def(std::string_view S, Int64 Default);

std::string Trim(std::string_view S);  // drops leading and trailing chars <= ' '
std::string TrimLeft(std::string_view S);
std::string TrimRight(std::string_view S);
std::string UpperCase(std::string_view S);  // ASCII letters only
std::string LowerCase(std::string_view S);
bool SameText(std::string_view A, std::string_view B);      // ASCII case-insensitive
Integer CompareText(std::string_view A, std::string_view B);  // ASCII case-insensitive
Integer CompareStr(std::string_view A, std::string_view B);
// Count chars from the 1-based Index, clipped to the string.
std::string Copy(std::string_view S, Integer Index, Integer Count);
// The 1-based position of Sub in S, 0 when absent.
Integer Pos(std::string_view Sub, std::string_view S);
std::string StringReplaceAll(std::string_view S, std::string_view From, std::string_view To);

// ---------------------------------------------------------------------------------------
// Floating-point text. The framework's conversions use the locale's decimal separator,
// held in FormatSettings; the digits themselves never depend on the C locale.

struct TFormatSettings {
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
};
extern TFormatSettings FormatSettings;
// Reloads FormatSettings from the current C locale (LC_NUMERIC).
void GetLocaleFormatSettings();

enum TFloatFormat : uint8_t { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// General format with 15 significant digits: "595", "-1", "0.5", "1E-6", "1.5E20".
std::string FloatToStr(Extended Value);
std::string FloatToStr(Extended Value, const TFormatSettings& Settings);
std::string FloatToStrF(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits);
std::string FloatToStrF(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits,
                        const TFormatSettings& Settings);
// Accepts blanks around, a sign, digits with Settings' separator and an exponent.
bool TryStrToFloat(std::string_view S, Extended& Value);
bool TryStrToFloat(std::string_view S, Extended& Value, const TFormatSettings& Settings);
Extended StrToFloat(std::string_view S);  // EConvertError when S is no number
Extended StrToFloatDef(std::string_view S, Extended Default);

// ---------------------------------------------------------------------------------------
// Format: the framework's "%[index:][-][width][.prec]type" with types d u x e f g n p s
// and "%%". %f and %n default to 2 decimals, %e and %g to 15 digits, %x is upper case.
// A mismatched argument raises EConvertError.

struct TFormatArg {
    enum Kind : uint8_t { kInteger, kUnsigned, kFloat, kString, kPointer } VKind;
    Int64 VInteger = 0;
    UInt64 VUnsigned = 0;
    Extended VFloat = 0;
    std::string_view VString;
    const void* VPointer = nullptr;
};

template <class T>
TFormatArg MakeFormatArg(const T& V) {
    TFormatArg A{};
    if constexpr (std::is_same_v<T, char>) {
        A.VKind = TFormatArg::kString;
        A.VString = std::string_view(&V, 1);
    } else if constexpr (std::is_enum_v<T>) {
        A.VKind = TFormatArg::kInteger;
        A.VInteger = static_cast<Int64>(V);
    } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) {
        A.VKind = TFormatArg::kUnsigned;
        A.VUnsigned = V;
    } else if constexpr (std::is_integral_v<T>) {
        A.VKind = TFormatArg::kInteger;
        A.VInteger = V;
    } else if constexpr (std::is_floating_point_v<T>) {
        A.VKind = TFormatArg::kFloat;
        A.VFloat = V;
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        A.VKind = TFormatArg::kString;
        A.VString = std::string_view(V);
    } else if constexpr (std::is_pointer_v<T>) {
        A.VKind = TFormatArg::kPointer;
        A.VPointer = V;
    } else {
        static_assert(sizeof(T) == 0, "Format: unsupported argument type");
    }
    return A;
}

std::string FormatArgs(std::string_view Fmt, std::span<const TFormatArg> Args);

template <class... A>
std::string Format(std::string_view Fmt, const A&... Args) {
    std::array<TFormatArg, sizeof...(A)> List{MakeFormatArg(Args)...};
    return FormatArgs(Fmt, List);
}

// ---------------------------------------------------------------------------------------
// System.

void Sleep(Cardinal Milliseconds);
// Milliseconds since an arbitrary start, wrapping at 2^32 (differences are taken unsigned).
Cardinal GetTickCount();
// errno of the calling thread, and the system's text for an error code.
Integer GetLastError();
std::string SysErrorMessage(Integer ErrorCode);
