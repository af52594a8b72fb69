/*
 * Serialises the in-memory PDF values. Each WriteToStream first records the stream position in
 * StreamOffset, then writes the object's syntax with no line end after it. Arrays and dictionaries
 * write their children recursively, separated by a space or an LF. On destruction they release,
 * rather than delete, children whose Shared flag is set, so objects owned elsewhere survive.
 * Stream objects own their data bytes and rebuild the dictionary's "Length" entry from DataLength
 * at each write, so the Length written is the count of data bytes that follow.
 */
#include "io/pdf/iepdfobjects.h"

#include <cstring>

#include "core/iesysutils.h"
#include "platform/rtl/codepages.h"
#include "platform/rtl/sysutils.h"
#include "io/pdf/iepdftext.h"

void PDFWriteString(TStream& Stream, std::string_view Text)
{
    // Empty text writes nothing, so WriteBuffer is never called with size 0.
    if (!Text.empty()) Stream.WriteBuffer(Text.data(), static_cast<int64_t>(Text.size()));
}

void PDFWriteLine(TStream& Stream, std::string_view Text)
{
    PDFWriteString(Stream, Text);
    PDFWriteString(Stream, "\n");
}

void TIEPDFObject::MarkOffset(TStream& Stream)
{
    // Taken before any byte of the object is written, so it is the offset of the object's first
    // byte.
    StreamOffset = Stream.Position();
}

void TIEPDFRefObject::WriteToStream(TStream& Stream)
{
    MarkOffset(Stream);
    // For example, Number 5 and Generation 0 give "5 0 R".
    PDFWriteString(Stream, std::to_string(Number) + " " + std::to_string(Generation) + " R");
}

void TIEPDFBooleanObject::WriteToStream(TStream& Stream)
{
    MarkOffset(Stream);
    PDFWriteString(Stream, Value ? "true" : "false");
}

void TIEPDFNumericObject::WriteToStream(TStream& Stream)
{
    MarkOffset(Stream);
    std::string Text;
    FloatToPointStr(Text, Value);
    PDFWriteString(Stream, Text);
}

std::unique_ptr<TIEPDFStringObject> TIEPDFStringObject::FromText(std::string_view Utf8Text)
{
    return std::make_unique<TIEPDFStringObject>(AnsiToWide(Utf8Text));
}

void TIEPDFStringObject::WriteToStream(TStream& Stream)
{
    MarkOffset(Stream);
    PDFWriteString(Stream, "(");
    // Escaping runs on the bytes PDFStringBytes chose, so a UTF-16 byte that equals a delimiter is
    // escaped too. For example, U+0128 gives the bytes 01 28, which are written as 01 5C 28.
    PDFWriteString(Stream, PDFEscapeStringBytes(PDFStringBytes(Value)));
    PDFWriteString(Stream, ")");
}

void TIEPDFNameObject::WriteToStream(TStream& Stream)
{
    MarkOffset(Stream);
    PDFWriteString(Stream, "/");
    // For example, the name "A B" is written as "/A#20B".
    PDFWriteString(Stream, PDFEscapeName(Name));
}

TIEPDFArrayObject::~TIEPDFArrayObject()
{
    // This loop only releases null-checked Shared items, so the vector's own destruction after
    // this body deletes just the owned ones.
    for (auto It = Items.rbegin(); It != Items.rend(); ++It)
        if (*It && (*It)->Shared) (void)It->release();
}

TIEPDFObject* TIEPDFArrayObject::Add(TIEPDFObject* Item)
{
    // The pointer is stored as owned even when Shared is set. Only the destructor looks at the
    // flag, so the flag's value at destruction time decides whether the item is freed.
    Items.emplace_back(Item);
    return Item;
}

void TIEPDFArrayObject::WriteToStream(TStream& Stream)
{
    MarkOffset(Stream);
    PDFWriteString(Stream, "[");
    for (auto& Item : Items) {
        // Every item, the last one included, is followed by a space, for example "[0 0 612 792 ]".
        Item->WriteToStream(Stream);
        PDFWriteString(Stream, " ");
    }
    PDFWriteString(Stream, "]");
}

TIEPDFDictionaryObject::~TIEPDFDictionaryObject()
{
    // This works like the array destructor. Shared values are released so the vector does not
    // delete them.
    for (auto It = Items.rbegin(); It != Items.rend(); ++It)
        if (It->Value && It->Value->Shared) (void)It->Value.release();
}

