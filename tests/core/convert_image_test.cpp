// Whole-image behaviour of the conversions: what happens to the source, the sizes, the
// alpha channel, temporary-file storage and palettes of more colours than fit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/core/convert_fixtures.h"

using namespace convert_test;

namespace {

// A 24-bit picture with a different colour in nearly every pixel.
std::vector<double> Gradient(int w, int h) {
    // The red channel rises from 0 to 255 across the width and green down the height, while blue
    // is (x·y) mod 256. Width and height must be at least 2, because of the divisions by w - 1 and
    // h - 1.
    std::vector<double> v;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) v.insert(v.end(), {double(x * 255 / (w - 1)), double(y * 255 / (h - 1)), double((x * y) % 256)});
    return v;
}

}  // namespace

TEST(ConvertImage, CopyConvertingGoesThroughTheSourceAs24Bit) {
    // Palette entry 0 is (10, 20, 30) and entry 1 is (40, 50, 60), so the source's two pixels are
    // those colours.
    auto source = MakeImage(ie8p, 2, 1, {0, 1}, {10, 20, 30, 40, 50, 60});
    TIEBitmap target(2, 1, ieCMYK);
    target.CopyConvertingPixelFormat(source.get());
    // The caller's source was itself converted first.
    EXPECT_EQ(source->GetPixelFormat(), ie24RGB);
    EXPECT_EQ(ReadValues(*source), (std::vector<double>{10, 20, 30, 40, 50, 60}));
    // (10, 20, 30): K' 30, C' 2550 div 30 = 85, M' 170, Y' 255.
    const auto cmyk = ReadValues(target);
    // Only the first pixel's four CMYK numbers are compared.
    EXPECT_EQ(std::vector<double>(cmyk.begin(), cmyk.begin() + 4), (std::vector<double>{85, 170, 255, 30}));
}

