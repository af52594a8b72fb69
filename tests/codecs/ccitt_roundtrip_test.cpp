// Rows coded by the CCITT encoders decode to the same rows, and the coded bits are the
// T.4 / T.6 codes worked out by hand.
#include <gtest/gtest.h>

#include <cstring>

#include "codecs/tiff/ccitt.h"
#include "codecs/tiff/ccittcoder.h"
#include "tests/codecs/ccitt_support.h"

using ccitttest::MakePage;
using ccitttest::TPage;

namespace {

// One call per row shares the pending byte, its bit count and the reference line; the closing call
// with a null row must flush every pending bit and release the reference line, as the checks show.
std::vector<uint8_t> EncodePage(TCCITTLineKind kind, const TPage& page, int32_t fillOrder)
{
    std::vector<uint8_t> out;
    uint8_t pendingByte = 0;
    int32_t pendingBits = 0;
    std::unique_ptr<uint8_t[]> ref;
    for (int32_t y = 0; y < page.Height; ++y)
        CCITTEncodeRow(kind, page.Row(y), page.Width, out, pendingByte, pendingBits, ref, fillOrder);
    CCITTEncodeRow(kind, nullptr, page.Width, out, pendingByte, pendingBits, ref, fillOrder);
    EXPECT_EQ(pendingBits, 0);
    EXPECT_EQ(ref, nullptr);
    return out;
}

// Decodes a G3 2-D or G4 page; the result has the encoder's polarity (1 = black).
TPage DecodePage(const std::vector<uint8_t>& data, int32_t width, int32_t height, int32_t fillOrder)
{
    TPage page(width, height);
    // All ones is a white row in the decoder's polarity, the imaginary line above row 0.
    std::vector<uint8_t> ref((width + 7) / 8, 0xFF);
    std::vector<uint8_t> row((width + 7) / 8);
    // Each decode returns the bit position where the next row begins.
    int64_t pos = 0;
    for (int32_t y = 0; y < height; ++y) {
        pos = DecodeFax2DLine(row.data(), data.data(), int64_t(data.size()), width, ref.data(), pos,
                              {.FillOrder = fillOrder});
        for (size_t i = 0; i < row.size(); ++i) page.Row(y)[i] = uint8_t(~row[i]);
    }
    return page;
}

// Sizes are not checked here; callers pass pages of equal size.
void ExpectSamePixels(const TPage& a, const TPage& b, const std::string& what)
{
    for (int32_t y = 0; y < a.Height; ++y)
        for (int32_t x = 0; x < a.Width; ++x)
            if (a.Get(x, y) != b.Get(x, y)) {
                ADD_FAILURE() << what << ": first difference at " << x << "," << y;
                return;
            }
}

// The first count bits, most significant first, to compare with codes written out by hand.
std::string Bits(const std::vector<uint8_t>& bytes, size_t count)
{
    std::string s;
    for (size_t i = 0; i < count; ++i) s += (bytes[i / 8] >> (7 - i % 8)) & 1 ? '1' : '0';
    return s;
}

// Bit i moves to bit 7 - i, e.g. 0xF4 becomes 0x2F.
uint8_t Reverse(uint8_t b)
{
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i)) r |= uint8_t(0x80 >> i);
    return r;
}

}  // namespace

// Widths from 1 to 6000 with rows of 2560 or more reach the make-up codes; each page is coded with
// both kinds and both fill orders.
TEST(CCITTRoundTrip, G3TwoDAndG4DecodeToTheSameRows)
{
    struct Case {
        const char* kind;
        int32_t width, height;
    };
    const Case cases[] = {
        {"noise", 1, 5},       {"noise", 7, 9},        {"noise", 33, 20},   {"alternate", 64, 8},
        {"alternate", 31, 7},  {"stripes", 100, 30},   {"blocks", 517, 60}, {"firstblack", 90, 12},
        {"black", 40, 4},      {"white", 2600, 3},     {"sparse", 5000, 6}, {"blocks", 2561, 5},
        {"black", 6000, 2},    {"firstblack", 2563, 4},
    };
    for (const Case& c : cases)
        for (TCCITTLineKind kind : {clkG3TwoD, clkG4})
            for (int32_t fillOrder : {1, 2}) {
                const TPage page = MakePage(c.kind, c.width, c.height, 1234);
                const auto data = EncodePage(kind, page, fillOrder);
                const TPage back = DecodePage(data, c.width, c.height, fillOrder);
                ExpectSamePixels(page, back,
                                 std::string(c.kind) + " " + std::to_string(c.width) + "x" +
                                     std::to_string(c.height) + (kind == clkG4 ? " G4" : " G3") +
                                     " fill order " + std::to_string(fillOrder));
            }
}

// The same page with padding bits set to 0 and then to 1 must give the same bytes, so the encoder
// reads only Width pixels.
TEST(CCITTRoundTrip, PaddingBitsDoNotChangeTheCode)
{
    for (TCCITTLineKind kind : {clkG3TwoD, clkG4}) {
        TPage zeros = MakePage("noise", 45, 10, 7);
        TPage ones = zeros;
        zeros.FillPadding(false);
        ones.FillPadding(true);
        EXPECT_EQ(EncodePage(kind, zeros, 1), EncodePage(kind, ones, 1));
    }
}

