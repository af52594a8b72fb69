// What the component stream reader and writer share; TReader is in filerreader.cpp
// (its scanner in filertokens.cpp), TWriter in filerwriter.cpp.
#include "platform/ui/filer.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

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
