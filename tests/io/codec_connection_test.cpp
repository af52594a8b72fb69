// The BMP, JPEG and PNG codecs behind the format table: files of ImageMagick load by
// extension and, under a wrong name, by content; the library's files read back in
// ImageMagick; parameters-only reads and the JPEG stream header.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/iestreams.h"
#include "io/iefileformats.h"
#include "io/pixaio.h"
#include "tests/io/formats_fixtures.h"
#include "tests/support/byteorder.h"
#include "tests/support/support.h"

using formatstest::MaxDifference;
using formatstest::Smooth;

namespace {

struct Case {
    const char* Ext;        // the file's true extension
    const char* WrongExt;   // an extension naming another format
    int32_t Code;
    int32_t Tolerance;      // largest channel difference accepted after a round trip
};

const Case kCases[] = {
    {"jpg", "png", ffJPEG, 12},
    {"png", "bmp", ffPNG, 0},
    {"bmp", "jpg", ffBMP, 0},
};

constexpr int32_t kW = 37, kH = 23;

}  // namespace

TEST(CodecConnection, ImageMagickFilesLoadByExtensionAndByContentUnderAWrongName)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir dir;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Ext);
        const auto color = Smooth(c.Code);
        const std::string right = dir.file(std::string("pic.") + c.Ext);
        // "BMP3:" keeps ImageMagick to the classic header that every reader knows.
        ASSERT_TRUE(formatstest::ConvertPicture(dir.path().string(),
                                                (c.Code == ffBMP ? "BMP3:" : "") + right, kW, kH, color));
        const std::string wrong = dir.file(std::string("renamed.") + c.WrongExt);
        std::filesystem::copy_file(right, wrong);

        TPixaIO io;
        io.LoadFromFileByExtension(right);
        EXPECT_FALSE(io.Aborting);
        EXPECT_EQ(io.Params().FileType, c.Code);
        EXPECT_EQ(io.Params().FileName, right);
        EXPECT_LE(MaxDifference(*io.Bitmap(), kW, kH, color), c.Tolerance);

        EXPECT_EQ(DetectFileFormat(wrong, false), c.Code);
        EXPECT_EQ(DetectFileFormat(wrong, true), 0) << "the extension check refuses a lying name";
        io.Bitmap()->Allocate(1, 1, ie8g);
        io.LoadFromFileByContent(wrong);
        EXPECT_FALSE(io.Aborting);
        EXPECT_EQ(io.Params().FileType, c.Code);
        EXPECT_LE(MaxDifference(*io.Bitmap(), kW, kH, color), c.Tolerance);

        // The same bytes behind other data: detected at the position, position kept.
        const auto bytes = testsupport::ReadFileBytes(right);
        TMemoryStream stream;
        stream.WriteBuffer("leading bytes", 13);
        stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        stream.SetPosition(13);
        EXPECT_EQ(DetectStreamFormat(stream), c.Code);
        EXPECT_EQ(stream.Position(), 13);
        io.LoadFromStreamByContent(stream);
        EXPECT_FALSE(io.Aborting);
        EXPECT_LE(MaxDifference(*io.Bitmap(), kW, kH, color), c.Tolerance);
    }
}

TEST(CodecConnection, LibraryFilesReadBackInImageMagick)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir dir;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Ext);
        const auto color = Smooth(c.Code + 1);
        TPixaIO io;
        auto source = pdftest::MakeRGB(kW, kH, color);
        io.Bitmap()->Assign(source.get());
        const std::string file = dir.file(std::string("out.") + c.Ext);
        io.SaveToFileByExtension(file);
        EXPECT_FALSE(io.Aborting);
        EXPECT_EQ(io.Params().FileType, c.Code);
        const std::string ppm = dir.file(std::string("back_") + c.Ext + ".ppm");
        const auto r = testsupport::RunTool(testsupport::ToolPath("convert") + " " + testsupport::ShellQuote(file) +
                                            " -depth 8 ppm:" + testsupport::ShellQuote(ppm));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_LE(MaxDifference(pdftest::ReadPPM(ppm), kW, kH, color), c.Tolerance);

        // Parameters only: size and format, the container untouched.
        TPixaIO reader;
        reader.ReadParamsFromFile(file);
        EXPECT_EQ(reader.Params().FileType, c.Code);
        EXPECT_EQ(reader.Params().Width, kW);
        EXPECT_EQ(reader.Params().Height, kH);
        EXPECT_TRUE(reader.Bitmap()->IsEmpty());
    }
}

