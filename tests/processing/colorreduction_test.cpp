// Colour reduction through the processing component: black and white by dither and by
// threshold, N colours through the quantizer, undo captions and progress.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/iebitmap.h"
#include "processing/iecolorreduction.h"
#include "processing/iequantizer.h"
#include "processing/pixaproc.h"
#include "tests/processing/quantize_fixtures.h"

namespace {

// The 8 x 8 ordered dither, the row chosen by x mod 8.
const int32_t kMatrix[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// Pixel x of a 1-bit row sits in byte x >> 3, most significant bit first; for x = 10 that is byte
// 1 shifted right by 5. A set bit is read as white.
bool White(TIEBitmap& bw, int32_t x, int32_t y) {
    return (static_cast<const uint8_t*>(bw.GetScanline(y))[x >> 3] >> (7 - (x & 7))) & 1;
}

// Builds a 24-bit image of w by h pixels, every one set to c, which the caller owns.
std::unique_ptr<TIEBitmap> Solid(int32_t w, int32_t h, TIERGBPixel c) {
    auto b = std::make_unique<TIEBitmap>(w, h, ie24RGB);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) b->SetPixel24(x, y, c);
    return b;
}

}  // namespace

// Each solid colour is reduced to 1 bit and every pixel must be white exactly when its matrix
// entry is below the case's level. Level 0 therefore gives all black and level 64 all white, since
// every entry is 0 to 63.
TEST(ColorReduction, DitherFollowsTheMatrix) {
    // Grey 128 gives level 32; (250, 255, 255) has grey 253, level 63, which only the
    // matrix's 63 refuses; all channels from 251 up give 64, always white.
    struct Case {
        TIERGBPixel colour;
        int32_t level;
    } cases[] = {{{128, 128, 128}, 32}, {{255, 255, 250}, 63}, {{251, 251, 251}, 64}, {{0, 0, 0}, 0}};
    for (const Case& c : cases) {
        // 19 by 11 is not a multiple of 8, so the matrix repeats in both directions and ends on
        // partial tiles.
        auto image = Solid(19, 11, c.colour);
        auto proc = TPixaProc::CreateFromBitmap(image.get());
        // The conversion happens in place on image, which is why its format is checked next.
        proc->ConvertTo(2, false);
        ASSERT_EQ(image->GetPixelFormat(), ie1g);
        for (int32_t y = 0; y < 11; ++y)
            for (int32_t x = 0; x < 19; ++x)
                ASSERT_EQ(White(*image, x, y), kMatrix[x % 8][y % 8] < c.level) << x << "," << y << " level " << c.level;
    }
}

TEST(ColorReduction, ThresholdAtTheAverageGrey) {
    // Left half grey 50, right half grey 200: the average grey 125 splits them.
    auto image = Solid(8, 4, TIERGBPixel{50, 50, 50});
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 4; x < 8; ++x) image->SetPixel24(x, y, TIERGBPixel{200, 200, 200});
    image->SetPixel24(0, 0, TIERGBPixel{0, 0, 124});  // grey (124 x 21) div 100 = 26: black
    auto proc = TPixaProc::CreateFromBitmap(image.get());
    // Both entries start as neither black nor white, so the checks after the call show that both
    // were overwritten.
    TIERGBPixel palette[2] = {{1, 1, 1}, {2, 2, 2}};
    proc->ConvertToPalette(2, palette, true);
    ASSERT_EQ(image->GetPixelFormat(), ie1g);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(White(*image, x, y), x >= 4) << x << "," << y;
    EXPECT_TRUE(palette[0] == (TIERGBPixel{0, 0, 0}));
    EXPECT_TRUE(palette[1] == (TIERGBPixel{255, 255, 255}));
}

// A count of 0 leaves the 24-bit image alone. A count of 1 still gives a 1-bit image but writes
// only palette[0], so palette[1] keeps its {2, 2, 2}.
TEST(ColorReduction, PaletteOfOneOrNoneIsNotOverrun) {
    auto image = Solid(4, 4, TIERGBPixel{10, 20, 30});
    auto proc = TPixaProc::CreateFromBitmap(image.get());
    TIERGBPixel palette[2] = {{1, 1, 1}, {2, 2, 2}};
    proc->ConvertToPalette(0, palette, true);
    EXPECT_EQ(image->GetPixelFormat(), ie24RGB);
    proc->ConvertToPalette(1, palette, true);
    EXPECT_EQ(image->GetPixelFormat(), ie1g);
    EXPECT_TRUE(palette[0] == (TIERGBPixel{0, 0, 0}));
    EXPECT_TRUE(palette[1] == (TIERGBPixel{2, 2, 2}));
}

