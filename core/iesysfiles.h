// File names: temporary names, existence tests, extensions and splitting. Names are
// UTF-8 (the bytes the system gave) and "/" separates folders, so the "wide" forms take
// the same strings as the others.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/types.h"

// FileName = Directory + Prefix + "-" + 8 upper-case hexadecimal digits + ".tmp", a name
// under which nothing (no file, folder or link) exists. The number comes from the
// system's entropy, not from the shared seedable generator, so it cannot be predicted.
// Creating the file must still be exclusive (CreateUniqueTempFile in platform/rtl/files.h
// does both in one step).
void MakeTempFileName(const std::string& Prefix, const std::string& Directory, std::string& FileName);

// A regular file of that name exists (links followed). Folders, pipes, sockets and
// devices do not count, so that a loader never blocks on them.
bool FileExistsAnsi(const std::string& Name);
bool FileExistsWide(const std::string& Name);

// The extension of the last name part (from its last "."), lower-cased, without its
// dot unless KeepDot; "" when there is none.
void GetLowerExtension(const std::string& FileName, bool KeepDot, std::string& Ext);
std::string ExtractLowerExtension(const std::string& FileName, bool KeepDot);
std::string ExtractLowerExtensionW(const std::string& FileName, bool KeepDot);

// The name up to and including its last "/" ("" when there is none), and the part after it.
std::string WideExtractFilePath(std::string_view Name);
std::string WideExtractFileName(std::string_view Name);

// Copies a zero-terminated UTF-16 string with its terminator; returns Dest.
char16_t* WideStrCopy(char16_t* Dest, const char16_t* Source);
// A new copy of a zero-terminated string with its terminator; empty for nil.
std::unique_ptr<char[]> StrDuplicate(const char* S);
