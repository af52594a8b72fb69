/*
 * Unit tests of the low-level pixel-format helpers: bit-run copies, the mono expansion table, byte
 * inversion, nearest palette lookup, two-colour reduction and grey conversion through the
 * processing component. Each test builds tiny inputs by hand and works out the expected result
 * with its own simple per-bit or per-pixel code. Nothing is shared between tests except
 * MonoExpandTable, which must be built before it is read. The last test attaches bitmaps to a
 * TPixaProc, so it also checks that ConvertToGray replaces the attached image's pixel format.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/iebitmap.h"
#include "processing/iepixformathelpers.h"
#include "processing/pixaproc.h"

TEST(PixFormatHelpers, CopyBitRunChangesOnlyTheRun) {
    struct Case {
        int32_t destBit, sourceBit, count;
    };
    // The cases cover aligned whole bytes, unaligned source and destination, a source that starts
    // in the second byte ({8, 9, 1}) and runs that cross several byte boundaries; {5, 2, 30}
    // writes destination bits 5..34 of the 48 available.
    for (const Case c : {Case{6, 3, 5}, Case{0, 0, 8}, Case{3, 0, 2}, Case{1, 7, 17}, Case{8, 9, 1}, Case{5, 2, 30}}) {
        uint8_t src[6], dst[6], want[6];
        for (int i = 0; i < 6; ++i) {
            // Source and destination get different patterns, so a bit written outside the run
            // changes a byte that then no longer matches want.
            src[i] = uint8_t(0x5A ^ (i * 0x3D));
            dst[i] = want[i] = uint8_t(0xC3 + i * 17);
        }
        // The reference copy numbers bits from the most significant end, bit 0 being 0x80 of byte
        // 0; for s = 9 it reads byte 1 shifted right by 6.
        for (int32_t i = 0; i < c.count; ++i) {
            const int32_t s = c.sourceBit + i, t = c.destBit + i;
            const bool on = (src[s / 8] >> (7 - s % 8)) & 1;
            want[t / 8] = uint8_t(on ? want[t / 8] | (0x80 >> (t % 8)) : want[t / 8] & ~(0x80 >> (t % 8)));
        }
        uint8_t slow[6];
        std::memcpy(slow, dst, 6);
        CopyBitRun(dst, src, c.destBit, c.sourceBit, c.count, 6);
        // CopyBitsOneByOne takes the count before the source bit, unlike CopyBitRun, which also
        // takes the buffer length 6 last.
        CopyBitsOneByOne(slow, src, c.destBit, c.count, c.sourceBit);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(dst[i], want[i]) << c.destBit << " " << c.sourceBit << " " << c.count << " byte " << i;
            EXPECT_EQ(slow[i], want[i]) << "one by one, byte " << i;
        }
    }
    uint8_t d = 0x12;
    const uint8_t s = 0xFF;
    // A zero count and a negative destination bit must both leave the byte as it was.
    CopyBitRun(&d, &s, 0, 0, 0, 1);
    CopyBitRun(&d, &s, -1, 0, 3, 1);
    EXPECT_EQ(d, 0x12);
}

TEST(PixFormatHelpers, MonoTableAndInversion) {
    BuildMonoExpandTable();
    for (int b : {0x00, 0xFF, 0xA5, 0x01}) {
        for (int i = 0; i < 24; ++i)
            EXPECT_EQ(MonoExpandTable[b][i], ((b << (i / 3)) & 0x80) ? 255 : 0) << b << " " << i;
    }
    uint8_t buf[3] = {0, 0xF0, 0xFF};
    InvertBytes(buf, 3);
    EXPECT_EQ(buf[0], 0xFF);
    EXPECT_EQ(buf[1], 0x0F);
    EXPECT_EQ(buf[2], 0);
}

TEST(PixFormatHelpers, NearestPaletteIndex) {
    // Entries 1 and 2 are equal, so the lookup must keep the lower index on a tie.
    const TIERGBPixel pal[] = {{0, 0, 0}, {10, 10, 10}, {10, 10, 10}, {200, 0, 0}};
    EXPECT_EQ(FindNearestPaletteIndex(pal, 4, TIERGBPixel{9, 12, 10}), 1);  // first of equals
    EXPECT_EQ(FindNearestPaletteIndex(pal, 4, TIERGBPixel{180, 0, 0}), 3);
    // With a palette count of zero the result is 0.
    EXPECT_EQ(FindNearestPaletteIndex(pal, 0, TIERGBPixel{1, 1, 1}), 0);
}

TEST(PixFormatHelpers, TwoColourReduction) {
    // Exactly two colours in a 3 x 2 checkerboard, so the reduction can succeed.
    TIEBitmap img(3, 2, ie24RGB);
    // White, black, white / black, white, black (bytes B, G, R).
    const uint8_t px[2][9] = {{255, 255, 255, 0, 0, 0, 255, 255, 255}, {0, 0, 0, 255, 255, 255, 0, 0, 0}};
    for (int y = 0; y < 2; ++y) std::memcpy(img.GetScanline(y), px[y], 9);
    TIERGBPixel c0{}, c1{};
    // The darker colour lands in c0 and the brighter in c1, and a set bit means c1, as the white
    // pixels checked below show.
    auto bw = ReduceToTwoColorBitmap(&img, c0, c1);
    ASSERT_NE(bw, nullptr);
    EXPECT_EQ(c0.r, 0);
    EXPECT_EQ(c1.r, 255);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // Three pixels per row fit in the first byte, most significant bit first.
            const bool bit = (static_cast<uint8_t*>(bw->GetScanline(y))[0] >> (7 - x)) & 1;
            EXPECT_EQ(bit, px[y][x * 3] == 255) << x << "," << y;
        }
    TIEBitmap one(2, 2, ie24RGB);
    for (int y = 0; y < 2; ++y) std::memset(one.GetScanline(y), 9, 6);
    // A single colour is not a two-colour image: nullptr.
    EXPECT_EQ(ReduceToTwoColorBitmap(&one, c0, c1), nullptr);
    static_cast<uint8_t*>(one.GetScanline(0))[0] = 1;
    static_cast<uint8_t*>(one.GetScanline(1))[3] = 2;
    // These two byte changes give pixels (0,0) and (1,1) new colours, three in all, so the
    // reduction again fails.
    EXPECT_EQ(ReduceToTwoColorBitmap(&one, c0, c1), nullptr);
}

TEST(PixFormatHelpers, ConvertToGrayThroughTheComponent) {
    TIEBitmap img(2, 2, ie8g);
    static_cast<uint8_t*>(img.GetScanline(0))[0] = 40;
    static_cast<uint8_t*>(img.GetScanline(0))[1] = 200;
    static_cast<uint8_t*>(img.GetScanline(1))[0] = 0;
    static_cast<uint8_t*>(img.GetScanline(1))[1] = 255;
    TPixaProc proc;
    proc.SetAttachedIEBitmap(&img);
    proc.ConvertToGray();
    // An 8-bit grey source comes back as 24-bit with the three channels equal.
    ASSERT_EQ(img.GetPixelFormat(), ie24RGB);
    for (int y = 0; y < 2; ++y) {
        const auto* row = static_cast<uint8_t*>(img.GetScanline(y));
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(row[x * 3], row[x * 3 + 1]);
            EXPECT_EQ(row[x * 3], row[x * 3 + 2]);
        }
    }
    // A colour pixel: (R 100, G 50, B 200) with weights 21/71/8 gives 73.
    TIEBitmap rgb(2, 2, ie24RGB);
    for (int y = 0; y < 2; ++y) {
        uint8_t* r = static_cast<uint8_t*>(rgb.GetScanline(y));
        // Bytes are stored B, G, R, so every pixel is R 100, G 50, B 200.
        for (int x = 0; x < 2; ++x) r[x * 3] = 200, r[x * 3 + 1] = 50, r[x * 3 + 2] = 100;
    }
    proc.SetAttachedIEBitmap(&rgb);
    proc.ConvertToGray();
    // Byte 4 of a row is the green channel of pixel 1; the expectation uses integer division of
    // the weighted sum by 100.
    EXPECT_EQ(static_cast<uint8_t*>(rgb.GetScanline(1))[4], (100 * 21 + 50 * 71 + 200 * 8) / 100);
}
