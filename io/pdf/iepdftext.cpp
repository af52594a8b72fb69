#include "io/pdf/iepdftext.h"

#include <cstdint>

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Decodes one UTF-8 sequence at Pos (advanced past it); overlong forms, surrogates and
// values above U+10FFFF are malformed.
char32_t DecodeUtf8(std::string_view Text, size_t& Pos)
{
    auto Byte = [&](size_t I) { return static_cast<uint8_t>(Text[I]); };
    uint8_t Lead = Byte(Pos++);
    if (Lead < 0x80) return Lead;
    int Extra;
    char32_t Code;
    char32_t Min;
    if ((Lead & 0xE0) == 0xC0) { Extra = 1; Code = Lead & 0x1F; Min = 0x80; }
    else if ((Lead & 0xF0) == 0xE0) { Extra = 2; Code = Lead & 0x0F; Min = 0x800; }
    else if ((Lead & 0xF8) == 0xF0) { Extra = 3; Code = Lead & 0x07; Min = 0x10000; }
    else return Replacement;
    for (int I = 0; I < Extra; ++I) {
        if (Pos >= Text.size() || (Byte(Pos) & 0xC0) != 0x80) return Replacement;
        Code = (Code << 6) | (Byte(Pos++) & 0x3F);
    }
    if (Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return Replacement;
    return Code;
}

}  // namespace

std::u16string PDFTextToUTF16(std::string_view Utf8Text)
{
    std::u16string Result;
    Result.reserve(Utf8Text.size());
    size_t Pos = 0;
    while (Pos < Utf8Text.size()) {
        char32_t Code = DecodeUtf8(Utf8Text, Pos);
        if (Code >= 0x10000) {
            Code -= 0x10000;
            Result.push_back(static_cast<char16_t>(0xD800 + (Code >> 10)));
            Result.push_back(static_cast<char16_t>(0xDC00 + (Code & 0x3FF)));
        } else {
            Result.push_back(static_cast<char16_t>(Code));
        }
    }
    return Result;
}

std::string PDFStringBytes(const std::u16string& Value)
{
    bool Ascii = true;
    for (char16_t Unit : Value)
        if (Unit >= 0x80) { Ascii = false; break; }
    std::string Bytes;
    if (Ascii) {
        Bytes.reserve(Value.size());
        for (char16_t Unit : Value) Bytes.push_back(static_cast<char>(Unit));
        return Bytes;
    }
    Bytes.reserve(2 + 2 * Value.size());
    Bytes += "\xFE\xFF";
    for (char16_t Unit : Value) {
        Bytes.push_back(static_cast<char>(Unit >> 8));
        Bytes.push_back(static_cast<char>(Unit & 0xFF));
    }
    return Bytes;
}

std::string PDFEscapeStringBytes(std::string_view Bytes)
{
    std::string Result;
    Result.reserve(Bytes.size());
    for (char C : Bytes) {
        switch (C) {
            case '\b': Result += "\\b"; break;
            case '\t': Result += "\\t"; break;
            case '\n': Result += "\\n"; break;
            case '\f': Result += "\\f"; break;
            case '\r': Result += "\\r"; break;
            case '(': Result += "\\("; break;
            case ')': Result += "\\)"; break;
            case '\\': Result += "\\\\"; break;
            default: Result.push_back(C);
        }
    }
    return Result;
}

std::string PDFEscapeName(std::string_view Name)
{
    static constexpr std::string_view Delimiters = "#()<>[]{}/%";
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string Result;
    Result.reserve(Name.size());
    for (char C : Name) {
        auto B = static_cast<uint8_t>(C);
        if (B >= 0x21 && B <= 0x7E && Delimiters.find(C) == std::string_view::npos) {
            Result.push_back(C);
        } else {
            Result.push_back('#');
            Result.push_back(Hex[B >> 4]);
            Result.push_back(Hex[B & 0x0F]);
        }
    }
    return Result;
}
