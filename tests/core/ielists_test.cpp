/*
 * Exercises the engine's growable containers: typed value lists, a record list of fixed-size
 * items, a byte array, a string list and a copy of TList pointers. The tests read Count, Capacity,
 * Changed and Data directly, so they pin how storage grows, shrinks and is freed, not only what it
 * holds.
 */
#include "core/ielists.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(IEList, CapacityDoublesAndShrinkingKeepsTheBlock) {
    TIEDoubleList L;
    EXPECT_EQ(L.Count, 0);
    EXPECT_EQ(L.Capacity, 0);
    EXPECT_EQ(L.ItemSize, 8);
    EXPECT_EQ(L.Data, nullptr);
    // Capacity starts at 1 and doubles only when Add finds the list full: index 4 moves it from 4
    // to 8, index 8 from 8 to 16. Add returns the new item's index.
    const Integer Expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16, 16};
    for (int I = 0; I < 10; ++I) {
        EXPECT_EQ(L.Add(I * 1.5), I);
        EXPECT_EQ(L.Capacity, Expected[I]) << I;
    }
    EXPECT_EQ(L.Changed & 1, 1);
    L.SetCount(3);
    EXPECT_EQ(L.Capacity, 16);
    // SetCount(3) kept the 16-slot block and did not clear slots 3..9, so growing back to 10 shows
    // the old values again.
    L.SetCount(10);
    for (int I = 0; I < 10; ++I) EXPECT_EQ(L.GetItem(I), I * 1.5);  // items 3..9 visible again
    EXPECT_THROW(L.SetCount(-1), EListError);
}

TEST(IEList, DeleteReallocatesExactlyAndIgnoresBadIndexes) {
    TIEIntegerList L;
    for (Integer V : {10, 20, 30, 40}) L.Add(V);
    L.Changed = 0;
    L.Delete(4);
    L.Delete(-1);
    EXPECT_EQ(L.Count, 4);
    EXPECT_EQ(L.Changed, 0);
    // The out-of-range Deletes above changed nothing. A valid one shrinks the block to exactly
    // Count (3) and sets Changed, and deleting the only item frees the block.
    L.Delete(1);
    EXPECT_EQ(L.Count, 3);
    EXPECT_EQ(L.Capacity, 3);
    EXPECT_EQ(L.GetItem(0), 10);
    EXPECT_EQ(L.GetItem(1), 30);
    EXPECT_EQ(L.GetItem(2), 40);
    EXPECT_EQ(L.Changed, 1);
    TIEIntegerList One;
    One.Add(5);
    One.Delete(0);
    EXPECT_EQ(One.Count, 0);
    EXPECT_EQ(One.Capacity, 0);
    EXPECT_EQ(One.Data, nullptr);
}

TEST(IEList, AssignCopiesExactlyAndTheExtraValues) {
    TIEDoubleList Src;
    for (int I = 0; I < 10; ++I) Src.Add(I);
    Src.RangeMax = 42;
    Src.CurrentValue = 7;
    TIEDoubleList Dst;
    for (int I = 0; I < 20; ++I) Dst.Add(-1);
    // Assign sizes the block to the source's 10 items, not the destination's 20, and copies
    // RangeMax and CurrentValue. The next Add then doubles 10 to 20.
    Dst.Assign(&Src);
    EXPECT_EQ(Dst.Count, 10);
    EXPECT_EQ(Dst.Capacity, 10);
    EXPECT_EQ(Dst.RangeMax, 42);
    EXPECT_EQ(Dst.CurrentValue, 7);
    EXPECT_EQ(Dst.GetItem(9), 9);
    Dst.Add(10);
    EXPECT_EQ(Dst.Capacity, 20);
    Dst.Assign(nullptr);  // nothing happens
    EXPECT_EQ(Dst.Count, 11);
    Dst.Clear();
    EXPECT_EQ(Dst.RangeMax, 0);
    EXPECT_EQ(Dst.Changed, 0);
    EXPECT_EQ(Dst.ItemSize, 8);
}

