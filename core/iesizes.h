// Row lengths, byte sizes of images without wrap-around, and the aspect-keeping fit.
#pragma once

#include <cstdint>

// Bytes per row of `width` pixels of `bitsPerPixel` bits, rows padded to `alignment` bits:
// ((width x bits + alignment - 1) div alignment) x (alignment div 8). The 64-bit form gives
// -1 for a negative input or a non-positive alignment; the 32-bit form also gives -1 when
// the row does not fit in an int32 (a row length must never wrap).
int64_t CalcRowLength64(int64_t width, int64_t bitsPerPixel, int32_t alignment);
int32_t CalcRowLength(int32_t width, int32_t bitsPerPixel, int32_t alignment);

// Overflow-checked products and sums of sizes: false (and out untouched) on wrap-around or
// a negative operand.
bool IECheckedMul(int64_t a, int64_t b, int64_t& out);
bool IECheckedAdd(int64_t a, int64_t b, int64_t& out);

// The size helper every buffer of pixel rows goes through: bytes of `height` rows of
// `width` pixels of `bitsPerPixel` bits, each row padded to `alignment` bits, times
// `factor`. -1 (a refusal) when an input is negative or the result does not fit in 64 bits.
int64_t IEImageSize(int64_t width, int64_t height, int64_t bitsPerPixel, int64_t factor = 1,
                    int32_t alignment = 8);

// Largest value a buffer size may take in this process (fits size_t and ptrdiff_t).
constexpr int64_t IEMaxBufferSize = INT64_MAX / 2;

// Fits width x height into maxWidth x maxHeight keeping the aspect: factor =
// min(maxWidth / width, maxHeight / height) as a double, each side truncated in extended
// precision and at least 1. Small pictures are enlarged. Outputs untouched when width or
// height is 0.
void FitSizeKeepAspect(int32_t width, int32_t height, int32_t maxWidth, int32_t maxHeight,
                       int32_t& fittedWidth, int32_t& fittedHeight);
