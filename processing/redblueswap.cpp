/*
 * Exchanges red and blue in rows of 3-byte and 6-byte pixels; the copying form is a memcpy
 * followed by the in-place 3-byte swap, and SwapRedBluePixels is that same 3-byte swap under
 * another name.
 */
#include "processing/redblueswap.h"

#include <cstring>
#include <utility>

void CopySwapRedBlue(void* destination, const void* source, int32_t n)
{
    if (n <= 0) return;
    std::memcpy(destination, source, static_cast<size_t>(n) * 3);
    SwapRedBlueRow(destination, n);
}

void SwapRedBlueRow(void* row, int32_t n)
{
    auto* p = static_cast<uint8_t*>(row);
    for (int32_t i = 0; i < n; ++i, p += 3) std::swap(p[0], p[2]);
}

void* SwapRedBlueRow48(void* row, int32_t n)
{
    // Words are swapped as byte pairs so that rows at odd addresses stay valid.
    auto* p = static_cast<uint8_t*>(row);
    for (int32_t i = 0; i < n; ++i, p += 6) {
        std::swap(p[0], p[4]);
        std::swap(p[1], p[5]);
    }
    return p;
}

void SwapRedBluePixels(void* pixels, int32_t n)
{
    SwapRedBlueRow(pixels, n);
}
