// EXIF blocks: the fields of the main, EXIF and GPS directories in both byte orders, the
// thumbnail of the second directory, damaged blocks, and XMP packets.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>

#include "codecs/jpeg/jpegcodec.h"
#include "core/iebitmap.h"
#include "core/ieprogress.h"
#include "io/ieexifblock.h"
#include "io/ioparams.h"
#include "platform/rtl/classes.h"
#include "tests/io/exif_builder.h"
#include "tests/support/byteorder.h"

namespace {

using exiftest::TIFFBuilder;

// A JPEG of W x H whose left half is dark and right half light.
std::vector<uint8_t> ThumbnailJPEG(int32_t W, int32_t H)
{
    // Every pixel of a row's left half (X < W / 2) is set to 20 and every pixel of its right half
    // to 230. For W = 160, columns 0 to 79 are dark.
    TIEBitmap B;
    B.Allocate(W, H, ie24RGB);
    for (int32_t Y = 0; Y < H; ++Y) {
        auto* Row = static_cast<uint8_t*>(B.GetScanline(Y));
        for (int32_t X = 0; X < W; ++X) std::memset(Row + 3 * X, X < W / 2 ? 20 : 230, 3);
    }
    TIOParamsVals P;
    TMemoryStream Out;
    std::atomic<bool> Abort{false};
    TIEProgressRecord Pr;
    // The progress record points at this local flag, so the flag must live until WriteJPEGStream
    // returns; it stays false.
    Pr.AbortFlag = &Abort;
    WriteJPEGStream(Out, B, P, Pr);
    const auto* D = static_cast<const uint8_t*>(Out.Memory());
    // The encoded bytes are copied out of the memory stream, which is freed on return.
    return std::vector<uint8_t>(D, D + Out.Size());
}

// Each code unit is written little-endian, followed by a two-byte zero terminator. "Titel é" has 7
// units, so it becomes 16 bytes.
std::vector<uint8_t> UTF16LE(const std::u16string& s)
{
    std::vector<uint8_t> b;
    for (char16_t c : s) testsupport::AppendLE16(b, c);
    b.push_back(0);
    b.push_back(0);
    return b;
}

TIFFBuilder Camera(bool Little)
{
    TIFFBuilder T(Little);
    // 283 is 600/2 so that the test sees the fraction divided out (300), and 318 gives the white
    // point as two rationals: 3127/10000 and 329/1000.
    T.Main = {T.Ascii(270, "A description"), T.Ascii(271, "Maker"), T.Ascii(272, "Model 7"), T.Short(274, {6}),
              T.Rational(282, {{300, 1}}), T.Rational(283, {{600, 2}}), T.Short(296, {2}),
              T.Ascii(305, "Firmware 1.0"), T.Ascii(306, "2024:05:06 07:08:09"), T.Ascii(315, "Someone"),
              T.Ascii(33432, "(c) Someone"), T.Short(18246, {4}), T.Bytes(40091, 1, UTF16LE(u"Titel \u00e9")),
              T.Rational(318, {{3127, 10000}, {329, 1000}}), T.Short(531, {2})};
    // An 8-byte character code, "ASCII" plus three zeros, then the text without a terminator. The
    // test expects exactly this code and "hello".
    std::vector<uint8_t> Comment = {'A', 'S', 'C', 'I', 'I', 0, 0, 0, 'h', 'e', 'l', 'l', 'o'};
    T.EXIF = {T.Rational(33434, {{1, 125}}), T.Rational(33437, {{28, 10}}), T.Short(34855, {200}),
              T.Bytes(36864, 7, {'0', '2', '3', '0'}), T.Ascii(36867, "2024:05:06 07:08:09"),
              T.SRational(37380, {{-2, 3}}), T.Short(37385, {16}), T.Rational(37386, {{50, 1}}),
              T.Bytes(37510, 7, Comment), T.Short(40961, {1}), T.Long(40962, {4000}), T.Short(40963, {3000}),
              T.Bytes(41729, 7, {1}), T.Short(41986, {0}), T.Rational(41988, {{3, 2}}), T.Short(41989, {75})};
    T.GPS = {T.Bytes(0, 1, {2, 2, 0, 0}), T.Ascii(1, "N"), T.Rational(2, {{52, 1}, {31, 1}, {1234, 100}}),
             T.Ascii(3, "E"), T.Rational(4, {{13, 1}, {24, 1}, {0, 1}}), T.Bytes(5, 1, {1}),
             T.Rational(6, {{345, 10}}), T.Ascii(29, "2024:05:06")};
    return T;
}

TEST(EXIFBlock, FieldsOfAllDirectoriesInBothByteOrders)
{
    // Both byte orders run the same expectations, so a field decoded correctly in only one order
    // fails.
    for (const bool Little : {true, false}) {
        SCOPED_TRACE(Little ? "II" : "MM");
        const auto Block = Camera(Little).Build();
        TIOParamsVals P;
        ASSERT_TRUE(ParseEXIFBlock(Block.data(), int32_t(Block.size()), P));
        EXPECT_EQ(P.HasEXIFData, 1);
        EXPECT_EQ(P.EXIFImageDescription, "A description");
        EXPECT_EQ(P.EXIFMake, "Maker");
        EXPECT_EQ(P.EXIFModel, "Model 7");
        EXPECT_EQ(P.EXIFOrientation, 6);
        // Orientation 6 lands in both the EXIF and the TIFF orientation fields.
        EXPECT_EQ(P.TIFFOrientation, 6);
        EXPECT_DOUBLE_EQ(P.EXIFXResolution, 300);
        EXPECT_DOUBLE_EQ(P.EXIFYResolution, 300);
        EXPECT_EQ(P.DpiX, 300);
        EXPECT_EQ(P.EXIFResolutionUnit, 2);
        EXPECT_EQ(P.EXIFSoftware, "Firmware 1.0");
        EXPECT_EQ(P.EXIFDateTime, "2024:05:06 07:08:09");
        EXPECT_EQ(P.EXIFArtist, "Someone");
        EXPECT_EQ(P.EXIFRightsNotice, "(c) Someone");
        EXPECT_EQ(P.EXIFRating, 4);
        EXPECT_EQ(P.EXIFXPTitle, u"Titel \u00e9");
        EXPECT_DOUBLE_EQ(P.EXIFWhitePoint[0], 0.3127);
        EXPECT_DOUBLE_EQ(P.EXIFWhitePoint[1], 0.329);
        EXPECT_EQ(P.EXIFYCbCrPositioning, 2);

        EXPECT_DOUBLE_EQ(P.EXIFExposureTime, 1.0 / 125);
        EXPECT_DOUBLE_EQ(P.EXIFFNumber, 2.8);
        EXPECT_EQ(P.EXIFISOSpeedRatings, (std::array<int32_t, 2>{200, 0}));
        EXPECT_EQ(P.EXIFExifVersion, "0230");
        EXPECT_EQ(P.EXIFDateTimeOriginal, "2024:05:06 07:08:09");
        EXPECT_DOUBLE_EQ(P.EXIFExposureBiasValue, -2.0 / 3);
        EXPECT_EQ(P.EXIFFlash, 16);
        EXPECT_DOUBLE_EQ(P.EXIFFocalLength, 50);
        // The expected code contains zero bytes, so it is built with an explicit length of 8; a
        // plain C string would stop at the first zero.
        EXPECT_EQ(P.EXIFUserCommentCode, std::string("ASCII\0\0\0", 8));
        EXPECT_EQ(P.EXIFUserComment, u"hello");
        EXPECT_EQ(P.EXIFColorSpace, 1);
        EXPECT_EQ(P.EXIFPixelXDimension, 4000);
        EXPECT_EQ(P.EXIFPixelYDimension, 3000);
        EXPECT_EQ(P.EXIFSceneType, 1);
        EXPECT_EQ(P.EXIFExposureMode, 0);
        EXPECT_DOUBLE_EQ(P.EXIFDigitalZoomRatio, 1.5);
        EXPECT_EQ(P.EXIFFocalLengthIn35mmFilm, 75);
        // Numeric values of the sub-IFD are listed; the plain ones and the texts are not.
        for (int32_t Tag : {33434, 33437, 37380, 37385, 37386, 40961, 40962, 40963, 41729})
            EXPECT_NE(std::find(P.EXIFTags.begin(), P.EXIFTags.end(), Tag), P.EXIFTags.end()) << Tag;
        // Of the 16 EXIF fields, 7 are not listed, and no main or GPS tag is listed either, so the
        // list holds exactly 9.
        EXPECT_EQ(P.EXIFTags.size(), 9u);

        EXPECT_EQ(P.EXIFGPSVersionID, "2.2.0.0");
        EXPECT_EQ(P.EXIFGPSLatitudeRef, "N");
        EXPECT_EQ(P.EXIFGPSLatitude, (std::array<double, 3>{52, 31, 12.34}));
        EXPECT_EQ(P.EXIFGPSLongitudeRef, "E");
        EXPECT_EQ(P.EXIFGPSLongitude, (std::array<double, 3>{13, 24, 0}));
        EXPECT_EQ(P.EXIFGPSAltitudeRef, "1");
        EXPECT_DOUBLE_EQ(P.EXIFGPSAltitude, 34.5);
        EXPECT_EQ(P.EXIFGPSDateStamp, "2024:05:06");
    }
}

// The thumbnail of the second IFD, turned by the orientation (6: a quarter turn clockwise,
// so its dark left half becomes the top); one larger than 400 pixels is not kept.
TEST(EXIFBlock, ThumbnailTurnedUprightOrRefused)
{
    struct Case {
        int32_t W, H;
        int32_t ExpectW, ExpectH;
    } Cases[] = {{160, 120, 120, 160}, {640, 480, 0, 0}, {401, 10, 0, 0}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.W);
        TIFFBuilder T = Camera(true);
        T.Thumbnail = ThumbnailJPEG(C.W, C.H);
        const auto Block = T.Build();
        TIOParamsVals P;
        ASSERT_TRUE(ParseEXIFBlock(Block.data(), int32_t(Block.size()), P));
        ASSERT_TRUE(P.EXIFThumbnail);
        EXPECT_EQ(P.EXIFThumbnail->GetWidth(), C.ExpectW);
        EXPECT_EQ(P.EXIFThumbnail->GetHeight(), C.ExpectH);
        if (C.ExpectW == 0) continue;
        // Rows 10 and 150 of the 120 x 160 turned image, sampled at column 60. The bounds leave
        // room for JPEG error around the source values 20 and 230.
        const auto* Top = static_cast<const uint8_t*>(P.EXIFThumbnail->GetScanline(10));
        const auto* Bottom = static_cast<const uint8_t*>(P.EXIFThumbnail->GetScanline(C.ExpectH - 10));
        EXPECT_LT(Top[3 * 60], 60);
        EXPECT_GT(Bottom[3 * 60], 190);
    }
}

