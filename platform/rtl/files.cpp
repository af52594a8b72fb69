/*
 * Splits and joins path text, and wraps POSIX file calls. The Extract functions split on the last
 * '/' found by rfind, so they work on any string and never touch the disk. ExpandFileName and
 * GetExecutableDirectory go through std::filesystem. The existence, delete, rename, create and
 * size calls go straight to stat, unlink, rename and mkdir and report the outcome as a bool or -1
 * instead of throwing. CreateUniqueTempFile builds its names with IntToHex and relies on O_EXCL in
 * open to detect a clash.
 */
#include "platform/rtl/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#include "platform/rtl/sysutils.h"

namespace fs = std::filesystem;

std::string ExpandFileName(const std::string& FileName) {
    if (FileName.empty()) return FileName;
    std::error_code Ec;
    fs::path P = fs::absolute(fs::path(FileName), Ec);
    // When fs::absolute reports an error, the caller gets its input back unchanged.
    if (Ec) return FileName;
    std::string R = P.lexically_normal().string();
    // lexically_normal keeps a trailing "/" for "dir/.": the framework drops it.
    if (R.size() > 1 && R.back() == '/' && FileName.back() != '/') R.pop_back();
    return R;
}

std::string ExtractFilePath(std::string_view FileName) {
    const size_t P = FileName.rfind('/');
    // P + 1 keeps the slash, so "a/b.txt" gives "a/" and "name" gives "".
    return P == std::string_view::npos ? std::string() : std::string(FileName.substr(0, P + 1));
}

std::string ExtractFileDir(std::string_view FileName) {
    const size_t P = FileName.rfind('/');
    if (P == std::string_view::npos) return {};
    // A slash at index 0 is the root and is kept, so "/etc" gives "/" and not "", while "a/b"
    // gives "a".
    return std::string(FileName.substr(0, P == 0 ? 1 : P));
}

std::string ExtractFileName(std::string_view FileName) {
    const size_t P = FileName.rfind('/');
    return std::string(P == std::string_view::npos ? FileName : FileName.substr(P + 1));
}

std::string ExtractFileExt(std::string_view FileName) {
    const size_t Slash = FileName.rfind('/');
    const size_t Dot = FileName.rfind('.');
    // A dot before the last slash belongs to a folder name, so "dir.d/file" has no extension.
    // ".bashrc" has a dot at 0 and no slash, so the whole name is its extension.
    if (Dot == std::string_view::npos || (Slash != std::string_view::npos && Dot < Slash)) return {};
    return std::string(FileName.substr(Dot));
}

std::string ChangeFileExt(std::string_view FileName, std::string_view Extension) {
    const size_t ExtLen = ExtractFileExt(FileName).size();
    // Exactly the extension ExtractFileExt finds is cut off, so "a.tar.gz" with ".bak" becomes
    // "a.tar.bak". A name with no extension just has Extension appended.
    return std::string(FileName.substr(0, FileName.size() - ExtLen)) + std::string(Extension);
}

std::string IncludeTrailingPathDelimiter(std::string_view Path) {
    std::string R(Path);
    if (R.empty() || R.back() != '/') R += '/';
    return R;
}

std::string ExcludeTrailingPathDelimiter(std::string_view Path) {
    std::string R(Path);
    while (R.size() > 1 && R.back() == '/') R.pop_back();
    return R;
}

bool FileExists(const std::string& FileName) {
    struct stat St;
    return !FileName.empty() && ::stat(FileName.c_str(), &St) == 0 && S_ISREG(St.st_mode);
}

bool DirectoryExists(const std::string& Name) {
    struct stat St;
    return !Name.empty() && ::stat(Name.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

bool DeleteFile(const std::string& FileName) { return ::unlink(FileName.c_str()) == 0; }

bool RenameFile(const std::string& OldName, const std::string& NewName) {
    return ::rename(OldName.c_str(), NewName.c_str()) == 0;
}

bool CreateDir(const std::string& Name) { return ::mkdir(Name.c_str(), 0777) == 0; }

bool ForceDirectories(const std::string& Name) {
    std::error_code Ec;
    fs::create_directories(fs::path(Name), Ec);
    // Errors from create_directories are ignored. The answer is whether the folder exists
    // afterwards, so a folder that was already there counts as success.
    return DirectoryExists(Name);
}

Int64 FileSizeByName(const std::string& FileName) {
    struct stat St;
    if (::stat(FileName.c_str(), &St) != 0) return -1;
    return St.st_size;
}

std::string GetTempDirectory() {
    const char* Env = std::getenv("TMPDIR");
    // An unset, empty or non-folder TMPDIR falls back to /tmp/.
    if (Env && *Env && DirectoryExists(Env)) return IncludeTrailingPathDelimiter(Env);
    return "/tmp/";
}

int CreateUniqueTempFile(const std::string& Directory, const std::string& Prefix, std::string& FileName) {
    std::random_device Entropy;
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        // Masking to 31 bits keeps the value non-negative.
        std::string Name = Directory + Prefix + "-" + IntToHex(Entropy() & 0x7FFFFFFF, 8) + ".tmp";
        const int Fd = ::open(Name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (Fd >= 0) {
            FileName = std::move(Name);
            return Fd;
        }
        // Only a name clash is worth another try. Any other open failure returns at once, with
        // errno as open left it.
        if (errno != EEXIST) return -1;
    }
    // All 100 names clashed, so EEXIST is reported.
    errno = EEXIST;
    return -1;
}

std::string GetExecutableDirectory() {
    std::error_code Ec;
    const fs::path Exe = fs::read_symlink("/proc/self/exe", Ec);
    // Without /proc/self/exe the current folder is used instead. If current_path also fails, it
    // returns an empty path and the result is "/".
    if (Ec) return IncludeTrailingPathDelimiter(fs::current_path(Ec).string());
    return ExtractFilePath(Exe.string());
}
