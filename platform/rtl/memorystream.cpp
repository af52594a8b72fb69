/*
 * A stream over one block allocated with malloc. FSize bytes of it are valid and FCapacity bytes
 * are allocated. FPosition may stand anywhere, even before 0 or past FSize. Read copies out of the
 * block, and Write grows it through SetCapacity and zero-fills any gap it leaves. SetSize resizes
 * in 8 KiB steps. The destructor and Clear release the block with free.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/classes.h"

Integer TCustomMemoryStream::Read(void* Buffer, Integer Count) {
    // A negative or past-the-end position reads nothing and returns 0 rather than failing.
    if (FPosition < 0 || Count <= 0 || FPosition >= FSize) return 0;
    const Int64 N = std::min<Int64>(Count, FSize - FPosition);
    std::memcpy(Buffer, static_cast<const uint8_t*>(FMemory) + FPosition, static_cast<size_t>(N));
    FPosition += N;
    return static_cast<Integer>(N);
}

Int64 TCustomMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
    switch (Origin) {
        // No clamping here: a negative or past-end position is stored as given and only affects
        // later Read and Write calls.
        case soBeginning: FPosition = Offset; break;
        case soCurrent: FPosition = AddSaturated(FPosition, Offset); break;
        case soEnd: FPosition = AddSaturated(FSize, Offset); break;
        default: break;
    }
    return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream& Stream) {
    if (FSize > 0) Stream.WriteBuffer(FMemory, FSize);
}

void TCustomMemoryStream::SaveToFile(const std::string& FileName) {
    TFileStream F(FileName, fmCreate);
    SaveToStream(F);
}

TMemoryStream::~TMemoryStream() { std::free(FMemory); }

void TMemoryStream::SetCapacity(Int64 NewCapacity) {
    if (NewCapacity == FCapacity) return;
    if (NewCapacity == 0) {
        std::free(FMemory);
        FMemory = nullptr;
        FCapacity = 0;
        return;
    }
    // OutOfMemoryError throws, so realloc is reached only after these checks pass.
    if (NewCapacity < 0 || static_cast<UInt64>(NewCapacity) > SIZE_MAX / 2) OutOfMemoryError();
    // realloc leaves the old block in place when it fails, so FMemory and FCapacity stay
    // consistent when this throws.
    void* P = std::realloc(FMemory, static_cast<size_t>(NewCapacity));
    if (P == nullptr) OutOfMemoryError();
    FMemory = P;
    FCapacity = NewCapacity;
}

namespace {
// Capacities are multiples of 8 KiB.
Int64 RoundCapacity(Int64 N) {
    if (N > INT64_MAX / 4) OutOfMemoryError();
    // Rounds up to the next multiple of 8192: 1 gives 8192, 8192 stays 8192, 8193 gives 16384, and
    // 0 stays 0, which makes SetSize(0) free the block.
    return (N + 0x1FFF) & ~Int64(0x1FFF);
}
}  // namespace

void TMemoryStream::SetSize(Int64 NewSize) {
    if (NewSize < 0) throw EStreamError("Invalid stream size");
    const Int64 OldPosition = FPosition;
    SetCapacity(RoundCapacity(NewSize));
    // Bytes between the old and new size are zeroed, so enlarging never exposes stale memory.
    if (NewSize > FSize) std::memset(static_cast<uint8_t*>(FMemory) + FSize, 0, static_cast<size_t>(NewSize - FSize));
    FSize = NewSize;
    // The position is kept unless it now lies beyond the end, in which case it moves to the new
    // end.
    if (OldPosition > NewSize) FPosition = NewSize;
}

Integer TMemoryStream::Write(const void* Buffer, Integer Count) {
    if (FPosition < 0 || Count <= 0) return 0;
    const Int64 End = AddSaturated(FPosition, Count);
    if (End > FSize) {
        // Grow by half again at least, so that many small writes cost linear time.
        if (End > FCapacity) SetCapacity(RoundCapacity(std::max(End, FCapacity + FCapacity / 2)));
        // A write that starts past FSize leaves a gap; it is zero-filled before the copy.
        if (FPosition > FSize)
            std::memset(static_cast<uint8_t*>(FMemory) + FSize, 0, static_cast<size_t>(FPosition - FSize));
        FSize = End;
    }
    std::memcpy(static_cast<uint8_t*>(FMemory) + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition = End;
    return Count;
}

void TMemoryStream::Clear() {
    SetCapacity(0);
    FSize = 0;
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Stream) {
    // The whole source is read from its start, whatever its position was; this stream's own
    // position is only clamped by SetSize, not reset.
    Stream.SetPosition(0);
    const Int64 Count = Stream.Size();
    SetSize(Count);
    if (Count > 0) Stream.ReadBuffer(FMemory, Count);
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
    TFileStream F(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(F);
}
