// The run-time format table: lookups by code and by extension, readability (what the
// library's codecs can do), and registration of further formats.
#include <gtest/gtest.h>

#include <vector>

#include "io/iefileformats.h"
#include "io/ieformatrow.h"
#include "io/iolzwhooks.h"

namespace {
// Decodes and Encodes ask the format row whether a codec exists; Readable and Writable ask the
// run-time table entry; the tests below check that the two agree.
bool Decodes(int32_t code) { return static_cast<bool>(FormatRowOf(code).Read); }
bool Encodes(int32_t code) { return static_cast<bool>(FormatRowOf(code).Write); }
bool Readable(int32_t code) { return FindFileFormat(code) && FindFileFormat(code)->ReadProc; }
bool Writable(int32_t code) { return FindFileFormat(code) && FindFileFormat(code)->WriteProc; }

// Do-nothing hooks: only whether a hook is set matters to the GIF entry.
void DummyGIFDecode(TStream&, int32_t, int32_t, bool, uint8_t*) {}
void DummyGIFEncode(TStream&, int32_t, int32_t, bool, const uint8_t*, int32_t) {}
}  // namespace

// Lookups ignore case and one leading dot; "..jpg", "jpgx" and "jp" are not prefix or partial
// matches, and AVI has no entry at all.
TEST(FormatTable, LookupByExtension)
{
    struct Case {
        const char* Ext;
        int32_t Code;
    } cases[] = {{".jpg", ffJPEG}, {"jpeg", ffJPEG}, {"JPG", ffJPEG}, {".JIF", ffJPEG}, {"tif", ffTIFF},
                 {"xif", ffTIFF},  {"ps", ffPS},     {"eps", ffPS},   {"v2", ffDICOM},  {".nef", ffCameraRAW},
                 {"pix", ffTGA},   {"rle", ffBMP},   {"", 0},         {".", 0},
                 {"avi", 0},       {"jpgx", 0},      {"..jpg", 0},    {"jp", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Ext);
        EXPECT_EQ(FindFileFormatCodeByExtension(c.Ext), c.Code);
        EXPECT_EQ(FindFileFormatByExtension(c.Ext) != nullptr, c.Code != 0);
    }
    // PostScript has an entry, found by "ps", but cannot be read.
    EXPECT_EQ(FindFileFormatByExtension("ps")->ReadProc, nullptr);
    // HD Photo has an entry only where its codec is available.
    EXPECT_EQ(FindFileFormatCodeByExtension("hdp"), Decodes(ffHDPhoto) ? ffHDPhoto : 0);
}

