// Documents written by the writer, checked by Debian's PDF tools: qpdf's structural check,
// pdfinfo's pages, sizes and texts, and pdftoppm's rendering of every page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "io/pdf/iepdfdocument.h"
#include "io/pdf/iepdfimage.h"
#include "platform/rtl/classes.h"
#include "tests/io/pdf_testimages.h"
#include "tests/support/support.h"

namespace {

using namespace pdftest;
using testsupport::RunTool;
using testsupport::ShellQuote;
using testsupport::ToolPath;

// Wraps the test encoder as the LZW coder. The lambda holds Encoder by reference, so the encoder
// must outlive every page written with these coders; encoded bytes go to Out only when there are
// some.
TIEPDFImageCoders LZWCoders(TestLZWEncoder& Encoder)
{
    TIEPDFImageCoders Coders;
    Coders.LZW = [&Encoder](const uint8_t* Data, int32_t Size, TStream& Out) {
        std::vector<uint8_t> Bytes;
        Encoder.Encode(Data, Size, Bytes);
        if (!Bytes.empty()) Out.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
    };
    return Coders;
}

// Chooses the bilevel encoder for 1-bit bitmaps and the RGB encoder for any other format. It then
// adds the image as a new page of S, passing the pixel size and the page size in points
// separately.
void AddPage(TIEPDFDocumentState& S, TIEBitmap& Bitmap, uint8_t Compression, int32_t PageW, int32_t PageH,
             const TIEPDFImageCoders& Coders = {})
{
    auto Image = Bitmap.GetPixelFormat() == ie1g ? PDFEncodeBilevelImage(Bitmap, Compression, Coders)
                                                 : PDFEncodeRGBImage(Bitmap, Compression, 2, Coders);
    PDFAddImageXObjectPage(S, std::move(Image), Bitmap.GetWidth(), Bitmap.GetHeight(), PageW, PageH);
}

// The file stream exists before PDFEndDocument writes the document into it, and it is destroyed
// when Save returns, before any tool reads the file.
void Save(std::unique_ptr<TIEPDFDocumentState>& S, const std::string& FileName, const TIEPDFDocumentTexts& Texts)
{
    TFileStream File(FileName, fmCreate);
    PDFEndDocument(S, File, Texts);
}

// A zero exit code alone is not taken as enough; qpdf's all-clear sentence must also appear in its
// output.
void ExpectQpdfClean(const std::string& FileName)
{
    auto Check = RunTool(ToolPath("qpdf") + " --check " + ShellQuote(FileName));
    EXPECT_EQ(Check.exitCode, 0) << Check.output;
    EXPECT_NE(Check.output.find("No syntax or stream encoding errors found"), std::string::npos) << Check.output;
}

// Follows the source bitmap's layout: most significant bit first for 1-bit, where a set bit is
// white, and blue, green, red bytes otherwise; this test renders no grey pages.
RGB ExpectedPixel(TIEBitmap& Bitmap, int32_t X, int32_t Y)
{
    const auto* Row = static_cast<const uint8_t*>(Bitmap.GetScanline(Y));
    if (Bitmap.GetPixelFormat() == ie1g) {
        uint8_t V = (Row[X / 8] & (0x80 >> (X % 8))) ? 255 : 0;
        return {V, V, V};
    }
    return {Row[3 * X + 2], Row[3 * X + 1], Row[3 * X]};
}

// Each page is the size of its image in points. pdftoppm smooths images drawn at less than
// four times their size (even 1:1), and replicates pixels from four times on: at 288 dpi
// every image pixel must come out as a 4 x 4 block of exactly its colour.
TEST(PDFRender, LosslessPagesEqualTheirSourcePixelForPixel)
{
    REQUIRE_TOOL("pdftoppm");
    REQUIRE_TOOL("qpdf");
    testsupport::TempDir Dir;
    auto Colour = MakeRGB(37, 23, Pattern);
    auto Bilevel = MakeBilevel(45, 19, BilevelPattern);
    TestLZWEncoder Encoder;
    struct PageCase {
        TIEBitmap* Bitmap;
        uint8_t Compression;
        const char* Label;
    } Pages[] = {
        {Colour.get(), pdfcNone, "24-bit uncompressed"},
        {Colour.get(), pdfcLZW, "24-bit LZW"},
        {Bilevel.get(), pdfcNone, "1-bit uncompressed"},
        {Bilevel.get(), pdfcRunLength, "1-bit run-length"},
        {Bilevel.get(), pdfcLZW, "1-bit LZW"},
        {Bilevel.get(), pdfcG4Fax, "1-bit CCITT G4"},
        {Bilevel.get(), pdfcG3Fax2D, "1-bit CCITT G3 2-D"},
    };
    // All seven pages go into one document and each page is given the same coders, so the single
    // encoder serves each LZW page in turn.
    auto S = PDFBeginDocument();
    for (auto& P : Pages)
        AddPage(*S, *P.Bitmap, P.Compression, P.Bitmap->GetWidth(), P.Bitmap->GetHeight(), LZWCoders(Encoder));
    std::string FileName = Dir.file("lossless.pdf");
    Save(S, FileName, {});
    ExpectQpdfClean(FileName);

    constexpr int32_t Zoom = 4;
    // 72 points per inch times 4 gives 288 dpi, so one point becomes four device pixels.
    auto Rasters = RenderPages(FileName, 72 * Zoom, Dir.path().string());
    ASSERT_EQ(Rasters.size(), std::size(Pages));
    for (size_t I = 0; I < Rasters.size(); ++I) {
        TIEBitmap& Source = *Pages[I].Bitmap;
        // A page of 37 x 23 points must come out as 148 x 92 device pixels; any other size would
        // break the X / Zoom mapping below.
        ASSERT_EQ(Rasters[I].Width, Zoom * Source.GetWidth()) << Pages[I].Label;
        ASSERT_EQ(Rasters[I].Height, Zoom * Source.GetHeight()) << Pages[I].Label;
        int Wrong = 0;
        for (int32_t Y = 0; Y < Rasters[I].Height; ++Y)
            for (int32_t X = 0; X < Rasters[I].Width; ++X) {
                RGB Expected = ExpectedPixel(Source, X / Zoom, Y / Zoom);
                if (!(Rasters[I].At(X, Y) == Expected) && Wrong++ < 3)
                    ADD_FAILURE() << Pages[I].Label << " differs at device pixel " << X << "," << Y << ": "
                                  << Rasters[I].At(X, Y) << " instead of " << Expected;
            }
        EXPECT_EQ(Wrong, 0) << Pages[I].Label;
    }
}

// Enlarged: a 10 x 5 image on a 40 x 30 page becomes 40 x 20 at the top, 4 device pixels
// per image pixel. Reduced: 80 x 40 on 20 x 20 becomes 20 x 10 at the top.
TEST(PDFRender, ImagesAreScaledWithTheirAspectIntoTheTopLeftCorner)
{
    REQUIRE_TOOL("pdftoppm");
    testsupport::TempDir Dir;
    auto Small = MakeRGB(10, 5, Pattern);
    // Blocks repeats each Pattern colour over 8 x 8 pixels, so after the reduction to a quarter
    // each block still fills a 2 x 2 area of device pixels and keeps a nearly flat colour at its
    // centre.
    auto Blocks = [](int32_t X, int32_t Y) { return Pattern(X / 8, Y / 8); };
    auto Large = MakeRGB(80, 40, Blocks);
    auto S = PDFBeginDocument();
    AddPage(*S, *Small, pdfcNone, 40, 30);
    AddPage(*S, *Large, pdfcNone, 20, 20);
    std::string FileName = Dir.file("scaled.pdf");
    Save(S, FileName, {});
    auto Rasters = RenderPages(FileName, 72, Dir.path().string());
    ASSERT_EQ(Rasters.size(), 2u);

    const Raster& Up = Rasters[0];
    ASSERT_EQ(Up.Width, 40);
    ASSERT_EQ(Up.Height, 30);
    for (int32_t Y = 0; Y < 5; ++Y)
        for (int32_t X = 0; X < 10; ++X) EXPECT_EQ(Up.At(4 * X + 2, 4 * Y + 2), Pattern(X, Y)) << X << "," << Y;
    // The renderer may spill one row past an image's edge.
    for (int32_t Y = 21; Y < 30; ++Y) EXPECT_EQ(Up.At(17, Y), (RGB{255, 255, 255})) << "below the image, row " << Y;

    const Raster& Down = Rasters[1];
    ASSERT_EQ(Down.Width, 20);
    ASSERT_EQ(Down.Height, 20);
    // Near allows 8 levels per channel because the reduced image is smoothed when drawn.
    auto Near = [](RGB A, RGB B) {
        return std::abs(A.R - B.R) <= 8 && std::abs(A.G - B.G) <= 8 && std::abs(A.B - B.B) <= 8;
    };
    for (int32_t Y = 0; Y < 5; ++Y)
        for (int32_t X = 0; X < 10; ++X)
            EXPECT_TRUE(Near(Down.At(2 * X + 1, 2 * Y + 1), Pattern(X, Y))) << X << "," << Y;
    // The reduced image covers rows 0 to 9, and row 10 may take the one-row spill allowed above,
    // so the white check starts at row 11.
    for (int32_t Y = 11; Y < 20; ++Y) EXPECT_EQ(Down.At(5, Y), (RGB{255, 255, 255})) << "below the image, row " << Y;
}

TEST(PDFRender, PdfinfoReadsPagesSizesAndTexts)
{
    REQUIRE_TOOL("pdfinfo");
    testsupport::TempDir Dir;
    auto A = MakeRGB(6, 4, Pattern);
    auto B = MakeBilevel(9, 9, BilevelPattern);
    auto S = PDFBeginDocument();
    AddPage(*S, *A, pdfcNone, 595, 842);
    AddPage(*S, *B, pdfcRunLength, 842, 595);
    std::string FileName = Dir.file("info.pdf");
    // The fields are title, author, subject, keywords, creator and producer, in the order of the
    // expected lines. The title is non-ASCII, and the author and subject hold parentheses and a
    // backslash, which the string escapes must carry through.
    TIEPDFDocumentTexts Texts{"Caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87", "Ann (Author)", "Sub\\ject", "k1 k2",
                              "Folivant test", "producer"};
    Save(S, FileName, Texts);

    // -f 1 -l 2 makes pdfinfo print both page sizes, the second one in landscape at 842 x 595.
    auto Info = RunTool(ToolPath("pdfinfo") + " -enc UTF-8 -f 1 -l 2 " + ShellQuote(FileName));
    ASSERT_EQ(Info.exitCode, 0) << Info.output;
    for (const char* Line : {"Title:           Caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87\n", "Author:          Ann (Author)\n",
                             "Subject:         Sub\\ject\n", "Keywords:        k1 k2\n",
                             "Creator:         Folivant test\n", "Producer:        producer\n", "Pages:           2\n",
                             "Page    1 size:  595 x 842 pts", "Page    2 size:  842 x 595 pts",
                             "PDF version:     1.4\n"})
        EXPECT_NE(Info.output.find(Line), std::string::npos) << Line << "\n" << Info.output;
}

}  // namespace
