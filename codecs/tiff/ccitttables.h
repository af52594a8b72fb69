// Code tables of the ITU-T T.4 / T.6 bilevel coding: run-length codes of both colours
// and the mode codes of two-dimensional coding.
#pragma once

#include <cstdint>

// One code: Length bits of Bits (right-aligned, first code bit most significant) and
// the run it stands for (-1 an invalid code, -3 an end of line).
struct TCCITTCode {
    uint8_t Length;
    uint32_t Bits;
    int32_t Run;
};

// Run lengths of the special entries.
constexpr int32_t CCITTRunInvalid = -1;
constexpr int32_t CCITTRunEndOfLine = -3;

// Table layout, identical for both colours: 0..63 terminating codes, 64..103 make-up
// codes (64..1728 of the colour, then the common extended ones 1792..2560), 104 EOL,
// 105..107 invalid eight-to-ten-zero prefixes, 108..127 EOL after 1..20 fill zeros.
constexpr int32_t CCITTTableSize = 128;
constexpr int32_t CCITTFirstMakeUp = 64;
constexpr int32_t CCITTEntryEOL = 104;
constexpr int32_t CCITTEntryDataEnd = 127;  // what a lookup past the data yields

// Colour 0 white, 1 black.
const TCCITTCode& CCITTRunCode(int32_t Colour, int32_t Entry);

// Index of the make-up entry for a multiple of 64 between 64 and 2560.
constexpr int32_t CCITTMakeUpEntry(int32_t Run) { return CCITTFirstMakeUp + Run / 64 - 1; }

// Two-dimensional mode codes, in the order the decoder tries them.
enum TCCITTMode : uint8_t {
    cmZeros12,        // twelve 0 bits (fill, or nothing recognised)
    cmPass,
    cmHorizontal,
    cmVL3,
    cmVL2,
    cmVL1,
    cmV0,
    cmVR1,
    cmVR2,
    cmVR3,
    cmUncompressed2D, // extension code of two-dimensional rows
    cmUncompressed1D, // extension code of one-dimensional rows
    cmEndOfLine,
    cmModeCount
};

const TCCITTCode& CCITTModeCode(TCCITTMode Mode);
