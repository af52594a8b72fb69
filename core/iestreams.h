// The library's own streams: the file stream of every load and save, a buffered
// read-only stream, a read-only stream over caller memory and a counting null stream;
// and the small routines the codecs use around streams.
#pragma once

#include <memory>
#include <string>

#include "platform/rtl/classes.h"

// The file stream of loads and saves. Mode fmCreate (0xFFFF) creates or truncates the
// file; any other mode opens an existing regular file with the access of Mode and 3
// (0 read, 1 write, 2 both); sharing bits are accepted (POSIX cannot enforce them), but
// an access above 2 or a sharing value above 0x40 opens nothing. Failures raise
// EFCreateError / EFOpenError "Cannot create file "%s". %s" / "Cannot open file "%s". %s"
// with the full path and the system's text. File names are UTF-8.
class TIEWideFileStream : public THandleStream {
public:
    TIEWideFileStream(const std::string& FileName, Word Mode);
    ~TIEWideFileStream() override;
    TIEWideFileStream(const TIEWideFileStream&) = delete;
    TIEWideFileStream& operator=(const TIEWideFileStream&) = delete;
};

// Reads Source in blocks of BufferSize bytes. Positions are absolute source positions
// unless created Relative, when the source's position at creation counts as 0. Reads
// never raise for lack of data (they return fewer bytes); seeks are clamped to the
// source's ends; writing raises "TIEBufferedReadStream cannot write!". The source is
// borrowed, and after use sits where the last buffer fill left it.
class TIEBufferedReadStream : public TStream {
public:
    TIEBufferedReadStream(TStream* ASource, Integer ABufferSize, bool Relative);
    TIEBufferedReadStream(const TIEBufferedReadStream&) = delete;
    TIEBufferedReadStream& operator=(const TIEBufferedReadStream&) = delete;

    Integer Read(void* Dest, Integer Count) override;
    Integer Write(const void* Buffer, Integer Count) override;
    using TStream::Seek;
    Int64 Seek(Int64 Offset, TSeekOrigin SeekOrigin) override;

    TStream* Source;
    Integer BufferSize;
    std::unique_ptr<Byte[]> Buffer;
    Int64 SourcePos;  // absolute position in Source of the next byte to deliver
    Integer BufferIndex;  // index in Buffer of the byte at SourcePos
    Int64 SourceSize;  // taken once at creation
    Int64 Origin;  // the absolute position that counts as 0

private:
    void FillBuffer();
};

// A read-only stream over a block the caller owns and keeps alive. Write stores nothing
// and returns 0; SetSize does nothing.
class TIEMemStream : public TCustomMemoryStream {
public:
    TIEMemStream(const void* Memory, Integer Size);
    Integer Write(const void* Buffer, Integer Count) override;
    void SetSize(Int64 NewSize) override;
};

// Stores nothing and counts: its size is the highest position reached, so a writer that
// seeks back to patch a header does not shrink it.
class TNulStream : public TStream {
public:
    Integer Read(void* Buffer, Integer Count) override;
    Integer Write(const void* Buffer, Integer Count) override;
    using TStream::Seek;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;

    Int64 Pos = 0;
    Int64 MaxPosition = 0;

private:
    void Advance(Integer Count);
};

// Writes Count bytes and sets Failed when fewer were written; never clears Failed.
void WriteStreamChecked(TStream& Stream, bool& Failed, const void* Buffer, Integer Count);

// Copies Count bytes from Source to Dest (0: the whole source from its start), clipped
// to what Source has left unless Source is a deflate stream (whose size says nothing).
// Returns the count copied; a short transfer raises EReadError or EWriteError.
Int64 CopyStreamData(TStream& Dest, TStream& Source, Int64 Count);

// A 32-bit little-endian length, then the bytes without a terminator.
void WriteStringWithLength(TStream& Stream, const std::string& S);
// Reads what WriteStringWithLength wrote. When the stream ends early (or the length is
// negative) S holds the bytes that were there and the result is false; a huge length
// from a damaged stream never allocates more than the stream holds.
bool ReadStringWithLength(TStream& Stream, std::string& S);
