// Pictures with transparency on PDF pages: a page is white paper, so transparent pixels
// come out white and half-transparent ones blend toward white, whatever colour is stored
// under them; the caller's image keeps its alpha channel, and opaque pictures give the
// same bytes as before.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>

#include "io/pdf/iepdfwriter.h"
#include "io/pixaio.h"
#include "platform/rtl/classes.h"
#include "tests/io/formats_fixtures.h"
#include "tests/io/pdf_testimages.h"
#include "tests/support/support.h"

namespace {

using pdftest::RGB;
using testsupport::ShellQuote;

constexpr int32_t kW = 12, kH = 8;
constexpr int32_t kZoom = 4;

// Columns 0-3 transparent black, 4-7 half transparent, 8-11 opaque.
uint8_t AlphaAt(int32_t x) { return x < 4 ? 0 : x < 8 ? 128 : 255; }

RGB StoredAt(int32_t x, int32_t y)
{
    if (x < 4) return {0, 0, 0};
    if (x < 8) return {200, 40, 0};
    return formatstest::Smooth(3)(x, y);
}

// The colour over white paper, as a reader would blend it.
RGB OnPaper(int32_t x, int32_t y)
{
    const RGB c = StoredAt(x, y);
    const double a = AlphaAt(x) / 255.0;
    auto blend = [a](uint8_t v) { return static_cast<uint8_t>(std::lround(255 - (255 - v) * a)); };
    return {blend(c.R), blend(c.G), blend(c.B)};
}

// The picture as a PAM file with its alpha, turned into the target format by ImageMagick.
void MakePicture(const testsupport::TempDir& dir, const std::string& target)
{
    std::string pam = "P7\nWIDTH " + std::to_string(kW) + "\nHEIGHT " + std::to_string(kH) +
                      "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            const RGB c = StoredAt(x, y);
            pam += {static_cast<char>(c.R), static_cast<char>(c.G), static_cast<char>(c.B),
                    static_cast<char>(AlphaAt(x))};
        }
    testsupport::WriteFileBytes(dir.file("source.pam"), std::vector<uint8_t>(pam.begin(), pam.end()));
    const auto made = testsupport::RunTool(testsupport::ToolPath("convert") + " " +
                                           ShellQuote(dir.file("source.pam")) + " " + target);
    ASSERT_EQ(made.exitCode, 0) << made.output;
}

// The LZW hook of the record, backed by the tests' own encoder.
void TestLZW(const uint8_t* data, int32_t size, TStream& stream, void*& state)
{
    if (!state) state = new pdftest::TestLZWEncoder;
    std::unique_ptr<pdftest::TestLZWEncoder> ending;
    auto* encoder = static_cast<pdftest::TestLZWEncoder*>(state);
    if (!data) {
        ending.reset(encoder);
        state = nullptr;
    }
    std::vector<uint8_t> out;
    encoder->Encode(data, size, out);
    if (!out.empty()) stream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
}

// The page at kZoom device pixels per image pixel, sampled at each block's centre.
RGB PagePixel(const pdftest::Raster& page, int32_t x, int32_t y)
{
    return page.At(x * kZoom + kZoom / 2, y * kZoom + kZoom / 2);
}

int32_t Difference(const RGB& a, const RGB& b)
{
    return std::max({std::abs(a.R - b.R), std::abs(a.G - b.G), std::abs(a.B - b.B)});
}

// A whole document without its creation date, which is the only part that may differ
// between two writes of the same page.
std::string WithoutDate(TMemoryStream& pdf)
{
    std::string text(static_cast<const char*>(pdf.Memory()), static_cast<size_t>(pdf.Size()));
    const size_t at = text.find("(D:");
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) text.replace(at + 3, 14, 14, '0');
    return text;
}

std::string OnePage(TIEBitmap& bitmap, uint8_t compression)
{
    TIOParamsVals params;
    params.PDFCompression = compression;
    params.PDFPageWidth = kW;
    params.PDFPageHeight = kH;
    params.TIFFLZWEncoder = TestLZW;
    std::atomic<bool> abort{false};
    TIEProgressRecord progress;
    progress.AbortFlag = &abort;
    TMemoryStream out;
    PDFSaveSingleImage(out, bitmap, params, progress);
    EXPECT_FALSE(abort);
    return WithoutDate(out);
}

}  // namespace

