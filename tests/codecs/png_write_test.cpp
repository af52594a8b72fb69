// The PNG writer: the kinds it chooses, read back by libpng through the reader and by
// ImageMagick.
#include <gtest/gtest.h>

#include <cstring>

#include "codecs/png/pngcodec.h"
#include "core/iemask.h"
#include "platform/gfx/gfxerrors.h"
#include "tests/codecs/jpeg_png_fixtures.h"
#include "tests/support/byteorder.h"
#include "tests/support/support.h"

namespace {

using namespace jpegpng;
using testsupport::ShellQuote;

// Writes B with P and the optional mask into memory, fails the test if the progress record aborts,
// and returns the bytes.
std::vector<uint8_t> Encode(TIEBitmap& B, TIOParamsVals& P, TIEMask* Mask = nullptr)
{
    TMemoryStream Out;
    Progress Pr;
    WritePNGStream(Out, B, P, Pr.Record, Mask);
    EXPECT_FALSE(Pr.Aborted);
    return BytesOf(Out);
}

struct Header {
    uint32_t Width, Height;
    int Depth, ColorType, Interlace;
};
// IHDR data starts at 16, after the signature and the chunk's length and type. It holds width,
// height, depth at 24, colour type at 25 and interlace at 28; the compression and filter bytes
// between are skipped.
Header IHDR(const std::vector<uint8_t>& P)
{
    return {testsupport::BE32At(P, 16), testsupport::BE32At(P, 20), P[24], P[25], P[28]};
}
// Walks the chunks from offset 8, stepping by each length plus 12. Reports the first chunk of the
// given type, with its data length when asked.
bool HasChunk(const std::vector<uint8_t>& P, const char* Type, size_t* Length = nullptr)
{
    for (size_t I = 8; I + 8 <= P.size();) {
        const size_t L = testsupport::BE32At(P, I);
        if (std::memcmp(&P[I + 4], Type, 4) == 0) {
            if (Length) *Length = L;
            return true;
        }
        I += 12 + L;
    }
    return false;
}

// Reads Bytes into a new bitmap. P both gives the options and receives the file's parameters. An
// abort fails the test.
std::unique_ptr<TIEBitmap> Read(const std::vector<uint8_t>& Bytes, TIOParamsVals& P)
{
    auto B = std::make_unique<TIEBitmap>();
    auto S = StreamOf(Bytes);
    Progress Pr;
    ReadPNGStream(*S, *B, P, Pr.Record, {});
    EXPECT_FALSE(Pr.Aborted);
    return B;
}

// A colour image of few colours, so that a 256-entry palette holds it exactly.
std::unique_ptr<TIEBitmap> FewColours(int32_t W, int32_t H)
{
    auto B = std::make_unique<TIEBitmap>(W, H, ie24RGB);
    for (int32_t Y = 0; Y < H; ++Y)
        for (int32_t X = 0; X < W; ++X)
            B->SetPixel24(X, Y, {uint8_t(X * 40 % 256), uint8_t(Y * 60 % 256), uint8_t((X + Y) % 3 * 100)});
    return B;
}

TEST(PNGWrite, KindsChosenFromTheRecord)
{
    REQUIRE_TOOL("identify");
    testsupport::TempDir Dir;
    auto Colour = FewColours(19, 11);
    TIEBitmap Mono(19, 11, ie1g);
    // 19 pixels need 3 bytes per row; odd rows alternate bits and even rows set pixels 4 to 7 of
    // each byte.
    for (int32_t Y = 0; Y < 11; ++Y) std::memset(Mono.GetScanline(Y), Y % 2 ? 0xAA : 0x0F, 3);
    struct Case {
        const char* Label;
        TIEBitmap* Image;
        int Samples, Bits, Interlaced;
        int Depth, ColorType;
    } Cases[] = {
        {"RGB", Colour.get(), 3, 8, 0, 8, 2},
        {"RGB interlaced", Colour.get(), 3, 8, 1, 8, 2},
        {"palette", Colour.get(), 1, 8, 0, 8, 3},
        {"palette of 4 bits stored as 8", Colour.get(), 1, 4, 0, 8, 3},
        {"1-bit", &Mono, 1, 1, 0, 1, 0},
        {"1-bit from RGB", &Mono, 3, 8, 0, 8, 2},
    };
    // A requested 4-bit palette is written at depth 8 and the record's BitsPerSample is changed to
    // 8; 1-bit data requested as 3 samples of 8 bits is written as RGB.
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Label);
        TIOParamsVals P;
        P.SamplesPerPixel = C.Samples;
        P.BitsPerSample = C.Bits;
        P.PNGInterlaced = C.Interlaced;
        P.SetDpiX(300);
        P.SetDpiY(150);
        const auto Bytes = Encode(*C.Image, P);
        const Header H = IHDR(Bytes);
        EXPECT_EQ(H.Width, 19u);
        EXPECT_EQ(H.Height, 11u);
        EXPECT_EQ(H.Depth, C.Depth);
        EXPECT_EQ(H.ColorType, C.ColorType);
        EXPECT_EQ(H.Interlace, C.Interlaced);
        if (C.Bits == 4) {
            EXPECT_EQ(P.BitsPerSample, 8);
        }
        const std::string File = Dir.file("w.png");
        testsupport::WriteFileBytes(File, Bytes);
        // ImageMagick's resolution times 2.54, rounded, must give back the dpi written.
        EXPECT_EQ(Identify("%w %h %[fx:round(resolution.x*2.54)] %[fx:round(resolution.y*2.54)]", File), "19 11 300 150");
        // libpng reads it back to the same pixels; so does ImageMagick.
        TIOParamsVals Q;
        auto Back = Read(Bytes, Q);
        // Both sides become 24-bit RGB, so the palette, grey and 1-bit kinds compare pixel for
        // pixel, exactly.
        Back->ConvertToPixelFormat(ie24RGB);
        TIEBitmap Expected;
        Expected.Assign(C.Image);
        Expected.ConvertToPixelFormat(ie24RGB);
        EXPECT_EQ(MeanDifference(*Back, Expected), 0.0);
        EXPECT_EQ(Q.DpiX, 300);
        EXPECT_EQ(Q.DpiY, 150);
        Convert(ShellQuote(File) + " -depth 8 ppm:" + ShellQuote(Dir.file("w.ppm")));
        EXPECT_EQ(MeanDifference(Expected, ReadPNM(Dir.file("w.ppm"))), 0.0);
    }
}

