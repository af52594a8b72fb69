// Colour quantizer: exact palettes, NeuQuant and the variance split on a photo-like image,
// grey ramps, and requests it cannot serve as asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "core/iebitmap.h"
#include "processing/iecolorreduction.h"
#include "processing/iequantizer.h"
#include "processing/iequantizervarsplit.h"
#include "tests/processing/quantize_fixtures.h"

namespace {

// Restores the library-wide quantizer settings after each test.
class Quantizer : public ::testing::Test {
protected:
    // Both settings are library globals; without this reset a test that sets method 1 would change
    // the quantizer chosen in every later test.
    void TearDown() override {
        IEQuantizerMethod = -1;
        IEQuantizerQuality = -1;
    }
};

}  // namespace

// Up to N distinct colours: the palette lists them in order of first appearance and every
// pixel keeps its colour, whichever quantizer would otherwise run.
TEST_F(Quantizer, FewColoursAreKeptExactly) {
    // Method -1 leaves the choice to the quantizer; 0 and 1 force one; the exact path must win in
    // every case.
    for (int32_t method : {-1, 0, 1}) {
        for (int32_t n : {3, 100, 256}) {
            IEQuantizerMethod = method;
            auto image = quantizetest::DistinctColours(n, 37, 11);
            std::vector<TIERGBPixel> firstSeen;
            for (int32_t y = 0; y < image->GetHeight(); ++y)
                for (int32_t x = 0; x < image->GetWidth(); ++x) {
                    const TIERGBPixel c = image->GetPixel24(x, y);
                    if (std::none_of(firstSeen.begin(), firstSeen.end(), [&](const TIERGBPixel& p) { return p == c; }))
                        firstSeen.push_back(c);
                }
            ASSERT_EQ(int32_t(firstSeen.size()), n);
            // Every entry starts as {1, 2, 3}, so an entry the quantizer did not write shows up in
            // the comparison.
            std::vector<TIERGBPixel> palette(size_t(n), TIERGBPixel{1, 2, 3});
            {
                TIEQuantizer q(image.get(), palette.data(), n);
                // The exact path creates neither the NeuQuant state nor the variance-split state.
                EXPECT_EQ(q.State, nullptr);
                EXPECT_EQ(q.VarState, nullptr);
                for (int32_t i = 0; i < n; ++i) {
                    ASSERT_TRUE(palette[size_t(i)] == firstSeen[size_t(i)]) << "method " << method << " n " << n;
                    EXPECT_EQ(q.ColorIndex(firstSeen[size_t(i)]), i);
                }
                // The fixture's first channel is always 77, so {1, 200, 3} is not in the image and
                // gives -1 from the exact lookup.
                EXPECT_EQ(q.ColorIndex(TIERGBPixel{1, 200, 3}), -1);
            }
            TIEBitmap copy;
            copy.Assign(image.get());
            // A null palette is accepted here; the image must still come back unchanged.
            QuantizeBitmapColors(&copy, n, nullptr);
            EXPECT_EQ(quantizetest::MeanError(*image, copy), 0.0) << "method " << method << " n " << n;
        }
    }
}

TEST_F(Quantizer, OneColourMoreRunsTheChosenQuantizer) {
    struct Case {
        int32_t method, n;
        bool varSplit;
    } cases[] = {{-1, 127, true}, {-1, 128, false}, {0, 16, false}, {1, 200, true}, {7, 16, false}};
    for (const Case& c : cases) {
        IEQuantizerMethod = c.method;
        // One colour more than the palette holds, so the exact path cannot serve the request.
        auto image = quantizetest::DistinctColours(c.n + 1, 40, 9);
        std::vector<TIERGBPixel> palette(size_t(c.n));
        TIEQuantizer q(image.get(), palette.data(), c.n);
        EXPECT_TRUE(q.ExactPalette.empty());
        // Method records the quantizer run: 1 for the variance split, 0 for NeuQuant.
        EXPECT_EQ(q.Method, c.varSplit ? 1 : 0) << c.method << " " << c.n;
        EXPECT_EQ(q.VarState != nullptr, c.varSplit);
        EXPECT_EQ(q.State != nullptr, !c.varSplit);
    }
}

