// The JPEG writer: files read back by ImageMagick and by the reader, colour spaces, markers,
// non-24-bit input, and JPEG pages of PDF documents rendered by poppler.
#include <gtest/gtest.h>

#include <cstring>

#include "codecs/jpeg/jpegcodec.h"
#include "io/pdf/iepdfdocument.h"
#include "io/pdf/iepdfimage.h"
#include "tests/codecs/jpeg_png_fixtures.h"
#include "tests/support/support.h"

namespace {

using namespace jpegpng;
using testsupport::ShellQuote;

// Writes B with P into a memory stream and returns the bytes. P is taken by reference, so anything
// the writer changes in it, such as the order of its marker list, stays visible to the caller.
std::vector<uint8_t> Encode(TIEBitmap& B, TIOParamsVals& P, bool* Aborted = nullptr)
{
    TMemoryStream Out;
    Progress Pr;
    WriteJPEGStream(Out, B, P, Pr.Record);
    if (Aborted) *Aborted = Pr.Aborted;
    return BytesOf(Out);
}

// The ASSERT leaves only this helper on a refused decode, so the caller's own checks still run
// against whatever B and P hold.
void Decode(const std::vector<uint8_t>& Bytes, TIEBitmap& B, TIOParamsVals& P)
{
    auto S = StreamOf(Bytes);
    Progress Pr;
    ReadJPEGStream(*S, nullptr, B, P, Pr.Record, {});
    ASSERT_FALSE(Pr.Aborted);
}

// The marker types of a JPEG file from SOI up to the first SOF, in order.
std::vector<int> HeaderMarkers(const std::vector<uint8_t>& J)
{
    std::vector<int> Types;
    size_t I = 2;
    while (I + 4 <= J.size() && J[I] == 0xFF) {
        const int M = J[I + 1];
        if (M >= 0xC0 && M <= 0xC2) break;
        Types.push_back(M);
        I += 2 + ((J[I + 2] << 8) | J[I + 3]);
    }
    return Types;
}

// Components of the first SOF segment.
int SOFComponents(const std::vector<uint8_t>& J)
{
    // Scans byte by byte for SOF0 to SOF2. The component count is at offset 9 after marker (2),
    // length (2), precision (1), height (2) and width (2); -1 means no frame was found.
    for (size_t I = 2; I + 10 < J.size(); ++I)
        if (J[I] == 0xFF && J[I + 1] >= 0xC0 && J[I + 1] <= 0xC2) return J[I + 9];
    return -1;
}

TEST(JPEGWrite, ColourSpacesReadBackByImageMagickAndHere)
{
    REQUIRE_TOOL("identify");
    testsupport::TempDir Dir;
    auto Source = SmoothImage(50, 30);
    struct Case {
        uint8_t ColorSpace;
        const char* Identified;  // ImageMagick's resolution and colour space
        int Components;
        double Tolerance;
    } Cases[] = {
        // Only a JFIF header holds the density: libjpeg writes none for RGB and YCCK.
        {0, "72 72 Undefined sRGB", 3, 2.5},
        {1, "150 200 PixelsPerInch Gray", 1, 60},
        {2, "150 200 PixelsPerInch sRGB", 3, 3.0},
        {3, "150 200 PixelsPerInch CMYK", 4, 4.0},
        {4, "72 72 Undefined CMYK", 4, 4.0},
    };
    // Colour spaces 0 to 4 give RGB, grey, YCbCr, CMYK and YCCK, as the expected strings show.
    // Grey gets the widest tolerance because it loses the source's colour.
    for (const auto& C : Cases) {
        SCOPED_TRACE(int(C.ColorSpace));
        TIOParamsVals P;
        P.JPEGColorSpace = C.ColorSpace;
        P.JPEGQuality = 95;
        P.SetDpiX(150);
        P.SetDpiY(200);
        const auto Bytes = Encode(*Source, P);
        const std::string File = Dir.file("w" + std::to_string(C.ColorSpace) + ".jpg");
        testsupport::WriteFileBytes(File, Bytes);
        // Prints width, height, both densities, units and colour space. Without a density
        // ImageMagick reports 72 72 Undefined.
        EXPECT_EQ(Identify("%w %h %x %y %U %[colorspace]", File), std::string("50 30 ") + C.Identified);
        EXPECT_EQ(SOFComponents(Bytes), C.Components);
        TIEBitmap Back;
        TIOParamsVals Q;
        Decode(Bytes, Back, Q);
        EXPECT_EQ(Q.JPEGColorSpace, C.ColorSpace);
        EXPECT_LT(MeanDifference(Back, *Source), C.Tolerance);
        // ImageMagick's own decoding agrees with ours.
        Convert(ShellQuote(File) + " -colorspace sRGB -depth 8 ppm:" + ShellQuote(Dir.file("back.ppm")));
        EXPECT_LT(MeanDifference(Back, ReadPNM(Dir.file("back.ppm"))), 2.0);
    }
}

TEST(JPEGWrite, HeadersOptionsAndDefaults)
{
    auto Source = SmoothImage(40, 24);
    struct Case {
        const char* Label;
        // Subsampling 0, 1 and 2 map to 2x1, 2x2 and 1x1 luma factors, as the YCbCr cases show.
        // YCCK keeps 2x2 while RGB and CMYK drop to 1x1.
        uint8_t ColorSpace, Progressive, Subsampling;
        std::vector<int> Markers;  // generated header markers before the frame (tables excluded)
        int LumaSampling;          // h << 4 | v of the first component
    } Cases[] = {
        {"YCbCr 2x2", 2, 0, 1, {0xE0}, 0x22}, {"YCbCr 2x1", 2, 0, 0, {0xE0}, 0x21},
        {"YCbCr 1x1", 2, 0, 2, {0xE0}, 0x11}, {"grey", 1, 0, 1, {0xE0}, 0x11},
        {"RGB", 0, 0, 1, {0xEE}, 0x11},       {"CMYK", 3, 0, 1, {0xE0, 0xEE}, 0x11},
        {"YCCK", 4, 0, 1, {0xEE}, 0x22},      {"progressive", 2, 1, 1, {0xE0}, 0x22},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Label);
        TIOParamsVals P;
        P.JPEGColorSpace = C.ColorSpace;
        P.JPEGProgressive = C.Progressive;
        P.JPEGCromaSubsampling = C.Subsampling;
        const auto Bytes = Encode(*Source, P);
        std::vector<int> Markers;
        // Only APP0 to APP15 are kept, which leaves out quantisation and Huffman tables.
        for (int M : HeaderMarkers(Bytes))
            if (M >= 0xE0 && M <= 0xEF) Markers.push_back(M);
        EXPECT_EQ(Markers, C.Markers);
        size_t I = 2;
        while (I + 12 < Bytes.size() && !(Bytes[I] == 0xFF && Bytes[I + 1] >= 0xC0 && Bytes[I + 1] <= 0xC2)) ++I;
        ASSERT_LT(I + 12, Bytes.size());
        EXPECT_EQ(Bytes[I + 1], C.Progressive ? 0xC2 : 0xC0);
        EXPECT_EQ(Bytes[I + 11], C.LumaSampling);
        TIEBitmap Back;
        TIOParamsVals Q;
        Decode(Bytes, Back, Q);
        EXPECT_EQ(Q.JPEGProgressive, C.Progressive);
        // Density 0 writes the library default.
        EXPECT_EQ(Q.DpiX, C.ColorSpace == 1 || C.ColorSpace == 2 || C.ColorSpace == 3 ? DefaultImageDpiX : 1);
    }
}

