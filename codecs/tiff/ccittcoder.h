// The CCITT line coders on plain byte buffers; codecs/tiff/ccitt.h puts the stream
// entry points on top of them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

enum TCCITTLineKind : uint8_t {
    clkG3TwoD,    // T.4 two-dimensional: EOL and tag bit before every row
    clkG4,        // T.6
    clkOneD,      // T.4 one-dimensional, no EOL, bits continue from the previous row
    clkG3OneD,    // T.4 one-dimensional with an EOL before the row
};

// Codes one row (Line != nullptr) or finishes the stream (Line == nullptr, G3 2-D and G4
// only) and appends the whole bytes to Out. PendingByte/PendingBitCount carry the bits of
// an unfinished last byte between calls, in output bit order; ReferenceLine is the copy of
// the previous row (empty before the first row; released by the finishing call).
// Pixels are 0 = coded as white, 1 = coded as black; only the first Width bits of Line
// are read. FillOrder 2 puts the first code bit into the least significant bit of a byte.
void CCITTEncodeRow(TCCITTLineKind Kind, const uint8_t* Line, int32_t Width, std::vector<uint8_t>& Out,
                    uint8_t& PendingByte, int32_t& PendingBitCount,
                    std::unique_ptr<uint8_t[]>& ReferenceLine, int32_t FillOrder);

// First position at or after From in 0..Width-1 whose bit (most significant first) equals
// Bit; Width when there is none. Bits at or past Width are never read.
int32_t CCITTFindBit(const uint8_t* Row, int32_t From, int32_t Width, bool Bit);

// Bytes a row of Width pixels occupies when rows are aligned to 32 bits.
inline int64_t CCITTAlignedRowBytes(int32_t Width) { return ((static_cast<int64_t>(Width) + 31) / 32) * 4; }
