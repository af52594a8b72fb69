/*
 * A growable array of untyped pointers held in a std::vector. Every indexed access is checked
 * against Count() first, so a bad index throws EListError instead of touching memory. Lookups
 * compare pointer values only. Removal by value goes through IndexOf and then Delete. Exchange,
 * Move and Sort reorder the list but never change which pointers it holds.
 */
#include <algorithm>

#include "platform/rtl/classes.h"

void TList::CheckIndex(Integer Index) const {
    if (Index < 0 || Index >= Count()) throw EListError(Format(SListIndexError, Index));
}

Integer TList::Add(void* Item) {
    FList.push_back(Item);
    return Count() - 1;
}

void TList::Insert(Integer Index, void* Item) {
    // Insert accepts Index == Count() and appends at the end, one place further than CheckIndex
    // allows.
    if (Index < 0 || Index > Count()) throw EListError(Format(SListIndexError, Index));
    FList.insert(FList.begin() + Index, Item);
}

void TList::Delete(Integer Index) {
    CheckIndex(Index);
    FList.erase(FList.begin() + Index);
}

Integer TList::Remove(void* Item) {
    // Only the first occurrence goes, since IndexOf stops at the first equal pointer; -1 comes
    // back and nothing changes when Item is absent.
    const Integer I = IndexOf(Item);
    if (I >= 0) Delete(I);
    return I;
}

void* TList::Extract(void* Item) {
    return Remove(Item) >= 0 ? Item : nullptr;
}

Integer TList::IndexOf(const void* Item) const {
    const auto It = std::find(FList.begin(), FList.end(), Item);
    return It == FList.end() ? -1 : static_cast<Integer>(It - FList.begin());
}

void TList::Exchange(Integer Index1, Integer Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FList[Index1], FList[Index2]);
}

void TList::Move(Integer CurIndex, Integer NewIndex) {
    // Equal indexes return before any check, so Move(5, 5) on a shorter list does not throw.
    if (CurIndex == NewIndex) return;
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    void* Item = FList[CurIndex];
    // NewIndex is the item's final position after the erase shortened the list: moving index 0 to
    // 2 in [a, b, c] gives [b, c, a].
    FList.erase(FList.begin() + CurIndex);
    FList.insert(FList.begin() + NewIndex, Item);
}

void TList::Pack() { std::erase(FList, nullptr); }

void TList::Sort(Integer (*Compare)(void* Item1, void* Item2)) {
    std::stable_sort(FList.begin(), FList.end(), [Compare](void* A, void* B) { return Compare(A, B) < 0; });
}

void TList::SetCount(Integer NewCount) {
    if (NewCount < 0) throw EListError(Format(SListCountError, NewCount));
    // Growing pads the new slots with nullptr; shrinking drops the tail.
    FList.resize(static_cast<size_t>(NewCount), nullptr);
}

void TList::SetCapacity(Integer NewCapacity) {
    if (NewCapacity < Count()) throw EListError(Format(SListCapacityError, NewCapacity));
    FList.reserve(static_cast<size_t>(NewCapacity));
}

void* TList::Get(Integer Index) const {
    CheckIndex(Index);
    return FList[Index];
}

void TList::Put(Integer Index, void* Item) {
    CheckIndex(Index);
    FList[Index] = Item;
}