TEST(PDFTransparency, PicturesAreCompositedOverWhitePaperUnderEveryCompression)
{
    REQUIRE_TOOL("convert");
    REQUIRE_TOOL("pdftoppm");
    testsupport::TempDir dir;
    const struct {
        const char* file;
        const char* target;
        uint8_t bmpAlpha;
    } sources[] = {{"a.png", "PNG32:", 0}, {"a.bmp", "BMP:", 1}};
    for (const auto& source : sources) {
        ASSERT_NO_FATAL_FAILURE(MakePicture(dir, source.target + ShellQuote(dir.file(source.file))));
        for (uint8_t code = 0; code <= 5; ++code) {
            SCOPED_TRACE(std::string(source.file) + ", compression " + std::to_string(code));
            TPixaIO io;
            io.Params().BMPHandleAlpha = source.bmpAlpha;
            io.LoadFromFileByExtension(dir.file(source.file));
            ASSERT_FALSE(io.Aborting);
            ASSERT_TRUE(io.Bitmap()->HasAlphaBitmap());
            io.Params().PDFCompression = code;
            io.Params().PDFPageWidth = kW;
            io.Params().PDFPageHeight = kH;
            io.Params().TIFFLZWEncoder = TestLZW;
            // Sharp colour edges: JPEG pages at full chroma resolution stay close.
            io.Params().JPEGQuality = 100;
            io.Params().JPEGCromaSubsampling = 2;
            const std::string pdf = dir.file("page.pdf");
            io.OpenPDFOutput(pdf);
            io.AddPDFPage();
            io.ClosePDFOutput();

            // The component's image is the picture as loaded: stored colours and alpha.
            ASSERT_TRUE(io.Bitmap()->HasAlphaBitmap());
            EXPECT_EQ(io.Bitmap()->GetAlpha(0, 0), 0);
            EXPECT_EQ(io.Bitmap()->GetAlpha(5, 0), 128);
            const TIERGBPixel stored = io.Bitmap()->GetPixel24(0, 0);
            EXPECT_EQ(stored.r | stored.g | stored.b, 0);

            const auto pages = pdftest::RenderPages(pdf, 72 * kZoom, dir.path().string());
            ASSERT_EQ(pages.size(), 1u);
            const int32_t tolerance = code == 4 ? 6 : 1;
            for (int32_t y = 0; y < kH; ++y)
                for (int32_t x = 0; x < kW; ++x)
                    EXPECT_LE(Difference(PagePixel(pages[0], x, y), OnPaper(x, y)), tolerance)
                        << "at " << x << "," << y << ": " << PagePixel(pages[0], x, y) << " instead of "
                        << OnPaper(x, y);
        }
    }
}

TEST(PDFTransparency, BilevelPicturesKeepTheirInkWhereMostlyOpaque)
{
    REQUIRE_TOOL("pdftoppm");
    testsupport::TempDir dir;
    auto black = pdftest::MakeBilevel(kW, kH, [](int32_t, int32_t) { return false; });
    // Columns 0-3 alpha 0, 4-7 alpha 100 (less than half), 8-11 alpha 200.
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) black->SetAlpha(x, y, x < 4 ? 0 : x < 8 ? 100 : 200);
    for (uint8_t code : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE("compression " + std::to_string(code));
        const std::string text = OnePage(*black, code);
        const std::string pdf = dir.file("bilevel.pdf");
        testsupport::WriteFileBytes(pdf, std::vector<uint8_t>(text.begin(), text.end()));
        const auto pages = pdftest::RenderPages(pdf, 72 * kZoom, dir.path().string());
        ASSERT_EQ(pages.size(), 1u);
        for (int32_t x = 0; x < kW; ++x) {
            const uint8_t expected = x < 8 ? 255 : 0;
            EXPECT_EQ(PagePixel(pages[0], x, kH / 2), (RGB{expected, expected, expected})) << "column " << x;
        }
        EXPECT_TRUE(black->HasAlphaBitmap());
        EXPECT_EQ(black->GetPixelRGB(0, 0).r, 0) << "the image itself stays black";
    }
}

TEST(PDFTransparency, OpaquePicturesGiveTheSameBytes)
{
    struct Case {
        const char* what;
        bool bilevel;
        std::vector<uint8_t> codes;
    };
    const Case cases[] = {{"24-bit", false, {0, 1, 4, 5}}, {"1-bit", true, {0, 1, 2, 3, 5}}};
    for (const Case& c : cases) {
        auto make = [&c] {
            return c.bilevel ? pdftest::MakeBilevel(kW, kH, pdftest::BilevelPattern)
                             : pdftest::MakeRGB(kW, kH, pdftest::Pattern);
        };
        auto plain = make();
        auto full = make();
        full->GetAlphaBitmap();  // an alpha channel of 255 that says so
        auto unflagged = make();
        unflagged->GetAlphaBitmap()->AlphaFull = false;  // all 255 without saying so
        for (uint8_t code : c.codes) {
            SCOPED_TRACE(std::string(c.what) + ", compression " + std::to_string(code));
            const std::string expected = OnePage(*plain, code);
            EXPECT_EQ(OnePage(*full, code), expected);
            EXPECT_EQ(OnePage(*unflagged, code), expected);
        }
    }
}
