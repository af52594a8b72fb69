// The writer's page entry: what it reads and writes in the parameter record, which
// encoding each image gets, and the inputs it refuses without adding anything.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "io/iolzwhooks.h"
#include "io/pdf/iepdfwriter.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "tests/io/pdf_testimages.h"
#include "tests/support/support.h"

namespace {

using namespace pdftest;

// Writes the object into a fresh memory stream and returns every byte as text, so tests can
// compare the exact written form.
std::string Serialise(TIEPDFObject& Object)
{
    TMemoryStream Stream;
    Object.WriteToStream(Stream);
    return std::string(static_cast<const char*>(Stream.Memory()), static_cast<size_t>(Stream.Size()));
}

// The image dictionary as written, without the data.
std::string ImageDictionary(TIEPDFDocumentState& S, size_t Page)
{
    // at() throws when no image was written for Page; if the text has no "\nstream\n", find gives
    // npos and substr keeps the whole text.
    std::string Written = Serialise(*S.Images.at(Page));
    return Written.substr(0, Written.find("\nstream\n"));
}

// Each test builds its own fixture: default parameters, a document begun with PDFBeginDocument,
// and a progress record whose abort flag points at this fixture's own atomic.
struct Fixture {
    TIOParamsVals Params;
    std::atomic<bool> Aborting{false};
    TIEProgressRecord Progress;
    std::unique_ptr<TIEPDFDocumentState> S = PDFBeginDocument();
    Fixture() { Progress.AbortFlag = &Aborting; }
};

// Code 4 on a 1-bit image is expected to come out as CCITT with /K 1, and the writer writes code 3
// back into the record and sets BitsPerSample and SamplesPerPixel to 1.
TEST(PDFWriter, OneBitPageWithJpegCompressionBecomesCcittG3)
{
    Fixture F;
    F.Params.PDFCompression = 4;
    auto Bitmap = MakeBilevel(20, 3, BilevelPattern);
    PDFAddImagePage(F.S.get(), *Bitmap, F.Params, F.Progress);
    EXPECT_EQ(F.Params.PDFCompression, 3);
    EXPECT_EQ(F.Params.BitsPerSample, 1);
    EXPECT_EQ(F.Params.SamplesPerPixel, 1);
    std::string Dict = ImageDictionary(*F.S, 0);
    // The length is read from the image object itself, so the comparison does not depend on how
    // many bytes the encoder produced.
    std::string Length = std::to_string(F.S->Images[0]->DataLength);
    EXPECT_EQ(Dict, "<< /Type /XObject\n/Subtype /Image\n/Length " + Length +
                        "\n/Filter /CCITTFaxDecode\n/DecodeParms << /K 1\n/BlackIs1 true\n/Columns 20\n/Rows 3\n"
                        "/EndOfLine false\n/Uncompressed true\n/EncodedByteAlign false\n/EndOfBlock false\n>>\n"
                        "/ColorSpace /DeviceGray\n/BitsPerComponent 1\n/Width 20\n/Height 3\n>>");
}

// Codes 0 to 2 on a 1-bit image; each case gives the text that must follow the /Length line.
TEST(PDFWriter, OneBitPageEncodingsByCode)
{
    struct Case {
        uint8_t Compression;
        const char* Filter;  // "" when none
    } Cases[] = {{0, ""}, {1, "/Filter [/RunLengthDecode ]\n"}, {2, "/Filter /CCITTFaxDecode\n/DecodeParms << /K -1\n"}};
    for (const auto& C : Cases) {
        Fixture F;
        F.Params.PDFCompression = C.Compression;
        auto Bitmap = MakeBilevel(9, 4, BilevelPattern);
        PDFAddImagePage(F.S.get(), *Bitmap, F.Params, F.Progress);
        std::string Dict = ImageDictionary(*F.S, 0);
        // Cuts the dictionary after the end of the /Length line, so AfterLength starts with the
        // entry that follows it.
        std::string AfterLength = Dict.substr(Dict.find('\n', Dict.find("/Length")) + 1);
        // rfind(x, 0) == 0 is a prefix test; for code 0 the empty filter is replaced by
        // "/ColorSpace", so the colour space must follow /Length directly, with no /Filter entry.
        EXPECT_EQ(AfterLength.rfind(std::string(C.Filter) + (*C.Filter ? "" : "/ColorSpace"), 0), 0u)
            << int(C.Compression) << "\n" << Dict;
        // Unlike code 4, these codes are left unchanged in the record.
        EXPECT_EQ(F.Params.PDFCompression, C.Compression);
    }
}

// Colour pages have no run-length or CCITT form: codes 1, 2 and 3 give uncompressed RGB.
TEST(PDFWriter, ColourPagesWithOneBitCodesAreUncompressed)
{
    // The record is preset to 1 bit and 1 sample; after the page the writer must have set it to 8
    // bits and 3 samples for an RGB image.
    for (uint8_t Code : {0, 1, 2, 3}) {
        Fixture F;
        F.Params.PDFCompression = Code;
        F.Params.BitsPerSample = 1;
        F.Params.SamplesPerPixel = 1;
        auto Bitmap = MakeRGB(5, 2, Pattern);
        PDFAddImagePage(F.S.get(), *Bitmap, F.Params, F.Progress);
        // Length 30 is 5 × 2 pixels × 3 bytes: the raw samples with no filter entry.
        EXPECT_EQ(ImageDictionary(*F.S, 0), "<< /Type /XObject\n/Subtype /Image\n/Length 30\n/ColorSpace /DeviceRGB\n"
                                            "/BitsPerComponent 8\n/Width 5\n/Height 2\n>>")
            << int(Code);
        EXPECT_EQ(F.Params.BitsPerSample, 8);
        EXPECT_EQ(F.Params.SamplesPerPixel, 3);
        EXPECT_EQ(F.Params.PDFCompression, Code);
    }
}

// The record's hook codes LZW pages; each call gets one row, then a finishing call.
std::vector<int32_t> HookSizes;
// One shared encoder for every page: the hook points State at it instead of allocating one, so
// nothing is freed.
TestLZWEncoder HookEncoder;
// Records each call's size, with -1 for the finishing call, then forwards the call to the shared
// encoder.
void RecordingLZW(const uint8_t* Data, int32_t Size, TStream& Stream, void*& State)
{
    if (!State) State = &HookEncoder;
    HookSizes.push_back(Data ? Size : -1);
    std::vector<uint8_t> Out;
    static_cast<TestLZWEncoder*>(State)->Encode(Data, Size, Out);
    if (!Out.empty()) Stream.WriteBuffer(Out.data(), static_cast<Int64>(Out.size()));
    // State is cleared only after Encode, so the finishing call still reaches the encoder and the
    // next image starts again with a null State.
    if (!Data) State = nullptr;
}

TEST(PDFWriter, LzwPagesGoThroughTheRecordsHookRowByRow)
{
    Fixture F;
    F.Params.PDFCompression = 5;
    F.Params.TIFFLZWEncoder = RecordingLZW;
    HookSizes.clear();
    auto Colour = MakeRGB(7, 3, Pattern);
    auto Bilevel = MakeBilevel(12, 2, BilevelPattern);
    PDFAddImagePage(F.S.get(), *Colour, F.Params, F.Progress);
    PDFAddImagePage(F.S.get(), *Bilevel, F.Params, F.Progress);
    // The RGB page gives three rows of 7 × 3 = 21 bytes; the 12-pixel 1-bit page gives two rows of
    // ceil(12 / 8) = 2 bytes; each image ends with a finishing call, recorded as -1.
    EXPECT_EQ(HookSizes, (std::vector<int32_t>{21, 21, 21, -1, 2, 2, -1}));
    EXPECT_NE(ImageDictionary(*F.S, 0).find("/Filter /LZWDecode\n/ColorSpace /DeviceRGB\n"), std::string::npos);
    EXPECT_NE(ImageDictionary(*F.S, 1).find("/Filter /LZWDecode\n/ColorSpace /DeviceGray\n"), std::string::npos);

    // With no hook in the record and the default encoder cleared, an LZW page must raise; the
    // default is restored afterwards.
    F.Params.TIFFLZWEncoder = nullptr;
    TTIFFLZWEncodeProc Saved = DefaultTIFFLZWEncoder;
    DefaultTIFFLZWEncoder = nullptr;
    EXPECT_THROW(PDFAddImagePage(F.S.get(), *Colour, F.Params, F.Progress), Exception) << "no coder at all";
    DefaultTIFFLZWEncoder = Saved;
    // The refused page added nothing to the two images already written.
    EXPECT_EQ(F.S->Images.size(), 2u);
}

// Each refused case uses a fresh fixture and must raise without adding any object, image or page
// to the document.
TEST(PDFWriter, RefusedInputsAddNothing)
{
    auto Grey = std::make_unique<TIEBitmap>();
    // An 8-bit grey bitmap is one of the refused inputs at this level.
    ASSERT_TRUE(Grey->Allocate(4, 4, ie8g));
    auto Empty = std::make_unique<TIEBitmap>();
    auto Good = MakeRGB(4, 4, Pattern);
    auto Bits = MakeBilevel(4, 4, BilevelPattern);
    struct Case {
        const char* Label;
        TIEBitmap* Bitmap;
        int32_t PageW, PageH;
        uint8_t Compression;
    } Cases[] = {
        {"8-bit grey image", Grey.get(), 595, 842, 0},
        {"empty image", Empty.get(), 595, 842, 0},
        {"page 0 x 0", Good.get(), 0, 0, 0},
        {"negative page height", Good.get(), 595, -842, 0},
        {"1-bit code without encoding", Bits.get(), 595, 842, 6},
    };
    for (const auto& C : Cases) {
        Fixture F;
        F.Params.PDFPageWidth = C.PageW;
        F.Params.PDFPageHeight = C.PageH;
        F.Params.PDFCompression = C.Compression;
        EXPECT_THROW(PDFAddImagePage(F.S.get(), *C.Bitmap, F.Params, F.Progress), Exception) << C.Label;
        // Two is the object count that PDFBeginDocument leaves before any page is added.
        EXPECT_EQ(F.S->Objects.size(), 2u) << C.Label;
        EXPECT_TRUE(F.S->Images.empty() && F.S->Pages.empty()) << C.Label;
    }
    Fixture F;
    // A null document state must raise as well.
    EXPECT_THROW(PDFAddImagePage(nullptr, *Good, F.Params, F.Progress), Exception) << "no open document";
}

// Saves one bilevel image with run-length coding, has qpdf check the file's structure, and then
// looks for a page count of 1 and the title.
TEST(PDFWriter, SingleImageSaveWritesAOnePageDocumentOrNothing)
{
    REQUIRE_TOOL("qpdf");
    testsupport::TempDir Dir;
    TIOParamsVals Params;
    TIEProgressRecord Progress;
    Params.PDFCompression = 1;
    Params.PDFTitle = "One";
    auto Bitmap = MakeBilevel(30, 20, BilevelPattern);
    {
        // The block ends the file stream's life before qpdf reads the file.
        TFileStream File(Dir.file("one.pdf"), fmCreate);
        PDFSaveSingleImage(File, *Bitmap, Params, Progress);
    }
    auto Check = testsupport::RunTool(testsupport::ToolPath("qpdf") + " --check " +
                                      testsupport::ShellQuote(Dir.file("one.pdf")));
    EXPECT_EQ(Check.exitCode, 0) << Check.output;
    std::vector<uint8_t> Bytes = testsupport::ReadFileBytes(Dir.file("one.pdf"));
    std::string File(Bytes.begin(), Bytes.end());
    EXPECT_NE(File.find("/Count 1\n"), std::string::npos);
    EXPECT_NE(File.find("<< /Title (One)\n"), std::string::npos);

    TMemoryStream Out;
    Params.PDFPageWidth = 0;
    // A zero page width must raise before anything reaches the stream, so the stream stays empty.
    EXPECT_THROW(PDFSaveSingleImage(Out, *Bitmap, Params, Progress), Exception);
    EXPECT_EQ(Out.Size(), 0) << "no partial document";
}

}  // namespace
