#include "platform/ui/filer.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <typeinfo>

namespace {
// Lists and objects nest no deeper than this, so that hostile text cannot exhaust the stack.
constexpr int kMaxDepth = 64;

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

[[noreturn]] void InvalidValue() { throw EReadError("Invalid property value"); }

std::vector<std::string> SplitPath(const std::string& Path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = Path.find('.', start);
        parts.push_back(Path.substr(start, dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts;
}

std::string Indent(int Level) { return std::string(static_cast<size_t>(Level) * 2, ' '); }

bool SameLines(const TStrings& A, const TStrings& B)
{
    if (A.Count() != B.Count()) return false;
    for (Integer i = 0; i < A.Count(); ++i)
        if (A.Get(i) != B.Get(i)) return false;
    return true;
}
}  // namespace

std::string StreamClassName(const TObject* Instance)
{
    if (Instance == nullptr) return {};
    const char* mangled = typeid(*Instance).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                          &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    const size_t colon = name.rfind("::");
    if (colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

// ---------------------------------------------------------------------------------------
// TReader

struct TReader::TToken {
    enum class K : uint8_t { End, Ident, Int, Float, Str, Sym, Bin };
    K Kind = K::End;
    std::string Text;  // identifier, string value, symbol or binary bytes
    Int64 Int = 0;
    Extended Float = 0;
    bool Hex = false;
    size_t End = 0;  // offset just after the token

    bool Is(char Symbol) const { return Kind == K::Sym && Text.size() == 1 && Text[0] == Symbol; }
    bool IsWord(const char* Word) const { return Kind == K::Ident && SameText(Text, Word); }
};

TReader::TReader(TStream* Stream) : TFiler(Stream)
{
    FOrigin = Stream->Position();
    char buffer[4096];
    for (;;) {
        const Integer got = Stream->Read(buffer, sizeof buffer);
        if (got <= 0) break;
        FText.append(buffer, static_cast<size_t>(got));
    }
}

TReader::~TReader()
{
    try {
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

TReader::TToken TReader::Peek()
{
    size_t p = FPos;
    while (p < FText.size() && (FText[p] == ' ' || FText[p] == '\t' || FText[p] == '\r' || FText[p] == '\n')) ++p;
    TToken t;
    if (p >= FText.size()) {
        t.End = p;
        return t;
    }
    const char c = FText[p];
    if (IsIdentStart(c)) {
        size_t e = p;
        while (e < FText.size() && IsIdentChar(FText[e])) ++e;
        t.Kind = TToken::K::Ident;
        t.Text = FText.substr(p, e - p);
        t.End = e;
    } else if (c == '$') {
        size_t e = p + 1;
        uint64_t v = 0;
        while (e < FText.size() && HexValue(FText[e]) >= 0) {
            if (e - p > 16) Malformed("number out of range");
            v = v * 16 + static_cast<uint64_t>(HexValue(FText[e]));
            ++e;
        }
        if (e == p + 1) Malformed("hexadecimal digits expected");
        t.Kind = TToken::K::Int;
        t.Int = static_cast<Int64>(v);
        t.Hex = true;
        t.End = e;
    } else if (IsDigit(c) || ((c == '-' || c == '+') && p + 1 < FText.size() && IsDigit(FText[p + 1]))) {
        size_t e = p + 1;
        bool isFloat = false;
        while (e < FText.size() && IsDigit(FText[e])) ++e;
        if (e + 1 < FText.size() && FText[e] == '.' && IsDigit(FText[e + 1])) {
            isFloat = true;
            for (++e; e < FText.size() && IsDigit(FText[e]);) ++e;
        }
        if (e < FText.size() && (FText[e] == 'e' || FText[e] == 'E')) {
            size_t x = e + 1;
            if (x < FText.size() && (FText[x] == '+' || FText[x] == '-')) ++x;
            if (x >= FText.size() || !IsDigit(FText[x])) Malformed("exponent expected");
            while (x < FText.size() && IsDigit(FText[x])) ++x;
            isFloat = true;
            e = x;
        }
        const char* first = FText.data() + p + (c == '+' ? 1 : 0);
        const char* last = FText.data() + e;
        if (isFloat) {
            const auto r = std::from_chars(first, last, t.Float);
            if (r.ec != std::errc() || r.ptr != last || !std::isfinite(t.Float)) Malformed("number out of range");
            t.Kind = TToken::K::Float;
        } else {
            const auto r = std::from_chars(first, last, t.Int);
            if (r.ec != std::errc() || r.ptr != last) Malformed("number out of range");
            t.Kind = TToken::K::Int;
        }
        t.End = e;
    } else if (c == '\'' || c == '#') {
        size_t e = p;
        while (e < FText.size() && (FText[e] == '\'' || FText[e] == '#')) {
            if (FText[e] == '#') {
                size_t x = e + 1;
                int code = 0;
                while (x < FText.size() && IsDigit(FText[x]) && code <= 255) code = code * 10 + (FText[x++] - '0');
                if (x == e + 1 || code > 255) Malformed("character code expected");
                t.Text += static_cast<char>(code);
                e = x;
                continue;
            }
            for (++e;; ++e) {
                if (e >= FText.size()) Malformed("unterminated string");
                if (FText[e] != '\'') {
                    t.Text += FText[e];
                    continue;
                }
                if (e + 1 < FText.size() && FText[e + 1] == '\'') {
                    t.Text += '\'';
                    ++e;
                    continue;
                }
                ++e;
                break;
            }
        }
        t.Kind = TToken::K::Str;
        t.End = e;
    } else if (c == '{') {
        size_t e = p + 1;
        std::string hex;
        for (;; ++e) {
            if (e >= FText.size()) Malformed("unterminated binary value");
            const char h = FText[e];
            if (h == '}') break;
            if (h == ' ' || h == '\t' || h == '\r' || h == '\n') continue;
            if (HexValue(h) < 0) Malformed("hexadecimal digits expected");
            hex += h;
        }
        if (hex.size() % 2 != 0) Malformed("odd number of hexadecimal digits");
        for (size_t i = 0; i < hex.size(); i += 2)
            t.Text += static_cast<char>(HexValue(hex[i]) * 16 + HexValue(hex[i + 1]));
        t.Kind = TToken::K::Bin;
        t.End = e + 1;
    } else if (std::string_view("=:()[],").find(c) != std::string_view::npos) {
        t.Kind = TToken::K::Sym;
        t.Text = std::string(1, c);
        t.End = p + 1;
    } else {
        FPos = p;
        Malformed(Format("unexpected character '%s'", std::string(1, c)));
    }
    return t;
}

TReader::TToken TReader::Take()
{
    TToken t = Peek();
    FPos = t.End;
    return t;
}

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
    return t.Kind == TToken::K::End || t.Is(')');
}

void TReader::ReadListBegin()
{
    if (!Take().Is('(')) InvalidValue();
}

void TReader::ReadListEnd()
{
    if (!Take().Is(')')) Malformed("')' expected");
}

void TReader::SkipValue() { SkipValueAt(0); }

void TReader::SkipValueAt(int Depth)
{
    if (Depth > kMaxDepth) Malformed("lists nested too deeply");
    switch (NextValue()) {
    case vaList:
        Take();
        while (!EndOfList()) SkipValueAt(Depth + 1);
        ReadListEnd();
        break;
    case vaNull: Malformed("value expected");
    case vaSet: ReadSet(); break;
    default: Take(); break;
    }
}

bool TReader::ReadBoolean()
{
    const TToken t = Take();
    if (t.IsWord("True")) return true;
    if (!t.IsWord("False")) InvalidValue();
    return false;
}

Integer TReader::ReadInteger()
{
    const TToken t = Take();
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

void TReader::DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc&, bool)
{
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
    if (!bytes.empty()) data.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
    data.SetPosition(0);
    ReadData(&data);
}

void TReader::ReadPublished(TPersistent* Instance, const TPropInfo& Info)
{
    int64_t value = 0;
    switch (Info.Kind) {
    case tkInteger: {
        const TToken t = Peek();
        if (t.Kind == TToken::K::Ident) {
            const bool known = (Info.TypeName == "TColor" && IdentToColor(t.Text, value)) ||
                               (Info.TypeName == "TCursor" && IdentToCursor(t.Text, value));
            if (!known) InvalidValue();
            Take();
        } else {
            const TToken n = Take();
            if (n.Kind != TToken::K::Int) InvalidValue();
            value = n.Int;
            // Hexadecimal is a 32-bit pattern ($FF00000F); decimal must fit as it stands.
            if (n.Hex && value > std::numeric_limits<Integer>::max() && value <= std::numeric_limits<Cardinal>::max())
                value = static_cast<Integer>(static_cast<Cardinal>(value));
            if (value < std::numeric_limits<Integer>::min() || value > std::numeric_limits<Integer>::max())
                InvalidValue();
        }
        break;
    }
    case tkEnumeration: {
        const TToken t = Take();
        if (t.Kind == TToken::K::Int && t.Int >= 0 && t.Int < static_cast<Int64>(Info.Names.size())) {
            value = t.Int;
            break;
        }
        if (t.Kind != TToken::K::Ident) InvalidValue();
        while (value < static_cast<int64_t>(Info.Names.size()) && !SameText(Info.Names[static_cast<size_t>(value)], t.Text))
            ++value;
        if (value == static_cast<int64_t>(Info.Names.size())) InvalidValue();
        break;
    }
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

void TReader::ReadStrings(TStrings* Strings)
{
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
    const size_t valueStart = FPos;
    try {
        const std::vector<std::string> path = SplitPath(name.Text);
        const std::string missing = Format("Property %s does not exist", name.Text);
        TPersistent* target = Instance;
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            const TPropInfo* info = GetPropInfo(target, path[i]);
            if (info == nullptr || info->Kind != tkClass || !info->GetObj) throw EReadError(missing);
            target = info->GetObj(target);
            if (target == nullptr) throw EReadError(missing);
        }
        const std::string& last = path.back();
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
        if (!FPropName.empty()) {
            FPropName.clear();
            throw EReadError(missing);
        }
    } catch (const Exception& e) {
        FPropName.clear();
        PropertyError(e.Message(), valueStart);
    }
}

void TReader::PropertyError(const std::string& Message, size_t ValueStart)
{
    bool handled = false;
    if (OnError) OnError(this, Message, handled);
    if (!handled) throw;
    FPos = ValueStart;
    SkipValue();
}

void TReader::ReadProperties(TPersistent* Instance)
{
    for (;;) {
        const TToken t = Peek();
        if (t.Kind != TToken::K::Ident || t.IsWord("object") || t.IsWord("end")) return;
        ReadProperty(Instance);
    }
}

void TReader::ReadRootComponent(TComponent* Root)
{
    FRoot = Root;
    BeginLoading(Root);
    try {
        if (!Take().IsWord("object")) Malformed("'object' expected");
        const TToken name = Take();
        if (name.Kind != TToken::K::Ident || !Take().Is(':') || Take().Kind != TToken::K::Ident)
            Malformed("object header expected");
        if (Root->Name().empty()) Root->SetName(name.Text);
        ReadComponentBody(Root, 0);
    } catch (...) {
        AbortLoading(Root);
        throw;
    }
    EndLoading(Root);
}

void TReader::ReadComponentBody(TComponent* Component, int Depth)
{
    if (Depth > kMaxDepth) Malformed("objects nested too deeply");
    ReadProperties(Component);
    while (Peek().IsWord("object")) {
        Take();
        const TToken name = Take();
        if (name.Kind != TToken::K::Ident || !Take().Is(':') || Take().Kind != TToken::K::Ident)
            Malformed("object header expected");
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
        SkipObject(Depth + 1);
    }
    if (!Take().IsWord("end")) Malformed("'end' expected");
}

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

// ---------------------------------------------------------------------------------------
// TWriter

void TWriter::Emit(const std::string& Text)
{
    if (!Text.empty()) FStream->WriteBuffer(Text.data(), static_cast<Int64>(Text.size()));
}

void TWriter::WriteToken(const std::string& Token)
{
    if (FListDepth > 0) {
        Emit("\n" + Indent(FIndent + FListDepth) + Token);
        return;
    }
    Emit((FNameWritten ? std::string() : Indent(FIndent)) + Token + "\n");
    FNameWritten = false;
}

void TWriter::WritePropName(const std::string& Name)
{
    Emit(Indent(FIndent) + FPrefix + Name + " = ");
    FNameWritten = true;
}

void TWriter::WriteBoolean(bool Value) { WriteToken(Value ? "True" : "False"); }

void TWriter::WriteInteger(Int64 Value) { WriteToken(std::to_string(Value)); }

void TWriter::WriteFloat(Extended Value)
{
    if (!std::isfinite(Value)) throw EWriteError("Invalid floating point value");
    char buffer[64];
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
    WriteToken(token.empty() ? "''" : token);
}

void TWriter::WriteIdent(const std::string& Ident) { WriteToken(Ident); }

void TWriter::WriteSet(const std::vector<std::string>& ElementNames)
{
    std::string text = "[";
    for (size_t i = 0; i < ElementNames.size(); ++i) text += (i > 0 ? ", " : "") + ElementNames[i];
    WriteToken(text + "]");
}

void TWriter::WriteBinary(const void* Data, size_t Count)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string text = "{";
    const auto* bytes = static_cast<const uint8_t*>(Data);
    for (size_t i = 0; i < Count; ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    WriteToken(text + "}");
}

void TWriter::WriteListBegin()
{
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
    if (--FListDepth == 0) Emit("\n");
}

void TWriter::DefineProperty(const std::string& Name, const TReaderProc&, const TWriterProc& WriteData, bool HasData)
{
    if (!HasData || !WriteData) return;
    WritePropName(Name);
    WriteData(this);
}

void TWriter::DefineBinaryProperty(const std::string& Name, const TStreamProc&, const TStreamProc& WriteData,
                                   bool HasData)
{
    if (!HasData || !WriteData) return;
    TMemoryStream data;
    WriteData(&data);
    WritePropName(Name);
    WriteBinary(data.Memory(), static_cast<size_t>(data.Size()));
}

void TWriter::WritePublished(TPersistent* Instance, const TPropInfo& Info)
{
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
    if (ancestorInfo != nullptr) {
        if (Info.Stored && !Info.Stored(Instance)) return;
        if (GetPropText(Instance, Info) == GetPropText(FAncestor, *ancestorInfo)) return;
    } else if (!IsStoredProp(Instance, Info)) {
        return;
    }
    WritePropName(Info.Name);
    switch (Info.Kind) {
    case tkInteger: {
        const int64_t v = Info.GetOrd(Instance);
        std::string ident;
        if ((Info.TypeName == "TColor" && ColorToIdent(v, ident)) || (Info.TypeName == "TCursor" && CursorToIdent(v, ident)))
            WriteIdent(ident);
        else
            WriteInteger(v);
        break;
    }
    case tkEnumeration: {
        const int64_t v = Info.GetOrd(Instance);
        if (v >= 0 && v < static_cast<int64_t>(Info.Names.size()))
            WriteIdent(Info.Names[static_cast<size_t>(v)]);
        else
            WriteInteger(v);
        break;
    }
    case tkSet: {
        const int64_t bits = Info.GetOrd(Instance);
        std::vector<std::string> names;
        for (size_t i = 0; i < Info.Names.size() && i < 64; ++i)
            if ((bits & (int64_t{1} << i)) != 0) names.push_back(Info.Names[i]);
        WriteSet(names);
        break;
    }
    case tkLString: WriteString(Info.GetStr(Instance)); break;
    default: WriteIdent("nil"); break;
    }
}

void TWriter::WriteNested(TPersistent* Object, TPersistent* AncestorObject, const std::string& Name)
{
    if (auto* strings = dynamic_cast<TStrings*>(Object)) {
        auto* ancestorStrings = dynamic_cast<TStrings*>(AncestorObject);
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
    Instance->DefineProperties(this);
}

void TWriter::WriteComponent(TComponent* Component)
{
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
    FRoot = Root;
    FAncestor = Ancestor;
    FRootAncestor = Ancestor;
    WriteComponent(Root);
}
