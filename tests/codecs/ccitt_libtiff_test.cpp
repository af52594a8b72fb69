// Strips coded here are read by libtiff (tiffinfo -D, and ImageMagick's TIFF reader to
// PBM) as the same image; and G4 strips written by tiffcp decode here to the same rows.
#include <gtest/gtest.h>

#include "codecs/tiff/ccitt.h"
#include "codecs/tiff/ccittcoder.h"
#include "tests/codecs/ccitt_support.h"
#include "tests/support/byteorder.h"
#include "tests/support/support.h"

using ccitttest::MakePage;
using ccitttest::TPage;
using namespace testsupport;

namespace {

// The coded bytes of one strip; MakeTIFF takes their size as the strip's byte count and appends
// the strips after the IFD in this vector's order.
struct TStrip {
    std::vector<uint8_t> Data;
};

// A little-endian single-page bilevel TIFF, WhiteIsZero (0 bits white, as coded here).
std::vector<uint8_t> MakeTIFF(const TPage& page, int32_t compression, int32_t fillOrder, int32_t rowsPerStrip,
                              const std::vector<TStrip>& strips, uint32_t t4Options = 1)
{
    // One 12-byte IFD entry; a single SHORT or LONG sits in value itself, and since value is
    // written as a little-endian 32-bit word, a SHORT lands in the field's first two bytes, where
    // TIFF reads it.
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    // TIFF field type codes.
    const uint16_t SHORT = 3, LONG = 4;
    // Standard tags in ascending order, as TIFF requires: width, length, bits per sample,
    // compression, photometric 0 (WhiteIsZero), fill order, strip offsets, samples per pixel, rows
    // per strip, strip byte counts; the two strip entries hold 0 until the layout below is known.
    std::vector<Entry> entries = {
        {256, LONG, 1, uint32_t(page.Width)}, {257, LONG, 1, uint32_t(page.Height)},
        {258, SHORT, 1, 1}, {259, SHORT, 1, uint32_t(compression)}, {262, SHORT, 1, 0},
        {266, SHORT, 1, uint32_t(fillOrder)}, {273, LONG, uint32_t(strips.size()), 0},
        {277, SHORT, 1, 1}, {278, LONG, 1, uint32_t(rowsPerStrip)}, {279, LONG, uint32_t(strips.size()), 0},
    };
    // Tag 292 (T4Options) is added only for compression 3 and still keeps the tags ascending;
    // callers pass 1 for 2-D coding and 0 for 1-D.
    if (compression == 3) entries.push_back({292, LONG, 1, t4Options});  // 1: two-dimensional coding
    // Count word, 12 bytes per entry and the 4-byte next-IFD offset; with 11 entries that is 2 +
    // 132 + 4 = 138, so data starts at 146.
    const uint32_t ifdSize = 2 + 12 * uint32_t(entries.size()) + 4;
    uint32_t next = 8 + ifdSize;
    // With one strip its offset and count fit in the entries; with n strips, n offsets and then n
    // counts follow the IFD, taking 8 * n bytes before the first strip.
    const uint32_t arrays = next;  // strip offsets and counts when there are several
    if (strips.size() > 1) next += 8 * uint32_t(strips.size());
    std::vector<uint32_t> offsets, counts;
    for (const TStrip& s : strips) {
        offsets.push_back(next);
        counts.push_back(uint32_t(s.Data.size()));
        next += uint32_t(s.Data.size());
    }
    for (Entry& e : entries) {
        // offsets[0] and counts[0] need at least one strip.
        if (e.tag == 273) e.value = strips.size() > 1 ? arrays : offsets[0];
        if (e.tag == 279) e.value = strips.size() > 1 ? arrays + 4 * uint32_t(strips.size()) : counts[0];
    }
    // Byte order "II" and magic 42, then the first IFD at offset 8, right after this header.
    std::vector<uint8_t> f = {'I', 'I', 42, 0};
    AppendLE32(f, 8);
    AppendLE16(f, uint32_t(entries.size()));
    for (const Entry& e : entries) {
        AppendLE16(f, e.tag);
        AppendLE16(f, e.type);
        AppendLE32(f, e.count);
        AppendLE32(f, e.value);
    }
    // A zero next-IFD offset ends the chain: the file has one page.
    AppendLE32(f, 0);
    if (strips.size() > 1) {
        for (uint32_t o : offsets) AppendLE32(f, o);
        for (uint32_t c : counts) AppendLE32(f, c);
    }
    // Strips go out in the same order their offsets were summed above.
    for (const TStrip& s : strips) f.insert(f.end(), s.Data.begin(), s.Data.end());
    return f;
}

// Codes each strip as its own stream: pending bits and the reference line start empty per strip,
// so no strip depends on an earlier one.
std::vector<TStrip> EncodeStrips(TCCITTLineKind kind, const TPage& page, int32_t rowsPerStrip, int32_t fillOrder)
{
    std::vector<TStrip> strips;
    for (int32_t y0 = 0; y0 < page.Height; y0 += rowsPerStrip) {
        TStrip s;
        uint8_t pendingByte = 0;
        int32_t pendingBits = 0;
        std::unique_ptr<uint8_t[]> ref;
        for (int32_t y = y0; y < std::min(page.Height, y0 + rowsPerStrip); ++y) {
            // Compression 2 starts every row on a byte: the partial byte is pushed after the row,
            // and zeroing the count before the next row keeps it from being pushed again.
            if (kind == clkOneD) pendingBits = 0;  // Huffman rows: each starts on a byte
            CCITTEncodeRow(kind, page.Row(y), page.Width, s.Data, pendingByte, pendingBits, ref, fillOrder);
            if (kind == clkOneD && pendingBits > 0) s.Data.push_back(pendingByte);
        }
        // The call with a null row ends the strip's code; any leftover bits then become one last
        // byte.
        CCITTEncodeRow(kind, nullptr, page.Width, s.Data, pendingByte, pendingBits, ref, fillOrder);
        if (pendingBits > 0) s.Data.push_back(pendingByte);
        strips.push_back(std::move(s));
    }
    return strips;
}

// A binary PBM (P4: 1 = black, rows padded to bytes).
TPage ReadPBM(const std::vector<uint8_t>& f)
{
    // Reads the three header tokens (magic, width, height), skipping white space and '#' comments;
    // values.at throws if the file ends before the width or height.
    std::string header;
    size_t i = 0;
    int fields = 0;
    std::vector<int32_t> values;
    while (i < f.size() && fields < 3) {
        while (i < f.size() && isspace(f[i])) ++i;
        if (i < f.size() && f[i] == '#') {
            while (i < f.size() && f[i] != '\n') ++i;
            continue;
        }
        std::string tok;
        while (i < f.size() && !isspace(f[i])) tok += char(f[i++]);
        if (fields == 0) EXPECT_EQ(tok, "P4");
        else values.push_back(std::stoi(tok));
        ++fields;
    }
    // After the height token, exactly one white-space byte comes before the raster.
    ++i;  // the single white space before the data
    TPage page(values.at(0), values.at(1));
    const size_t rowBytes = (page.Width + 7) / 8;
    EXPECT_GE(f.size(), i + rowBytes * page.Height);
    // Only rows fully inside the file are copied, so a short file fails the check above instead of
    // reading past its end; PBM's 1 = black matches TPage, so nothing is inverted.
    for (int32_t y = 0; y < page.Height && i + rowBytes * (y + 1) <= f.size(); ++y)
        std::copy_n(f.begin() + long(i + rowBytes * y), rowBytes, page.Row(y));
    return page;
}

// Compares only pixels inside Width, so padding bits may differ; it reports the first differing
// pixel and stops.
void ExpectSamePixels(const TPage& a, const TPage& b, const std::string& what)
{
    ASSERT_EQ(a.Width, b.Width) << what;
    ASSERT_EQ(a.Height, b.Height) << what;
    for (int32_t y = 0; y < a.Height; ++y)
        for (int32_t x = 0; x < a.Width; ++x)
            if (a.Get(x, y) != b.Get(x, y)) {
                ADD_FAILURE() << what << ": first difference at " << x << "," << y;
                return;
            }
}

}  // namespace

