// The format rows the table and detection are derived from: one row per code, the table
// in row order with what each row lists, and no two detection steps at the same rank.
#include <gtest/gtest.h>

#include <set>

#include "io/iefileformats.h"
#include "io/ieformatrow.h"

TEST(FormatRows, TheTableListsEveryRowInOrder)
{
    const auto rows = FormatRows();
    const auto& table = FileFormatTable();
    ASSERT_GE(table.size(), rows.size());
    std::set<int32_t> codes;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TIEFormatRow& row = *rows[i];
        SCOPED_TRACE(row.FullName);
        EXPECT_TRUE(codes.insert(row.Code).second) << "one row per code";
        EXPECT_EQ(FindFormatRow(row.Code), &row);
        const TIEFileFormatInfo& e = *table[i];
        EXPECT_EQ(e.FileType, row.Code);
        EXPECT_EQ(e.FullName, row.FullName);
        EXPECT_EQ(e.Extensions, row.Extensions);
        EXPECT_TRUE(e.InternalFormat);
        EXPECT_EQ(static_cast<bool>(e.ReadProc), row.Readable);
        EXPECT_EQ(static_cast<bool>(e.WriteProc), row.Writable);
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
