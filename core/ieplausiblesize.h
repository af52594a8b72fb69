// Whether the data left in a stream can hold the image its header announces.
//
// A header announces the size before any pixel arrives: a few hundred bytes can claim
// 30000 x 30000 pixels, well inside the pixel limit, and decoding them allocates
// gigabytes and spends many seconds filling in the data that never comes. Every format's
// coding spends some least number of bytes on an image of a given size, reached by a
// single-colour picture at the format's best compression; a reader that knows this
// minimum compares it with the data left before it allocates, and sets the abort flag
// below it. A valid file is never below its format's minimum, so none is refused.
//
// Images up to kIEFreePixelAllowance pixels are decoded whatever data follow, so that a
// truncated file of an ordinary size still shows the rows it holds.
#pragma once

#include <cstdint>

class TStream;

inline constexpr int64_t kIEFreePixelAllowance = int64_t{1} << 22;

// The bytes from the stream's position to its end; -1 when the stream cannot tell.
int64_t IEBytesLeft(TStream& Stream);

// False when an image of Pixels pixels, whose coding needs at least MinimumBytes, cannot
// come from Available bytes. An unknown amount (Available below 0) is never refused.
bool IEDataPlausible(int64_t Pixels, int64_t MinimumBytes, int64_t Available);