// A photo-like image reduced to 256 colours by each quantizer: its mean error stays below
// 60 % of that of a uniform 6 x 7 x 6 palette (which fits no image in particular).
TEST_F(Quantizer, PhotoLikeImageBeatsAUniformPalette) {
    auto photo = quantizetest::PhotoLike(160, 120, 42);
    const double uniform = quantizetest::UniformPaletteError(*photo);
    // Without enough colours even a uniform palette would fit well and the 60 % bound would prove
    // little.
    ASSERT_GT(uniform, 5.0);  // the fixture has enough colours to make the test mean something
    for (int32_t method : {0, 1}) {
        IEQuantizerMethod = method;
        TIEBitmap reduced;
        reduced.Assign(photo.get());
        std::vector<TIERGBPixel> palette(256);
        QuantizeBitmapColors(&reduced, 256, palette.data());
        const double error = quantizetest::MeanError(*photo, reduced);
        EXPECT_LT(error, 0.6 * uniform) << "method " << method << " error " << error << " uniform " << uniform;
        // The reduced image may use fewer than 256 colours but never more.
        EXPECT_LE(quantizetest::CountColours(reduced), 256);
    }
}

// NeuQuant's lookup finds the palette entry nearest to each pixel (sum of absolute
// differences); the variance split maps each pixel to the box that holds its colour.
TEST_F(Quantizer, LookupsFollowTheirQuantizer) {
    auto photo = quantizetest::PhotoLike(96, 64, 7);
    {
        IEQuantizerMethod = 0;
        std::vector<TIERGBPixel> palette(256);
        TIEQuantizer q(photo.get(), palette.data(), 256);
        ASSERT_NE(q.State, nullptr);
        for (int32_t y = 0; y < photo->GetHeight(); ++y)
            for (int32_t x = 0; x < photo->GetWidth(); ++x) {
                const TIERGBPixel c = photo->GetPixel24(x, y);
                const int32_t i = q.ColorIndex(c);
                ASSERT_GE(i, 0);
                ASSERT_LT(i, 256);
                int32_t nearest = 1 << 30;
                // Brute-force minimum of the L1 distance; only the distance is compared, so among
                // equally near entries any index passes.
                for (const TIERGBPixel& p : palette) nearest = std::min(nearest, quantizetest::L1(p, c));
                ASSERT_EQ(quantizetest::L1(palette[size_t(i)], c), nearest) << x << "," << y;
            }
    }
    {
        IEQuantizerMethod = 1;
        std::vector<TIERGBPixel> palette(256);
        TIEQuantizer q(photo.get(), palette.data(), 256);
        ASSERT_NE(q.VarState, nullptr);
        const TVarQuantState& s = *q.VarState;
        // A photo-like image should fill most of the 256 boxes.
        EXPECT_GT(s.NumBoxes, 200);
        for (int32_t i = 0; i < s.NumBoxes; ++i) {
            const TIERGBPixel& p = palette[size_t(i)];
            // Colours are held in 5-bit cells, and each box's entry is a cell value times 8, hence
            // multiples of 8.
            EXPECT_TRUE(p.r % 8 == 0 && p.g % 8 == 0 && p.b % 8 == 0) << i;
        }
        for (int32_t y = 0; y < photo->GetHeight(); ++y)
            for (int32_t x = 0; x < photo->GetWidth(); ++x) {
                const TIERGBPixel c = photo->GetPixel24(x, y);
                const int32_t i = q.ColorIndex(c);
                ASSERT_LT(i, s.NumBoxes);
                const TVarQuantBox& box = s.Boxes[size_t(i)];
                // Each channel is reduced to its 5-bit cell; a box covers Lo inclusive to Hi
                // exclusive on each axis.
                const int32_t cell[3] = {c.r >> 3, c.g >> 3, c.b >> 3};
                for (int32_t a = 0; a < 3; ++a)
                    ASSERT_TRUE(cell[a] >= box.Lo[a] && cell[a] < box.Hi[a]) << x << "," << y << " axis " << a;
            }
    }
}

