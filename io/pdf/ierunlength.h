// PackBits-style run-length packing, as PDF's RunLengthDecode and PostScript's
// RunLengthDecode filters read it.
#pragma once

#include <cstdint>

// Packs Length bytes of Source into Destination, which must hold 2 x Length + 1 bytes;
// returns the number of bytes written, the end-of-data byte 128 included.
// Runs of 2 to 128 equal bytes become 257 - run and the byte; other bytes go into
// literals of at most 128 bytes (length - 1, then the bytes). A literal stops before a
// byte equal to its predecessor, which stays in the literal.
int64_t RunLengthPack(const uint8_t* Source, int64_t Length, uint8_t* Destination);

// The size Destination must have for Length source bytes.
constexpr int64_t RunLengthPackBound(int64_t Length) { return 2 * Length + 1; }
