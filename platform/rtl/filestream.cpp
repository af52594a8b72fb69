/*
 * Implements the handle stream over a raw POSIX descriptor, and the file stream, which opens its
 * descriptor through FileOpenMode before the base class takes it. Read and Write retry on EINTR.
 * Read reports an error as 0 bytes, and Write returns how many bytes went out, so callers must
 * compare counts. TFileStream turns an open failure into EFCreateError or EFOpenError carrying the
 * expanded name, and closes a valid descriptor on destruction.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/rtl/classes.h"
#include "platform/rtl/files.h"

Integer THandleStream::Read(void* Buffer, Integer Count) {
    if (Count <= 0) return 0;
    ssize_t N;
    // A read interrupted by a signal is retried. Other errors become 0, which looks the same as
    // end of file.
    do N = ::read(FHandle, Buffer, static_cast<size_t>(Count));
    while (N < 0 && errno == EINTR);
    return N < 0 ? 0 : static_cast<Integer>(N);
}

Integer THandleStream::Write(const void* Buffer, Integer Count) {
    const auto* P = static_cast<const uint8_t*>(Buffer);
    Integer Done = 0;
    while (Done < Count) {
        const ssize_t N = ::write(FHandle, P + Done, static_cast<size_t>(Count - Done));
        if (N < 0 && errno == EINTR) continue;
        // Zero or an error stops the loop, and the count written so far is returned, which may be
        // less than Count.
        if (N <= 0) break;
        Done += static_cast<Integer>(N);
    }
    return Done;
}

Int64 THandleStream::Seek(Int64 Offset, TSeekOrigin Origin) {
    int Whence;
    switch (Origin) {
        case soBeginning: Whence = SEEK_SET; break;
        case soCurrent: Whence = SEEK_CUR; break;
        case soEnd: Whence = SEEK_END; break;
        default: return -1;
    }
    // lseek gives -1 on failure, the same value an unknown origin gets.
    return ::lseek(FHandle, Offset, Whence);
}

void THandleStream::SetSize(Int64 NewSize) {
    if (NewSize < 0 || ::ftruncate(FHandle, NewSize) != 0)
        throw EStreamError(SysErrorMessage(NewSize < 0 ? EINVAL : errno));
    // Shrinking below the current position pulls the position back to the new end.
    if (Position() > NewSize) SetPosition(NewSize);
}

int FileOpenMode(const std::string& FileName, Word Mode) {
    if (Mode == fmCreate)
        return ::open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    // The low two bits choose the access (0 read, 1 write, 2 both), and bits 4 to 7 must not
    // exceed 0x40. Anything outside these ranges is refused with EINVAL.
    if ((Mode & 3) > 2 || (Mode & 0xF0) > 0x40) {
        errno = EINVAL;
        return -1;
    }
    static const int Access[] = {O_RDONLY, O_WRONLY, O_RDWR};
    // O_NONBLOCK keeps open() from waiting on a named pipe until the type is known.
    const int Flags = Access[Mode & 3] | O_CLOEXEC;
    const int Fd = ::open(FileName.c_str(), Flags | O_NONBLOCK);
    if (Fd < 0) return -1;
    struct stat St;
    // Only regular files are accepted. The descriptor is closed first, then a folder reports
    // EISDIR and anything else reports ENXIO.
    if (::fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode)) {
        const int Err = S_ISDIR(St.st_mode) ? EISDIR : ENXIO;
        ::close(Fd);
        errno = Err;
        return -1;
    }
    ::fcntl(Fd, F_SETFL, ::fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
    return Fd;
}

TFileStream::TFileStream(const std::string& AFileName, Word Mode)
    : THandleStream(FileOpenMode(AFileName, Mode)), FFileName(AFileName) {
    // The base is built with whatever FileOpenMode returned, -1 on failure, so the failure can
    // only be detected here in the body.
    if (FHandle < 0) {
        const std::string Reason = SysErrorMessage(errno);
        if (Mode == fmCreate) throw EFCreateError(Format(SFCreateError, ExpandFileName(AFileName), Reason));
        throw EFOpenError(Format(SFOpenError, ExpandFileName(AFileName), Reason));
    }
}

TFileStream::~TFileStream() {
    if (FHandle >= 0) ::close(FHandle);
}
