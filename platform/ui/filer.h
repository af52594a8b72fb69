// Component streams: a text form description that TWriter writes and TReader reads back.
//
//   object Form1: TForm
//     Caption = 'Pictures'
//     Color = clBtnFace
//     Items.Strings = (
//       'one'
//       'two')
//     object Edit1: TEdit
//       Text = 'It''s'#13#10
//     end
//   end
//
// Published properties go through typinfo; anything else a class wants to keep (obsolete
// names of old streams, lists, binary blobs) it declares in DefineProperties with a
// reader and a writer for its name. Values: integers (decimal or $hex), floats,
// strings ('...' with '' for a quote and #n for any other character below a space),
// identifiers (True, False and nil included), sets [a, b], lists ( ... ) and binary
// data {hex}. Layout is free: only the tokens count.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/ui/component.h"

enum TValueType : uint8_t {
    vaNull,  // the end of a list
    vaList,
    vaInt8,
    vaInt16,
    vaInt32,
    vaExtended,
    vaString,
    vaIdent,
    vaFalse,
    vaTrue,
    vaBinary,
    vaSet,
    vaLString,
    vaNil,
    vaCollection,
    vaSingle,
    vaCurrency,
    vaDate,
    vaWString,
    vaInt64,
    vaUTF8String,
    vaDouble,
};

class TReader;
class TWriter;
using TReaderProc = std::function<void(TReader* Reader)>;
using TWriterProc = std::function<void(TWriter* Writer)>;
using TStreamProc = std::function<void(TStream* Stream)>;

// What TReader and TWriter share: the stream, the root being read or written and, while
// writing a descendent, the ancestor object that matches the one being written (nil
// otherwise), which DefineProperties compares against to decide whether to write.
class TFiler : public TObject {
public:
    explicit TFiler(TStream* Stream) : FStream(Stream) {}
    TFiler(const TFiler&) = delete;
    TFiler& operator=(const TFiler&) = delete;

    TStream* Stream() const { return FStream; }
    TComponent* Root() const { return FRoot; }
    void SetRoot(TComponent* Value) { FRoot = Value; }
    TPersistent* Ancestor() const { return FAncestor; }
    void SetAncestor(TPersistent* Value) { FAncestor = Value; }
    bool IgnoreChildren = false;

    // Reading: calls ReadData when Name is the property being read. Writing: writes Name
    // and calls WriteData when HasData.
    virtual void DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                                bool HasData) = 0;
    // As DefineProperty, the value being a block of bytes handed over in a stream.
    virtual void DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData,
                                      const TStreamProc& WriteData, bool HasData) = 0;

protected:
    TStream* FStream;
    TComponent* FRoot = nullptr;
    TPersistent* FAncestor = nullptr;
};

// Reads a text description from the stream's position. The text is taken in at once;
// destroying the reader leaves the stream just after what was read. Malformed or
// truncated text, a value of the wrong kind and an unknown property raise EReadError.
class TReader : public TFiler {
public:
    explicit TReader(TStream* Stream);
    ~TReader() override;

    // Told of an error in a property (an unknown name, a value that does not fit); set
    // Handled to skip the property's value and go on reading.
    std::function<void(TReader* Reader, const std::string& Message, bool& Handled)> OnError;

    void DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                              bool HasData) override;

    // The name of the property being read (as DefineProperties sees it), empty once a
    // definition took it.
    const std::string& PropName() const { return FPropName; }

    // The type of the next value, without reading it.
    TValueType NextValue();
    // Reads the next value's type: a list's opener and its end are consumed alone, any
    // other value (a set too) whole.
    TValueType ReadValue();
    // Whether the next value is the end of a list (or of the stream's content).
    bool EndOfList();
    void ReadListBegin();
    void ReadListEnd();
    void SkipValue();

    bool ReadBoolean();
    Integer ReadInteger();
    Int64 ReadInt64();
    Extended ReadFloat();
    std::string ReadString();
    // An identifier, True, False and nil included.
    std::string ReadIdent();
    // A set's element names as written.
    std::vector<std::string> ReadSet();
    // A set as bits, element i being bit (1 << i) of ElementNames.
    int64_t ReadSet(const std::vector<std::string>& ElementNames);
    std::vector<uint8_t> ReadBinary();

    // One "Name = value" into Instance (dotted names reach nested objects and a string
    // list's "Strings").
    void ReadProperty(TPersistent* Instance);
    // Properties until the next "object", "end" or the end of the text.
    void ReadProperties(TPersistent* Instance);
    // Reads "object Name: Class ... end" into the existing Root: nested objects name
    // components Root owns. Root and what it owns are loading meanwhile; Loaded runs
    // after a complete read.
    void ReadRootComponent(TComponent* Root);