TEST(IEList, RecordListKeepsItsRecordSize) {
    struct TSpan {
        int32_t Row, Left, Right, Dir;
    };
    TIERecordList L(sizeof(TSpan));
    const TSpan A{1, 2, 3, 4}, B{5, 6, 7, 8};
    L.AddRecord(&A);
    L.AddRecord(&B);
    EXPECT_EQ(static_cast<TSpan*>(L.GetRecord(1))->Right, 7);
    L.Clear();
    EXPECT_EQ(L.ItemSize, 16);
    EXPECT_EQ(L.AddRecord(&B), 0);
}

TEST(IEByteArray, GrowsAndShrinksInBlockSteps) {
    TIEByteArray A(100);
    EXPECT_EQ(A.Capacity, 100);
    A.SetSize(1000);
    // Whenever the size changes, capacity becomes the size plus the constructor's 100: 1000 gives
    // 1100, 999 gives 1099, 10 gives 110. Setting the same size again leaves it.
    EXPECT_EQ(A.Capacity, 1100);
    for (int I = 0; I < 1000; ++I) A.Data[I] = static_cast<Byte>(I * 7);
    A.SetSize(1000);
    EXPECT_EQ(A.Capacity, 1100);
    A.SetSize(999);
    EXPECT_EQ(A.Capacity, 1099);
    A.SetSize(10);
    EXPECT_EQ(A.Capacity, 110);
    EXPECT_EQ(A.Size, 10);
    for (int I = 0; I < 10; ++I) EXPECT_EQ(A.Data[I], static_cast<Byte>(I * 7));
    A.AppendByte(0xAB);
    EXPECT_EQ(A.Size, 11);
    EXPECT_EQ(A.Data[10], 0xAB);
    EXPECT_THROW(A.SetSize(-1), EListError);
}

TEST(IEByteArray, AppendFromStreamTakesWhatTheStreamHas) {
    TMemoryStream M;
    Byte Bytes[30];
    for (int I = 0; I < 30; ++I) Bytes[I] = static_cast<Byte>(I + 1);
    M.WriteBuffer(Bytes, 30);
    M.SetPosition(0);
    TIEByteArray A(8192);
    A.AppendByte(0);
    // The request of 100 is clipped to the 30 bytes left and the count appended is returned. At
    // the stream's end it appends nothing.
    EXPECT_EQ(A.AppendFromStream(M, 100), 30);
    EXPECT_EQ(A.Size, 31);
    EXPECT_EQ(A.Data[30], 30);
    EXPECT_EQ(A.AppendFromStream(M, 10), 0);
    EXPECT_EQ(A.Size, 31);
}

TEST(IEWideStrings, KeepsNamesExactlyAndRaisesOutsideTheList) {
    TIEWideStrings W;
    const std::string Names[] = {"/home/u/\xE5\x9B\xBE.jpg", "", "/tmp/caf\xE9.png"};  // the last is not UTF-8
    for (const std::string& N : Names) W.Add(N);
    ASSERT_EQ(W.Count(), 3);
    for (int I = 0; I < 3; ++I) EXPECT_EQ(W.GetString(I), Names[I]);
    EXPECT_THROW(W.GetString(3), EListError);
    EXPECT_THROW(W.GetString(-1), EListError);
    W.Clear();
    EXPECT_EQ(W.Count(), 0);
}

TEST(IELists, CopyTListItemsSharesThePointers) {
    int A = 1, B = 2;
    TList Src, Dst;
    Src.Add(&A);
    Src.Add(&B);
    for (int I = 0; I < 5; ++I) Dst.Add(nullptr);
    // Dst's five entries are replaced by Src's two pointers, which still point at A and B.
    CopyTListItems(Src, Dst);
    ASSERT_EQ(Dst.Count(), 2);
    EXPECT_EQ(Dst[0], &A);
    EXPECT_EQ(Dst[1], &B);
}
