// Exchanging the red and blue channels of pixel rows: the container keeps 24-bit
// pixels as blue, green, red, while PDF, PostScript, ICC transforms and many files
// want red, green, blue.
#pragma once

#include <cstdint>

// Copies n 3-byte pixels from source to destination and exchanges the first and
// third byte of each copy. The two areas must not overlap.
void CopySwapRedBlue(void* destination, const void* source, int32_t n);

// Exchanges the first and third byte of n 3-byte pixels in place.
void SwapRedBlueRow(void* row, int32_t n);

// Exchanges the first and third 16-bit word of n 6-byte pixels in place; returns the
// address just after the last pixel.
void* SwapRedBlueRow48(void* row, int32_t n);

// Exchanges red and blue of n 3-byte pixel entries (blue, green, red) in place.
void SwapRedBluePixels(void* pixels, int32_t n);
