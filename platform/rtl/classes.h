// The framework's basic classes: the object root, streams, the pointer list and string lists.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/sysutils.h"

// The root of the framework's class tree: a virtual destructor, so that owners can free
// what they hold through a base pointer, and checked casts through dynamic_cast.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;
};

// The framework's event with only its sender.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TFiler;

// An object that can copy another one's state through Assign.
class TPersistent : public TObject {
public:
    // Copies Source; raises EConvertError when neither side knows the other's class.
    virtual void Assign(const TPersistent* Source);

protected:
    virtual void AssignTo(TPersistent* Dest) const;
    // Declares the values a component stream keeps besides the published properties
    // (platform/ui/filer.h); nothing here.
    virtual void DefineProperties(TFiler* Filer) { (void)Filer; }

    friend class TReader;
    friend class TWriter;
};

// ---------------------------------------------------------------------------------------
// Streams

enum TSeekOrigin : uint8_t { soBeginning = 0, soCurrent = 1, soEnd = 2 };
// The Word origins of the 32-bit seek.
inline constexpr Word soFromBeginning = 0;
inline constexpr Word soFromCurrent = 1;
inline constexpr Word soFromEnd = 2;

// File modes: the access in the low two bits, the sharing in bits 4 to 6. Sharing is
// accepted and not enforced: POSIX has no mandatory deny modes.
inline constexpr Word fmCreate = 0xFFFF;
inline constexpr Word fmOpenRead = 0x0000;
inline constexpr Word fmOpenWrite = 0x0001;
inline constexpr Word fmOpenReadWrite = 0x0002;
inline constexpr Word fmShareCompat = 0x0000;
inline constexpr Word fmShareExclusive = 0x0010;
inline constexpr Word fmShareDenyWrite = 0x0020;
inline constexpr Word fmShareDenyRead = 0x0030;
inline constexpr Word fmShareDenyNone = 0x0040;

// A stream of bytes with a 64-bit position. Read and Write may move fewer bytes than
// asked (they never raise for lack of data); ReadBuffer and WriteBuffer raise instead.
// Position and Size go through Seek, so a descendant overrides Seek to define them.
// A descendant that overrides Seek writes `using TStream::Seek;` to keep the Word form.
class TStream : public TObject {
public:
    virtual Integer Read(void* Buffer, Integer Count) = 0;
    virtual Integer Write(const void* Buffer, Integer Count) = 0;
    // The new position; origin values other than 0..2 are passed through to the override.
    virtual Int64 Seek(Int64 Offset, TSeekOrigin Origin) = 0;
    // The 32-bit seek with a Word origin (0 beginning, 1 current, 2 end).
    Int64 Seek(Int64 Offset, Word Origin) { return Seek(Offset, static_cast<TSeekOrigin>(Origin)); }

    Int64 Position() { return Seek(Int64(0), soCurrent); }
    void SetPosition(Int64 Pos) { Seek(Pos, soBeginning); }
    // The size by seeking to the end and back, unless a descendant knows it.
    virtual Int64 Size();
    // Nothing in the base: streams that can change their size override it.
    virtual void SetSize(Int64 NewSize);

    // Exactly Count bytes or EReadError / EWriteError.
    void ReadBuffer(void* Buffer, Int64 Count);
    void WriteBuffer(const void* Buffer, Int64 Count);
    // Copies Count bytes from Source's position; 0 copies the whole Source from its start.
    // Returns the bytes copied.
    Int64 CopyFrom(TStream& Source, Int64 Count);
};

// A stream over a POSIX file descriptor, which it does not close.
class THandleStream : public TStream {
public:
    explicit THandleStream(int AHandle) : FHandle(AHandle) {}
    int Handle() const { return FHandle; }

    Integer Read(void* Buffer, Integer Count) override;
    Integer Write(const void* Buffer, Integer Count) override;
    using TStream::Seek;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    void SetSize(Int64 NewSize) override;

protected:
    int FHandle;
};

// A file opened by name (UTF-8). fmCreate creates or truncates it; the other modes open
// an existing regular file (a folder, a pipe or a device raises EFOpenError, so that
// a loader never blocks on a named pipe). Failures raise EFCreateError or EFOpenError
// with the full path and the system's text.
class TFileStream : public THandleStream {
public:
    TFileStream(const std::string& AFileName, Word Mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;
    const std::string& FileName() const { return FFileName; }

private:
    std::string FFileName;
};

// Opens a file as TFileStream does and returns the descriptor, or -1 with errno set
// (also for invalid mode bits). The mode and refusal rules of TFileStream.
int FileOpenMode(const std::string& FileName, Word Mode);

// A stream over a block of memory that it does not manage itself.
class TCustomMemoryStream : public TStream {
public:
    Integer Read(void* Buffer, Integer Count) override;
    using TStream::Seek;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    Int64 Size() override { return FSize; }
    void* Memory() const { return FMemory; }
    void SaveToStream(TStream& Stream);
    void SaveToFile(const std::string& FileName);

protected:
    void SetPointer(void* Ptr, Int64 Size) {
        FMemory = Ptr;
        FSize = Size;
    }
    void* FMemory = nullptr;
    Int64 FSize = 0;
    Int64 FPosition = 0;
};

// A growable stream in memory that owns its block.
class TMemoryStream : public TCustomMemoryStream {
public:
    TMemoryStream() = default;
    ~TMemoryStream() override;
    TMemoryStream(const TMemoryStream&) = delete;
    TMemoryStream& operator=(const TMemoryStream&) = delete;

