// The JPEG reader against files that ImageMagick writes: pixels within JPEG tolerance and
// the parameters of the file (size, resolution, progression, colour space, markers).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "codecs/jpeg/jpegcodec.h"
#include "tests/codecs/jpeg_png_fixtures.h"
#include "tests/support/support.h"

namespace {

using namespace jpegpng;
using testsupport::ShellQuote;

struct ReadResult {
    TIEBitmap Bitmap;
    TIOParamsVals Params;
    bool Aborted = false;
    int32_t Rows = 0;
};

// Decodes a file from memory with the given reader options and returns the rows read. Aborted is
// copied from the local progress flag before that flag goes out of scope.
std::unique_ptr<ReadResult> ReadFile(const std::string& Path, bool Native = false, bool Preview = false,
                                     int32_t RowLimit = -1, bool InvertCMYK = false)
{
    auto R = std::make_unique<ReadResult>();
    auto S = StreamOf(testsupport::ReadFileBytes(Path));
    Progress P;
    R->Rows = ReadJPEGStream(
        *S, nullptr, R->Bitmap, R->Params, P.Record,
        {.Preview = Preview, .InvertCMYK = InvertCMYK, .RowLimit = RowLimit, .NativePixelFormat = Native});
    R->Aborted = P.Aborted;
    return R;
}

TEST(JPEGRead, ImageMagickFilesGiveTheirPixelsAndParameters)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir Dir;
    auto Source = SmoothImage(61, 43);  // odd sizes: partial MCUs at the right and bottom
    const std::string Src = Dir.file("src.ppm");
    WritePPM(Src, *Source);
    struct Case {
        const char* Label;
        const char* Options;        // for convert when writing the JPEG
        const char* ExpectOptions;  // for convert when writing the expected pixels
        uint8_t ColorSpace;
        int32_t Samples;
        uint8_t Progressive;
        double Tolerance;
    } Cases[] = {
        {"YCbCr", "-quality 95", "", 2, 3, 0, 3.0},
        {"grey", "-quality 95 -colorspace Gray", "-colorspace Gray", 1, 1, 0, 2.0},
        {"progressive", "-quality 95 -interlace Plane", "", 2, 3, 1, 3.0},
        // libjpeg codes CMYK input as YCCK by default.
        {"CMYK", "-quality 95 -colorspace CMYK", "", 4, 4, 0, 4.0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Label);
        const std::string Jpg = Dir.file(std::string(C.Label) + ".jpg");
        const std::string Expected = Dir.file(std::string(C.Label) + ".ppm");
        // Every case is written at 72 dots per inch so the density checks below hold for all of
        // them.
        Convert(ShellQuote(Src) + " " + C.Options + " -units PixelsPerInch -density 72 " + ShellQuote(Jpg));
        // The expected pixels come from the same source through convert, with the same colour
        // change, as 8-bit PPM that ReadPNM can parse.
        Convert(ShellQuote(Src) + " " + C.ExpectOptions + " -depth 8 ppm:" + ShellQuote(Expected));
        auto R = ReadFile(Jpg);
        ASSERT_FALSE(R->Aborted);
        EXPECT_EQ(R->Rows, 43);
        // Without NativePixelFormat, grey and CMYK files are also returned as 24-bit RGB.
        EXPECT_EQ(R->Bitmap.GetPixelFormat(), ie24RGB);
        EXPECT_LT(MeanDifference(R->Bitmap, ReadPNM(Expected)), C.Tolerance);
        EXPECT_EQ(R->Params.Width, 61);
        EXPECT_EQ(R->Params.Height, 43);
        EXPECT_EQ(R->Params.OriginalWidth, 61);
        EXPECT_EQ(R->Params.OriginalHeight, 43);
        EXPECT_EQ(R->Params.DpiX, 72);
        EXPECT_EQ(R->Params.DpiY, 72);
        EXPECT_EQ(R->Params.JPEGColorSpace, C.ColorSpace);
        EXPECT_EQ(R->Params.SamplesPerPixel, C.Samples);
        EXPECT_EQ(R->Params.BitsPerSample, 8);
        EXPECT_EQ(R->Params.JPEGProgressive, C.Progressive);
        EXPECT_EQ(R->Params.JPEGWarningCount, 0);
        EXPECT_EQ(R->Params.ImageCount, 1);
    }
}

