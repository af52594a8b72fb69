// Published-property entries over plain public fields of the library's components (the
// typinfo builders take accessor methods; these take a pointer to the field).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/typinfo.h"

// Builds a published-property entry that reaches the field through the member pointer. The getter
// widens the field to int64, and the setter narrows the int64 back to the field's type with a
// static_cast. The typed builders below all come down to this one.
template <class C, class F>
TPropInfo OrdinalField(std::string Name, TTypeKind Kind, std::string TypeName, std::vector<std::string> Names,
                       F C::*Field, std::optional<int64_t> Default)
{
    TPropInfo p;
    p.Name = std::move(Name);
    p.Kind = Kind;
    p.TypeName = std::move(TypeName);
    p.Names = std::move(Names);
    p.Default = Default;
    p.GetOrd = [Field](const TObject* o) { return static_cast<int64_t>(typinfo_detail::As<C>(o).*Field); };
    p.SetOrd = [Field](TObject* o, int64_t v) { typinfo_detail::As<C>(o).*Field = static_cast<F>(v); };
    return p;
}

template <class C>
TPropInfo BoolField(std::string Name, bool C::*Field, bool Default)
{
    // A Boolean is published as an enumeration named False and True, so its default is stored as 0
    // or 1.
    return OrdinalField(std::move(Name), tkEnumeration, "Boolean", {"False", "True"}, Field, Default ? 1 : 0);
}

template <class C, class F>
TPropInfo IntField(std::string Name, F C::*Field, std::optional<int64_t> Default, std::string TypeName = "Integer")
{
    // Integers carry no value names, only the type name, which defaults to Integer.
    return OrdinalField(std::move(Name), tkInteger, std::move(TypeName), {}, Field, Default);
}

template <class C, class F>
TPropInfo EnumField(std::string Name, std::string TypeName, std::vector<std::string> Names, F C::*Field,
                    int64_t Default)
{
    return OrdinalField(std::move(Name), tkEnumeration, std::move(TypeName), std::move(Names), Field, Default);
}

// A set held as bits: element i is bit (1 << i).
template <class C, class F>
TPropInfo SetField(std::string Name, std::string TypeName, std::vector<std::string> Names, F C::*Field,
                   int64_t Default)
{
    // The whole bit mask travels as one ordinal, and the setter writes it back at once, cast to F.
    return OrdinalField(std::move(Name), tkSet, std::move(TypeName), std::move(Names), Field, Default);
}
