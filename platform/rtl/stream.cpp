/*
 * Stream helpers built only on the virtual Read, Write and Seek. Size measures by seeking, the
 * Buffer calls turn short transfers into exceptions, and CopyFrom moves data between two streams
 * through a bounded heap buffer.
 */
#include <algorithm>
#include <memory>

#include "platform/rtl/classes.h"

Int64 TStream::Size() {
    const Int64 Pos = Seek(Int64(0), soCurrent);
    const Int64 Result = Seek(Int64(0), soEnd);
    // The position is restored, so measuring has no visible effect.
    Seek(Pos, soBeginning);
    return Result;
}

void TStream::SetSize(Int64) {}

namespace {
constexpr Int64 kChunk = Int64(1) << 30;  // the largest single Read or Write
}

void TStream::ReadBuffer(void* Buffer, Int64 Count) {
    auto* P = static_cast<uint8_t*>(Buffer);
    while (Count > 0) {
        // Each transfer is at most 2^30 bytes, so the count fits an Integer; 3 GiB takes three
        // calls.
        const Integer N = static_cast<Integer>(std::min(Count, kChunk));
        if (Read(P, N) != N) throw EReadError(SReadError);
        P += N;
        Count -= N;
    }
}

void TStream::WriteBuffer(const void* Buffer, Int64 Count) {
    const auto* P = static_cast<const uint8_t*>(Buffer);
    while (Count > 0) {
        const Integer N = static_cast<Integer>(std::min(Count, kChunk));
        if (Write(P, N) != N) throw EWriteError(SWriteError);
        P += N;
        Count -= N;
    }
}

Int64 TStream::CopyFrom(TStream& Source, Int64 Count) {
    // A Count of 0 means the whole source from its start; a negative Count copies nothing.
    if (Count == 0) {
        Source.SetPosition(0);
        Count = Source.Size();
    }
    if (Count <= 0) return 0;
    constexpr Int64 kMaxBuffer = 0xF000;
    // The buffer holds at most 0xF000 bytes, and fewer when Count is smaller.
    const Int64 BufSize = std::min(Count, kMaxBuffer);
    auto Buffer = std::make_unique<uint8_t[]>(static_cast<size_t>(BufSize));
    for (Int64 Left = Count; Left > 0;) {
        const Int64 N = std::min(Left, BufSize);
        Source.ReadBuffer(Buffer.get(), N);
        WriteBuffer(Buffer.get(), N);
        Left -= N;
    }
    return Count;
}
