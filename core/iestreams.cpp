/*
 * Implements the file, buffered, memory and null streams and the helpers around them.
 * TIEBufferedReadStream keeps one window of the source: SourcePos minus BufferIndex is the source
 * position of Buffer's first byte. Read advances both together and refills the window from
 * SourcePos once it is used up, and Seek either moves the index inside the window or refills it.
 * CopyStreamData and the length-prefixed string routines work on any TStream.
 */
#include "core/iestreams.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <typeinfo>

#include "platform/rtl/byteorder.h"
#include "platform/rtl/files.h"

TIEWideFileStream::TIEWideFileStream(const std::string& FileName, Word Mode)
    : THandleStream(FileOpenMode(FileName, Mode)) {
    if (FHandle < 0) {
        // The system's message is taken first, before ExpandFileName and Format run, so that their
        // calls cannot change errno before it is read.
        const std::string Reason = SysErrorMessage(errno);
        if (Mode == fmCreate) throw EFCreateError(Format(SFCreateError, ExpandFileName(FileName), Reason));
        throw EFOpenError(Format(SFOpenError, ExpandFileName(FileName), Reason));
    }
}

TIEWideFileStream::~TIEWideFileStream() {
    // Closed only when the open succeeded; a failed open leaves a negative handle.
    if (FHandle >= 0) ::close(FHandle);
}

// ---------------------------------------------------------------------------------------

TIEBufferedReadStream::TIEBufferedReadStream(TStream* ASource, Integer ABufferSize, bool Relative)
    : Source(ASource), BufferSize(std::max<Integer>(ABufferSize, 1)) {
    Origin = Relative ? Source->Position() : 0;
    SourceSize = Source->Size();
    SourcePos = Source->Position();
    // Zeroed, so that a source shorter than its announced size never delivers stale memory.
    Buffer = std::make_unique<Byte[]>(static_cast<size_t>(BufferSize));
    // Filling at once means the first Read already finds the bytes from SourcePos in the window.
    FillBuffer();
}

void TIEBufferedReadStream::FillBuffer() {
    // Seek changes SourcePos without moving the source, so every fill positions the source itself;
    // the bytes read then start the window at SourcePos.
    Source->SetPosition(SourcePos);
    Source->Read(Buffer.get(), BufferSize);
    BufferIndex = 0;
}

Integer TIEBufferedReadStream::Read(void* Dest, Integer Count) {
    // Clips the request to the bytes left before the size taken at creation: with SourceSize 100
    // and SourcePos 95 a request of 10 becomes 5, and at or past the end it becomes 0.
    if (SourceSize - SourcePos < Count) Count = static_cast<Integer>(std::max<Int64>(SourceSize - SourcePos, 0));
    // A single byte skips the copy loop; after the clip, Count is 1 only while at least one byte
    // remains.
    if (Count == 1) {
        if (BufferIndex == BufferSize) FillBuffer();
        *static_cast<Byte*>(Dest) = Buffer[BufferIndex];
        ++BufferIndex;
        ++SourcePos;
        return 1;
    }
    if (Count < 1) return 0;
    auto* D = static_cast<Byte*>(Dest);
    Integer Total = 0;
    for (;;) {
        // Copies what the window still holds; when that is less than asked, the window is refilled
        // from the advanced SourcePos and the rest follows, so a request larger than BufferSize
        // takes several passes.
        const Integer N = std::min(Count, BufferSize - BufferIndex);
        std::memcpy(D, Buffer.get() + BufferIndex, static_cast<size_t>(N));
        BufferIndex += N;
        SourcePos += N;
        Total += N;
        if (N == Count) return Total;
        FillBuffer();
        D += N;
        Count -= N;
    }
}

Integer TIEBufferedReadStream::Write(const void*, Integer) {
    throw Exception("TIEBufferedReadStream cannot write!");
}

Int64 TIEBufferedReadStream::Seek(Int64 Offset, TSeekOrigin SeekOrigin) {
    Int64 Target;
    switch (SeekOrigin) {
        case soBeginning: Target = AddSaturated(Origin, Offset); break;
        case soCurrent: Target = AddSaturated(SourcePos, Offset); break;
        case soEnd: Target = AddSaturated(SourceSize, Offset); break;
        default: Target = SourcePos; break;
    }
    Target = std::clamp<Int64>(Target, 0, std::max<Int64>(SourceSize, 0));
    // Offset of the target from the window's first byte: with BufferSize 4096, SourcePos 5000 and
    // BufferIndex 904 the window starts at 4096, so a target of 4100 only sets the index to 4,
    // while a target of 9000 within the source refills.
    const Int64 InBuffer = Target - (SourcePos - BufferIndex);
    SourcePos = Target;
    if (InBuffer >= 0 && InBuffer <= BufferSize - 1) BufferIndex = static_cast<Integer>(InBuffer);
    else FillBuffer();
    // The result is in the stream's own positions, counted from Origin.
    return SourcePos - Origin;
}

