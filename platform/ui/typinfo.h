// Published properties: each class that publishes properties lists them in a table
// (name, kind, type name, value names, default, stored rule, accessors), chained to its
// base class's table. Callers read and write them by name, as ordinals, names, set text,
// strings or objects, and as text in one call for form descriptions and language files.
// Names compare case-insensitively; the most derived class's entry wins.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <string>
#include <vector>

#include "platform/rtl/classes.h"

enum TTypeKind : uint8_t { tkUnknown, tkInteger, tkEnumeration, tkSet, tkLString, tkClass };

struct TPropInfo {
    std::string Name;
    TTypeKind Kind = tkUnknown;
    // "Integer", "TColor", "TCursor", "Boolean", "TAlign", "TFontStyles", "string",
    // "TStrings", "TFont" ...
    std::string TypeName;
    // Enumeration values, or a set's element names, by ordinal.
    std::vector<std::string> Names;
    // The value not written to a form description; none: always written.
    std::optional<int64_t> Default;
    std::function<int64_t(const TObject*)> GetOrd;
    std::function<void(TObject*, int64_t)> SetOrd;
    std::function<std::string(const TObject*)> GetStr;
    std::function<void(TObject*, const std::string&)> SetStr;
    std::function<TPersistent*(TObject*)> GetObj;
    // Stored rule; none: stored.
    std::function<bool(const TObject*)> Stored;
};

struct TPropTable {
    const TPropTable* Parent = nullptr;
    std::vector<TPropInfo> Props;
};

// A class whose properties can be reached by name.
class TPublishedObject {
public:
    virtual ~TPublishedObject() = default;
    virtual const TPropTable& PublishedProperties() const = 0;
};

FOLIVANT_EXCEPTION_CLASS(EPropertyError, Exception);
FOLIVANT_EXCEPTION_CLASS(EPropertyConvertError, Exception);

// The property of that name, or nil for a missing name or an object without published
// properties.
const TPropInfo* GetPropInfo(const TObject* Instance, const std::string& PropName);
// Every published property, base class first; a redeclared name appears once, where the
// base class listed it.
std::vector<const TPropInfo*> GetPropList(const TObject* Instance);
bool IsPublishedProp(const TObject* Instance, const std::string& PropName);
TTypeKind PropType(const TObject* Instance, const std::string& PropName);

// Typed access. A missing name raises EPropertyError ("Unknown property: 'Name'"), a
// property of another kind EPropertyError ("Invalid property type: Name"), an unknown
// value name EPropertyConvertError ("Invalid property element: Value").
int64_t GetOrdProp(const TObject* Instance, const std::string& PropName);
void SetOrdProp(TObject* Instance, const std::string& PropName, int64_t Value);
std::string GetEnumProp(const TObject* Instance, const std::string& PropName);
void SetEnumProp(TObject* Instance, const std::string& PropName, const std::string& Value);
// Sets as text: "[a,b]" (Brackets) or "a,b"; SetSetProp accepts blanks and brackets.
std::string GetSetProp(const TObject* Instance, const std::string& PropName, bool Brackets = true);
void SetSetProp(TObject* Instance, const std::string& PropName, const std::string& Value);
std::string GetStrProp(const TObject* Instance, const std::string& PropName);
void SetStrProp(TObject* Instance, const std::string& PropName, const std::string& Value);
TPersistent* GetObjectProp(TObject* Instance, const std::string& PropName);

// Whether a form description would write the property: its stored rule holds and the
// value differs from the default (properties without a default are always written).
bool IsStoredProp(const TObject* Instance, const TPropInfo& Info);

// The value as text (integers in decimal, TColor and TCursor by name where they have
// one, enumerations by name, sets as "[a, b]", strings as they are, "TStrings" as its
// lines joined by LF); empty for other classes.
std::string GetPropText(const TObject* Instance, const TPropInfo& Info);
// Sets a property from text in the same forms (integers also as "$hex", TColor also as
// "clName"). False, and nothing changed, for a missing name or a class property other
// than "TStrings"; a text that does not fit the kind raises EConvertError or
// EPropertyConvertError.
bool SetPropText(TObject* Instance, const std::string& PropName, const std::string& Value);