TEST(JPEGWrite, KeptMarkersFollowOneGeneratedHeader)
{
    auto Source = SmoothImage(16, 16);
    TIOParamsVals P;
    // Six bytes are passed, so the literal's trailing NUL is not part of the marker.
    const char Extension[] = "JFXX\0\x10";
    P.MarkerList.AddMarker(0xFE, "note", 4);
    P.MarkerList.AddMarker(0xEE, "Adobe", 5);         // not written twice
    P.MarkerList.AddMarker(0xE0, Extension, 6);        // a second APP0 is kept
    // "ICC_PROFILE" and its NUL fill 12 bytes, so byte 12 is the chunk's sequence number. Chunk 2
    // is added before chunk 1 on purpose.
    P.MarkerList.AddMarker(0xE2, "ICC_PROFILE\0\x02\x02xx", 16);
    P.MarkerList.AddMarker(0xE2, "ICC_PROFILE\0\x01\x02yy", 16);
    P.JPEGColorSpace = 0;  // RGB: libjpeg writes its own Adobe marker
    const auto Bytes = Encode(*Source, P);
    const auto Markers = HeaderMarkers(Bytes);
    std::vector<int> Apps;
    for (int M : Markers)
        if (M >= 0xE0) Apps.push_back(M);
    // One EE only: the generated Adobe marker comes first and the kept Adobe entry is not written.
    // The kept markers follow in sorted order, COM (FE) last.
    EXPECT_EQ(Apps, (std::vector<int>{0xEE, 0xE0, 0xE2, 0xE2, 0xFE}));
    // The list is left sorted: ICC chunks by their sequence.
    ASSERT_EQ(P.MarkerList.GetCount(), 5);
    EXPECT_EQ(P.MarkerList.GetMarkerType(1), 0xE2);
    EXPECT_EQ(P.MarkerList.GetMarkerData(1)[12], 1);
    EXPECT_EQ(P.MarkerList.GetMarkerData(2)[12], 2);
    // Reading it back keeps all but the first APP0 (here the kept extension, as libjpeg wrote
    // no JFIF header for RGB).
    TIEBitmap Back;
    TIOParamsVals Q;
    Decode(Bytes, Back, Q);
    // No APP0 survives: the only one written was the extension, and the reader drops the first
    // APP0.
    EXPECT_EQ(Q.MarkerList.IndexOf(0xE0), -1);
    EXPECT_GE(Q.MarkerList.IndexOf(0xFE), 0);
    EXPECT_GE(Q.MarkerList.IndexOf(0xEE), 0);

    // YCbCr: the generated JFIF header comes first, the kept APP0 after it.
    TIOParamsVals Y;
    Y.MarkerList.AddMarker(0xE0, Extension, 6);
    const auto YBytes = Encode(*Source, Y);
    const auto YMarkers = HeaderMarkers(YBytes);
    ASSERT_GE(YMarkers.size(), 2u);
    EXPECT_EQ(YMarkers[0], 0xE0);
    EXPECT_EQ(YMarkers[1], 0xE0);
    TIOParamsVals YQ;
    TIEBitmap YB;
    Decode(YBytes, YB, YQ);
    // Here the dropped APP0 is the generated JFIF header, so only the extension is left.
    ASSERT_EQ(YQ.MarkerList.GetCount(), 1);
    EXPECT_EQ(std::memcmp(YQ.MarkerList.GetMarkerData(0), "JFXX", 4), 0);
}

