// Detection of a stream's or a file's format by content, in the fixed order of tests,
// with the position put back; and the extension check of file detection.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/iestreams.h"
#include "io/iefileformats.h"
#include "platform/rtl/classes.h"
#include "tests/support/byteorder.h"
#include "tests/support/support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The bytes of the string, without a terminating zero.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Padded(Bytes b, size_t size, uint8_t fill = 0x20)
{
    // Padded only grows the buffer, never shrinks it: "JFIF\0" (5 bytes) padded to 13 gains 8 fill
    // bytes, while a longer buffer stays as it is.
    b.resize(std::max(b.size(), size), fill);
    return b;
}
using testsupport::SetLE16;
using testsupport::SetLE32;

// A little-endian TIFF header and one IFD holding the given (tag, type, value) entries.
Bytes Tiff(std::initializer_list<std::array<uint32_t, 3>> tags)
{
    // Size: 8 header bytes, a 2-byte entry count, 12 bytes per entry, a 4-byte next-IFD offset
    // left at zero, and 16 spare bytes; three tags give 8 + 2 + 36 + 4 + 16 = 66.
    Bytes b(8 + 2 + 12 * tags.size() + 4 + 16, 0);
    // "II" marks little-endian byte order, 42 is the TIFF magic number, and the first IFD starts
    // at offset 8, right after the header.
    b[0] = 'I'; b[1] = 'I'; SetLE16(b, 2, 42); SetLE32(b, 4, 8);
    SetLE16(b, 8, static_cast<uint16_t>(tags.size()));
    size_t at = 10;
    for (const auto& t : tags) {
        // Type 1 entries (single bytes) get a count of 4, so their 32-bit value fills the 4-byte
        // value field; every other type gets a count of 1.
        SetLE16(b, at, t[0]); SetLE16(b, at + 2, t[1]); SetLE32(b, at + 4, t[1] == 1 ? 4 : 1);
        // Type 3 values are 16-bit and go into the first two bytes of the value field; every other
        // type is written as 32 bits.
        if (t[1] == 3) SetLE16(b, at + 8, t[2]); else SetLE32(b, at + 8, t[2]);
        at += 12;
    }
    return b;
}

Bytes IconDir(uint16_t type)
{
    // A 6-byte directory header and one 16-byte entry make 22 bytes; the 40 bytes after them leave
    // room for the image header the entry points to.
    Bytes b(22 + 40, 0);
    // The type at offset 2 is 1 or 2; the detection cases expect 1 to be found as ICO and 2 as
    // CUR, with an image count of 1 at offset 4.
    SetLE16(b, 2, type); SetLE16(b, 4, 1);
    // The entry gives a 16 x 16 image with a size of 40 bytes (offset 14) that starts at offset 22
    // (offset 18), right after the directory.
    b[6] = 16; b[7] = 16; SetLE32(b, 14, 40); SetLE32(b, 18, 22);
    return b;
}

Bytes Tga()
{
    // 18 header bytes plus 12 bytes of pixel data, which is exactly a 2 x 2 picture at 3 bytes per
    // pixel.
    Bytes b(18 + 12, 0);
    // Image type 2 at offset 2, width and height of 2 at offsets 12 and 14, and 24 bits per pixel
    // at offset 16.
    b[2] = 2; SetLE16(b, 12, 2); SetLE16(b, 14, 2); b[16] = 24;
    return b;
}

// Runs detection at a position behind a prefix of other bytes.
int32_t DetectBehindPrefix(const Bytes& data, int64_t& positionAfter)
{
    // The six bytes of "prefix" come before the data and the position is set to 6, so a detector
    // that read from offset 0 would see the prefix, and one that did not restore the position
    // would leave it somewhere other than 6.
    TMemoryStream stream;
    const Bytes prefix = Text("prefix");
    stream.WriteBuffer(prefix.data(), prefix.size());
    if (!data.empty()) stream.WriteBuffer(data.data(), data.size());
    stream.SetPosition(prefix.size());
    const int32_t code = DetectStreamFormat(stream);
    // This records where detection left the stream; callers expect 6, the position it was given.
    positionAfter = stream.Position();
    return code;
}

}  // namespace

