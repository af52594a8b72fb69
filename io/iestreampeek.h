// Looking at the bytes ahead of a stream's position without moving it: the content tests
// of format detection read headers this way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TStream;

// Up to count bytes from offset bytes past the position (fewer at the end of the data);
// the position is put back, also when reading raises.
std::vector<uint8_t> PeekBytes(TStream& Stream, int64_t Offset, int32_t Count);
// The bytes begin with the n bytes of text (which may hold zero bytes).
bool BytesStartWith(const std::vector<uint8_t>& Bytes, const char* Text, size_t N);