// Writes one TIFF per case, has tiffinfo -D decode every strip, then has convert write each file
// to PBM for a pixel-by-pixel comparison with the page that was coded.
TEST(CCITTLibtiff, StripsCodedHereReadInLibtiff)
{
    REQUIRE_TOOL("tiffinfo");
    REQUIRE_TOOL("convert");
    TempDir dir;
    struct Case {
        TCCITTLineKind kind;
        const char* page;
        int32_t width, height, rowsPerStrip, fillOrder;
    };
    const Case cases[] = {
        {clkG4, "blocks", 517, 64, 64, 1},     {clkG4, "noise", 45, 20, 7, 2},
        {clkG4, "sparse", 3000, 6, 6, 1},      {clkG3TwoD, "blocks", 517, 64, 64, 1},
        {clkG3TwoD, "noise", 45, 20, 7, 2},    {clkG3TwoD, "firstblack", 2700, 9, 5, 1},
        {clkG4, "alternate", 64, 16, 16, 1},   {clkG3TwoD, "stripes", 100, 30, 30, 1},
        {clkG3OneD, "blocks", 517, 64, 20, 1}, {clkG3OneD, "noise", 45, 20, 7, 2},
        {clkOneD, "blocks", 301, 30, 30, 1},   {clkOneD, "firstblack", 77, 9, 4, 2},
    };
    // One tool run for all files keeps the test quick.
    std::vector<TPage> pages;
    std::vector<std::string> names;
    std::string files;
    for (const Case& c : cases) {
        pages.push_back(MakePage(c.page, c.width, c.height, 99));
        const auto strips = EncodeStrips(c.kind, pages.back(), c.rowsPerStrip, c.fillOrder);
        // Indexed by the kind's value, so the order follows TCCITTLineKind.
        static const char* const Kinds[] = {"G3 2-D ", "G4 ", "Huffman ", "G3 1-D "};
        names.push_back(Kinds[c.kind] + std::string(c.page) + " fill order " + std::to_string(c.fillOrder));
        const std::string tif = dir.file("p" + std::to_string(pages.size() - 1) + ".tif");
        // TIFF compression 4 is T.6, 2 is the modified Huffman RLE and 3 is T.4 for both G3 kinds.
        const int32_t compression = c.kind == clkG4 ? 4 : c.kind == clkOneD ? 2 : 3;
        WriteFileBytes(tif, MakeTIFF(pages.back(), compression, c.fillOrder, c.rowsPerStrip, strips,
                                     c.kind == clkG3TwoD ? 1 : 0));
        files += " " + ShellQuote(tif);
    }
    const ToolResult info = RunTool(ToolPath("tiffinfo") + " -D" + files);
    EXPECT_EQ(info.exitCode, 0) << info.output;
    // "rror" and "arning" match the words whether they begin in upper or lower case.
    EXPECT_EQ(info.output.find("rror"), std::string::npos) << info.output;
    EXPECT_EQ(info.output.find("arning"), std::string::npos) << info.output;
    // The %d in the output name gives one PBM per input file, numbered from 0 in the order given,
    // so out-i.pbm belongs to pages[i].
    const ToolResult conv = RunTool(ToolPath("convert") + files + " " + ShellQuote(dir.file("out-%d.pbm")));
    ASSERT_EQ(conv.exitCode, 0) << conv.output;
    for (size_t i = 0; i < pages.size(); ++i)
        ExpectSamePixels(pages[i], ReadPBM(ReadFileBytes(dir.file("out-" + std::to_string(i) + ".pbm"))), names[i]);
}