TEST(FormatTable, EntriesInTheirOrderWithNamesAndPages)
{
    const auto& table = FileFormatTable();
    // The table is not in numeric order (21 comes after 5, 28 after 8), and 22 is absent.
    std::vector<int32_t> order = {1, 2, 3, 4, 5, 21, 6, 7, 8, 28, 9, 10, 11, 12, 16, 13, 14, 17, 18, 19, 20, 24, 25, 26, 27};
    // HD Photo is appended only when its decoder is present, after all the others.
    if (Decodes(ffHDPhoto)) order.push_back(ffHDPhoto);
    ASSERT_GE(table.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(table[i]->FileType, order[i]) << i;
    EXPECT_EQ(FindFileFormat(ffTIFF)->FullName, "TIFF Bitmap");
    EXPECT_EQ(FindFileFormat(ffPXM)->FullName, "Portable Pixmap, GrayMap, BitMap");
    EXPECT_EQ(FindFileFormat(ffJ2K)->DialogPages, 512);
    EXPECT_EQ(FindFileFormat(ffPNG)->DialogPages, 128);
    EXPECT_EQ(FindFileFormat(ffAVI), nullptr);
    EXPECT_EQ(FindFileFormat(22), nullptr);
}

// An entry claims reading or writing only where the library can do it, so that the
// application's file list and the dialogs offer nothing that then fails to load.
TEST(FormatTable, EntriesClaimWhatTheLibraryCanDo)
{
    for (const int32_t code : {ffJPEG, ffPNG, ffBMP}) {
        EXPECT_TRUE(Readable(code)) << code;
        EXPECT_TRUE(Writable(code)) << code;
    }
    EXPECT_FALSE(Readable(ffPDF));
    EXPECT_TRUE(Writable(ffPDF)) << "the PDF writer is the library's own";
    EXPECT_FALSE(Writable(ffCUR)) << "cursors are never written";
    // Formats the library reads or writes by other means than a codec, none of which
    // it has: metafiles, PostScript, vector objects and layers.
    for (const int32_t code : {ffWMF, ffEMF, ffPS, ffIEV, ffLYR, ffALL}) {
        EXPECT_FALSE(Readable(code)) << code;
        EXPECT_FALSE(Writable(code)) << code;
    }
    // Every other built-in format follows its codec.
    for (const int32_t code : {ffTIFF, ffPCX, ffRawPixels, ffICO, ffCUR, ffDICOM, ffTGA, ffPXM, ffWBMP, ffJP2,
                               ffJ2K, ffDCX, ffCameraRAW, ffPSD}) {
        EXPECT_EQ(Readable(code), Decodes(code)) << code;
        // Cursors, DICOM and camera raw are never writable, even where an encoder exists.
        const bool written = code != ffCUR && code != ffDICOM && code != ffCameraRAW;
        EXPECT_EQ(Writable(code), written && Encodes(code)) << code;
    }
}

TEST(FormatTable, GIFFollowsItsLZWHooksAndCodec)
{
    // The hooks are saved first and put back at the end; the checks in between are EXPECTs, so the
    // restore always runs and later tests see the original hooks.
    const TGIFLZWDecodeProc decoder = DefaultGIFLZWDecoder;
    const TGIFLZWEncodeProc encoder = DefaultGIFLZWEncoder;
    DefaultGIFLZWDecoder = DummyGIFDecode;
    DefaultGIFLZWEncoder = nullptr;
    // UpdateGifFormatProcs rebuilds the GIF entry from the current hooks, so it must be called
    // after every change for the entry to follow.
    UpdateGifFormatProcs();
    EXPECT_EQ(Readable(ffGIF), Decodes(ffGIF));
    EXPECT_FALSE(Writable(ffGIF));
    DefaultGIFLZWDecoder = nullptr;
    DefaultGIFLZWEncoder = DummyGIFEncode;
    UpdateGifFormatProcs();
    EXPECT_FALSE(Readable(ffGIF));
    EXPECT_EQ(Writable(ffGIF), Encodes(ffGIF));
    DefaultGIFLZWDecoder = decoder;
    DefaultGIFLZWEncoder = encoder;
    UpdateGifFormatProcs();
}

TEST(FormatTable, ExtensionsByIndex)
{
    // TIFF's six extensions use indexes 0 to 5; index 6 and -1 give "", and an unknown code counts
    // 0.
    EXPECT_EQ(GetFileFormatExtensionCount(ffTIFF), 6);
    EXPECT_EQ(GetFileFormatExtensionCount(ffRawPixels), 0);
    EXPECT_EQ(GetFileFormatExtensionCount(ffCameraRAW), 13);
    EXPECT_EQ(GetFileFormatExtensionCount(99), 0);
    EXPECT_EQ(GetFileFormatExtension(ffTIFF, 0), "TIF");
    EXPECT_EQ(GetFileFormatExtension(ffTIFF, 5), "XIF");
    EXPECT_EQ(GetFileFormatExtension(ffTIFF, 6), "");
    EXPECT_EQ(GetFileFormatExtension(ffTIFF, -1), "");
    EXPECT_EQ(GetFileFormatExtension(ffJPEG, 3), "JIF");
}

TEST(FormatTable, ReadableExtensions)
{
    // Code: the format the name's extension selects, readable exactly when the library
    // decodes it; 0: never readable.
    struct Case {
        const char* Name;
        int32_t Code;
    } cases[] = {{"/a/b/photo.NEF", ffCameraRAW}, {"scan.v2", ffDICOM}, {"scan.V2", ffDICOM}, {"x.jpg", ffJPEG},
                 {"x.Png", ffPNG},   {"x.BMP", ffBMP},   {"x.cur", ffCUR},     {"x.gif", ffGIF},
                 {"x.tif", ffTIFF},  {"x.pdf", 0},       {"x.PDF", 0},         {"x.eps", 0},
                 {"x.ps", 0},        {"clip.avi", 0},    {"noextension", 0},   {"dir.d/noext", 0},
                 {"x.", 0},          {"x.txt", 0},       {"x.wmf", 0},         {"x.lyr", 0}};
    for (const Case& c : cases) {
        const bool gif = c.Code == ffGIF;
        // GIF is readable only when a decoder hook is also set; every other format only needs its
        // codec.
        const bool expected = c.Code != 0 && Decodes(c.Code) && (!gif || DefaultGIFLZWDecoder != nullptr);
        EXPECT_EQ(IsReadableFileExtension(c.Name), expected) << c.Name;
    }
    // These two also require JPEG and PNG to be readable in every build.
    EXPECT_TRUE(IsReadableFileExtension("x.jpg"));
    EXPECT_TRUE(IsReadableFileExtension("x.Png"));
}

TEST(FormatTable, RegisteredFormatsAreFoundAndRemoved)
{
    auto info = std::make_unique<TIEFileFormatInfo>();
    info->FileType = 120;
    info->FullName = "Test format";
    info->Extensions = "TFA;TFB";
    info->ReadProc = [](TStream&, TIEBitmap*, TIOParamsVals&, bool, TIEProgressRecord&) {};
    const size_t before = FileFormatTable().size();
    // The new entry is appended, so its index is the table size from before.
    EXPECT_EQ(RegisterFileFormat(std::move(info)), static_cast<int32_t>(before));
    // Lookup works for the second extension in the ";"-separated list and ignores case and the
    // dot.
    EXPECT_EQ(FindFileFormatCodeByExtension(".tfb"), 120);
    EXPECT_TRUE(IsReadableFileExtension("a.TFA"));
    EXPECT_EQ(GetFileFormatExtensionCount(120), 2);
    UnregisterFileFormat(120);
    EXPECT_EQ(FindFileFormat(120), nullptr);
    EXPECT_EQ(FileFormatTable().size(), before);
    UnregisterFileFormat(120);  // nothing left: no effect
    EXPECT_EQ(FileFormatTable().size(), before);
}