TEST(ColorReduction, ColoursThroughTheQuantizerWithUndo) {
    auto photo = quantizetest::PhotoLike(64, 48, 11);
    TIEBitmap image;
    image.Assign(photo.get());
    TPixaProc proc(true);
    proc.SetAttachedIEBitmap(&image);
    std::vector<int32_t> progress;
    int finished = 0;
    // Every progress value is recorded in order, and the finish event is counted, so both can be
    // checked after the single conversion.
    proc.OnProgress = [&](TObject*, int32_t p) { progress.push_back(p); };
    proc.OnFinishWork = [&](TObject*) { ++finished; };

    proc.ConvertTo(16, false);
    EXPECT_EQ(image.GetPixelFormat(), ie24RGB);
    // The quantized image stays 24-bit but holds at most 16 distinct colours, and its error must
    // stay within three times the error of a uniform palette.
    EXPECT_LE(quantizetest::CountColours(image), 16);
    EXPECT_LT(quantizetest::MeanError(*photo, image), quantizetest::UniformPaletteError(*photo) * 3);
    EXPECT_EQ(proc.GetUndoCaption(0), "ConvertTo 16");
    EXPECT_EQ(finished, 1);
    // Per row Trunc(100 / 48.5 x rows), then 100 at the end.
    ASSERT_EQ(progress.size(), 49u);
    // Row 1 gives Trunc(100 / 48.5) = 2, row 24 gives Trunc(49.48) = 49 and row 48 gives
    // Trunc(98.97) = 98. The 49th value is the closing 100.
    EXPECT_EQ(progress[0], 2);
    EXPECT_EQ(progress[23], 49);
    EXPECT_EQ(progress[47], 98);
    EXPECT_EQ(progress[48], 100);

    // Undo brings back the exact pixels, so the error against the photo is 0.
    proc.Undo();
    EXPECT_EQ(quantizetest::MeanError(*photo, image), 0.0);

    // More than 1024 colours: nothing changes, yet the undo entry is made.
    proc.ConvertTo(2000, false);
    EXPECT_EQ(quantizetest::MeanError(*photo, image), 0.0);
    EXPECT_EQ(proc.GetUndoCaption(0), "ConvertTo 2000");

    std::vector<TIERGBPixel> palette(300);
    proc.ConvertToPalette(300, palette.data(), false);
    EXPECT_EQ(proc.GetUndoCaption(0), "ConvertToPalette");
    // Every pixel must equal one of the 300 entries that the call wrote into palette.
    for (int32_t y = 0; y < image.GetHeight(); ++y)
        for (int32_t x = 0; x < image.GetWidth(); ++x) {
            const TIERGBPixel c = image.GetPixel24(x, y);
            ASSERT_TRUE(std::any_of(palette.begin(), palette.end(), [&](const TIERGBPixel& p) { return p == c; }));
        }
}

TEST(ColorReduction, FewColoursSurviveUnchanged) {
    auto image = quantizetest::DistinctColours(256, 40, 3);
    TIEBitmap before;
    before.Assign(image.get());
    auto proc = TPixaProc::CreateFromBitmap(image.get());
    // An image that already has no more distinct colours than the count must come back pixel for
    // pixel unchanged.
    proc->ConvertTo(256, true);
    EXPECT_EQ(quantizetest::MeanError(before, *image), 0.0);
}

TEST(ColorReduction, OtherFormatsAreConvertedOrRefused) {
    TIEBitmap grey(6, 3, ie8g);
    grey.Fill(128);
    auto proc = TPixaProc::CreateFromBitmap(&grey);
    // With the default settings, an 8-bit grey image is converted and ends as 1-bit.
    proc->ConvertTo(2, false);
    EXPECT_EQ(grey.GetPixelFormat(), ie1g);

    TIEBitmap refused(6, 3, ie8g);
    refused.Fill(128);
    auto strict = TPixaProc::CreateFromBitmap(&refused);
    // With automatic conversion turned off, the grey image is refused: its format stays ie8g and
    // the finish event never fires.
    strict->AutoConvertFormat = false;
    int finished = 0;
    strict->OnFinishWork = [&](TObject*) { ++finished; };
    strict->ConvertTo(2, false);
    EXPECT_EQ(refused.GetPixelFormat(), ie8g);
    EXPECT_EQ(finished, 0);

    // An empty bitmap goes through both the quantizer path and the dither path and stays empty.
    TIEBitmap empty;
    auto none = TPixaProc::CreateFromBitmap(&empty);
    none->ConvertTo(16, false);
    none->ConvertTo(2, true);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(ColorReduction, ThresholdAndDitherReportEachRow) {
    auto image = Solid(5, 4, TIERGBPixel{90, 90, 90});
    std::vector<int32_t> seen;
    // With 4 rows, row 1 reports Trunc(22.2) = 22 and row 4 reports Trunc(88.9) = 88. Unlike
    // ConvertTo, neither function adds a final 100.
    TIEProgressEvent progress = [&](TObject*, int32_t p) { seen.push_back(p); };
    TIEBitmap bw;
    ThresholdToBW(image.get(), &bw, 100, progress);
    EXPECT_EQ(seen, (std::vector<int32_t>{22, 44, 66, 88}));  // Trunc(100 / 4.5 x rows)
    seen.clear();
    DitherToBW(image.get(), progress);
    EXPECT_EQ(seen, (std::vector<int32_t>{22, 44, 66, 88}));
}

TEST(ColorReduction, SameBitmapsComparesPixelsAndAlpha) {
    auto a = quantizetest::PhotoLike(9, 7, 1);
    a->SetAlpha(2, 2, 100);
    TIEBitmap b;
    b.Assign(a.get());
    // Assign copies the alpha too, so the two bitmaps compare equal.
    EXPECT_TRUE(SameBitmaps(a.get(), &b));
    b.SetAlpha(3, 3, 7);
    EXPECT_FALSE(SameBitmaps(a.get(), &b));
    // Before each check, b is reassigned from a, so only one difference is tested at a time: one
    // alpha value, one pixel, a removed alpha channel, and a different format.
    b.Assign(a.get());
    b.SetPixel24(8, 6, TIERGBPixel{1, 2, 3});
    EXPECT_FALSE(SameBitmaps(a.get(), &b));
    b.Assign(a.get());
    b.RemoveAlpha(false, 0);
    EXPECT_FALSE(SameBitmaps(a.get(), &b));
    TIEBitmap grey(9, 7, ie8g);
    EXPECT_FALSE(SameBitmaps(a.get(), &grey));
}