// ImageMagick's own reduction of the same image gives a yardstick from outside.
TEST_F(Quantizer, ErrorComparableToImageMagick) {
    REQUIRE_TOOL("convert");
    auto photo = quantizetest::PhotoLike(160, 120, 42);
    const double theirs = quantizetest::ImageMagickError(*photo, 256);
    // ImageMagickError returns -1 on failure, so this also rules out a failed run.
    ASSERT_GT(theirs, 0.0);
    for (int32_t method : {0, 1}) {
        IEQuantizerMethod = method;
        TIEBitmap reduced;
        reduced.Assign(photo.get());
        QuantizeBitmapColors(&reduced, 256, nullptr);
        const double ours = quantizetest::MeanError(*photo, reduced);
        // Twice ImageMagick's error is allowed, not parity.
        EXPECT_LT(ours, 2.0 * theirs) << "method " << method << " ours " << ours << " ImageMagick " << theirs;
    }
}

TEST_F(Quantizer, VarianceSplitOfOneColourIsOneBox) {
    TIEBitmap image(20, 10, ie24RGB);
    image.Fill(0x204080);
    TVarQuantState s;
    std::vector<TIERGBPixel> palette(16, TIERGBPixel{7, 7, 7});
    VarQuantCreate(s, &image, palette.data(), 16);
    EXPECT_EQ(s.NumBoxes, 1);
    EXPECT_EQ(s.Boxes[0].Variance, 0.0);
    // (0x80, 0x40, 0x20) in 5-bit cells is (16, 8, 4); the entry is that times 8.
    EXPECT_TRUE(palette[0] == (TIERGBPixel{0x20, 0x40, 0x80}));
    // Only NumBoxes entries are written; the second keeps its {7, 7, 7}.
    EXPECT_TRUE(palette[1] == (TIERGBPixel{7, 7, 7}));
    EXPECT_EQ(VarQuantColorIndex(s, 0x804020), 0);
}

TEST_F(Quantizer, NeuQuantSamplingFactor) {
    struct Case {
        int64_t pixels;
        int32_t quality, factor;
    } cases[] = {{10, 100, 1},       {10, 0, 30},           {1999, -1, 1},        {600 * 250, -1, 15},
                 {2000, -1, 2},      {100000000, -1, 30},   {50000, 50, 15}};
    for (const Case& c : cases) EXPECT_EQ(NeuQuantSampleFactor(c.pixels, c.quality), c.factor) << c.pixels << " " << c.quality;
}

// Small images keep the prime stride; on large ones every learning phase (delta samples)
// must visit the whole picture, not one band of rows, or the network forgets the rest.
TEST_F(Quantizer, NeuQuantSamplesEveryPhaseAcrossTheImage) {
    EXPECT_EQ(NeuQuantSampleStep(320 * 200, 213), 499);
    // A step that divides the byte length would revisit the same positions and never reach the
    // rest, so 4990 pixels (14970 bytes, 499 x 30) get 491 instead.
    EXPECT_EQ(NeuQuantSampleStep(499 * 10, 100), 491);  // 499 divides the byte length
    struct Case {
        int64_t width, height;
    } cases[] = {{6000, 4000}, {1500, 1000}, {4096, 4096}};
    for (const Case& c : cases) {
        const int64_t pixels = c.width * c.height;
        // Factor 30 gives pixels / 30 samples, spread over 100 phases of delta samples each.
        const int64_t delta = pixels / 30 / 100;  // factor 30: samples / 100
        const int64_t step = NeuQuantSampleStep(pixels, delta);
        int64_t bands[10] = {};
        int64_t p = 0;
        // The walk steps through pixel positions modulo the count, tallying which tenth of the
        // rows each sample falls in; for 6000 x 4000, delta is 8000.
        for (int64_t i = 0; i < delta; ++i, p = (p + step) % pixels) ++bands[(p / c.width) * 10 / c.height];
        for (int64_t n : bands) {
            // Each tenth must get more than 5 % and less than 20 % of a phase: between 400 and
            // 1600 samples for 6000 x 4000.
            EXPECT_GT(n, delta / 20) << c.width << "x" << c.height;
            EXPECT_LT(n, delta / 5) << c.width << "x" << c.height;
        }
    }
}

