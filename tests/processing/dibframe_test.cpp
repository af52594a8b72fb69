// Frames into images: the BT.601 pixel formula, every YUV layout's byte order, the
// RGB and indexed frames, and frames that are not copied.
#include "processing/dibframe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/iebitmap.h"
#include "tests/support/byteorder.h"

namespace {

struct BGR {
    int b, g, r;
    bool operator==(const BGR&) const = default;
};

std::ostream& operator<<(std::ostream& os, const BGR& p)
{
    return os << "(" << p.b << "," << p.g << "," << p.r << ")";
}

// The BT.601 equations written out independently of the code under test.
BGR Expected(int y, int u, int v)
{
    auto conv = [](long double x) {
        long double r = std::round(x);
        if (std::fabs(x - std::trunc(x)) == 0.5L) r = 2 * std::round(x / 2);  // halves to even
        return static_cast<int>(r < 0 ? 0 : r > 255 ? 255 : r);
    };
    const long double l = 1.164L * (y - 16);
    return {conv(l + 2.018L * (u - 128)), conv(l - 0.813L * (v - 128) - 0.391L * (u - 128)),
            conv(l + 1.596L * (v - 128))};
}

BGR PixelAt(TIEBitmap& bmp, int x, int y)
{
    const uint8_t* p = static_cast<uint8_t*>(bmp.GetScanline(y)) + 3 * x;
    return {p[0], p[1], p[2]};
}

std::vector<uint8_t> Bytes8(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int x : values) out.push_back(static_cast<uint8_t>(x));
    return out;
}

using testsupport::SetLE16;
using testsupport::SetLE32;

// A 40-byte header followed by extra bytes (colour table, masks, pixels).
std::vector<uint8_t> Frame(int32_t w, int32_t h, uint16_t bits, uint32_t compression, uint32_t clrUsed,
                           const std::vector<uint8_t>& extra)
{
    std::vector<uint8_t> f(40, 0);
    SetLE32(f, 0, 40);
    SetLE32(f, 4, static_cast<uint32_t>(w));
    SetLE32(f, 8, static_cast<uint32_t>(h));
    f[12] = 1;
    SetLE16(f, 14, bits);
    SetLE32(f, 16, compression);
    SetLE32(f, 32, clrUsed);
    f.insert(f.end(), extra.begin(), extra.end());
    return f;
}

}  // namespace

TEST(DIBFrame, YUVToRGBPixelEdgeCases)
{
    struct Case {
        int y, u, v;
        BGR out;
    };
    const Case cases[] = {
        {16, 128, 128, {0, 0, 0}},
        {128, 128, 128, {130, 130, 130}},  // 1.164 x 112 = 130.368
        {235, 128, 128, {255, 255, 255}},  // 254.916
        {81, 90, 240, {0, 0, 254}},        // -1.024 and -0.538 clamp to 0; 254.412
        {255, 255, 255, {255, 125, 255}},  // 278.2 - 103.25 - 49.66
        {0, 0, 0, {0, 135, 0}},
    };
    for (const Case& c : cases) {
        uint8_t out[3];
        YUVToRGBPixel(c.y, c.u, c.v, out);
        EXPECT_EQ((BGR{out[0], out[1], out[2]}), c.out) << c.y << " " << c.u << " " << c.v;
        EXPECT_EQ(c.out, Expected(c.y, c.u, c.v));
    }
}

TEST(DIBFrame, YUY2WhiteFrame)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 4; ++i) pixels.insert(pixels.end(), {235, 128, 235, 128});
    const auto frame = Frame(4, 2, 16, IEFourCC('Y', 'U', 'Y', '2'), 0, pixels);
    TIEBitmap bmp;
    EXPECT_EQ(CopyDIBFrameToBitmap(frame.data(), bmp, nullptr), 16);
    ASSERT_EQ(bmp.GetPixelFormat(), ie24RGB);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(bmp, x, y), (BGR{255, 255, 255}));
}

