// JPEG pages of PDF documents: the DCT data always have as many components as the page's
// declared colour space, whatever colour space the last JPEG read left in the record.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>

#include "codecs/jpeg/jpegcodec.h"
#include "io/pdf/iepdfwriter.h"
#include "platform/rtl/classes.h"
#include "tests/io/pdf_testimages.h"
#include "tests/support/support.h"

namespace {

using namespace pdftest;
using testsupport::ShellQuote;

constexpr int32_t kW = 40, kH = 24;

// A smooth picture that JPEG keeps within a few levels.
RGB Smooth(int32_t X, int32_t Y)
{
    // Each channel steps by at most 5 per pixel and stays inside 0..255 for 40 x 24, so JPEG loses
    // little.
    return {uint8_t(40 + X * 4), uint8_t(200 - Y * 5), uint8_t(90 + (X + Y) * 2)};
}

void WriteSmoothPPM(const std::string& Path)
{
    std::ofstream Out(Path, std::ios::binary);
    // A binary PPM header, then rows top to bottom with red, green and blue per pixel.
    Out << "P6\n" << kW << " " << kH << "\n255\n";
    for (int32_t Y = 0; Y < kH; ++Y)
        for (int32_t X = 0; X < kW; ++X) {
            const RGB C = Smooth(X, Y);
            Out.put(char(C.R)).put(char(C.G)).put(char(C.B));
        }
}

// Components of the first SOF segment of the JPEG data, -1 when there is none.
int SOFComponents(const TIEPDFBytes& J, int64_t Length)
{
    // The scan starts past the two-byte start marker; the bound keeps I + 9 inside the data.
    for (int64_t I = 2; I + 10 < Length; ++I)
        if (J[I] == 0xFF && J[I + 1] >= 0xC0 && J[I + 1] <= 0xC2) return J[I + 9];
    return -1;
}

struct Loaded {
    TIEBitmap Image;
    TIOParamsVals Params;
};

void Load(const std::vector<uint8_t>& Bytes, Loaded& L)
{
    TMemoryStream S;
    S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    S.SetPosition(0);
    std::atomic<bool> Abort{false};
    TIEProgressRecord Pr;
    Pr.AbortFlag = &Abort;
    ReadJPEGStream(S, nullptr, L.Image, L.Params, Pr, {});
    // The read is done through a helper, so ASSERT only leaves this function and the caller needs
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_FALSE(Abort);
}

// The smooth picture written by our own writer in colour space Code.
std::vector<uint8_t> OwnJPEG(uint8_t Code)
{
    auto B = MakeRGB(kW, kH, Smooth);
    TIOParamsVals P;
    P.JPEGColorSpace = Code;
    P.JPEGQuality = 95;
    TMemoryStream Out;
    std::atomic<bool> Abort{false};
    TIEProgressRecord Pr;
    Pr.AbortFlag = &Abort;
    WriteJPEGStream(Out, *B, P, Pr);
    const auto* D = static_cast<const uint8_t*>(Out.Memory());
    return std::vector<uint8_t>(D, D + Out.Size());
}

double MeanDifference(TIEBitmap& Image, const Raster& Page)
{
    double Sum = 0;
    for (int32_t Y = 0; Y < kH; ++Y) {
        const auto* Row = static_cast<const uint8_t*>(Image.GetScanline(Y));
        for (int32_t X = 0; X < kW; ++X) {
            const RGB P = Page.At(X, Y);
            // The decoded scanline holds blue, green, red per pixel, hence the crossed order
            // against the page raster.
            Sum += std::abs(P.B - Row[3 * X]) + std::abs(P.G - Row[3 * X + 1]) + std::abs(P.R - Row[3 * X + 2]);
        }
    }
    // The result is the mean absolute difference per channel sample.
    return Sum / (3.0 * kW * kH);
}

TEST(PDFJpegPage, ComponentsMatchTheDeclaredColourSpace)
{
    REQUIRE_TOOL("convert");
    REQUIRE_TOOL("pdftoppm");
    REQUIRE_TOOL("qpdf");
    REQUIRE_TOOL("pdfinfo");
    testsupport::TempDir Dir;
    WriteSmoothPPM(Dir.file("c.ppm"));
    auto Magick = [&](const std::string& Options, const std::string& Name) {
        const auto R = testsupport::RunTool("/usr/bin/convert " + ShellQuote(Dir.file("c.ppm")) + " " + Options +
                                            " -quality 95 " + ShellQuote(Dir.file(Name)));
        EXPECT_EQ(R.exitCode, 0) << R.output;
        return testsupport::ReadFileBytes(Dir.file(Name));
    };
    struct Case {
        const char* Name;
        std::vector<uint8_t> Jpeg;
        // Values are what the reader reports and are checked as they stand, not interpreted here.
        uint8_t FileSpace;  // what the read leaves in JPEGColorSpace
        // Four-component sources must be turned into three components to match /DeviceRGB; grey
        // keeps one.
        int Components;
        const char* ColorSpace;
    } Cases[] = {
        {"CMYK from ImageMagick (coded YCCK)", Magick("-colorspace CMYK", "cmyk.jpg"), 4, 3, "/DeviceRGB"},
        {"YCCK of our writer", OwnJPEG(4), 4, 3, "/DeviceRGB"},
        {"CMYK of our writer", OwnJPEG(3), 3, 3, "/DeviceRGB"},
        {"grey", Magick("-colorspace Gray", "grey.jpg"), 1, 1, "/DeviceGray"},
        {"RGB-coded", OwnJPEG(0), 0, 3, "/DeviceRGB"},
        {"YCbCr", Magick("", "ycc.jpg"), 2, 3, "/DeviceRGB"},
    };
    auto Doc = PDFBeginDocument();
    std::vector<std::unique_ptr<Loaded>> Sources;
    for (auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto L = std::make_unique<Loaded>();
        ASSERT_NO_FATAL_FAILURE(Load(C.Jpeg, *L));
        ASSERT_EQ(L->Params.JPEGColorSpace, C.FileSpace);
        L->Params.PDFCompression = 4;
        // With page sizes equal to the image in points, a 72 dpi render gives one pixel per image
        // pixel.
        L->Params.PDFPageWidth = kW;
        L->Params.PDFPageHeight = kH;
        std::atomic<bool> Abort{false};
        TIEProgressRecord Pr;
        Pr.AbortFlag = &Abort;
        PDFAddImagePage(Doc.get(), L->Image, L->Params, Pr);
        EXPECT_FALSE(Abort);
        // Adding the page must not change the record's colour space, as the next read or page
        // relies on it as the source's.
        EXPECT_EQ(L->Params.JPEGColorSpace, C.FileSpace) << "the record keeps the source's colour space";
        const auto& Page = *Doc->Images.back();
        EXPECT_EQ(SOFComponents(Page.Data, Page.DataLength), C.Components);
        TMemoryStream Dict;
        Page.Dictionary->WriteToStream(Dict);
        const std::string DictText(static_cast<const char*>(Dict.Memory()), static_cast<size_t>(Dict.Size()));
        EXPECT_NE(DictText.find(C.ColorSpace), std::string::npos) << DictText;
        // Each record is kept alive so its decoded image can be compared with the rendered page
        // afterwards.
        Sources.push_back(std::move(L));
    }
    const std::string Pdf = Dir.file("pages.pdf");
    {
        TFileStream File(Pdf, fmCreate);
        PDFEndDocument(Doc, File, Sources.front()->Params);
    }
    auto Check = testsupport::RunTool("/usr/bin/qpdf --check " + ShellQuote(Pdf));
    EXPECT_EQ(Check.exitCode, 0) << Check.output;
    auto Info = testsupport::RunTool("/usr/bin/pdfinfo " + ShellQuote(Pdf));
    EXPECT_EQ(Info.exitCode, 0) << Info.output;
    const auto Pages = RenderPages(Pdf, 72, Dir.path().string());
    // One rendered page per case, in the order the pages were added.
    ASSERT_EQ(Pages.size(), std::size(Cases));
    for (size_t I = 0; I < Pages.size(); ++I) {
        SCOPED_TRACE(Cases[I].Name);
        ASSERT_EQ(Pages[I].Width, kW);
        ASSERT_EQ(Pages[I].Height, kH);
        // 6 levels per channel allows for two lossy encodings and colour conversion while still
        // catching swapped or inverted channels.
        EXPECT_LT(MeanDifference(Sources[I]->Image, Pages[I]), 6.0);
    }
}

}  // namespace