TEST_F(Quantizer, GreyImagesGetARamp) {
    TIEBitmap grey(4, 4, ie8g);
    grey.Fill(0);
    std::vector<TIERGBPixel> palette(16);
    // A grey image gets a 16-level ramp, entry i holding 16 * i.
    TIEQuantizer q(&grey, palette.data(), 16);
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(palette[size_t(i)].g, 16 * i);
    EXPECT_EQ(q.ColorIndex(TIERGBPixel{0, 0, 255}), 15);
    // The ramp step is 16, so 31 falls in level 1 and 255 in level 15.
    EXPECT_EQ(q.ColorIndex(TIERGBPixel{0, 0, 31}), 1);

    // A grey palette image: its palette is copied, yet lookups use the ramp formula.
    TIEBitmap indexed(2, 2, ie8p);
    // A descending grey palette: index i holds 255 - i.
    for (int32_t i = 0; i < 256; ++i) indexed.SetPaletteColor(i, TIERGBPixel{uint8_t(255 - i), uint8_t(255 - i), uint8_t(255 - i)});
    std::vector<TIERGBPixel> copied(8);
    TIEQuantizer qp(&indexed, copied.data(), 8);
    EXPECT_EQ(copied[0].r, 255);
    EXPECT_EQ(copied[7].r, 248);
    // White would be copied entry 0, yet the 8-level ramp puts 255 in level 7.
    EXPECT_EQ(qp.ColorIndex(TIERGBPixel{255, 255, 255}), 7);
}

// Requests outside what the quantizers serve: no crash, indices inside the palette.
TEST_F(Quantizer, UnservableRequestsStayInBounds) {
    auto photo = quantizetest::PhotoLike(40, 30, 3);
    // A zero or negative count leaves the palette untouched, maps every colour to 0 and leaves the
    // image unchanged.
    for (int32_t n : {0, -5}) {
        TIERGBPixel palette[1] = {{9, 9, 9}};
        TIEQuantizer q(photo.get(), palette, n);
        EXPECT_EQ(q.ColorIndex(TIERGBPixel{10, 20, 30}), 0);
        EXPECT_TRUE(palette[0] == (TIERGBPixel{9, 9, 9}));
        TIEBitmap copy;
        copy.Assign(photo.get());
        QuantizeBitmapColors(&copy, n, nullptr);
        EXPECT_EQ(quantizetest::MeanError(*photo, copy), 0.0);
    }
    // The variance split makes at most 256 boxes; later entries stay as they were.
    IEQuantizerMethod = 1;
    auto big = quantizetest::PhotoLike(120, 100, 5);
    std::vector<TIERGBPixel> palette(1000, TIERGBPixel{1, 1, 1});
    // 1000 entries are requested; the checks below confirm that only up to 256 are filled.
    TIEQuantizer q(big.get(), palette.data(), 1000);
    ASSERT_NE(q.VarState, nullptr);
    EXPECT_LE(q.VarState->NumBoxes, 256);
    EXPECT_TRUE(palette[999] == (TIERGBPixel{1, 1, 1}));
    for (int32_t y = 0; y < big->GetHeight(); ++y)
        for (int32_t x = 0; x < big->GetWidth(); ++x) {
            const int32_t i = q.ColorIndex(big->GetPixel24(x, y));
            ASSERT_TRUE(i >= 0 && i < 256);
        }
    // NeuQuant takes up to 1024 colours for the processing component.
    IEQuantizerMethod = -1;
    palette.resize(1024);
    // Method -1 with 1024 colours picks NeuQuant, whose indices must stay below 1024.
    TIEQuantizer wide(big.get(), palette.data(), 1024);
    ASSERT_NE(wide.State, nullptr);
    const int32_t i = wide.ColorIndex(big->GetPixel24(3, 3));
    EXPECT_TRUE(i >= 0 && i < 1024);
}

TEST_F(Quantizer, EmptyImagesAreHarmless) {
    for (int32_t method : {0, 1}) {
        IEQuantizerMethod = method;
        TIEBitmap empty;
        std::vector<TIERGBPixel> palette(256);
        TIEQuantizer q(&empty, palette.data(), 256);
        const int32_t i = q.ColorIndex(TIERGBPixel{1, 2, 3});
        // An empty image may give -1 from the lookup, but never an index past the palette.
        EXPECT_TRUE(i >= -1 && i < 256);
        QuantizeBitmapColors(&empty, 256, palette.data());
        EXPECT_TRUE(empty.IsEmpty());
    }
}

