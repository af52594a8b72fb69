// Metadata of JPEG files: EXIF (fields, resolution, orientation, thumbnail), IPTC and XMP
// written by exiftool and read here; files written here keep them for exiftool and
// ImageMagick.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "codecs/jpeg/jpegcodec.h"
#include "tests/codecs/jpeg_png_fixtures.h"
#include "tests/support/byteorder.h"
#include "tests/support/support.h"

namespace {

using namespace jpegpng;
using testsupport::ShellQuote;

struct Loaded {
    TIEBitmap Bitmap;
    TIOParamsVals Params;
    Progress Pr;
    int32_t Rows = 0;
};

std::unique_ptr<Loaded> Read(const std::vector<uint8_t>& Bytes, bool Preview = false,
                             const std::function<void(TIOParamsVals&)>& Setup = {})
{
    auto L = std::make_unique<Loaded>();
    if (Setup) Setup(L->Params);
    auto S = StreamOf(Bytes);
    L->Rows = ReadJPEGStream(*S, nullptr, L->Bitmap, L->Params, L->Pr.Record, {.Preview = Preview});
    return L;
}

std::vector<uint8_t> Written(TIEBitmap& B, TIOParamsVals& P)
{
    TMemoryStream Out;
    Progress Pr;
    WriteJPEGStream(Out, B, P, Pr.Record);
    EXPECT_FALSE(Pr.Aborted);
    return BytesOf(Out);
}

void ExifTool(const std::string& Arguments)
{
    const auto R = testsupport::RunTool("/usr/bin/exiftool -q -overwrite_original " + Arguments);
    ASSERT_EQ(R.exitCode, 0) << R.output;
}

// exiftool's value of one tag (-s3: the value alone).
std::string ExifToolValue(const std::string& Tag, const std::string& File)
{
    auto R = testsupport::RunTool("/usr/bin/exiftool -s3 -n -" + Tag + " " + ShellQuote(File));
    while (!R.output.empty() && (R.output.back() == '\n' || R.output.back() == '\r')) R.output.pop_back();
    return R.output;
}

// A 64 x 48 picture, dark on its left half, tagged by exiftool: camera fields, orientation
// 6, 300 dpi, GPS, a 32 x 24 thumbnail, IPTC caption and keywords, an XMP title; the JFIF
// header removed, so that the frame reports a bare 1 x 1 density.
class JPEGMetadata : public testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_TOOL("exiftool", "convert");
        Convert("-size 32x48 xc:gray20 -size 32x48 xc:gray90 +append -quality 95 " + ShellQuote(Dir.file("t.jpg")));
        Convert("-size 16x24 xc:gray20 -size 16x24 xc:gray90 +append -quality 90 " + ShellQuote(Dir.file("th.jpg")));
        ExifTool("-JFIF:all= -Make=Folicam -Model='FC 1' -Orientation#=6 -XResolution=300 -YResolution=300 "
                 "-ResolutionUnit=inches -ExposureTime=1/250 -FNumber=5.6 -ISO=400 -DateTimeOriginal='2024:01:02 "
                 "03:04:05' -GPSLatitude=48.5 -GPSLatitudeRef=N -GPSAltitude=120 '-ThumbnailImage<=" +
                 Dir.file("th.jpg") + "' '-IPTC:Caption-Abstract=Hello IPTC' -IPTC:Keywords=one -IPTC:Keywords=two "
                 "'-XMP-dc:Title=Hello XMP' " + ShellQuote(Dir.file("t.jpg")));
        File = testsupport::ReadFileBytes(Dir.file("t.jpg"));
    }

    testsupport::TempDir Dir;
    std::vector<uint8_t> File;
};

