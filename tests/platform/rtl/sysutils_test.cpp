/*
 * Tests the numeric and text routines: rounding and truncation, including garbage input; MulDiv;
 * the seeded random generator; integer and float conversion both ways; string helpers; Format with
 * its specifiers; and the exception types with their messages.
 */
#include "platform/rtl/sysutils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

TEST(SysUtilsRound, HalvesGoToEvenAndTruncDropsFraction) {
    struct Case {
        double V;
        Int64 Rounded, Truncated;
    };
    // Round takes halves to the even neighbour (2.5 gives 2, 127.5 gives 128), and Trunc drops the
    // fraction toward zero. 1e15 + 0.5 is exact in a double and rounds to the even 1e15.
    const Case Cases[] = {{0.5, 0, 0},    {1.5, 2, 1},     {2.5, 2, 2},     {127.5, 128, 127},
                          {-0.5, 0, 0},   {-1.5, -2, -1},  {-2.5, -2, -2},  {2.4999, 2, 2},
                          {-2.51, -3, -2}, {1e15 + 0.5, 1000000000000000, 1000000000000000}};
    for (const Case& C : Cases) {
        EXPECT_EQ(Round(C.V), C.Rounded) << C.V;
        EXPECT_EQ(Trunc(C.V), C.Truncated) << C.V;
    }
    // The long double, float and integer arguments give the same rounding.
    EXPECT_EQ(Round(2.5L), 2);
    EXPECT_EQ(Round(3.5f), 4);
    EXPECT_EQ(Round(7), 7);
}

TEST(SysUtilsRound, GarbageSaturatesInsteadOfOverflowing) {
    // NaN gives 0, and values outside Int64 stick at its limits.
    EXPECT_EQ(Round(std::nan("")), 0);
    EXPECT_EQ(Trunc(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(Round(1e300), std::numeric_limits<Int64>::max());
    EXPECT_EQ(Trunc(-1e300), std::numeric_limits<Int64>::min());
    EXPECT_EQ(Round(std::numeric_limits<double>::infinity()), std::numeric_limits<Int64>::max());
}

TEST(SysUtilsMulDiv, RoundsHalvesAwayFromZeroAndFlagsBadResults) {
    struct Case {
        Integer A, B, C, Expected;
    };
    // Halves go away from zero: 5*1/2 is 2.5, giving 3, and -2.5 gives -3; 2/3 gives 1 and 1/3
    // gives 0. 100000 squared is 1e10, beyond 32 bits. A zero divisor or a result beyond Integer
    // gives -1.
    const Case Cases[] = {
        {10, 10, 4, 25},     {5, 1, 2, 3},       {-5, 1, 2, -3},     {5, -1, 2, -3},   {-5, -1, 2, 3},
        {7, 1, 2, 4},        {1, 1, 3, 0},       {2, 1, 3, 1},       {5, 1, -2, -3},
        {100000, 100000, 100000, 100000},         // the product needs 64 bits
        {1, 1, 0, -1},       {0, 5, 0, -1},       // zero divisor
        {2147483647, 2, 1, -1},                    // result beyond Integer
        {-2147483647 - 1, 1, 1, -2147483647 - 1},
    };
    for (const Case& C : Cases) EXPECT_EQ(MulDiv(C.A, C.B, C.C), C.Expected) << C.A << "*" << C.B << "/" << C.C;
}

TEST(SysUtilsRandom, SeedRepeatsTheSequenceAndStaysInRange) {
    // RandSeed is shared state; setting it again repeats the same sequence.
    RandSeed = 12345;
    std::vector<Integer> First;
    for (int I = 0; I < 50; ++I) First.push_back(Random(10));
    RandSeed = 12345;
    std::set<Integer> Seen;
    for (int I = 0; I < 50; ++I) {
        const Integer R = Random(10);
        EXPECT_EQ(R, First[I]);
        Seen.insert(R);
    }
    EXPECT_GE(*Seen.begin(), 0);
    EXPECT_LE(*Seen.rbegin(), 9);
    EXPECT_GT(Seen.size(), 5u);
    // A range of zero or below gives 0.
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(Random(-3), 0);
    const Extended F = Random();
    EXPECT_GE(F, 0);
    EXPECT_LT(F, 1);
}

TEST(SysUtilsText, IntegerConversions) {
    // IntToHex pads to at least the given digits, and -1 gives sixteen F's, so the value is taken
    // as 64 bits.
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(0x7FFFFFFF, 8), "7FFFFFFF");
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(IntToStr(-42), "-42");
    struct Case {
        const char* S;
        Integer Expected;
    };
    // $ and 0x mark hex, and leading spaces are allowed but trailing ones are not. 2147483648
    // overflows Integer, while -2147483648 just fits.
    const Case Cases[] = {{"12", 12}, {"  -7", -7}, {"+3", 3}, {"$1F", 31}, {"0x10", 16},
                          {"", 99},   {"12a", 99},  {"1 ", 99}, {"2147483648", 99}, {"-2147483648", -2147483647 - 1}};
    for (const Case& C : Cases) EXPECT_EQ(StrToIntDef(C.S, 99), C.Expected) << C.S;
    EXPECT_THROW(StrToInt("x"), EConvertError);
}

TEST(SysUtilsText, StringHelpers) {
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    // Only ASCII letters change case.
    EXPECT_EQ(UpperCase("abcÿz"), "ABCÿZ");
    EXPECT_EQ(LowerCase("ABC"), "abc");
    EXPECT_TRUE(SameText("Hello", "hELLO"));
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    // Copy counts from 1, treats index 0 as 1, clips the count, and gives an empty string past the
    // end.
    EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Copy("abcdef", 5, 100), "ef");
    EXPECT_EQ(Copy("abcdef", 0, 2), "ab");
    EXPECT_EQ(Copy("abcdef", 7, 1), "");
    // Pos counts from 1 and gives 0 when there is no match.
    EXPECT_EQ(Pos("cd", "abcdef"), 3);
    EXPECT_EQ(Pos("x", "abcdef"), 0);
    EXPECT_EQ(StringReplaceAll("a,b,,c", ",", ";"), "a;b;;c");
}

