// Numbers of an EXIF block that no field can hold (NaN, infinities, 1e300, beyond int32,
// negative resolutions) leave their fields at the absent values, in both byte orders and
// through the record's setters; the test build's UndefinedBehaviorSanitizer catches any
// plain conversion of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "io/ieexifblock.h"
#include "io/ioparams.h"
#include "tests/io/exif_builder.h"

namespace {

using exiftest::Field;
using exiftest::TIFFBuilder;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool Marked(const TIOParamsVals& P, int32_t Tag)
{
    return std::find(P.EXIFTags.begin(), P.EXIFTags.end(), Tag) != P.EXIFTags.end();
}

// Every numeric field that reaches an integer or a resolution holds the value V.
std::vector<uint8_t> BlockOf(bool Little, const std::function<Field(const TIFFBuilder&, uint16_t)>& V)
{
    TIFFBuilder T(Little);
    T.Main = {V(T, 274), V(T, 282), V(T, 283), T.Short(296, {2}), V(T, 531), V(T, 18246)};
    T.EXIF = {V(T, 33434), V(T, 34850), V(T, 34855), V(T, 37383), V(T, 40962), V(T, 41986), V(T, 41989)};
    T.GPS = {V(T, 0), V(T, 5)};
    return T.Build();
}

TEST(EXIFValues, NumbersNoFieldHoldsStayAbsent)
{
    struct Case {
        const char* Name;
        std::function<Field(const TIFFBuilder&, uint16_t)> Value;
        bool IntegerHeld;  // an int32 field takes it (truncated)
        bool DoubleHeld;   // a double field takes it
    } Cases[] = {
        {"NaN", [](const TIFFBuilder& T, uint16_t Tag) { return T.Double(Tag, {kNaN}); }, false, false},
        {"infinity", [](const TIFFBuilder& T, uint16_t Tag) { return T.Double(Tag, {kInf}); }, false, false},
        {"minus infinity", [](const TIFFBuilder& T, uint16_t Tag) { return T.Float(Tag, {-float(kInf)}); }, false,
         false},
        {"1e300", [](const TIFFBuilder& T, uint16_t Tag) { return T.Double(Tag, {1e300}); }, false, true},
        {"3e38 as a float", [](const TIFFBuilder& T, uint16_t Tag) { return T.Float(Tag, {3e38f}); }, false, true},
        {"4294967295/1", [](const TIFFBuilder& T, uint16_t Tag) { return T.Rational(Tag, {{4294967295u, 1}}); },
         false, true},
        {"4294967295 as a long", [](const TIFFBuilder& T, uint16_t Tag) { return T.Long(Tag, {4294967295u}); }, false,
         true},
        {"-300/1", [](const TIFFBuilder& T, uint16_t Tag) { return T.SRational(Tag, {{-300, 1}}); }, true, true},
    };
    for (const bool Little : {true, false}) {
        for (const auto& C : Cases) {
            SCOPED_TRACE(std::string(C.Name) + (Little ? " little-endian" : " big-endian"));
            const auto Block = BlockOf(Little, C.Value);
            TIOParamsVals P;
            P.SetDpiX(150);
            P.SetDpiY(150);
            ASSERT_TRUE(ParseEXIFBlock(Block.data(), int32_t(Block.size()), P));
            EXPECT_EQ(P.DpiX, 150) << "no resolution: the DPI stays";
            EXPECT_EQ(P.DpiY, 150);
            EXPECT_EQ(P.EXIFXResolution, 0.0);
            EXPECT_EQ(P.EXIFYResolution, 0.0);
            if (C.IntegerHeld) {
                EXPECT_EQ(P.EXIFExposureProgram, -300);
                EXPECT_EQ(P.EXIFRating, -300);
                EXPECT_EQ(P.EXIFISOSpeedRatings[0], -300);
                continue;
            }
            EXPECT_EQ(P.TIFFOrientation, 1);
            EXPECT_EQ(P.EXIFYCbCrPositioning, -1);
            EXPECT_EQ(P.EXIFRating, -1);
            EXPECT_EQ(P.EXIFExposureProgram, -1);
            EXPECT_FALSE(Marked(P, 34850));
            EXPECT_EQ(P.EXIFMeteringMode, -1);
            EXPECT_EQ(P.EXIFPixelXDimension, 0);
            EXPECT_FALSE(Marked(P, 40962));
            EXPECT_EQ(P.EXIFISOSpeedRatings[0], 0);
            EXPECT_EQ(P.EXIFExposureMode, -1);
            EXPECT_EQ(P.EXIFFocalLengthIn35mmFilm, -1);
            EXPECT_EQ(P.EXIFGPSVersionID, "0");
            EXPECT_EQ(P.EXIFGPSAltitudeRef, "0");
            EXPECT_EQ(Marked(P, 33434), C.DoubleHeld);
            if (!C.DoubleHeld) {
                EXPECT_EQ(P.EXIFExposureTime, -1.0);
            }
        }
    }
}

// The setters themselves: a resolution that is no number from 0 to int32's maximum is
// absent and leaves the DPI; a NaN or infinite EXIF value is absent and unmarked.
TEST(EXIFValues, SettersKeepInvalidValuesAbsent)
{
    for (const double V : {kNaN, kInf, -kInf, 1e300, -1.0, -0.75, 2147483648.0}) {
        SCOPED_TRACE(V);
        TIOParamsVals P;
        P.SetDpiX(96);
        P.SetDpiY(96);
        P.SetEXIFXResolution(V);
        P.SetEXIFYResolution(V);
        EXPECT_EQ(P.DpiX, 96);
        EXPECT_EQ(P.DpiY, 96);
        EXPECT_EQ(P.EXIFXResolution, 0.0);
        EXPECT_EQ(P.EXIFYResolution, 0.0);
    }
    TIOParamsVals P;
    P.SetEXIFXResolution(2147483647.0);
    EXPECT_EQ(P.DpiX, INT32_MAX);
    for (const double V : {kNaN, kInf, -kInf}) {
        P.SetEXIFFocalLength(V);
        EXPECT_EQ(P.EXIFFocalLength, -1.0);
        EXPECT_FALSE(Marked(P, 37386));
        P.SetEXIFBrightnessValue(V);
        EXPECT_EQ(P.EXIFBrightnessValue, -1000.0);
        EXPECT_FALSE(Marked(P, 37379));
    }
}

}  // namespace