// A block without resolution tags gives no resolution: the record keeps 0 in the EXIF
// fields, and a block that is no EXIF block changes nothing.
TEST(EXIFBlock, ForeignAndMinimalBlocks)
{
    TIOParamsVals P;
    P.EXIFMake = "kept";
    const std::string Foreign = "Exig\0\0II*\0";
    // The wrong signature and a null block both return false and leave the record untouched,
    // including HasEXIFData.
    EXPECT_FALSE(ParseEXIFBlock(Foreign.data(), int32_t(Foreign.size()), P));
    EXPECT_FALSE(ParseEXIFBlock(nullptr, 0, P));
    EXPECT_EQ(P.EXIFMake, "kept");
    EXPECT_EQ(P.HasEXIFData, 0);
    const std::string Bare("Exif\0", 5);
    // Five bytes with the right signature parse successfully and reset the record: "kept" is
    // cleared, orientation goes back to 1, and HasEXIFData becomes 1.
    EXPECT_TRUE(ParseEXIFBlock(Bare.data(), int32_t(Bare.size()), P));
    EXPECT_EQ(P.EXIFMake, "");
    EXPECT_EQ(P.EXIFOrientation, 1);
    EXPECT_EQ(P.HasEXIFData, 1);
}

// Every truncation and seeded byte damage: parsing returns, ASan-clean, never raises.
TEST(EXIFBlock, DamagedBlocksNeverCrash)
{
    TIFFBuilder T = Camera(false);
    T.Thumbnail = ThumbnailJPEG(16, 8);
    const auto Block = T.Build();
    // Every third length from 0 to the full size cuts the block inside the header, the IFD tables,
    // the values and the thumbnail.
    for (size_t N = 0; N <= Block.size(); N += 3) {
        TIOParamsVals P;
        EXPECT_NO_THROW(ParseEXIFBlock(Block.data(), int32_t(N), P));
    }
    // A fixed seed makes every damaged block reproducible.
    std::mt19937 Random(4108);
    for (int I = 0; I < 400; ++I) {
        auto B = Block;
        // Positions start at 6, so the "Exif\0\0" prefix stays intact and the damage reaches the
        // TIFF parsing rather than failing at the signature.
        std::uniform_int_distribution<size_t> At(6, B.size() - 1);
        // Each round overwrites 1 to 4 bytes (1 + I % 4).
        for (int K = 0; K < 1 + I % 4; ++K) B[At(Random)] = static_cast<uint8_t>(Random());
        TIOParamsVals P;
        EXPECT_NO_THROW(ParseEXIFBlock(B.data(), int32_t(B.size()), P));
    }
}