TEST(DIBFrame, PackedLayoutsByteOrder)
{
    // Two rows of one group each; pixel k of row r has luma 20 + 15k + 100r, chroma
    // u = 100, v = 170 (Y41P: 200 and 60 for its second half).
    constexpr int U = 100, V = 170, U2 = 200, V2 = 60;
    using Bytes = std::vector<uint8_t>;
    struct Layout {
        const char* fourcc;
        int pixels;
        Bytes (*group)(const int* y);
        bool bottomUp;
    };
    const Layout layouts[] = {
        {"YUY2", 2, [](const int* y) { return Bytes8({y[0], U, y[1], V}); }, false},
        {"YUNV", 2, [](const int* y) { return Bytes8({y[0], U, y[1], V}); }, false},
        {"UYVY", 2, [](const int* y) { return Bytes8({U, y[0], V, y[1]}); }, false},
        {"UYNV", 2, [](const int* y) { return Bytes8({U, y[0], V, y[1]}); }, false},
        {"cyuv", 2, [](const int* y) { return Bytes8({U, y[0], V, y[1]}); }, true},
        {"YVYU", 2, [](const int* y) { return Bytes8({y[0], V, y[1], U}); }, false},
        {"IYU1", 4, [](const int* y) { return Bytes8({U, y[0], y[1], V, y[2], y[3]}); }, false},
        {"IYU2", 1, [](const int* y) { return Bytes8({U, y[0], V}); }, false},
        {"Y41P", 8,
         [](const int* y) { return Bytes8({U, y[0], V, y[1], U2, y[2], V2, y[3], y[4], y[5], y[6], y[7]}); },
         true},
    };
    for (const Layout& l : layouts) {
        Bytes data;
        int luma[2][8];
        for (int r = 0; r < 2; ++r) {
            for (int k = 0; k < 8; ++k) luma[r][k] = 20 + 15 * k + 100 * r;
            const Bytes g = l.group(luma[r]);
            data.insert(data.end(), g.begin(), g.end());
        }
        const auto frame =
            Frame(l.pixels, 2, 16, IEFourCC(l.fourcc[0], l.fourcc[1], l.fourcc[2], l.fourcc[3]), 0, data);
        TIEBitmap bmp;
        CopyDIBFrameToBitmap(frame.data(), bmp, nullptr);
        for (int r = 0; r < 2; ++r) {
            const int imageRow = l.bottomUp ? 1 - r : r;
            for (int k = 0; k < l.pixels; ++k) {
                const bool secondHalf = l.pixels == 8 && k >= 4;
                EXPECT_EQ(PixelAt(bmp, k, imageRow), Expected(luma[r][k], secondHalf ? U2 : U, secondHalf ? V2 : V))
                    << l.fourcc << " row " << r << " pixel " << k;
            }
        }
    }
}

TEST(DIBFrame, Y211AndCLJR)
{
    {
        const auto frame = Frame(4, 1, 8, IEFourCC('Y', '2', '1', '1'), 0, {50, 90, 200, 160});
        TIEBitmap bmp;
        CopyDIBFrameToBitmap(frame.data(), bmp, nullptr);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(PixelAt(bmp, k, 0), Expected(k < 2 ? 50 : 200, 90, 160));
    }
    {
        // V = 5, U = 40, Y0..Y3 = 31, 0, 16, 8 in one little-endian word; the 5- and
        // 6-bit fields are widened to 8 bits.
        const uint32_t word = 5u | (40u << 6) | (31u << 12) | (0u << 17) | (16u << 22) | (8u << 27);
        std::vector<uint8_t> bytes(4);
        SetLE32(bytes, 0, word);
        const auto frame = Frame(4, 1, 8, IEFourCC('C', 'L', 'J', 'R'), 0, bytes);
        TIEBitmap bmp;
        CopyDIBFrameToBitmap(frame.data(), bmp, nullptr);
        const int u = (40 << 2) | (40 >> 4), v = (5 << 2) | (5 >> 4);
        const int luma[4] = {255, 0, (16 << 3) | (16 >> 2), (8 << 3) | (8 >> 2)};
        for (int k = 0; k < 4; ++k) EXPECT_EQ(PixelAt(bmp, k, 0), Expected(luma[k], u, v)) << k;
    }
}

