// Framework bitmap copies, the 1-bit to 24-bit expansion and the packed DIB block, the
// latter cross-checked by ImageMagick reading it as a BMP file.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/iebitmap.h"
#include "platform/gfx/bitmap.h"
#include "processing/iepixformathelpers.h"
#include "tests/support/byteorder.h"
#include "tests/support/support.h"

namespace {

using testsupport::LE32At;

// A BMP file: the 14-byte file header in front of the packed block.
std::vector<uint8_t> AsBmpFile(const std::vector<uint8_t>& block, uint32_t tableSize) {
    // The pixel data offset is the 14-byte file header plus a 40-byte info header plus the colour
    // table, so the block must begin with a 40-byte header directly followed by its table.
    std::vector<uint8_t> f{'B', 'M'};
    testsupport::AppendLE32(f, uint32_t(block.size() + 14));
    testsupport::AppendLE32(f, 0);
    testsupport::AppendLE32(f, 14 + 40 + tableSize);
    f.insert(f.end(), block.begin(), block.end());
    return f;
}

}  // namespace

TEST(CopyBitmapToDIB, OneBitBlockSizeResolutionAndRows) {
    TIEBitmap b(10, 10, ie1g);
    b.Fill(0);
    auto* top = static_cast<uint8_t*>(b.GetScanline(0));
    top[0] = 0x80;
    // Top row: pixel 0 from byte 0, and pixel 9 as the second bit of byte 1.
    top[1] = 0x40;  // pixel 9
    // All-zero limits copy the whole image, as the 10 x 10 in the header shows; 200 dpi becomes
    // 7874 pixels per metre (200 / 0.0254, truncated).
    const std::vector<uint8_t> block = _CopyBitmaptoDIBEx(&b, 0, 0, 0, 0, 200, 200);
    ASSERT_EQ(block.size(), 92u);
    EXPECT_EQ(LE32At(block, 0), 40u);
    EXPECT_EQ(LE32At(block, 4), 10u);
    EXPECT_EQ(LE32At(block, 8), 10u);
    EXPECT_EQ(block[14], 1);  // bit count
    EXPECT_EQ(LE32At(block, 24), 7874u);
    EXPECT_EQ(LE32At(block, 28), 7874u);
    // The two-entry table starts at 40: entry 0 is black, entry 1 white with its fourth byte also
    // 0xFF.
    EXPECT_EQ(LE32At(block, 40), 0u);           // black
    EXPECT_EQ(LE32At(block, 44), 0xFFFFFFFFu);  // white
    // Rows bottom-up: the top row is the last one.
    const size_t last = 48 + 9 * 4;
    EXPECT_EQ(block[last], 0x80);
    EXPECT_EQ(block[last + 1], 0x40);
    EXPECT_EQ(block[48], 0);
}

TEST(CopyBitmapToDIB, RectanglesAreReadBackByImageMagick) {
    // The test is skipped when convert is not installed.
    REQUIRE_TOOL("convert");
    testsupport::TempDir dir;
    struct {
        TIEPixelFormat format;
        uint32_t table;
    } cases[] = {{ie24RGB, 0}, {ie8p, 1024}, {ie8g, 1024}, {ie16g, 0}};
    for (const auto& c : cases) {
        TIEBitmap b(9, 7, c.format);
        for (int32_t y = 0; y < 7; ++y)
            for (int32_t x = 0; x < 9; ++x) {
                // The largest value is 8 * 25 + 6 * 3 = 218, so no wrap-around.
                const uint8_t v = uint8_t(x * 25 + y * 3);
                if (c.format == ie24RGB) b.SetPixel24(x, y, MakeRGBPixel(v, uint8_t(255 - v), uint8_t(y * 30)));
                if (c.format == ie8p || c.format == ie8g) b.SetPixel8(x, y, v);
                // Multiplying by 257 puts v in both bytes of the 16-bit sample, so an 8-bit
                // reading of it is v again.
                if (c.format == ie16g) b.SetPixel16(x, y, uint16_t(v * 257));
            }
        if (c.format == ie8p)
            for (int i = 0; i < 256; ++i) b.SetPaletteColor(i, MakeRGBPixel(uint8_t(i), uint8_t(i / 2), uint8_t(255 - i)));
        // Columns 2..7 (right limit 8), rows 1..5 (bottom limit 6).
        const std::vector<uint8_t> block = _CopyBitmaptoDIBEx(&b, 2, 1, 8, 6, 72, 72);
        ASSERT_FALSE(block.empty());
        const std::string bmp = dir.file("dib" + std::to_string(int(c.format)) + ".bmp");
        testsupport::WriteFileBytes(bmp, AsBmpFile(block, c.table));
        // convert writes raw 8-bit RGB to stdout, top row first, so row y of its output is image
        // row y + 1.
        const auto r = testsupport::RunTool("/usr/bin/convert " + testsupport::ShellQuote(bmp) + " -depth 8 rgb:-");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        ASSERT_EQ(r.output.size(), 6u * 5u * 3u) << int(c.format);
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 6; ++x) {
                // The expectation comes from the bitmap's own GetPixelRGB, so palette and grey
                // formats are resolved the same way on both sides.
                const TIERGBPixel p = b.GetPixelRGB(x + 2, y + 1);
                const size_t at = size_t(y * 6 + x) * 3;
                ASSERT_EQ(uint8_t(r.output[at]), p.r) << int(c.format) << " " << x << "," << y;
                ASSERT_EQ(uint8_t(r.output[at + 1]), p.g);
                ASSERT_EQ(uint8_t(r.output[at + 2]), p.b);
            }
    }
}

