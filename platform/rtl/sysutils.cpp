/*
 * Small runtime helpers: numeric conversions that saturate or report failure instead of
 * overflowing, a seedable pseudo-random generator whose whole state is the global RandSeed,
 * 1-based string positions, ASCII-only case handling, and clock and error queries over the C++ and
 * POSIX libraries.
 */
#include "platform/rtl/sysutils.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

void Abort() { throw EAbort(); }

// This never returns; TMemoryStream::SetCapacity relies on that to stop before realloc.
void OutOfMemoryError() { throw EOutOfMemory(SOutOfMemory); }

// ---------------------------------------------------------------------------------------

namespace {
// 2^63 as a long double, the first value beyond the Int64 range.
constexpr long double kInt64Limit = 9223372036854775808.0L;

Int64 Saturate(long double V) {
    // NaN gives 0, values at or above 2^63 give the maximum, values below -2^63 give the minimum,
    // and -2^63 itself converts exactly.
    if (std::isnan(V)) return 0;
    if (V >= kInt64Limit) return std::numeric_limits<Int64>::max();
    if (V < -kInt64Limit) return std::numeric_limits<Int64>::min();
    return static_cast<Int64>(V);
}
}  // namespace

// With the default mode, 2.5 rounds to 2, 3.5 to 4 and -2.5 to -2.
Int64 RoundSaturated(long double V) {
    // nearbyint follows the rounding mode, which is round-half-even unless changed.
    return Saturate(std::nearbyint(V));
}

// Truncation goes toward zero: -2.7 gives -2.
Int64 TruncSaturated(long double V) { return Saturate(std::trunc(V)); }

Integer MulDiv(Integer Number, Integer Numerator, Integer Denominator) {
    if (Denominator == 0) return -1;
    // The product of two 32-bit values always fits in 64 bits.
    const Int64 Product = static_cast<Int64>(Number) * Numerator;
    const UInt64 AbsProduct = Product < 0 ? 0 - static_cast<UInt64>(Product) : static_cast<UInt64>(Product);
    const UInt64 AbsDen = Denominator < 0 ? 0 - static_cast<UInt64>(static_cast<Int64>(Denominator))
                                          : static_cast<UInt64>(Denominator);
    // Adding half the divisor to the magnitude rounds halves away from zero: MulDiv(5, 1, 2) = (5
    // + 1) / 2 = 3, and MulDiv(-5, 1, 2) = -3.
    const UInt64 Q = (AbsProduct + AbsDen / 2) / AbsDen;
    const bool Negative = (Product < 0) != (Denominator < 0);
    // The limit is one larger for negative results, so the Integer minimum is reachable; anything
    // larger returns -1, as a zero denominator does.
    if (Q > (Negative ? 2147483648ULL : 2147483647ULL)) return -1;
    return Negative ? static_cast<Integer>(-static_cast<Int64>(Q)) : static_cast<Integer>(Q);
}

// ---------------------------------------------------------------------------------------
// A 32-bit linear congruential generator: small state that callers can save and restore.

Integer RandSeed = 0;

namespace {
uint32_t NextRandom() {
    // Unsigned arithmetic makes the step wrap modulo 2^32.
    RandSeed = static_cast<Integer>(static_cast<uint32_t>(RandSeed) * 134775813u + 1u);
    return static_cast<uint32_t>(RandSeed);
}
}  // namespace

Integer Random(Integer Range) {
    const uint32_t R = NextRandom();
    // The seed advances even when Range is 0 or negative.
    if (Range <= 0) return 0;
    // The high 32 bits of R * Range fall in [0, Range): R = 0x80000000 with Range 10 gives 5.
    return static_cast<Integer>((static_cast<UInt64>(R) * static_cast<uint32_t>(Range)) >> 32);
}

// Dividing by 2^32 gives a value in [0, 1) that never reaches 1.
Extended Random() { return static_cast<Extended>(NextRandom()) / 4294967296.0L; }