    Integer Write(const void* Buffer, Integer Count) override;
    // Keeps the content up to NewSize; new bytes are zero. EOutOfMemory when it cannot grow.
    void SetSize(Int64 NewSize) override;
    void Clear();
    Int64 Capacity() const { return FCapacity; }
    void LoadFromStream(TStream& Stream);
    void LoadFromFile(const std::string& FileName);

private:
    void SetCapacity(Int64 NewCapacity);
    Int64 FCapacity = 0;
};

// ---------------------------------------------------------------------------------------
// TList: a list of pointers it does not own.

class TList : public TObject {
public:
    Integer Add(void* Item);
    void Insert(Integer Index, void* Item);
    void Delete(Integer Index);
    // Removes the first occurrence; its former index or -1.
    Integer Remove(void* Item);
    void* Extract(void* Item);
    Integer IndexOf(const void* Item) const;
    void Clear() { FList.clear(); }
    void Exchange(Integer Index1, Integer Index2);
    void Move(Integer CurIndex, Integer NewIndex);
    void* First() const { return Get(0); }
    void* Last() const { return Get(Count() - 1); }
    void Pack();  // drops nil items
    // Sorts with Compare(a, b) < 0 when a comes first.
    void Sort(Integer (*Compare)(void* Item1, void* Item2));

    Integer Count() const { return static_cast<Integer>(FList.size()); }
    // A larger count appends nil items.
    void SetCount(Integer NewCount);
    Integer Capacity() const { return static_cast<Integer>(FList.capacity()); }
    void SetCapacity(Integer NewCapacity);

    // Index errors raise EListError "List index out of bounds (%d)".
    void* Get(Integer Index) const;
    void Put(Integer Index, void* Item);
    void* Items(Integer Index) const { return Get(Index); }
    void SetItems(Integer Index, void* Item) { Put(Index, Item); }
    void* operator[](Integer Index) const { return Get(Index); }
    void* const* List() const { return FList.data(); }

private:
    void CheckIndex(Integer Index) const;
    std::vector<void*> FList;
};

// ---------------------------------------------------------------------------------------
// String lists: strings with an object pointer each (not owned).

class TStrings : public TPersistent {
public:
    virtual Integer Count() const = 0;
    virtual std::string Get(Integer Index) const = 0;
    virtual void Put(Integer Index, const std::string& S) = 0;
    virtual TObject* GetObject(Integer Index) const = 0;
    virtual void PutObject(Integer Index, TObject* AObject) = 0;
    virtual void Insert(Integer Index, const std::string& S) = 0;
    virtual void Delete(Integer Index) = 0;
    virtual void Clear() = 0;

    virtual Integer Add(const std::string& S);
    Integer AddObject(const std::string& S, TObject* AObject);
    void InsertObject(Integer Index, const std::string& S, TObject* AObject);
    void AddStrings(const TStrings& Strings);
    void Assign(const TPersistent* Source) override;
    // The first index of S (case-insensitive as the framework compares), or -1.
    virtual Integer IndexOf(const std::string& S) const;
    Integer IndexOfObject(const TObject* AObject) const;

    std::string Strings(Integer Index) const { return Get(Index); }
    void SetStrings(Integer Index, const std::string& S) { Put(Index, S); }
    std::string operator[](Integer Index) const { return Get(Index); }
    TObject* Objects(Integer Index) const { return GetObject(Index); }
    void SetObjects(Integer Index, TObject* AObject) { PutObject(Index, AObject); }

    // "Name=Value" lines.
    std::string Names(Integer Index) const;
    std::string ValueFromIndex(Integer Index) const;
    Integer IndexOfName(const std::string& Name) const;
    std::string Values(const std::string& Name) const;
    // An empty value removes the line.
    void SetValues(const std::string& Name, const std::string& Value);

    // The lines, each followed by LF; SetText splits on LF, CR LF or CR.
    std::string Text() const;
    void SetText(std::string_view Value);
    void LoadFromStream(TStream& Stream);
    void SaveToStream(TStream& Stream) const;
    void LoadFromFile(const std::string& FileName);
    void SaveToFile(const std::string& FileName) const;
};

enum TDuplicates : uint8_t { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
public:
    Integer Count() const override { return static_cast<Integer>(FItems.size()); }
    std::string Get(Integer Index) const override;
    void Put(Integer Index, const std::string& S) override;
    TObject* GetObject(Integer Index) const override;
    void PutObject(Integer Index, TObject* AObject) override;
    void Insert(Integer Index, const std::string& S) override;
    void Delete(Integer Index) override;
    void Clear() override { FItems.clear(); }
    Integer Add(const std::string& S) override;
    Integer IndexOf(const std::string& S) const override;
    void Exchange(Integer Index1, Integer Index2);
    void Sort();
    // Binary search in a sorted list: true and the index, or false and the insert index.
    bool Find(const std::string& S, Integer& Index) const;

    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value) { FCaseSensitive = Value; }

private:
    struct TItem {
        std::string S;
        TObject* Obj = nullptr;
    };
    Integer Compare(const std::string& A, const std::string& B) const;
    void CheckIndex(Integer Index) const;
    std::vector<TItem> FItems;
    bool FSorted = false;
    bool FCaseSensitive = false;
    TDuplicates FDuplicates = dupIgnore;
};
