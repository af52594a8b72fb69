/*
 * Implements the containers declared beside it. TIEList keeps Count items of ItemSize bytes in one
 * block from AllocItems, and its typed descendants only fix ItemSize in Clear and copy their range
 * values in Assign. Each reallocation builds the new block before the old one is dropped, so a
 * failed allocation raises before any field changes. TIEByteArray grows and shrinks in BlockSize
 * steps.
 */
#include "core/ielists.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
// An uninitialised block of Items x ItemSize bytes; EOutOfMemory when it cannot be had.
std::unique_ptr<Byte[]> AllocItems(Integer Items, Integer ItemSize) {
    // A zero or negative size gives no block rather than an error, so an emptied list holds a nil
    // Data, as after Clear.
    if (Items <= 0 || ItemSize <= 0) return nullptr;
    const size_t Bytes = static_cast<size_t>(Items) * static_cast<size_t>(ItemSize);
    Byte* P = new (std::nothrow) Byte[Bytes];
    if (P == nullptr) OutOfMemoryError();
    return std::unique_ptr<Byte[]>(P);
}
}  // namespace

// The qualified call runs this class's Clear; ItemSize stays 0 until a descendant sets it.
TIEList::TIEList() { TIEList::Clear(); }

void TIEList::Clear() {
    Capacity = 0;
    Count = 0;
    Data.reset();
    Changed = 0;
}

void TIEList::SetCount(Integer NewCount) {
    if (NewCount < 0) throw EListError(Format(SListCountError, NewCount));
    // Growth doubles the capacity, or jumps to NewCount when that is more, capped at INT32_MAX:
    // capacity 4 and NewCount 5 give 8, capacity 0 and NewCount 10 give 10. Shrinking keeps the
    // block and Capacity.
    if (NewCount > Capacity) {
        const Integer NewCapacity = static_cast<Integer>(std::min<Int64>(std::max<Int64>(Int64(Capacity) * 2, NewCount), INT32_MAX));
        auto Block = AllocItems(NewCapacity, ItemSize);
        const Integer Keep = std::min(Count, NewCount);
        if (Keep > 0) std::memcpy(Block.get(), Data.get(), static_cast<size_t>(Keep) * ItemSize);
        Data = std::move(Block);
        Capacity = NewCapacity;
    }
    Count = NewCount;
    Changed |= 1;
}

Integer TIEList::AddItem(const void* Item) {
    SetCount(Count + 1);
    std::memcpy(GetItemPtr(Count - 1), Item, static_cast<size_t>(ItemSize));
    Changed |= 1;
    return Count - 1;
}

void TIEList::Delete(Integer Index) {
    if (Index < 0 || Index >= Count) return;
    const size_t Size = static_cast<size_t>(ItemSize);
    // The block is sized exactly to Count - 1, so deleting the only item leaves Data nil and
    // Capacity 0; the items behind Index move down one place.
    auto Block = AllocItems(Count - 1, ItemSize);
    if (Index > 0) std::memcpy(Block.get(), Data.get(), Index * Size);
    if (Index < Count - 1) std::memcpy(Block.get() + Index * Size, Data.get() + (Index + 1) * Size, (Count - 1 - Index) * Size);
    Data = std::move(Block);
    Count = Capacity = Count - 1;
    Changed |= 1;
}

void TIEList::CopyBaseFrom(const TIEList& Source) {
    // ItemSize and Changed come from the source too, so a list of another item size takes that
    // size; an empty source leaves Data nil.
    auto Block = AllocItems(Source.Count, Source.ItemSize);
    if (Block) std::memcpy(Block.get(), Source.Data.get(), static_cast<size_t>(Source.Count) * Source.ItemSize);
    Data = std::move(Block);
    Count = Source.Count;
    ItemSize = Source.ItemSize;
    Changed = Source.Changed;
    Capacity = Count;
}

void TIEList::Assign(const TIEList* Source) {
    if (Source != nullptr && Source != this) CopyBaseFrom(*Source);
}