// Code 0 means not detected; several pairs set a case that is found against one just short of a
// limit, such as a 14- against a 15-byte "BM".
TEST(FormatDetection, FromBytesAloneInOrder)
{
    Bytes bmp14 = Text("BM"); bmp14.resize(14, 0);
    Bytes dcx(16, 0); SetLE32(dcx, 0, 987654321u); SetLE32(dcx, 4, 12);
    // EMF: a record type of 1 at offset 0 and " EMF" at offset 40.
    Bytes emf(48, 0); SetLE32(emf, 0, 1); std::memcpy(emf.data() + 40, " EMF", 4);
    Bytes psd = Text("8BPS"); psd.resize(26, 0); psd[5] = 1; psd[13] = 3; psd[23] = 8; psd[25] = 3;
    Bytes pcx(129, 0); pcx[0] = 0x0A; pcx[1] = 5;
    Bytes pcx6 = pcx; pcx6[1] = 6;
    Bytes dicom(140, 0); std::memcpy(dicom.data() + 128, "DICM", 4);
    // A JPEG start marker at offset 40 must be found, while the same marker at offset 160
    // (jpegTooLate) is past the 150-byte reach the case names give.
    Bytes jpegLate(60, 0); jpegLate[40] = 0xFF; jpegLate[41] = 0xD8; jpegLate[42] = 0xFF;
    Bytes jpegTooLate(200, 0); jpegTooLate[160] = 0xFF; jpegTooLate[161] = 0xD8; jpegTooLate[162] = 0xFF;
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0};
    // The bare 8-byte PNG signature is rejected; png above, with one more byte, is accepted.
    Bytes pngShort = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes jp2 = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A, 0, 0};
    // The length 16 is given explicitly because the literal contains NUL bytes, which would
    // otherwise end the string early.
    Bytes avi = Padded(Text(std::string("RIFF\x10\0\0\0AVI LIST", 16)), 20);
    Bytes wmf = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0};
    Bytes raf = Padded(Text("FUJIFILMCCD-RAW "), 32);
    // TIFF structure with a DNG version: camera raw, found only by the last test.
    Bytes dng = Tiff({{256, 4, 10}, {257, 4, 10}, {50706, 1, 0x01040000}});
    // Tags in the 48xxx range inside a TIFF structure; the case below expects them to be reported
    // as HD Photo rather than TIFF.
    Bytes hdphoto = Tiff({{48256, 4, 1}, {48257, 4, 1}, {48129, 4, 1}, {48320, 4, 1}, {48321, 4, 1}});
    // Only tag 259 and no width or height tags (256 and 257), which the case below expects to be
    // rejected.
    Bytes tiffNoSize = Tiff({{259, 3, 1}});
    Bytes text = Text("This is a plain text file, not a picture at all.\n");

    struct Case {
        const char* Name;
        Bytes Data;
        int32_t Code;
    } cases[] = {
        {"stream header JFIF", Padded(Text(std::string("JFIF\0", 5)), 13), ffJPEG},
        {"JFIF header 12 bytes", Padded(Text(std::string("JFIF\0", 5)), 12), 0},
        {"GIF 14 bytes", Padded(Text("GIF89a"), 14), ffGIF},
        {"GIF 13 bytes", Padded(Text("GIF89a"), 13), 0},
        {"PCX2 header", Padded(Text(std::string("PCX2\0", 5)), 13), ffPCX},
        {"PCX header", Padded(Text(std::string("PCX\0", 4)), 5), ffPCX},
        {"BM 15 bytes", Padded(Text("BM"), 15, 0), ffBMP},
        {"BM exactly 14 bytes", bmp14, 0},
        {"PCX by version byte", pcx, ffPCX},
        {"PCX version 6", pcx6, 0},
        {"TIFF stream header", Padded(Text(std::string("TIFF\0", 5)), 13), ffTIFF},
        {"HD Photo", hdphoto, ffHDPhoto},
        {"TIFF", Tiff({{256, 3, 4}, {257, 3, 4}}), ffTIFF},
        {"TIFF without size tags", tiffNoSize, 0},
        {"DNG", dng, ffCameraRAW},
        {"PNG", png, ffPNG},
        {"PNG signature alone", pngShort, 0},
        {"DICOM", dicom, ffDICOM},
        {"ICO", IconDir(1), ffICO},
        {"CUR", IconDir(2), ffCUR},
        {"TGA", Tga(), ffTGA},
        {"PPM", Text("P6\n2 2\n255\n............"), ffPXM},
        {"PBM", Text("P1 2 2 0 1 1 0"), ffPXM},
        {"JP2", jp2, ffJP2},
        {"J2K", {0xFF, 0x4F, 0xFF, 0x51, 0, 0}, ffJ2K},
        {"AVI", avi, ffAVI},
        {"DCX", dcx, ffDCX},
        {"WMF placeable", wmf, ffWMF},
        {"EMF", emf, ffEMF},
        {"PSD", psd, ffPSD},
        {"JPEG start", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10}, ffJPEG},
        {"JPEG start within 150 bytes", jpegLate, ffJPEG},
        {"JPEG start past 150 bytes", jpegTooLate, 0},
        {"Fuji raw", raf, ffCameraRAW},
        {"text", text, 0},
        {"empty", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        int64_t after = -1;
        EXPECT_EQ(DetectBehindPrefix(c.Data, after), c.Code);
        // Detected or not, and even for empty data, the stream must be back at position 6.
        EXPECT_EQ(after, 6);
    }
}

