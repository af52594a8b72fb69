// Conversions of file numbers to integers: every value a file can hold, the edges of the
// target types included, converts without undefined behaviour (the test build runs under
// UndefinedBehaviorSanitizer, which reports a plain cast of these).
#include "core/iesaturate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(IESaturate, ToIntegerTruncatesWhatFitsAndRefusesTheRest)
{
    struct Case {
        double Value;
        std::optional<int32_t> Int32;
        std::optional<uint32_t> UInt32;
        std::optional<int16_t> Int16;
    } Cases[] = {
        {0.0, 0, 0u, 0},
        {-0.0, 0, 0u, 0},
        {72.9, 72, 72u, 72},
        {-72.9, -72, std::nullopt, -72},
        {-0.9, 0, 0u, 0},  // truncates to 0, which every type holds
        {2147483647.0, 2147483647, 2147483647u, std::nullopt},
        {2147483647.99, 2147483647, 2147483647u, std::nullopt},
        {2147483648.0, std::nullopt, 2147483648u, std::nullopt},
        {-2147483648.0, INT32_MIN, std::nullopt, std::nullopt},
        {-2147483648.99, INT32_MIN, std::nullopt, std::nullopt},
        {-2147483649.0, std::nullopt, std::nullopt, std::nullopt},
        {4294967295.0, std::nullopt, 4294967295u, std::nullopt},
        {4294967296.0, std::nullopt, std::nullopt, std::nullopt},
        {32767.5, 32767, 32767u, 32767},
        {32768.0, 32768, 32768u, std::nullopt},
        {-32769.0, -32769, std::nullopt, std::nullopt},
        {1e300, std::nullopt, std::nullopt, std::nullopt},
        {-1e300, std::nullopt, std::nullopt, std::nullopt},
        {kInf, std::nullopt, std::nullopt, std::nullopt},
        {-kInf, std::nullopt, std::nullopt, std::nullopt},
        {kNaN, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(IEToInteger<int32_t>(C.Value), C.Int32) << C.Value;
        EXPECT_EQ(IEToInteger<uint32_t>(C.Value), C.UInt32) << C.Value;
        EXPECT_EQ(IEToInteger<int16_t>(C.Value), C.Int16) << C.Value;
    }
}

// The 64-bit edges lie where a double has no neighbours one apart; single-precision floats
// (TIFF type 11) convert as well.
TEST(IESaturate, WideTargetsAndFloatSources)
{
    EXPECT_EQ(IEToInteger<int64_t>(9223372036854775808.0), std::nullopt);  // 2^63
    EXPECT_EQ(IEToInteger<int64_t>(9223372036854774784.0), int64_t{9223372036854774784});
    EXPECT_EQ(IEToInteger<uint64_t>(18446744073709551616.0), std::nullopt);  // 2^64
    EXPECT_EQ(IEToInteger<uint64_t>(18446744073709549568.0), uint64_t{18446744073709549568u});
    EXPECT_EQ(IEToInteger<int64_t>(-9223372036854777856.0), std::nullopt);
    EXPECT_EQ(IEToInteger<int32_t>(3e38f), std::nullopt);
    EXPECT_EQ(IEToInteger<int32_t>(2147483648.0f), std::nullopt);  // 2^31, the nearest float to int32's maximum
    EXPECT_EQ(IEToInteger<int32_t>(2147483520.0f), 2147483520);
    EXPECT_EQ(IEToInteger<uint8_t>(std::numeric_limits<float>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(IEToInteger<uint8_t>(255.5f), uint8_t{255});
    EXPECT_EQ(IEToInteger<uint8_t>(256.0f), std::nullopt);
}

TEST(IESaturate, SaturateHoldsTheNearestBound)
{
    struct Case {
        double Value;
        int32_t Int32;
        uint16_t UInt16;
    } Cases[] = {
        {12.7, 12, 12},          {-12.7, -12, 0},       {1e300, INT32_MAX, 65535}, {-1e300, INT32_MIN, 0},
        {kInf, INT32_MAX, 65535}, {-kInf, INT32_MIN, 0}, {kNaN, 0, 0},              {65535.9, 65535, 65535},
        {65536.0, 65536, 65535},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(IESaturate<int32_t>(C.Value), C.Int32) << C.Value;
        EXPECT_EQ(IESaturate<uint16_t>(C.Value), C.UInt16) << C.Value;
    }
}

}  // namespace
