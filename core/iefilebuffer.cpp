/*
 * Keeps a byte array in an unlinked temporary file or a memory stream and lends it out in heap
 * pieces. MapPiece allocates a buffer, fills it from the stream when read access is asked and
 * records it in Pieces; UnmapPiece writes it back when write access was asked and frees it. Close
 * and CopyTo return every outstanding piece first, so the stream holds the current bytes before it
 * is freed or copied.
 */
#include "core/iefilebuffer.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "core/iememory.h"
#include "platform/rtl/sysutils.h"

std::string IETempDirectory;

namespace {

// Stream transfers go in slices of at most this many bytes, which also bounds CopyTo's buffer.
constexpr int64_t kCopyPiece = 1048576;

std::string TempDirectory() {
    if (!IETempDirectory.empty()) return IETempDirectory;
    std::error_code ec;
    std::filesystem::path p = std::filesystem::temp_directory_path(ec);
    // Falls back to /tmp when the standard library cannot determine a temporary path.
    return ec ? std::string("/tmp") : p.string();
}

}  // namespace

TIETemporaryFileStream::TIETemporaryFileStream(int handle, std::string fileName)
    : THandleStream(handle), FFileName(std::move(fileName)) {}

TIETemporaryFileStream::TIETemporaryFileStream(const std::string& FileName)
    : THandleStream(-1), FFileName(FileName) {
    // O_EXCL refuses an existing file and O_NOFOLLOW a symbolic link at the name; mode 0600 limits
    // access to the owner.
    FHandle = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (FHandle < 0) throw EInOutError("Unable to create " + FileName);
    ::unlink(FileName.c_str());
}

std::unique_ptr<TIETemporaryFileStream> TIETemporaryFileStream::CreateUnique(
    const std::string& directory, const std::string& prefix) {
    std::string name = directory;
    if (!name.empty() && name.back() != '/') name += '/';
    name += prefix + "XXXXXX.tmp";
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back('\0');
    // The 4 is the length of the ".tmp" suffix after the six X characters that mkostemps replaces;
    // the chosen name is written back into buf.
    int fd = ::mkostemps(buf.data(), 4, O_CLOEXEC);
    if (fd < 0) throw EInOutError("Unable to create " + name);
    // The name is kept only for messages, since the file is unlinked right after and the
    // descriptor is its last reference.
    std::string real(buf.data());
    ::unlink(real.c_str());
    return std::unique_ptr<TIETemporaryFileStream>(new TIETemporaryFileStream(fd, real));
}

TIETemporaryFileStream::~TIETemporaryFileStream() {
    if (FHandle >= 0) ::close(FHandle);
}

void TIETemporaryFileStream::SetSize(int64_t NewSize) {
    struct statvfs fs {};
    int64_t current = Size();
    // Only growth is checked; shrinking, or a failing fstatvfs, goes straight to the base class.
    if (NewSize > current && ::fstatvfs(FHandle, &fs) == 0) {
        // unsigned arithmetic: a huge free count must not wrap
        unsigned __int128 room = static_cast<unsigned __int128>(fs.f_bavail) * fs.f_frsize;
        // Growing from 1000 to 5000 bytes needs at least 4000 bytes of f_bavail * f_frsize.
        if (static_cast<unsigned __int128>(NewSize - current) > room)
            throw EInOutError("Unable to create " + FFileName);
    }
    THandleStream::SetSize(NewSize);
}

TIEFileBuffer::~TIEFileBuffer() {
    Close();
}

bool TIEFileBuffer::Open(const std::string& prefix, bool useFile, int64_t size) {
    // Reopening writes back and frees the pieces of the previous stream before replacing it.
    if (IsOpen()) Close();
    try {
        if (useFile) {
            auto file = TIETemporaryFileStream::CreateUnique(TempDirectory(), prefix);
            FileName = file->FileName();
            Stream = std::move(file);
        } else {
            // A memory stream still gets a file name, although no file is created.
            FileName = TempDirectory() + "/" + prefix + ".tmp";
            Stream = std::make_unique<TMemoryStream>();
        }
        Stream->SetSize(size);
        return true;
    } catch (...) {
        // Exceptions from creating the file or sizing the stream become false.
        return false;
    }
}