private:
    struct TToken;
    TToken Peek();
    TToken Take();
    // The token of each kind that starts at offset P (filertokens.cpp).
    TToken ScanIdent(size_t P) const;
    TToken ScanHex(size_t P) const;
    TToken ScanNumber(size_t P) const;
    TToken ScanString(size_t P) const;
    TToken ScanBinary(size_t P) const;
    TToken ScanSymbol(size_t P) const;
    // Just past the digits, fraction and exponent of the number at P (its sign included).
    size_t NumberEnd(size_t P, bool& IsFloat) const;
    // One #n character code or one quoted piece ('' for a quote) at P, appended to Text;
    // both answer the offset after it.
    size_t ScanCharCode(size_t P, std::string& Text) const;
    size_t ScanQuoted(size_t P, std::string& Text) const;
    [[noreturn]] void Malformed(const std::string& What) const;
    void ReadComponentBody(TComponent* Component, int Depth);
    // The value of the property Name (dotted: nested objects) of Instance: a string
    // list's lines, a published property or one DefineProperties declares.
    void ReadPropertyValue(TPersistent* Instance, const std::string& Name);
    void ReadPublished(TPersistent* Instance, const TPropInfo& Info);
    // An integer property's value: a number, or a colour or cursor name.
    int64_t ReadIntegerProp(const TPropInfo& Info);
    // An enumeration property's value: an element name or its ordinal.
    int64_t ReadEnumProp(const TPropInfo& Info);
    void ReadStrings(TStrings* Strings);
    void SkipObject(int Depth);
    void PropertyError(const std::string& Message, size_t ValueStart);
    void SkipValueAt(int Depth);

    std::string FText;
    size_t FPos = 0;
    Int64 FOrigin = 0;
    std::string FPropName;
};

// Writes a text description to the stream as the values come.
class TWriter : public TFiler {
public:
    explicit TWriter(TStream* Stream) : TFiler(Stream) {}

    void DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                              bool HasData) override;

    // Starts "Name = " (with the prefix of the object being written); the next value ends
    // the line.
    void WritePropName(const std::string& Name);
    void WriteBoolean(bool Value);
    void WriteInteger(Int64 Value);
    void WriteFloat(Extended Value);
    void WriteString(const std::string& Value);
    void WriteIdent(const std::string& Ident);
    void WriteSet(const std::vector<std::string>& ElementNames);
    void WriteBinary(const void* Data, size_t Count);
    void WriteListBegin();
    void WriteListEnd();

    // The stored published properties and the defined properties of Instance. With an
    // ancestor, a published property is written when its value differs from the
    // ancestor's rather than from its default.
    void WriteProperties(TPersistent* Instance);
    // "object Name: Class", its properties, its children, "end".
    void WriteComponent(TComponent* Component);
    void WriteRootComponent(TComponent* Root);
    // Root written against Ancestor: only what differs; children are matched by name.
    void WriteDescendent(TComponent* Root, TComponent* Ancestor);

private:
    void WriteToken(const std::string& Token);
    void Emit(const std::string& Text);
    void WritePublished(TPersistent* Instance, const TPropInfo& Info);
    // A published property's value (after its name): colour and cursor names, element
    // names, strings; a property of another kind writes nil.
    void WritePropValue(TPersistent* Instance, const TPropInfo& Info);
    // The set of the elements whose bits (1 << i of ElementNames) are on.
    void WriteSetBits(int64_t Bits, const std::vector<std::string>& ElementNames);
    void WriteNested(TPersistent* Object, TPersistent* AncestorObject, const std::string& Name);

    std::string FPrefix;
    TPersistent* FRootAncestor = nullptr;
    int FIndent = 0;
    int FListDepth = 0;
    bool FNameWritten = false;
};

// The class name a stream records for an object ("TForm").
std::string StreamClassName(const TObject* Instance);
