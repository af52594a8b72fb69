/*
 * Builds the bytes of PDF literal strings and names. PDFStringBytes picks plain bytes or UTF-16BE,
 * PDFEscapeStringBytes escapes whatever bytes result, and PDFEscapeName writes name bytes in the
 * #xx form.
 */
#include "io/pdf/iepdftext.h"

#include <cstdint>

std::string PDFStringBytes(const std::u16string& Value)
{
    bool Ascii = true;
    // A single unit at 0x80 or above switches the whole string to UTF-16BE.
    for (char16_t Unit : Value)
        if (Unit >= 0x80) { Ascii = false; break; }
    std::string Bytes;
    if (Ascii) {
        Bytes.reserve(Value.size());
        // Every unit is below 0x80 here, so the cast keeps its value.
        for (char16_t Unit : Value) Bytes.push_back(static_cast<char>(Unit));
        return Bytes;
    }
    Bytes.reserve(2 + 2 * Value.size());
    Bytes += "\xFE\xFF";
    // Units are copied as they are, surrogate pairs included. For example, U+00E9 gives FE FF 00
    // E9.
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
            // Other control bytes and bytes from 0x80 up pass through unchanged.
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
        // For example, a space (0x20) becomes "#20" and "/" becomes "#2F".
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
