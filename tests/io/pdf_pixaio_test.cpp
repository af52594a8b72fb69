// PDF output through the I/O component: a multi-page document opened, filled and closed,
// one-page saves, and the inputs that must fail without a corrupt file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "io/pixaio.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "tests/io/pdf_testimages.h"
#include "tests/support/support.h"

namespace {

using namespace pdftest;
using testsupport::RunTool;
using testsupport::ShellQuote;
using testsupport::ToolPath;

// Puts a copy of Source into the component's own container.
void Load(TPixaIO& IO, TIEBitmap& Source)
{
    IO.Bitmap()->Assign(&Source);
}

// Reads the whole file as bytes into a string, so find and substr work on binary content.
std::string FileText(const std::string& Path)
{
    auto Bytes = testsupport::ReadFileBytes(Path);
    return std::string(Bytes.begin(), Bytes.end());
}

// Returns the colour a source pixel should render as. In a 1-bit row, read most significant bit
// first, a set bit is white 255 and a clear bit black; grey bytes are repeated into all three
// channels; 24-bit rows hold blue, green, red. For X = 10, byte 1 is tested with the mask 0x80 >>
// 2 = 0x20.
RGB SourcePixel(TIEBitmap& Bitmap, int32_t X, int32_t Y)
{
    const auto* Row = static_cast<const uint8_t*>(Bitmap.GetScanline(Y));
    switch (Bitmap.GetPixelFormat()) {
        case ie1g: {
            uint8_t V = (Row[X / 8] & (0x80 >> (X % 8))) ? 255 : 0;
            return {V, V, V};
        }
        case ie8g: return {Row[X], Row[X], Row[X]};
        default: return {Row[3 * X + 2], Row[3 * X + 1], Row[3 * X]};
    }
}

// The worked example of the writer, through the component: one 8 x 2 white 1-bit page,
// run-length packed, titled "A"; 855 bytes whatever the creation date.
TEST(PDFPixaIO, SmallDocumentByteForByte)
{
    testsupport::TempDir Dir;
    TPixaIO IO;
    std::string FileName = Dir.file("small.pdf");
    IO.OpenPDFOutput(FileName);
    auto White = MakeBilevel(8, 2, [](int32_t, int32_t) { return true; });
    Load(IO, *White);
    // Compression 1 is run-length: the two rows of one 0xFF byte each pack as a run of two, 0xFF
    // 0xFF, followed by the 0x80 end code, which are the three bytes of the image stream below.
    IO.Params().PDFCompression = 1;
    IO.Params().PDFTitle = "A";
    IO.AddPDFPage();
    IO.ClosePDFOutput();
    std::string File = FileText(FileName);
    ASSERT_EQ(File.size(), 855u);
    EXPECT_EQ(File.substr(0, 15), "%PDF-1.4\n%\xC8\xD2\xF0\xFE\n");
    // /Length 32 leaves out the newline the writer adds before endstream: 2 + 21 + 8 bytes for the
    // first three lines plus 1 for "Q". The 8 x 2 image scaled to a width of 595 is 148 high, and
    // 694 + 148 = 842 places it at the top of the page.
    EXPECT_NE(File.find("3 0 obj\n<< /Type /XObject\n/Subtype /Image\n/Length 3\n/Filter [/RunLengthDecode ]\n"
                        "/ColorSpace /DeviceGray\n/BitsPerComponent 1\n/Width 8\n/Height 2\n>>\nstream\n\xFF\xFF\x80\n"
                        "endstream\nendobj\n4 0 obj\n<< /Length 32\n>>\nstream\nq\n595 0 0 148 0 694 cm\n/lm1 Do\nQ\n"),
              std::string::npos);
    // Only the start of the Info dictionary is checked, because the date that follows it is not
    // fixed.
    EXPECT_NE(File.find("7 0 obj\n<< /Title (A)\n/CreationDate (D:"), std::string::npos);
    // The tail from byte 620 is the cross-reference table that startxref points to. It has eight
    // entries, for object 0 and objects 1 to 7, with offsets padded to ten digits; object 1 at 15
    // sits right after the 15-byte header checked above.
    EXPECT_EQ(File.substr(620),
              "xref\n0 8\n0000000000 65535 f \n0000000015 00000 n \n0000000064 00000 n \n"
              "0000000136 00000 n \n0000000310 00000 n \n0000000392 00000 n \n0000000497 00000 n \n"
              "0000000555 00000 n \ntrailer\n<< /Size 8\n/Root 1 0 R\n/Info 7 0 R\n>>\nstartxref\n620\n%%EOF\n");
}

// 1-bit and 24-bit pages, an 8-bit grey page converted to 24-bit on the way, each page
// with its own size and compression, checked by qpdf, pdfinfo and pdftoppm.
TEST(PDFPixaIO, MultiPageDocumentReadByDebiansTools)
{
    REQUIRE_TOOL("qpdf");
    REQUIRE_TOOL("pdfinfo");
    REQUIRE_TOOL("pdftoppm");
    testsupport::TempDir Dir;
    auto Bilevel = MakeBilevel(45, 19, BilevelPattern);
    auto Colour = MakeRGB(37, 23, Pattern);
    TIEBitmap Grey;
    ASSERT_TRUE(Grey.Allocate(16, 12, ie8g));
    // Each grey pixel gets X * 16 + Y, a value of its own between 0 and 251.
    for (int32_t Y = 0; Y < 12; ++Y)
        for (int32_t X = 0; X < 16; ++X) static_cast<uint8_t*>(Grey.GetScanline(Y))[X] = static_cast<uint8_t>(X * 16 + Y);
    auto Small = MakeRGB(10, 5, Pattern);

    TPixaIO IO;
    std::string FileName = Dir.file("pages.pdf");
    IO.OpenPDFOutput(FileName);
    struct PageCase {
        TIEBitmap* Source;
        uint8_t Compression;
        int32_t PageW, PageH;
    } Pages[] = {
        {Bilevel.get(), 1, 45, 19},  // run-length
        {Bilevel.get(), 0, 45, 19},
        {Colour.get(), 1, 37, 23},   // colour pages have no run-length form: uncompressed
        {&Grey, 0, 16, 12},
        {Small.get(), 0, 40, 30},    // enlarged four times into the top 40 x 20
        {Colour.get(), 0, 20, 20},   // reduced into the top 20 x 12
    };
    // One component serves all six pages. Load replaces its bitmap and the parameters are set
    // again before each AddPDFPage, so each page keeps its own size and compression.
    for (const auto& P : Pages) {
        Load(IO, *P.Source);
        IO.Params().PDFCompression = P.Compression;
        IO.Params().PDFPageWidth = P.PageW;
        IO.Params().PDFPageHeight = P.PageH;
        IO.AddPDFPage();
    }
    EXPECT_EQ(IO.Bitmap()->GetPixelFormat(), ie24RGB) << "the grey image stays converted";
    // The texts are set after the last page and still reach the Info dictionary, which pdfinfo
    // reads back below; the title holds a non-ASCII character.
    IO.Params().PDFTitle = "Pages \xE2\x80\x94 test";
    IO.Params().PDFAuthor = "An Author";
    IO.Params().PDFSubject = "Subject (1)";
    IO.Params().PDFCreator = "Folivant";
    IO.ClosePDFOutput();

    auto Check = RunTool(ToolPath("qpdf") + " --check " + ShellQuote(FileName));
    EXPECT_EQ(Check.exitCode, 0) << Check.output;
    // -enc UTF-8 prints the title in the same encoding as the expected line, and -f 1 -l 6 asks
    // for the size of every page.
    auto Info = RunTool(ToolPath("pdfinfo") + " -enc UTF-8 -f 1 -l 6 " + ShellQuote(FileName));
    for (const char* Line : {"Title:           Pages \xE2\x80\x94 test\n", "Author:          An Author\n",
                             "Subject:         Subject (1)\n", "Creator:         Folivant\n", "Pages:           6\n",
                             "Page    1 size:  45 x 19 pts", "Page    3 size:  37 x 23 pts",
                             "Page    4 size:  16 x 12 pts", "Page    5 size:  40 x 30 pts",
                             "Page    6 size:  20 x 20 pts"})
        EXPECT_NE(Info.output.find(Line), std::string::npos) << Line << "\n" << Info.output;

    // Four device pixels per point: pages 1 to 4 show every image pixel as a 4 x 4 block.
    auto Rasters = RenderPages(FileName, 288, Dir.path().string());
    ASSERT_EQ(Rasters.size(), 6u);
    // The first four pages have the page size of their image, so at 288 dpi device pixel X, Y
    // comes from source pixel X / 4, Y / 4; the grey page is compared against its own grey values.
    for (size_t I = 0; I < 4; ++I) {
        TIEBitmap& Source = *Pages[I].Source;
        int Wrong = 0;
        for (int32_t Y = 0; Y < Rasters[I].Height; ++Y)
            for (int32_t X = 0; X < Rasters[I].Width; ++X)
                if (!(Rasters[I].At(X, Y) == SourcePixel(Source, X / 4, Y / 4)) && Wrong++ < 3)
                    ADD_FAILURE() << "page " << I + 1 << " differs at " << X << "," << Y;
        EXPECT_EQ(Wrong, 0) << "page " << I + 1;
    }
    const Raster& Up = Rasters[4];
    // On the enlarged page each image pixel covers 4 points, which is 16 device pixels, so 16 * X
    // + 8 samples its centre; device Y = 100 is 25 points down, below the 20-point image.
    for (int32_t Y = 0; Y < 5; ++Y)
        for (int32_t X = 0; X < 10; ++X) EXPECT_EQ(Up.At(16 * X + 8, 16 * Y + 8), Pattern(X, Y));
    EXPECT_EQ(Up.At(80, 100), (RGB{255, 255, 255})) << "below the enlarged image";
    const Raster& Down = Rasters[5];
    // Scaled to a width of 20 points, the 37 x 23 image is about 12.4 points high: device Y = 20
    // is 5 points down, inside the image, and Y = 60 is 15 points down, below it.
    EXPECT_NE(Down.At(40, 20), (RGB{255, 255, 255})) << "reduced image at the top";
    EXPECT_EQ(Down.At(40, 60), (RGB{255, 255, 255})) << "below the reduced image (20 x 12)";
}

TEST(PDFPixaIO, OnePageSavesToStreamAndFile)
{
    REQUIRE_TOOL("qpdf");
    testsupport::TempDir Dir;
    TPixaIO IO;
    auto Colour = MakeRGB(12, 7, Pattern);
    Load(IO, *Colour);
    IO.Params().PDFCompression = 0;
    // FileType and FileName are set beforehand so the test can tell which save changes them: the
    // stream save keeps 3 and the old name, while the file save records 18 and the path.
    IO.Params().FileType = 3;
    IO.Params().FileName = "before.jpg";

    TMemoryStream Stream;
    IO.WritePDFToStream(Stream);
    std::string Written(static_cast<const char*>(Stream.Memory()), static_cast<size_t>(Stream.Size()));
    EXPECT_EQ(Written.rfind("%PDF-1.4\n", 0), 0u);
    EXPECT_NE(Written.find("/Count 1\n"), std::string::npos);
    EXPECT_EQ(IO.Params().FileType, 3) << "a stream save leaves the file fields";
    EXPECT_EQ(IO.Params().FileName, "before.jpg");

    std::string FileName = Dir.file("one.pdf");
    IO.SavePDFToFile(FileName);
    EXPECT_EQ(IO.Params().FileType, 18);
    EXPECT_EQ(IO.Params().FileName, FileName);
    // File and stream output are compared only up to /CreationDate, since the date can differ
    // between the two saves.
    EXPECT_EQ(FileText(FileName).substr(0, Written.find("/CreationDate")),
              Written.substr(0, Written.find("/CreationDate")));
    auto Check = RunTool(ToolPath("qpdf") + " --check " + ShellQuote(FileName));
    EXPECT_EQ(Check.exitCode, 0) << Check.output;
}

TEST(PDFPixaIO, BadInputFailsWithoutACorruptFile)
{
    testsupport::TempDir Dir;
    {
        TPixaIO IO;
        auto Colour = MakeRGB(4, 4, Pattern);
        Load(IO, *Colour);
        EXPECT_THROW(IO.AddPDFPage(), Exception) << "no open document";
        EXPECT_NO_THROW(IO.ClosePDFOutput()) << "closing nothing writes nothing";
        EXPECT_THROW(IO.OpenPDFOutput(Dir.file("missing/folder/x.pdf")), Exception) << "uncreatable file";
    }
    // A refused page makes the document incomplete: the close writes no file at all.
    struct Case {
        const char* Label;
        int32_t PageW, PageH;
        bool EmptyImage;
    } Cases[] = {
        {"page size 0 x 0", 0, 0, false},
        {"empty image", 595, 842, true},
    };
    // Each case first adds a valid 4 x 4 page, so the document is not empty when the bad page is
    // refused; the test then requires that no file exists at the path after the close.
    for (const auto& C : Cases) {
        TPixaIO IO;
        std::string FileName = Dir.file("refused.pdf");
        IO.OpenPDFOutput(FileName);
        auto Good = MakeRGB(4, 4, Pattern);
        Load(IO, *Good);
        IO.AddPDFPage();
        // ReleaseImage empties the bitmap while the 595 x 842 page size stays valid, so the empty
        // image is the only fault in that case.
        if (C.EmptyImage) IO.Bitmap()->ReleaseImage(true);
        IO.Params().PDFPageWidth = C.PageW;
        IO.Params().PDFPageHeight = C.PageH;
        EXPECT_THROW(IO.AddPDFPage(), Exception) << C.Label;
        IO.ClosePDFOutput();
        EXPECT_FALSE(std::filesystem::exists(FileName)) << C.Label;
    }
}

}  // namespace
