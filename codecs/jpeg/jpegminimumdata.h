// The least data a complete JPEG image can be coded in, for the readers' plausibility
// check (core/ieplausiblesize.h).
#pragma once

#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

// The fewest bytes of entropy-coded data that a complete image of the frame Info has read
// (after jpeg_read_header) can have. Huffman coding spends at least one bit on every code,
// and every 8 x 8 block of every component needs at least: in a sequential file, a DC
// difference and an end of block (or its last coefficient), 2 bits; in a progressive file,
// the DC difference of its first DC scan, 1 bit (one code of an AC scan may end the bands
// of up to 32767 blocks). A single-colour picture written with optimised tables reaches
// 2 bits a block. Arithmetic coding can spend far
// less than a bit on a block, so that it has no useful minimum: 0.
int64_t JPEGMinimumDataBytes(const jpeg_decompress_struct& Info);
