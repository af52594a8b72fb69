// The least data a complete PNG image can be coded in, for the readers' plausibility check
// (core/ieplausiblesize.h).
#pragma once

#include <cstdint>

// The bytes the image data of a Width x Height PNG inflate to: each row of the picture
// (of each of the seven reduced pictures when Interlaced; empty ones have no rows) is a
// filter byte followed by its pixels packed at BitsPerPixel (1 to 64).
int64_t PNGFilteredDataBytes(uint32_t Width, uint32_t Height, int BitsPerPixel, bool Interlaced);

// The fewest bytes of compressed image data that hold those rows. Deflate codes at best
// 258 bytes as one match: a length code and a distance code of at least one bit each, so
// 2 bits per 258 bytes, a ratio of 1032 to 1 that a single-colour picture comes close to.
// The data need at least the filtered size divided by 1032.
int64_t PNGMinimumDataBytes(uint32_t Width, uint32_t Height, int BitsPerPixel, bool Interlaced);