TEST(SysUtilsFloat, GeneralFormatWithFifteenDigits) {
    struct Case {
        long double V;
        const char* Expected;
    };
    // Fifteen significant digits, with exponent form from 1e15 up and below 0.00001: 0.00001 stays
    // plain, 0.000001 becomes 1E-6, and 1e14 stays plain.
    const Case Cases[] = {
        {0.5, "0.5"},   {595, "595"},   {-1, "-1"},   {0, "0"},   {0.1, "0.1"},  {1.0L / 3, "0.333333333333333"},
        {0.00001, "0.00001"}, {0.000001, "1E-6"}, {1.5e20, "1.5E20"}, {1e15, "1E15"}, {1e14, "100000000000000"},
        {-0.000123456, "-0.000123456"}, {123456.789, "123456.789"}, {2.675, "2.675"},
    };
    for (const Case& C : Cases) EXPECT_EQ(FloatToStr(C.V), C.Expected);
    // NaN and negative infinity print as words.
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity()), "-INF");
}

TEST(SysUtilsFloat, OtherFormatsAndTheSeparator) {
    EXPECT_EQ(FloatToStrF(3.14159, ffFixed, 15, 2), "3.14");
    // Decimal digits round half away from zero after taking 18 significant digits, so the
    // double nearest 12.345 (just above) rounds up and the one nearest 2.675 (below) down.
    EXPECT_EQ(FloatToStrF(2.5, ffFixed, 15, 0), "3");
    EXPECT_EQ(FloatToStrF(12.345, ffFixed, 15, 2), "12.35");
    EXPECT_EQ(FloatToStrF(2.675, ffFixed, 15, 2), "2.67");
    // Rounding can carry into a new digit: 9.999 gives 10.00.
    EXPECT_EQ(FloatToStrF(9.999, ffFixed, 15, 2), "10.00");
    EXPECT_EQ(FloatToStrF(0.006, ffFixed, 15, 2), "0.01");
    // A value that rounds to zero loses its minus sign.
    EXPECT_EQ(FloatToStrF(-0.001, ffFixed, 15, 2), "0.00");
    EXPECT_EQ(FloatToStrF(1234567.891, ffNumber, 15, 2), "1,234,567.89");
    // ffExponent uses the precision as significant digits and the last argument as the least
    // number of exponent digits: 4 and 2 give 1.235E+03, and 3 and 0 give 1.20E-4.
    EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 4, 2), "1.235E+03");
    EXPECT_EQ(FloatToStrF(0.00012, ffExponent, 3, 0), "1.20E-4");
    // The first field is the decimal separator and the second the thousands separator, as
    // "1.234,5" shows.
    TFormatSettings Comma{',', '.'};
    EXPECT_EQ(FloatToStr(0.5, Comma), "0,5");
    EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 1, Comma), "1.234,5");
}

