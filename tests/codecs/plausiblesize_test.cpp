// The JPEG and PNG readers refuse a header whose image the data left cannot hold, before
// they allocate it, and never refuse a real file: the minimum each format's coding can
// reach is checked against files written here and by ImageMagick, flat ones included.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <functional>
#include <string>

#include <jpeglib.h>

#include "codecs/jpeg/jpegcodec.h"
#include "codecs/jpeg/jpegminimumdata.h"
#include "codecs/png/pngcodec.h"
#include "codecs/png/pngminimumdata.h"
#include "core/iepixellimit.h"
#include "core/ieplausiblesize.h"
#include "tests/codecs/jpeg_png_fixtures.h"
#include "tests/codecs/png_builder.h"
#include "tests/support/byteorder.h"
#include "tests/support/support.h"

namespace {

using namespace jpegpng;
using testsupport::ShellQuote;

using Reader = std::function<void(TStream&, TIEBitmap&, TIOParamsVals&, TIEProgressRecord&, bool Preview)>;

const Reader ReadJPEG = [](TStream& S, TIEBitmap& B, TIOParamsVals& P, TIEProgressRecord& R, bool Preview) {
    ReadJPEGStream(S, nullptr, B, P, R, {.Preview = Preview});
};
const Reader ReadPNG = [](TStream& S, TIEBitmap& B, TIOParamsVals& P, TIEProgressRecord& R, bool Preview) {
    ReadPNGStream(S, B, P, R, {.Preview = Preview});
};

struct Result {
    bool Aborted = false;
    int32_t Width = 0, Height = 0;  // of the bitmap: 0 when nothing was allocated
    int32_t FileWidth = 0, FileHeight = 0;
};

Result Load(const Reader& Read, TStream& S, bool Preview = false)
{
    TIEBitmap B;
    TIOParamsVals P;
    Progress Pr;
    Read(S, B, P, Pr.Record, Preview);
    return {bool(Pr.Aborted), B.GetWidth(), B.GetHeight(), P.OriginalWidth, P.OriginalHeight};
}

Result Load(const Reader& Read, const std::vector<uint8_t>& Bytes, bool Preview = false)
{
    auto S = StreamOf(Bytes);
    return Load(Read, *S, Preview);
}

std::unique_ptr<TIEBitmap> Flat(int32_t W, int32_t H, uint8_t Grey)
{
    auto B = std::make_unique<TIEBitmap>();
    B->Allocate(W, H, ie24RGB);
    B->Fill(double(Grey * 0x010101));  // a TColor
    return B;
}

std::vector<uint8_t> OurJPEG(TIEBitmap& B, const std::function<void(TIOParamsVals&)>& Options)
{
    TIOParamsVals P;
    Options(P);
    TMemoryStream Out;
    Progress Pr;
    WriteJPEGStream(Out, B, P, Pr.Record);
    EXPECT_FALSE(Pr.Aborted);
    return BytesOf(Out);
}

std::vector<uint8_t> OurPNG(TIEBitmap& B, bool Interlaced)
{
    TIOParamsVals P;
    P.PNGInterlaced = Interlaced ? 1 : 0;
    TMemoryStream Out;
    Progress Pr;
    WritePNGStream(Out, B, P, Pr.Record, nullptr);
    EXPECT_FALSE(Pr.Aborted);
    return BytesOf(Out);
}

using testsupport::BE32At;
using testsupport::SetBE16;
using testsupport::SetBE32;

// A small file of ours whose frame header is made to announce Width x Height.
std::vector<uint8_t> JPEGAnnouncing(uint16_t Width, uint16_t Height, bool Progressive, bool Grey)
{
    auto Bytes = OurJPEG(*SmoothImage(8, 8), [&](TIOParamsVals& P) {
        P.JPEGProgressive = Progressive;
        P.JPEGColorSpace = Grey ? 1 : 2;
    });
    const uint8_t Marker = Progressive ? 0xC2 : 0xC0;
    for (size_t I = 2; I + 9 < Bytes.size(); ++I)
        if (Bytes[I] == 0xFF && Bytes[I + 1] == Marker) {
            SetBE16(Bytes, I + 5, Height);
            SetBE16(Bytes, I + 7, Width);
            return Bytes;
        }
    ADD_FAILURE() << "no frame header";
    return Bytes;
}

std::vector<uint8_t> PNGAnnouncing(uint32_t Width, uint32_t Height, bool Interlaced)
{
    auto Bytes = OurPNG(*SmoothImage(8, 8), false);
    SetBE32(Bytes, 16, Width);
    SetBE32(Bytes, 20, Height);
    Bytes[28] = Interlaced ? 1 : 0;
    FixChecksums(Bytes);
    return Bytes;
}

// Headers of 30000 x 30000 pixels, inside the pixel limit, with the data of one small
// image: refused before the bitmap is allocated; parameters alone still come.
TEST(PlausibleSize, TinyFilesAnnouncingHugeImagesAreRefused)
{
    ASSERT_LE(int64_t{30000} * 30000, IEMaxImagePixels.load());
    struct Case {
        const char* Name;
        Reader Read;
        std::vector<uint8_t> Bytes;
    } Cases[] = {
        {"JPEG baseline grey", ReadJPEG, JPEGAnnouncing(30000, 30000, false, true)},
        {"JPEG baseline colour", ReadJPEG, JPEGAnnouncing(30000, 30000, false, false)},
        {"JPEG progressive colour", ReadJPEG, JPEGAnnouncing(30000, 30000, true, false)},
        {"JPEG progressive grey", ReadJPEG, JPEGAnnouncing(30000, 30000, true, true)},
        {"PNG", ReadPNG, PNGAnnouncing(30000, 30000, false)},
        {"PNG interlaced", ReadPNG, PNGAnnouncing(30000, 30000, true)},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        ASSERT_LT(C.Bytes.size(), 1000u);
        const Result R = Load(C.Read, C.Bytes);
        EXPECT_TRUE(R.Aborted);
        EXPECT_EQ(R.Width, 0) << "the bitmap was allocated";
        EXPECT_EQ(R.FileWidth, 30000);
        EXPECT_EQ(R.FileHeight, 30000);
        const Result Preview = Load(C.Read, C.Bytes, true);
        EXPECT_FALSE(Preview.Aborted);
        EXPECT_EQ(Preview.FileWidth, 30000);
    }
}

// Up to the free allowance an image decodes whatever follows its header (a truncated file
// shows what it holds); one row more needs its data.
TEST(PlausibleSize, ImagesWithinTheAllowanceDecodeWithoutTheirData)
{
    ASSERT_EQ(kIEFreePixelAllowance, 2048 * 2048);
    struct Case {
        const char* Name;
        Reader Read;
        std::function<std::vector<uint8_t>(uint16_t Height)> Bytes;
    } Cases[] = {
        {"JPEG", ReadJPEG, [](uint16_t H) { return JPEGAnnouncing(2048, H, false, true); }},
        {"PNG", ReadPNG, [](uint16_t H) { return PNGAnnouncing(2048, H, false); }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const Result Within = Load(C.Read, C.Bytes(2048));
        EXPECT_EQ(Within.Width, 2048) << "allocated and decoded as far as the data go";
        const Result Beyond = Load(C.Read, C.Bytes(2049));
        EXPECT_TRUE(Beyond.Aborted);
        EXPECT_EQ(Beyond.Width, 0);
    }
}

// A stream that cannot tell its size, as a pipe: seeking to its end fails.
class TUnsizedStream : public TMemoryStream {
public:
    Int64 Size() override { return -1; }
};

// Where the data left are unknown nothing is refused: the JPEG decodes (libjpeg fills in
// the missing rows) and the PNG reader allocates before it finds the data missing.
TEST(PlausibleSize, UnknownAmountsOfDataAreNotRefused)
{
    struct Case {
        const char* Name;
        Reader Read;
        std::vector<uint8_t> Bytes;
        bool Aborted;
    } Cases[] = {
        {"JPEG", ReadJPEG, JPEGAnnouncing(3000, 2000, false, true), false},
        {"PNG", ReadPNG, PNGAnnouncing(3000, 2000, false), true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_TRUE(Load(C.Read, C.Bytes).Aborted) << "refused when the size is known";
        TUnsizedStream S;
        S.WriteBuffer(C.Bytes.data(), Int64(C.Bytes.size()));
        S.SetPosition(0);
        ASSERT_EQ(IEBytesLeft(S), -1);
        const Result R = Load(C.Read, S);
        EXPECT_EQ(R.Aborted, C.Aborted);
        EXPECT_EQ(R.Width, 3000);
        EXPECT_EQ(R.Height, 2000);
    }
}

// The entropy-coded bytes of a JPEG file: from the end of its first scan header on.
struct JPEGData {
    int64_t Minimum = 0;
    int64_t Coded = 0;
};

JPEGData MeasureJPEG(const std::vector<uint8_t>& Bytes)
{
    jpeg_decompress_struct Info{};
    jpeg_error_mgr Err{};
    Info.err = jpeg_std_error(&Err);
    jpeg_create_decompress(&Info);
    jpeg_mem_src(&Info, Bytes.data(), static_cast<unsigned long>(Bytes.size()));
    jpeg_read_header(&Info, TRUE);
    const JPEGData D{JPEGMinimumDataBytes(Info), static_cast<int64_t>(Info.src->bytes_in_buffer)};
    jpeg_destroy_decompress(&Info);
    return D;
}

// The compressed and the inflated size of a PNG's image data, and its header's values.
struct PNGData {
    uint32_t Width = 0, Height = 0;
    int BitsPerPixel = 0;
    bool Interlaced = false;
    int64_t Compressed = 0, Inflated = 0;
};

PNGData MeasurePNG(const std::vector<uint8_t>& Png)
{
    PNGData D;
    D.Width = BE32At(Png, 16);
    D.Height = BE32At(Png, 20);
    const int Channels[] = {1, 0, 3, 1, 2, 0, 4};
    D.BitsPerPixel = Png[24] * Channels[Png[25]];
    D.Interlaced = Png[28] == 1;
    std::vector<uint8_t> Idat;
    for (size_t I = 8; I + 12 <= Png.size();) {
        const uint32_t Length = BE32At(Png, I);
        if (std::string(Png.begin() + long(I) + 4, Png.begin() + long(I) + 8) == "IDAT")
            Idat.insert(Idat.end(), Png.begin() + long(I) + 8, Png.begin() + long(I + 8 + Length));
        I += 12 + Length;
    }
    D.Compressed = int64_t(Idat.size());
    z_stream Z{};
    inflateInit(&Z);
    Z.next_in = Idat.data();
    Z.avail_in = uInt(Idat.size());
    std::vector<uint8_t> Out(1 << 16);
    int Status = Z_OK;
    while (Status == Z_OK) {
        Z.next_out = Out.data();
        Z.avail_out = uInt(Out.size());
        Status = inflate(&Z, Z_NO_FLUSH);
    }
    EXPECT_EQ(Status, Z_STREAM_END);
    D.Inflated = int64_t(Z.total_out);
    inflateEnd(&Z);
    return D;
}

// The filtered size the minimum divides is what the data inflate to, for every kind of
// pixel and for both orders; no file is below its minimum.
TEST(PlausibleSize, PNGFilteredSizeMatchesWhatTheDataInflateTo)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir Dir;
    const char* Kinds[] = {
        "-size 13x7 gradient:red-blue PNG24:",
        "-size 13x7 gradient: -depth 16 -define png:color-type=0 PNG:",
        "-size 21x9 pattern:checkerboard -type bilevel PNG:",
        "-size 5x3 gradient:red-blue -alpha set -channel A -evaluate set 50% +channel -depth 16 PNG64:",
        "-size 11x5 gradient:red-blue -colors 12 PNG8:",
        "-size 1x1 xc:red PNG24:",
        "-size 3x2 xc:red PNG24:",
    };
    for (const char* Kind : Kinds) {
        for (const bool Interlaced : {false, true}) {
            const std::string Order = Interlaced ? "-interlace PNG " : "-interlace none ";
            SCOPED_TRACE(Order + Kind);
            const std::string File = Dir.file("k.png");
            Convert(Order + Kind + ShellQuote(File));
            const PNGData D = MeasurePNG(testsupport::ReadFileBytes(File));
            EXPECT_EQ(D.Interlaced, Interlaced);
            EXPECT_EQ(PNGFilteredDataBytes(D.Width, D.Height, D.BitsPerPixel, D.Interlaced), D.Inflated);
            EXPECT_GE(D.Compressed, PNGMinimumDataBytes(D.Width, D.Height, D.BitsPerPixel, D.Interlaced));
        }
    }
}

// The minimum a file's header asks for and the data its coding spent (JPEG: from the end
// of the first scan header, EOI included; PNG: the image data chunks' contents).
struct Spent {
    int64_t Minimum = 0, Coded = 0;
};

Spent SpentOn(const std::vector<uint8_t>& Bytes)
{
    if (Bytes.size() > 2 && Bytes[0] == 0xFF) {
        const JPEGData D = MeasureJPEG(Bytes);
        return {D.Minimum, D.Coded};
    }
    const PNGData D = MeasurePNG(Bytes);
    return {PNGMinimumDataBytes(D.Width, D.Height, D.BitsPerPixel, D.Interlaced), D.Compressed};
}

// Large single-colour pictures (12 megapixels, well past the free allowance), the best
// case of both codings, written here and by ImageMagick: each loads and none is below its
// format's minimum; flat grey JPEGs with optimised tables reach it.
TEST(PlausibleSize, LargeFlatImagesLoad)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir Dir;
    constexpr int32_t W = 4000, H = 3000;
    ASSERT_GT(int64_t{W} * H, 2 * kIEFreePixelAllowance);
    auto Image = Flat(W, H, 128);
    const auto Magick = [&](const std::string& Options, const std::string& Name, const std::string& Prefix = "") {
        const std::string File = Dir.file(Name);
        Convert("-size 4000x3000 xc:gray50 " + Options + " " + ShellQuote(Prefix + File));
        return testsupport::ReadFileBytes(File);
    };
    const auto Ours = [&](const std::function<void(TIOParamsVals&)>& Options) { return OurJPEG(*Image, Options); };
    struct Case {
        const char* Name;
        Reader Read;
        std::function<std::vector<uint8_t>()> Bytes;
        bool Tight;  // within a hundredth of its minimum
    } Cases[] = {
        {"our JPEG, grey, optimised tables", ReadJPEG,
         [&] { return Ours([](TIOParamsVals& P) { P.JPEGOptimalHuffman = 1; P.JPEGColorSpace = 1; }); }, true},
        {"our JPEG", ReadJPEG, [&] { return Ours([](TIOParamsVals&) {}); }, false},
        {"our JPEG, progressive", ReadJPEG, [&] { return Ours([](TIOParamsVals& P) { P.JPEGProgressive = 1; }); },
         false},
        {"ImageMagick JPEG", ReadJPEG, [&] { return Magick("-quality 90", "f.jpg"); }, true},
        {"ImageMagick JPEG, progressive", ReadJPEG, [&] { return Magick("-interlace JPEG", "p.jpg"); }, false},
        {"our PNG", ReadPNG, [&] { return OurPNG(*Image, false); }, false},
        {"our PNG, interlaced", ReadPNG, [&] { return OurPNG(*Image, true); }, false},
        {"ImageMagick PNG", ReadPNG, [&] { return Magick("-quality 95", "f.png", "PNG24:"); }, false},
        {"ImageMagick PNG, interlaced", ReadPNG,
         [&] { return Magick("-interlace PNG -quality 95", "i.png", "PNG24:"); }, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const auto Bytes = C.Bytes();
        const Spent S = SpentOn(Bytes);
        EXPECT_GE(S.Coded, S.Minimum);
        if (C.Tight) {
            EXPECT_LE(S.Coded, S.Minimum + S.Minimum / 100);
        }
        const Result R = Load(C.Read, Bytes);
        EXPECT_FALSE(R.Aborted);
        EXPECT_EQ(R.Width, W);
        EXPECT_EQ(R.Height, H);
    }
}

}  // namespace