void TIEFileBuffer::Close() {
    if (!IsOpen()) return;
    UnmapAll();
    Stream.reset();
}

void TIEFileBuffer::SetSize(int64_t size) {
    if (Stream) Stream->SetSize(size);
}

void* TIEFileBuffer::MapPiece(TIEDataAccess access, int64_t position, int64_t size) {
    void* buffer = nullptr;
    TryGetMem(buffer, size);
    // A failed allocation records no piece.
    if (!buffer) return nullptr;
    if (Stream && (access & iedRead)) {
        Stream->Seek(position, soBeginning);
        auto* p = static_cast<uint8_t*>(buffer);
        // A short or failed read at the end of the stream stops early, leaving the rest of the
        // buffer unfilled.
        for (int64_t left = size; left > 0;) {
            auto n = static_cast<Integer>(std::min<int64_t>(left, kCopyPiece));
            Integer got = Stream->Read(p, n);
            if (got <= 0) break;
            p += got;
            left -= got;
        }
    }
    // Recorded whatever the access, so UnmapPiece can find and free it.
    Pieces.push_back(TIEFilePiece{position, size, buffer, access});
    return buffer;
}

void TIEFileBuffer::UnmapPiece(void* buffer) {
    int32_t i = FindPiece(buffer);
    if (i < 0) return;
    // Copied and erased before writing, so the entry is gone even when the write stops early.
    TIEFilePiece piece = Pieces[i];
    Pieces.erase(Pieces.begin() + i);
    if (Stream && (piece.Access & iedWrite)) {
        Stream->Seek(piece.Position, soBeginning);
        auto* p = static_cast<const uint8_t*>(piece.Buffer);
        for (int64_t left = piece.Size; left > 0;) {
            auto n = static_cast<Integer>(std::min<int64_t>(left, kCopyPiece));
            Integer put = Stream->Write(p, n);
            if (put <= 0) break;
            p += put;
            left -= put;
        }
    }
    FreeMem(piece.Buffer);
}

void TIEFileBuffer::UnmapAll() {
    if (!IsOpen()) return;
    while (!Pieces.empty()) UnmapPiece(Pieces.back().Buffer);
}

// Linear search; -1 for a buffer that is not a lent piece.
int32_t TIEFileBuffer::FindPiece(void* buffer) const {
    for (size_t i = 0; i < Pieces.size(); ++i)
        if (Pieces[i].Buffer == buffer) return static_cast<int32_t>(i);
    return -1;
}

void TIEFileBuffer::CopyTo(TIEFileBuffer* target, int64_t position, int64_t size) {
    if (!target || !IsOpen() || !target->IsOpen()) return;
    // Pieces of both buffers are written back first so the copy reads and overwrites current
    // bytes.
    UnmapAll();
    target->UnmapAll();
    Stream->Seek(position, soBeginning);
    target->Stream->Seek(position, soBeginning);
    // Holds min(size, 1 MiB) bytes; a negative size gives an empty buffer.
    std::vector<uint8_t> buf(static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(size, 0), kCopyPiece)));
    int64_t left = size;
    // Runs at least once, with n = 0 for a non-positive size. For 2.5 MiB the slices are 1, 1 and
    // 0.5 MiB; a read shorter than asked writes what it got and ends the copy.
    do {
        auto n = static_cast<Integer>(std::min<int64_t>(std::max<int64_t>(left, 0), kCopyPiece));
        Integer got = Stream->Read(buf.data(), n);
        target->Stream->Write(buf.data(), got > 0 ? got : 0);
        if (got < n) break;
        left -= n;
    } while (left > 0);
}
