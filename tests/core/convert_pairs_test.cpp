// Every ordered pair of pixel formats, on one row of four pixels per source format. The
// expected numbers are worked out by hand from the conversion rules (grey weights 21/71/8,
// 16-bit factors 54484/183241/19275 over 1000, float weights 0.2126/0.7152/0.0722, CMYK
// K' = max channel and C' = R x 255 div K'); L*a*b* values come from the reference formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "tests/core/convert_fixtures.h"

using namespace convert_test;

namespace {

// Looks up the label by the format's integer value, so the array must list the names in the same
// order as TIEPixelFormat's values.
const char* Name(TIEPixelFormat f) {
    static const char* names[] = {"ieNoFormat", "ie1g", "ie8p", "ie8g", "ie16g", "ie24RGB",
                                  "ie32f", "ieCMYK", "ieRGB48", "ieCIELab", "ie32RGB"};
    return names[f];
}

// Palette of the ie8p source: red, green, blue and (200, 100, 50).
const std::vector<int> kPalette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 200, 100, 50};

// Four pixels for each source format. ie8p holds indices into kPalette. ieCIELab is only read by
// the FromCIELab test, because Cases() has no ieCIELab source.
const std::map<TIEPixelFormat, std::vector<double>> kSources = {
    {ie1g, {1, 0, 1, 1}},
    {ie8p, {0, 1, 2, 3}},
    {ie8g, {0, 128, 255, 77}},
    {ie16g, {0, 32896, 65535, 1000}},
    {ie24RGB, {255, 0, 0, 0, 255, 0, 0, 0, 255, 200, 100, 50}},
    {ie32f, {0, 0.5, 1, 0.25}},
    // white, black, red and (100, 50, 25) once converted
    {ieCMYK, {255, 255, 255, 255, 255, 255, 255, 0, 255, 0, 0, 255, 128, 64, 32, 200}},
    {ieRGB48, {65535, 0, 0, 0, 65535, 0, 0, 0, 65535, 51400, 25700, 12850}},
    {ieCIELab, {255, 0, 0, 0, 0, 0, 128, 20, -30, 200, -40, 50}},
    {ie32RGB, {255, 0, 0, 7, 0, 255, 0, 7, 0, 0, 255, 7, 200, 100, 50, 7}},
};

// The colours of the fixtures that read as red, green, blue and (200, 100, 50).
const std::vector<double> kRGBFour = {255, 0, 0, 0, 255, 0, 0, 0, 255, 200, 100, 50};
// The 8-bit colours times 257, so 255 becomes 65535 and 200 becomes 51400.
const std::vector<double> kRGBFour48 = {65535, 0, 0, 0, 65535, 0, 0, 0, 65535, 51400, 25700, 12850};
// The fourth value of every pixel is 255 on output, whatever the source carried (ie32RGB sources
// hold 7 there).
const std::vector<double> kRGBFour32 = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 200, 100, 50, 255};
// Integer grey (r x 21 + g x 71 + b x 8) div 100: red 5355 div 100 = 53, green 181, blue 20, and
// (200, 100, 50) gives 11700 div 100 = 117.
const std::vector<double> kGreyFour = {53, 181, 20, 117};
// (r x 54484 + g x 183241 + b x 19275) div 1000: red 13893420 div 1000 = 13893, and (200, 100, 50)
// gives 30184650 div 1000 = 30184.
const std::vector<double> kGrey16Four = {13893, 46726, 4915, 30184};
// Float grey is the weighted sum over 255, with no truncation: 200 x 0.2126 + 100 x 0.7152 + 50 x
// 0.0722 = 117.65.
const std::vector<double> kFloatFour = {0.2126, 0.7152, 0.0722, 117.65 / 255};
// K' = 255 for the pure colours; (200, 100, 50): K' 200, M' 25500 div 200 = 127, Y' 63.
const std::vector<double> kCMYKFour = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 127, 63, 200};
// Threshold at the grey of the average colour (113, 88, 76) -> 92: greys 53 181 20 117.
const std::vector<double> kBitsFour = {0, 1, 0, 1};

// Turns whole RGB triples into the reference L*a*b* triples, three values per pixel. The input
// size must be a multiple of three.
std::vector<double> LabOf(const std::vector<int>& rgb) {
    std::vector<double> out;
    for (size_t i = 0; i < rgb.size(); i += 3) {
        const LabRef lab = ReferenceLab(rgb[i], rgb[i + 1], rgb[i + 2]);
        out.insert(out.end(), {lab.L, lab.a, lab.b});
    }
    return out;
}

// One source-to-destination check. The default tolerance 0 makes EXPECT_NEAR demand exact
// equality.
struct PairCase {
    TIEPixelFormat from, to;
    std::vector<double> expected;
    // Cases with L*a*b* results use 1, and float results use 1e-5.
    double tolerance = 0;
};