TEST(CopyBitmapToDIB, RectanglesOutsideTheImageGiveNoBlock) {
    TIEBitmap b(4, 4, ie24RGB);
    // Right limit past the width, right limit left of the left one, negative left, and an empty
    // bitmap: all give an empty block.
    EXPECT_TRUE(_CopyBitmaptoDIBEx(&b, 0, 0, 5, 4, 72, 72).empty());
    EXPECT_TRUE(_CopyBitmaptoDIBEx(&b, 3, 0, 2, 4, 72, 72).empty());
    EXPECT_TRUE(_CopyBitmaptoDIBEx(&b, -1, 0, 2, 4, 72, 72).empty());
    TIEBitmap empty;
    EXPECT_TRUE(_CopyBitmaptoDIBEx(&empty, 0, 0, 0, 0, 72, 72).empty());
}

TEST(ExpandBWToRGB24, BitsBecomeBlackAndWhitePixels) {
    // ExpandBWToRGB24 reads MonoExpandTable, which is built here first.
    BuildMonoExpandTable();
    TBitmap src;
    src.SetPixelFormat(pf1bit);
    src.SetSize(11, 2);
    std::memset(src.ScanLine(0), 0, size_t(src.RowLength()));
    std::memset(src.ScanLine(1), 0, size_t(src.RowLength()));
    src.ScanLine(0)[0] = 0xA0;  // pixels 0 and 2
    src.ScanLine(0)[1] = 0x20;  // pixel 10
    // The five low bits of this byte lie past width 11 and must not appear in the output.
    src.ScanLine(1)[1] = 0xFF;  // pixels 8..10 (the rest is beyond the width)
    TBitmap dst;
    std::vector<int32_t> reports;
    TIEProgressRecord progress;
    progress.OnProgress = [&](TObject*, int32_t p) { reports.push_back(p); };
    // The destination takes size and 24-bit format from the source; the handler records each
    // progress value.
    ExpandBWToRGB24(&src, &dst, progress);
    ASSERT_EQ(dst.PixelFormat(), pf24bit);
    ASSERT_EQ(dst.Width(), 11);
    ASSERT_EQ(dst.Height(), 2);
    const bool expected[2][11] = {{1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1}};
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 11; ++x)
            for (int c = 0; c < 3; ++c) ASSERT_EQ(dst.ScanLine(y)[x * 3 + c], expected[y][x] ? 255 : 0) << x << "," << y;
    // Trunc(100 / 2.5 x rows done)
    EXPECT_EQ(reports, (std::vector<int32_t>{40, 80}));
}

TEST(CopyTBitmapPixels, CopiesPixelsAndShapesEmptyCopies) {
    TBitmap src;
    src.SetPixelFormat(pf8bit);
    src.SetSize(5, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) src.ScanLine(y)[x] = uint8_t(y * 10 + x);
    TBitmap dst;
    dst.SetPixelFormat(pf24bit);
    dst.SetSize(2, 2);
    // The destination's earlier 24-bit format and 2 x 2 size are replaced by the source's.
    CopyTBitmapPixels(&src, &dst);
    ASSERT_EQ(dst.PixelFormat(), pf8bit);
    ASSERT_EQ(dst.Width(), 5);
    for (int32_t y = 0; y < 3; ++y) EXPECT_EQ(std::memcmp(dst.ScanLine(y), src.ScanLine(y), 5), 0);
    auto clone = CloneTBitmap(&src);
    // The clone holds the source pixels: 2 * 10 + 4 = 24.
    EXPECT_EQ(clone->ScanLine(2)[4], 24);
    TBitmap empty;
    empty.SetPixelFormat(pf1bit);
    // An empty source gives a 1 x 1 destination in the source's format, not a 0 x 0 one.
    CopyTBitmapPixels(&empty, &dst);
    EXPECT_EQ(dst.Width(), 1);
    EXPECT_EQ(dst.Height(), 1);
    EXPECT_EQ(dst.PixelFormat(), pf1bit);
}
