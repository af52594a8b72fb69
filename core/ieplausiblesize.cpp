/*
 * Implements the header's two checks: IEBytesLeft derives the remaining data from the stream's
 * position and size, and IEDataPlausible lets unknown amounts and small images through.
 */
#include "core/ieplausiblesize.h"

#include <algorithm>

#include "platform/rtl/classes.h"

int64_t IEBytesLeft(TStream& Stream)
{
    try {
        const Int64 Position = Stream.Position();
        const Int64 Size = Stream.Size();
        if (Position < 0 || Size < 0) return -1;
        // A position past the end gives 0, not a negative count.
        return std::max<Int64>(Size - Position, 0);
    } catch (...) {
        return -1;  // a stream that cannot seek cannot tell
    }
}

bool IEDataPlausible(int64_t Pixels, int64_t MinimumBytes, int64_t Available)
{
    return Available < 0 || Pixels <= kIEFreePixelAllowance || Available >= MinimumBytes;
}