TEST(JPEGRead, NativePixelFormatKeepsGreyAndCMYK)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir Dir;
    auto Source = SmoothImage(16, 16);
    WritePPM(Dir.file("s.ppm"), *Source);
    Convert(ShellQuote(Dir.file("s.ppm")) + " -quality 100 -colorspace Gray " + ShellQuote(Dir.file("g.jpg")));
    Convert(ShellQuote(Dir.file("s.ppm")) + " -quality 100 -colorspace CMYK " + ShellQuote(Dir.file("c.jpg")));
    // With NativePixelFormat a grey file stays one byte per pixel.
    auto Grey = ReadFile(Dir.file("g.jpg"), true);
    ASSERT_FALSE(Grey->Aborted);
    EXPECT_EQ(Grey->Bitmap.GetPixelFormat(), ie8g);
    auto Grey24 = ReadFile(Dir.file("g.jpg"), false);
    // The grey byte is copied into blue, green and red.
    for (int32_t X = 0; X < 16; ++X) {
        const RGB P = PixelOf(Grey24->Bitmap, X, 5);
        const int G = static_cast<const uint8_t*>(Grey->Bitmap.GetScanline(5))[X];
        EXPECT_EQ(P.R, G);
        EXPECT_EQ(P.G, G);
        EXPECT_EQ(P.B, G);
    }
    auto Cmyk = ReadFile(Dir.file("c.jpg"), true);
    ASSERT_FALSE(Cmyk->Aborted);
    EXPECT_EQ(Cmyk->Bitmap.GetPixelFormat(), ieCMYK);
    // InvertCMYK inverts all four bytes of every pixel, the last one of the row included.
    auto Plain = ReadFile(Dir.file("c.jpg"));
    auto Inverted = ReadFile(Dir.file("c.jpg"), false, false, -1, true);
    const auto* Raw = static_cast<const uint8_t*>(Cmyk->Bitmap.GetScanline(3));
    for (int32_t X : {0, 7, 15}) {
        // The expected colours invert the raw bytes first, then scale each of C, M and Y by K with
        // truncating integer division. For example, raw 55 and 5 give C = 200 and K = 250, so R =
        // 200 * 250 / 255 = 196.
        const int C = 255 - Raw[4 * X], M = 255 - Raw[4 * X + 1], Y = 255 - Raw[4 * X + 2], K = 255 - Raw[4 * X + 3];
        const RGB P = PixelOf(Inverted->Bitmap, X, 3);
        EXPECT_EQ(P.R, C * K / 255) << X;
        EXPECT_EQ(P.G, M * K / 255) << X;
        EXPECT_EQ(P.B, Y * K / 255) << X;
        const RGB Q = PixelOf(Plain->Bitmap, X, 3);
        // The plain read multiplies the raw bytes directly, with no inversion.
        EXPECT_EQ(Q.R, Raw[4 * X] * Raw[4 * X + 3] / 255) << X;
    }
}

// The JFIF density in dots per inch: per centimetre times 2.54, truncated, checked against
// what identify reads from the same file (28 per centimetre is 71.12 per inch).
TEST(JPEGRead, DensityUnits)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir Dir;
    struct Case {
        const char* Options;
        int32_t DpiX, DpiY;
    } Cases[] = {
        {"-units PixelsPerInch -density 72", 72, 72},
        {"-units PixelsPerCentimeter -density 118", 299, 299},  // 299.72
        {"-units PixelsPerCentimeter -density 28", 71, 71},
        {"-units PixelsPerCentimeter -density 40x20", 101, 50},  // 101.6 and 50.8
        {"-units PixelsPerInch -density 300x150", 300, 150},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Options);
        const std::string File = Dir.file("d.jpg");
        Convert(std::string("-size 8x8 xc:red ") + C.Options + " " + ShellQuote(File));
        double X = 0, Y = 0;
        char Unit[32] = {};
        // All three fields must parse, or the density checks would compare zeros.
        ASSERT_EQ(std::sscanf(Identify("%x %y %U", File).c_str(), "%lf %lf %31s", &X, &Y, Unit), 3);
        const double F = std::strcmp(Unit, "PixelsPerCentimeter") == 0 ? 2.54 : 1.0;
        // The cast truncates: 118 per centimetre is 299.72 per inch and becomes 299, and 40 x 20
        // gives 101.6 and 50.8, which become 101 and 50.
        EXPECT_EQ(static_cast<int32_t>(X * F), C.DpiX) << Unit;
        EXPECT_EQ(static_cast<int32_t>(Y * F), C.DpiY) << Unit;
        auto R = ReadFile(File);
        EXPECT_EQ(R->Params.DpiX, C.DpiX);
        EXPECT_EQ(R->Params.DpiY, C.DpiY);
    }
}

