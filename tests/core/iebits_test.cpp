// Bit, byte-order and size helpers of the image core.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "core/iebits.h"
#include "core/iehash.h"
#include "core/iepowers.h"
#include "core/iesizes.h"
#include "core/ieycbcr.h"

TEST(IEBits, ReadAndWriteBufferBitsMostSignificantFirst) {
    uint8_t row[2] = {128, 1};
    // Bit 0 is the most significant bit of byte 0, and bit 15 is the least significant bit of byte
    // 1.
    EXPECT_NE(ReadBufferBit(row, 0), 0);
    EXPECT_EQ(ReadBufferBit(row, 1), 0);
    EXPECT_EQ(ReadBufferBit(row, 7), 0);
    EXPECT_NE(ReadBufferBit(row, 15), 0);

    uint8_t buf[3] = {0, 0, 0xFF};
    // Bit 9 is the second-highest bit of byte 1, 0x40.
    WriteBufferBit(buf, 9, 1);
    EXPECT_EQ(buf[1], 0x40);
    WriteBufferBit(buf, 9, 7);  // any nonzero value sets
    EXPECT_EQ(buf[1], 0x40);
    // Bit 23 is the lowest bit of byte 2, so 0xFF becomes 0xFE; clearing bit 9 afterwards leaves
    // the other bytes untouched.
    WriteBufferBit(buf, 23, 0);
    EXPECT_EQ(buf[2], 0xFE);
    WriteBufferBit(buf, 9, 0);
    EXPECT_EQ(buf[1], 0);
    EXPECT_EQ(buf[0], 0);
}

TEST(IEBits, ReversalAndByteSwaps) {
    struct {
        uint8_t in, out;
    } bytes[] = {{0x01, 0x80}, {0xF0, 0x0F}, {0x35, 0xAC}, {0x00, 0x00}, {0xFF, 0xFF}};
    for (auto c : bytes) {
        uint8_t b = c.in;
        // The bits of the byte are mirrored in place: 0x35 = 00110101 becomes 10101100 = 0xAC.
        ReverseByteBits(b);
        EXPECT_EQ(b, c.out) << int(c.in);
    }
    struct {
        uint32_t in, out;
    } dwords[] = {{1, 0x80000000u}, {0x80000000u, 1}, {0x0000000Fu, 0xF0000000u}, {0x12345678u, 0x1E6A2C48u}};
    for (auto c : dwords) {
        uint32_t v = c.in;
        // 0x12345678 mirrors nibble by nibble in reverse order, 8 to 1, 7 to E, 6 to 6, 5 to A and
        // so on, giving 0x1E6A2C48.
        ReverseDWordBits(v);
        EXPECT_EQ(v, c.out) << std::hex << c.in;
    }
    EXPECT_EQ(SwapBytes16(0x1234), 0x3412);
    EXPECT_EQ(SwapBytes32(0x12345678u), 0x78563412u);
    uint8_t words[6] = {1, 2, 3, 4, 5, 6};
    // The count is in 16-bit words, so only the first 4 bytes are swapped and bytes 5 and 6 stay.
    SwapBytes16Array(words, 2);
    const uint8_t expected[6] = {2, 1, 4, 3, 5, 6};
    EXPECT_EQ(std::memcmp(words, expected, 6), 0);
}

TEST(IEBits, MaskWidthsAndValueCounts) {
    struct {
        uint32_t mask;
        int32_t width;
    } masks[] = {{0x00FF0000u, 8}, {0x7C00u, 5}, {0, 0}, {0xFFFFFFFFu, 32}, {0x80000000u, 1}, {0x0F0Fu, 4}};
    // 0x0F0F gives 4, not its 8 set bits, so a single run of ones is measured; 0 gives 0.
    for (auto c : masks) EXPECT_EQ(BitMaskWidth(c.mask), c.width) << std::hex << c.mask;

    struct {
        uint32_t n;
        int32_t bits;
    } counts[] = {{256, 8}, {255, 8}, {257, 9}, {2, 1}, {1, 0}, {0, -1}, {3, 2}, {0x80000000u, 31},
                  {0x80000001u, 32}};
    // The result is the number of bits needed to index n values, rounded up: 257 needs 9, a single
    // value needs 0, 0 values give -1, and 0x80000001 needs 32.
    for (auto c : counts) EXPECT_EQ(BitsForValueCount(c.n), c.bits) << c.n;

    uint8_t a[16], b[16];
    for (int i = 0; i < 16; ++i) a[i] = b[i] = uint8_t(i * 7);
    EXPECT_TRUE(SameGuid(a, b));
    // Flipping one bit of the last byte is enough to tell the 16-byte values apart.
    b[15] ^= 1;
    EXPECT_FALSE(SameGuid(a, b));
}