std::vector<PairCase> Cases() {
    // An int copy of kRGBFour, because LabOf takes ints.
    const std::vector<int> rgbFour = {255, 0, 0, 0, 255, 0, 0, 0, 255, 200, 100, 50};
    // The tolerance for ie32f destinations, whose values come from floating-point weights or
    // divisions.
    const double f = 1e-5;
    // Grey sources expand to equal triples, so black CMYK gets K 1 from the k == 0 rule. The ie1g
    // threshold is the average grey: for ie8g, (0 + 128 + 255 + 77) div 4 = 115, so 77 gives 0 and
    // 128 gives 1.
    return {
        // ie1g: white, black, white, white
        {ie1g, ie8p, {255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255}},
        {ie1g, ie8g, {255, 0, 255, 255}},
        {ie1g, ie16g, {65535, 0, 65535, 65535}},
        {ie1g, ie24RGB, {255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255}},
        {ie1g, ie32f, {1, 0, 1, 1}},
        {ie1g, ieCMYK, {255, 255, 255, 255, 0, 0, 0, 1, 255, 255, 255, 255, 255, 255, 255, 255}},
        {ie1g, ieRGB48, {65535, 65535, 65535, 0, 0, 0, 65535, 65535, 65535, 65535, 65535, 65535}},
        {ie1g, ieCIELab, LabOf({255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255}), 1},
        {ie1g, ie32RGB, {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255}},

        {ie8p, ie1g, kBitsFour},
        {ie8p, ie8g, kGreyFour},
        {ie8p, ie16g, kGrey16Four},
        {ie8p, ie24RGB, kRGBFour},
        {ie8p, ie32f, kFloatFour, f},
        {ie8p, ieCMYK, kCMYKFour},
        {ie8p, ieRGB48, kRGBFour48},
        {ie8p, ieCIELab, LabOf(rgbFour), 1},
        {ie8p, ie32RGB, kRGBFour32},

        // ie8g 0, 128, 255, 77; average 115 is the threshold
        {ie8g, ie1g, {0, 1, 1, 0}},
        {ie8g, ie8p, {0, 0, 0, 128, 128, 128, 255, 255, 255, 77, 77, 77}},
        {ie8g, ie16g, {0, 32896, 65535, 19789}},
        {ie8g, ie24RGB, {0, 0, 0, 128, 128, 128, 255, 255, 255, 77, 77, 77}},
        {ie8g, ie32f, {0, 128 / 255.0, 1, 77 / 255.0}, f},
        {ie8g, ieCMYK, {0, 0, 0, 1, 255, 255, 255, 128, 255, 255, 255, 255, 255, 255, 255, 77}},
        {ie8g, ieRGB48, {0, 0, 0, 32896, 32896, 32896, 65535, 65535, 65535, 19789, 19789, 19789}},
        {ie8g, ieCIELab, LabOf({0, 0, 0, 128, 128, 128, 255, 255, 255, 77, 77, 77}), 1},
        {ie8g, ie32RGB, {0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255, 77, 77, 77, 255}},

        // ie16g 0, 32896, 65535, 1000 -> high bytes 0, 128, 255, 3; average 96
        {ie16g, ie1g, {0, 1, 1, 0}},
        {ie16g, ie8p, {0, 0, 0, 128, 128, 128, 255, 255, 255, 3, 3, 3}},
        {ie16g, ie8g, {0, 128, 255, 3}},
        {ie16g, ie24RGB, {0, 0, 0, 128, 128, 128, 255, 255, 255, 3, 3, 3}},
        {ie16g, ie32f, {0, 32896 / 65535.0, 1, 1000 / 65535.0}, f},
        {ie16g, ieCMYK, {0, 0, 0, 1, 255, 255, 255, 128, 255, 255, 255, 255, 255, 255, 255, 3}},
        {ie16g, ieRGB48, {0, 0, 0, 32896, 32896, 32896, 65535, 65535, 65535, 1000, 1000, 1000}},
        {ie16g, ieCIELab, LabOf({0, 0, 0, 128, 128, 128, 255, 255, 255, 3, 3, 3}), 1},
        {ie16g, ie32RGB, {0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255, 3, 3, 3, 255}},

        {ie24RGB, ie1g, kBitsFour},
        {ie24RGB, ie8p, kRGBFour},  // four colours: the exact palette
        {ie24RGB, ie8g, kGreyFour},
        {ie24RGB, ie16g, kGrey16Four},
        {ie24RGB, ie32f, kFloatFour, f},
        {ie24RGB, ieCMYK, kCMYKFour},
        {ie24RGB, ieRGB48, kRGBFour48},
        {ie24RGB, ieCIELab, LabOf(rgbFour), 1},
        {ie24RGB, ie32RGB, kRGBFour32},

        // ie32f 0, 0.5, 1, 0.25 -> Trunc(f x 255) 0, 127, 255, 63; average 111
        {ie32f, ie1g, {0, 1, 1, 0}},
        {ie32f, ie8p, {0, 0, 0, 127, 127, 127, 255, 255, 255, 63, 63, 63}},
        {ie32f, ie8g, {0, 127, 255, 63}},
        {ie32f, ie16g, {0, 32767, 65535, 16383}},
        {ie32f, ie24RGB, {0, 0, 0, 127, 127, 127, 255, 255, 255, 63, 63, 63}},
        {ie32f, ieCMYK, {0, 0, 0, 1, 255, 255, 255, 127, 255, 255, 255, 255, 255, 255, 255, 63}},
        {ie32f, ieRGB48, {0, 0, 0, 32767, 32767, 32767, 65535, 65535, 65535, 16383, 16383, 16383}},
        {ie32f, ieCIELab, LabOf({0, 0, 0, 127, 127, 127, 255, 255, 255, 63, 63, 63}), 1},
        {ie32f, ie32RGB, {0, 0, 0, 255, 127, 127, 127, 255, 255, 255, 255, 255, 63, 63, 63, 255}},

        // ieCMYK -> white, black, red, (128 x 200 div 255, 64 x 200 div 255, 32 x 200 div 255)
        // = (100, 50, 25); average (152, 76, 70) -> threshold 91
        {ieCMYK, ie1g, {1, 0, 0, 0}},
        {ieCMYK, ie8p, {255, 255, 255, 0, 0, 0, 255, 0, 0, 100, 50, 25}},
        {ieCMYK, ie8g, {255, 0, 53, 58}},
        {ieCMYK, ie16g, {65535, 0, 13893, 15092}},
        {ieCMYK, ie24RGB, {255, 255, 255, 0, 0, 0, 255, 0, 0, 100, 50, 25}},
        {ieCMYK, ie32f, {1, 0, 0.2126, 58.825 / 255}, f},
        {ieCMYK, ieRGB48, {65535, 65535, 65535, 0, 0, 0, 65535, 0, 0, 25700, 12850, 6425}},
        {ieCMYK, ieCIELab, LabOf({255, 255, 255, 0, 0, 0, 255, 0, 0, 100, 50, 25}), 1},
        {ieCMYK, ie32RGB, {255, 255, 255, 255, 0, 0, 0, 255, 255, 0, 0, 255, 100, 50, 25, 255}},

        // ieRGB48: the 8-bit colours x 257
        {ieRGB48, ie1g, kBitsFour},
        {ieRGB48, ie8p, kRGBFour},
        {ieRGB48, ie8g, kGreyFour},
        {ieRGB48, ie16g, kGrey16Four},
        {ieRGB48, ie24RGB, kRGBFour},
        {ieRGB48, ie32f, kFloatFour, f},
        {ieRGB48, ieCMYK, kCMYKFour},
        {ieRGB48, ieCIELab, LabOf(rgbFour), 1},
        {ieRGB48, ie32RGB, kRGBFour32},

        // ie32RGB: the fourth byte is dropped
        {ie32RGB, ie1g, kBitsFour},
        {ie32RGB, ie8p, kRGBFour},
        {ie32RGB, ie8g, kGreyFour},
        {ie32RGB, ie16g, kGrey16Four},
        {ie32RGB, ie24RGB, kRGBFour},
        {ie32RGB, ie32f, kFloatFour, f},
        {ie32RGB, ieCMYK, kCMYKFour},
        {ie32RGB, ieRGB48, kRGBFour48},
        {ie32RGB, ieCIELab, LabOf(rgbFour), 1},
    };
}

