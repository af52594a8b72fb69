// The CCITT decoders on hand-made and damaged data: rows always end inside their
// width, nothing is read or written outside the buffers.
#include <gtest/gtest.h>

#include <random>

#include "codecs/tiff/ccitt.h"
#include "codecs/tiff/ccittcoder.h"
#include "tests/codecs/ccitt_support.h"

namespace {

// Packs a string of '0' and '1' into bytes, most significant bit first.
std::vector<uint8_t> Pack(const std::string& bits)
{
    std::vector<uint8_t> v((bits.size() + 7) / 8);
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1') v[i / 8] |= uint8_t(0x80 >> (i % 8));
    return v;
}

}  // namespace

TEST(CCITTDecode, TwoDimensionalEdgeCases)
{
    const std::string VL3 = "0000010", V0 = "1", VR3 = "0000011", P = "0001", H = "001";
    const std::string W2560 = "000000011111", B2560 = W2560;
    struct Case {
        const char* what;
        int32_t width;
        std::vector<uint8_t> ref;  // 1 = white
        std::string code;
        std::vector<uint8_t> row;
        int64_t end;  // bit position after the row
    };
    const Case cases[] = {
        // b1 = 0, a1 = -3 lands on pixel 0: a black run from 0 to the next change.
        {"VL3 at row start", 16, {0x7F, 0xFF}, VL3 + V0 + V0, {0x7F, 0xFF}, 9},
        {"VR3 past the right edge", 8, {0xFF}, VR3, {0xFF}, 7},
        {"pass beyond the width", 8, {0xFF}, P, {0xFF}, 4},
        {"horizontal runs longer than the row", 16, {0xFF, 0xFF}, H + W2560 + W2560 + "1100" + "0000110111",
         {0xFF, 0xFF}, 3 + 24 + 4 + 10},
        {"black make-up cut at the row end", 16, {0xFF, 0xFF}, H + "1000" + "0000001111" + "0000110111",
         {0xE0, 0x00}, 3 + 4 + 10 + 10},
        {"black make-up of 2560 cut", 16, {0xFF, 0xFF}, H + "0111" + B2560 + "0000110111", {0xC0, 0x00},
         3 + 4 + 12 + 10},
        // The data end in the middle of the row: the rest stays white.
        {"data ending mid-row", 16, {0xFF, 0xFF}, H + "1011" + "11", {0xF3, 0xFF}, 9 + 12},
    };
    for (const Case& c : cases) {
        const auto data = Pack(c.code);
        std::vector<uint8_t> ref = c.ref, row(c.ref.size());
        const int64_t end = DecodeFax2DLine(row.data(), data.data(), int64_t(data.size()), c.width, ref.data(), 0, {});
        EXPECT_EQ(row, c.row) << c.what;
        EXPECT_EQ(ref, c.row) << c.what << ": the row becomes the reference";
        EXPECT_EQ(end, c.end) << c.what;
    }
}

TEST(CCITTDecode, EndOfLineWithFillBits)
{
    const std::string EOL = "000000000001";
    const std::string row1D = "0111" /* white 2 */ + std::string("0010") /* black 6 */;
    // One-dimensional rows accept up to 20 zero bits before an EOL.
    for (int32_t fill : {0, 5, 20}) {
        const auto data = Pack(std::string(size_t(fill), '0') + EOL + row1D);
        std::vector<uint8_t> row(1);
        EXPECT_EQ(DecodeFax1DLine(row.data(), data.data(), int64_t(data.size()), 8, 0, 1), fill + 12 + 8);
        EXPECT_EQ(row[0], 0xC0) << fill;
    }
    // Two-dimensional rows: only with AllowFillBits; tag bit 1 switches to 1-D coding.
    const auto data = Pack("00000" + EOL + "1" + row1D);
    std::vector<uint8_t> ref(1, 0xFF), row(1);
    EXPECT_EQ(DecodeFax2DLine(row.data(), data.data(), int64_t(data.size()), 8, ref.data(), 0, {.AllowFillBits = true}),
              5 + 12 + 1 + 8);
    EXPECT_EQ(row[0], 0xC0);
    ref[0] = 0xFF;
    DecodeFax2DLine(row.data(), data.data(), int64_t(data.size()), 8, ref.data(), 0, {});
    EXPECT_NE(row[0], 0xC0);
}