TEST(SysUtilsFloat, ParsingFollowsTheSeparator) {
    TFormatSettings Point{'.', ','}, Comma{',', '.'};
    struct Case {
        const char* S;
        const TFormatSettings* Settings;
        bool Ok;
        long double V;
    };
    // Spaces around the number, a sign, an exponent and a leading point are accepted. The other
    // separator, words such as inf and nan, a bare sign or exponent, and a second point are
    // refused.
    const Case Cases[] = {
        {"1.5", &Point, true, 1.5},   {" -2.25 ", &Point, true, -2.25}, {"1e3", &Point, true, 1000},
        {"+1.5E-2", &Point, true, 0.015}, {".5", &Point, true, 0.5},  {"1,5", &Point, false, 0},
        {"1,5", &Comma, true, 1.5},   {"1.5", &Comma, false, 0},       {"", &Point, false, 0},
        {"abc", &Point, false, 0},    {"1e", &Point, false, 0},        {"inf", &Point, false, 0},
        {"nan", &Point, false, 0},    {"1.2.3", &Point, false, 0},     {"-", &Point, false, 0},
    };
    for (const Case& C : Cases) {
        Extended V = 0;
        EXPECT_EQ(TryStrToFloat(C.S, V, *C.Settings), C.Ok) << C.S;
        if (C.Ok) {
            // The values are compared within a tolerance, since decimal fractions are not exact in
            // binary.
            EXPECT_NEAR(static_cast<double>(V), static_cast<double>(C.V), 1e-12) << C.S;
        }
    }
}

TEST(SysUtilsFormat, FrameworkSpecifiers) {
    // %f with no precision gives two decimals.
    EXPECT_EQ(Format("Rotate %f", 12.5), "Rotate 12.50");
    EXPECT_EQ(Format("%.1f", 0.26), "0.3");
    EXPECT_EQ(Format("Resample %d, %d", 640, 480), "Resample 640, 480");
    EXPECT_EQ(Format("Cannot open file \"%s\". %s", std::string("/a b"), "gone"), "Cannot open file \"/a b\". gone");
    // The width pads on the left, or on the right with "-", and a precision on %d sets the least
    // number of digits.
    EXPECT_EQ(Format("%5d|%-5d|%.3d", 42, 42, 7), "   42|42   |007");
    EXPECT_EQ(Format("%x %.4x", 255, 255u), "FF 00FF");
    // After %0:s the plain %s takes the next argument, index 1, so "b" appears twice.
    EXPECT_EQ(Format("%1:s %0:s %s", "a", "b"), "b a b");
    EXPECT_EQ(Format("%.2s|%s%%", "abc", 'z'), "ab|z%");
    // The * takes the width from the argument list.
    EXPECT_EQ(Format("%*d", 4, 1), "   1");
    EXPECT_EQ(Format("%g", 0.5), "0.5");
    // A wrong argument type, a missing argument or an unknown specifier each raise EConvertError.
    EXPECT_THROW(Format("%d", "text"), EConvertError);
    EXPECT_THROW(Format("%s %s", "one"), EConvertError);
    EXPECT_THROW(Format("%q", 1), EConvertError);
}

TEST(SysUtilsExceptions, CarryTheirTextAndDeriveFromException) {
    try {
        throw EFOpenError("Cannot open file \"x\". No such file or directory");
    } catch (const EStreamError& E) {
        EXPECT_STREQ(E.what(), "Cannot open file \"x\". No such file or directory");
        EXPECT_EQ(E.Message(), E.what());
    }
    EXPECT_THROW(throw EReadError(SReadError), Exception);
    EXPECT_THROW(Abort(), EAbort);
    // Error code 2 has a non-empty system message.
    EXPECT_FALSE(SysErrorMessage(2).empty());
}
