// What the per-format operations do beyond the codecs: PDF saves through the dispatch,
// saves that never destroy the file they replace, formats whose codec is not part of
// the library, frame counts, and images written as program text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "core/iestreams.h"
#include "io/iefileformats.h"
#include "io/ioparams.h"
#include "io/pixaio.h"
#include "platform/rtl/sysutils.h"
#include "tests/io/formats_fixtures.h"
#include "tests/support/support.h"

using formatstest::Smooth;
using testsupport::RunTool;
using testsupport::ShellQuote;
using testsupport::ToolPath;

namespace {

constexpr int32_t kBytesFormat = 131;

// A registered format that writes as many bytes as the image is wide: $A0, $A1, ...
void RegisterBytesFormat()
{
    static std::once_flag once;
    std::call_once(once, [] {
        auto info = std::make_unique<TIEFileFormatInfo>();
        info->FileType = kBytesFormat;
        info->FullName = "Byte run";
        info->Extensions = "BYTERUN";
        // Width 3 gives A0 A1 A2. Width 40 ends with 0xA0 + 39 = 0xC7.
        info->WriteProc = [](TStream& s, TIEBitmap* bitmap, TIOParamsVals&, TIEProgressRecord&) {
            for (int32_t i = 0; i < bitmap->GetWidth(); ++i) {
                const uint8_t b = static_cast<uint8_t>(0xA0 + i);
                s.WriteBuffer(&b, 1);
            }
        };
        RegisterFileFormat(std::move(info));
    });
}

// Returns the file's lines without newlines. A missing file gives an empty vector.
std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Replaces the component's image with a w by h RGB pattern chosen by seed.
void Image(TPixaIO& io, int32_t w, int32_t h, int32_t seed = 1)
{
    auto image = pdftest::MakeRGB(w, h, Smooth(seed));
    io.Bitmap()->Assign(image.get());
}

}  // namespace

TEST(Saves, PdfNamesAndCodeGoThroughThePdfWriter)
{
    REQUIRE_TOOL("qpdf");
    testsupport::TempDir dir;
    TPixaIO io;
    Image(io, 30, 20);
    // The upper-case extension still reaches the PDF writer, and FileType records ffPDF.
    io.SaveToFileByExtension(dir.file("one.PDF"));
    EXPECT_FALSE(io.Aborting);
    EXPECT_EQ(io.Params().FileType, ffPDF);
    const auto check = RunTool(ToolPath("qpdf") + " --check " + ShellQuote(dir.file("one.PDF")));
    EXPECT_EQ(check.exitCode, 0) << check.output;

    TMemoryStream stream;
    // A stream save by code writes data that begins with "%PDF-".
    io.SaveToStreamFormat(stream, ffPDF);
    EXPECT_FALSE(io.Aborting);
    ASSERT_GT(stream.Size(), 5);
    std::string head(5, ' ');
    stream.SetPosition(0);
    stream.ReadBuffer(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
}

TEST(Saves, AFailedEncodingLeavesTheOldFileAlone)
{
    testsupport::TempDir dir;
    const std::string target = dir.file("keep.jpg");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    testsupport::WriteFileBytes(target, old);
    TPixaIO io;
    // The failure may surface as an exception or as the abort flag, so either one counts.
    Image(io, 70000, 1);  // wider than a JPEG can be
    bool failed = false;
    try {
        io.SaveToFileByExtension(target);
        failed = io.Aborting;
    } catch (const Exception&) {
        failed = true;
    }
    EXPECT_TRUE(failed);
    // The old bytes are still there, and the directory holds only the target.
    EXPECT_EQ(testsupport::ReadFileBytes(target), old);
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1) << "no temporary file stays behind";

    // A good encoding replaces it.
    Image(io, 8, 8);
    io.SaveToFileByExtension(target);
    EXPECT_FALSE(io.Aborting);
    EXPECT_EQ(DetectFileFormat(target, true), ffJPEG);
}

TEST(Saves, FormatsWithoutTheirCodecAreNotReadableAndFailCleanly)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir dir;
    const std::string work = dir.path().string();
    // Pictures made by an external converter in formats whose codec the library lacks.
    for (const auto& [name, code] : {std::pair<std::string, int32_t>{"pic.tif", ffTIFF}, {"pic.gif", ffGIF}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(formatstest::ConvertPicture(work, dir.file(name), 12, 8, Smooth(2)));
        EXPECT_FALSE(IsReadableFileExtension(name)) << "the table offers only what the library can load";
        TPixaIO io;
        int finishes = 0;
        io.OnFinishWork = [&finishes](TObject*) { ++finishes; };
        // Loading by extension does not throw, but it raises the flag and finishes exactly once.
        EXPECT_NO_THROW(io.LoadFromFileByExtension(dir.file(name)));
        EXPECT_TRUE(io.Aborting);
        EXPECT_EQ(finishes, 1);
        EXPECT_EQ(DetectFileFormat(dir.file(name), false), code) << "detection needs no codec";
        EXPECT_NO_THROW(io.LoadFromFileByContent(dir.file(name)));
        EXPECT_TRUE(io.Aborting);

        Image(io, 4, 4);
        const std::string out = dir.file("new_" + name);
        // The save fails the same way, without throwing and without creating the output file.
        EXPECT_NO_THROW(io.SaveToFileByExtension(out));
        EXPECT_TRUE(io.Aborting);
        EXPECT_FALSE(std::filesystem::exists(out)) << "nothing written, nothing created";
    }
}

