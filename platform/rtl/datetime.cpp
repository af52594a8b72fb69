/*
 * Handles date and time values as TDateTime: days since 1899-12-30, with the fraction as the time
 * of day. Encoding checks the fields and adds the day count from DaysFromCivil to the epoch
 * offset. Decoding first rounds to whole milliseconds through ToMSecs, then splits days from the
 * time, and CivilFromDays gives the date. Now reads the local clock, and FormatDateTime builds
 * text from letter runs using both decoders.
 */
#include "platform/rtl/datetime.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/rtl/sysutils.h"

// Days start with Sunday and are indexed by DayOfWeek minus one.
const char* const ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

namespace {
constexpr Int64 kUnixEpochDays = 25569;  // 1970-01-01 as a TDateTime
constexpr double kMSecsPerDay = 86400000.0;

// Days since 1970-01-01 of a civil date (proleptic Gregorian calendar).
Int64 DaysFromCivil(Int64 Y, unsigned M, unsigned D) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day ends the counted year.
    Y -= M <= 2;
    const Int64 Era = (Y >= 0 ? Y : Y - 399) / 400;
    const unsigned Yoe = static_cast<unsigned>(Y - Era * 400);
    // This is the day within the March-based year: March 1 gives (153 * 0 + 2) / 5 = 0, and
    // January 1 gives (153 * 10 + 2) / 5 = 306.
    const unsigned Doy = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
    const unsigned Doe = Yoe * 365 + Yoe / 4 - Yoe / 100 + Doy;
    // Tracing 1970-01-01: Y 1969 gives era 4, Yoe 369 and Doy 306, so 584388 + 135080 = 719468,
    // and the result is 0.
    return Era * 146097 + static_cast<Int64>(Doe) - 719468;
}

void CivilFromDays(Int64 Z, Int64& Y, unsigned& M, unsigned& D) {
    Z += 719468;
    const Int64 Era = (Z >= 0 ? Z : Z - 146096) / 146097;
    const unsigned Doe = static_cast<unsigned>(Z - Era * 146097);
    // Leap days in the era are removed before dividing, so a leap year's last day stays in that
    // year.
    const unsigned Yoe = (Doe - Doe / 1460 + Doe / 36524 - Doe / 146096) / 365;
    const unsigned Doy = Doe - (365 * Yoe + Yoe / 4 - Yoe / 100);
    const unsigned Mp = (5 * Doy + 2) / 153;
    D = Doy - (153 * Mp + 2) / 5 + 1;
    M = Mp < 10 ? Mp + 3 : Mp - 9;
    Y = static_cast<Int64>(Yoe) + Era * 400 + (M <= 2);
}

// Whole milliseconds since 1899-12-30 00:00, as the framework rounds them.
Int64 ToMSecs(TDateTime DT) {
    // The fraction counts forward from the floor even for negative values: -0.25 gives Days -1
    // plus 0.75 of a day, which is -21600000.
    const double Days = std::floor(DT);
    return static_cast<Int64>(Days) * 86400000 + static_cast<Int64>(std::llround((DT - Days) * kMSecsPerDay));
}
}  // namespace

bool IsLeapYear(Word Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Result) {
    static const Word DaysIn[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1) return false;
    if (Day > DaysIn[Month - 1] + (Month == 2 && IsLeapYear(Year))) return false;
    // 1970-01-01 gives 0 + 25569 = 25569, with no fraction.
    Result = static_cast<TDateTime>(DaysFromCivil(Year, Month, Day) + kUnixEpochDays);
    return true;
}

bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Result) {
    if (Hour > 23 || Min > 59 || Sec > 59 || MSec > 999) return false;
    // 12:00:00.000 gives 43200000 / 86400000 = 0.5.
    Result = ((Hour * 3600.0 + Min * 60.0 + Sec) * 1000.0 + MSec) / kMSecsPerDay;
    return true;
}

TDateTime EncodeDate(Word Year, Word Month, Word Day) {
    TDateTime R;
    if (!TryEncodeDate(Year, Month, Day, R)) throw EConvertError("Invalid argument to date encode");
    return R;
}

TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec) {
    TDateTime R;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, R)) throw EConvertError("Invalid argument to time encode");
    return R;
}

void DecodeDate(TDateTime DateTime, Word& Year, Word& Month, Word& Day) {
    const Int64 MS = ToMSecs(DateTime);
    // This is floor division, so times before 1899-12-30 fall on the day before. A time whose
    // fraction rounds up to 86400000 ms moves to the next date.
    const Int64 Days = (MS >= 0 ? MS : MS - 86399999) / 86400000;
    Int64 Y;
    unsigned M, D;
    CivilFromDays(Days - kUnixEpochDays, Y, M, D);
    Year = static_cast<Word>(Y);
    Month = static_cast<Word>(M);
    Day = static_cast<Word>(D);
}

void DecodeTime(TDateTime DateTime, Word& Hour, Word& Min, Word& Sec, Word& MSec) {
    // The % operator keeps the sign of MS, so negative values are moved into 0..86399999.
    Int64 MS = ToMSecs(DateTime) % 86400000;
    if (MS < 0) MS += 86400000;
    Hour = static_cast<Word>(MS / 3600000);
    Min = static_cast<Word>(MS / 60000 % 60);
    Sec = static_cast<Word>(MS / 1000 % 60);
    MSec = static_cast<Word>(MS % 1000);
}

