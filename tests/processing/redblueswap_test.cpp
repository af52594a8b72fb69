/*
 * Checks the swaps that exchange the first and third channel of each pixel. The three-byte copy
 * and in-place forms must touch only the first n pixels, leave the byte after them alone and do
 * nothing for n = 0. The six-byte form swaps whole 16-bit words and returns the address just past
 * the last pixel it handled.
 */
#include "processing/redblueswap.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

TEST(RedBlueSwap, RowsOfThreeBytePixels)
{
    const std::array<uint8_t, 7> source = {1, 2, 3, 4, 5, 6, 77};
    std::array<uint8_t, 7> copy{};
    copy[6] = 99;
    CopySwapRedBlue(copy.data(), source.data(), 2);
    EXPECT_EQ(copy, (std::array<uint8_t, 7>{3, 2, 1, 6, 5, 4, 99}));  // nothing past n pixels

    std::array<uint8_t, 7> row = source;
    SwapRedBlueRow(row.data(), 2);
    EXPECT_EQ(row, (std::array<uint8_t, 7>{3, 2, 1, 6, 5, 4, 77}));
    // Swapping the first pixel again brings back 1, 2, 3, so one swap undoes the other.
    SwapRedBluePixels(row.data(), 1);
    EXPECT_EQ(row, (std::array<uint8_t, 7>{1, 2, 3, 6, 5, 4, 77}));
    SwapRedBlueRow(row.data(), 0);
    EXPECT_EQ(row[0], 1);
}

TEST(RedBlueSwap, RowsOfSixBytePixels)
{
    uint16_t words[6] = {1, 2, 3, 0x1234, 0x5678, 0x9ABC};
    uint8_t bytes[12];
    std::memcpy(bytes, words, sizeof bytes);
    void* end = SwapRedBlueRow48(bytes, 2);
    EXPECT_EQ(end, bytes + 12);
    std::memcpy(words, bytes, sizeof bytes);
    EXPECT_EQ(words[0], 3);
    EXPECT_EQ(words[1], 2);
    EXPECT_EQ(words[2], 1);
    EXPECT_EQ(words[3], 0x9ABC);
    EXPECT_EQ(words[5], 0x1234);
}
