// The library's small containers: a growable array of fixed-size items with typed
// descendants, a byte buffer growing in steps, a list of file-name strings, and a copy of
// a pointer list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/classes.h"

// A growable array of ItemSize-byte items in one block. New items are not initialised.
// Growing doubles the capacity; Delete and Assign allocate exactly what they need.
// Allocation failure raises EOutOfMemory and leaves the list as it was.
class TIEList : public TObject {
public:
    TIEList();

    virtual void SetCount(Integer NewCount);
    // Ignored unless 0 <= Index < Count.
    virtual void Delete(Integer Index);
    virtual void Clear();
    // Nothing for a nil Source.
    virtual void Assign(const TIEList* Source);

    // Appends a copy of ItemSize bytes from Item; the new item's index.
    Integer AddItem(const void* Item);
    // No range test: callers keep Index below Count.
    void* GetItemPtr(Integer Index) const { return Data.get() + static_cast<size_t>(Index) * ItemSize; }

    Integer Capacity = 0;
    Integer Count = 0;
    Integer ItemSize = 0;
    std::unique_ptr<Byte[]> Data;
    Byte Changed = 0;  // bit 0: the items or their number changed since Clear

protected:
    void CopyBaseFrom(const TIEList& Source);
};

class TIEDoubleList : public TIEList {
public:
    TIEDoubleList() { TIEDoubleList::Clear(); }
    void Clear() override;
    void Assign(const TIEList* Source) override;
    double GetItem(Integer Index) const { return static_cast<const double*>(GetItemPtr(Index))[0]; }
    Integer Add(double Value) { return AddItem(&Value); }

    // A capability's values beside its list; kept and copied, read by nothing else.
    double CurrentValue = 0, DefaultValue = 0, RangeMin = 0, RangeMax = 0;
};

class TIEIntegerList : public TIEList {
public:
    TIEIntegerList() { TIEIntegerList::Clear(); }
    void Clear() override;
    void Assign(const TIEList* Source) override;
    Integer GetItem(Integer Index) const { return static_cast<const Integer*>(GetItemPtr(Index))[0]; }
    Integer Add(Integer Value) { return AddItem(&Value); }

    Integer CurrentValue = 0, DefaultValue = 0, RangeMin = 0, RangeMax = 0;
};

// Records of a size fixed at construction, kept by Clear.
class TIERecordList : public TIEList {
public:
    explicit TIERecordList(Integer RecordSize) { ItemSize = RecordSize; }
    void Clear() override;
    void* GetRecord(Integer Index) const { return GetItemPtr(Index); }
    Integer AddRecord(const void* Rec) { return AddItem(Rec); }
};

// A byte buffer that grows to the requested size plus BlockSize and gives memory back
// only when more than BlockSize bytes would lie idle.
class TIEByteArray : public TObject {
public:
    explicit TIEByteArray(Integer ABlockSize);

    void SetSize(Integer NewSize);
    void AppendByte(Byte B);
    // Reads up to Count bytes behind the end; the size grows by the bytes read.
    Integer AppendFromStream(TStream& Stream, Integer Count);

    Integer Size = 0;
    Integer Capacity = 0;
    Integer BlockSize = 0;
    std::unique_ptr<Byte[]> Data;
};

// The chosen file names in order, each kept exactly as given (names are UTF-8 bytes on
// this platform, so no conversion can alter them).
class TIEWideStrings : public TObject {
public:
    void Add(const std::string& S) { FItems.push_back(S); }
    // An index outside the list raises EListError.
    std::string GetString(Integer Index) const;
    void Clear() { FItems.clear(); }
    Integer Count() const { return static_cast<Integer>(FItems.size()); }

private:
    std::vector<std::string> FItems;
};

// Dest gets Source's count and the same pointers at the same indexes (shared, not copied).
void CopyTListItems(const TList& Source, TList& Dest);
