// TReader: values, properties and components from the text form (the tokens come from
// filertokens.cpp).
#include <algorithm>
#include <limits>

#include "platform/ui/filertoken.h"

namespace {
// Lists and objects nest no deeper than this, so that hostile text cannot exhaust the stack.
constexpr int kMaxDepth = 64;

// Reports a value token of the wrong kind or out of range, with no line number, unlike Malformed,
// which reports broken structure and gives the line.
[[noreturn]] void InvalidValue() { throw EReadError("Invalid property value"); }

// Splits a dotted property path into its parts: "Font.Color" gives {"Font", "Color"}, a name
// without a dot gives one part, "a..b" gives {"a", "", "b"} and an empty path gives {""}.
std::vector<std::string> SplitPath(const std::string& Path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = Path.find('.', start);
        // On the last part dot is npos, so dot - start wraps to a huge count and substr takes the
        // rest of the string.
        parts.push_back(Path.substr(start, dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts;
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Values

TReader::TReader(TStream* Stream) : TFiler(Stream)
{
    // FOrigin records where the text began, so the destructor can put the stream back just after
    // the last token taken rather than at the end of the text read here.
    FOrigin = Stream->Position();
    char buffer[4096];
    for (;;) {
        const Integer got = Stream->Read(buffer, sizeof buffer);
        // A read of zero or fewer bytes ends the loop, so FText holds everything from FOrigin to
        // the end of the stream.
        if (got <= 0) break;
        FText.append(buffer, static_cast<size_t>(got));
    }
}

TReader::~TReader()
{
    try {
        // FPos counts bytes of FText, which starts at FOrigin, so the sum is the stream offset
        // just after the last token taken; errors are caught because a destructor must not throw.
        FStream->SetPosition(FOrigin + static_cast<Int64>(FPos));
    } catch (const Exception&) {
        // A stream that cannot seek back keeps its position.
    }
}

void TReader::Malformed(const std::string& What) const
{
    const auto line = 1 + std::count(FText.begin(), FText.begin() + static_cast<std::ptrdiff_t>(FPos), '\n');
    throw EReadError(Format("Invalid stream format: %s (line %d)", What, static_cast<int>(line)));
}

// Classifies the next token without consuming it; 200 gives vaInt16 and 40000 gives vaInt32 when
// Integer holds it; True, False and nil match in any case; ')' gives vaNull to mark a list's end;
// any other symbol such as '=' is an error.
TValueType TReader::NextValue()
{
    const TToken t = Peek();
    switch (t.Kind) {
    case TToken::K::Int:
        if (t.Int >= -128 && t.Int <= 127) return vaInt8;
        if (t.Int >= -32768 && t.Int <= 32767) return vaInt16;
        if (t.Int >= std::numeric_limits<Integer>::min() && t.Int <= std::numeric_limits<Integer>::max()) return vaInt32;
        return vaInt64;
    case TToken::K::Float: return vaExtended;
    case TToken::K::Str: return vaString;
    case TToken::K::Bin: return vaBinary;
    case TToken::K::Ident:
        if (t.IsWord("False")) return vaFalse;
        if (t.IsWord("True")) return vaTrue;
        if (t.IsWord("nil")) return vaNil;
        return vaIdent;
    case TToken::K::Sym:
        if (t.Is('(')) return vaList;
        if (t.Is(')')) return vaNull;
        if (t.Is('[')) return vaSet;
        break;
    case TToken::K::End: Malformed("unexpected end of stream");
    }
    Malformed("value expected");
}

// Consumes the value's first token; for a set the whole bracketed set is consumed, but for a list
// only the '(' is, and the caller reads the elements.
TValueType TReader::ReadValue()
{
    const TValueType v = NextValue();
    if (v == vaSet)
        ReadSet();
    else
        Take();
    return v;
}

bool TReader::EndOfList()
{
    const TToken t = Peek();
    // End of text also counts as the end of a list, so element loops stop there and ReadListEnd
    // then reports the missing ')'.
    return t.Kind == TToken::K::End || t.Is(')');
}

void TReader::ReadListBegin()
{
    // A missing '(' is reported as a wrong value, while a missing ')' is reported as broken
    // structure.
    if (!Take().Is('(')) InvalidValue();
}

void TReader::ReadListEnd()
{
    if (!Take().Is(')')) Malformed("')' expected");
}

void TReader::SkipValue() { SkipValueAt(0); }

void TReader::SkipValueAt(int Depth)
{
    // Depth grows by one per nested list, so deeply nested text fails here instead of exhausting
    // the stack.
    if (Depth > kMaxDepth) Malformed("lists nested too deeply");
    switch (NextValue()) {
    case vaList:
        Take();
        while (!EndOfList()) SkipValueAt(Depth + 1);
        ReadListEnd();
        break;
    // Malformed throws, so this case never falls through into the set case.
    case vaNull: Malformed("value expected");
    case vaSet: ReadSet(); break;
    default: Take(); break;
    }
}

bool TReader::ReadBoolean()
{
    // True and False match in any case; any other token, an integer too, is rejected after it has
    // been consumed.
    const TToken t = Take();
    if (t.IsWord("True")) return true;
    if (!t.IsWord("False")) InvalidValue();
    return false;
}

Integer TReader::ReadInteger()
{
    const TToken t = Take();
    // The token is consumed before the check; PropertyError later resets FPos to the start of the
    // value when an error handler skips it.
    if (t.Kind != TToken::K::Int || t.Int < std::numeric_limits<Integer>::min() ||
        t.Int > std::numeric_limits<Integer>::max())
        InvalidValue();
    return static_cast<Integer>(t.Int);
}

Int64 TReader::ReadInt64()
{
    const TToken t = Take();
    if (t.Kind != TToken::K::Int) InvalidValue();
    return t.Int;
}

Extended TReader::ReadFloat()
{
    const TToken t = Take();
    // An integer token is also a float, so "2" reads as 2.0.
    if (t.Kind == TToken::K::Int) return static_cast<Extended>(t.Int);
    if (t.Kind != TToken::K::Float) InvalidValue();
    return t.Float;
}

std::string TReader::ReadString()
{
    TToken t = Take();
    if (t.Kind != TToken::K::Str) InvalidValue();
    return std::move(t.Text);
}

std::string TReader::ReadIdent()
{
    TToken t = Take();
    if (t.Kind != TToken::K::Ident) InvalidValue();
    return std::move(t.Text);
}

// "[]" gives no names and "[a, b]" gives {"a", "b"}; "[a,]" fails because another identifier must
// follow a comma; duplicate names are kept.
std::vector<std::string> TReader::ReadSet()
{
    if (!Take().Is('[')) InvalidValue();
    std::vector<std::string> names;
    if (Peek().Is(']')) {
        Take();
        return names;
    }
    for (;;) {
        TToken item = Take();
        if (item.Kind != TToken::K::Ident) Malformed("set element expected");
        names.push_back(std::move(item.Text));
        const TToken next = Take();
        if (next.Is(']')) break;
        if (!next.Is(',')) Malformed("',' or ']' expected");
    }
    return names;
}

// Each name's position in ElementNames, found in any case, becomes a bit: with names {"akLeft",
// "akTop", "akRight"}, "[akTop, akRight]" gives bits 1 and 2, which is 6; unknown names and
// positions from 64 up fail, and a duplicate sets the same bit again.
int64_t TReader::ReadSet(const std::vector<std::string>& ElementNames)
{
    int64_t bits = 0;
    for (const std::string& name : ReadSet()) {
        size_t i = 0;
        while (i < ElementNames.size() && !SameText(ElementNames[i], name)) ++i;
        if (i == ElementNames.size() || i >= 64) InvalidValue();
        bits |= int64_t{1} << i;
    }
    return bits;
}

std::vector<uint8_t> TReader::ReadBinary()
{
    const TToken t = Take();
    if (t.Kind != TToken::K::Bin) InvalidValue();
    return {t.Text.begin(), t.Text.end()};
}

// ---------------------------------------------------------------------------------------
// Properties

void TReader::DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc&, bool)
{
    // Reads only while FPropName holds the pending property; clearing it first tells
    // ReadPropertyValue the name was handled and makes later matching definitions return; the
    // writer procedure and flag are not used here.
    if (FPropName.empty() || !ReadData || !SameText(Name, FPropName)) return;
    FPropName.clear();
    ReadData(this);
}

void TReader::DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData, const TStreamProc&, bool)
{
    if (FPropName.empty() || !ReadData || !SameText(Name, FPropName)) return;
    FPropName.clear();
    const std::vector<uint8_t> bytes = ReadBinary();
    TMemoryStream data;
    // The bytes are copied into a memory stream and rewound, so the handler reads from the start;
    // an empty value gives an empty stream.
    if (!bytes.empty()) data.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
    data.SetPosition(0);
    ReadData(&data);
}

void TReader::ReadPublished(TPersistent* Instance, const TPropInfo& Info)
{
    int64_t value = 0;
    // Ordinal kinds share one SetOrd call; without a setter the value is still consumed and then
    // dropped, and any other kind, tkClass included, is rejected.
    switch (Info.Kind) {
    case tkInteger: value = ReadIntegerProp(Info); break;
    case tkEnumeration: value = ReadEnumProp(Info); break;
    case tkSet: value = ReadSet(Info.Names); break;
    case tkLString: {
        const std::string s = ReadString();
        if (Info.SetStr) Info.SetStr(Instance, s);
        return;
    }
    default: InvalidValue();
    }
    if (Info.SetOrd) Info.SetOrd(Instance, value);
}

int64_t TReader::ReadIntegerProp(const TPropInfo& Info)
{
    int64_t value = 0;
    const TToken t = Peek();
    // Identifiers are allowed only for TColor and TCursor; an unknown one throws before it is
    // consumed.
    if (t.Kind == TToken::K::Ident) {
        const bool known = (Info.TypeName == "TColor" && IdentToColor(t.Text, value)) ||
                           (Info.TypeName == "TCursor" && IdentToCursor(t.Text, value));
        if (!known) InvalidValue();
        Take();
        return value;
    }
    const TToken n = Take();
    if (n.Kind != TToken::K::Int) InvalidValue();
    value = n.Int;
    // Hexadecimal is a 32-bit pattern ($FF00000F); decimal must fit as it stands.
    if (n.Hex && value > std::numeric_limits<Integer>::max() && value <= std::numeric_limits<Cardinal>::max())
        value = static_cast<Integer>(static_cast<Cardinal>(value));
    if (value < std::numeric_limits<Integer>::min() || value > std::numeric_limits<Integer>::max()) InvalidValue();
    return value;
}

int64_t TReader::ReadEnumProp(const TPropInfo& Info)
{
    // Takes either an ordinal within range or a name in any case: with Names {"alNone", "alTop"},
    // "1" and "ALTOP" both give 1, while "2" fails because it is not an identifier.
    const TToken t = Take();
    const auto count = static_cast<int64_t>(Info.Names.size());
    if (t.Kind == TToken::K::Int && t.Int >= 0 && t.Int < count) return t.Int;
    if (t.Kind != TToken::K::Ident) InvalidValue();
    int64_t value = 0;
    while (value < count && !SameText(Info.Names[static_cast<size_t>(value)], t.Text)) ++value;
    if (value == count) InvalidValue();
    return value;
}

void TReader::ReadStrings(TStrings* Strings)
{
    // All lines are read before Clear, so a malformed list leaves the target's lines as they were.
    ReadListBegin();
    std::vector<std::string> lines;
    while (!EndOfList()) lines.push_back(ReadString());
    ReadListEnd();
    Strings->Clear();
    for (const std::string& line : lines) Strings->Add(line);
}

void TReader::ReadProperty(TPersistent* Instance)
{
    const TToken name = Take();
    if (name.Kind != TToken::K::Ident) Malformed("property name expected");
    if (!Take().Is('=')) Malformed("'=' expected");
    // The offset just after '=' lets an error handler skip only this value and go on with the next
    // property.
    const size_t valueStart = FPos;
    try {
        ReadPropertyValue(Instance, name.Text);
    } catch (const Exception& e) {
        // A failure may leave a name pending for DefineProperty; clearing it keeps a later
        // property's definitions from acting on it.
        FPropName.clear();
        PropertyError(e.Message(), valueStart);
    }
}

void TReader::ReadPropertyValue(TPersistent* Instance, const std::string& Name)
{
    // Walks every part but the last through class-typed properties, e.g. "Font.Color" gets Font's
    // object, then sets Color on it; the last part is tried as a string list, then as a published
    // non-class property, and last through DefineProperties.
    const std::vector<std::string> path = SplitPath(Name);
    const std::string missing = Format("Property %s does not exist", Name);
    TPersistent* target = Instance;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const TPropInfo* info = GetPropInfo(target, path[i]);
        if (info == nullptr || info->Kind != tkClass || !info->GetObj) throw EReadError(missing);
        target = info->GetObj(target);
        if (target == nullptr) throw EReadError(missing);
    }
    const std::string& last = path.back();
    // Matches the "Name.Strings" form that the writer uses for string lists.
    if (auto* strings = dynamic_cast<TStrings*>(target); strings != nullptr && SameText(last, "Strings")) {
        ReadStrings(strings);
        return;
    }
    if (const TPropInfo* info = GetPropInfo(target, last); info != nullptr && info->Kind != tkClass) {
        ReadPublished(target, *info);
        return;
    }
    FPropName = last;
    target->DefineProperties(this);
    // A DefineProperty or DefineBinaryProperty that read the value cleared FPropName; if it is
    // still set, nothing claimed the name.
    if (!FPropName.empty()) {
        FPropName.clear();
        throw EReadError(missing);
    }
}

void TReader::PropertyError(const std::string& Message, size_t ValueStart)
{
    bool handled = false;
    if (OnError) OnError(this, Message, handled);
    // Called only from inside a catch block, so the bare throw rethrows the caught exception when
    // no handler set handled.
    if (!handled) throw;
    FPos = ValueStart;
    // SkipValue can itself throw if the value is malformed.
    SkipValue();
}

void TReader::ReadProperties(TPersistent* Instance)
{
    for (;;) {
        const TToken t = Peek();
        // Stops at "object", at "end", or at any non-identifier, end of text included; the caller
        // checks what follows.
        if (t.Kind != TToken::K::Ident || t.IsWord("object") || t.IsWord("end")) return;
        ReadProperty(Instance);
    }
}

// ---------------------------------------------------------------------------------------
// Components

void TReader::ReadRootComponent(TComponent* Root)
{
    FRoot = Root;
    BeginLoading(Root);
    try {
        // The header is "object Name: Class"; the class identifier is consumed but not compared
        // with Root.
        if (!Take().IsWord("object")) Malformed("'object' expected");
        const TToken name = Take();
        if (name.Kind != TToken::K::Ident || !Take().Is(':') || Take().Kind != TToken::K::Ident)
            Malformed("object header expected");
        // The stream's name is applied only when Root has none.
        if (Root->Name().empty()) Root->SetName(name.Text);
        ReadComponentBody(Root, 0);
    } catch (...) {
        // Any exception, not only read errors, ends loading through AbortLoading before it
        // propagates; EndLoading runs only after success.
        AbortLoading(Root);
        throw;
    }
    EndLoading(Root);
}

void TReader::ReadComponentBody(TComponent* Component, int Depth)
{
    // Depth grows per nested object, bounding recursion as kMaxDepth does for lists.
    if (Depth > kMaxDepth) Malformed("objects nested too deeply");
    ReadProperties(Component);
    while (Peek().IsWord("object")) {
        Take();
        const TToken name = Take();
        if (name.Kind != TToken::K::Ident || !Take().Is(':') || Take().Kind != TToken::K::Ident)
            Malformed("object header expected");
        // A child is sought among Component's components first, then among the root's.
        TComponent* child = Component->FindComponent(name.Text);
        if (child == nullptr && FRoot != nullptr) child = FRoot->FindComponent(name.Text);
        if (child != nullptr) {
            ReadComponentBody(child, Depth + 1);
            continue;
        }
        const std::string message = Format("Component %s not found", name.Text);
        bool handled = false;
        if (OnError) OnError(this, message, handled);
        if (!handled) throw EReadError(message);
        // When a handler accepts the error, the unknown object's whole body is skipped and reading
        // goes on with the next object or the closing "end".
        SkipObject(Depth + 1);
    }
    if (!Take().IsWord("end")) Malformed("'end' expected");
}

// Consumes everything up to and including the matching "end", skipping nested objects recursively
// and each property as name = value.
void TReader::SkipObject(int Depth)
{
    if (Depth > kMaxDepth) Malformed("objects nested too deeply");
    for (;;) {
        const TToken t = Take();
        if (t.IsWord("end")) return;
        if (t.IsWord("object")) {
            if (Take().Kind != TToken::K::Ident || !Take().Is(':') || Take().Kind != TToken::K::Ident)
                Malformed("object header expected");
            SkipObject(Depth + 1);
            continue;
        }
        if (t.Kind != TToken::K::Ident) Malformed("property name expected");
        if (!Take().Is('=')) Malformed("'=' expected");
        SkipValue();
    }
}
