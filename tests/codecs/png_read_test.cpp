// The PNG reader: hand-built files (chunks written here with zlib) for exact pixels, and
// ImageMagick's files for interlacing, 16 bits and the other kinds.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

#include "codecs/png/pngcodec.h"
#include "tests/codecs/jpeg_png_fixtures.h"
#include "tests/codecs/png_builder.h"
#include "tests/support/support.h"

namespace {

using namespace jpegpng;
using testsupport::ShellQuote;

// Result of one read: the bitmap and parameters the reader filled, and whether its progress record
// reported an abort.
struct Loaded {
    TIEBitmap Bitmap;
    TIOParamsVals Params;
    bool Aborted = false;
};

// Reads Bytes into a fresh Loaded. Native sets NativePixelFormat. Preview asks for a read that
// fills the parameters and leaves the bitmap empty, as ParametersFromChunks checks.
std::unique_ptr<Loaded> Load(const std::vector<uint8_t>& Bytes, bool Native = false, bool Preview = false)
{
    auto L = std::make_unique<Loaded>();
    L->Params.NativePixelFormat = Native;
    auto S = StreamOf(Bytes);
    Progress P;
    ReadPNGStream(*S, L->Bitmap, L->Params, P.Record, {.Preview = Preview});
    L->Aborted = P.Aborted;
    return L;
}

TEST(PNGRead, PaletteImagesNativeAndConverted)
{
    // 4 x 2, 8-bit palette of three colours, tRNS making entry 1 half transparent.
    PNGBuilder B(4, 2, 8, 3);
    B.Palette({{10, 20, 30}, {200, 100, 50}, {0, 255, 0}});
    B.Rows({{0, 1, 2, 1}, {2, 2, 0, 0}});
    // Plain is built before tRNS is queued; the second Build repeats every chunk and adds tRNS
    // after PLTE.
    const auto Plain = B.Build();
    B.Chunk("tRNS", {255, 128});
    const auto WithAlpha = B.Build();

    auto N = Load(Plain, true);
    ASSERT_FALSE(N->Aborted);
    EXPECT_EQ(N->Bitmap.GetPixelFormat(), ie8p);
    // Row 0 is {0, 1, 2, 1}, so the native scanline keeps index 2 at byte 2.
    EXPECT_EQ(static_cast<uint8_t*>(N->Bitmap.GetScanline(0))[2], 2);
    const TIERGBPixel C1 = N->Bitmap.GetPaletteColor(1);
    EXPECT_EQ(C1.r, 200);
    EXPECT_EQ(C1.g, 100);
    EXPECT_EQ(C1.b, 50);
    const TIERGBPixel Past = N->Bitmap.GetPaletteColor(3);  // past the file's palette: black
    EXPECT_EQ(Past.r + Past.g + Past.b, 0);
    EXPECT_EQ(N->Params.ColorMapCount, 3);
    EXPECT_EQ(N->Params.SamplesPerPixel, 1);
    EXPECT_EQ(N->Params.BitsPerSample, 8);

    auto C = Load(Plain);
    EXPECT_EQ(C->Bitmap.GetPixelFormat(), ie24RGB);
    EXPECT_FALSE(C->Bitmap.HasAlphaBitmap());
    // Pixel (1, 0) holds index 1, which converts to palette entry 1.
    const RGB P = PixelOf(C->Bitmap, 1, 0);
    EXPECT_EQ(P.R, 200);
    EXPECT_EQ(P.G, 100);
    EXPECT_EQ(P.B, 50);

    auto A = Load(WithAlpha);
    ASSERT_TRUE(A->Bitmap.HasAlphaBitmap());
    EXPECT_EQ(A->Bitmap.GetAlpha(0, 0), 255);
    EXPECT_EQ(A->Bitmap.GetAlpha(1, 0), 128);
    EXPECT_EQ(A->Bitmap.GetAlpha(2, 0), 255);  // past the tRNS entries: opaque
    // Pixel (3, 0) is index 1 again: the half-transparent entry keeps its full colour in the RGB
    // bitmap.
    EXPECT_EQ(PixelOf(A->Bitmap, 3, 0).R, 200);
}

TEST(PNGRead, OneBitImages)
{
    struct Case {
        const char* Label;
        int PaletteEntries;  // 0: grey
        bool Interlaced;
    } Cases[] = {{"grey", 0, false}, {"palette of 2", 2, false}, {"palette of 1", 1, false}, {"palette of 1, Adam7", 1, true}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Label);
        // Colour type 3 with a palette, else 0 for grey. Row 0xF0 sets pixels 0 to 3 and clears 4
        // to 7.
        PNGBuilder B(8, 1, 1, C.PaletteEntries ? 3 : 0);
        if (C.PaletteEntries == 1) B.Palette({{9, 8, 7}});
        if (C.PaletteEntries == 2) B.Palette({{9, 8, 7}, {40, 50, 60}});
        B.PackedRows({{0xF0}});
        if (C.Interlaced) B.Interlace();
        auto L = Load(B.Build());
        ASSERT_FALSE(L->Aborted);
        if (!C.PaletteEntries) {
            // The grey case stays 1-bit even without a native read, so the scanline byte equals
            // the packed row.
            EXPECT_EQ(L->Bitmap.GetPixelFormat(), ie1g);
            EXPECT_EQ(static_cast<uint8_t*>(L->Bitmap.GetScanline(0))[0], 0xF0);
            continue;
        }
        ASSERT_EQ(L->Bitmap.GetPixelFormat(), ie24RGB);
        // Pixel 0 holds index 1 and pixel 7 index 0. Entry 0 is (9, 8, 7) in every palette case.
        const RGB Set = PixelOf(L->Bitmap, 0, 0), Clear = PixelOf(L->Bitmap, 7, 0);
        EXPECT_EQ(Clear.R, 9);
        // Index 1 past a one-entry palette reads black, not the bytes after the palette.
        EXPECT_EQ(Set.R, C.PaletteEntries == 2 ? 40 : 0);
        EXPECT_EQ(Set.B, C.PaletteEntries == 2 ? 60 : 0);
    }
}