// Compares value by value with one tolerance. `what` names the pair in any failure message.
void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance,
                const std::string& what) {
    // Checking the size first keeps the loop from indexing past the shorter vector. ASSERT only
    // returns from this helper, so the calling test goes on to its next case.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " value " << i;
}

}  // namespace

// Converts each listed pair on the four source pixels from kSources. kPalette is passed for every
// case but matters for the ie8p source.
TEST(ConvertPairs, EveryPairFromTheFixtures) {
    for (const PairCase& c : Cases()) {
        const std::string what = std::string(Name(c.from)) + " -> " + Name(c.to);
        // kSources.at throws if a case's source format is absent.
        ExpectNear(Convert(c.from, kSources.at(c.from), c.to, 4, 1, kPalette), c.expected, c.tolerance, what);
    }
}

// The L*a*b* source goes to sRGB through the reference formulas; every other destination
// is reached from those colours.
TEST(ConvertPairs, FromCIELab) {
    // The sRGB colours the reference formulas give for the L*a*b* source, one triple per pixel.
    std::vector<int> rgb;
    const auto& lab = kSources.at(ieCIELab);
    for (size_t i = 0; i < lab.size(); i += 3) {
        int c[3];
        // The L*a*b* values are whole numbers, so the int casts lose nothing.
        ReferenceRGB(static_cast<int>(lab[i]), static_cast<int>(lab[i + 1]), static_cast<int>(lab[i + 2]), c);
        rgb.insert(rgb.end(), {c[0], c[1], c[2]});
    }
    // These checks test the reference itself before the library is compared to it: the first pixel
    // is white and the second (all zero) is black.
    ASSERT_EQ(rgb[0], 255);  // L 255 is white
    ASSERT_EQ(rgb[3] + rgb[4] + rgb[5], 0);

    const std::vector<double> rgbValues(rgb.begin(), rgb.end());
    // A tolerance of 1 allows for rounding differences between the library and the reference.
    ExpectNear(Convert(ieCIELab, lab, ie24RGB, 4), rgbValues, 1, "ieCIELab -> ie24RGB");

    // From the converted colours (read back exactly, so the rules apply without rounding
    // doubts): grey, 16-bit grey and the 32-bit colour.
    std::vector<double> got = Convert(ieCIELab, lab, ie24RGB, 4);
    // The expected values are derived from the library's own ie24RGB output `got`. That lets the
    // rules after L*a*b* to RGB be checked exactly, with tolerance 0.
    std::vector<double> grey, grey16, rgb32;
    for (size_t i = 0; i < got.size(); i += 3) {
        const int r = static_cast<int>(got[i]), g = static_cast<int>(got[i + 1]), b = static_cast<int>(got[i + 2]);
        // Integer division truncates as the rule does: (200, 100, 50) would give 117.
        grey.push_back((r * 21 + g * 71 + b * 8) / 100);
        grey16.push_back((r * 54484 + g * 183241 + b * 19275) / 1000);
        // The fourth byte of ie32RGB output is 255.
        rgb32.insert(rgb32.end(), {double(r), double(g), double(b), 255});
    }
    ExpectNear(Convert(ieCIELab, lab, ie8g, 4), grey, 0, "ieCIELab -> ie8g");
    ExpectNear(Convert(ieCIELab, lab, ie16g, 4), grey16, 0, "ieCIELab -> ie16g");
    ExpectNear(Convert(ieCIELab, lab, ie32RGB, 4), rgb32, 0, "ieCIELab -> ie32RGB");
    // An ie8p destination reads back as the RGB triples of its pixels, so it is expected to equal
    // `got`.
    ExpectNear(Convert(ieCIELab, lab, ie8p, 4), got, 0, "ieCIELab -> ie8p");
    std::vector<double> words;
    // Times 257 maps 0..255 onto 0..65535 exactly.
    for (double v : got) words.push_back(v * 257);
    ExpectNear(Convert(ieCIELab, lab, ieRGB48, 4), words, 0, "ieCIELab -> ieRGB48");
    std::vector<double> floats;
    for (size_t i = 0; i < got.size(); i += 3)
        floats.push_back((got[i] * 0.2126 + got[i + 1] * 0.7152 + got[i + 2] * 0.0722) / 255);
    // The float grey uses the 0.2126/0.7152/0.0722 weights over 255, so 1e-5 absorbs
    // floating-point differences.
    ExpectNear(Convert(ieCIELab, lab, ie32f, 4), floats, 1e-5, "ieCIELab -> ie32f");
    // K' is the largest channel, C' M' Y' each channel x 255 div K'.
    std::vector<double> cmyk;
    for (size_t i = 0; i < got.size(); i += 3) {
        // For (200, 100, 50), K' is 200, giving C' 255, M' 25500 div 200 = 127, Y' 63.
        int k = static_cast<int>(std::max({got[i], got[i + 1], got[i + 2]}));
        // Black would divide by zero, so K' becomes 1 and C', M', Y' stay 0. This matches the 0,
        // 0, 0, 1 black in the grey-source cases.
        if (k == 0) k = 1;
        for (int j = 0; j < 3; ++j) cmyk.push_back(static_cast<int>(got[i + j]) * 255 / k);
        cmyk.push_back(k);
    }
    ExpectNear(Convert(ieCIELab, lab, ieCMYK, 4), cmyk, 0, "ieCIELab -> ieCMYK");
    // Only the count is checked: the bilevel threshold depends on the average of the converted
    // colours.
    EXPECT_EQ(Convert(ieCIELab, lab, ie1g, 4).size(), 4u);
}
