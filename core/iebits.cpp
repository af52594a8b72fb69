/*
 * Implements the bit and byte helpers for packed rows: the bit-mask table, a bit-reversal table
 * built at compile time, bit reversal and byte swaps of words, the width of a colour bit field,
 * the bits needed for a number of values, and a raw 16-byte GUID comparison.
 */
#include "core/iebits.h"

#include <array>
#include <cstring>

#include "platform/rtl/byteorder.h"

const uint8_t IEBitMask[8] = {128, 64, 32, 16, 8, 4, 2, 1};

namespace {

// Bit b of i becomes bit 7 - b, so 0x01 gives 0x80 and 0x06 gives 0x60.
constexpr std::array<uint8_t, 256> MakeReverseTable() {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
        uint8_t r = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (i & (1 << bit)) r |= static_cast<uint8_t>(0x80 >> bit);
        t[i] = r;
    }
    return t;
}

}  // namespace

const std::array<uint8_t, 256> IEReverseBitsTable = MakeReverseTable();

void ReverseByteBits(uint8_t& b) {
    b = IEReverseBitsTable[b];
}

// Swapping the bytes and then swapping bits in pairs, pairs of pairs and nibbles reverses all 32
// bits, so 1 becomes 0x80000000.
void ReverseDWordBits(uint32_t& v) {
    v = SwapBytes32(v);
    v = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
    v = ((v >> 2) & 0x33333333u) | ((v & 0x33333333u) << 2);
    v = ((v >> 4) & 0x0F0F0F0Fu) | ((v & 0x0F0F0F0Fu) << 4);
}

uint16_t SwapBytes16(uint16_t v) {
    return ByteSwap(v);
}

void SwapBytes16Array(void* words, int64_t count) {
    auto* p = static_cast<uint8_t*>(words);
    for (int64_t i = 0; i < count; ++i, p += 2) {
        uint8_t t = p[0];
        p[0] = p[1];
        p[1] = t;
    }
}

uint32_t SwapBytes32(uint32_t v) {
    return ByteSwap(v);
}

// For example, 0x0F0 skips to bit 4 and counts 4 bits. A zero mask stops the scan at bit 31 and
// returns 0.
int32_t BitMaskWidth(uint32_t mask) {
    int i = 0;
    while (i < 31 && !(mask & (1u << i))) ++i;
    int32_t n = 0;
    while (i < 32 && (mask & (1u << i))) {
        ++n;
        ++i;
    }
    return n;
}

// For example, n = 5 has its highest bit at 2 and is not a power of two, so it gives 3, while n =
// 8 gives 3 exactly.
int32_t BitsForValueCount(uint32_t n) {
    if (n == 0) return -1;
    if (n == 1) return 0;
    int32_t high = 31;
    while (!(n & (1u << high))) --high;
    return (n & (n - 1)) == 0 ? high : high + 1;
}

bool SameGuid(const void* a, const void* b) {
    return std::memcmp(a, b, 16) == 0;
}
