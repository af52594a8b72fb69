// TWriter: the text form of values, properties and components.
#include <charconv>
#include <cmath>

#include "platform/rtl/sysutils.h"
#include "platform/ui/filer.h"

namespace {
// Two spaces per level.
std::string Indent(int Level) { return std::string(static_cast<size_t>(Level) * 2, ' '); }

bool SameLines(const TStrings& A, const TStrings& B)
{
    // Equal only with the same count and exactly equal lines in order; case matters.
    if (A.Count() != B.Count()) return false;
    for (Integer i = 0; i < A.Count(); ++i)
        if (A.Get(i) != B.Get(i)) return false;
    return true;
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Values

void TWriter::Emit(const std::string& Text)
{
    if (!Text.empty()) FStream->WriteBuffer(Text.data(), static_cast<Int64>(Text.size()));
}

void TWriter::WriteToken(const std::string& Token)
{
    // Inside a list each element starts a new line, indented one level deeper per open list, and
    // the line is left open for ')' or the next element.
    if (FListDepth > 0) {
        Emit("\n" + Indent(FIndent + FListDepth) + Token);
        return;
    }
    // Outside a list the value ends its line; after a property name the name's indent is already
    // written.
    Emit((FNameWritten ? std::string() : Indent(FIndent)) + Token + "\n");
    FNameWritten = false;
}

void TWriter::WritePropName(const std::string& Name)
{
    // FPrefix holds the path of nested objects, so inside Font the line reads "Font.Color = ".
    Emit(Indent(FIndent) + FPrefix + Name + " = ");
    FNameWritten = true;
}

void TWriter::WriteBoolean(bool Value) { WriteToken(Value ? "True" : "False"); }

void TWriter::WriteInteger(Int64 Value) { WriteToken(std::to_string(Value)); }

void TWriter::WriteFloat(Extended Value)
{
    if (!std::isfinite(Value)) throw EWriteError("Invalid floating point value");
    char buffer[64];
    // to_chars gives the shortest text that reads back as the same value.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, Value);
    std::string text(buffer, r.ptr);
    // Keep it a float for the reader: "2" would come back as an integer.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    WriteToken(text);
}

void TWriter::WriteString(const std::string& Value)
{
    std::string token;
    bool quoted = false;
    for (const char c : Value) {
        // Characters below 32 leave the quotes and become #codes, and quotes are doubled: it's
        // followed by a line feed becomes 'it''s'#10; bytes from 128 up stay inside quotes.
        if (static_cast<unsigned char>(c) < 32) {
            if (quoted) token += '\'';
            quoted = false;
            token += "#" + std::to_string(static_cast<int>(c));
            continue;
        }
        if (!quoted) token += '\'';
        quoted = true;
        token += c;
        if (c == '\'') token += '\'';
    }
    if (quoted) token += '\'';
    // An empty string still needs a token, so it is written as ''.
    WriteToken(token.empty() ? "''" : token);
}

void TWriter::WriteIdent(const std::string& Ident) { WriteToken(Ident); }

void TWriter::WriteSet(const std::vector<std::string>& ElementNames)
{
    std::string text = "[";
    for (size_t i = 0; i < ElementNames.size(); ++i) text += (i > 0 ? ", " : "") + ElementNames[i];
    // The reader skips the blank after each comma, so "[a, b]" reads back.
    WriteToken(text + "]");
}

void TWriter::WriteBinary(const void* Data, size_t Count)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string text = "{";
    const auto* bytes = static_cast<const uint8_t*>(Data);
    for (size_t i = 0; i < Count; ++i) {
        // Upper-case hex pairs with no blanks; no bytes give "{}".
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    WriteToken(text + "}");
}

void TWriter::WriteListBegin()
{
    // A nested list opens on its own line, while a top-level list after a property name opens on
    // the name's line.
    if (FListDepth > 0)
        Emit("\n" + Indent(FIndent + FListDepth));
    else if (!FNameWritten)
        Emit(Indent(FIndent));
    FNameWritten = false;
    Emit("(");
    ++FListDepth;
}

void TWriter::WriteListEnd()
{
    if (FListDepth == 0) throw EWriteError("List end without a list");
    Emit(")");
    // Closing the outermost list ends the line: at indent 1 two strings give "  Items.Strings =
    // (", then "    'a'", then "    'b')".
    if (--FListDepth == 0) Emit("\n");
}

// ---------------------------------------------------------------------------------------
// Properties

void TWriter::DefineProperty(const std::string& Name, const TReaderProc&, const TWriterProc& WriteData, bool HasData)
{
    // Nothing is written without data, so the reader's DefineProperty never sees this name.
    if (!HasData || !WriteData) return;
    WritePropName(Name);
    WriteData(this);
}

void TWriter::DefineBinaryProperty(const std::string& Name, const TStreamProc&, const TStreamProc& WriteData,
                                   bool HasData)
{
    if (!HasData || !WriteData) return;
    TMemoryStream data;
    // The data is gathered before the name is written, so a WriteData that throws leaves no name
    // without a value.
    WriteData(&data);
    WritePropName(Name);
    WriteBinary(data.Memory(), static_cast<size_t>(data.Size()));
}

void TWriter::WritePublished(TPersistent* Instance, const TPropInfo& Info)
{
    // An ancestor property is compared only when it has the same kind.
    const TPropInfo* ancestorInfo = FAncestor != nullptr ? GetPropInfo(FAncestor, Info.Name) : nullptr;
    if (ancestorInfo != nullptr && ancestorInfo->Kind != Info.Kind) ancestorInfo = nullptr;
    if (Info.Kind == tkClass) {
        TPersistent* object = Info.GetObj ? Info.GetObj(Instance) : nullptr;
        // A component held by a property is a reference, kept where it is owned.
        if (object == nullptr || dynamic_cast<TComponent*>(object) != nullptr) return;
        TPersistent* ancestorObject =
            ancestorInfo != nullptr && ancestorInfo->GetObj ? ancestorInfo->GetObj(FAncestor) : nullptr;
        WriteNested(object, ancestorObject, Info.Name);
        return;
    }
    // With an ancestor a property is written only when it is stored and its text differs from the
    // ancestor's; without one IsStoredProp decides.
    if (ancestorInfo != nullptr) {
        if (Info.Stored && !Info.Stored(Instance)) return;
        if (GetPropText(Instance, Info) == GetPropText(FAncestor, *ancestorInfo)) return;
    } else if (!IsStoredProp(Instance, Info)) {
        return;
    }
    WritePropName(Info.Name);
    WritePropValue(Instance, Info);
}

void TWriter::WritePropValue(TPersistent* Instance, const TPropInfo& Info)
{
    switch (Info.Kind) {
    case tkInteger: {
        const int64_t v = Info.GetOrd(Instance);
        std::string ident;
        // Colors and cursors with a known name are written as identifiers, which ReadIntegerProp
        // maps back.
        if ((Info.TypeName == "TColor" && ColorToIdent(v, ident)) || (Info.TypeName == "TCursor" && CursorToIdent(v, ident)))
            WriteIdent(ident);
        else
            WriteInteger(v);
        break;
    }
    case tkEnumeration: {
        const int64_t v = Info.GetOrd(Instance);
        // An in-range ordinal is written by name, another as a plain number.
        if (v >= 0 && v < static_cast<int64_t>(Info.Names.size()))
            WriteIdent(Info.Names[static_cast<size_t>(v)]);
        else
            WriteInteger(v);
        break;
    }
    case tkSet: WriteSetBits(Info.GetOrd(Instance), Info.Names); break;
    case tkLString: WriteString(Info.GetStr(Instance)); break;
    // Any other kind is written as nil.
    default: WriteIdent("nil"); break;
    }
}

void TWriter::WriteSetBits(int64_t Bits, const std::vector<std::string>& ElementNames)
{
    std::vector<std::string> names;
    // Bit i stands for the i-th name: bits 6 with names {a, b, c} give "[b, c]"; bits past the
    // names or past 63 are dropped.
    for (size_t i = 0; i < ElementNames.size() && i < 64; ++i)
        if ((Bits & (int64_t{1} << i)) != 0) names.push_back(ElementNames[i]);
    WriteSet(names);
}

void TWriter::WriteNested(TPersistent* Object, TPersistent* AncestorObject, const std::string& Name)
{
    if (auto* strings = dynamic_cast<TStrings*>(Object)) {
        auto* ancestorStrings = dynamic_cast<TStrings*>(AncestorObject);
        // A string list is written when its lines differ from the ancestor's, or, with no ancestor
        // list, when it has any lines.
        const bool differs = ancestorStrings != nullptr ? !SameLines(*strings, *ancestorStrings) : strings->Count() > 0;
        if (!differs) return;
        WritePropName(Name + ".Strings");
        WriteListBegin();
        for (Integer i = 0; i < strings->Count(); ++i) WriteString(strings->Get(i));
        WriteListEnd();
        return;
    }
    const std::string savedPrefix = FPrefix;
    TPersistent* savedAncestor = FAncestor;
    // The prefix and ancestor are switched for the nested object and put back afterwards, also
    // when writing throws.
    FPrefix += Name + ".";
    FAncestor = AncestorObject;
    try {
        WriteProperties(Object);
    } catch (...) {
        FPrefix = savedPrefix;
        FAncestor = savedAncestor;
        throw;
    }
    FPrefix = savedPrefix;
    FAncestor = savedAncestor;
}

void TWriter::WriteProperties(TPersistent* Instance)
{
    const bool component = dynamic_cast<TComponent*>(Instance) != nullptr;
    for (const TPropInfo* info : GetPropList(Instance)) {
        // A component's name is its object header.
        if (component && SameText(info->Name, "Name")) continue;
        WritePublished(Instance, *info);
    }
    // Published properties come first, then those the instance defines itself.
    Instance->DefineProperties(this);
}

// ---------------------------------------------------------------------------------------
// Components

void TWriter::WriteComponent(TComponent* Component)
{
    // The body is indented one level deeper than its "object" line and "end".
    Emit(Indent(FIndent) + "object " + Component->Name() + ": " + StreamClassName(Component) + "\n");
    ++FIndent;
    WriteProperties(Component);
    if (!IgnoreChildren) {
        auto* rootAncestor = dynamic_cast<TComponent*>(FRootAncestor);
        Component->GetChildren(
            [&](TComponent* child) {
                // Without a name a child could not be found again when reading.
                if (child->Name().empty()) return;
                TPersistent* saved = FAncestor;
                // Each child is compared with the ancestor's component of the same name, if any,
                // and FAncestor is put back for the siblings that follow.
                FAncestor = rootAncestor != nullptr ? rootAncestor->FindComponent(child->Name()) : nullptr;
                WriteComponent(child);
                FAncestor = saved;
            },
            FRoot);
    }
    --FIndent;
    Emit(Indent(FIndent) + "end\n");
}

void TWriter::WriteRootComponent(TComponent* Root) { WriteDescendent(Root, nullptr); }

void TWriter::WriteDescendent(TComponent* Root, TComponent* Ancestor)
{
    // With an ancestor only properties that differ from it are written; WriteRootComponent passes
    // none, so every stored property is written.
    FRoot = Root;
    FAncestor = Ancestor;
    FRootAncestor = Ancestor;
    WriteComponent(Root);
}