TEST(IESizes, RowLengths) {
    struct {
        int32_t width, bits, alignment, bytes;
    } cases[] = {
        {1, 1, 32, 4},  {33, 1, 32, 8}, {3, 24, 32, 12}, {3, 24, 8, 9},   {5, 1, 8, 1},
        {3, 8, 16, 4},  {100, 24, 32, 300}, {3, 8, 32, 4}, {0, 24, 32, 0},
        // 178956971 x 24 bits wraps to 4 bytes in 32-bit arithmetic.
        {178956971, 24, 32, 536870916},
        // Rows that do not fit in an int32 are refused, never wrapped.
        {2147483647, 24, 32, -1}, {715827883, 24, 8, -1}, {715827882, 24, 8, 2147483646}, {-1, 8, 32, -1}, {10, 8, 0, -1},
    };
    // The row is width x bits rounded up to the alignment in bits, then counted in bytes: 3 x 24 =
    // 72 bits becomes 96 with 32-bit alignment (12 bytes) and stays 72 with 8-bit alignment (9
    // bytes); 715827882 x 24 bits is 2147483646 bytes, the largest that fits, while one pixel more
    // is refused, and so are alignment 0 and negative widths.
    for (auto c : cases)
        EXPECT_EQ(CalcRowLength(c.width, c.bits, c.alignment), c.bytes)
            << c.width << " x " << c.bits << " / " << c.alignment;
    // 2147483647 x 48 bits is 12884901882 bytes, rounded up to a multiple of 4 gives 12884901884.
    EXPECT_EQ(CalcRowLength64(2147483647, 48, 32), 12884901884LL);
}

TEST(IESizes, ImageSizesIn64BitsOrRefused) {
    struct {
        int64_t width, height, bits, factor;
        int32_t alignment;
        int64_t bytes;
    } cases[] = {
        {27000, 27000, 24, 1, 8, 2187000000LL},       // 24-bit page buffer
        {93000, 93000, 1, 2, 8, 2162250000LL},        // run-length bound: twice the rows
        {23200, 23200, 32, 1, 8, 2152960000LL},       // interlaced scratch
        {178956971, 1, 24, 1, 32, 536870916LL},       // one BMP row
        {2147483647, 1, 8, 1, 8, 2147483647LL},       // 2^31 - 1
        {2147483648LL, 1, 8, 1, 8, 2147483648LL},     // 2^31
        {65536, 65536, 8, 1, 8, 4294967296LL},        // 2^32
        {65536, 65535, 8, 1, 8, 4294901760LL},        // just below 2^32
        {1LL << 40, 1LL << 20, 8, 1, 8, 1LL << 60},
        {1LL << 40, 1LL << 23, 8, 1, 8, -1},          // 2^63 does not fit
        {1LL << 62, 4, 8, 1, 8, -1},
        {1LL << 60, 1, 64, 1, 8, -1},                 // width x bits wraps
        {1000, 1000, 8, INT64_MAX, 8, -1},
        {-1, 10, 8, 1, 8, -1},
        {10, -1, 8, 1, 8, -1},
    };
    // The size is the aligned row length x height x factor, and -1 on any overflow: for example
    // 27000 x 24 bits = 81000 bytes per row, x 27000 rows = 2187000000, and 93000 bits = 11625
    // bytes, x 93000 x 2 = 2162250000.
    for (auto c : cases)
        EXPECT_EQ(IEImageSize(c.width, c.height, c.bits, c.factor, c.alignment), c.bytes)
            << c.width << " x " << c.height << " x " << c.bits << " x " << c.factor;

    int64_t out = 7;
    EXPECT_FALSE(IECheckedMul(INT64_MAX, 2, out));
    EXPECT_FALSE(IECheckedAdd(INT64_MAX, 1, out));
    // A failed checked operation leaves the output as it was.
    EXPECT_EQ(out, 7);
    EXPECT_TRUE(IECheckedAdd(INT64_MAX - 1, 1, out));
    EXPECT_EQ(out, INT64_MAX);
}

TEST(IESizes, FitSizeKeepAspect) {
    struct {
        int32_t w, h, mw, mh, fw, fh;
    } cases[] = {
        {200, 100, 50, 50, 50, 25},
        {10, 20, 100, 100, 50, 100},   // enlarged
        {1000, 1, 10, 10, 10, 1},      // height raised to 1
        {1000, 400, 595, 842, 594, 237},  // the double factor comes out one pixel short
        {100, 100, 100, 100, 100, 100},
    };
    for (auto c : cases) {
        int32_t fw = -1, fh = -1;
        // The image is scaled by one factor to fit the box and is enlarged as well as shrunk: 200
        // x 100 in 50 x 50 uses 0.25, and 10 x 20 in 100 x 100 uses 5.
        FitSizeKeepAspect(c.w, c.h, c.mw, c.mh, fw, fh);
        EXPECT_EQ(fw, c.fw) << c.w << "x" << c.h << " in " << c.mw << "x" << c.mh;
        EXPECT_EQ(fh, c.fh) << c.w << "x" << c.h << " in " << c.mw << "x" << c.mh;
    }
    int32_t fw = -7, fh = -8;
    // A zero width or height leaves both outputs untouched.
    FitSizeKeepAspect(0, 10, 100, 100, fw, fh);
    FitSizeKeepAspect(10, 0, 100, 100, fw, fh);
    EXPECT_EQ(fw, -7);
    EXPECT_EQ(fh, -8);
}

