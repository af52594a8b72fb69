// The format rows the table and detection are derived from: one row per code, the table
// in row order with what each row lists, and no two detection steps at the same rank.
#include <gtest/gtest.h>

#include <set>

#include "io/iefileformats.h"
#include "io/ieformatrow.h"

TEST(FormatRows, TheTableListsTheRowsInOrder)
{
    const auto& table = FileFormatTable();
    std::set<int32_t> codes;
    size_t i = 0;
    for (const TIEFormatRow* row : FormatRows()) {
        SCOPED_TRACE(row->FullName);
        EXPECT_TRUE(codes.insert(row->Code).second) << "one row per code";
        EXPECT_EQ(FindFormatRow(row->Code), row);
        if (row->ListedOnlyWithReader && !row->Read) continue;
        ASSERT_LT(i, table.size());
        const TIEFileFormatInfo& e = *table[i++];
        EXPECT_EQ(e.FileType, row->Code);
        EXPECT_EQ(e.FullName, row->FullName);
        EXPECT_EQ(e.Extensions, row->Extensions);
        EXPECT_EQ(e.DialogPages, row->DialogPages);
        EXPECT_TRUE(e.InternalFormat);
        // An entry never claims more than its format offers.
        EXPECT_FALSE(e.ReadProc && !row->Readable);
        EXPECT_FALSE(e.WriteProc && !row->Writable);
    }
    EXPECT_EQ(FindFormatRow(ffAVI), nullptr);
    EXPECT_EQ(FormatRowOf(ffAVI).Read, nullptr);
}

TEST(FormatRows, DetectionRanksAreDistinct)
{
    std::set<int32_t> ranks = {kRankShortPCXHeader, kRankAVI, kRankRegisteredTests};
    for (const TIEFormatRow* row : FormatRows()) {
        SCOPED_TRACE(row->FullName);
        if (row->ContentTest) {
            EXPECT_TRUE(ranks.insert(row->DetectRank).second);
        }
        if (row->StreamHeader && row->HeaderRank) {
            EXPECT_TRUE(ranks.insert(row->HeaderRank).second);
        }
    }
}
