// Text encodings. 8-bit strings are UTF-8, the system code page of this platform;
// UTF-16 and the Windows code pages appear only where a stored format holds them.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/types.h"

inline constexpr Cardinal CP_UTF8 = 65001;
// The system code page: UTF-8.
Cardinal GetACP();

bool IsValidUtf8(std::string_view S);
// Malformed sequences and lone surrogates become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view S);
std::string Utf16ToUtf8(std::u16string_view S);

// The system code page <-> UTF-16 (the wide strings of the original platform's API).
inline std::u16string AnsiToWide(std::string_view S) { return Utf8ToUtf16(S); }
inline std::string WideToAnsi(std::u16string_view S) { return Utf16ToUtf8(S); }

// Text in a Windows code page (1250-1258, 874, 932, 936, 949, 950, 437, 850, 28591, ...)
// to UTF-8; bytes that mean nothing there become U+FFFD.
std::string CodePageToUtf8(std::string_view S, Cardinal CodePage);
// UTF-8 to a code page; characters it cannot hold become DefaultChar. An unknown code
// page gives the text unchanged.
std::string Utf8ToCodePage(std::string_view S, Cardinal CodePage, char DefaultChar = '?');
// UTF-8 when S is valid UTF-8, else S read as Windows-1252 (language files, old texts).
std::string Utf8OrWindows1252(std::string_view S);
