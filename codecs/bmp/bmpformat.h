// Byte layout of the bitmap file and information headers (all values little-endian).
#pragma once

#include <cstdint>

constexpr uint16_t BMPSignature = 0x4D42;  // "BM"
constexpr int32_t BMPFileHeaderSize = 14;
constexpr int32_t BMPCoreHeaderSize = 12;
constexpr int32_t BMPInfoHeaderSize = 40;
constexpr int32_t BMPInfoHeader2Size = 64;

// Compression values of the information header.
constexpr uint32_t BMPCompressionNone = 0;
constexpr uint32_t BMPCompressionRLE8 = 1;
constexpr uint32_t BMPCompressionRLE4 = 2;
constexpr uint32_t BMPCompressionBitFields = 3;

// Header kinds of TIOParamsVals.BMPVersion.
constexpr uint8_t BMPKindOther = 0;
constexpr uint8_t BMPKindInfo = 1;   // 40-byte header
constexpr uint8_t BMPKindCore = 2;   // 12-byte header
constexpr uint8_t BMPKindInfo2 = 3;  // 64-byte header

inline uint16_t GetLE16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t GetLE32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
inline int32_t GetLE32Signed(const uint8_t* p) { return static_cast<int32_t>(GetLE32(p)); }

inline void PutLE16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

inline void PutLE32(uint8_t* p, uint32_t v)
{
    PutLE16(p, v & 0xFFFF);
    PutLE16(p + 2, v >> 16);
}

// Bytes of one stored row: rows are padded to 32 bits.
inline int64_t BMPRowLength(int64_t width, int64_t bits) { return (width * bits + 31) / 32 * 4; }
