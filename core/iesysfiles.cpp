/*
 * Builds temporary file names and wraps the platform's file-name routines; the Ansi, Wide and W
 * forms forward to the same code, and the copies of zero-terminated strings include the
 * terminator.
 */
#include "core/iesysfiles.h"

#include <sys/stat.h>

#include <cstring>
#include <random>

#include "platform/rtl/files.h"
#include "platform/rtl/sysutils.h"

void MakeTempFileName(const std::string& Prefix, const std::string& Directory, std::string& FileName) {
    std::random_device Entropy;
    struct stat St;
    do {
        // The remainder lies in 0..2147483646, so eight hex digits always hold it; names are drawn
        // until lstat finds nothing, and since lstat does not follow links, a dangling link also
        // counts as taken.
        FileName = Directory + Prefix + "-" + IntToHex(Entropy() % 2147483647u, 8) + ".tmp";
    } while (::lstat(FileName.c_str(), &St) == 0);
}

bool FileExistsAnsi(const std::string& Name) { return FileExists(Name); }

bool FileExistsWide(const std::string& Name) { return FileExists(Name); }

void GetLowerExtension(const std::string& FileName, bool KeepDot, std::string& Ext) {
    Ext = LowerCase(ExtractFileExt(FileName));
    // ExtractFileExt keeps the dot, so it is removed here unless KeepDot.
    if (!KeepDot && !Ext.empty()) Ext.erase(0, 1);
}

std::string ExtractLowerExtension(const std::string& FileName, bool KeepDot) {
    std::string Ext;
    GetLowerExtension(FileName, KeepDot, Ext);
    return Ext;
}

std::string ExtractLowerExtensionW(const std::string& FileName, bool KeepDot) {
    return ExtractLowerExtension(FileName, KeepDot);
}

std::string WideExtractFilePath(std::string_view Name) { return ExtractFilePath(Name); }

std::string WideExtractFileName(std::string_view Name) { return ExtractFileName(Name); }

char16_t* WideStrCopy(char16_t* Dest, const char16_t* Source) {
    char16_t* D = Dest;
    // The terminator is copied before the loop stops.
    while ((*D++ = *Source++) != 0) {
    }
    return Dest;
}

std::unique_ptr<char[]> StrDuplicate(const char* S) {
    // nullptr gives nullptr; otherwise the copy has strlen + 1 bytes.
    if (S == nullptr) return nullptr;
    const size_t N = std::strlen(S) + 1;
    auto Copy = std::make_unique<char[]>(N);
    std::memcpy(Copy.get(), S, N);
    return Copy;
}
