// The run-time format table: lookups by code and by extension, readability, and
// registration of further formats.
#include <gtest/gtest.h>

#include "io/iefileformats.h"

TEST(FormatTable, LookupByExtension)
{
    struct Case {
        const char* Ext;
        int32_t Code;
    } cases[] = {{".jpg", ffJPEG}, {"jpeg", ffJPEG}, {"JPG", ffJPEG}, {".JIF", ffJPEG}, {"tif", ffTIFF},
                 {"xif", ffTIFF},  {"ps", ffPS},     {"eps", ffPS},   {"v2", ffDICOM},  {".nef", ffCameraRAW},
                 {"pix", ffTGA},   {"hdp", ffHDPhoto}, {"rle", ffBMP}, {"", 0},          {".", 0},
                 {"avi", 0},       {"jpgx", 0},      {"..jpg", 0},    {"jp", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Ext);
        EXPECT_EQ(FindFileFormatCodeByExtension(c.Ext), c.Code);
        EXPECT_EQ(FindFileFormatByExtension(c.Ext) != nullptr, c.Code != 0);
    }
    EXPECT_EQ(FindFileFormatByExtension("ps")->ReadProc, nullptr);
}

TEST(FormatTable, EntriesInTheirOrderWithNamesAndPages)
{
    const auto& table = FileFormatTable();
    const int32_t order[] = {1, 2, 3, 4, 5, 21, 6, 7, 8, 28, 9, 10, 11, 12, 16, 13, 14, 17, 18, 19, 20, 24, 25, 26, 27, 29};
    ASSERT_GE(table.size(), std::size(order));
    for (size_t i = 0; i < std::size(order); ++i) EXPECT_EQ(table[i]->FileType, order[i]) << i;
    EXPECT_EQ(FindFileFormat(ffTIFF)->FullName, "TIFF Bitmap");
    EXPECT_EQ(FindFileFormat(ffPXM)->FullName, "Portable Pixmap, GrayMap, BitMap");
    EXPECT_EQ(FindFileFormat(ffJ2K)->DialogPages, 512);
    EXPECT_EQ(FindFileFormat(ffPNG)->DialogPages, 128);
    EXPECT_EQ(FindFileFormat(ffAVI), nullptr);
    EXPECT_EQ(FindFileFormat(22), nullptr);
    EXPECT_FALSE(FindFileFormat(ffCUR)->WriteProc);
    EXPECT_FALSE(FindFileFormat(ffPDF)->ReadProc);
    EXPECT_TRUE(FindFileFormat(ffPDF)->WriteProc);
    EXPECT_TRUE(FindFileFormat(ffGIF)->ReadProc);
}

TEST(FormatTable, ExtensionsByIndex)
{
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
    struct Case {
        const char* Name;
        bool Readable;
    } cases[] = {{"/a/b/photo.NEF", true}, {"scan.v2", true},   {"scan.V2", true},     {"x.jpg", true},
                 {"x.Png", true},          {"x.pdf", false},    {"x.PDF", false},      {"x.eps", false},
                 {"x.ps", false},          {"clip.avi", false}, {"noextension", false}, {"dir.d/noext", false},
                 {"x.", false},            {"x.cur", true},     {"x.txt", false}};
    for (const Case& c : cases) EXPECT_EQ(IsReadableFileExtension(c.Name), c.Readable) << c.Name;
}

TEST(FormatTable, RegisteredFormatsAreFoundAndRemoved)
{
    auto info = std::make_unique<TIEFileFormatInfo>();
    info->FileType = 120;
    info->FullName = "Test format";
    info->Extensions = "TFA;TFB";
    info->ReadProc = [](TStream&, TIEBitmap*, TIOParamsVals&, bool, TIEProgressRecord&) {};
    const size_t before = FileFormatTable().size();
    EXPECT_EQ(RegisterFileFormat(std::move(info)), static_cast<int32_t>(before));
    EXPECT_EQ(FindFileFormatCodeByExtension(".tfb"), 120);
    EXPECT_TRUE(IsReadableFileExtension("a.TFA"));
    EXPECT_EQ(GetFileFormatExtensionCount(120), 2);
    UnregisterFileFormat(120);
    EXPECT_EQ(FindFileFormat(120), nullptr);
    EXPECT_EQ(FileFormatTable().size(), before);
    UnregisterFileFormat(120);  // nothing left: no effect
    EXPECT_EQ(FileFormatTable().size(), before);
}