void TIEDoubleList::Clear() {
    TIEList::Clear();
    ItemSize = sizeof(double);
    CurrentValue = DefaultValue = RangeMin = RangeMax = 0;
}

void TIEDoubleList::Assign(const TIEList* Source) {
    TIEList::Assign(Source);
    // The range values are copied only from a list of the same type; from any other list only the
    // items, ItemSize and Changed are taken.
    if (const auto* S = dynamic_cast<const TIEDoubleList*>(Source)) {
        CurrentValue = S->CurrentValue;
        DefaultValue = S->DefaultValue;
        RangeMin = S->RangeMin;
        RangeMax = S->RangeMax;
    }
}

void TIEIntegerList::Clear() {
    TIEList::Clear();
    ItemSize = sizeof(Integer);
    CurrentValue = DefaultValue = RangeMin = RangeMax = 0;
}

void TIEIntegerList::Assign(const TIEList* Source) {
    TIEList::Assign(Source);
    if (const auto* S = dynamic_cast<const TIEIntegerList*>(Source)) {
        CurrentValue = S->CurrentValue;
        DefaultValue = S->DefaultValue;
        RangeMin = S->RangeMin;
        RangeMax = S->RangeMax;
    }
}

void TIERecordList::Clear() {
    // Saved and restored around the base Clear so the record size given to the constructor
    // survives.
    const Integer Keep = ItemSize;
    TIEList::Clear();
    ItemSize = Keep;
}

// ---------------------------------------------------------------------------------------

TIEByteArray::TIEByteArray(Integer ABlockSize) : Capacity(std::max<Integer>(ABlockSize, 0)), BlockSize(Capacity) {
    // BlockSize is initialised from Capacity, which already holds the clamped value because it is
    // declared first; a BlockSize of 0 gives no block.
    Data = AllocItems(Capacity, 1);
}

void TIEByteArray::SetSize(Integer NewSize) {
    if (NewSize < 0) throw EListError(Format(SListCountError, NewSize));
    Integer NewCapacity = Capacity;
    // With BlockSize 100, size 150 gives capacity 250; from there size 160 keeps 250, while 100,
    // below 250 - 100, reallocates to 200.
    if (NewSize > Size) {
        if (NewSize > Capacity) NewCapacity = static_cast<Integer>(std::min<Int64>(Int64(NewSize) + BlockSize, INT32_MAX));
    } else if (NewSize < Capacity - BlockSize) {
        NewCapacity = NewSize + BlockSize;
    }
    if (NewCapacity != Capacity) {
        auto Block = AllocItems(NewCapacity, 1);
        const Integer Keep = std::min(Size, NewSize);
        if (Keep > 0) std::memcpy(Block.get(), Data.get(), static_cast<size_t>(Keep));
        Data = std::move(Block);
        Capacity = NewCapacity;
    }
    Size = NewSize;
}

void TIEByteArray::AppendByte(Byte B) {
    SetSize(Size + 1);
    Data[Size - 1] = B;
}

Integer TIEByteArray::AppendFromStream(TStream& Stream, Integer Count) {
    if (Count <= 0) return 0;
    const Integer OldSize = Size;
    SetSize(static_cast<Integer>(std::min<Int64>(Int64(OldSize) + Count, INT32_MAX)));
    // A negative Read result counts as nothing read; Size is cut back to the bytes actually read,
    // while the grown capacity is kept.
    const Integer Got = std::max(Stream.Read(Data.get() + OldSize, Size - OldSize), 0);
    if (Got < Size - OldSize) Size = OldSize + Got;
    return Got;
}

// ---------------------------------------------------------------------------------------

std::string TIEWideStrings::GetString(Integer Index) const {
    if (Index < 0 || Index >= Count()) throw EListError(Format(SListIndexError, Index));
    return FItems[Index];
}

void CopyTListItems(const TList& Source, TList& Dest) {
    Dest.SetCount(Source.Count());
    for (Integer I = 0; I < Source.Count(); ++I) Dest.Put(I, Source.Get(I));
}