TEST(XMP, PacketFoundOnlyBehindTheNamespaceSignature)
{
    // The signature is 29 bytes with its zero byte, so it is built with an explicit length.
    const std::string Sig("http://ns.adobe.com/xap/1.0/\0", 29);
    const std::string Packet = "<x:xmpmeta>hi</x:xmpmeta>";
    struct Case {
        std::string Data;
        bool Found;
    } Cases[] = {{Sig + Packet, true},
                 {Sig + "x", true},
                 {Sig, false},  // 29 bytes: too short
                 {"http://ns.adobe.com/xmp/extension/\0" + Packet, false},
                 {"Exif\0\0" + Packet + Packet, false},
                 {std::string("http://ns.adobe.com/xap/1.0/ without zero byte"), false}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Data.substr(0, 30));
        const uint8_t* P = FindXmpPacket(C.Data.data(), int32_t(C.Data.size()));
        EXPECT_EQ(P != nullptr, C.Found);
        TIOParamsVals R;
        EXPECT_EQ(ReadXmpPacket(C.Data.data(), int32_t(C.Data.size()), R), C.Found);
        if (C.Found) {
            // The packet is everything after the 29-byte signature.
            EXPECT_EQ(R.XmpPacket, C.Data.substr(29));
        }
    }
    TIOParamsVals R;
    R.XmpPacket = Packet;
    const auto Marker = BuildXmpMarker(R);
    // BuildXmpMarker gives the signature followed by the packet, the inverse of ReadXmpPacket.
    EXPECT_EQ(std::string(Marker.begin(), Marker.end()), Sig + Packet);
}

