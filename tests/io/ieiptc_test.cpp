// IPTC records: the byte form with and without the Photoshop resource wrapper, long
// records, and parsing of damaged blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/ieiptc.h"
#include "tests/support/byteorder.h"

namespace {

// A record in comparable form; the defaulted == lets whole lists be compared at once.
struct Rec {
    int32_t Record, DataSet;
    std::string Data;
    bool operator==(const Rec&) const = default;
};

std::vector<Rec> Records(const TIEIPTCInfoList& L)
{
    std::vector<Rec> r;
    for (int32_t i = 0; i < L.GetCount(); ++i) {
        const auto& d = L.GetData(i);
        r.push_back({L.GetRecordNumber(i), L.GetDataSet(i), std::string(d.begin(), d.end())});
    }
    return r;
}

void Add(TIEIPTCInfoList& L, int32_t R, int32_t D, const std::string& s)
{
    L.AddRecord(R, D, s.data(), static_cast<int32_t>(s.size()));
}

TEST(IPTC, SaveWithoutWrapperStartsWithTheRecordVersion)
{
    TIEIPTCInfoList L;
    Add(L, 2, 120, "Hello");
    // A version record (record 2, dataset 0, value 00 02) comes before the caption without being
    // added by the caller; then 1C 02 78 (dataset 120), length 00 05 and "Hello". Those 17 bytes
    // get one trailing zero, making 18.
    const std::vector<uint8_t> Expected = {0x1C, 0x02, 0x00, 0x00, 0x02, 0x00, 0x02, 0x1C, 0x02, 0x78, 0x00,
                                           0x05, 'H',  'e',  'l',  'l',  'o',  0x00};
    EXPECT_EQ(L.SaveToBuffer(false), Expected);
    // An empty list gives an empty buffer, even when the wrapper is asked for.
    EXPECT_TRUE(TIEIPTCInfoList().SaveToBuffer(true).empty());
}

TEST(IPTC, WrappedRoundTripDropsVersionAndEmptyRecords)
{
    TIEIPTCInfoList L;
    // The explicit version record and the empty keyword are both missing after the round trip.
    Add(L, 2, 0, "\x00\x04");
    Add(L, 2, 5, "Title");
    Add(L, 2, 25, "");
    Add(L, 2, 25, "keyword");
    Add(L, 1, 90, "\x1B%G");
    const auto B = L.SaveToBuffer(true);
    ASSERT_GE(B.size(), 26u);
    // "Photoshop 3.0\0" (14 bytes), "8BIM" (4), resource id 04 04 (2) and an empty name (2) make
    // the first 22 bytes; bytes 22 to 25, the size, are compared with themselves here and checked
    // on the next lines.
    EXPECT_EQ(std::string(B.begin(), B.begin() + 26), std::string("Photoshop 3.0\0008BIM\x04\x04\0\0", 22) +
                                                          std::string(B.begin() + 22, B.begin() + 26));
    const uint32_t Size = testsupport::BE32At(B, 22);
    // Each record costs 5 tag bytes plus its data: 5 + 5 for "Title", 5 + 7 for "keyword", 5 + 3
    // for the coded-character-set record, 30 in all.
    EXPECT_EQ(Size, (5 + 5) + (5 + 7) + (5 + 3)) << "records only, tag bytes included, no padding";
    EXPECT_EQ(B.size() % 2, 0u);
    TIEIPTCInfoList Back;
    EXPECT_TRUE(Back.LoadFromBuffer(B.data(), static_cast<int32_t>(B.size())));
    // A fresh load leaves Changed at 0.
    EXPECT_EQ(Back.Changed, 0);
    EXPECT_EQ(Records(Back), (std::vector<Rec>{{2, 5, "Title"}, {2, 25, "keyword"}, {1, 90, "\x1B%G"}}));
}

// The resource's size and name lie between "8BIM" 04 04 and the records, and may hold
// 0x1C bytes: a caption of 7200 bytes gives a size of 00 00 1C 75.
TEST(IPTC, WrappedRecordsAfterAnySizeOrName)
{
    TIEIPTCInfoList L;
    Add(L, 2, 120, std::string(7200, 'c'));
    Add(L, 2, 5, "Title");
    const auto Saved = L.SaveToBuffer(true);
    // Byte 24 is the third byte of the big-endian size, 0x1C because the size lies between 0x1C00
    // and 0x1CFF; a loader that looked for the first 0x1C would take it for a record start.
    ASSERT_EQ(Saved[24], 0x1C);
    std::vector<uint8_t> Named(Saved.begin(), Saved.begin() + 20);
    const uint8_t NameAndSize[] = {3, 0x1C, 0x1C, 'n', 0, 0, 0, 0};  // name "\x1C\x1Cn", size 0
    Named.insert(Named.end(), std::begin(NameAndSize), std::end(NameAndSize));
    // Named keeps bytes up to and including 04 04, puts in a 3-byte name that holds two 0x1C bytes
    // and a size of 0, then the records from offset 26; the records must still load.
    Named.insert(Named.end(), Saved.begin() + 26, Saved.end());
    for (const std::vector<uint8_t>& B : {Saved, Named}) {
        TIEIPTCInfoList Back;
        EXPECT_TRUE(Back.LoadFromBuffer(B.data(), static_cast<int32_t>(B.size())));
        EXPECT_EQ(Records(Back), (std::vector<Rec>{{2, 120, std::string(7200, 'c')}, {2, 5, "Title"}}));
    }
}

TEST(IPTC, LongRecordUsesTheExtendedCount)
{
    TIEIPTCInfoList L;
    // 40000 bytes is too many for a 2-byte length, which forces the extended form.
    const std::string Long(40000, 'x');
    Add(L, 2, 120, Long);
    const auto B = L.SaveToBuffer(false);
    const std::vector<uint8_t> Head = {0x1C, 0x02, 0x78, 0x80, 0x04, 0x00, 0x00, 0x9C, 0x40};
    ASSERT_GE(B.size(), 16u);
    // Offset 7 skips the 7-byte version record. 0x80 0x04 marks a length stored in 4 bytes, and 00
    // 00 9C 40 is 40000.
    EXPECT_EQ(std::vector<uint8_t>(B.begin() + 7, B.begin() + 16), Head);
    TIEIPTCInfoList Back;
    ASSERT_TRUE(Back.LoadFromBuffer(B.data(), static_cast<int32_t>(B.size())));
    // The version record written by the unwrapped save comes back as an ordinary record.
    EXPECT_EQ(Records(Back), (std::vector<Rec>{{2, 0, std::string("\0\2", 2)}, {2, 120, Long}}));
}

TEST(IPTC, LoadFromDamagedOrForeignBuffers)
{
    using B = std::vector<uint8_t>;
    struct Case {
        const char* Name;
        B Data;
        std::vector<Rec> Expected;
    } Cases[] = {
        {"no tag byte", B{1, 2, 3, 4, 5, 6, 7}, {}},
        {"leading junk and doubled tag", B{9, 9, 0x1C, 0x1C, 2, 5, 0, 1, 'A'}, {{2, 5, "A"}}},
        {"length past the end", B{0x1C, 2, 5, 0, 9, 'A', 'B'}, {}},
        {"second record cut", B{0x1C, 2, 5, 0, 1, 'A', 0x1C, 2, 6, 0}, {{2, 5, "A"}}},
        {"extended count cut", B{0x1C, 2, 5, 0x80, 0x04, 0, 0}, {}},
        {"extended negative length", B{0x1C, 2, 5, 0x80, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 'Z'}, {{2, 5, "Z"}}},
        {"extended huge length", B{0x1C, 2, 5, 0x80, 0x04, 0x80, 0, 0, 0, 'Z'}, {}},
        {"Photoshop without resource", B{'P', 'h', 'o', 't', 'o', 's', 'h', 'o', 'p', ' ', '3', '.', '0', 0,
                                         0x1C, 2, 5, 0, 1, 'Q'},
         {{2, 5, "Q"}}},
        {"stops at a foreign byte", B{0x1C, 2, 5, 0, 1, 'A', 0x00, 0x1C, 2, 6, 0, 1, 'B'}, {{2, 5, "A"}}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TIEIPTCInfoList L;
        // LoadFromBuffer returns true exactly when at least one record was read.
        EXPECT_EQ(L.LoadFromBuffer(C.Data.data(), static_cast<int32_t>(C.Data.size())), !C.Expected.empty());
        EXPECT_EQ(Records(L), C.Expected);
        EXPECT_EQ(L.Changed, 0);
    }
    TIEIPTCInfoList Empty;
    Add(Empty, 2, 5, "old");
    // Even a load of nothing empties the list first, and returns false.
    EXPECT_FALSE(Empty.LoadFromBuffer("x", 0));
    EXPECT_EQ(Empty.GetCount(), 0);
    // Changed is 1 after this load, unlike the fresh lists above, which keep 0.
    EXPECT_EQ(Empty.Changed, 1);
}

}  // namespace
