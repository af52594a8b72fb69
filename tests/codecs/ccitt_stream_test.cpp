// The stream entry points of the CCITT encoders: bytes and pending bits as the plain
// coder gives them, write failures reported through the flag.
#include <gtest/gtest.h>

#include <cstring>

#include "codecs/tiff/ccitt.h"
#include "codecs/tiff/ccittcoder.h"
#include "platform/rtl/classes.h"
#include "tests/codecs/ccitt_support.h"

namespace {

// Copies the bytes written so far.
std::vector<uint8_t> Contents(TMemoryStream& s)
{
    const auto* p = static_cast<const uint8_t*>(s.Memory());
    return {p, p + s.Size()};
}

// Takes at most Room bytes, then refuses.
class TShortStream : public TMemoryStream {
public:
    explicit TShortStream(int32_t room) : Room_(room) {}
    // Passes on at most Room_ bytes and returns the count written, so the encoder sees a short
    // write; once Room_ is 0 every write stores nothing.
    Integer Write(const void* Buffer, Integer Count) override
    {
        const Integer n = std::min(Count, Room_);
        Room_ -= n;
        return TMemoryStream::Write(Buffer, n);
    }

private:
    Integer Room_;
};

}  // namespace

TEST(CCITTStream, G3AndG4PagesWrittenToAStreamDecodeBack)
{
    const ccitttest::TPage page = ccitttest::MakePage("blocks", 211, 30, 17);
    using TEncoder = void (*)(const uint8_t*, int32_t, TStream*, uint8_t&, int32_t&, TCCITTReferenceLine&, bool*,
                              int32_t);
    // Both entry points share one signature; each pass uses its own stream, pending state,
    // reference line and flag.
    for (TEncoder encode : {TEncoder(&EncodeG3Fax2DLine), TEncoder(&EncodeG4FaxLine)}) {
        TMemoryStream stream;
        uint8_t pendingByte = 0;
        int32_t pendingBits = 0;
        TCCITTReferenceLine ref;
        bool failed = false;
        for (int32_t y = 0; y < page.Height; ++y)
            encode(page.Row(y), page.Width, &stream, pendingByte, pendingBits, ref, &failed, 1);
        encode(nullptr, page.Width, &stream, pendingByte, pendingBits, ref, &failed, 1);
        EXPECT_FALSE(failed);
        EXPECT_EQ(pendingBits, 0) << "the finishing call leaves nothing pending";
        EXPECT_EQ(ref, nullptr);
        const auto data = Contents(stream);
        std::vector<uint8_t> refRow((page.Width + 7) / 8, 0xFF), row(refRow.size());
        int64_t pos = 0;
        for (int32_t y = 0; y < page.Height; ++y) {
            pos = DecodeFax2DLine(row.data(), data.data(), int64_t(data.size()), page.Width, refRow.data(), pos, {});
            for (size_t i = 0; i < row.size(); ++i) {
                // Keeps only the pixels inside Width in the last byte: width 211 leaves 3 pixels,
                // mask 0xFF << 5 = 0xE0.
                const uint8_t mask = i + 1 < row.size() || page.Width % 8 == 0 ? 0xFF : uint8_t(0xFF << (8 - page.Width % 8));
                // Decoded rows have 1 = white and are inverted to compare with the page.
                ASSERT_EQ(uint8_t(~row[i]) & mask, page.Row(y)[i] & mask) << "row " << y << " byte " << i;
            }
        }
    }
}

TEST(CCITTStream, OneDimensionalRowsAndHuffmanRows)
{
    // Row 1: white 7 "1111", black 1 "010"; row 2: black 1 first: white 0, black 1, white 7.
    const uint8_t rows[2][4] = {{0x01}, {0x80}};
    TMemoryStream oneD;
    uint8_t pendingByte = 0;
    int32_t pendingBits = 0;
    EncodeFax1DLine(rows[0], 8, &oneD, pendingByte, pendingBits, nullptr, 1);
    EncodeFax1DLine(rows[1], 8, &oneD, pendingByte, pendingBits, nullptr, 1);
    // 1111010 00110101 010 1111 -> 11110100 01101010 and 101111 pending
    EXPECT_EQ(Contents(oneD), (std::vector<uint8_t>{0xF4, 0x6A}));
    // 7 + 15 = 22 bits: two full bytes and 6 bits "101111" left pending, stored high as 0xBC.
    EXPECT_EQ(pendingBits, 6);
    EXPECT_EQ(pendingByte, 0xBC);

    // Huffman rows start and end on byte boundaries; fill order 2 reverses each byte.
    for (int32_t fillOrder : {1, 2}) {
        TMemoryStream rle;
        EncodeHuffmanRLELine(rows[0], 8, &rle, nullptr, fillOrder);
        EncodeHuffmanRLELine(rows[1], 8, &rle, nullptr, fillOrder);
        const std::vector<uint8_t> msb = {0xF4, 0x35, 0x5E};
        const std::vector<uint8_t> lsb = {0x2F, 0xAC, 0x7A};
        EXPECT_EQ(Contents(rle), fillOrder == 1 ? msb : lsb);
        const auto data = Contents(rle);
        std::vector<uint8_t> row(1);
        // The return value is the number of bytes the row used: one for row 1, two for row 2; 0xFE
        // and 0x7F are the rows in the decoder's 1 = white polarity.
        EXPECT_EQ(DecodeHuffmanRLELine(row.data(), data.data(), 3, 8, fillOrder), 1);
        EXPECT_EQ(row[0], 0xFE);
        EXPECT_EQ(DecodeHuffmanRLELine(row.data(), data.data() + 1, 2, 8, fillOrder), 2);
        EXPECT_EQ(row[0], 0x7F);
    }
}

// The stream stops taking bytes after 5; the flag stays set while coding goes on, and the closing
// call still releases the reference line.
TEST(CCITTStream, ShortWritesSetTheFailureFlagAndCodingGoesOn)
{
    const ccitttest::TPage page = ccitttest::MakePage("noise", 64, 10, 2);
    TShortStream stream(5);
    uint8_t pendingByte = 0;
    int32_t pendingBits = 0;
    TCCITTReferenceLine ref;
    bool failed = false;
    for (int32_t y = 0; y < page.Height; ++y)
        EncodeG4FaxLine(page.Row(y), page.Width, &stream, pendingByte, pendingBits, ref, &failed, 1);
    EXPECT_TRUE(failed);
    EXPECT_NE(ref, nullptr);
    EncodeG4FaxLine(nullptr, page.Width, &stream, pendingByte, pendingBits, ref, &failed, 1);
    EXPECT_TRUE(failed);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(stream.Size(), 5);
}