// Colour and cursor names of form descriptions ("clBtnFace", "crHandPoint").
bool IdentToColor(const std::string& Ident, int64_t& Color);
bool ColorToIdent(int64_t Color, std::string& Ident);
bool IdentToCursor(const std::string& Ident, int64_t& Cursor);
bool CursorToIdent(int64_t Cursor, std::string& Ident);

// ---------------------------------------------------------------------------------------
// Table builders for the classes' property lists.

namespace typinfo_detail {
template <class C>
const C& As(const TObject* o) { return *dynamic_cast<const C*>(o); }
template <class C>
C& As(TObject* o) { return *dynamic_cast<C*>(o); }
}  // namespace typinfo_detail

template <class C, class R, class A>
TPropInfo IntProp(std::string Name, R (C::*Get)() const, void (C::*Set)(A), std::optional<int64_t> Default,
                  std::string TypeName = "Integer")
{
    TPropInfo p;
    p.Name = std::move(Name);
    p.Kind = tkInteger;
    p.TypeName = std::move(TypeName);
    p.Default = Default;
    p.GetOrd = [Get](const TObject* o) { return static_cast<int64_t>((typinfo_detail::As<C>(o).*Get)()); };
    p.SetOrd = [Set](TObject* o, int64_t v) { (typinfo_detail::As<C>(o).*Set)(static_cast<std::decay_t<A>>(v)); };
    return p;
}

template <class C, class R, class A>
TPropInfo EnumProp(std::string Name, std::string TypeName, std::vector<std::string> Names, R (C::*Get)() const,
                   void (C::*Set)(A), std::optional<int64_t> Default)
{
    TPropInfo p = IntProp(std::move(Name), Get, Set, Default, std::move(TypeName));
    p.Kind = tkEnumeration;
    p.Names = std::move(Names);
    return p;
}

template <class C>
TPropInfo BoolProp(std::string Name, bool (C::*Get)() const, void (C::*Set)(bool), std::optional<bool> Default)
{
    std::optional<int64_t> d;
    if (Default) d = *Default ? 1 : 0;
    return EnumProp(std::move(Name), "Boolean", {"False", "True"}, Get, Set, d);
}

// A set held as bits: element i is bit (1 << i).
template <class C, class R, class A>
TPropInfo SetProp(std::string Name, std::string TypeName, std::vector<std::string> Names, R (C::*Get)() const,
                  void (C::*Set)(A), std::optional<int64_t> Default)
{
    TPropInfo p = IntProp(std::move(Name), Get, Set, Default, std::move(TypeName));
    p.Kind = tkSet;
    p.Names = std::move(Names);
    return p;
}

template <class C, class R, class A>
TPropInfo StrProp(std::string Name, R (C::*Get)() const, void (C::*Set)(A), std::optional<std::string> Default = "")
{
    TPropInfo p;
    p.Name = std::move(Name);
    p.Kind = tkLString;
    p.TypeName = "string";
    p.GetStr = [Get](const TObject* o) { return std::string((typinfo_detail::As<C>(o).*Get)()); };
    p.SetStr = [Set](TObject* o, const std::string& v) { (typinfo_detail::As<C>(o).*Set)(v); };
    if (Default) {
        const std::string d = *Default;
        p.Stored = [Get, d](const TObject* o) { return std::string((typinfo_detail::As<C>(o).*Get)()) != d; };
    }
    return p;
}

template <class C>
TPropInfo ClassProp(std::string Name, std::string TypeName, std::function<TPersistent*(C&)> Get)
{
    TPropInfo p;
    p.Name = std::move(Name);
    p.Kind = tkClass;
    p.TypeName = std::move(TypeName);
    p.GetObj = [Get](TObject* o) -> TPersistent* { return Get(typinfo_detail::As<C>(o)); };
    return p;
}
