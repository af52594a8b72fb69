// Taking a packed device-independent bitmap (header, colour table or masks, pixels in one
// block, as the clipboard and BMP files hold it) into a DIB-section image.
#pragma once

#include <cstddef>
#include <cstdint>

class TIEDibbitmap;

// Dest becomes a 1-bit image for a 1-bit DIB and a 24-bit image for 4, 8, 16, 24 and 32
// bits, at the DIB's size, and receives its pixels converted to that depth. Bits, when
// given, stands for the pixels instead of those that follow the table. Pixels are drawn
// only when they are known and, when they follow the table, lie inside the Size bytes;
// run-length compressed DIBs are not drawn. Returns the DIB's bit count, 0 when DIB is not
// a packed DIB.
int32_t PackedDIBToDibbitmap(const void* DIB, size_t Size, TIEDibbitmap* Dest, const void* Bits = nullptr);
