// The platform's colour management: opening profiles, refusing bytes that are none,
// colour types that must fit the profiles, and the built-in CMYK profile read the same
// way by ImageMagick.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/icc/icm.h"
#include "tests/support/iccprofiles.h"
#include "tests/support/support.h"

namespace {

// Wraps the bytes as an in-memory profile; empty, all-zero or random bytes must yield nullptr.
HPROFILE OpenBytes(const std::vector<uint8_t>& Bytes)
{
    PROFILE P;
    P.dwType = PROFILE_MEMBUFFER;
    P.pProfileData = Bytes.data();
    P.cbDataSize = static_cast<uint32_t>(Bytes.size());
    return OpenColorProfileA(P);
}

// Opens a profile by file name; the size passed is the name's array size, terminator included, as
// with sizeof StandardRGBProfileName.
HPROFILE OpenStandard(const char* Name, uint32_t Size)
{
    PROFILE P;
    P.dwType = PROFILE_FILENAME;
    P.pProfileData = Name;
    P.cbDataSize = Size;
    return OpenColorProfileA(P);
}

// A two-step transform from From to To with perceptual intent for both profiles.
HTRANSFORM Transform(HPROFILE From, HPROFILE To)
{
    const HPROFILE Profiles[2] = {From, To};
    const uint32_t Intents[2] = {ICM_INTENT_PERCEPTUAL, ICM_INTENT_PERCEPTUAL};
    return CreateMultiProfileTransform(Profiles, 2, Intents, 2, BEST_MODE | USE_RELATIVE_COLORIMETRIC,
                                       INDEX_DONT_CARE);
}

TEST(ICMTest, OpeningProfiles)
{
    // A fixed seed makes the 4096 bytes of noise the same on every run.
    std::mt19937 Random(11);
    std::vector<uint8_t> Noise(4096);
    for (auto& V : Noise) V = static_cast<uint8_t>(Random());
    EXPECT_EQ(OpenBytes(Noise), nullptr);
    EXPECT_EQ(OpenBytes({}), nullptr);
    EXPECT_EQ(OpenBytes(std::vector<uint8_t>(100, 0)), nullptr);
    // An unknown name is refused.
    EXPECT_EQ(OpenStandard("other.icm", 10), nullptr);
    EXPECT_FALSE(CloseColorProfile(nullptr));

    HPROFILE Std = OpenStandard(StandardRGBProfileName, sizeof StandardRGBProfileName);
    ASSERT_NE(Std, nullptr);
    EXPECT_EQ(GetProfileColorType(Std), COLOR_RGB);
    HPROFILE Grey = OpenBytes(testsupport::GrayProfile());
    ASSERT_NE(Grey, nullptr);
    EXPECT_EQ(GetProfileColorType(Grey), COLOR_GRAY);
    HPROFILE CMYK = OpenBytes(BuiltInCMYKProfile());
    ASSERT_NE(CMYK, nullptr);
    EXPECT_EQ(GetProfileColorType(CMYK), COLOR_CMYK);
    EXPECT_TRUE(CloseColorProfile(Std));
    EXPECT_TRUE(CloseColorProfile(Grey));
    EXPECT_TRUE(CloseColorProfile(CMYK));
}

TEST(ICMTest, TypesMustFitAndTransformsOutliveTheirProfiles)
{
    HPROFILE Grey = OpenBytes(testsupport::GrayProfile());
    HPROFILE Std = OpenStandard(StandardRGBProfileName, sizeof StandardRGBProfileName);
    ASSERT_TRUE(Grey && Std);
    const HPROFILE One[1] = {Grey};
    // A single profile is not enough for a transform.
    EXPECT_EQ(CreateMultiProfileTransform(One, 1, nullptr, 0, 0, 0), nullptr);
    HTRANSFORM T = Transform(Grey, Std);
    ASSERT_NE(T, nullptr);
    // Both profiles are closed while T is still used below, so the transform must work without
    // them.
    CloseColorProfile(Grey);
    CloseColorProfile(Std);

    COLOR In[2]{}, Out[2]{};
    In[0].channel[0] = 65535;  // white
    In[1].channel[0] = 0;      // black
    // 77 marks Out, showing that a failed call leaves the output as it was.
    Out[0].channel[0] = 77;
    // The input type must match the first profile (grey) and the output type the last (RGB); any
    // other pairing fails.
    EXPECT_FALSE(TranslateColors(T, In, 2, COLOR_RGB, Out, COLOR_RGB));
    EXPECT_FALSE(TranslateColors(T, In, 2, COLOR_GRAY, Out, COLOR_CMYK));
    EXPECT_EQ(Out[0].channel[0], 77);
    ASSERT_TRUE(TranslateColors(T, In, 2, COLOR_GRAY, Out, COLOR_RGB));
    for (int C = 0; C < 3; ++C) {
        // Grey white must come out near 65535 and black near 0 in each of the three RGB channels.
        EXPECT_GE(Out[0].channel[C], 65000);
        EXPECT_LE(Out[1].channel[C], 600);
    }
    EXPECT_TRUE(DeleteColorTransform(T));
    EXPECT_FALSE(DeleteColorTransform(nullptr));
    EXPECT_FALSE(TranslateColors(nullptr, In, 1, COLOR_GRAY, Out, COLOR_RGB));
}

// ImageMagick separates sRGB colours through the built-in profile as we do.
TEST(ICMTest, BuiltInCMYKProfileMatchesImageMagick)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir Dir;
    testsupport::WriteFileBytes(Dir.file("cmyk.icc"), BuiltInCMYKProfile());
    testsupport::WriteFileBytes(Dir.file("srgb.icc"), testsupport::SRGBProfile());