TEST_F(JPEGMetadata, FieldsIPTCAndXMPFromExifTool)
{
    auto L = Read(File);
    ASSERT_FALSE(L->Pr.Aborted);
    const auto& P = L->Params;
    EXPECT_EQ(P.HasEXIFData, 1);
    EXPECT_EQ(P.EXIFMake, "Folicam");
    EXPECT_EQ(P.EXIFModel, "FC 1");
    EXPECT_EQ(P.EXIFOrientation, 6) << "not applied without JPEGAutoOrient";
    EXPECT_EQ(L->Bitmap.GetWidth(), 64);
    EXPECT_EQ(P.DpiX, 300);
    EXPECT_EQ(P.DpiY, 300);
    EXPECT_DOUBLE_EQ(P.EXIFExposureTime, 1.0 / 250);
    EXPECT_DOUBLE_EQ(P.EXIFFNumber, 5.6);
    EXPECT_EQ(P.EXIFISOSpeedRatings[0], 400);
    EXPECT_EQ(P.EXIFDateTimeOriginal, "2024:01:02 03:04:05");
    EXPECT_EQ(P.EXIFGPSLatitudeRef, "N");
    EXPECT_DOUBLE_EQ(P.EXIFGPSLatitude[0] + P.EXIFGPSLatitude[1] / 60 + P.EXIFGPSLatitude[2] / 3600, 48.5);
    EXPECT_DOUBLE_EQ(P.EXIFGPSAltitude, 120);
    ASSERT_TRUE(P.EXIFThumbnail);
    EXPECT_EQ(P.EXIFThumbnail->GetWidth(), 24) << "the thumbnail is turned upright";
    EXPECT_EQ(P.EXIFThumbnail->GetHeight(), 32);

    std::vector<std::string> IPTC;
    for (int32_t I = 0; I < P.IPTCInfo.GetCount(); ++I) {
        const auto& D = P.IPTCInfo.GetData(I);
        IPTC.push_back(std::to_string(P.IPTCInfo.GetRecordNumber(I)) + ":" +
                       std::to_string(P.IPTCInfo.GetDataSet(I)) + "=" + std::string(D.begin(), D.end()));
    }
    for (const char* Want : {"2:120=Hello IPTC", "2:25=one", "2:25=two"})
        EXPECT_NE(std::find(IPTC.begin(), IPTC.end(), Want), IPTC.end()) << Want;
    EXPECT_NE(P.XmpPacket.find("Hello XMP"), std::string::npos);
    EXPECT_EQ(P.XmpPacket.rfind("<?xpacket begin", 0), 0u) << "the packet starts behind the signature";
}

TEST_F(JPEGMetadata, AutoOrientTurnsTheImageUpright)
{
    auto L = Read(File, false, [](TIOParamsVals& P) { P.SetAutoOrient(1); });
    ASSERT_FALSE(L->Pr.Aborted);
    ASSERT_EQ(L->Bitmap.GetWidth(), 48);
    ASSERT_EQ(L->Bitmap.GetHeight(), 64);
    EXPECT_EQ(L->Params.EXIFOrientation, 1);
    EXPECT_EQ(L->Params.TIFFOrientation, 1);
    EXPECT_LT(PixelOf(L->Bitmap, 24, 5).R, 80) << "the dark left half is now on top";
    EXPECT_GT(PixelOf(L->Bitmap, 24, 58).R, 200);
}

// Parameters only: nothing decoded or turned, everything else filled.
TEST_F(JPEGMetadata, ParametersOnlyReadFillsTheMetadata)
{
    auto L = Read(File, true, [](TIOParamsVals& P) { P.SetAutoOrient(1); });
    EXPECT_TRUE(L->Bitmap.IsEmpty());
    EXPECT_EQ(L->Rows, 0);
    EXPECT_EQ(L->Params.Width, 64);
    EXPECT_EQ(L->Params.EXIFOrientation, 6);
    EXPECT_EQ(L->Params.EXIFMake, "Folicam");
    EXPECT_GT(L->Params.IPTCInfo.GetCount(), 0);
    EXPECT_FALSE(L->Params.XmpPacket.empty());
}

