// Maker notes: device identification, the tag block rewritten in little-endian order with
// its values fixed up, and the block written back in the device's byte order.
#include <gtest/gtest.h>

#include <string>

#include "io/ietagshandler.h"
#include "platform/rtl/classes.h"
#include "tests/support/byteorder.h"

namespace {

struct Bytes {
    std::vector<uint8_t> B;
    bool Little = true;
    Bytes& Raw(const std::string& s)
    {
        B.insert(B.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& N(uint32_t v, int n)
    {
        const std::endian order = Little ? std::endian::little : std::endian::big;
        if (n == 2)
            testsupport::AppendOrdered(B, static_cast<uint16_t>(v), order);
        else
            testsupport::AppendOrdered(B, v, order);
        return *this;
    }
};

// A type-3 maker note of the first Nikon row: header text, an "MM" TIFF header, then two
// entries; the 10-byte text value lies at offset 26 from the inner header.
std::vector<uint8_t> NikonNote()
{
    Bytes b;
    b.Little = false;
    b.Raw(std::string("Nikon\0\x02\x10\0\0", 10)).Raw("MM").N(42, 2).N(8, 4);
    b.N(2, 2);
    b.N(0x0002, 2).N(3, 2).N(2, 4).N(100, 2).N(200, 2);      // ISO: two SHORTs inline
    b.N(0x0004, 2).N(2, 2).N(10, 4).N(8 + 2 + 24 + 4, 4);   // quality text out of line
    b.N(0, 4);
    b.Raw(std::string("FINE     \0", 10));
    return b.B;
}

TEST(TagsHandler, NikonNoteReadBigEndianAndWrittenBack)
{
    const auto Note = NikonNote();
    TMemoryStream S;
    S.WriteBuffer("prefix", 6);
    S.WriteBuffer(Note.data(), int64_t(Note.size()));
    S.SetPosition(6);
    TIETagsHandler H;
    H.ReadFromStream(S, int32_t(Note.size()), true);
    EXPECT_EQ(H.DeviceInfo.Header, std::string("Nikon\0\x02\x10\0\0", 10));
    EXPECT_EQ(H.DeviceInfo.OffsetBase, 1);
    EXPECT_EQ(H.DeviceInfo.HeaderKind, 1);
    ASSERT_EQ(H.EntryCount, 2);
    // Little-endian entries: tag, type, count, value; the text moved behind the entries.
    const std::vector<uint8_t> Expected = {2, 0, 3, 0, 2, 0, 0, 0, 100, 0, 200, 0,
                                           4, 0, 2, 0, 10, 0, 0, 0, 26, 0, 0, 0};
    EXPECT_EQ(H.EntryArray, Expected);
    EXPECT_EQ(std::string(H.Entries.begin() + 26, H.Entries.end()), std::string("FINE     \0", 10));

    TMemoryStream Out;
    Out.WriteBuffer("0123", 4);
    const int32_t Written = WriteMakerNoteBlock(H, Out);
    const auto* D = static_cast<const uint8_t*>(Out.Memory());
    EXPECT_EQ(std::vector<uint8_t>(D + 4, D + Out.Size()), Note);
    EXPECT_EQ(Written, int32_t(Note.size()));

    TIETagsHandler Copy;
    Copy.Assign(H);
    EXPECT_EQ(Copy.EntryArray, H.EntryArray);
    EXPECT_EQ(Copy.RawData, H.RawData);
    EXPECT_EQ(Copy.DeviceInfo.Header, H.DeviceInfo.Header);
}

// Offsets of a note without inner header count from the enclosing structure; values
// outside the note keep no data; too many entries or too short a note leave it empty.
TEST(TagsHandler, OffsetsAndRefusals)
{
    Bytes b;  // little-endian, no header: count 2, a LONG pair out of line, one outside
    b.N(2, 2).N(1, 2).N(4, 2).N(2, 4).N(100 + 2 + 24 + 4, 4).N(7, 2).N(4, 2).N(2, 4).N(5000, 4).N(0, 4);
    b.N(0x11111111, 4).N(0x22222222, 4);
    TMemoryStream S;
    for (int i = 0; i < 100; ++i) S.WriteBuffer("z", 1);
    S.WriteBuffer(b.B.data(), int64_t(b.B.size()));
    S.SetPosition(100);
    TIETagsHandler H;
    H.ReadFromStream(S, int32_t(b.B.size()), true);
    ASSERT_EQ(H.EntryCount, 2);
    EXPECT_EQ(std::vector<uint8_t>(H.Entries.begin() + 26, H.Entries.end()),
              (std::vector<uint8_t>{0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22}));
    EXPECT_EQ(std::vector<uint8_t>(H.EntryArray.begin() + 12 + 4, H.EntryArray.end()),
              (std::vector<uint8_t>(8, 0))) << "a value outside the note: count and offset 0";

    struct Case {
        const char* Name;
        std::vector<uint8_t> Data;
    } Refused[] = {
        {"257 entries", Bytes().N(257, 2).B},
        {"too short for its entries", Bytes().N(3, 2).N(0, 4).B},
        {"one byte", {1}},
        {"Nikon header cut", std::vector<uint8_t>{'N', 'i', 'k', 'o', 'n', 0, 2, 0x10, 0, 0, 'M'}},
        {"FUJIFILM offset past the end", Bytes().Raw("FUJIFILM").N(5000, 4).B},
    };
    for (const auto& C : Refused) {
        SCOPED_TRACE(C.Name);
        TMemoryStream R;
        R.WriteBuffer(C.Data.data(), int64_t(C.Data.size()));
        R.SetPosition(0);
        TIETagsHandler T;
        T.ReadFromStream(R, int32_t(C.Data.size()), true);
        EXPECT_EQ(T.EntryCount, 0);
        EXPECT_TRUE(T.Entries.empty());
    }
}

TEST(TagsHandler, BlockOf65001BytesIsTakenBack)
{
    Bytes b;
    b.N(1, 2).N(1, 2).N(7, 2).N(64990, 4).N(2 + 12 + 4, 4).N(0, 4);
    b.B.resize(b.B.size() + 64990, 0xAB);
    TMemoryStream S;
    S.WriteBuffer(b.B.data(), int64_t(b.B.size()));
    S.SetPosition(0);
    TIETagsHandler H;
    H.ReadFromStream(S, int32_t(b.B.size()), true);
    ASSERT_EQ(H.EntryCount, 1);
    TMemoryStream Out;
    Out.WriteBuffer("ab", 2);
    EXPECT_EQ(WriteMakerNoteBlock(H, Out), 0);
    EXPECT_EQ(Out.Position(), 2);
}

}  // namespace
