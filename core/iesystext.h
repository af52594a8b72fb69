// Text and number helpers: numbers that do not depend on the locale's decimal separator,
// thin forms of the framework's string routines, byte order, URL kinds, fractions.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/sysutils.h"

// Converts with the locale's separator; failing that, with the first "," made "." (or,
// without a ",", the first "." made ","); failing that too, Default.
Extended TextToFloatTolerant(std::string_view Text, Extended Default);
char GetDecimalSeparatorChar();
// 15 significant digits (exponent form where the general format chooses it) with "."
// as the separator whatever the locale says.
void FloatToPointStr(std::string& Text, Extended Value);
void FloatToPointStrDirect(std::string& Text, Extended Value);

std::string FloatToTextF(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits);
std::string IntToText(Int64 Value);
std::string IntToHexText(Int64 Value, Integer MinDigits);
Integer TextToIntDef(std::string_view Text, Integer Default);
std::string UpperText(std::string_view Text);  // a..z only
std::string LowerText(std::string_view Text);  // A..Z only
std::string TrimText(std::string_view Text);   // blanks and control characters
std::string CopyText(std::string_view Text, Integer Start, Integer Count);  // Start 1-based
Integer TextPos(std::string_view Sub, std::string_view Text);  // 1-based, 0 when absent

inline char IfThenChar(bool Condition, char A, char B) { return Condition ? A : B; }
inline Integer IfThenInt(bool Condition, Integer A, Integer B) { return Condition ? A : B; }
inline double IfThenFloat(bool Condition, double A, double B) { return Condition ? A : B; }

inline Word SwapBytes16If(Word Value, bool Swap) { return Swap ? __builtin_bswap16(Value) : Value; }
inline Cardinal SwapBytes32If(Cardinal Value, bool Swap) { return Swap ? __builtin_bswap32(Value) : Value; }

// 2^(BitsPerSample and 31) multiplied Samples times; 1 for Samples <= 0. Kept in 64 bits
// (saturating), so 16-bit RGB shows 2^48 instead of a wrapped 0.
Int64 ColorCountFromBits(Integer BitsPerSample, Integer Samples);

// 1 "http://", 2 "https://", 3 "ftp://" (any letter case), else 0.
Integer GetURLKind(std::string_view Text);
Integer GetURLKindW(std::string_view Text);
Integer GetURLKindW(std::u16string_view Text);

// Numerator / Denominator within Tolerance of Value by continued fractions. Both stay
// within the Integer range: the expansion stops before a term would leave it, and
// values beyond it saturate.
void FloatToRational(Integer& Numerator, Integer& Denominator, double Value, double Tolerance);