TEST(JPEGRead, MarkersKeptWithoutTheJFIFHeader)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir Dir;
    Convert("-size 8x8 xc:blue -set comment 'kept comment' " + ShellQuote(Dir.file("m.jpg")));
    // Preview reads only the parameters: no rows are decoded and the bitmap stays empty.
    auto R = ReadFile(Dir.file("m.jpg"), false, true);
    EXPECT_EQ(R->Rows, 0);
    EXPECT_TRUE(R->Bitmap.IsEmpty()) << "parameters only";
    EXPECT_EQ(R->Params.Width, 8);
    const auto& L = R->Params.MarkerList;
    // The JFIF APP0 written by convert is not kept in the marker list, yet the comment after it
    // is.
    EXPECT_EQ(L.IndexOf(0xE0), -1);
    const int32_t I = L.IndexOf(0xFE);
    ASSERT_GE(I, 0);
    // The comment's bytes are compared with its stored length, since no terminating NUL is stored.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(L.GetMarkerData(I)), L.GetMarkerLength(I)), "kept comment");
}

TEST(JPEGRead, ScaledDecoding)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir Dir;
    Convert("-size 1600x1200 xc:gray " + ShellQuote(Dir.file("big.jpg")));
    Convert("-size 1000x750 xc:gray " + ShellQuote(Dir.file("mid.jpg")));
    struct Case {
        const char* File;
        uint8_t Scale;
        int32_t WantW, WantH;
        int32_t W, H, Used;
    } Cases[] = {
        {"big.jpg", 0, 160, 120, 200, 150, 8}, {"mid.jpg", 0, 160, 120, 250, 188, 4},
        {"mid.jpg", 0, 0, 0, 1000, 750, 1},    {"mid.jpg", 2, 0, 0, 500, 375, 2},
        {"big.jpg", 4, 0, 0, 200, 150, 8},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.File) + " scale " + std::to_string(C.Scale));
        TIEBitmap B;
        TIOParamsVals P;
        // With scale 0 and a wanted size, the cases show the largest reduction that stays at or
        // above that size. For 1600 x 1200 against 160 x 120 that is 8, giving 200 x 150. For 1000
        // x 750 a factor of 8 would fall below 160 wide, so 4 is used and the height of 187.5
        // becomes 188. A wanted size of 0 x 0 keeps full size.
        P.JPEGScale = C.Scale;
        P.Width = C.WantW;
        P.Height = C.WantH;
        auto S = StreamOf(testsupport::ReadFileBytes(Dir.file(C.File)));
        Progress Pr;
        // Metadata is skipped, and the size checks rely only on the frame.
        ReadJPEGStream(*S, nullptr, B, P, Pr.Record, {.ReadMetadata = false});
        EXPECT_FALSE(Pr.Aborted);
        EXPECT_EQ(B.GetWidth(), C.W);
        EXPECT_EQ(B.GetHeight(), C.H);
        EXPECT_EQ(P.Width, C.W);
        EXPECT_EQ(P.JPEGScaleUsed, C.Used);
        // OriginalWidth keeps the file's full width whatever reduction was used.
        EXPECT_EQ(P.OriginalWidth, C.File == std::string("big.jpg") ? 1600 : 1000);
    }
}

TEST(JPEGRead, RowLimitStopsQuietly)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir Dir;
    Convert("-size 30x100 xc:green " + ShellQuote(Dir.file("r.jpg")));
    // A row limit of 10 stops after ten rows and is not reported as an abort.
    auto R = ReadFile(Dir.file("r.jpg"), false, false, 10);
    EXPECT_EQ(R->Rows, 10);
    EXPECT_FALSE(R->Aborted);
}

