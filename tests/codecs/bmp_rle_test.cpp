// The run-length coders of the BMP codec: encoded rows worked out by hand, and decoding
// of hand-made data including codes that point outside the picture.
#include <gtest/gtest.h>

#include "codecs/bmp/bmprle.h"
#include "tests/codecs/bmp_support.h"

using namespace bmptest;

namespace {

// The buffer is sized by BMPRLERowBound for this row length, and the encoder's returned byte count
// trims it, so comparisons see only the encoded bytes.
std::vector<uint8_t> Encode(bool rle4, const std::vector<uint8_t>& row)
{
    std::vector<uint8_t> out(size_t(BMPRLERowBound(int32_t(row.size()))));
    const int32_t n = rle4 ? EncodeRLE4Row(row.data(), int32_t(row.size()), out.data())
                           : EncodeRLE8Row(row.data(), int32_t(row.size()), out.data());
    out.resize(size_t(n));
    return out;
}

std::vector<uint8_t> Repeat(uint8_t v, size_t n) { return std::vector<uint8_t>(n, v); }

// An 8-bit (or 4-bit) RLE file of width x height with the given data; table of 16 greys.
std::vector<uint8_t> RLEFile(int32_t width, int32_t height, bool rle4, const std::vector<uint8_t>& data,
                             bool topDown = false)
{
    std::vector<uint32_t> table;
    // Entry i is i x 0x111111, so all three colour bytes equal i. Entry 15 is 0xFFFFFF, white.
    for (uint32_t i = 0; i < 16; ++i) table.push_back(i * 0x111111u);
    // Compression 2 for 4-bit data and 1 for 8-bit. A negative height marks the data as top row
    // first.
    return MakeBMP(width, topDown ? -height : height, rle4 ? 4 : 8, rle4 ? 2 : 1, table, data);
}

// The palette indices of the decoded rows, top row first.
std::vector<std::vector<uint8_t>> Indices(const TReadResult& r)
{
    // Copies GetWidth bytes per scanline, which holds only for a bitmap kept at one byte per
    // pixel, as the native reads here are.
    std::vector<std::vector<uint8_t>> rows;
    for (int32_t y = 0; y < r.Bitmap->GetHeight(); ++y) {
        const auto* p = static_cast<const uint8_t*>(r.Bitmap->GetScanline(y));
        rows.emplace_back(p, p + r.Bitmap->GetWidth());
    }
    return rows;
}

}  // namespace

