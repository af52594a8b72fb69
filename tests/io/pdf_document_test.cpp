// The bytes of whole documents: objects, numbering, key order, content streams, the
// cross-reference table and the trailer; offsets past 2 GiB; failing writes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "io/pdf/iepdfdocument.h"
#include "io/pdf/iepdfimage.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "tests/io/pdf_testimages.h"

namespace {

using pdftest::MakeBilevel;
using pdftest::MakeRGB;

// A stream that keeps what is written but reports positions from Base on, as if the
// bytes followed Base bytes of earlier content. Accepts at most Limit bytes.
class OffsetStream : public TStream {
public:
    // Positions come only from Seek, which ignores its arguments and returns Base plus the bytes
    // kept so far; a document writer that asks for its position therefore sees offsets shifted by
    // Base, while Data holds just the new bytes.
    explicit OffsetStream(Int64 ABase, Int64 ALimit = INT64_MAX) : Base(ABase), Limit(ALimit) {}
    Integer Read(void*, Integer) override { return 0; }
    Integer Write(const void* Buffer, Integer Count) override
    {
        // Room is what is left under Limit; a write past it keeps only Room bytes and returns that
        // smaller count, which is how a short write reaches the caller.
        Int64 Room = Limit - static_cast<Int64>(Data.size());
        auto N = static_cast<Integer>(std::min<Int64>(Count, Room));
        Data.append(static_cast<const char*>(Buffer), static_cast<size_t>(N));
        return N;
    }
    using TStream::Seek;
    Int64 Seek(Int64, TSeekOrigin) override { return Base + static_cast<Int64>(Data.size()); }
    Int64 Base;
    Int64 Limit;
    std::string Data;
};

std::string Text(TMemoryStream& Stream)
{
    return std::string(static_cast<const char*>(Stream.Memory()), static_cast<size_t>(Stream.Size()));
}

// The creation date is the clock's; tests put a fixed one in its place (same length).
std::string WithDate(std::string File, const std::string& Date)
{
    // The 17 characters of this marker are skipped, and the next 14 are the YYYYMMDDHHMMSS digits
    // that get replaced.
    size_t At = File.find("/CreationDate (D:");
    EXPECT_NE(At, std::string::npos);
    if (At != std::string::npos) File.replace(At + 17, 14, Date);
    return File;
}

// One 8 x 2 white 1-bit page, run-length packed, on an A4 page, titled "A".
std::unique_ptr<TIEPDFDocumentState> WorkedExampleDocument()
{
    auto S = PDFBeginDocument();
    auto Bitmap = MakeBilevel(8, 2, [](int32_t, int32_t) { return true; });
    // The image is 8 wide, so each 2-row page is 1 byte per row before run-length packing; 595 x
    // 842 is the page size in points.
    PDFAddImageXObjectPage(*S, PDFEncodeBilevelImage(*Bitmap, pdfcRunLength, {}), 8, 2, 595, 842);
    return S;
}

TIEPDFDocumentTexts TitleOnly(const std::string& Title)
{
    TIEPDFDocumentTexts Texts;
    Texts.Title = Title;
    return Texts;
}

// Offsets in the table are byte counts from the start: object 1 sits at 15, past the 9 bytes of
// the version line and the 6 bytes of the second comment line, and startxref 620 is where "xref"
// begins.
const std::string WorkedExample = std::string(
    "%PDF-1.4\n"
    "%\xC8\xD2\xF0\xFE\n"
    "1 0 obj\n<< /Type /Catalog\n/Pages 6 0 R\n>>\nendobj\n"
    "2 0 obj\n<< /ProcSet [/PDF /ImageB ]\n/XObject << /lm1 3 0 R\n>>\n>>\nendobj\n"
    "3 0 obj\n<< /Type /XObject\n/Subtype /Image\n/Length 3\n/Filter [/RunLengthDecode ]\n"
    "/ColorSpace /DeviceGray\n/BitsPerComponent 1\n/Width 8\n/Height 2\n>>\nstream\n"
    "\xFF\xFF\x80\nendstream\nendobj\n"
    "4 0 obj\n<< /Length 32\n>>\nstream\nq\n595 0 0 148 0 694 cm\n/lm1 Do\nQ\nendstream\nendobj\n"
    "5 0 obj\n<< /Type /Page\n/Resources 2 0 R\n/MediaBox [0 0 595 842 ]\n/Contents 4 0 R\n"
    "/Parent 6 0 R\n>>\nendobj\n"
    "6 0 obj\n<< /Type /Pages\n/Kids [5 0 R ]\n/Count 1\n>>\nendobj\n"
    "7 0 obj\n<< /Title (A)\n/CreationDate (D:20240102030405)\n>>\nendobj\n"
    "xref\n0 8\n0000000000 65535 f \n0000000015 00000 n \n0000000064 00000 n \n"
    "0000000136 00000 n \n0000000310 00000 n \n0000000392 00000 n \n0000000497 00000 n \n"
    "0000000555 00000 n \ntrailer\n<< /Size 8\n/Root 1 0 R\n/Info 7 0 R\n>>\nstartxref\n620\n%%EOF\n");

TEST(PDFDocument, WorkedExampleByteForByte)
{
    auto S = WorkedExampleDocument();
    TMemoryStream Out;
    PDFEndDocument(S, Out, TitleOnly("A"));
    // PDFEndDocument takes the state and leaves the pointer empty even on success.
    EXPECT_EQ(S, nullptr);
    std::string File = WithDate(Text(Out), "20240102030405");
    // A size check first gives a clear message when the byte comparison below fails on a length
    // difference.
    EXPECT_EQ(File.size(), 855u);
    EXPECT_EQ(File, WorkedExample);
}

TEST(PDFDocument, CreationDateIsTheLocalTimeNow)
{
    auto S = PDFBeginDocument();
    TMemoryStream Out;
    // The clock is read on both sides of the write, so a second that ticks over during it still
    // matches one of the two.
    std::time_t Before = std::time(nullptr);
    PDFEndDocument(S, Out, {});
    std::time_t After = std::time(nullptr);
    std::string File = Text(Out);
    size_t At = File.find("/CreationDate (D:");
    ASSERT_NE(At, std::string::npos);
    // 15 characters cover the 14 date digits plus the closing parenthesis, which proves the date
    // has no time-zone suffix.
    std::string Date = File.substr(At + 17, 15);
    ASSERT_EQ(Date.back(), ')');
    Date.pop_back();
    auto Format = [](std::time_t T) {
        std::tm L{};
        localtime_r(&T, &L);
        char B[16];
        std::strftime(B, sizeof B, "%Y%m%d%H%M%S", &L);
        return std::string(B);
    };
    EXPECT_TRUE(Date == Format(Before) || Date == Format(After)) << Date;
}

TEST(PDFDocument, InformationTextsInOrderEmptyOnesLeftOut)
{
    TIEPDFObjectList Objects;
    // The second text is empty and must not appear as a key, while the others keep their field
    // order.
    TIEPDFDocumentTexts Texts{"T", "", "S", "K", "C", "P"};
    auto Info = PDFCreateInfo(Objects, Texts, 0);
    TMemoryStream Out;
    Info->WriteToStream(Out);
    std::string Written = Text(Out);
    EXPECT_EQ(Written.substr(0, Written.find("/CreationDate")),
              "<< /Title (T)\n/Subject (S)\n/Keywords (K)\n/Creator (C)\n/Producer (P)\n");
    // Object numbers come from the shared list, so the next call on the same list gets 2.
    EXPECT_EQ(Info->ObjectNumber, 1);

    auto Empty = PDFCreateInfo(Objects, {}, 0);
    TMemoryStream Out2;
    Empty->WriteToStream(Out2);
    // With every text empty, the creation date is the first and only key.
    EXPECT_EQ(Text(Out2).rfind("<< /CreationDate (D:", 0), 0u) << Text(Out2);
    EXPECT_EQ(Empty->ObjectNumber, 2);
}

// Checks that each xref entry points at its "n 0 obj" line.
void ExpectXrefPointsAtObjects(const std::string& File, int Count)
{
    // rfind finds the last table; the leading newline stops a match inside other text, and the
    // increment moves onto the "x".
    size_t Xref = File.rfind("\nxref\n");
    ASSERT_NE(Xref, std::string::npos);
    ++Xref;
    // Xref + 5 is the "0 n" subsection line; two line ends further is the first in-use entry, and
    // every entry is 20 bytes, which lets the loop step by a fixed amount.
    size_t Line = File.find('\n', File.find('\n', Xref + 5) + 1) + 1;  // past "0 n" and the free entry
    for (int N = 1; N <= Count; ++N, Line += 20) {
        ASSERT_EQ(File.substr(Line + 10, 10), " 00000 n \n");
        size_t Offset = std::stoul(File.substr(Line, 10));
        std::string Header = std::to_string(N) + " 0 obj\n";
        EXPECT_EQ(File.substr(Offset, Header.size()), Header) << "object " << N;
    }
    size_t StartXref = File.find("startxref\n") + 10;
    // startxref must hold the offset of the "xref" keyword itself.
    EXPECT_EQ(std::stoul(File.substr(StartXref)), Xref);
}

TEST(PDFDocument, TwoPagesAreNumberedInThrees)
{
    auto S = PDFBeginDocument();
    auto A = MakeRGB(4, 3, pdftest::Pattern);
    auto B = MakeBilevel(9, 5, pdftest::BilevelPattern);
    PDFAddImageXObjectPage(*S, PDFEncodeRGBImage(*A, pdfcNone, 2, {}), 4, 3, 595, 842);
    PDFAddImageXObjectPage(*S, PDFEncodeBilevelImage(*B, pdfcNone, {}), 9, 5, 300, 200);
    TMemoryStream Out;
    PDFEndDocument(S, Out, {});
    std::string File = Text(Out);

    // Each page takes three numbers in a row (image, content, page), after the catalog at 1 and
    // the shared resources at 2; the page tree and info come last, at 9 and 10.
    for (const char* Expected : {
             "2 0 obj\n<< /ProcSet [/PDF /ImageB ]\n/XObject << /lm1 3 0 R\n/lm2 6 0 R\n>>\n>>",
             "3 0 obj\n<< /Type /XObject\n/Subtype /Image\n/Length 36\n/ColorSpace /DeviceRGB\n"
             "/BitsPerComponent 8\n/Width 4\n/Height 3\n>>",
             "4 0 obj\n<< /Length 32\n>>\nstream\nq\n595 0 0 446 0 396 cm\n/lm1 Do\nQ\nendstream",
             "5 0 obj\n<< /Type /Page\n/Resources 2 0 R\n/MediaBox [0 0 595 842 ]\n/Contents 4 0 R\n"
             "/Parent 9 0 R\n>>",
             "6 0 obj\n<< /Type /XObject\n/Subtype /Image\n/Length 10\n/ColorSpace /DeviceGray\n"
             "/BitsPerComponent 1\n/Width 9\n/Height 5\n>>",
             "7 0 obj\n<< /Length 31\n>>\nstream\nq\n300 0 0 166 0 34 cm\n/lm2 Do\nQ\nendstream",
             "8 0 obj\n<< /Type /Page\n/Resources 2 0 R\n/MediaBox [0 0 300 200 ]\n/Contents 7 0 R\n"
             "/Parent 9 0 R\n>>",
             "9 0 obj\n<< /Type /Pages\n/Kids [5 0 R 8 0 R ]\n/Count 2\n>>",
             "10 0 obj\n<< /CreationDate (D:",
             "trailer\n<< /Size 11\n/Root 1 0 R\n/Info 10 0 R\n>>\n",
         })
        EXPECT_NE(File.find(Expected), std::string::npos) << Expected;
    ExpectXrefPointsAtObjects(File, 10);
}

// Pixel data of both kinds of uncompressed page: 1-bit rows of ceil(w / 8) bytes as
// stored; 24-bit rows as red, green, blue.
TEST(PDFDocument, UncompressedImageData)
{
    auto Rgb = MakeRGB(2, 2, [](int32_t X, int32_t Y) {
        return pdftest::RGB{static_cast<uint8_t>(10 + X), static_cast<uint8_t>(20 + Y), 30};
    });
    // Run-length is asked for but the expected data and the absence of /Filter show the colour
    // image stays raw.
    auto Image = PDFEncodeRGBImage(*Rgb, pdfcRunLength, 2, {});  // no run-length for colour
    const uint8_t ExpectedRgb[] = {10, 20, 30, 11, 20, 30, 10, 21, 30, 11, 21, 30};
    EXPECT_EQ(Image->Data, TIEPDFBytes(std::begin(ExpectedRgb), std::end(ExpectedRgb)));
    EXPECT_EQ(Image->Dictionary->Find("Filter"), nullptr);

    // Ten pixels need 2 bytes per row; a true pixel becomes a set bit, most significant first.
    auto Bits = MakeBilevel(10, 2, [](int32_t X, int32_t Y) { return X == 0 || (Y == 1 && X == 9); });
    auto Gray = PDFEncodeBilevelImage(*Bits, pdfcNone, {});
    ASSERT_EQ(Gray->Data.size(), 4u);
    EXPECT_EQ(Gray->Data[0], 0x80);
    // Only the two bits holding pixels 8 and 9 are checked, since the six padding bits of each row
    // are not part of the image.
    EXPECT_EQ(Gray->Data[1] & 0xC0, 0x00);
    EXPECT_EQ(Gray->Data[2], 0x80);
    EXPECT_EQ(Gray->Data[3] & 0xC0, 0x40);
}

TEST(PDFDocument, PlacementKeepsTheAspectInTheTopLeftCorner)
{
    // The image is scaled by the smaller of the two page-to-image ratios; widths and heights keep
    // only the whole part, so 1000 x 400 gives 594 x 237, not 595 x 238, and the y offset is page
    // height minus drawn height, 842 - 237 = 605.
    struct Case {
        int32_t W, H, PageW, PageH;
        const char* Matrix;
    } Cases[] = {
        {8, 2, 595, 842, "595 0 0 148 0 694 cm"},
        {1000, 400, 595, 842, "594 0 0 237 0 605 cm"},
        {3000, 2000, 595, 842, "595 0 0 396 0 446 cm"},
        {10, 10, 595, 842, "595 0 0 595 0 247 cm"},
        {1, 1000, 595, 842, "1 0 0 841 0 1 cm"},  // 842 / 1000 as a double is a hair short
        {20, 10, 40, 20, "40 0 0 20 0 0 cm"},
    };
    for (const auto& C : Cases) {
        auto S = PDFBeginDocument();
        auto Bitmap = MakeBilevel(C.W, C.H, [](int32_t, int32_t) { return true; });
        PDFAddImageXObjectPage(*S, PDFEncodeBilevelImage(*Bitmap, pdfcNone, {}), C.W, C.H, C.PageW, C.PageH);
        // The content stream is read before the document is ended, so only the placement text is
        // compared, without the stream wrapper.
        const auto& Data = S->Contents.at(0)->Data;
        std::string Content(Data.begin(), Data.end());
        EXPECT_EQ(Content, "q\n" + std::string(C.Matrix) + "\n/lm1 Do\nQ") << C.W << "x" << C.H;
    }
}

TEST(PDFDocument, EmptyImageOrPageIsRefused)
{
    struct Case {
        int32_t W, H, PageW, PageH;
    } Cases[] = {{0, 0, 595, 842}, {5, 0, 595, 842}, {5, 5, 0, 0}, {5, 5, 595, 0}, {5, 5, -1, 842}};
    for (const auto& C : Cases) {
        auto S = PDFBeginDocument();
        auto Image = std::make_unique<TIEPDFStreamObject>();
        // An empty stream object is enough because the sizes are checked before the image is
        // looked at.
        EXPECT_THROW(PDFAddImageXObjectPage(*S, std::move(Image), C.W, C.H, C.PageW, C.PageH), Exception);
        // The two objects are the ones PDFBeginDocument registers; a refused page adds none.
        EXPECT_EQ(S->Objects.size(), 2u) << "nothing registered";
        EXPECT_TRUE(S->Pages.empty());
    }
}

TEST(PDFDocument, OffsetsBeyondTwoGibibytesStayExact)
{
    // Base + 15 through Base + 620 all exceed 2^31 yet still fit ten digits, so each xref line
    // keeps its fixed width.
    const Int64 Base = (Int64(1) << 31) - 100;
    auto S = WorkedExampleDocument();
    OffsetStream Out(Base);
    PDFEndDocument(S, Out, TitleOnly("A"));
    std::string Expected = WorkedExample;
    // Every offset moves by Base; the lines keep their 20 bytes.
    for (Int64 Offset : {15, 64, 136, 310, 392, 497, 555}) {
        std::string Old = PadLeft(std::to_string(Offset), 10, '0') + " 00000 n \n";
        std::string New = std::to_string(Base + Offset) + " 00000 n \n";
        Expected.replace(Expected.find(Old), Old.size(), New);
    }
    Expected.replace(Expected.find("startxref\n620\n"), 14, "startxref\n" + std::to_string(Base + 620) + "\n");
    EXPECT_EQ(WithDate(Out.Data, "20240102030405"), Expected);
}

TEST(PDFDocument, OffsetsBeyondTenDigitsRaiseAndFreeTheDocument)
{
    auto S = WorkedExampleDocument();
    // Early offsets still fit ten digits, but 136 and beyond reach eleven, so the writer must stop
    // before emitting any table.
    OffsetStream Out(Int64(9999999999) - 100);
    EXPECT_THROW(PDFEndDocument(S, Out, {}), Exception);
    EXPECT_EQ(S, nullptr);
    EXPECT_EQ(Out.Data.find("xref"), std::string::npos) << "no table with wrong offsets";
}

TEST(PDFDocument, AShortWriteRaisesAndFreesTheDocument)
{
    auto S = WorkedExampleDocument();
    // 100 bytes is less than the 855-byte worked example, so the writer's output is cut short
    // during the objects.
    OffsetStream Out(0, 100);
    EXPECT_THROW(PDFEndDocument(S, Out, TitleOnly("A")), EWriteError);
    EXPECT_EQ(S, nullptr);
    std::unique_ptr<TIEPDFDocumentState> None;
    // An empty state writes nothing; the data stays at the 100 bytes of the failed attempt.
    EXPECT_NO_THROW(PDFEndDocument(None, Out, {}));
    EXPECT_EQ(Out.Data.size(), 100u);
}

}  // namespace
