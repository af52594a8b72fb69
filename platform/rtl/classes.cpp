/*
 * Builds readable class names for conversion errors and the base of the Assign protocol: Assign
 * refuses nil, then hands the copy to Source's AssignTo, whose base form always raises.
 */
#include "platform/rtl/classes.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {
std::string ClassNameOf(const std::type_info& T) {
    int Status = 0;
    // The raw type name is used whenever demangling fails.
    std::unique_ptr<char, void (*)(void*)> Name(abi::__cxa_demangle(T.name(), nullptr, nullptr, &Status), std::free);
    return Status == 0 && Name ? std::string(Name.get()) : std::string(T.name());
}
}  // namespace

void TPersistent::Assign(const TPersistent* Source) {
    if (Source == nullptr) throw EConvertError(Format("Cannot assign a nil to a %s", ClassNameOf(typeid(*this))));
    Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest) const {
    throw EConvertError(
        Format("Cannot assign a %s to a %s", ClassNameOf(typeid(*this)), ClassNameOf(typeid(*Dest))));
}