// ---------------------------------------------------------------------------------------

TIEMemStream::TIEMemStream(const void* Memory, Integer Size) {
    // The block is only ever read through this stream.
    SetPointer(const_cast<void*>(Memory), Memory ? std::max<Integer>(Size, 0) : 0);
}

// Nothing is stored and 0 is reported as written, so the caller's memory is never changed through
// this stream.
Integer TIEMemStream::Write(const void*, Integer) { return 0; }

void TIEMemStream::SetSize(Int64) {}

// ---------------------------------------------------------------------------------------

void TNulStream::Advance(Integer Count) {
    // Only forward moves add; a zero Count just records the current position as the size when it
    // is higher.
    if (Count > 0) Pos = AddSaturated(Pos, Count);
    if (Pos > MaxPosition) MaxPosition = Pos;
}

Integer TNulStream::Read(void*, Integer Count) {
    Advance(Count);
    return Count;
}

Integer TNulStream::Write(const void*, Integer Count) {
    Advance(Count);
    return Count;
}

Int64 TNulStream::Seek(Int64 Offset, TSeekOrigin Origin) {
    switch (Origin) {
        case soBeginning:
            // Seeks from the start and from the current position raise the size when they land
            // past it; soEnd is measured from MaxPosition.
            Pos = Offset;
            Advance(0);
            break;
        case soCurrent:
            Pos = AddSaturated(Pos, Offset);
            Advance(0);
            break;
        case soEnd: Pos = AddSaturated(MaxPosition, Offset); break;
        default: break;
    }
    return Pos;
}

// ---------------------------------------------------------------------------------------

void WriteStreamChecked(TStream& Stream, bool& Failed, const void* Buffer, Integer Count) {
    if (Stream.Write(Buffer, Count) < Count) Failed = true;
}

namespace {
// The deflate streams of the zlib glue report no useful size; they are recognised by
// class name so that this layer needs no link to them.
bool IsDeflateStream(const TStream& S) {
    // typeid of the reference names the dynamic type; each class name is matched together with its
    // length prefix (19 and 21 characters), so a longer name that merely ends the same way does
    // not match.
    const std::string_view Name = typeid(S).name();
    return Name.ends_with("19TZCompressionStream") || Name.ends_with("21TZDecompressionStream");
}
}  // namespace

Int64 CopyStreamData(TStream& Dest, TStream& Source, Int64 Count) {
    if (Count == 0) {
        Source.SetPosition(0);
        Count = Source.Size();
    }
    // The clip uses what remains from the current position; a negative Count becomes 0.
    if (!IsDeflateStream(Source)) Count = std::clamp<Int64>(Count, 0, std::max<Int64>(Source.Size() - Source.Position(), 0));
    if (Count <= 0) return Count;
    // The buffer is at most this many bytes, and smaller for short copies: copying 500000 bytes
    // moves 196607, 196607 and then 106786.
    constexpr Int64 kMaxBuffer = 0x2FFFF;
    const Int64 BufSize = std::min(Count, kMaxBuffer);
    auto Buffer = std::make_unique<Byte[]>(static_cast<size_t>(BufSize));
    for (Int64 Left = Count; Left > 0;) {
        const Int64 N = std::min(BufSize, Left);
        Source.ReadBuffer(Buffer.get(), N);
        Dest.WriteBuffer(Buffer.get(), N);
        Left -= N;
    }
    return Count;
}

void WriteStringWithLength(TStream& Stream, const std::string& S) {
    Byte Prefix[4];
    // The length is stored as 32-bit little-endian whatever the host's byte order.
    PutLE<uint32_t>(Prefix, static_cast<uint32_t>(S.size()));
    Stream.Write(Prefix, 4);
    Stream.Write(S.data(), static_cast<Integer>(S.size()));
}

bool ReadStringWithLength(TStream& Stream, std::string& S) {
    S.clear();
    uint32_t Prefix = 0;
    if (!ReadOrdered(Stream, Prefix, std::endian::little)) return false;
    // A prefix that comes out negative as an Integer is refused before anything is allocated.
    const Integer Len = static_cast<Integer>(Prefix);
    if (Len < 0) return false;
    // Read in steps, so that a damaged length costs no more memory than the data present.
    constexpr Integer kStep = 1 << 20;
    for (Integer Done = 0; Done < Len;) {
        const Integer Want = std::min(kStep, Len - Done);
        // The string grows by at most one step beyond the bytes already received: a damaged prefix
        // of 100 MB in front of 10 bytes allocates 1 MiB, reads 10, shrinks back to 10 and returns
        // false.
        S.resize(static_cast<size_t>(Done + Want));
        const Integer Got = std::max(Stream.Read(S.data() + Done, Want), 0);
        Done += Got;
        if (Got < Want) {
            S.resize(static_cast<size_t>(Done));
            return false;
        }
    }
    return true;
}