TEST(ConvertRowBitDepth, EveryPairOfDepths) {
    const TIERGBPixel palette[2] = {{10, 20, 30}, {40, 50, 60}};
    struct Case {
        uint16_t from, to;
        std::vector<uint8_t> src, expected;
        int32_t length;
        uint16_t width;
    } cases[] = {
        {1, 1, {0xB1, 0x80}, {0xB1, 0x80}, 2, 9},
        {1, 4, {0xB1, 0x80}, {0x10, 0x11, 0x00, 0x01, 0x10}, 5, 9},
        {1, 8, {0xB1}, {1, 0, 1, 1, 0, 0, 0, 1}, 8, 8},
        {1, 24, {0x80}, {40, 50, 60, 10, 20, 30}, 6, 2},
        {4, 8, {0x3A, 0x50}, {3, 10, 5}, 3, 3},
        {4, 24, {0x10}, {40, 50, 60, 10, 20, 30}, 6, 2},
        {8, 1, {0, 1, 1, 0, 0, 0, 0, 1, 1}, {0x61, 0x80}, 2, 9},
        {8, 24, {1, 5}, {40, 50, 60, 0, 0, 0}, 6, 2},  // an index past the palette is black
        {32, 24, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 5, 6, 7}, 6, 2},
        {24, 1, {1, 2, 3}, {0xEE}, 1, 1},              // no rule: untouched
        {8, 16, {1, 2}, {0xEE, 0xEE}, 0, 2},            // no such destination depth
    };
    for (const Case& c : cases) {
        // The row gets four spare bytes set to 0xEE, so a write past the returned length shows in
        // the last check.
        std::vector<uint8_t> dst(c.expected.size() + 4, 0xEE);
        // The return value is the number of bytes written; the palette bytes come out in B, G, R
        // order, as the 1- to 24-bit cases show.
        const int32_t n = ConvertRowBitDepth(c.src.data(), dst.data(), c.from, nullptr, palette, 2, c.width, c.to);
        EXPECT_EQ(n, c.length) << c.from << "->" << c.to;
        EXPECT_EQ(std::vector<uint8_t>(dst.begin(), dst.begin() + std::ptrdiff_t(c.expected.size())), c.expected)
            << c.from << "->" << c.to;
        EXPECT_EQ(dst[c.expected.size()], 0xEE) << c.from << "->" << c.to << " wrote past its row";
    }
}

TEST(ConvertRowBitDepth, TrueColourThroughTheQuantizer) {
    auto image = quantizetest::DistinctColours(5, 5, 1);
    std::vector<TIERGBPixel> palette(16);
    // Five colours fit in 16, so the exact path runs and palette[index] equals the pixel.
    TIEQuantizer q(image.get(), palette.data(), 16);
    std::vector<uint8_t> row(15);
    for (int32_t x = 0; x < 5; ++x) {
        const TIERGBPixel c = image->GetPixel24(x, 0);
        row[size_t(3 * x)] = c.b;
        row[size_t(3 * x + 1)] = c.g;
        row[size_t(3 * x + 2)] = c.r;
    }
    uint8_t bytes[5], nibbles[3];
    EXPECT_EQ(ConvertRowBitDepth(row.data(), bytes, 24, &q, palette.data(), 16, 5, 8), 5);
    // At 4 bits two pixels share a byte, high nibble first: 5 pixels need 3 bytes, and the last
    // low nibble stays 0.
    EXPECT_EQ(ConvertRowBitDepth(row.data(), nibbles, 24, &q, palette.data(), 16, 5, 4), 3);
    for (int32_t x = 0; x < 5; ++x) {
        EXPECT_TRUE(palette[bytes[x]] == image->GetPixel24(x, 0));
        const int32_t nib = (x & 1) ? nibbles[x / 2] & 15 : nibbles[x / 2] >> 4;
        EXPECT_EQ(nib, bytes[x]);
    }
    EXPECT_EQ(nibbles[2] & 15, 0);
}
