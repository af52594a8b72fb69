/*
 * Implements lookup, reading and writing of published properties by name. Lookup walks the
 * instance's property table through its Parent links, most derived class first. The typed Get and
 * Set functions check the entry's kind and then call the accessor closures stored in it.
 * Conversions map enumeration ordinals to their names, set bits to comma lists of element names,
 * and integers to decimal text or to color and cursor identifiers from two fixed tables. Setters
 * are skipped silently when the entry has none.
 */
#include "platform/ui/typinfo.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/gfx/color.h"

namespace {
// Null for an object that does not publish properties, and for a null Instance, since that is how
// dynamic_cast on a pointer behaves.
const TPublishedObject* Published(const TObject* Instance)
{
    return dynamic_cast<const TPublishedObject*>(Instance);
}

const TPropInfo& Require(const TObject* Instance, const std::string& PropName)
{
    const TPropInfo* info = GetPropInfo(Instance, PropName);
    // A missing name raises here; GetPropInfo alone returns null instead.
    if (info == nullptr) throw EPropertyError(Format("Unknown property: '%s'", PropName));
    return *info;
}

const TPropInfo& RequireKind(const TObject* Instance, const std::string& PropName,
                             std::initializer_list<TTypeKind> kinds)
{
    const TPropInfo& info = Require(Instance, PropName);
    // The kind must be one of the listed kinds. Example: GetStrProp on a Boolean property fails
    // here because Boolean is tkEnumeration.
    if (std::find(kinds.begin(), kinds.end(), info.Kind) == kinds.end())
        throw EPropertyError(Format("Invalid property type: %s", info.Name));
    return info;
}

std::string Trimmed(std::string_view s)
{
    // Only spaces, tabs, CR and LF are trimmed; a string made only of these becomes empty.
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

int64_t NameToOrdinal(const TPropInfo& info, const std::string& name)
{
    const std::string n = Trimmed(name);
    // Case-insensitive linear search; the index of the first match is the ordinal. Example: Names
    // {"False","True"} and " true " give 1.
    for (size_t i = 0; i < info.Names.size(); ++i)
        if (SameText(info.Names[i], n)) return static_cast<int64_t>(i);
    throw EPropertyConvertError(Format("Invalid property element: %s", n));
}

std::string OrdinalToName(const TPropInfo& info, int64_t v)
{
    // An ordinal outside Names falls back to decimal. Example: 7 for a two-name enumeration gives
    // "7".
    if (v >= 0 && v < static_cast<int64_t>(info.Names.size())) return info.Names[static_cast<size_t>(v)];
    return std::to_string(v);
}

std::string SetToText(const TPropInfo& info, int64_t bits, bool brackets, const char* separator)
{
    std::string text;
    for (size_t i = 0; i < info.Names.size(); ++i) {
        // Bit i stands for Names[i]; bits beyond the last name are never printed. Example: Names
        // {a,b,c} and bits 5 give "a,c", or "[a, c]" from GetPropText.
        if ((bits & (int64_t{1} << i)) == 0) continue;
        if (!text.empty()) text += separator;
        text += info.Names[i];
    }
    return brackets ? "[" + text + "]" : text;
}

int64_t TextToSet(const TPropInfo& info, const std::string& value)
{
    std::string body = Trimmed(value);
    // One leading '[' and one trailing ']' are stripped independently, so "a,b]" and "[a,b" are
    // both accepted.
    if (!body.empty() && body.front() == '[') body.erase(0, 1);
    if (!body.empty() && body.back() == ']') body.pop_back();
    int64_t bits = 0;
    size_t start = 0;
    // The <= lets the text after the last comma (or the whole body when there is no comma) be read
    // as an item. An empty body yields one empty item and bits 0.
    while (start <= body.size()) {
        size_t comma = body.find(',', start);
        if (comma == std::string::npos) comma = body.size();
        const std::string item = Trimmed(std::string_view(body).substr(start, comma - start));
        // Empty items are skipped and repeated names set the same bit, so "[a, ,c,a]" with Names
        // {a,b,c} gives 5. An unknown name throws from NameToOrdinal.
        if (!item.empty()) bits |= int64_t{1} << NameToOrdinal(info, item);
        start = comma + 1;
    }
    return bits;
}

struct TIdent {
    int64_t Value;
    const char* Name;
};

// Searched in listed order by both lookups, so if two entries shared a value, ValueToIdent would
// return the first of them.
constexpr auto kColors = std::to_array<TIdent>({
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"}, {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"}, {clHotLight, "clHotLight"}, {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"}, {clNone, "clNone"}, {clDefault, "clDefault"},
});

// Lookups run in listed order, so crSize is found after all the other entries.
constexpr auto kCursors = std::to_array<TIdent>({
    {0, "crDefault"}, {-1, "crNone"}, {-2, "crArrow"}, {-3, "crCross"}, {-4, "crIBeam"},
    {-6, "crSizeNESW"}, {-7, "crSizeNS"}, {-8, "crSizeNWSE"}, {-9, "crSizeWE"}, {-10, "crUpArrow"},
    {-11, "crHourGlass"}, {-12, "crDrag"}, {-13, "crNoDrop"}, {-14, "crHSplit"}, {-15, "crVSplit"},
    {-16, "crMultiDrag"}, {-17, "crSQLWait"}, {-18, "crNo"}, {-19, "crAppStart"}, {-20, "crHelp"},
    {-21, "crHandPoint"}, {-22, "crSizeAll"}, {-5, "crSize"},
});

template <size_t N>
bool IdentToValue(const std::array<TIdent, N>& table, const std::string& ident, int64_t& value)
{
    // Case-insensitive name match; on failure value is left untouched.
    for (const TIdent& e : table)
        if (SameText(e.Name, ident)) {
            value = e.Value;
            return true;
        }
    return false;
}

template <size_t N>
bool ValueToIdent(const std::array<TIdent, N>& table, int64_t value, std::string& ident)
{
    // Exact value match; on failure ident is left untouched.
    for (const TIdent& e : table)
        if (e.Value == value) {
            ident = e.Name;
            return true;
        }
    return false;
}

int64_t TextToInteger(const TPropInfo& info, const std::string& text)
{
    const std::string t = Trimmed(text);
    int64_t v = 0;
    // TypeName is compared case-sensitively. A name missing from the table falls through to
    // StrToInt, so "clNoSuch" reaches StrToInt.
    if (info.TypeName == "TColor" && IdentToColor(t, v)) return v;
    if (info.TypeName == "TCursor" && IdentToCursor(t, v)) return v;
    return StrToInt(t);
}
}  // namespace

const TPropInfo* GetPropInfo(const TObject* Instance, const std::string& PropName)
{
    const TPublishedObject* p = Published(Instance);
    if (p == nullptr) return nullptr;
    // Most derived table first, so a derived class's entry shadows a base entry of the same name.
    for (const TPropTable* t = &p->PublishedProperties(); t != nullptr; t = t->Parent)
        for (const TPropInfo& info : t->Props)
            if (SameText(info.Name, PropName)) return &info;
    return nullptr;
}

std::vector<const TPropInfo*> GetPropList(const TObject* Instance)
{
    // Built most derived first; walked in reverse below so base properties come first.
    std::vector<const TPropTable*> chain;
    if (const TPublishedObject* p = Published(Instance))
        for (const TPropTable* t = &p->PublishedProperties(); t != nullptr; t = t->Parent) chain.push_back(t);
    std::vector<const TPropInfo*> list;
    // A redeclared name replaces the pointer in place, keeping the base position. Example: base
    // lists A and B, derived redeclares B and adds C, giving [A, derived B, C].
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const TPropInfo& info : (*it)->Props) {
            auto same = std::find_if(list.begin(), list.end(),
                                     [&](const TPropInfo* e) { return SameText(e->Name, info.Name); });
            if (same != list.end())
                *same = &info;
            else
                list.push_back(&info);
        }
    return list;
}