TEST(PNGWrite, TransparencyFromTheMask)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir Dir;
    auto Colour = FewColours(8, 6);
    TIEMask Mask;
    Mask.Allocate(8, 6, 8);
    for (int32_t Y = 0; Y < 6; ++Y)
        for (int32_t X = 0; X < 8; ++X) Mask.GetScanline(Y)[X] = X < 4 ? 255 : static_cast<uint8_t>(X * 20);
    {
        SCOPED_TRACE("RGB with alpha");
        TIOParamsVals P;
        // No samples are requested in P; with a mask the writer chooses colour type 6, RGB with
        // alpha.
        const auto Bytes = Encode(*Colour, P, &Mask);
        EXPECT_EQ(IHDR(Bytes).ColorType, 6);
        TIOParamsVals Q;
        auto Back = Read(Bytes, Q);
        ASSERT_TRUE(Back->HasAlphaBitmap());
        // The mask at column 5 is 5 * 20 = 100; columns below 4 are 255.
        EXPECT_EQ(Back->GetAlpha(5, 2), 100);
        EXPECT_EQ(Back->GetAlpha(1, 2), 255);
        EXPECT_EQ(MeanDifference(*Back, *Colour), 0.0);
        testsupport::WriteFileBytes(Dir.file("a.png"), Bytes);
        // ImageMagick's alpha at (5, 2), scaled to 0..255, must agree.
        const auto R = testsupport::RunTool("/usr/bin/convert " + ShellQuote(Dir.file("a.png")) +
                                            " -format '%[fx:int(255*p{5,2}.a+0.5)]' info:");
        EXPECT_EQ(R.output, "100");
    }
    {
        SCOPED_TRACE("palette with a transparent entry");
        TIOParamsVals P;
        P.SamplesPerPixel = 1;
        P.BitsPerSample = 8;
        P.PNGBackground = {1, 2, 3};
        // A palette request with the same mask: the writer keeps a full 256-entry palette and a
        // one-entry tRNS, so only entry 0 is transparent.
        const auto Bytes = Encode(*Colour, P, &Mask);
        EXPECT_EQ(IHDR(Bytes).ColorType, 3);
        size_t TRNS = 0, PLTE = 0;
        EXPECT_TRUE(HasChunk(Bytes, "tRNS", &TRNS));
        EXPECT_EQ(TRNS, 1u);
        EXPECT_TRUE(HasChunk(Bytes, "PLTE", &PLTE));
        EXPECT_EQ(PLTE, 256u * 3);
        TIOParamsVals Q;
        Q.NativePixelFormat = true;
        auto Native = Read(Bytes, Q);
        ASSERT_EQ(Native->GetPixelFormat(), ie8p);
        EXPECT_EQ(Native->GetPixel8(6, 0), 0);  // transparent pixels use entry 0, the background
        EXPECT_EQ(Native->GetPaletteColor(0).r, 3);
        // Pixel (1, 0) has mask 255, so it uses another entry.
        EXPECT_NE(Native->GetPixel8(1, 0), 0);
        TIOParamsVals R;
        auto Back = Read(Bytes, R);
        ASSERT_TRUE(Back->HasAlphaBitmap());
        // Mask 120 at column 6 does not survive as partial alpha: with one tRNS entry it reads
        // back as 0.
        EXPECT_EQ(Back->GetAlpha(6, 0), 0);
        EXPECT_EQ(Back->GetAlpha(1, 0), 255);
        // An opaque pixel keeps its exact colour through the palette.
        const jpegpng::RGB Kept = PixelOf(*Back, 2, 3), Source = PixelOf(*Colour, 2, 3);
        EXPECT_EQ(Kept.R, Source.R);
        EXPECT_EQ(Kept.G, Source.G);
        EXPECT_EQ(Kept.B, Source.B);
    }
}

