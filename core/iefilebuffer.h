// TIEFileBuffer: a byte array kept in a delete-on-close temporary file (or in a memory
// stream), lent out in pieces that are read when lent and written back when returned.
// It backs the ieFile location of TIEBitmap and the paged image list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/iedataaccess.h"
#include "platform/rtl/classes.h"

// Folder of the temporary files; empty means the system's ($TMPDIR, else /tmp).
extern std::string IETempDirectory;

// A read-write stream on a temporary file that nobody else can open and that vanishes when
// the stream is closed, also when the process dies: the file is created exclusively with
// mode 0600 and its name is removed at once.
class TIETemporaryFileStream : public THandleStream {
public:
    // Creates the file FileName (it must not exist); EInOutError "Unable to create " + name.
    explicit TIETemporaryFileStream(const std::string& FileName);
    // A new file with a fresh random name prefix + 6 characters + ".tmp" in directory.
    static std::unique_ptr<TIETemporaryFileStream> CreateUnique(const std::string& directory,
                                                                const std::string& prefix);
    ~TIETemporaryFileStream() override;
    TIETemporaryFileStream(const TIETemporaryFileStream&) = delete;
    TIETemporaryFileStream& operator=(const TIETemporaryFileStream&) = delete;

    // Refuses (raises) a size that the file system has no room for, instead of making a
    // sparse file whose later writes would fail.
    void SetSize(int64_t NewSize) override;
    const std::string& FileName() const { return FFileName; }

private:
    TIETemporaryFileStream(int handle, std::string fileName);
    std::string FFileName;
};

struct TIEFilePiece {
    int64_t Position = 0;
    int64_t Size = 0;
    void* Buffer = nullptr;
    TIEDataAccess Access = 0;
};

class TIEFileBuffer {
public:
    TIEFileBuffer() = default;
    ~TIEFileBuffer();
    TIEFileBuffer(const TIEFileBuffer&) = delete;
    TIEFileBuffer& operator=(const TIEFileBuffer&) = delete;

    bool IsOpen() const { return Stream != nullptr; }
    // A new temporary file (useFile) or memory stream of `size` bytes; false on failure.
    bool Open(const std::string& prefix, bool useFile, int64_t size);
    // Returns every piece, then frees the stream (which deletes the file).
    void Close();
    void SetSize(int64_t size);
    // A heap buffer of `size` bytes, read from `position` when access has iedRead;
    // nullptr when the buffer cannot be had.
    void* MapPiece(TIEDataAccess access, int64_t position, int64_t size);
    // Writes the piece back when it was lent with iedWrite, then frees it.
    void UnmapPiece(void* buffer);
    void UnmapAll();
    int32_t FindPiece(void* buffer) const;
    // Copies `size` bytes from `position` of this buffer's stream to the same position of
    // target's, in pieces of 1 MiB.
    void CopyTo(TIEFileBuffer* target, int64_t position, int64_t size);

    std::unique_ptr<TStream> Stream;
    std::string FileName;
    std::vector<TIEFilePiece> Pieces;
};