// Returns 1 for Sunday through 7 for Saturday: Days 0 gives 6 % 7 + 1 = 7, and Days -1 gives 6.
Word DayOfWeek(TDateTime DateTime) {
    const Int64 Days = static_cast<Int64>(std::floor(DateTime));
    // 1899-12-30 was a Saturday.
    return static_cast<Word>(((Days + 6) % 7 + 7) % 7 + 1);
}

// Seconds since 1970-01-01 become days added to 25569; 86400 seconds add 1.
TDateTime UnixToDateTime(Int64 Seconds) { return kUnixEpochDays + Seconds / 86400.0; }

Int64 DateTimeToUnix(TDateTime DateTime) {
    return static_cast<Int64>(std::llround((DateTime - kUnixEpochDays) * 86400.0));
}

TDateTime Now() {
    using namespace std::chrono;
    const auto T = system_clock::now();
    const std::time_t Secs = system_clock::to_time_t(T);
    std::tm Local{};
    localtime_r(&Secs, &Local);
    // Milliseconds of the current second, taken from the same clock reading as Secs.
    const auto MS = duration_cast<milliseconds>(T.time_since_epoch()).count() % 1000;
    TDateTime D = 0, Tm = 0;
    TryEncodeDate(static_cast<Word>(Local.tm_year + 1900), static_cast<Word>(Local.tm_mon + 1),
                  static_cast<Word>(Local.tm_mday), D);
    TryEncodeTime(static_cast<Word>(Local.tm_hour), static_cast<Word>(Local.tm_min),
                  static_cast<Word>(std::min(Local.tm_sec, 59)), static_cast<Word>(MS), Tm);
    return D + Tm;
}

// Date keeps only the whole days of Now, and Time only its fraction.
TDateTime Date() { return std::floor(Now()); }

TDateTime Time() {
    const TDateTime N = Now();
    return N - std::floor(N);
}

// Quoted text is copied without its quotes, and letters match in either case. Runs of y, m, d, h,
// n, s or z are read whole, and their length picks the form.
std::string FormatDateTime(std::string_view Format, TDateTime DateTime) {
    Word Y, Mo, D, H, Mi, S, MS;
    DecodeDate(DateTime, Y, Mo, D);
    DecodeTime(DateTime, H, Mi, S, MS);
    // V with leading zeros up to Width digits.
    auto Padded = [](int V, size_t Width) {
        std::string S = std::to_string(V);
        if (S.size() < Width) S.insert(S.begin(), Width - S.size(), '0');
        return S;
    };
    auto Two = [&Padded](int V) { return Padded(V, 2); };
    std::string Out;
    bool AfterHour = false;
    for (size_t I = 0; I < Format.size();) {
        const char C = Format[I];
        if (C == '\'' || C == '"') {
            const size_t End = Format.find(C, I + 1);
            // An unclosed quote copies the rest of the pattern.
            Out.append(Format.substr(I + 1, (End == std::string_view::npos ? Format.size() : End) - I - 1));
            I = End == std::string_view::npos ? Format.size() : End + 1;
            continue;
        }
        const char L = static_cast<char>(C >= 'A' && C <= 'Z' ? C + 32 : C);
        size_t N = 1;
        while (I + N < Format.size() && (Format[I + N] | 0x20) == L && (L == 'y' || L == 'm' || L == 'd' || L == 'h' ||
                                                                         L == 'n' || L == 's' || L == 'z'))
            ++N;
        I += N;
        switch (L) {
            // y and yy give the last two digits; three or more give the full year.
            case 'y': Out += N <= 2 ? Two(Y % 100) : std::to_string(Y); break;
            case 'm':
                // After an h, with only spaces or colons between, m and mm give minutes, so "h:m"
                // prints both. mmm and longer always give the month name.
                if (AfterHour && N <= 2) Out += N == 1 ? std::to_string(Mi) : Two(Mi);
                else if (N >= 3) Out += ShortMonthNames[Mo - 1];
                else Out += N == 1 ? std::to_string(Mo) : Two(Mo);
                break;
            case 'd':
                if (N >= 3) Out += ShortDayNames[DayOfWeek(DateTime) - 1];
                else Out += N == 1 ? std::to_string(D) : Two(D);
                break;
            case 'h': Out += N == 1 ? std::to_string(H) : Two(H); break;
            case 'n': Out += N == 1 ? std::to_string(Mi) : Two(Mi); break;
            case 's': Out += N == 1 ? std::to_string(S) : Two(S); break;
            // z pads to at least one digit; zz and longer pad to three.
            case 'z': Out += Padded(MS, N == 1 ? 1 : 3); break;
            // Any other character, a letter included, is copied as it stands.
            default: Out.append(Format.substr(I - N, N)); break;
        }
        // Spaces and colons keep the hour mark for a following m, and anything else clears it.
        if (L == 'h') AfterHour = true;
        else if (L != ' ' && L != ':') AfterHour = false;
    }
    return Out;
}

std::string DateToStr(TDateTime DateTime) { return FormatDateTime("yyyy-mm-dd", DateTime); }

std::string TimeToStr(TDateTime DateTime) { return FormatDateTime("hh:nn:ss", DateTime); }
