// Bits of packed rows, bit reversal and byte-order swaps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Masks of the bits of a packed row: bit i of a row is in byte i div 8 under
// IEBitMask[i mod 8] (the most significant bit is the leftmost pixel).
extern const uint8_t IEBitMask[8];
// Entry i is i with its eight bits in reverse order.
extern const std::array<uint8_t, 256> IEReverseBitsTable;

// The byte under the bit's mask: nonzero when the bit is set.
inline uint8_t ReadBufferBit(const void* buffer, int64_t bitIndex) {
    return static_cast<const uint8_t*>(buffer)[bitIndex >> 3] & IEBitMask[bitIndex & 7];
}

inline void WriteBufferBit(void* buffer, int64_t bitIndex, int32_t value) {
    uint8_t& b = static_cast<uint8_t*>(buffer)[bitIndex >> 3];
    if (value != 0)
        b |= IEBitMask[bitIndex & 7];
    else
        b &= static_cast<uint8_t>(~IEBitMask[bitIndex & 7]);
}

void ReverseByteBits(uint8_t& b);
void ReverseDWordBits(uint32_t& v);
uint16_t SwapBytes16(uint16_t v);
void SwapBytes16Array(void* words, int64_t count);
uint32_t SwapBytes32(uint32_t v);
// Consecutive set bits from the lowest set bit on (the width of a colour bit field).
int32_t BitMaskWidth(uint32_t mask);
// Bits needed for n distinct values: ceil(log2 n); 0 for 1, -1 for 0.
int32_t BitsForValueCount(uint32_t n);
bool SameGuid(const void* a, const void* b);
