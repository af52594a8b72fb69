/*
 * A lower bound on a JPEG's entropy-coded bytes from its block counts: 1000 sequential blocks at 2
 * bits give 250 bytes.
 */
#include "codecs/jpeg/jpegminimumdata.h"

int64_t JPEGMinimumDataBytes(const jpeg_decompress_struct& Info)
{
    if (Info.arith_code || !Info.comp_info) return 0;
    int64_t Blocks = 0;
    for (int C = 0; C < Info.num_components; ++C)
        Blocks += int64_t{Info.comp_info[C].width_in_blocks} * Info.comp_info[C].height_in_blocks;
    const int64_t BitsPerBlock = Info.progressive_mode ? 1 : 2;
    return Blocks * BitsPerBlock / 8;
}
