/*
 * PeekBytes saves the position, seeks offset bytes past it, reads and seeks back whether or not
 * reading throws; BytesStartWith compares a prefix by memcmp.
 */
#include "io/iestreampeek.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/classes.h"

std::vector<uint8_t> PeekBytes(TStream& Stream, int64_t Offset, int32_t Count)
{
    const int64_t p = Stream.Position();
    std::vector<uint8_t> bytes(static_cast<size_t>(Count));
    int32_t got = 0;
    try {
        Stream.SetPosition(p + Offset);
        got = Stream.Read(bytes.data(), Count);
    } catch (...) {
        Stream.SetPosition(p);
        throw;
    }
    Stream.SetPosition(p);
    // A short read shrinks the result; a negative count from Read leaves it empty.
    bytes.resize(static_cast<size_t>(std::max(got, 0)));
    return bytes;
}

bool BytesStartWith(const std::vector<uint8_t>& Bytes, const char* Text, size_t N)
{
    return Bytes.size() >= N && std::memcmp(Bytes.data(), Text, N) == 0;
}
