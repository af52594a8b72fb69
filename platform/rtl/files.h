// Files and paths on POSIX. Names are UTF-8 (or whatever bytes the system gave) and "/"
// separates folders; no length limit but the system's.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/types.h"

inline constexpr char PathDelim = '/';

// The name made absolute against the current folder, with "." and ".." resolved
// lexically (links are not followed).
std::string ExpandFileName(const std::string& FileName);
// The folder part with its trailing "/", "" when there is none.
std::string ExtractFilePath(std::string_view FileName);
// The folder part without the trailing "/" (but "/" for the root).
std::string ExtractFileDir(std::string_view FileName);
// The part after the last "/".
std::string ExtractFileName(std::string_view FileName);
// The extension with its dot ("" when the name part has no dot).
std::string ExtractFileExt(std::string_view FileName);
std::string ChangeFileExt(std::string_view FileName, std::string_view Extension);
std::string IncludeTrailingPathDelimiter(std::string_view Path);
std::string ExcludeTrailingPathDelimiter(std::string_view Path);

// A regular file (links followed); folders, pipes, sockets and devices are not files.
bool FileExists(const std::string& FileName);
bool DirectoryExists(const std::string& Name);
bool DeleteFile(const std::string& FileName);
bool RenameFile(const std::string& OldName, const std::string& NewName);
bool CreateDir(const std::string& Name);
bool ForceDirectories(const std::string& Name);
// The size in bytes, -1 when the file cannot be examined.
Int64 FileSizeByName(const std::string& FileName);

// The folder for temporary files, with a trailing "/": $TMPDIR when it names a folder,
// else /tmp.
std::string GetTempDirectory();

// Creates a new, empty file of mode 0600 that did not exist before (O_EXCL, links not
// followed), named Directory + Prefix + "-" + 8 random hexadecimal digits + ".tmp", and
// returns its descriptor (-1 with errno set on failure). The name comes from the system's
// entropy, never from the shared seedable generator. FileName receives the name.
int CreateUniqueTempFile(const std::string& Directory, const std::string& Prefix, std::string& FileName);

// The directory of the running executable, with a trailing "/".
std::string GetExecutableDirectory();