    HPROFILE Std = OpenStandard(StandardRGBProfileName, sizeof StandardRGBProfileName);
    HPROFILE CMYK = OpenBytes(BuiltInCMYKProfile());
    HTRANSFORM T = Transform(Std, CMYK);
    ASSERT_NE(T, nullptr);
    const int Colors[][3] = {{60, 154, 95}, {255, 255, 255}, {0, 0, 0}, {200, 30, 40}, {128, 128, 128}};
    for (const auto& C : Colors) {
        char ColorArg[64];
        std::snprintf(ColorArg, sizeof ColorArg, "xc:'rgb(%d,%d,%d)'", C[0], C[1], C[2]);
        // ImageMagick makes a 1 x 1 image of the colour, converts it from the sRGB profile to the
        // CMYK one and prints the pixel as 8-bit hex, two digits per ink, so four inks need at
        // least 8 characters.
        const auto Run = testsupport::RunTool(testsupport::ToolPath("convert") + " -size 1x1 " + ColorArg +
                                              " -profile " + testsupport::ShellQuote(Dir.file("srgb.icc")) +
                                              " -profile " + testsupport::ShellQuote(Dir.file("cmyk.icc")) +
                                              " -depth 8 -format '%[hex:u.p{0,0}]' info:");
        ASSERT_EQ(Run.exitCode, 0) << Run.output;
        ASSERT_GE(Run.output.size(), 8u) << Run.output;
        COLOR In{}, Out{};
        // Multiplying by 257 maps 0..255 onto 0..65535 exactly, e.g. 255 becomes 65535.
        for (int I = 0; I < 3; ++I) In.channel[I] = static_cast<uint16_t>(C[I] * 257);
        ASSERT_TRUE(TranslateColors(T, &In, 1, COLOR_RGB, &Out, COLOR_CMYK));
        for (int I = 0; I < 4; ++I) {
            const int Theirs = std::stoi(Run.output.substr(2 * I, 2), nullptr, 16);
            // The high byte of each 16-bit ink is compared with ImageMagick's 8-bit value,
            // allowing a difference of 3.
            EXPECT_NEAR(Out.channel[I] >> 8, Theirs, 3) << Run.output << " ink " << I;
        }
    }
    DeleteColorTransform(T);
    CloseColorProfile(Std);
    CloseColorProfile(CMYK);
}

}  // namespace