TEST(BMPRLE, EncodedRows)
{
    struct Case {
        const char* what;
        bool rle4;
        std::vector<uint8_t> row, code;
    };
    // Each code ends its row with 0, 0. For example, {7, 4, 4, 1, 2} gives 1,7 then 2,4, and the
    // two different pixels 1, 2 come out as two runs of one rather than an absolute run.
    const Case cases[] = {
        {"run and literal", false, {5, 5, 5, 1, 2, 3, 9}, {3, 5, 0, 4, 1, 2, 3, 9, 0, 0}},
        {"odd literal is padded", false, {1, 2, 3}, {0, 3, 1, 2, 3, 0, 0, 0}},
        {"single and pair literals are runs", false, {7, 4, 4, 1, 2}, {1, 7, 2, 4, 1, 1, 1, 2, 0, 0}},
        {"the last pixel never starts a run", false, {4, 4, 6}, {2, 4, 1, 6, 0, 0}},
        {"runs stop at 255", false, Repeat(9, 300), {255, 9, 45, 9, 0, 0}},
        {"RLE4 run repeats the index in both nibbles", true, {3, 3, 3, 3, 3}, {5, 0x33, 0, 0}},
        {"RLE4 pair literal is one run", true, {1, 2, 7, 7}, {2, 0x12, 2, 0x77, 0, 0}},
        {"RLE4 odd literal, high nibble last", true, {1, 2, 3, 4, 5}, {0, 5, 0x12, 0x34, 0x50, 0, 0, 0}},
        {"RLE4 single", true, {9}, {1, 0x90, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Encode(c.rle4, c.row), c.code) << c.what;
    // 300 different pixels: the literal is flushed when it reaches 256 pixels, as an
    // absolute run of 255 (odd: padded) and a single pixel; then 44 more.
    std::vector<uint8_t> row(300);
    // Even positions get 0..127 and odd positions get 200..206, so neighbouring pixels always
    // differ and the encoder never finds a run.
    for (size_t i = 0; i < row.size(); ++i) row[i] = uint8_t(i % 2 == 0 ? i / 2 % 128 : 200 + i % 7);
    std::vector<uint8_t> expected = {0, 255};
    expected.insert(expected.end(), row.begin(), row.begin() + 255);
    // After the 255 literal bytes comes a 0 pad byte for the odd length. The 256th pixel follows
    // as a run of one, then 0, 44 opens an absolute run of the remaining 44 pixels, which is even
    // and needs no pad.
    expected.insert(expected.end(), {0, 1, row[255], 0, 44});
    expected.insert(expected.end(), row.begin() + 256, row.end());
    expected.insert(expected.end(), {0, 0});
    EXPECT_EQ(Encode(false, row), expected);
}

TEST(BMPRLE, DecodingStaysInsideThePicture)
{
    struct Case {
        const char* what;
        bool rle4;
        std::vector<uint8_t> data;
        std::vector<std::vector<uint8_t>> rows;  // top row first, 4 x 2 image
        bool dataShort;  // the data end before the picture does
    };
    // For example, "delta past the right edge, then a run" moves 255 pixels right, so the run 2, 7
    // falls outside and is dropped. The 0, 0 that follows starts the top row, where 1, 8 lands at
    // x = 0.
    const Case cases[] = {
        // Bottom row first in the data.
        {"runs and end of line", false, {2, 1, 2, 2, 0, 0, 4, 3, 0, 1}, {{3, 3, 3, 3}, {1, 1, 2, 2}}, false},
        {"run longer than the row", false, {6, 5, 0, 0, 1, 6, 0, 1}, {{6, 0, 0, 0}, {5, 5, 5, 5}}, false},
        {"absolute run past the right edge", false, {0, 5, 1, 2, 3, 4, 9, 0, 0, 1}, {{0, 0, 0, 0}, {1, 2, 3, 4}},
         false},
        {"delta past the right edge, then a run", false, {0, 2, 255, 0, 2, 7, 0, 0, 1, 8, 0, 1},
         {{8, 0, 0, 0}, {0, 0, 0, 0}}, false},
        {"delta after a few pixels", false, {1, 1, 0, 2, 2, 1, 1, 9, 0, 1}, {{0, 0, 0, 9}, {1, 0, 0, 0}}, false},
        {"delta past the top ends the data", false, {1, 1, 0, 2, 0, 5, 1, 9}, {{0, 0, 0, 0}, {1, 0, 0, 0}}, false},
        {"data ending in an absolute run", false, {0, 4, 1, 2}, {{0, 0, 0, 0}, {1, 2, 0, 0}}, true},
        {"data ending in a delta", false, {1, 3, 0, 2, 1}, {{0, 0, 0, 0}, {3, 0, 0, 0}}, true},
        {"end of line past the top", false, {0, 0, 0, 0, 0, 0, 2, 4}, {{0, 0, 0, 0}, {0, 0, 0, 0}}, false},
        {"last row filled, closing codes left out", false, {4, 1, 0, 0, 4, 2}, {{2, 2, 2, 2}, {1, 1, 1, 1}}, false},
        {"data ending inside the last row", false, {4, 1, 0, 0, 3, 2}, {{2, 2, 2, 0}, {1, 1, 1, 1}}, true},
        {"data ending after the first row", false, {4, 1, 0, 0}, {{0, 0, 0, 0}, {1, 1, 1, 1}}, true},
        {"RLE4 run past the right edge", true, {7, 0x12, 0, 0, 2, 0x34, 0, 1}, {{3, 4, 0, 0}, {1, 2, 1, 2}}, false},
        {"RLE4 absolute run past the edge", true, {0, 6, 0x12, 0x34, 0x56, 0, 0, 1}, {{0, 0, 0, 0}, {1, 2, 3, 4}},
         false},
        {"RLE4 delta past the edge", true, {0, 2, 200, 0, 2, 0x55, 0, 0, 1, 0x60, 0, 1}, {{6, 0, 0, 0}, {0, 0, 0, 0}},
         false},
        {"RLE4 data ending in the first row", true, {2, 0x12}, {{0, 0, 0, 0}, {1, 2, 0, 0}}, true},
    };
    for (const Case& c : cases) {
        // A native read keeps palette indices, so Indices can compare the index values directly.
        const TReadResult r = ReadBytes(RLEFile(4, 2, c.rle4, c.data), true);
        ASSERT_FALSE(r.Aborted) << c.what;
        EXPECT_EQ(Indices(r), c.rows) << c.what;
        // BMPDataShort must be set only when the data end before the picture is complete. A delta
        // or end of line past the top ends decoding without setting it.
        EXPECT_EQ(r.Params->BMPDataShort, c.dataShort ? 1 : 0) << c.what;
    }
    // Top-down data: the first data row is the top row.
    const TReadResult r = ReadBytes(RLEFile(4, 2, false, {4, 1, 0, 0, 4, 2, 0, 1}, true), true);
    // The same codes read bottom-up would put the 2s in the top row.
    EXPECT_EQ(Indices(r), (std::vector<std::vector<uint8_t>>{{1, 1, 1, 1}, {2, 2, 2, 2}}));
}

TEST(BMPRLE, ColoursThroughTheTableAndProgressPerLine)
{
    // 3 x 3, RLE8: index 15 (white) and an index past the 16-entry table (black).
    const TReadResult r = ReadBytes(RLEFile(3, 3, false, {3, 15, 0, 0, 1, 200, 0, 0, 0, 1}));
    // Without a native read the decoded pixels come out as 24-bit colour.
    ASSERT_FALSE(r.Aborted);
    ASSERT_EQ(r.Bitmap->GetPixelFormat(), ie24RGB);
    const auto* bottom = static_cast<const uint8_t*>(r.Bitmap->GetScanline(2));
    const auto* middle = static_cast<const uint8_t*>(r.Bitmap->GetScanline(1));
    // Scanline 2 is the bottom row, the first one in the data. Its three pixels of entry 15 give
    // nine bytes of 255.
    EXPECT_EQ(std::vector<uint8_t>(bottom, bottom + 9), Repeat(255, 9));
    // Only the first pixel of the middle row is set, to index 200. It lies past the table and
    // reads as black.
    EXPECT_EQ(std::vector<uint8_t>(middle, middle + 3), Repeat(0, 3));
    // Progress at each end of line: (height - y) x 100 / height.
    EXPECT_EQ(r.Percentages, (std::vector<int32_t>{66, 100}));
}

TEST(BMPRLE, WrittenRowsDecodeBack)
{
    // Widths 255, 256 and 600 push runs and literals past the 255-pixel limit of one code.
    for (bool rle4 : {false, true})
        for (int32_t width : {1, 2, 3, 7, 255, 256, 600}) {
            std::vector<uint8_t> row(static_cast<size_t>(width));
            // Every position with i / 3 % 5 == 0 gets 7, which gives runs of three between
            // stretches of varied pixels. Taking the value modulo 16 keeps RLE4 indices within one
            // nibble.
            for (int32_t i = 0; i < width; ++i) row[size_t(i)] = uint8_t((i / 3 % 5 == 0 ? 7 : i * 13 + i / 40) % (rle4 ? 16 : 256));
            auto data = Encode(rle4, row);
            // The encoded row already ends with 0, 0. The added 0, 1 closes the bitmap, so the
            // one-row file is not reported short.
            data.insert(data.end(), {0, 1});
            const TReadResult r = ReadBytes(RLEFile(width, 1, rle4, data), true);
            ASSERT_FALSE(r.Aborted);
            EXPECT_EQ(Indices(r)[0], row) << (rle4 ? "RLE4 " : "RLE8 ") << width;
        }
}