TEST(PNGWrite, GreyAndTexts)
{
    TIEBitmap Grey(5, 3, ie8g);
    for (int32_t Y = 0; Y < 3; ++Y)
        for (int32_t X = 0; X < 5; ++X) Grey.SetPixel8(X, Y, static_cast<uint8_t>(X * 50 + Y));
    TIEBitmap Deep(5, 3, ie16g);
    // Only row 1 of Deep is set; column 2 holds 2 * 0x3000 + 0x77 = 0x6077.
    for (int32_t X = 0; X < 5; ++X) Deep.SetPixel16(X, 1, static_cast<uint16_t>(X * 0x3000 + 0x77));
    TIOParamsVals P;
    P.SamplesPerPixel = 1;
    P.BitsPerSample = 8;
    P.PNGTextKeys.Add("Title");
    P.PNGTextKeys.Add("Author");
    P.PNGTextValues.Add("grey ramp");
    const auto Bytes = Encode(Grey, P);
    EXPECT_EQ(IHDR(Bytes).ColorType, 0);  // a grey image needs no palette
    TIOParamsVals Q;
    Q.NativePixelFormat = true;
    auto Back = Read(Bytes, Q);
    ASSERT_EQ(Back->GetPixelFormat(), ie8g);
    // Pixel (3, 2) was written as 3 * 50 + 2 = 152.
    EXPECT_EQ(Back->GetPixel8(3, 2), 152);
    ASSERT_EQ(Q.PNGTextKeys.Count(), 1);  // as many as the shorter list
    EXPECT_EQ(Q.PNGTextValues[0], "grey ramp");

    TIOParamsVals D;
    D.SamplesPerPixel = 1;
    D.BitsPerSample = 16;
    const auto DeepBytes = Encode(Deep, D);
    EXPECT_EQ(IHDR(DeepBytes).Depth, 16);
    TIOParamsVals DQ;
    DQ.NativePixelFormat = true;
    auto DeepBack = Read(DeepBytes, DQ);
    ASSERT_EQ(DeepBack->GetPixelFormat(), ie16g);
    EXPECT_EQ(DeepBack->GetPixel16(2, 1), 0x6000);  // the high byte kept, the low byte 0
}

TEST(PNGWrite, EmptyImageRaises)
{
    TIEBitmap Empty;
    TIOParamsVals P;
    TMemoryStream Out;
    Progress Pr;
    // An empty bitmap makes the writer throw rather than report through the progress record.
    EXPECT_THROW(WritePNGStream(Out, Empty, P, Pr.Record, nullptr), EInvalidGraphic);
}

// pHYs holds at most 2^31 - 1 per metre: a larger resolution keeps that, and a record's
// resolution never overflows on its way there.
TEST(PNGWrite, ResolutionsBeyondWhatPNGHolds)
{
    // 300 / 0.0254 = 11811.02 rounds to 11811, and 54000000 / 0.0254 = 2125984251.97 rounds up.
    // INT32_MAX would exceed 2^31 - 1 per metre and is held there, and a negative dpi gives 0.
    struct Case {
        int32_t Dpi;
        uint32_t PerMetre;
    } Cases[] = {{300, 11811}, {54000000, 2125984252u}, {INT32_MAX, 2147483647u}, {-5, 0}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Dpi);
        auto B = FewColours(4, 4);
        TIOParamsVals P;
        P.SetDpiX(C.Dpi);
        P.SetDpiY(C.Dpi);
        const auto Bytes = Encode(*B, P);
        size_t Length = 0;
        ASSERT_TRUE(HasChunk(Bytes, "pHYs", &Length));
        ASSERT_EQ(Length, 9u);
        // HasChunk has found pHYs, so this walk from the first chunk stops on it.
        size_t At = 8;
        while (std::memcmp(&Bytes[At + 4], "pHYs", 4) != 0)
            At += 12 + size_t(testsupport::BE32At(Bytes, At));
        // pHYs data holds x per unit at At + 8, y at At + 12 and the unit byte at At + 16.
        EXPECT_EQ(testsupport::BE32At(Bytes, At + 8), C.PerMetre);
        EXPECT_EQ(testsupport::BE32At(Bytes, At + 12), C.PerMetre);
        EXPECT_EQ(Bytes[At + 16], 1) << "unit: metre";
    }
}

}  // namespace
