/*
 * Computes, with 64-bit arithmetic that saturates instead of overflowing, how many bytes PNG image
 * data inflate to and the least compressed size that could hold them.
 */
#include "codecs/png/pngminimumdata.h"

#include <cstdint>

namespace {

constexpr int64_t kDeflateBestRatio = 1032;

struct TPass {
    uint32_t X0, Y0, DX, DY;
};
constexpr TPass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// Counts the sample positions Start, Start+Step, ... that lie below Size: width 10, start 4 and
// step 8 give (6+7)/8 = 1.
int64_t Samples(uint32_t Size, uint32_t Start, uint32_t Step)
{
    return Size > Start ? (int64_t{Size} - Start + Step - 1) / Step : 0;
}

// Sizes beyond any stream (both sides near 2^31) stay at the largest value.
int64_t RowsBytes(int64_t Columns, int64_t Rows, int BitsPerPixel)
{
    if (Columns == 0 || Rows == 0) return 0;
    // One filter byte plus the packed pixels rounded up to whole bytes: 10 columns at 1 bit are
    // 1+(10+7)/8 = 3 bytes.
    const int64_t Row = 1 + (Columns * BitsPerPixel + 7) / 8;
    return Rows > INT64_MAX / Row ? INT64_MAX : Rows * Row;
}

}  // namespace

int64_t PNGFilteredDataBytes(uint32_t Width, uint32_t Height, int BitsPerPixel, bool Interlaced)
{
    if (!Interlaced) return RowsBytes(Width, Height, BitsPerPixel);
    int64_t Total = 0;
    for (const TPass& P : kAdam7) {
        const int64_t Pass = RowsBytes(Samples(Width, P.X0, P.DX), Samples(Height, P.Y0, P.DY), BitsPerPixel);
        // The sum is clamped at INT64_MAX instead of overflowing.
        Total = Pass > INT64_MAX - Total ? INT64_MAX : Total + Pass;
    }
    return Total;
}

int64_t PNGMinimumDataBytes(uint32_t Width, uint32_t Height, int BitsPerPixel, bool Interlaced)
{
    return PNGFilteredDataBytes(Width, Height, BitsPerPixel, Interlaced) / kDeflateBestRatio;
}