TEST(DIBFrame, PlanarChromaRows)
{
    // 4 x 4 I420: luma 100 everywhere; chroma row 0 (u, v) = (60, 200), row 1 = (180, 90).
    std::vector<uint8_t> pixels(16, 100);
    pixels.insert(pixels.end(), {60, 60, 180, 180});   // U plane 2 x 2
    pixels.insert(pixels.end(), {200, 200, 90, 90});   // V plane 2 x 2
    for (const char* fourcc : {"I420", "IYUV", "YV12"}) {
        std::vector<uint8_t> p = pixels;
        if (fourcc[0] == 'Y') std::swap_ranges(p.begin() + 16, p.begin() + 20, p.begin() + 20);
        const auto frame = Frame(4, 4, 12, IEFourCC(fourcc[0], fourcc[1], fourcc[2], fourcc[3]), 0, p);
        TIEBitmap bmp;
        CopyDIBFrameToBitmap(frame.data(), bmp, nullptr);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(PixelAt(bmp, x, y), y < 2 ? Expected(100, 60, 200) : Expected(100, 180, 90))
                    << fourcc << " " << x << "," << y;
    }
    // YVU9 4 x 8: one chroma sample per 4 x 4 block, V plane first.
    std::vector<uint8_t> yvu9(32, 120);
    yvu9.insert(yvu9.end(), {30, 220});  // V plane 1 x 2
    yvu9.insert(yvu9.end(), {70, 140});  // U plane 1 x 2
    const auto frame = Frame(4, 8, 9, IEFourCC('Y', 'V', 'U', '9'), 0, yvu9);
    TIEBitmap bmp;
    CopyDIBFrameToBitmap(frame.data(), bmp, nullptr);
    EXPECT_EQ(PixelAt(bmp, 3, 3), Expected(120, 70, 30));
    EXPECT_EQ(PixelAt(bmp, 0, 4), Expected(120, 140, 220));
}

TEST(DIBFrame, LastIncompleteGroupStaysInsideTheRow)
{
    // YUY2 three pixels wide: two groups per row (the last one half used), two rows.
    std::vector<uint8_t> pixels = {50, 128, 60, 128, 70, 128, 80, 128, 90, 128, 100, 128, 110, 128, 120, 128};
    const auto frame = Frame(3, 2, 16, IEFourCC('Y', 'U', 'Y', '2'), 0, pixels);
    TIEBitmap bmp;
    CopyDIBFrameToBitmap(frame.data(), bmp, nullptr);
    EXPECT_EQ(PixelAt(bmp, 2, 0), Expected(70, 128, 128));
    EXPECT_EQ(PixelAt(bmp, 0, 1), Expected(90, 128, 128));
}

TEST(DIBFrame, IndexedFrames)
{
    // 8 bits with two table entries: the pixels follow right after them.
    std::vector<uint8_t> extra = {10, 20, 30, 0, 40, 50, 60, 0};
    extra.insert(extra.end(), {1, 0, 0, 0, 0, 1, 0, 0});  // two rows of 2, padded to 4
    auto frame = Frame(2, 2, 8, 0, 2, extra);
    TIEBitmap bmp;
    EXPECT_EQ(CopyDIBFrameToBitmap(frame.data(), bmp, nullptr), 8);
    // The first row in memory is the bottom row.
    EXPECT_EQ(PixelAt(bmp, 0, 1), (BGR{40, 50, 60}));
    EXPECT_EQ(PixelAt(bmp, 1, 1), (BGR{10, 20, 30}));
    EXPECT_EQ(PixelAt(bmp, 0, 0), (BGR{10, 20, 30}));
    EXPECT_EQ(PixelAt(bmp, 1, 0), (BGR{40, 50, 60}));

    // An index past the table gives black instead of reading beyond it.
    extra[8] = 200;
    frame = Frame(2, 2, 8, 0, 2, extra);
    CopyDIBFrameToBitmap(frame.data(), bmp, nullptr);
    EXPECT_EQ(PixelAt(bmp, 0, 1), (BGR{0, 0, 0}));

    // 4 bits, odd width: high nibble first, the last low nibble unused.
    std::vector<uint8_t> table(16 * 4, 0);
    for (int i = 0; i < 16; ++i) table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = static_cast<uint8_t>(i * 16);
    table.insert(table.end(), {0x3A, 0x7F, 0, 0});
    frame = Frame(3, 1, 4, 0, 0, table);
    CopyDIBFrameToBitmap(frame.data(), bmp, nullptr);
    EXPECT_EQ(PixelAt(bmp, 0, 0), (BGR{48, 48, 48}));
    EXPECT_EQ(PixelAt(bmp, 1, 0), (BGR{160, 160, 160}));
    EXPECT_EQ(PixelAt(bmp, 2, 0), (BGR{112, 112, 112}));

    // 1 bit: rows copied as they are, whatever the colour table says.
    frame = Frame(10, 2, 1, 0, 0, {0, 0, 0, 0, 255, 255, 255, 0, 0xAA, 0xC0, 0, 0, 0x55, 0x40, 0, 0});
    EXPECT_EQ(CopyDIBFrameToBitmap(frame.data(), bmp, nullptr), 1);
    ASSERT_EQ(bmp.GetPixelFormat(), ie1g);
    const auto* top = static_cast<uint8_t*>(bmp.GetScanline(0));
    const auto* bottom = static_cast<uint8_t*>(bmp.GetScanline(1));
    EXPECT_EQ(top[0], 0x55);
    EXPECT_EQ(top[1] & 0xC0, 0x40);
    EXPECT_EQ(bottom[0], 0xAA);
    EXPECT_EQ(bottom[1] & 0xC0, 0xC0);
}