bool IsPublishedProp(const TObject* Instance, const std::string& PropName)
{
    return GetPropInfo(Instance, PropName) != nullptr;
}

TTypeKind PropType(const TObject* Instance, const std::string& PropName)
{
    return Require(Instance, PropName).Kind;
}

int64_t GetOrdProp(const TObject* Instance, const std::string& PropName)
{
    // Integers, enumerations and sets are all read as the raw int64 ordinal or bit mask.
    return RequireKind(Instance, PropName, {tkInteger, tkEnumeration, tkSet}).GetOrd(Instance);
}

void SetOrdProp(TObject* Instance, const std::string& PropName, int64_t Value)
{
    const TPropInfo& info = RequireKind(Instance, PropName, {tkInteger, tkEnumeration, tkSet});
    // An entry without a setter is skipped silently after the kind check.
    if (info.SetOrd) info.SetOrd(Instance, Value);
}

std::string GetEnumProp(const TObject* Instance, const std::string& PropName)
{
    const TPropInfo& info = RequireKind(Instance, PropName, {tkEnumeration});
    return OrdinalToName(info, info.GetOrd(Instance));
}

void SetEnumProp(TObject* Instance, const std::string& PropName, const std::string& Value)
{
    const TPropInfo& info = RequireKind(Instance, PropName, {tkEnumeration});
    // The name is converted before the setter runs, so an unknown name throws with nothing
    // changed.
    const int64_t v = NameToOrdinal(info, Value);
    if (info.SetOrd) info.SetOrd(Instance, v);
}

