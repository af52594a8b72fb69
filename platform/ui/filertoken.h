// The tokens of the component stream text, as TReader's scanner (filertokens.cpp) hands
// them to the reader (filerreader.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/sysutils.h"
#include "platform/ui/filer.h"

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