TEST(Saves, NamedStreamSavesWriteTheirFormat)
{
    const struct {
        int32_t Code;
        void (TPixaIO::*Save)(TStream&);
    } cases[] = {{ffBMP, &TPixaIO::SaveBMPToStream}, {ffJPEG, &TPixaIO::SaveJPEGToStream},
                 {ffPNG, &TPixaIO::SavePNGToStream}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Code);
        TPixaIO io;
        Image(io, 12, 8);
        TMemoryStream stream;
        (io.*c.Save)(stream);
        EXPECT_FALSE(io.Aborting);
        stream.SetPosition(0);
        EXPECT_EQ(DetectStreamFormat(stream), c.Code);
        TPixaIO back;
        back.LoadFromStreamFormat(stream, c.Code);
        EXPECT_FALSE(back.Aborting);
        EXPECT_EQ(back.Bitmap()->GetWidth(), 12);
        EXPECT_EQ(back.Bitmap()->GetHeight(), 8);
    }
}

TEST(Saves, FrameCounts)
{
    const struct {
        const char* Name;
        int32_t Frames;
    } cases[] = {{"a.jpg", 1}, {"a.PNG", 1}, {"a.bmp", 1}, {"a.tga", 1}, {"a.tif", 0}, {"a.gif", 0},
                 {"a.avi", 0}, {"noextension", 0}};
    for (const auto& c : cases) EXPECT_EQ(CountFileFrames(c.Name), c.Frames) << c.Name;
}

TEST(Saves, SourceArrayKinds)
{
    RegisterBytesFormat();
    testsupport::TempDir dir;
    TPixaIO io;
    Image(io, 3, 1);
    const std::string path = dir.file("arr.inc");
    std::string name = path;
    // The expected array name is the path with its first '.' replaced by '_'.
    name[name.find('.')] = '_';

    // Kind 0 writes a const block: the size, then the array declaration, then the bytes as
    // $-prefixed hex closed with ");".
    io.SaveToSourceArray(path, kBytesFormat, 0);
    EXPECT_EQ(Lines(path), (std::vector<std::string>{"const", "  " + name + "_Size = 3;",
                                                      "  " + name + " : array [0.." + name + "_Size-1] of byte = (",
                                                      "    $A0,$A1,$A2);"}));
    EXPECT_EQ(io.Params().FileName, path);

    // Kind 1 writes a size comment line, then the bytes as 0x-prefixed hex.
    io.SaveToSourceArray(path, kBytesFormat, 1);
    EXPECT_EQ(Lines(path), (std::vector<std::string>{"\\\\ Size=3", "0xA0,0xA1,0xA2"}));

    // 40 bytes: a line is written once it passes 70 characters (18 entries of 4).
    Image(io, 40, 1);
    io.SaveToSourceArray(path, kBytesFormat, 0);
    const auto lines = Lines(path);
    // 40 bytes split as 18 + 18 + 4, so three data lines follow the three header lines, and the
    // last holds indices 36 to 39.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3].size(), 4u + 18 * 4);
    EXPECT_EQ(lines[4].size(), 4u + 18 * 4);
    EXPECT_EQ(lines[5], "    $C4,$C5,$C6,$C7);");

    // Kind 2 writes the bytes as base64 text on one line.
    io.SaveToSourceArray(path, kBytesFormat, 2);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "oKGio6SlpqeoqaqrrK2ur7CxsrO0tba3uLm6u7y9vr/AwcLDxMXGxw==\n");
}

TEST(Saves, SourceArrayCharacterPictureAndEmptyEncodings)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("pic.txt");
    TPixaIO io;
    // Black, mid grey (128 -> 4.5 -> "+") and white (index 9, kept to the last character).
    auto image = pdftest::MakeRGB(3, 2, [](int32_t x, int32_t y) {
        const uint8_t v = static_cast<uint8_t>(y == 1 ? 255 - x * 127 : x * 128 > 255 ? 255 : x * 128);
        return pdftest::RGB{v, v, v};
    });
    io.Bitmap()->Assign(image.get());
    // Code 0 with kind 3 writes one character per pixel. Row 0 holds 0, 128 and 255 (256 clamped),
    // and row 1 holds 255, 128 and 1. Black maps to 'W' and white to a space.
    io.SaveToSourceArray(path, 0, 3);
    EXPECT_EQ(Lines(path), (std::vector<std::string>{"W+ ", " +W"}));

    // A 1-bit image is no 24-bit picture: an empty file.
    auto bilevel = pdftest::MakeBilevel(4, 4, pdftest::BilevelPattern);
    io.Bitmap()->Assign(bilevel.get());
    io.SaveToSourceArray(path, 0, 3);
    EXPECT_TRUE(testsupport::ReadFileBytes(path).empty());

    // A code without a writer encodes nothing: no array with a byte before the first.
    for (uint8_t kind : {0, 1, 2}) {
        // ffRawPixels has no writer, so every kind raises the flag and leaves the file empty.
        io.SaveToSourceArray(path, ffRawPixels, kind);
        EXPECT_TRUE(io.Aborting) << int(kind);
        EXPECT_TRUE(testsupport::ReadFileBytes(path).empty()) << int(kind);
    }
    // A target in a missing directory raises EInOutError.
    EXPECT_THROW(io.SaveToSourceArray(dir.file("missing/x.txt"), ffBMP, 0), EInOutError);
}