TEST(EXIFBlock, TIFFHeaderInRawData)
{
    struct Case {
        std::vector<uint8_t> Data;
        // The expected value is the header's offset from the position where the search starts (-1
        // when no header is found); the MM case begins 3 bytes in.
        int64_t Expected;
    } Cases[] = {
        {{'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0}, 0},
        {{0, 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0}, 3},
        {{'I', 'I', 0x52, 0x4F, 8, 0, 0, 0, 0}, 0},
        {{'I', 'I', 42, 0, 0xFF, 0xFF, 0, 0, 0, 0}, -1},  // first IFD beyond the data
        {{'I', 'I', 43, 0, 8, 0, 0, 0}, -1},
        {{'I', 'I', 42, 0, 8, 0, 0}, -1},  // fewer than 8 bytes
    };
    for (const auto& C : Cases) {
        TMemoryStream S;
        S.WriteBuffer("xy", 2);
        S.WriteBuffer(C.Data.data(), int64_t(C.Data.size()));
        // The two bytes "xy" precede the data, and the search starts at position 2, so the results
        // are counted from there and not from the stream's beginning.
        S.SetPosition(2);
        EXPECT_EQ(FindTIFFHeaderInRaw(S), C.Expected);
        // The position is back at 2 afterwards, whether or not a header was found.
        EXPECT_EQ(S.Position(), 2);
    }
}

}  // namespace
