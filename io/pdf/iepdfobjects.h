// The PDF values of a document built in memory and serialised once, byte for byte.
// The model writes only; there is no parser.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/classes.h"

// Writes Text followed by one LF byte; a short write raises EWriteError.
void PDFWriteLine(TStream& Stream, std::string_view Text);
// Writes Text with no line end.
void PDFWriteString(TStream& Stream, std::string_view Text);

class TIEPDFObject {
public:
    TIEPDFObject() = default;
    TIEPDFObject(const TIEPDFObject&) = delete;
    TIEPDFObject& operator=(const TIEPDFObject&) = delete;
    virtual ~TIEPDFObject() = default;

    // Stores the stream's position into StreamOffset, then writes the object's bytes
    // with no line end after them.
    virtual void WriteToStream(TStream& Stream) = 0;

    int32_t ObjectNumber = 0;   // 0 until registered with a document
    int64_t StreamOffset = 0;   // 64-bit: documents may pass 2 GiB
    uint8_t Shared = 0;         // 1: a container holding the object does not free it

protected:
    void MarkOffset(TStream& Stream);
};

class TIEPDFRefObject : public TIEPDFObject {
public:
    TIEPDFRefObject(int32_t ANumber, int32_t AGeneration) : Number(ANumber), Generation(AGeneration) {}
    void WriteToStream(TStream& Stream) override;
    int32_t Number;
    int32_t Generation;
};

class TIEPDFBooleanObject : public TIEPDFObject {
public:
    explicit TIEPDFBooleanObject(bool AValue) : Value(AValue ? 1 : 0) {}
    void WriteToStream(TStream& Stream) override;
    uint8_t Value;
};

class TIEPDFNumericObject : public TIEPDFObject {
public:
    explicit TIEPDFNumericObject(double AValue) : Value(AValue) {}
    void WriteToStream(TStream& Stream) override;
    double Value;
};

// A text string. Text of ASCII characters only is written as it stands (with the
// escapes); any other text as UTF-16BE behind the byte-order mark, so that readers show
// it as typed.
class TIEPDFStringObject : public TIEPDFObject {
public:
    explicit TIEPDFStringObject(std::u16string AValue) : Value(std::move(AValue)) {}
    // From UTF-8, the system code page.
    static std::unique_ptr<TIEPDFStringObject> FromText(std::string_view Utf8Text);
    void WriteToStream(TStream& Stream) override;
    std::u16string Value;
};

class TIEPDFNameObject : public TIEPDFObject {
public:
    explicit TIEPDFNameObject(std::string AName) : Name(std::move(AName)) {}
    void WriteToStream(TStream& Stream) override;
    std::string Name;  // without the slash
};

// Arrays and dictionaries free, last first, every value whose Shared flag is 0.
class TIEPDFArrayObject : public TIEPDFObject {
public:
    TIEPDFArrayObject() = default;
    ~TIEPDFArrayObject() override;
    void WriteToStream(TStream& Stream) override;
    // Takes ownership unless Item->Shared is 1.
    TIEPDFObject* Add(TIEPDFObject* Item);
    TIEPDFObject* Add(std::unique_ptr<TIEPDFObject> Item) { return Add(Item.release()); }
    std::vector<std::unique_ptr<TIEPDFObject>> Items;
};

struct TIEPDFDictionaryEntry {
    std::string Key;
    std::unique_ptr<TIEPDFObject> Value;
};

// Keys in insertion order, unsorted; a key added twice is written twice.
class TIEPDFDictionaryObject : public TIEPDFObject {
public:
    TIEPDFDictionaryObject() = default;
    ~TIEPDFDictionaryObject() override;
    void WriteToStream(TStream& Stream) override;
    // Both take ownership of Value unless Value->Shared is 1.
    TIEPDFObject* Add(std::string Key, TIEPDFObject* Value);
    TIEPDFObject* Add(std::string Key, std::unique_ptr<TIEPDFObject> Value) {
        return Add(std::move(Key), Value.release());
    }
    TIEPDFObject* Insert(size_t Index, std::string Key, std::unique_ptr<TIEPDFObject> Value);
    // Index of the first entry with Key, or -1.
    int32_t IndexOf(std::string_view Key) const;
    TIEPDFObject* Find(std::string_view Key) const;
    std::vector<TIEPDFDictionaryEntry> Items;
};

// Bytes left uninitialised on resize: page images are filled at once after allocation,
// and zeroing hundreds of megabytes first only costs time.
template <class T>
struct TIEPDFUninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = TIEPDFUninitialisedAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template <class U>
    void construct(U* P) noexcept
    {
        ::new (static_cast<void*>(P)) U;
    }
    template <class U, class... Args>
    void construct(U* P, Args&&... A)
    {
        ::new (static_cast<void*>(P)) U(std::forward<Args>(A)...);
    }
};
using TIEPDFBytes = std::vector<uint8_t, TIEPDFUninitialisedAllocator<uint8_t>>;

class TIEPDFStreamObject : public TIEPDFObject {
public:
    // No data; the dictionary holds the single entry "Length" = 0.
    TIEPDFStreamObject();
    // A copy of Length bytes of Buffer.
    static std::unique_ptr<TIEPDFStreamObject> CreateFromBuffer(const void* Buffer, int64_t Length);
    // Takes the bytes without copying them (page images can be large).
    explicit TIEPDFStreamObject(TIEPDFBytes&& AData);
    // The dictionary (with "Length" rewritten to DataLength), "stream", the data, "endstream".
    void WriteToStream(TStream& Stream) override;
    std::unique_ptr<TIEPDFDictionaryObject> Dictionary;
    TIEPDFBytes Data;
    int64_t DataLength = 0;
};