// Fill order 2 changes only the bit order inside each byte, not the length or the codes.
TEST(CCITTRoundTrip, FillOrderTwoIsTheBitReversedOutput)
{
    const TPage page = MakePage("blocks", 300, 25, 3);
    for (TCCITTLineKind kind : {clkG3TwoD, clkG4}) {
        const auto msb = EncodePage(kind, page, 1);
        auto lsb = EncodePage(kind, page, 2);
        ASSERT_EQ(msb.size(), lsb.size());
        for (auto& b : lsb) b = Reverse(b);
        EXPECT_EQ(msb, lsb);
    }
}

TEST(CCITTCodes, AllWhiteG4PageIsOneV0PerRowThenEOFB)
{
    const TPage page(50, 3);  // all 0 bits: white
    const auto data = EncodePage(clkG4, page, 1);
    // 1 1 1, EOL, EOL, then zero bits to the byte boundary.
    EXPECT_EQ(data, (std::vector<uint8_t>{0xE0, 0x02, 0x00, 0x20}));
    const TPage back = DecodePage(data, 50, 3, 1);
    ExpectSamePixels(page, back, "white G4");
}

// Each row is coded as white and black runs from a white start; the first case takes 8 + 3 + 4 =
// 15 bits, so one byte is written and 7 bits stay pending.
TEST(CCITTCodes, OneDimensionalRowsAndPendingBits)
{
    struct Case {
        std::vector<bool> pixels;
        std::string bits;
    };
    const std::string w0 = "00110101", b1 = "010", w7 = "1111";
    const Case cases[] = {
        // A first black pixel is coded after a white run of length 0.
        {{1, 0, 0, 0, 0, 0, 0, 0}, w0 + b1 + w7},
        {{0, 0, 0, 0, 0, 0, 0, 1}, "1111" /* white 7 */ + b1},
    };
    for (const Case& c : cases) {
        TPage page(int32_t(c.pixels.size()), 1);
        for (size_t x = 0; x < c.pixels.size(); ++x) page.Set(int32_t(x), 0, c.pixels[x]);
        std::vector<uint8_t> out;
        uint8_t pendingByte = 0;
        int32_t pendingBits = 0;
        std::unique_ptr<uint8_t[]> ref;
        CCITTEncodeRow(clkOneD, page.Row(0), page.Width, out, pendingByte, pendingBits, ref, 1);
        // Written bytes and pending bits together hold exactly the code.
        EXPECT_EQ(out.size() * 8 + size_t(pendingBits), c.bits.size());
        out.push_back(pendingByte);
        EXPECT_EQ(Bits(out, c.bits.size()), c.bits);
        // The unfinished byte holds only the pending bits.
        EXPECT_EQ(uint8_t(pendingByte << pendingBits), 0);
    }
}

TEST(CCITTCodes, RunsLongerThan2560UseRepeatedMakeUpCodes)
{
    // White 3000 = make-up 2560, make-up 384, terminating 56; black 2561 = 2560 + 1.
    TPage page(5561, 1);
    for (int32_t x = 3000; x < 5561; ++x) page.Set(x, 0, true);
    std::vector<uint8_t> out;
    uint8_t pendingByte = 0;
    int32_t pendingBits = 0;
    std::unique_ptr<uint8_t[]> ref;
    CCITTEncodeRow(clkOneD, page.Row(0), page.Width, out, pendingByte, pendingBits, ref, 1);
    out.push_back(pendingByte);
    const std::string expected = std::string("000000011111") + "00110111" + "01011001" +
                                 "000000011111" + "010";
    EXPECT_EQ(Bits(out, expected.size()), expected);
    // 696 = (5561 + 7) / 8.
    std::vector<uint8_t> row(696);
    const int64_t end = DecodeFax1DLine(row.data(), out.data(), int64_t(out.size()), 5561, 0, 1);
    EXPECT_EQ(end, int64_t(expected.size()));
    // The decoder's 1 is white, so pixels before 3000 read 1 and the black run reads 0.
    for (int32_t x : {0, 2999, 3000, 5560}) EXPECT_EQ((row[x / 8] >> (7 - x % 8)) & 1, x < 3000 ? 1 : 0) << x;
}

// Each G3 2-D row starts with an EOL and a tag bit, 1 for a 1-D row and 0 for a 2-D one; row 1
// matches row 0, so it is three V0 codes.
TEST(CCITTCodes, G3RowsStartWithEOLAndTagFirstRowOneDimensional)
{
    TPage page(8, 2);
    page.Set(0, 0, true);  // row 0: black 1, white 7
    page.Set(0, 1, true);  // row 1 the same: V0 V0 against row 0
    const auto data = EncodePage(clkG3TwoD, page, 1);
    const std::string eol = "000000000001";
    const std::string expected = eol + "1" + "00110101" + "010" + "1111" + eol + "0" + "111" + eol;
    // 56 code bits fill exactly 7 bytes, and the check below shows any bits after the code are
    // zero.
    ASSERT_EQ(data.size(), (expected.size() + 7) / 8);
    EXPECT_EQ(Bits(data, expected.size()), expected);
    EXPECT_EQ(Bits(data, data.size() * 8).substr(expected.size()), std::string(data.size() * 8 - expected.size(), '0'));
}