void Randomize() {
    const auto Now = std::chrono::system_clock::now().time_since_epoch();
    // The nanosecond count is narrowed to Integer, so only its low bits seed the generator.
    RandSeed = static_cast<Integer>(std::chrono::duration_cast<std::chrono::nanoseconds>(Now).count());
}

// ---------------------------------------------------------------------------------------

std::string IntToStr(Int64 Value) { return std::to_string(Value); }

std::string IntToHex(Int64 Value, Integer Digits) {
    static const char Hex[] = "0123456789ABCDEF";
    // Negative values print as 64-bit two's complement: IntToHex(-1, 0) gives sixteen 'F's.
    UInt64 V = static_cast<UInt64>(Value);
    std::string Result;
    do {
        Result.insert(Result.begin(), Hex[V & 15]);
        V >>= 4;
    } while (V != 0);
    // Digits only pads and never truncates: IntToHex(255, 4) gives "00FF", and IntToHex(4096, 2)
    // gives "1000".
    if (static_cast<Integer>(Result.size()) < Digits) Result.insert(0, Digits - Result.size(), '0');
    return Result;
}

bool TryStrToInt64(std::string_view S, Int64& Value) {
    size_t I = 0;
    while (I < S.size() && S[I] == ' ') ++I;
    bool Negative = false;
    // One sign is allowed after the leading spaces, and a prefix may follow it: "-$FF" gives -255.
    if (I < S.size() && (S[I] == '-' || S[I] == '+')) Negative = S[I++] == '-';
    int Base = 10;
    if (I < S.size() && S[I] == '$') {
        Base = 16;
        ++I;
    } else if (I + 1 < S.size() && S[I] == '0' && (S[I + 1] == 'x' || S[I + 1] == 'X')) {
        Base = 16;
        I += 2;
    }
    // A sign or prefix with no digits after it fails, as do "" and "0x".
    if (I >= S.size()) return false;
    // The negative bound is one larger, so the Int64 minimum parses.
    const UInt64 Limit = Negative ? 9223372036854775808ULL : 9223372036854775807ULL;
    UInt64 V = 0;
    for (; I < S.size(); ++I) {
        const char C = S[I];
        int D;
        // Any other character, trailing spaces included, makes the whole parse fail.
        if (C >= '0' && C <= '9') D = C - '0';
        else if (Base == 16 && C >= 'a' && C <= 'f') D = C - 'a' + 10;
        else if (Base == 16 && C >= 'A' && C <= 'F') D = C - 'A' + 10;
        else return false;
        // This keeps V * Base + D within Limit without overflowing: for positive decimals, V =
        // 922337203685477580 accepts D = 7 but rejects D = 8.
        if (V > (Limit - D) / Base) return false;
        V = V * Base + D;
    }
    // 0 - V wraps, so a magnitude of 2^63 becomes the Int64 minimum.
    Value = Negative ? static_cast<Int64>(0 - V) : static_cast<Int64>(V);
    return true;
}

bool TryStrToInt(std::string_view S, Integer& Value) {
    Int64 V;
    if (!TryStrToInt64(S, V) || V < std::numeric_limits<Integer>::min() || V > std::numeric_limits<Integer>::max())
        return false;
    Value = static_cast<Integer>(V);
    return true;
}

Integer StrToInt(std::string_view S) {
    Integer V;
    if (!TryStrToInt(S, V)) throw EConvertError(Format(SInvalidInteger, S));
    return V;
}

Integer StrToIntDef(std::string_view S, Integer Default) {
    Integer V;
    return TryStrToInt(S, V) ? V : Default;
}

Int64 StrToInt64Def(std::string_view S, Int64 Default) {
    Int64 V;
    return TryStrToInt64(S, V) ? V : Default;
}

namespace {
// Any byte up to and including the space counts as blank, control characters and NUL among them;
// the unsigned cast keeps bytes of 0x80 and above non-blank.
bool IsBlank(char C) { return static_cast<unsigned char>(C) <= ' '; }
char AsciiUpper(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 32) : C; }
char AsciiLower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C; }
}  // namespace