TEST(JPEGWrite, OtherPixelFormatsAreConvertedOnACopy)
{
    // 21 one-bit pixels fit in 3 bytes per row. Rows 0 to 3 are all ones, the rest all zeros.
    TIEBitmap Mono(21, 9, ie1g);
    for (int32_t Y = 0; Y < 9; ++Y) std::memset(Mono.GetScanline(Y), Y < 4 ? 0xFF : 0x00, 3);
    TIEBitmap Palette(13, 7, ie8p);
    Palette.SetPaletteColor(0, {0, 0, 255});
    Palette.SetPaletteColor(1, {255, 0, 0});
    // Even rows use palette entry 0 and odd rows entry 1.
    for (int32_t Y = 0; Y < 7; ++Y) std::memset(Palette.GetScanline(Y), Y % 2, 13);
    for (TIEBitmap* B : {&Mono, &Palette}) {
        const auto Before = B->GetPixelFormat();
        TIOParamsVals P;
        const auto Bytes = Encode(*B, P);
        // The writer converts the pixel format on a copy, so the bitmap it was given keeps its
        // format.
        EXPECT_EQ(B->GetPixelFormat(), Before);
        TIEBitmap Back;
        TIOParamsVals Q;
        Decode(Bytes, Back, Q);
        EXPECT_EQ(Back.GetWidth(), B->GetWidth());
        EXPECT_EQ(Back.GetHeight(), B->GetHeight());
    }
    TIEBitmap Back;
    TIOParamsVals Q;
    TIOParamsVals P;
    Decode(Encode(Mono, P), Back, Q);
    // Set bits come back white and clear bits black; column 10 sits in both bands.
    EXPECT_GT(PixelOf(Back, 10, 0).G, 230);
    EXPECT_LT(PixelOf(Back, 10, 8).G, 25);
}

TEST(JPEGWrite, EmptyBitmapWritesNothingAndAborts)
{
    TIEBitmap Empty;
    TIOParamsVals P;
    bool Aborted = false;
    // An empty bitmap produces no bytes at all, and the abort is reported through the progress
    // record.
    EXPECT_TRUE(Encode(Empty, P, &Aborted).empty());
    EXPECT_TRUE(Aborted);
}

