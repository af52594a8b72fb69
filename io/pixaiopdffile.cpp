/*
 * Writes a document into a temporary file beside the target and gives it the target's name only in
 * Commit. The constructor asks for an unnamed file in the target's folder and otherwise creates a
 * hidden, randomly named one. Commit flushes the file, sets the usual mode, links an unnamed file
 * under a temporary name and renames that over the target. Discard, run by the destructor, closes
 * the descriptor and removes any temporary name, so a committed file, whose name has been cleared,
 * stays in place.
 */
#include "io/pixaiopdffile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"

namespace {

std::string FullPath(const std::string& fileName)
{
    std::error_code ec;
    const auto p = std::filesystem::absolute(fileName, ec);
    // When the path cannot be made absolute, the message shows the name as given.
    return ec ? fileName : p.lexically_normal().string();
}

[[noreturn]] void RaiseCreateError(const std::string& fileName, int error)
{
    throw EFCreateError("Cannot create file \"" + FullPath(fileName) + "\". " + std::strerror(error));
}

std::string FolderOf(const std::string& fileName)
{
    const std::string folder = std::filesystem::path(fileName).parent_path().string();
    // A bare file name has no parent, but open needs a folder, so the current one is used.
    return folder.empty() ? std::string(".") : folder;
}

// A name in the target's folder that no file has yet, drawn afresh for every try.
std::string TempNameFor(const std::string& fileName)
{
    // Seeded once per thread. The temporary names stay in the target's folder, so the final rename
    // does not cross file systems.
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    const std::filesystem::path target(fileName);
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(generator()));
    return (target.parent_path() / ("." + target.filename().string() + "." + suffix + ".tmp")).string();
}

mode_t NewFileMode()
{
    // The mask can only be read by setting it, so it is set back at once. With a mask of 022 the
    // result is 0644, the mode a plain create would give.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

TIEPDFOutputFile::TIEPDFOutputFile(const std::string& fileName) : FTarget(fileName)
{
    if (fileName.empty()) RaiseCreateError(fileName, ENOENT);
    FFd = open(FolderOf(fileName).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (FFd < 0) {
        // File systems without unnamed temporary files get a named one.
        for (int attempt = 0; attempt < 100 && FFd < 0; ++attempt) {
            FTempName = TempNameFor(fileName);
            FFd = open(FTempName.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
            // Only a name that is already taken is retried; any other error ends the search.
            if (FFd < 0 && errno != EEXIST) break;
        }
        if (FFd < 0) {
            const int error = errno;
            FTempName.clear();
            RaiseCreateError(fileName, error);
        }
    }
    FStream = std::make_unique<THandleStream>(FFd);
}

TIEPDFOutputFile::~TIEPDFOutputFile()
{
    Discard();
}

TStream& TIEPDFOutputFile::Stream()
{
    return *FStream;
}

void TIEPDFOutputFile::Discard()
{
    FStream.reset();
    if (FFd >= 0) close(FFd);
    FFd = -1;
    if (!FTempName.empty()) unlink(FTempName.c_str());
    FTempName.clear();
}

void TIEPDFOutputFile::Commit()
{
    if (FFd < 0) return;
    if (fsync(FFd) != 0 || fchmod(FFd, NewFileMode()) != 0) {
        const int error = errno;
        throw EWriteError("Cannot write file \"" + FullPath(FTarget) + "\". " + std::strerror(error));
    }
    if (FTempName.empty()) {
        // Give the unnamed file a temporary name first: a link cannot replace a file.
        const std::string self = "/proc/self/fd/" + std::to_string(FFd);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = TempNameFor(FTarget);
            if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                FTempName = name;
                break;
            }
            if (errno != EEXIST) RaiseCreateError(FTarget, errno);
        }
        if (FTempName.empty()) RaiseCreateError(FTarget, EEXIST);
    }
    if (std::rename(FTempName.c_str(), FTarget.c_str()) != 0) RaiseCreateError(FTarget, errno);
    FTempName.clear();
    FStream.reset();
    const int fd = FFd;
    FFd = -1;
    if (close(fd) != 0) {
        const int error = errno;
        throw EWriteError("Cannot write file \"" + FullPath(FTarget) + "\". " + std::strerror(error));
    }
}