// Format 121's own test is tried only when no built-in test matched; it sees the stream at
// position 6, reads 3 bytes from it, and still leaves the position at 6 afterwards.
TEST(FormatDetection, RegisteredTestsAskedAfterTheBuiltInOnes)
{
    auto info = std::make_unique<TIEFileFormatInfo>();
    info->FileType = 121;
    info->Extensions = "QQQ";
    int64_t seenAt = -1;
    info->TestProc = [&](TStream& s, int32_t code) {
        seenAt = s.Position();
        uint8_t b[3] = {};
        // The test is called with the format code it was registered under, so the check on code
        // ties the answer to this entry.
        return code == 121 && s.Read(b, 3) == 3 && b[0] == 'Q' && b[1] == 'Q' && b[2] == 'Q';
    };
    RegisterFileFormat(std::move(info));
    int64_t after = -1;
    EXPECT_EQ(DetectBehindPrefix(Text("QQQ and more"), after), 121);
    EXPECT_EQ(seenAt, 6);
    EXPECT_EQ(after, 6);
    // A built-in format that matches first wins.
    EXPECT_EQ(DetectBehindPrefix(Padded(Text("GIF89aQQQ"), 20), after), ffGIF);
    // Unregistering keeps format 121 from being tried in later tests.
    UnregisterFileFormat(121);
}

// A test procedure that moves the stream and then throws must neither pass the exception on nor
// leave the stream moved.
TEST(FormatDetection, ATestThatRaisesEndsDetectionWithPositionRestored)
{
    auto info = std::make_unique<TIEFileFormatInfo>();
    info->FileType = 122;
    info->TestProc = [](TStream& s, int32_t) -> bool {
        s.Seek(Int64(3), soCurrent);
        throw EReadError("broken");
    };
    RegisterFileFormat(std::move(info));
    int64_t after = -1;
    // The throw ends detection with 0, not a code, and the position is put back to 6.
    EXPECT_EQ(DetectBehindPrefix(Text("nothing known here"), after), 0);
    EXPECT_EQ(after, 6);
    UnregisterFileFormat(122);
}

// Files written by ImageMagick, given a wrong extension, are found by their bytes.
TEST(FormatDetection, ImageMagickFilesUnderAWrongName)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir dir;
    struct Case {
        const char* Output;
        int32_t Code;
    } cases[] = {{"BMP3:a.dat", ffBMP}, {"PNG:b.dat", ffPNG}, {"JPEG:c.dat", ffJPEG}, {"GIF:d.dat", ffGIF},
                 {"TIFF:e.dat", ffTIFF}, {"PCX:f.dat", ffPCX}, {"TGA:g.dat", ffTGA}, {"PPM:h.dat", ffPXM},
                 {"PGM:i.dat", ffPXM}, {"PSD:j.dat", ffPSD}, {"ICO:k.dat", ffICO}, {"DCX:l.dat", ffDCX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Output);
        std::string output = c.Output;
        // For "BMP3:a.dat", path becomes the work directory's a.dat and target becomes "BMP3:"
        // followed by that path; the prefix makes convert write BMP3 whatever the name says.
        const std::string path = dir.file(output.substr(output.find(':') + 1));
        const std::string target = output.substr(0, output.find(':') + 1) + path;
        const auto r = testsupport::RunTool(testsupport::ToolPath("convert") +
                                            " -size 20x12 gradient:red-blue -type TrueColor " +
                                            testsupport::ShellQuote(target));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        TIEWideFileStream file(path, fmOpenRead);
        EXPECT_EQ(DetectStreamFormat(file), c.Code);
        // Detection on a file stream must also leave the position where it started, here 0.
        EXPECT_EQ(file.Position(), 0);
        EXPECT_EQ(DetectFileFormat(path, false), c.Code);
        EXPECT_EQ(DetectFileFormat(path, true), 0);  // ".dat" names no format
    }
}

// Unchecked judges by content alone; Checked gives 0 when the extension names another format or
// none, but keeps the extension's format where both belong together: TIFF bytes named .raw give
// CameraRAW, and icon bytes named .cur give CUR.
TEST(FormatDetection, FileDetectionChecksTheExtension)
{
    testsupport::TempDir dir;
    const Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};
    const Bytes tiff = Tiff({{256, 3, 4}, {257, 3, 4}});
    struct Case {
        const char* Name;
        Bytes Data;
        int32_t Unchecked, Checked;
    } cases[] = {
        {"a.jpg", png, ffPNG, 0},          {"a.png", png, ffPNG, ffPNG},      {"a.raw", tiff, ffCameraRAW, ffCameraRAW},
        {"a.tif", tiff, ffTIFF, ffTIFF},   {"a.cur", IconDir(1), ffICO, ffCUR}, {"a.ico", IconDir(1), ffICO, ffICO},
        {"a.txt", png, ffPNG, 0},          {"noext", png, ffPNG, 0},           {"a.jpg", {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir.file(c.Name);
        testsupport::WriteFileBytes(path, c.Data);
        EXPECT_EQ(DetectFileFormat(path, false), c.Unchecked);
        EXPECT_EQ(DetectFileFormat(path, true), c.Checked);
    }
    // A missing file, a directory and an empty path all give 0 without failing.
    EXPECT_EQ(DetectFileFormat(dir.file("missing.png"), false), 0);
    EXPECT_EQ(DetectFileFormat(dir.path().string(), false), 0);
    EXPECT_EQ(DetectFileFormat("", false), 0);
}