TEST_F(JPEGMetadata, EmbeddedThumbnailInsteadOfTheImage)
{
    auto L = Read(File, false, [](TIOParamsVals& P) { P.SetUseEmbeddedThumbnail(1); });
    EXPECT_EQ(L->Rows, 0);
    EXPECT_EQ(L->Bitmap.GetWidth(), 24);
    EXPECT_EQ(L->Bitmap.GetHeight(), 32);
    EXPECT_EQ(L->Params.Width, 64) << "the record describes the full image";
    EXPECT_EQ(L->Params.Height, 48);
    EXPECT_EQ(L->Params.JPEGUseEmbeddedThumbnail, 1);

    // Without a thumbnail the image itself is decoded.
    TIOParamsVals Q;
    auto Small = SmoothImage(20, 10);
    auto Bytes = Written(*Small, Q);
    auto M = Read(Bytes, false, [](TIOParamsVals& P) { P.SetUseEmbeddedThumbnail(1); });
    EXPECT_FALSE(M->Pr.Aborted);
    EXPECT_EQ(M->Rows, 10);
    EXPECT_EQ(M->Bitmap.GetWidth(), 20);
}

// A file read and written again keeps its EXIF, IPTC and XMP for exiftool and ImageMagick.
TEST_F(JPEGMetadata, WrittenFilesKeepTheMarkers)
{
    auto L = Read(File);
    ASSERT_FALSE(L->Pr.Aborted);
    const std::string Out = Dir.file("out.jpg");
    testsupport::WriteFileBytes(Out, Written(L->Bitmap, L->Params));
    EXPECT_EQ(ExifToolValue("Make", Out), "Folicam");
    EXPECT_EQ(ExifToolValue("Orientation", Out), "6");
    EXPECT_EQ(ExifToolValue("IPTC:Caption-Abstract", Out), "Hello IPTC");
    EXPECT_EQ(ExifToolValue("XMP-dc:Title", Out), "Hello XMP");
    EXPECT_EQ(Identify("%[EXIF:Make]|%[IPTC:2:120]", Out), "Folicam|Hello IPTC");
}

// IPTC records saved here in their Photoshop wrapper, as the APP13 marker of a file
// written here, are read by ImageMagick and exiftool.
TEST(JPEGIPTC, OwnRecordsReadByOtherTools)
{
    REQUIRE_TOOL("identify", "exiftool");
    testsupport::TempDir Dir;
    TIOParamsVals P;
    const std::string Caption = "Caption written here", Keyword = "kw";
    P.IPTCInfo.AddRecord(2, 120, Caption.data(), int32_t(Caption.size()));
    P.IPTCInfo.AddRecord(2, 25, Keyword.data(), int32_t(Keyword.size()));
    const auto Block = P.IPTCInfo.SaveToBuffer(true);
    P.MarkerList.AddMarker(0xED, Block.data(), uint16_t(Block.size()));
    auto Image = SmoothImage(16, 16);
    const std::string Out = Dir.file("iptc.jpg");
    testsupport::WriteFileBytes(Out, Written(*Image, P));
    EXPECT_EQ(Identify("%[IPTC:2:120]|%[IPTC:2:25]", Out), Caption + "|" + Keyword);
    EXPECT_EQ(ExifToolValue("IPTC:Caption-Abstract", Out), Caption);
}

