// Bytes of PDF strings and names.
#pragma once

#include <string>
#include <string_view>

// The bytes a string object holds: each code unit as one byte when every unit is ASCII
// (below 0x80), otherwise FE FF and the units in big-endian order. PDF readers decode
// literal strings as PDFDocEncoding unless they start with that byte-order mark, so
// writing UTF-8 bytes would show other characters.
std::string PDFStringBytes(const std::u16string& Value);

// Backspace, tab, LF, form feed, CR, "(", ")" and "\" escaped with a backslash; every
// other byte as it is. No octal escapes.
std::string PDFEscapeStringBytes(std::string_view Bytes);

// Bytes "!" to "~" as they are, every other byte as "#" and two upper-case hexadecimal
// digits. "#" and the delimiters ( ) < > [ ] { } / % are escaped too: since PDF 1.2 a raw
// "#" starts an escape and a raw delimiter ends the name.
std::string PDFEscapeName(std::string_view Name);