TEST(JPEGRead, TruncatedFileDecodesWhatIsThereAndCountsAWarning)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir Dir;
    auto Source = SmoothImage(64, 64);
    WritePPM(Dir.file("s.ppm"), *Source);
    Convert(ShellQuote(Dir.file("s.ppm")) + " -quality 90 " + ShellQuote(Dir.file("t.jpg")));
    auto Bytes = testsupport::ReadFileBytes(Dir.file("t.jpg"));
    // Keeps two thirds of the bytes, which cuts into the scan data and leaves the EOI marker out.
    Bytes.resize(Bytes.size() * 2 / 3);
    TIEBitmap B;
    TIOParamsVals P;
    auto S = StreamOf(Bytes);
    Progress Pr;
    // The reader still returns all 64 rows and counts a warning instead of aborting.
    EXPECT_EQ(ReadJPEGStream(*S, nullptr, B, P, Pr.Record, {}), 64);
    EXPECT_FALSE(Pr.Aborted);
    EXPECT_GE(P.JPEGWarningCount, 1);
    // The top rows, fully present, are the picture's.
    const RGB Top = PixelOf(B, 63, 0);
    EXPECT_NEAR(Top.R, 255, 6);
    EXPECT_NEAR(Top.G, 0, 6);
}

TEST(JPEGRead, EmptyOrForeignDataAborts)
{
    // An empty buffer, 300 bytes that hold no SOI, and an SOI followed by a single 0xFF byte must
    // all abort with zero rows.
    for (const std::vector<uint8_t>& Bytes :
         {std::vector<uint8_t>{}, std::vector<uint8_t>(300, 0x41), std::vector<uint8_t>{0xFF, 0xD8, 0xFF}}) {
        TIEBitmap B;
        TIOParamsVals P;
        auto S = StreamOf(Bytes);
        Progress Pr;
        EXPECT_EQ(ReadJPEGStream(*S, nullptr, B, P, Pr.Record, {}), 0);
        EXPECT_TRUE(Pr.Aborted) << Bytes.size();
    }
}

TEST(JPEGScan, FindStreamStartLooks150BytesFar)
{
    struct Case {
        size_t Offset;
        bool Scan;
        int64_t Expected;
    } Cases[] = {{0, true, 0}, {149, true, 149}, {150, true, -1}, {0, false, 0}, {1, false, -1}};
    for (const auto& C : Cases) {
        std::vector<uint8_t> Bytes(C.Offset, 0);
        Bytes.insert(Bytes.end(), {0xFF, 0xD8, 0xFF, 0xE0, 0, 0});
        auto S = StreamOf(Bytes);
        EXPECT_EQ(FindJPEGStreamStart(*S, C.Scan), C.Expected) << C.Offset;
        // The search restores the stream position in every case, found or not.
        EXPECT_EQ(S->Position(), 0);
    }
    // From a position inside the stream the result is absolute.
    std::vector<uint8_t> Bytes(10, 0);
    Bytes.insert(Bytes.end(), {0xFF, 0xD8, 0xFF});
    auto S = StreamOf(Bytes);
    S->SetPosition(4);
    // The result is the absolute offset 10, not 6 bytes from the starting position of 4.
    EXPECT_EQ(FindJPEGStreamStart(*S, true), 10);
    EXPECT_EQ(S->Position(), 4);
}

TEST(JPEGScan, StreamLengthEndsAtEOI)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir Dir;
    Convert("-size 20x20 plasma:fractal -quality 80 " + ShellQuote(Dir.file("l.jpg")));
    auto Bytes = testsupport::ReadFileBytes(Dir.file("l.jpg"));
    const size_t Length = Bytes.size();
    std::vector<uint8_t> WithHead(5, 0x11);
    WithHead.insert(WithHead.end(), Bytes.begin(), Bytes.end());
    // A second EOI and some bytes follow the file. The length counted from position 5 must stop at
    // the file's own EOI.
    WithHead.insert(WithHead.end(), {0xFF, 0xD9, 1, 2, 3});
    auto S = StreamOf(WithHead);
    S->SetPosition(5);
    EXPECT_EQ(GetJPEGStreamLength(*S), static_cast<int32_t>(Length));
    EXPECT_EQ(S->Position(), 5);
}

}  // namespace
