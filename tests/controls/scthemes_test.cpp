/*
 * Checks the theme, Windows-version, text and font helpers. ThemePlatform() holds the settings the
 * theme code reads: whether visual styles are on, a per-kind element colour callback and a
 * colour-name reader. Tests set these and CurrentXPColorScheme, and the fixture resets both after
 * each test. The version test replaces ReportedWindowsVersion() and restores the saved value at
 * its end.
 */
#include "controls/scthemes.h"

#include <gtest/gtest.h>

#include "controls/sccolors.h"
#include "controls/scfonts.h"

namespace {

// Restores the theme stand-in after each test.
class ScThemes : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Assigning a default-built platform drops the callbacks a test installed, so they cannot
        // reach the next test.
        ThemePlatform() = TScThemePlatform{};
        CurrentXPColorScheme = 0;
    }
};

TEST_F(ScThemes, ClassicPathWithoutVisualStyles)
{
    // Without visual styles every kind gives clBtnFace, including the out-of-range 200.
    for (uint8_t kind : {0, 3, 6, 7, 200}) EXPECT_EQ(ThemeElementColor(kind), clBtnFace) << int(kind);
    TColor start = 0, stop = 0;
    CurrentXPColorScheme = 1;
    // Even with scheme 1 set, the classic path ignores the scheme and runs from clWindow to
    // clBtnFace darkened by 10.
    GetXPGradientColors(gcsMSOffice, start, stop);
    EXPECT_EQ(start, clWindow);
    EXPECT_EQ(stop, DarkenColor(clBtnFace, 10));
    // Leaves full colour on and sets the incremental search delay to 1500.
    InitializeScCommon();
    EXPECT_TRUE(DisplayHasFullColor);
    EXPECT_EQ(IncrementalSearchDelay, 1500);
}

TEST_F(ScThemes, WithVisualStylesTheSchemePairAndUnknownKindsAreWhite)
{
    ThemePlatform().VisualStylesEnabled = true;
    // The callback encodes the kind in red, so the result shows that kind 3 reached it; kind 7
    // gives white instead.
    ThemePlatform().ElementColor = [](uint8_t kind) { return RGB(kind, 0, 0); };
    EXPECT_EQ(ThemeElementColor(3), RGB(3, 0, 0));
    EXPECT_EQ(ThemeElementColor(7), RGB(255, 255, 255));
    const TColor pairs[3][2] = {{RGB(227, 239, 255), RGB(153, 187, 234)},
                                {RGB(255, 255, 237), RGB(184, 199, 146)},
                                {RGB(249, 249, 255), RGB(189, 188, 208)}};
    for (uint8_t scheme = 0; scheme < 3; ++scheme) {
        CurrentXPColorScheme = scheme;
        TColor start = 0, stop = 0;
        GetXPGradientColors(gcsMSOffice, start, stop);
        EXPECT_EQ(start, pairs[scheme][0]);
        EXPECT_EQ(stop, pairs[scheme][1]);
        GetXPGradientColors(gcsSystem, start, stop);
        EXPECT_EQ(start, clWindow);
    }
}

TEST_F(ScThemes, SchemeNameComparesUpperCased)
{
    // Matching ignores case but not spaces: "METALLIC " with a trailing space falls back to 0, as
    // does the empty name.
    const struct {
        const char* Name;
        uint8_t Scheme;
    } cases[] = {{"", 0}, {"NormalColor", 0}, {"HOMESTEAD", 1}, {"homestead", 1}, {"Metallic", 2}, {"METALLIC ", 0}};
    for (const auto& c : cases) {
        std::string name = c.Name;
        ThemePlatform().ReadColorName = [name] { return name; };
        EXPECT_EQ(ReadXPColorScheme(), c.Scheme) << '"' << c.Name << '"';
    }
    // With no reader installed the scheme is 0.
    ThemePlatform().ReadColorName = nullptr;
    EXPECT_EQ(ReadXPColorScheme(), 0);
}

TEST(ScWindowsVersion, KindsByPlatformAndVersion)
{
    const TScWindowsVersion saved = ReportedWindowsVersion();
    for (int kind = 0; kind <= 7; ++kind) EXPECT_FALSE(WindowsVersionIs(kind)) << kind;  // reported 6.1
    // Each version must match exactly one of kinds 0..6; kind 7 matches none of them.
    const struct {
        TScWindowsVersion Version;
        int Kind;
    } cases[] = {{{1, 4, 0}, 0}, {{2, 4, 0}, 1}, {{2, 3, 51}, 1}, {{1, 4, 10}, 2}, {{1, 4, 90}, 3},
                 {{2, 5, 0}, 4}, {{2, 5, 1}, 5}, {{2, 5, 2}, 6}};
    for (const auto& c : cases) {
        ReportedWindowsVersion() = c.Version;
        for (int kind = 0; kind <= 7; ++kind)
            EXPECT_EQ(WindowsVersionIs(kind), kind == c.Kind)
                << c.Version.Platform << ' ' << c.Version.Major << '.' << c.Version.Minor << " kind " << kind;
    }
    ReportedWindowsVersion() = saved;
}

TEST(ScTextUtils, CountCharAndCenterRect)
{
    EXPECT_EQ(CountChar('a', "banana"), 3);
    EXPECT_EQ(CountChar('x', ""), 0);
    // (10 - 4) div 2 = 3 on both axes gives the 3..7 square.
    EXPECT_EQ(CenterRectIn(TRect{0, 0, 10, 10}, 4, 4), (TRect{3, 3, 7, 7}));
    EXPECT_EQ(CenterRectIn(TRect{10, 20, 15, 27}, 2, 4), (TRect{11, 21, 13, 25}));  // (25 - 2) div 2, (47 - 4) div 2
    // A size larger than the rectangle gives negative offsets instead of being clamped: (2 - 6)
    // div 2 = -2.
    EXPECT_EQ(CenterRectIn(TRect{0, 0, 2, 2}, 6, 6), (TRect{-2, -2, 4, 4}));       // larger than the rectangle
    EXPECT_EQ(MinInt(-3, 2), -3);
    EXPECT_EQ(MaxInt(-3, 2), 2);
}

TEST(ScFonts, MetricsOfAScreenFont)
{
    TFont font;
    font.SetName("Arial");
    font.SetHeight(-20);
    EXPECT_TRUE(IsTrueTypeFont(font));
    // A height of -20 asks for a 20-pixel character height, which the line height must exceed.
    EXPECT_GT(FontLineHeight(font), 20);
    const int avg = AverageCharWidth(font);
    EXPECT_GT(avg, 5);
    EXPECT_LT(avg, 20);
    font.SetStyle(fsBold | fsItalic);
    HFONT rotated = CreateRotatedFont(font, 90);
    ASSERT_NE(rotated, nullptr);
    const TLogFont& lf = rotated->Font;
    // Escapement is in tenths of a degree, so 90 degrees gives 900; bold and italic carry over and
    // underline stays off.
    EXPECT_EQ(lf.Escapement, 900);
    EXPECT_EQ(lf.Weight, FW_BOLD);
    EXPECT_EQ(lf.Italic, 1);
    EXPECT_EQ(lf.Underline, 0);
    EXPECT_EQ(lf.FaceName, "Arial");
    // Frees the font made by CreateRotatedFont.
    DeleteObject(rotated);
}

}  // namespace