TIEPDFObject* TIEPDFDictionaryObject::Add(std::string Key, TIEPDFObject* Value)
{
    // There is no check for an existing key, so a repeated key gets a second entry.
    Items.push_back({std::move(Key), std::unique_ptr<TIEPDFObject>(Value)});
    return Value;
}

TIEPDFObject* TIEPDFDictionaryObject::Insert(size_t Index, std::string Key,
                                             std::unique_ptr<TIEPDFObject> Value)
{
    // An index past the end appends. For example, Insert(7, ...) on 3 entries inserts at index 3.
    if (Index > Items.size()) Index = Items.size();
    // The raw pointer is taken before Value is moved from.
    TIEPDFObject* Result = Value.get();
    Items.insert(Items.begin() + static_cast<std::ptrdiff_t>(Index), {std::move(Key), std::move(Value)});
    return Result;
}

int32_t TIEPDFDictionaryObject::IndexOf(std::string_view Key) const
{
    // This is a linear search, and the first match wins. A key added twice is therefore found at
    // its earlier entry.
    for (size_t I = 0; I < Items.size(); ++I)
        if (Items[I].Key == Key) return static_cast<int32_t>(I);
    return -1;
}

TIEPDFObject* TIEPDFDictionaryObject::Find(std::string_view Key) const
{
    int32_t I = IndexOf(Key);
    return I < 0 ? nullptr : Items[static_cast<size_t>(I)].Value.get();
}

void TIEPDFDictionaryObject::WriteToStream(TStream& Stream)
{
    MarkOffset(Stream);
    PDFWriteString(Stream, "<< ");
    for (auto& Entry : Items) {
        // Keys are written raw after the slash, without PDFEscapeName, and each entry ends with an
        // LF.
        PDFWriteString(Stream, "/" + Entry.Key + " ");
        Entry.Value->WriteToStream(Stream);
        PDFWriteString(Stream, "\n");
    }
    PDFWriteString(Stream, ">>");
}

TIEPDFStreamObject::TIEPDFStreamObject() : Dictionary(std::make_unique<TIEPDFDictionaryObject>())
{
    // This placeholder sits at index 0. WriteToStream replaces it with the real DataLength.
    Dictionary->Add("Length", std::make_unique<TIEPDFNumericObject>(0));
}

TIEPDFStreamObject::TIEPDFStreamObject(TIEPDFBytes&& AData) : TIEPDFStreamObject()
{
    Data = std::move(AData);
    // WriteToStream accepts any DataLength up to Data.size() and writes only that prefix.
    DataLength = static_cast<int64_t>(Data.size());
}

std::unique_ptr<TIEPDFStreamObject> TIEPDFStreamObject::CreateFromBuffer(const void* Buffer, int64_t Length)
{
    // A negative length raises before anything is allocated. A length of 0 skips the memcpy, so
    // Buffer is never read.
    if (Length < 0) throw EConvertError("Invalid stream length");
    TIEPDFBytes Copy(static_cast<size_t>(Length));
    if (Length > 0) std::memcpy(Copy.data(), Buffer, Copy.size());
    return std::make_unique<TIEPDFStreamObject>(std::move(Copy));
}

void TIEPDFStreamObject::WriteToStream(TStream& Stream)
{
    MarkOffset(Stream);
    if (DataLength < 0 || static_cast<uint64_t>(DataLength) > Data.size())
        throw EWriteError("Stream data shorter than its length");
    // A new number object is made at each write, so repeated writes do not alter an object another
    // container might hold.
    auto Length = std::make_unique<TIEPDFNumericObject>(static_cast<double>(DataLength));
    int32_t I = Dictionary->IndexOf("Length");
    // If the entry was removed, it goes back in front of all the others.
    if (I < 0)
        Dictionary->Insert(0, "Length", std::move(Length));
    else {
        auto& Slot = Dictionary->Items[static_cast<size_t>(I)].Value;
        // A shared old value is released so that the assignment below does not delete it.
        if (Slot && Slot->Shared) (void)Slot.release();
        Slot = std::move(Length);
    }
    Dictionary->WriteToStream(Stream);
    // The dictionary writes no line end, and the stream keyword needs an EOL before the data.
    // Neither LF around the data is counted in Length.
    PDFWriteString(Stream, "\nstream\n");
    if (DataLength > 0) Stream.WriteBuffer(Data.data(), DataLength);
    PDFWriteString(Stream, "\nendstream");
}