std::string Trim(std::string_view S) { return TrimRight(TrimLeft(S)); }

std::string TrimLeft(std::string_view S) {
    size_t I = 0;
    while (I < S.size() && IsBlank(S[I])) ++I;
    return std::string(S.substr(I));
}

std::string TrimRight(std::string_view S) {
    size_t N = S.size();
    while (N > 0 && IsBlank(S[N - 1])) --N;
    return std::string(S.substr(0, N));
}

std::string UpperCase(std::string_view S) {
    std::string R(S);
    for (char& C : R) C = AsciiUpper(C);
    return R;
}

std::string LowerCase(std::string_view S) {
    std::string R(S);
    for (char& C : R) C = AsciiLower(C);
    return R;
}

Integer CompareText(std::string_view A, std::string_view B) {
    const size_t N = std::min(A.size(), B.size());
    for (size_t I = 0; I < N; ++I) {
        // The result is the difference of the upper-cased bytes, not just a sign: "a" against "B"
        // gives -1; when one string is a prefix of the other, the shorter one sorts first.
        const int D = static_cast<unsigned char>(AsciiUpper(A[I])) - static_cast<unsigned char>(AsciiUpper(B[I]));
        if (D != 0) return D;
    }
    return static_cast<Integer>(A.size()) - static_cast<Integer>(B.size());
}

// Comparing sizes first settles unequal lengths without scanning.
bool SameText(std::string_view A, std::string_view B) { return A.size() == B.size() && CompareText(A, B) == 0; }

Integer CompareStr(std::string_view A, std::string_view B) {
    const int C = A.compare(B);
    // std::string_view::compare promises only a sign, so it is narrowed to -1, 0 or 1.
    return C < 0 ? -1 : (C > 0 ? 1 : 0);
}

std::string Copy(std::string_view S, Integer Index, Integer Count) {
    // Index is 1-based and values below 1 count as 1; a Count past the end is cut short:
    // Copy("hello", 2, 3) gives "ell" and Copy("hello", 4, 10) gives "lo".
    if (Index < 1) Index = 1;
    if (Count <= 0 || static_cast<size_t>(Index) > S.size()) return {};
    return std::string(S.substr(Index - 1, static_cast<size_t>(Count)));
}

Integer Pos(std::string_view Sub, std::string_view S) {
    // The position is 1-based; 0 means not found, and an empty Sub also gives 0.
    if (Sub.empty()) return 0;
    const size_t P = S.find(Sub);
    return P == std::string_view::npos ? 0 : static_cast<Integer>(P + 1);
}

std::string StringReplaceAll(std::string_view S, std::string_view From, std::string_view To) {
    // An empty From would match everywhere without advancing, so S comes back unchanged.
    if (From.empty()) return std::string(S);
    std::string R;
    size_t Start = 0;
    // Matches are replaced left to right without overlap: replacing "aa" with "x" in "aaa" gives
    // "xa".
    for (size_t P; (P = S.find(From, Start)) != std::string_view::npos; Start = P + From.size()) {
        R.append(S.substr(Start, P - Start));
        R.append(To);
    }
    R.append(S.substr(Start));
    return R;
}

// ---------------------------------------------------------------------------------------

void Sleep(Cardinal Milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds)); }

Cardinal GetTickCount() {
    const auto T = std::chrono::steady_clock::now().time_since_epoch();
    // Milliseconds are truncated to 32 bits, so the value wraps about every 49.7 days; an unsigned
    // difference of two readings stays right across one wrap.
    return static_cast<Cardinal>(std::chrono::duration_cast<std::chrono::milliseconds>(T).count());
}

// errno is kept per thread, so this reports the last failure on the calling thread.
Integer GetLastError() { return errno; }

std::string SysErrorMessage(Integer ErrorCode) {
    char Buf[256];
    // The GNU strerror_r returns the text, which may or may not live in Buf.
    return strerror_r(ErrorCode, Buf, sizeof Buf);
}