// tiffcp compresses an uncompressed TIFF of the page in each mode; the strip is then decoded here
// row by row and compared with the page.
TEST(CCITTLibtiff, G4AndG3StripsFromTiffcpDecodeHere)
{
    REQUIRE_TOOL("tiffcp");
    REQUIRE_TOOL("convert");
    TempDir dir;
    const TPage page = MakePage("blocks", 333, 40, 5);
    // An uncompressed MinIsWhite TIFF of the page, compressed by tiffcp.
    TStrip raw;
    // TPage rows are padded to 32 bits, so only the (Width + 7) / 8 bytes of each row are copied,
    // giving the tightly packed rows that compression 1 expects.
    for (int32_t y = 0; y < page.Height; ++y) raw.Data.insert(raw.Data.end(), page.Row(y), page.Row(y) + (page.Width + 7) / 8);
    WriteFileBytes(dir.file("raw.tif"), MakeTIFF(page, 1, 1, page.Height, {raw}));
    int n = 0;
    for (const std::string mode : {"g4", "g3:2d", "g3:2d:fill", "g3:1d", "g3:1d:fill"}) {
        const std::string out = dir.file("m" + std::to_string(n++) + ".tif");
        // -r 1000 is more than the page's 40 rows, so the output has a single strip whose offset
        // and count sit in the IFD entries.
        const ToolResult r = RunTool(ToolPath("tiffcp") + " -s -r 1000 -c " + mode + " " + ShellQuote(dir.file("raw.tif")) +
                                     " " + ShellQuote(out));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const auto f = ReadFileBytes(out);
        // Find the strip through the first IFD.
        const uint32_t ifd = LE32At(f, 4);
        uint32_t offset = 0, count = 0, fillOrder = 1;
        for (uint32_t i = 0; i < LE16At(f, ifd); ++i) {
            const size_t e = ifd + 2 + 12 * i;
            const uint32_t tag = LE16At(f, e), type = LE16At(f, e + 2);
            // SHORT values are read from the first two bytes of the value field.
            const uint32_t value = type == 3 ? LE16At(f, e + 8) : LE32At(f, e + 8);
            if (tag == 273) offset = value;
            if (tag == 279) count = value;
            if (tag == 266) fillOrder = value;
        }
        // A zero count means no strip was found, and the decode below would have no data.
        ASSERT_GT(count, 0u);
        const std::vector<uint8_t> data(f.begin() + offset, f.begin() + offset + count);
        TPage back(page.Width, page.Height);
        // The decoder's 1 is white, so an all-ones reference is the white line before the first
        // row; pos carries the bit position from one row to the next.
        std::vector<uint8_t> ref((page.Width + 7) / 8, 0xFF), row(ref.size());
        int64_t pos = 0;
        // AllowFillBits is set for every 2-D mode because the ":fill" modes pad each EOL to a byte
        // boundary.
        const bool oneD = mode.find("1d") != std::string::npos;
        for (int32_t y = 0; y < page.Height; ++y) {
            pos = oneD ? DecodeFax1DLine(row.data(), data.data(), int64_t(data.size()), page.Width, pos,
                                         int32_t(fillOrder))
                       : DecodeFax2DLine(row.data(), data.data(), int64_t(data.size()), page.Width, ref.data(), pos,
                                         {.FillOrder = int32_t(fillOrder), .AllowFillBits = true});
            // Inverted back to the page's 1 = black.
            for (size_t i = 0; i < row.size(); ++i) back.Row(y)[i] = uint8_t(~row[i]);
        }
        ExpectSamePixels(page, back, mode);
    }
}