TEST(DIBFrame, RGBFrames)
{
    TIEBitmap bmp;
    // 16 bits, 5-5-5: a full pixel gives 0xF8 in each channel.
    auto frame = Frame(1, 1, 16, 0, 0, {0xFF, 0x7F, 0, 0});
    CopyDIBFrameToBitmap(frame.data(), bmp, nullptr);
    EXPECT_EQ(PixelAt(bmp, 0, 0), (BGR{0xF8, 0xF8, 0xF8}));
    // 16 bits with 5-6-5 masks.
    std::vector<uint8_t> masks(12);
    SetLE32(masks, 0, 0xF800);
    SetLE32(masks, 4, 0x07E0);
    SetLE32(masks, 8, 0x001F);
    masks.insert(masks.end(), {0xFF, 0xFF, 0, 0});
    frame = Frame(1, 1, 16, 3, 0, masks);
    CopyDIBFrameToBitmap(frame.data(), bmp, nullptr);
    EXPECT_EQ(PixelAt(bmp, 0, 0), (BGR{0xF8, 0xFC, 0xF8}));
    // Compression 1 leaves the masks 0: black.
    frame = Frame(1, 1, 16, 1, 0, {0xFF, 0xFF, 0, 0});
    CopyDIBFrameToBitmap(frame.data(), bmp, nullptr);
    EXPECT_EQ(PixelAt(bmp, 0, 0), (BGR{0, 0, 0}));

    // 24 bits, bottom-up rows padded to 4 bytes.
    frame = Frame(1, 2, 24, 0, 0, {1, 2, 3, 0, 4, 5, 6, 0});
    CopyDIBFrameToBitmap(frame.data(), bmp, nullptr);
    EXPECT_EQ(PixelAt(bmp, 0, 1), (BGR{1, 2, 3}));
    EXPECT_EQ(PixelAt(bmp, 0, 0), (BGR{4, 5, 6}));

    // 32 bits: the fourth byte is dropped; with compression 3 the pixels follow the masks.
    frame = Frame(2, 1, 32, 0, 0, {1, 2, 3, 99, 4, 5, 6, 99});
    CopyDIBFrameToBitmap(frame.data(), bmp, nullptr);
    EXPECT_EQ(PixelAt(bmp, 1, 0), (BGR{4, 5, 6}));
    std::vector<uint8_t> withMasks(12, 0xEE);
    withMasks.insert(withMasks.end(), {7, 8, 9, 0});
    frame = Frame(1, 1, 32, 3, 0, withMasks);
    CopyDIBFrameToBitmap(frame.data(), bmp, nullptr);
    EXPECT_EQ(PixelAt(bmp, 0, 0), (BGR{7, 8, 9}));

    // A separate pixel address is used instead of the data after the header.
    const uint8_t separate[] = {11, 12, 13, 0};
    frame = Frame(1, 1, 24, 0, 0, {});
    CopyDIBFrameToBitmap(frame.data(), bmp, separate);
    EXPECT_EQ(PixelAt(bmp, 0, 0), (BGR{11, 12, 13}));
}

TEST(DIBFrame, FramesThatAreNotCopied)
{
    TIEBitmap bmp;
    EXPECT_EQ(CopyDIBFrameToBitmap(nullptr, bmp, nullptr), 0);

    // 32 bits with compression 1 and an unknown FOURCC: the allocated image keeps its
    // contents.
    for (uint32_t compression : {1u, IEFourCC('X', 'V', 'I', 'D')}) {
        ASSERT_TRUE(bmp.Allocate(2, 2, ie24RGB));
        for (int y = 0; y < 2; ++y) std::memset(bmp.GetScanline(y), 0x5A, 6);
        const auto frame = Frame(2, 2, 32, compression, 0, std::vector<uint8_t>(16, 0));
        EXPECT_EQ(CopyDIBFrameToBitmap(frame.data(), bmp, nullptr), 32);
        EXPECT_EQ(PixelAt(bmp, 1, 1), (BGR{0x5A, 0x5A, 0x5A}));
    }

    // A negative height leaves the bitmap empty.
    const auto frame = Frame(640, -480, 24, 0, 0, {});
    EXPECT_EQ(CopyDIBFrameToBitmap(frame.data(), bmp, nullptr), 24);
    EXPECT_TRUE(bmp.IsEmpty());
}