TEST(IEPowers, IntegerAndFractionalExponents) {
    // Negative integer exponents give the reciprocal, and a negative base with an odd exponent
    // keeps its sign.
    EXPECT_EQ(RaiseToIntPower(2, 10), 1024.0L);
    EXPECT_EQ(RaiseToIntPower(2, -2), 0.25L);
    EXPECT_EQ(RaiseToIntPower(7, 0), 1.0L);
    EXPECT_EQ(RaiseToIntPower(-3, 3), -27.0L);
    EXPECT_EQ(RaiseToPower(5, 0), 1.0L);
    EXPECT_EQ(RaiseToPower(0, 2.5L), 0.0L);
    EXPECT_EQ(RaiseToPower(2, 3), 8.0L);
    EXPECT_EQ(RaiseToPower(2, -1), 0.5L);
    EXPECT_NEAR(double(RaiseToPower(4, 0.5L)), 2.0, 1e-15);
    // 0 raised to 0 is 1, and negative exponents give reciprocals, as with the long double forms.
    EXPECT_EQ(RaiseDoubleToPower(0, 0), 1.0);
    EXPECT_EQ(RaiseDoubleToPower(3, 1), 3.0);
    EXPECT_EQ(RaiseDoubleToPower(3, 2), 9.0);
    EXPECT_EQ(RaiseDoubleToPower(4, -1), 0.25);
    EXPECT_EQ(RaiseDoubleToPower(2, -2), 0.25);
    EXPECT_EQ(RaiseDoubleToPower(2, 5), 32.0);
    EXPECT_NEAR(RaiseDoubleToPower(8, 1.0 / 3), 2.0, 1e-12);
    EXPECT_NEAR(RaiseDoubleToPower(0.5, 2.4), 0.18946457081379978, 1e-15);
}

TEST(IEHash, InsertKeepsDistinctValuesAndChainsCollisions) {
    THash1 hash(2);  // 4 buckets: 1, 5 and 9 share bucket 1
    EXPECT_EQ(hash.BucketCount, 4);
    int dataMark = 0;
    hash.BucketData[1] = &dataMark;
    // A repeated value is refused and not counted; States rises from 1 to 2 once a second value
    // chains into the same bucket.
    EXPECT_TRUE(hash.Insert(1));
    EXPECT_FALSE(hash.Insert(1));
    EXPECT_EQ(hash.Count, 1);
    EXPECT_EQ(hash.States[1], 1);

    int32_t bucket = -1;
    THash1Item* item = nullptr;
    EXPECT_TRUE(hash.InsertEx(5, bucket, item));
    EXPECT_EQ(bucket, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Value, 5);
    EXPECT_EQ(hash.States[1], 2);
    THash1Item* head = hash.Chains[1];
    EXPECT_EQ(head->Value, 1);
    EXPECT_EQ(head->Data, &dataMark);  // the held value keeps the bucket's pointer
    EXPECT_EQ(head->Next, item);

    EXPECT_TRUE(hash.Insert(9));
    EXPECT_FALSE(hash.Insert(5));
    EXPECT_FALSE(hash.Insert(1));
    EXPECT_FALSE(hash.Insert(9));
    // -1 lands in bucket 3, not in a negative index.
    EXPECT_TRUE(hash.Insert(-1));  // bucket 3
    EXPECT_EQ(hash.BucketOf(-1), 3);
    EXPECT_EQ(hash.Count, 4);
    // New values are appended at the tail of the chain: 1, then 5, then 9.
    EXPECT_EQ(head->Next->Next->Value, 9);
}

TEST(IEYCbCr, PixelFormulaTruncatesAndClamps) {
    struct {
        int32_t y, cb, cr;
        uint8_t r, g, b;
    } cases[] = {
        {128, 128, 128, 128, 128, 128},
        {100, 50, 200, 200, 75, 0},   // 200.944, 75.42, -38.2
        {255, 128, 255, 255, 164, 255},  // 433.05 clamps; 164.30
        {0, 0, 128, 0, 44, 0},        // 44.05; -226.8 clamps
    };
    for (auto c : cases) {
        TIERGBPixel p{1, 2, 3};
        // All three channels are overwritten, so the starting 1, 2, 3 never shows; fractions are
        // truncated and results are clamped to 0..255.
        ConvertYCbCrToRGB(p, c.y, c.cb, c.cr);
        EXPECT_EQ(p.r, c.r) << c.y << "," << c.cb << "," << c.cr;
        EXPECT_EQ(p.g, c.g) << c.y << "," << c.cb << "," << c.cr;
        EXPECT_EQ(p.b, c.b) << c.y << "," << c.cb << "," << c.cr;
    }
}
