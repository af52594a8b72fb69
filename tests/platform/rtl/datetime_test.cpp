/*
 * Tests the conversion of calendar dates to serial numbers and back, the rejection of invalid
 * dates and times, time decoding, the weekday, Unix time conversion, and date formatting with the
 * writers' format strings and the clock functions.
 */
#include "platform/rtl/datetime.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/sysutils.h"

TEST(DateTime, EncodeDecodeAgainstKnownSerials) {
    struct Case {
        Word Y, M, D;
        double Serial;
    };
    // Serial numbers of the framework's calendar: day 0 is 1899-12-30.
    const Case Cases[] = {{1899, 12, 30, 0}, {1900, 1, 1, 2}, {1970, 1, 1, 25569}, {2000, 2, 29, 36585},
                          {2024, 1, 2, 45293}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465}};
    // Example: 1900-01-01 is serial 2, because 1899-12-31 is day 1; dates before day 0, such as
    // year 1, have negative serials.
    for (const Case& C : Cases) {
        EXPECT_EQ(EncodeDate(C.Y, C.M, C.D), C.Serial) << C.Y << "-" << C.M << "-" << C.D;
        Word Y, M, D;
        // Adding 0.75 gives a time of day, which decoding must ignore.
        DecodeDate(C.Serial + 0.75, Y, M, D);
        EXPECT_EQ(Y, C.Y);
        EXPECT_EQ(M, C.M);
        EXPECT_EQ(D, C.D);
    }
    TDateTime R;
    // 2023 is not a leap year.
    EXPECT_FALSE(TryEncodeDate(2023, 2, 29, R));
    EXPECT_FALSE(TryEncodeDate(2024, 13, 1, R));
    // Hour 24 is out of range.
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, R));
    EXPECT_THROW(EncodeDate(2024, 4, 31), EConvertError);
    Word H, Mi, S, MS;
    DecodeTime(EncodeTime(23, 59, 58, 999), H, Mi, S, MS);
    EXPECT_EQ(H, 23);
    EXPECT_EQ(Mi, 59);
    EXPECT_EQ(S, 58);
    EXPECT_EQ(MS, 999);
    // A Tuesday gives 3, so the week counts Sunday as day 1.
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 2)), 3);  // a Tuesday
    EXPECT_EQ(DateTimeToUnix(UnixToDateTime(1700000000)), 1700000000);
}

TEST(DateTime, FormatsOfTheWriters) {
    // The date and the time add as plain serials, the time being a fraction of a day.
    const TDateTime T = EncodeDate(2024, 1, 2) + EncodeTime(3, 4, 5, 6);
    EXPECT_EQ(FormatDateTime("yyyymmddhhnnss", T), "20240102030405");
    EXPECT_EQ(FormatDateTime("ddd mmm dd hh:nn:ss yyyy", T), "Tue Jan 02 03:04:05 2024");
    // Text inside quotes is copied as it stands, and zzz gives the milliseconds padded to three
    // digits.
    EXPECT_EQ(FormatDateTime("d/m/yy h:mm 'at' zzz", T), "2/1/24 3:04 at 006");
    EXPECT_EQ(DateToStr(T), "2024-01-02");
    EXPECT_EQ(TimeToStr(T), "03:04:05");
    const TDateTime N = Now();
    // Date() carries no fraction of a day.
    EXPECT_EQ(Date(), std::floor(Date()));
    EXPECT_GE(Time(), 0);
    EXPECT_LT(Time(), 1);
    EXPECT_GT(N, EncodeDate(2020, 1, 1));
}
