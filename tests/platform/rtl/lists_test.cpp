/*
 * Tests TList pointer operations and index errors, stable sorting by callback, and TStringList
 * order, attached objects, duplicate handling, Find, name=value lines, splitting of text and
 * loading from a stream with a byte-order mark.
 */
#include <gtest/gtest.h>

#include "platform/rtl/classes.h"

TEST(List, PointerOperationsAndIndexErrors) {
    int A = 1, B = 2, C = 3;
    TList L;
    EXPECT_EQ(L.Add(&A), 0);
    L.Add(&B);
    L.Insert(0, &C);  // C A B
    EXPECT_EQ(L[0], &C);
    EXPECT_EQ(L.IndexOf(&B), 2);
    // Move takes C from index 0 and puts it at index 2.
    L.Move(0, 2);  // A B C
    EXPECT_EQ(L.Items(2), &C);
    L.Exchange(0, 1);  // B A C
    EXPECT_EQ(L.First(), &B);
    // Remove returns the index the pointer had, or -1 when it is absent.
    EXPECT_EQ(L.Remove(&A), 1);
    EXPECT_EQ(L.Remove(&A), -1);
    // Growing the count fills the new slots with nullptr, and Pack then removes them.
    L.SetCount(4);  // B C nil nil
    EXPECT_EQ(L.Count(), 4);
    EXPECT_EQ(L.Last(), nullptr);
    L.Pack();
    EXPECT_EQ(L.Count(), 2);
    try {
        L.Get(2);
        FAIL();
    } catch (const EListError& E) {
        // The message carries the bad index.
        EXPECT_EQ(E.Message(), "List index out of bounds (2)");
    }
    EXPECT_THROW(L.Delete(-1), EListError);
    EXPECT_THROW(L.Insert(5, nullptr), EListError);
    EXPECT_THROW(L.SetCount(-1), EListError);
}

TEST(List, SortByCallback) {
    int V[] = {5, 1, 4, 1};
    TList L;
    for (int& X : V) L.Add(&X);
    // The callback returns a difference, negative when the first value is smaller.
    L.Sort([](void* P, void* Q) { return *static_cast<int*>(P) - *static_cast<int*>(Q); });
    // The two 1s keep their insertion order, so the sort is stable.
    EXPECT_EQ(L[0], &V[1]);  // equal keys keep their order
    EXPECT_EQ(L[1], &V[3]);
    EXPECT_EQ(L[3], &V[0]);
}

TEST(StringList, InsertionOrderObjectsAndAssign) {
    TObject O1, O2;
    TStringList S;
    S.Add("Length");
    S.AddObject("Filter", &O1);
    S.InsertObject(0, "Type", &O2);  // unsorted lists keep the given order
    S.Insert(1, "Subtype");
    S.Add("filter");  // duplicates are allowed unsorted
    ASSERT_EQ(S.Count(), 5);
    EXPECT_EQ(S[0], "Type");
    EXPECT_EQ(S[1], "Subtype");
    EXPECT_EQ(S.Objects(0), &O2);
    EXPECT_EQ(S.Objects(3), &O1);
    // IndexOf ignores case and returns the first match, "Filter" at 3, not "filter" at 4.
    EXPECT_EQ(S.IndexOf("FILTER"), 3);
    EXPECT_EQ(S.IndexOfObject(&O1), 3);
    TStringList Copy;
    Copy.Add("old");
    // Assign replaces "old" and copies the objects as well as the strings.
    Copy.Assign(&S);
    EXPECT_EQ(Copy.Text(), S.Text());
    EXPECT_EQ(Copy.Objects(3), &O1);
    EXPECT_THROW(S.Get(5), EStringListError);
    EXPECT_THROW(S.Assign(nullptr), EConvertError);
}

TEST(StringList, SortedListsFindAndRefuseDuplicates) {
    TStringList S;
    S.SetSorted(true);
    for (const char* X : {"pear", "Apple", "fig", "apple"}) S.Add(X);
    // On a sorted list an Add whose text matches an entry without regard to case is dropped by
    // default.
    ASSERT_EQ(S.Count(), 3);  // "apple" ignored: same text case-insensitively
    EXPECT_EQ(S[0], "Apple");
    EXPECT_EQ(S[2], "pear");
    Integer I;
    EXPECT_TRUE(S.Find("FIG", I));
    EXPECT_EQ(I, 1);
    EXPECT_FALSE(S.Find("kiwi", I));
    // A failed Find still sets the index where the text would go: "kiwi" falls between "fig" and
    // "pear".
    EXPECT_EQ(I, 2);
    // Inserting at a chosen index is refused on a sorted list.
    EXPECT_THROW(S.Insert(0, "x"), EStringListError);
    S.SetDuplicates(dupError);
    EXPECT_THROW(S.Add("PEAR"), EStringListError);
}

TEST(StringList, TextAndNameValueLines) {
    TStringList S;
    // CRLF, a lone CR and a lone LF all end lines, an empty line is kept, and the last line needs
    // no line end.
    S.SetText("a=1\r\nb=2\rc\n\nlast");
    ASSERT_EQ(S.Count(), 5);
    EXPECT_EQ(S[3], "");
    EXPECT_EQ(S.Values("B"), "2");
    EXPECT_EQ(S.Names(0), "a");
    // A line without "=" has an empty name.
    EXPECT_EQ(S.Names(2), "");
    S.SetValues("a", "9");
    // Setting an empty value removes the line; a new name is appended at the end.
    S.SetValues("b", "");
    S.SetValues("new", "x");
    // Text ends every line, the last included, with LF.
    EXPECT_EQ(S.Text(), "a=9\nc\n\nlast\nnew=x\n");
    TMemoryStream M;
    // Thirteen bytes: the three-byte UTF-8 byte-order mark and ten bytes of text; loading drops
    // the mark and the CRs.
    M.WriteBuffer("\xEF\xBB\xBFone\r\ntwo\r\n", 13);
    M.SetPosition(0);
    S.LoadFromStream(M);
    EXPECT_EQ(S.Text(), "one\ntwo\n");
}