std::string GetSetProp(const TObject* Instance, const std::string& PropName, bool Brackets)
{
    const TPropInfo& info = RequireKind(Instance, PropName, {tkSet});
    // The separator has no space, unlike GetPropText's ", ".
    return SetToText(info, info.GetOrd(Instance), Brackets, ",");
}

void SetSetProp(TObject* Instance, const std::string& PropName, const std::string& Value)
{
    const TPropInfo& info = RequireKind(Instance, PropName, {tkSet});
    // Parsed fully before the setter, so one bad element leaves the property unchanged.
    const int64_t bits = TextToSet(info, Value);
    if (info.SetOrd) info.SetOrd(Instance, bits);
}

std::string GetStrProp(const TObject* Instance, const std::string& PropName)
{
    return RequireKind(Instance, PropName, {tkLString}).GetStr(Instance);
}

void SetStrProp(TObject* Instance, const std::string& PropName, const std::string& Value)
{
    const TPropInfo& info = RequireKind(Instance, PropName, {tkLString});
    // An entry without a setter is skipped silently.
    if (info.SetStr) info.SetStr(Instance, Value);
}

TPersistent* GetObjectProp(TObject* Instance, const std::string& PropName)
{
    // GetObj takes a non-const object, hence the non-const Instance.
    return RequireKind(Instance, PropName, {tkClass}).GetObj(Instance);
}

bool IsStoredProp(const TObject* Instance, const TPropInfo& Info)
{
    // The stored rule is checked first; only when it passes does the default matter.
    if (Info.Stored && !Info.Stored(Instance)) return false;
    // Only ordinal entries compare with Default. String entries built by StrProp carry their
    // default inside Stored instead. Example: BoolProp with Default true and value 1 is not
    // stored.
    if (Info.Default && Info.GetOrd) return Info.GetOrd(Instance) != *Info.Default;
    return true;
}

std::string GetPropText(const TObject* Instance, const TPropInfo& Info)
{
    std::string ident;
    switch (Info.Kind) {
    case tkInteger: {
        // Example: a TColor value that is in the table prints as its identifier; a value that is
        // not prints in decimal.
        const int64_t v = Info.GetOrd(Instance);
        if (Info.TypeName == "TColor" && ColorToIdent(v, ident)) return ident;
        if (Info.TypeName == "TCursor" && CursorToIdent(v, ident)) return ident;
        return std::to_string(v);
    }
    case tkEnumeration:
        return OrdinalToName(Info, Info.GetOrd(Instance));
    case tkSet:
        // Unlike GetSetProp, always bracketed and separated by ", ".
        return SetToText(Info, Info.GetOrd(Instance), true, ", ");
    case tkLString:
        return Info.GetStr(Instance);
    case tkClass:
        // TypeName must be exactly "TStrings". GetObj needs a non-const object, hence the
        // const_cast; any other class gives empty text.
        if (Info.TypeName == "TStrings")
            if (auto* s = dynamic_cast<TStrings*>(Info.GetObj(const_cast<TObject*>(Instance)))) return s->Text();
        return {};
    default:
        return {};
    }
}

bool SetPropText(TObject* Instance, const std::string& PropName, const std::string& Value)
{
    // A missing name returns false instead of throwing, unlike the typed setters.
    const TPropInfo* info = GetPropInfo(Instance, PropName);
    if (info == nullptr) return false;
    switch (info->Kind) {
    case tkInteger:
        // Conversion happens before the setter, so a bad text throws with the property unchanged;
        // a missing setter still returns true.
        if (info->SetOrd) info->SetOrd(Instance, TextToInteger(*info, Value));
        return true;
    case tkEnumeration:
        if (info->SetOrd) info->SetOrd(Instance, NameToOrdinal(*info, Value));
        return true;
    case tkSet:
        if (info->SetOrd) info->SetOrd(Instance, TextToSet(*info, Value));
        return true;
    case tkLString:
        if (info->SetStr) info->SetStr(Instance, Value);
        return true;
    case tkClass:
        // Class properties other than "TStrings" are refused with false.
        if (info->TypeName != "TStrings") return false;
        // If the object is not actually a TStrings, nothing is set but true is still returned.
        if (auto* s = dynamic_cast<TStrings*>(info->GetObj(Instance))) s->SetText(Value);
        return true;
    default:
        return false;
    }
}

// These four wrappers share the linear table lookups above.
bool IdentToColor(const std::string& Ident, int64_t& Color) { return IdentToValue(kColors, Ident, Color); }
bool ColorToIdent(int64_t Color, std::string& Ident) { return ValueToIdent(kColors, Color, Ident); }
bool IdentToCursor(const std::string& Ident, int64_t& Cursor) { return IdentToValue(kCursors, Ident, Cursor); }
bool CursorToIdent(int64_t Cursor, std::string& Ident) { return ValueToIdent(kCursors, Cursor, Ident); }