TEST(CCITTDecode, EndOfLineInsideARowIsLeftForTheNextRow)
{
    const std::string EOL = "000000000001";
    // Row 1: white 4, black 2, then the EOL of row 2 (tag 1: white 2, black 6).
    const auto data = Pack("001" + std::string("1011") + "11" + EOL + "1" + "0111" + "0010");
    std::vector<uint8_t> ref(2, 0xFF), row(2);
    const int64_t end = DecodeFax2DLine(row.data(), data.data(), int64_t(data.size()), 16, ref.data(), 0, {});
    EXPECT_EQ(end, 9);
    EXPECT_EQ(row, (std::vector<uint8_t>{0xF3, 0xFF}));
    DecodeFax2DLine(row.data(), data.data(), int64_t(data.size()), 16, ref.data(), end, {});
    EXPECT_EQ(row, (std::vector<uint8_t>{0xC0, 0xFF}));
}

TEST(CCITTDecode, UncompressedMode)
{
    // Extension code, "1" (black), "01" (white, black), "000001" (five white), exit with
    // two white pixels ("000000001") and tag 0, then V0 to the end of the row.
    const std::string code = "0000001111" + std::string("1") + "01" + "000001" + "000000001" + "0" + "1";
    const auto data = Pack(code);
    std::vector<uint8_t> ref(2, 0xFF), row(2);
    DecodeFax2DLine(row.data(), data.data(), int64_t(data.size()), 16, ref.data(), 0, {});
    // pixels: B W B W W W W W W W, then white to the end.
    EXPECT_EQ(row, (std::vector<uint8_t>{0x5F, 0xFF}));
}

TEST(CCITTDecode, DamagedDataNeverLeavesTheBuffers)
{
    std::mt19937 rng(20261210);
    const ccitttest::TPage page = ccitttest::MakePage("blocks", 203, 40, 11);
    std::vector<std::vector<uint8_t>> valid;
    for (TCCITTLineKind kind : {clkG3TwoD, clkG4}) {
        std::vector<uint8_t> out;
        uint8_t pb = 0;
        int32_t pn = 0;
        std::unique_ptr<uint8_t[]> ref;
        for (int32_t y = 0; y < page.Height; ++y) CCITTEncodeRow(kind, page.Row(y), page.Width, out, pb, pn, ref, 1);
        CCITTEncodeRow(kind, nullptr, page.Width, out, pb, pn, ref, 1);
        valid.push_back(out);
    }
    auto decodeAll = [](const std::vector<uint8_t>& data, int32_t width, int32_t rows, int32_t fillOrder, bool fill) {
        // Exactly sized buffers, so that the sanitizer sees any stray access.
        std::vector<uint8_t> ref((width + 7) / 8, 0xFF), row((width + 7) / 8);
        auto copy = std::make_unique<uint8_t[]>(data.size() + 1);
        std::copy(data.begin(), data.end(), copy.get());
        int64_t pos = 0;
        for (int32_t y = 0; y < rows; ++y) {
            const int64_t next = DecodeFax2DLine(row.data(), copy.get(), int64_t(data.size()), width, ref.data(), pos,
                                                 {.FillOrder = fillOrder, .AllowFillBits = fill});
            EXPECT_GE(next, pos);
            pos = next;
        }
        pos = 0;
        for (int32_t y = 0; y < rows && pos < int64_t(data.size()) * 8; ++y)
            pos = DecodeFax1DLine(row.data(), copy.get(), int64_t(data.size()), width, pos, fillOrder);
        DecodeHuffmanRLELine(row.data(), copy.get(), int64_t(data.size()), width, fillOrder);
    };
    for (const auto& v : valid) {
        for (size_t len = 0; len <= v.size(); ++len)
            decodeAll(std::vector<uint8_t>(v.begin(), v.begin() + long(len)), page.Width, page.Height, 1, false);
        for (int i = 0; i < 1500; ++i) {
            auto d = v;
            for (int k = 0; k < 1 + int(rng() % 4); ++k) d[rng() % d.size()] ^= uint8_t(1 << (rng() % 8));
            decodeAll(d, page.Width, page.Height, 1 + int(rng() % 2), rng() & 1);
        }
    }
    for (int i = 0; i < 500; ++i) {
        std::vector<uint8_t> d(rng() % 64);
        for (auto& b : d) b = uint8_t(rng() % 4 == 0 ? 0 : rng());
        decodeAll(d, 1 + int32_t(rng() % 300), 4, 1, rng() & 1);
    }
}
