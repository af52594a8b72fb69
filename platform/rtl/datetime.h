// Dates and times as the framework holds them: a TDateTime counts days since
// 1899-12-30, the fraction being the time of day. Local time throughout.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/types.h"

using TDateTime = double;

TDateTime Now();
TDateTime Date();  // today at midnight
TDateTime Time();  // the time of day alone

// EConvertError for a date or time the calendar refuses; the Try forms answer false.
TDateTime EncodeDate(Word Year, Word Month, Word Day);
TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec);
bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Result);
bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Result);
void DecodeDate(TDateTime DateTime, Word& Year, Word& Month, Word& Day);
void DecodeTime(TDateTime DateTime, Word& Hour, Word& Min, Word& Sec, Word& MSec);
Word DayOfWeek(TDateTime DateTime);  // 1 = Sunday .. 7 = Saturday
bool IsLeapYear(Word Year);

// Seconds since 1970-01-01 (local wall clock, no zone shift applied) <-> TDateTime.
TDateTime UnixToDateTime(Int64 Seconds);
Int64 DateTimeToUnix(TDateTime DateTime);

// The short names of days (Sunday first) and months: the C locale's English names.
extern const char* const ShortDayNames[7];
extern const char* const ShortMonthNames[12];

// Specifiers: yyyy yy m mm mmm d dd ddd h hh n nn s ss z zzz, "m" after "h" is minutes,
// text in '...' or "..." is copied; other characters are copied as they are.
std::string FormatDateTime(std::string_view Format, TDateTime DateTime);
std::string DateToStr(TDateTime DateTime);  // yyyy-mm-dd
std::string TimeToStr(TDateTime DateTime);  // hh:nn:ss