TEST(PNGRead, SixteenBitGrey)
{
    PNGBuilder B(3, 1, 16, 0);
    B.Rows({{0x12, 0x34, 0xFF, 0x00, 0x00, 0xFF}});
    const auto Bytes = B.Build();
    auto N = Load(Bytes, true);
    ASSERT_EQ(N->Bitmap.GetPixelFormat(), ie16g);
    // Samples are big-endian: bytes 0x12 0x34 give 0x1234.
    EXPECT_EQ(N->Bitmap.GetPixel16(0, 0), 0x1234);
    EXPECT_EQ(N->Bitmap.GetPixel16(1, 0), 0xFF00);
    auto C = Load(Bytes);
    ASSERT_EQ(C->Bitmap.GetPixelFormat(), ie24RGB);
    // Conversion to 24 bits keeps the high byte, 0x12 and 0xFF, while BitsPerSample still reports
    // the file's 16.
    EXPECT_EQ(PixelOf(C->Bitmap, 0, 0).G, 0x12);
    EXPECT_EQ(PixelOf(C->Bitmap, 1, 0).B, 0xFF);
    EXPECT_EQ(C->Params.BitsPerSample, 16);
}

TEST(PNGRead, ParametersFromChunks)
{
    PNGBuilder B(2, 2, 8, 2);
    B.Rows({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
    B.Chunk("pHYs", {0, 0, 0x2E, 0x23, 0, 0, 0x0B, 0x82, 1});  // 11811 x 2946 per metre
    B.Chunk("gAMA", {0, 0, 0xB1, 0x8F});
    B.Chunk("bKGD", {0, 0x12, 0, 0x34, 0, 0x56});
    B.Text("Title", "A picture");
    B.Text("Author", "");
    // A preview read: the header and ancillary chunks fill the parameters, but the bitmap stays
    // empty.
    auto L = Load(B.Build(), false, true);
    ASSERT_FALSE(L->Aborted);
    EXPECT_TRUE(L->Bitmap.IsEmpty());
    EXPECT_EQ(L->Params.Width, 2);
    // 11811 per metre times 0.0254 is 300.0 dpi; 2946 gives 74.83, rounded to 75.
    EXPECT_EQ(L->Params.DpiX, 300);
    EXPECT_EQ(L->Params.DpiY, 75);
    // bKGD of an RGB image holds three 16-bit samples; for this 8-bit image 0x0012, 0x0034 and
    // 0x0056 come back as 0x12, 0x34 and 0x56.
    EXPECT_EQ(L->Params.PNGBackground.r, 0x12);
    EXPECT_EQ(L->Params.PNGBackground.g, 0x34);
    EXPECT_EQ(L->Params.PNGBackground.b, 0x56);
    ASSERT_EQ(L->Params.PNGTextKeys.Count(), 2);
    EXPECT_EQ(L->Params.PNGTextKeys[0], "Title");
    EXPECT_EQ(L->Params.PNGTextValues[0], "A picture");
    // A tEXt with an empty value still yields its key and an empty string.
    EXPECT_EQ(L->Params.PNGTextValues[1], "");
    EXPECT_EQ(L->Params.PNGInterlaced, 0);
    // The gamma chunk leaves the samples alone.
    auto Full = Load(B.Build());
    // Pixel (1, 1) is bytes 3 to 5 of row 1, {10, 11, 12}.
    EXPECT_EQ(PixelOf(Full->Bitmap, 1, 1).R, 10);
    EXPECT_EQ(PixelOf(Full->Bitmap, 1, 1).B, 12);
    // Without pHYs, the library default.
    PNGBuilder Bare(1, 1, 8, 0);
    Bare.Rows({{7}});
    auto D = Load(Bare.Build());
    EXPECT_EQ(D->Params.DpiX, DefaultImageDpiX);
    EXPECT_EQ(D->Params.DpiY, DefaultImageDpiY);
}

TEST(PNGRead, ImageMagickKindsGiveTheirPixels)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir Dir;
    auto Source = SmoothImage(37, 29);
    WritePPM(Dir.file("s.ppm"), *Source);
    struct Case {
        const char* Label;
        const char* Options;  // writing the PNG (a format prefix or a trailing space)
        const char* Expect;   // writing the expected PPM from the source
        int Bits, Samples, Interlaced;
        bool Alpha;
    } Cases[] = {
        {"RGB", "", "", 8, 3, 0, false},
        {"RGB interlaced", "-interlace PNG ", "", 8, 3, 1, false},
        {"grey", "-colorspace Gray ", "-colorspace Gray", 8, 1, 0, false},
        {"grey interlaced", "-colorspace Gray -interlace PNG ", "-colorspace Gray", 8, 1, 1, false},
        {"48-bit", "-depth 16 PNG48:", "", 16, 3, 0, false},
        {"RGBA", "-alpha set -channel A -fx 'i/w' +channel PNG32:", "", 8, 4, 0, true},
        {"RGBA interlaced", "-alpha set -channel A -fx 'i/w' +channel -interlace PNG PNG32:", "", 8, 4, 1, true},
        {"grey alpha", "-colorspace Gray -alpha set -channel A -fx 'i/w' +channel ", "-colorspace Gray", 8, 2, 0, true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Label);
        const std::string Png = Dir.file("k.png"), Expected = Dir.file("k.ppm");
        // The PNG and the expected PPM come from the same source with the same colour options, so
        // the reader's pixels are compared against ImageMagick's own decoding.
        Convert(ShellQuote(Dir.file("s.ppm")) + " " + C.Options + ShellQuote(Png));
        Convert(ShellQuote(Dir.file("s.ppm")) + " " + C.Expect + " -depth 8 ppm:" + ShellQuote(Expected));
        auto L = Load(testsupport::ReadFileBytes(Png));
        ASSERT_FALSE(L->Aborted);
        EXPECT_EQ(L->Params.BitsPerSample, C.Bits);
        EXPECT_EQ(L->Params.SamplesPerPixel, C.Samples);
        EXPECT_EQ(L->Params.PNGInterlaced, C.Interlaced);
        EXPECT_LT(MeanDifference(L->Bitmap, ReadPNM(Expected)), 0.51);
        ASSERT_EQ(L->Bitmap.HasAlphaBitmap(), C.Alpha);
        if (C.Alpha) {
            // -fx 'i/w' makes alpha x / 37 of full, so X = 18 expects 18 * 255 / 37 = 124, within
            // 1.
            for (int32_t X : {0, 18, 36}) EXPECT_NEAR(L->Bitmap.GetAlpha(X, 7), X * 255 / 37, 1) << X;
        }
    }
}

TEST(PNGRead, IsPNGStreamLooksAtFourBytes)
{
    struct Case {
        std::vector<uint8_t> Bytes;
        bool Expected;
    } Cases[] = {
        {{0x89, 'P', 'N', 'G', 0, 0, 0, 0, 9}, true},
        {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, true},
        {{0x89, 'P', 'N', 'X', 0x0D, 0x0A, 0x1A, 0x0A}, false},
        {{0x89, 'P', 'N'}, false},
    };
    // Only the first four bytes decide. A matching start followed by zeros passes; a wrong fourth
    // byte or a three-byte stream fails. The position is back at 0 each time.
    for (const auto& C : Cases) {
        auto S = StreamOf(C.Bytes);
        S->SetPosition(0);
        EXPECT_EQ(IsPNGStream(*S), C.Expected);
        EXPECT_EQ(S->Position(), 0);
    }
}

TEST(PNGRead, BrokenFilesAbort)
{
    PNGBuilder B(4, 4, 8, 2);
    B.Rows(std::vector<std::vector<uint8_t>>(4, std::vector<uint8_t>(12, 7)));
    auto Good = B.Build();
    std::vector<std::pair<const char*, std::vector<uint8_t>>> Cases;
    Cases.push_back({"empty", {}});
    Cases.push_back({"signature only", std::vector<uint8_t>(Good.begin(), Good.begin() + 8)});
    // Dropping 20 bytes removes IEND (12 bytes) and the end of IDAT, including its CRC.
    Cases.push_back({"cut in the data", std::vector<uint8_t>(Good.begin(), Good.end() - 20)});
    // Signature 8, IHDR length 4, type 4 and data 13 bytes end at byte 28, so byte 29 starts the
    // IHDR CRC.
    auto BadCRC = Good;
    BadCRC[29] ^= 1;  // the IHDR checksum
    Cases.push_back({"IHDR checksum", BadCRC});
    // A zero width in IHDR must abort rather than give an empty bitmap.
    PNGBuilder Zero(0, 4, 8, 2);
    Cases.push_back({"zero width", Zero.Build()});
    // No rows are given, so only the header sizes are huge; the reader must refuse them rather
    // than allocate.
    PNGBuilder Huge(0x7FFFFFFF, 0x7FFFFFFF, 8, 6);
    Cases.push_back({"2^31 - 1 per side", Huge.Build()});
    for (const auto& [Label, Bytes] : Cases) {
        auto L = Load(Bytes);
        EXPECT_TRUE(L->Aborted) << Label;
    }
}

}  // namespace