// Each page is its image's size in points; rendered at 72 dpi, the page is the picture.
TEST(JPEGWrite, PDFPagesRenderToTheirSources)
{
    REQUIRE_TOOL("pdftoppm");
    REQUIRE_TOOL("convert");
    testsupport::TempDir Dir;
    auto Colour = SmoothImage(48, 32);
    WritePPM(Dir.file("c.ppm"), *Colour);
    Convert(ShellQuote(Dir.file("c.ppm")) + " -quality 95 " + ShellQuote(Dir.file("c.jpg")));
    // The grey JPEG and its grey PPM reference both come from the same colour source, so the grey
    // page is compared with its own decoded grey.
    Convert(ShellQuote(Dir.file("c.ppm")) + " -quality 95 -colorspace Gray " + ShellQuote(Dir.file("g.jpg")));
    Convert(ShellQuote(Dir.file("c.ppm")) + " -colorspace Gray -depth 8 ppm:" + ShellQuote(Dir.file("g.ppm")));
    struct Page {
        const char* Jpeg;
        const char* Expected;
        const char* ColorSpace;
    } Pages[] = {{"c.jpg", "c.ppm", "/DeviceRGB"}, {"g.jpg", "g.ppm", "/DeviceGray"}};
    auto Doc = PDFBeginDocument();
    std::string Spaces;
    for (const auto& Pg : Pages) {
        TIEBitmap Image;
        TIOParamsVals Params;
        auto S = StreamOf(testsupport::ReadFileBytes(Dir.file(Pg.Jpeg)));
        Progress Pr;
        ReadJPEGStream(*S, nullptr, Image, Params, Pr.Record, {});
        ASSERT_FALSE(Pr.Aborted);
        TIEPDFImageCoders Coders;
        // The image is re-encoded with the Params read from its file, so a grey source stays grey
        // and the page names DeviceGray.
        Coders.JPEG = [&](TStream& Out) { WriteJPEGStream(Out, Image, Params, Pr.Record); };
        auto Object = PDFEncodeRGBImage(Image, pdfcJPEG, Params.JPEGColorSpace, Coders);
        // The page size in points equals the image size, and the image fills the whole page.
        PDFAddImageXObjectPage(*Doc, std::move(Object), Image.GetWidth(), Image.GetHeight(), Image.GetWidth(),
                               Image.GetHeight());
    }
    const std::string Pdf = Dir.file("pages.pdf");
    {
        TFileStream File(Pdf, fmCreate);
        PDFEndDocument(Doc, File, {});
    }
    const auto Text = testsupport::ReadFileBytes(Pdf);
    const std::string Body(Text.begin(), Text.end());
    EXPECT_NE(Body.find("/DCTDecode"), std::string::npos);
    EXPECT_NE(Body.find("/DeviceGray"), std::string::npos);
    EXPECT_NE(Body.find("/DeviceRGB"), std::string::npos);
    // At 72 dpi one point is one pixel, so pdftoppm writes p-1.ppm and p-2.ppm at 48 x 32.
    const auto R = testsupport::RunTool("/usr/bin/pdftoppm -r 72 " + ShellQuote(Pdf) + " " + ShellQuote(Dir.file("p")));
    ASSERT_EQ(R.exitCode, 0) << R.output;
    for (int I = 0; I < 2; ++I) {
        SCOPED_TRACE(Pages[I].Jpeg);
        const Raster Page = ReadPNM(Dir.file("p-" + std::to_string(I + 1) + ".ppm"));
        ASSERT_EQ(Page.Width, 48);
        ASSERT_EQ(Page.Height, 32);
        const Raster Expected = ReadPNM(Dir.file(Pages[I].Expected));
        double Sum = 0;
        for (int32_t Y = 0; Y < 32; ++Y)
            for (int32_t X = 0; X < 48; ++X) {
                const RGB A = Page.At(X, Y), B = Expected.At(X, Y);
                Sum += std::abs(A.R - B.R) + std::abs(A.G - B.G) + std::abs(A.B - B.B);
            }
        // Mean absolute difference per channel sample, over 3 x 48 x 32 = 4608 samples.
        EXPECT_LT(Sum / (3.0 * 48 * 32), 5.0);
    }
}

}  // namespace