TEST(CodecConnection, JpegStreamHeaderIsWrittenOnRequestAndAlwaysRecognised)
{
    const auto color = Smooth(5);
    TPixaIO io;
    auto source = pdftest::MakeRGB(kW, kH, color);
    io.Bitmap()->Assign(source.get());
    io.StreamHeaders = true;
    TMemoryStream stream;
    io.SaveToStreamFormat(stream, ffJPEG);
    ASSERT_FALSE(io.Aborting);
    const int64_t total = stream.Size();
    stream.WriteBuffer("tail", 4);
    std::vector<uint8_t> head(12);
    stream.SetPosition(0);
    stream.ReadBuffer(head.data(), 12);
    EXPECT_EQ(std::memcmp(head.data(), "JFIF\0\0\0\0", 8), 0);
    const uint32_t length = testsupport::LE32At(head, 8);
    EXPECT_EQ(length, total - 12);

    stream.SetPosition(0);
    EXPECT_EQ(DetectStreamFormat(stream), ffJPEG);
    TPixaIO reader;  // StreamHeaders off: the header is recognised all the same
    reader.LoadFromStreamFormat(stream, ffJPEG);
    EXPECT_FALSE(reader.Aborting);
    EXPECT_EQ(stream.Position(), total) << "the stream stands just after the announced data";
    EXPECT_LE(MaxDifference(*reader.Bitmap(), kW, kH, color), 12);

    // Without a header the same data load from their first byte.
    TMemoryStream bare;
    io.StreamHeaders = false;
    io.SaveToStreamFormat(bare, ffJPEG);
    bare.SetPosition(0);
    reader.LoadFromStreamFormat(bare, ffJPEG);
    EXPECT_FALSE(reader.Aborting);
    EXPECT_LE(MaxDifference(*reader.Bitmap(), kW, kH, color), 12);
}

TEST(CodecConnection, FileNameDuringTheFinishNoticeAndConversionBeforeSaving)
{
    testsupport::TempDir dir;
    // The JPEG and PNG file loads name the file before their finish notice; the BMP file
    // load finishes inside its stream load and names the file afterwards.
    for (const auto& [ext, namedDuringFinish] :
         {std::pair<std::string, bool>{"jpg", true}, {"png", true}, {"bmp", false}}) {
        SCOPED_TRACE(ext);
        const std::string file = dir.file("n." + ext);
        TPixaIO writer;
        auto source = pdftest::MakeRGB(6, 4, Smooth(1));
        writer.Bitmap()->Assign(source.get());
        writer.SaveToFileByExtension(file);
        TPixaIO io;
        std::string seen = "unset";
        io.OnFinishWork = [&](TObject*) { seen = io.Params().FileName; };
        io.LoadFromFileByExtension(file);
        EXPECT_EQ(seen, namedDuringFinish ? file : std::string());
        EXPECT_EQ(io.Params().FileName, file);
    }

    // Saving as JPEG brings a 16-bit grey image to 24-bit in the caller's container;
    // PNG and BMP leave it as it is.
    for (const auto& [code, after] : {std::pair<int32_t, TIEPixelFormat>{ffJPEG, ie24RGB}, {ffPNG, ie16g}, {ffBMP, ie16g}}) {
        SCOPED_TRACE(code);
        TIEBitmap grey(8, 4, ie16g);
        for (int32_t y = 0; y < 4; ++y) std::memset(grey.GetScanline(y), 0x40, static_cast<size_t>(grey.GetRowLength()));
        auto io = TPixaIO::CreateFromBitmap(&grey);
        TMemoryStream stream;
        try {
            io->SaveToStreamFormat(stream, code);
        } catch (const Exception&) {
            // Whether the writer takes 16-bit grey is its own affair; the format is ours.
        }
        EXPECT_EQ(grey.GetPixelFormat(), after);
    }
}

TEST(CodecConnection, PngTransparencyReachesTheAlphaChannelAndGoesBackOut)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir dir;
    constexpr int32_t W = 8, H = 6;
    auto alphaOf = [](int32_t x, int32_t y) { return static_cast<uint8_t>(x * 30 + y * 5); };
    std::string pam = "P7\nWIDTH 8\nHEIGHT 6\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const pdftest::RGB c = Smooth(2)(x, y);
            pam += {static_cast<char>(c.R), static_cast<char>(c.G), static_cast<char>(c.B),
                    static_cast<char>(alphaOf(x, y))};
        }
    testsupport::WriteFileBytes(dir.file("a.pam"), std::vector<uint8_t>(pam.begin(), pam.end()));
    const auto made = testsupport::RunTool(testsupport::ToolPath("convert") + " " +
                                           testsupport::ShellQuote(dir.file("a.pam")) + " PNG32:" +
                                           testsupport::ShellQuote(dir.file("a.png")));
    ASSERT_EQ(made.exitCode, 0) << made.output;

    TPixaIO io;
    io.LoadFromFileByExtension(dir.file("a.png"));
    ASSERT_FALSE(io.Aborting);
    ASSERT_TRUE(io.Bitmap()->HasAlphaBitmap());
    EXPECT_EQ(MaxDifference(*io.Bitmap(), W, H, Smooth(2)), 0);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            EXPECT_EQ(static_cast<uint8_t*>(io.Bitmap()->GetAlphaBitmap()->GetScanline(y))[x], alphaOf(x, y));

    io.SaveToFileByExtension(dir.file("b.png"));
    ASSERT_FALSE(io.Aborting);
    const std::string raw = dir.file("b.rgba");
    const auto back = testsupport::RunTool(testsupport::ToolPath("convert") + " " +
                                           testsupport::ShellQuote(dir.file("b.png")) + " -depth 8 RGBA:" +
                                           testsupport::ShellQuote(raw));
    ASSERT_EQ(back.exitCode, 0) << back.output;
    const auto bytes = testsupport::ReadFileBytes(raw);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(W * H * 4));
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) EXPECT_EQ(bytes[static_cast<size_t>((y * W + x) * 4 + 3)], alphaOf(x, y));
}
