// Byte layout of the bitmap file and information headers (all values little-endian).
#pragma once

#include <cstdint>

#include "platform/rtl/byteorder.h"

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

// Bytes of one stored row: rows are padded to 32 bits.
inline int64_t BMPRowLength(int64_t width, int64_t bits) { return (width * bits + 31) / 32 * 4; }