// The EXIF resolution replaces a bare 1 x 1 aspect ratio (per centimetre times 2.54,
// truncated); a real JFIF density stays, and so does the frame's density when the block's
// resolution is no number a record can hold.
TEST(JPEGEXIF, ResolutionFromTheBlock)
{
    // "Exif\0\0", little-endian TIFF header, IFD0 with 282, 283 (rationals) and 296.
    auto Block = [](uint32_t Num, uint32_t Den, uint16_t Unit, bool WithResolution) {
        std::vector<uint8_t> B = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
        auto N = [&B](uint32_t V, int Bytes) {
            Bytes == 2 ? testsupport::AppendLE16(B, uint16_t(V)) : testsupport::AppendLE32(B, V);
        };
        const uint32_t Entries = WithResolution ? 3 : 1, Data = 8 + 2 + 12 * Entries + 4;
        N(Entries, 2);
        if (WithResolution) {
            N(282, 2), N(5, 2), N(1, 4), N(Data, 4);
            N(283, 2), N(5, 2), N(1, 4), N(Data + 8, 4);
        }
        N(296, 2), N(3, 2), N(1, 4), N(Unit, 4);
        N(0, 4);
        if (WithResolution) N(Num, 4), N(Den, 4), N(Num, 4), N(Den, 4);
        return B;
    };
    struct Case {
        const char* Name;
        bool JFIF;  // a 72 dpi header; otherwise none (libjpeg reports 1 x 1)
        std::vector<uint8_t> Exif;
        int32_t Dpi;
    } Cases[] = {
        {"bare ratio, 300 per inch", false, Block(300, 1, 2, true), 300},
        {"bare ratio, 118.11 per centimetre", false, Block(11811, 100, 3, true), 299},
        {"bare ratio, 28 per centimetre", false, Block(28, 1, 3, true), 71},
        {"bare ratio, no resolution in the block", false, Block(0, 0, 2, false), 1},
        {"72 dpi header, no resolution in the block", true, Block(0, 0, 2, false), 72},
        {"72 dpi header, 28 per centimetre", true, Block(28, 1, 3, true), 72},
        {"72 dpi header, 4294967295 per inch", true, Block(4294967295u, 1, 2, true), 72},
        {"bare ratio, 4294967295 per inch", false, Block(4294967295u, 1, 2, true), 1},
        {"bare ratio, 1000000000 per centimetre", false, Block(1000000000, 1, 3, true), 1},
        {"bare ratio, zero denominator", false, Block(300, 0, 2, true), 1},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto Image = SmoothImage(8, 8);
        TIOParamsVals W;
        W.SetDpiX(72);
        W.SetDpiY(72);
        W.MarkerList.AddMarker(0xE1, C.Exif.data(), uint16_t(C.Exif.size()));
        auto Bytes = Written(*Image, W);
        if (!C.JFIF) {  // drop the generated JFIF APP0 right after SOI
            ASSERT_EQ(Bytes[3], 0xE0);
            Bytes.erase(Bytes.begin() + 2, Bytes.begin() + 4 + testsupport::BE16At(Bytes, 4));
        }
        auto L = Read(Bytes);
        ASSERT_FALSE(L->Pr.Aborted);
        EXPECT_EQ(L->Params.HasEXIFData, 1);
        EXPECT_EQ(L->Params.DpiX, C.Dpi);
        EXPECT_EQ(L->Params.DpiY, C.Dpi);
    }
}

// A resolution in centimetres, in the JFIF header, in the EXIF block or in both, as
// ImageMagick and exiftool write it: identify reads 28 per centimetre, we 71 dots per inch.
TEST(JPEGEXIF, CentimetresReadAsImageMagickReadsThem)
{
    if (testsupport::ToolPath("exiftool").empty() || testsupport::ToolPath("convert").empty())
        GTEST_SKIP() << "exiftool or ImageMagick is not installed";
    testsupport::TempDir Dir;
    const std::string JFIF = Dir.file("jfif.jpg"), EXIF = Dir.file("exif.jpg"), Both = Dir.file("both.jpg");
    Convert("-size 16x16 xc:gray -units PixelsPerCentimeter -density 28 " + ShellQuote(JFIF));
    const std::string InCentimetres = " -EXIF:XResolution=28 -EXIF:YResolution=28 -EXIF:ResolutionUnit=cm ";
    for (const auto& Copy : {EXIF, Both}) testsupport::WriteFileBytes(Copy, testsupport::ReadFileBytes(JFIF));
    ExifTool("-JFIF:all=" + InCentimetres + ShellQuote(EXIF));
    ExifTool(InCentimetres + ShellQuote(Both));
    for (const auto& File : {JFIF, EXIF, Both}) {
        SCOPED_TRACE(File);
        EXPECT_EQ(Identify("%x %y %U", File), "28 28 PixelsPerCentimeter");
        auto L = Read(testsupport::ReadFileBytes(File));
        ASSERT_FALSE(L->Pr.Aborted);
        EXPECT_EQ(L->Params.HasEXIFData, File == JFIF ? 0 : 1);
        EXPECT_EQ(L->Params.DpiX, 71);
        EXPECT_EQ(L->Params.DpiY, 71);
    }
}

}  // namespace