// A 2-wide source against a 3-wide target makes the call do nothing: both images keep their
// pixels, and no alpha channel is added.
TEST(ConvertImage, CopyConvertingNeedsTheSameSize) {
    auto source = MakeImage(ie8g, 2, 1, {10, 20});
    auto target = MakeImage(ie24RGB, 3, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    target->CopyConvertingPixelFormat(source.get());
    EXPECT_EQ(ReadValues(*target), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(ReadValues(*source), (std::vector<double>{10, 20}));
    EXPECT_FALSE(target->HasAlphaBitmap());
}

// With equal formats, the indices 2, 0, 1 are copied. Reading them back through the target as (7,
// 8, 9), (1, 2, 3) and (4, 5, 6) shows the source's palette came across too.
TEST(ConvertImage, SameFormatCopiesThePixels) {
    auto source = MakeImage(ie8p, 3, 1, {2, 0, 1}, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    TIEBitmap target(3, 1, ie8p);
    target.CopyConvertingPixelFormat(source.get());
    EXPECT_EQ(ReadValues(target), (std::vector<double>{7, 8, 9, 1, 2, 3, 4, 5, 6}));

    auto image = MakeImage(ie16g, 2, 1, {1234, 65000});
    image->ConvertToPixelFormat(ie16g);
    EXPECT_EQ(ReadValues(*image), (std::vector<double>{1234, 65000}));
}

TEST(ConvertImage, AlphaChannelComesAlong) {
    auto image = MakeImage(ie24RGB, 3, 2, Gradient(3, 2));
    TIEBitmap* alpha = image->GetAlphaBitmap();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) image->SetAlpha(x, y, static_cast<uint8_t>(10 * x + 100 * y));
    alpha->AlphaFull = false;
    // The conversions run in a chain on one image; after each, the alpha channel must still exist,
    // be 3 wide and hold the same values.
    for (TIEPixelFormat to : {ie8g, ieCMYK, ie1g, ie8p, ie24RGB}) {
        image->ConvertToPixelFormat(to);
        ASSERT_TRUE(image->HasAlphaBitmap());
        EXPECT_EQ(image->GetAlphaBitmap()->GetWidth(), 3);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(image->GetAlpha(x, y), 10 * x + 100 * y) << int(to);
    }
    // A copy-converted target also gets the alpha channel: at (2, 1), 20 + 100 = 120.
    TIEBitmap target(3, 2, ie16g);
    target.CopyConvertingPixelFormat(image.get());
    ASSERT_TRUE(target.HasAlphaBitmap());
    EXPECT_EQ(target.GetAlpha(2, 1), 120);
}

// Setting the same format leaves the pixels alone. Setting ie8g converts, so (200, 100, 50)
// becomes grey 117.
TEST(ConvertImage, SetPixelFormatOnlyWhenItDiffers) {
    auto image = MakeImage(ie24RGB, 1, 1, {200, 100, 50});
    image->SetPixelFormat(ie24RGB);
    EXPECT_EQ(ReadValues(*image), (std::vector<double>{200, 100, 50}));
    image->SetPixelFormat(ie8g);
    EXPECT_EQ(image->GetPixelFormat(), ie8g);
    EXPECT_EQ(ReadValues(*image), (std::vector<double>{117}));
}

// Each target format is run under both MonoConversion values. An image held in a temporary file
// must give the same numbers as one in memory, and stay in its file.
TEST(ConvertImage, TemporaryFileImagesConvertLikeMemoryImages) {
    const int w = 37, h = 11;
    const auto pixels = Gradient(w, h);
    for (TIEPixelFormat to : {ie8g, ie1g, ieCMYK, ieCIELab, ie8p, ie16g, ie32f, ieRGB48}) {
        for (int mono : {0, 1}) {
            auto inMemory = MakeImage(ie24RGB, w, h, pixels);
            inMemory->MonoConversion = static_cast<uint8_t>(mono);
            inMemory->ConvertToPixelFormat(to);
            ASSERT_EQ(inMemory->Location, ieMemory);

            auto inFile = std::make_unique<TIEBitmap>();
            // A MemoryThreshold of 0 makes Allocate place the image in a temporary file, as the
            // next assertion requires.
            inFile->MemoryThreshold = 0;
            inFile->Allocate(w, h, ie24RGB);
            ASSERT_EQ(inFile->Location, ieFile);
            auto staging = MakeImage(ie24RGB, w, h, pixels);
            // MakeImage cannot build a file image, so the staging rows are copied in one scan line
            // at a time.
            for (int y = 0; y < h; ++y)
                std::memcpy(inFile->GetScanline(y), staging->GetScanline(y), static_cast<size_t>(inFile->GetRowLength()));
            inFile->MonoConversion = static_cast<uint8_t>(mono);
            inFile->ConvertToPixelFormat(to);
            EXPECT_EQ(inFile->Location, ieFile);
            EXPECT_EQ(ReadValues(*inFile), ReadValues(*inMemory)) << "format " << int(to) << " mono " << mono;
        }
    }
}

TEST(ConvertImage, MoreColoursThanThePaletteHolds) {
    // Far more than 256 colours: each pixel maps to a palette colour near it, nearer on
    // the mean than the nearest colour of a uniform 6 x 7 x 6 palette.
    const int w = 64, h = 48;
    // 64 × 48 gives 3072 pixels with red 0..252, green 0..235 and blue rising with x + y, far more
    // colours than 256 entries.
    std::vector<double> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels.insert(pixels.end(), {double(x * 4), double(y * 5), double((x + y) * 255 / (w + h - 2))});
    auto image = MakeImage(ie24RGB, w, h, pixels);
    image->ConvertToPixelFormat(ie8p);
    ASSERT_EQ(image->GetPixelFormat(), ie8p);
    const auto got = ReadValues(*image);
    double error = 0, uniform = 0;
    // The benchmark rounds each channel to 6, 7 and 6 evenly spaced levels (252 colours, so it
    // would fit a palette). The red step, for example, is 255 / 5 = 51. Both errors are sums of
    // absolute channel differences.
    const int levels[3] = {6, 7, 6};
    for (size_t i = 0; i < got.size(); ++i) {
        error += std::abs(got[i] - pixels[i]);
        const double step = 255.0 / (levels[i % 3] - 1);
        uniform += std::abs(std::round(pixels[i] / step) * step - pixels[i]);
    }
    EXPECT_LT(error, uniform);

    // A PaletteUsed beyond the 256 entries of the palette is held to 256.
    auto wide = MakeImage(ie24RGB, w, h, pixels);
    // The call must still finish with ie8p rather than fail on the oversized count.
    wide->PaletteUsed = 1000;
    wide->ConvertToPixelFormat(ie8p);
    EXPECT_EQ(wide->GetPixelFormat(), ie8p);

    // No more colours than PaletteUsed: each keeps its own entry.
    auto few = MakeImage(ie24RGB, 5, 1, {1, 2, 3, 4, 5, 6, 1, 2, 3, 7, 8, 9, 10, 11, 12});
    few->PaletteUsed = 4;
    few->ConvertToPixelFormat(ie8p);
    EXPECT_EQ(ReadValues(*few), (std::vector<double>{1, 2, 3, 4, 5, 6, 1, 2, 3, 7, 8, 9, 10, 11, 12}));
    // Indices follow first appearance (0, 1, 0, 2, 3), so the fourth pixel, colour (7, 8, 9), has
    // index 2.
    EXPECT_EQ(static_cast<const uint8_t*>(few->GetScanline(0))[3], 2);  // order of first appearance
}

// Converting an image with no pixels leaves it empty.
TEST(ConvertImage, EmptyImagesStayEmpty) {
    TIEBitmap empty;
    empty.ConvertToPixelFormat(ie24RGB);
    EXPECT_TRUE(empty.IsEmpty());
    TIEBitmap target(2, 2, ie8g);
    target.CopyConvertingPixelFormat(&empty);  // sizes differ: nothing happens
    EXPECT_EQ(target.GetWidth(), 2);
}
