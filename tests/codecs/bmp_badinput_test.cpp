// The BMP reader on unusual and malformed files: header values it must not trust,
// variants it cannot decode, and every truncation and thousands of random byte flips of
// valid files (run under the sanitizers: no crash, no stray access, no hang).
#include <gtest/gtest.h>

#include <random>

#include "tests/codecs/bmp_support.h"

using namespace bmptest;

namespace {

const std::vector<uint32_t> Grey16 = [] {
    std::vector<uint32_t> t;
    for (uint32_t i = 0; i < 16; ++i) t.push_back(i * 0x111111u);
    return t;
}();

TIERGBPixel RGBAt(TIEBitmap& b, int32_t x, int32_t y) { return static_cast<TIERGBPixel*>(b.GetScanline(y))[x]; }

bool IsBlack(TIERGBPixel c) { return c.r == 0 && c.g == 0 && c.b == 0; }

}  // namespace

TEST(BMPBadInput, VariantsThatCannotBeDecodedAbort)
{
    struct Case {
        const char* what;
        int32_t bits;
        uint32_t compression;
    };
    const Case cases[] = {
        {"embedded JPEG", 0, 4}, {"2 bits", 2, 0}, {"64 bits", 64, 0}, {"1-bit run-length", 1, 1},
        {"RLE8 on 4 bits", 4, 1}, {"RLE4 on 8 bits", 8, 2}, {"PNG in 24 bits", 24, 5}, {"16-bit RLE", 16, 2},
    };
    for (const Case& c : cases) {
        const auto f = MakeBMP(4, 4, c.bits, c.compression, {0, 0xFFFFFF}, std::vector<uint8_t>(64, 0x5A));
        const TReadResult r = ReadBytes(f);
        EXPECT_TRUE(r.Aborted) << c.what;
        EXPECT_TRUE(r.Bitmap->IsEmpty()) << c.what;
        EXPECT_EQ(r.Params->Width, 4) << c.what << ": the parameters are still read";
    }
}

TEST(BMPBadInput, ShortDataKeepsTheRowsReadAndZeroFillsTheRest)
{
    // 24-bit 4 x 4 with the data of its two bottom rows only.
    const auto f = MakeBMP(4, 4, 24, 0, {}, std::vector<uint8_t>(2 * 12, 0x7F));
    const TReadResult r = ReadBytes(f);
    ASSERT_FALSE(r.Aborted);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(RGBAt(*r.Bitmap, x, y).g, y >= 2 ? 0x7F : 0) << x << "," << y;
    // Not a failure, but the caller is told; only missing pixels count, not the padding
    // of the last row.
    EXPECT_EQ(r.Params->BMPDataShort, 1);
    const struct {
        int32_t width;
        size_t bytes;
        uint8_t dataShort;
    } lengths[] = {{3, 4 * 12, 0}, {3, 3 * 12 + 9, 0}, {3, 3 * 12 + 8, 1}, {4, 4 * 12, 0}, {4, 4 * 12 - 1, 1}};
    for (const auto& l : lengths) {
        TReadResult again = ReadBytes(MakeBMP(l.width, 4, 24, 0, {}, std::vector<uint8_t>(l.bytes, 0x7F)));
        EXPECT_FALSE(again.Aborted);
        EXPECT_EQ(again.Params->BMPDataShort, l.dataShort) << l.width << " x 4 in " << l.bytes << " bytes";
    }
    // Pixel data that begin past the end of the file: nothing to decode.
    auto past = f;
    SetLE32(past, 10, 0xFFFFFFF0);
    EXPECT_TRUE(ReadBytes(past).Aborted);
}

TEST(BMPBadInput, HeaderValuesAreNotTrusted)
{
    // 8 bits with a 2-entry table and index 200: black, no read past the table.
    auto f = MakeBMP(4, 1, 8, 0, {0x00FF00, 0xFF0000}, {1, 200, 0, 1});
    TReadResult r = ReadBytes(f);
    ASSERT_FALSE(r.Aborted);
    EXPECT_EQ(RGBAt(*r.Bitmap, 0, 0).r, 255);
    EXPECT_TRUE(IsBlack(RGBAt(*r.Bitmap, 1, 0)));
    EXPECT_EQ(RGBAt(*r.Bitmap, 2, 0).g, 255);
    // Native: the palette has the two entries, the others black.
    r = ReadBytes(f, true);
    EXPECT_EQ(r.Bitmap->GetPaletteColor(1).r, 255);
    EXPECT_TRUE(IsBlack(r.Bitmap->GetPaletteColor(200)));

    // RLE4 with a 2-entry table and nibble 15.
    f = MakeBMP(2, 1, 4, 2, {0xFFFFFF, 0x0000FF}, {2, 0x1F, 0, 1});
    r = ReadBytes(f);
    ASSERT_FALSE(r.Aborted);
    EXPECT_EQ(RGBAt(*r.Bitmap, 0, 0).b, 255);
    EXPECT_TRUE(IsBlack(RGBAt(*r.Bitmap, 1, 0)));

    // A file-size field far beyond the file: the run-length data end with the file.
    f = MakeBMP(4, 1, 8, 1, Grey16, {4, 3, 0, 1});
    SetLE32(f, 2, 0x7FFFFFFF);
    r = ReadBytes(f, true);
    ASSERT_FALSE(r.Aborted);
    EXPECT_EQ(static_cast<uint8_t*>(r.Bitmap->GetScanline(0))[3], 3);
    SetLE32(f, 2, 0xFFFFFFFF);
    EXPECT_FALSE(ReadBytes(f, true).Aborted);

    // Colours used beyond 256 count as none given: 2^bits entries are read.
    f = MakeBMP(2, 1, 1, 0, {0, 0xFFFFFF}, {0x40, 0, 0, 0});
    SetLE32(f, 46, 0xFFFFFFFF);
    r = ReadBytes(f);
    EXPECT_EQ(r.Params->ColorMapCount, 2);

    // Header sizes below 12 or past the end of the file.
    for (uint32_t size : {0u, 11u, 0x80000000u, 0xFFFFFFFFu, 1000u}) {
        f = MakeBMP(2, 2, 24, 0, {}, std::vector<uint8_t>(16));
        SetLE32(f, 14, size);
        EXPECT_TRUE(ReadBytes(f).Aborted) << size;
    }

    // Negative widths and the one height that cannot be negated.
    f = MakeBMP(-3, 2, 24, 0, {}, std::vector<uint8_t>(24));
    EXPECT_TRUE(ReadBytes(f).Aborted);
    f = MakeBMP(3, INT32_MIN, 24, 0, {}, std::vector<uint8_t>(24));
    EXPECT_TRUE(ReadBytes(f).Aborted);

    // A few bytes cannot ask for a huge image.
    for (auto [w, h] : {std::pair{100000, 100000}, {2147483647, 3}, {3, 2147483647}}) {
        f = MakeBMP(w, h, 24, 0, {}, std::vector<uint8_t>(64));
        r = ReadBytes(f);
        EXPECT_TRUE(r.Aborted) << w << "x" << h;
        EXPECT_TRUE(r.Bitmap->IsEmpty());
        f = MakeBMP(w, h, 8, 1, Grey16, {0, 1});
        EXPECT_TRUE(ReadBytes(f).Aborted) << w << "x" << h << " RLE8";
    }

    // A signature other than "BM": abort, the record untouched.
    f = MakeBMP(2, 2, 24, 0, {}, std::vector<uint8_t>(16));
    f[1] = 'A';
    TReadResult bad;
    bad.Params->ColorMap = {{1, 2, 3}};
    bad.Params->ColorMapCount = 1;
    {
        TMemoryStream s;
        s.WriteBuffer(f.data(), int64_t(f.size()));
        s.SetPosition(0);
        std::atomic<bool> abort{false};
        TIEProgressRecord p;
        p.AbortFlag = &abort;
        ReadBMPStream(&s, bad.Bitmap.get(), 0, *bad.Params, p, bad.Mask, {});
        EXPECT_TRUE(abort);
    }
    EXPECT_EQ(bad.Params->ColorMapCount, 1);
}

TEST(BMPBadInput, ParametersOnly)
{
    // Width or height 0, or a preview: the parameters without pixels, no abort.
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}}) {
        const TReadResult r = ReadBytes(MakeBMP(w, h, 24, 0, {}, {}));
        EXPECT_FALSE(r.Aborted);
        EXPECT_TRUE(r.Bitmap->IsEmpty());
        EXPECT_EQ(r.Params->Width, w);
        EXPECT_EQ(r.Params->Height, h);
    }
    const auto f = MakeBMP(3, -2, 8, 0, Grey16, std::vector<uint8_t>(8, 5));
    const TReadResult r = ReadBytes(f, false, false, true);
    EXPECT_FALSE(r.Aborted);
    EXPECT_TRUE(r.Bitmap->IsEmpty());
    EXPECT_EQ(r.Params->Height, 2);
    EXPECT_EQ(r.Params->ColorMapCount, 16);
    EXPECT_EQ(r.Params->ColorMap.at(15).r, 255);
    EXPECT_EQ(r.Params->BitsPerSample, 8);
    EXPECT_EQ(r.Params->ImageCount, 1);
}

TEST(BMPBadInput, LongerHeadersPutTheTableAfterTheWholeHeader)
{
    // The same 8-bit file with a 108-byte header: 68 more header bytes before the table.
    const auto f = MakeBMP(3, 2, 8, 0, Grey16, {1, 2, 3, 0, 14, 15, 0, 0});
    auto g = f;
    g.insert(g.begin() + 54, 68, uint8_t(0));
    SetLE32(g, 14, 108);
    SetLE32(g, 10, LE32At(f, 10) + 68);
    SetLE32(g, 2, uint32_t(g.size()));
    const TReadResult a = ReadBytes(f, true), b = ReadBytes(g, true);
    ASSERT_FALSE(b.Aborted);
    EXPECT_EQ(b.Params->BMPVersion, 0);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) {
            const uint8_t i = static_cast<uint8_t*>(b.Bitmap->GetScanline(y))[x];
            EXPECT_EQ(i, static_cast<uint8_t*>(a.Bitmap->GetScanline(y))[x]);
            EXPECT_EQ(b.Bitmap->GetPaletteColor(i).g, i * 17);
        }
}

TEST(BMPBadInput, SixteenBitMasks)
{
    struct Case {
        const char* what;
        uint32_t r, g, b;  // 0, 0, 0: no masks given
        uint16_t pixel;
        uint8_t red, green, blue;
    };
    const Case cases[] = {
        {"5-5-5", 0x7C00, 0x03E0, 0x001F, 0x7FFF, 248, 248, 248},
        {"5-5-5 mixed", 0x7C00, 0x03E0, 0x001F, (3 << 10) | (17 << 5) | 30, 24, 136, 240},
        {"5-6-5", 0xF800, 0x07E0, 0x001F, (31 << 11) | (63 << 5), 248, 252, 0},
        {"5-6-5 mixed", 0xF800, 0x07E0, 0x001F, (1 << 11) | (33 << 5) | 2, 8, 132, 16},
        {"masks left out: 5-5-5", 0, 0, 0, (16 << 10) | 1, 128, 0, 8},
        {"empty masks give 0", 0, 0, 0x001F, 0xFFFF, 0, 0, 248},
        {"6-6-3", 0x7E00, 0x01F8, 0x0007, (45 << 9) | (5 << 3) | 7, 180, 20, 224},
        {"wide red mask", 0xFFFF, 0, 0, 0xABCD, 0xAB, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> pixels;
        for (uint32_t m : {c.r, c.g, c.b}) AppendLE32(pixels, m);
        const uint32_t masks = 12;
        AppendLE16(pixels, c.pixel);
        pixels.insert(pixels.end(), {0, 0});
        auto f = MakeBMP(1, 1, 16, 3, {}, pixels);
        SetLE32(f, 10, LE32At(f, 10) + masks);
        const TReadResult r = ReadBytes(f);
        ASSERT_FALSE(r.Aborted) << c.what;
        const TIERGBPixel p = RGBAt(*r.Bitmap, 0, 0);
        EXPECT_EQ(p.r, c.red) << c.what;
        EXPECT_EQ(p.g, c.green) << c.what;
        EXPECT_EQ(p.b, c.blue) << c.what;
    }
}

TEST(BMPBadInput, OneBitTablesAndThirtyTwoBitAlpha)
{
    // White, black with inverted bits gives the same image as black, white.
    const auto a = ReadBytes(MakeBMP(8, 1, 1, 0, {0x000000, 0xFFFFFF}, {0xA5, 0, 0, 0}));
    const auto b = ReadBytes(MakeBMP(8, 1, 1, 0, {0xFFFFFF, 0x000000}, {0x5A, 0, 0, 0}));
    const auto c = ReadBytes(MakeBMP(8, 1, 1, 0, {0xFF0000, 0x00FF00}, {0xA5, 0, 0, 0}));
    for (const TReadResult* r : {&a, &b, &c}) {
        ASSERT_EQ(r->Bitmap->GetPixelFormat(), ie1g);
        EXPECT_EQ(static_cast<uint8_t*>(r->Bitmap->GetScanline(0))[0], 0xA5);
    }
    // 32-bit: alpha bytes all 0 or all 255 give no mask; a mixture gives one.
    for (auto [alpha0, alpha1, mask] : {std::tuple{0, 0, false}, {255, 255, false}, {0, 255, true}, {7, 7, true}}) {
        const auto r = ReadBytes(MakeBMP(2, 1, 32, 0, {}, {1, 2, 3, uint8_t(alpha0), 4, 5, 6, uint8_t(alpha1)}));
        ASSERT_FALSE(r.Aborted);
        EXPECT_EQ(r.Mask != nullptr, mask) << alpha0 << "," << alpha1;
        if (r.Mask) {
            EXPECT_EQ(r.Mask->GetScanline(0)[1], alpha1);
        }
        EXPECT_EQ(RGBAt(*r.Bitmap, 1, 0).r, 6);
    }
}

TEST(BMPBadInput, TruncationsAndByteFlipsOfValidFiles)
{
    std::vector<uint8_t> rle8, rle4;
    for (int k = 0; k < 6; ++k) rle8.insert(rle8.end(), {3, uint8_t(k), 0, 4, 1, 2, 3, 4, 0, 2, 1, 1, 2, 9, 0, 0});
    rle8.insert(rle8.end(), {0, 1});
    for (int k = 0; k < 6; ++k) rle4.insert(rle4.end(), {5, 0x12, 0, 5, 0x34, 0x56, 0x70, 0, 0, 2, 2, 0, 0, 0});
    rle4.insert(rle4.end(), {0, 1});
    std::vector<uint8_t> pixels(6 * 4 * 12);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 29);
    std::vector<uint8_t> bitfields;
    for (uint32_t m : {0xF800u, 0x07E0u, 0x001Fu}) AppendLE32(bitfields, m);
    bitfields.insert(bitfields.end(), pixels.begin(), pixels.begin() + 6 * 12);
    const std::vector<std::vector<uint8_t>> valid = {
        MakeBMP(11, 6, 1, 0, {0, 0xFFFFFF}, std::vector<uint8_t>(pixels.begin(), pixels.begin() + 24)),
        MakeBMP(11, 6, 4, 0, Grey16, std::vector<uint8_t>(pixels.begin(), pixels.begin() + 48)),
        MakeBMP(11, 6, 8, 1, Grey16, rle8),
        MakeBMP(11, 6, 4, 2, Grey16, rle4),
        MakeBMP(6, 6, 16, 3, {}, bitfields),
        MakeBMP(7, -6, 24, 0, {}, std::vector<uint8_t>(pixels.begin(), pixels.begin() + 144)),
        MakeBMP(6, 6, 32, 0, {}, std::vector<uint8_t>(pixels.begin(), pixels.begin() + 144)),
    };
    std::mt19937 rng(5);
    for (const auto& f : valid) {
        for (size_t n = 0; n < f.size(); ++n) {
            const TReadResult r = ReadBytes(std::vector<uint8_t>(f.begin(), f.begin() + long(n)), n % 2 == 0);
            if (n < 14 + 16) {
                EXPECT_TRUE(r.Aborted) << n;  // not even the headers
            }
        }
        for (int i = 0; i < 600; ++i) {
            auto d = f;
            for (int k = 0; k < 1 + int(rng() % 3); ++k) d[rng() % d.size()] ^= uint8_t(1 + rng() % 255);
            ReadBytes(d, rng() & 1, rng() & 1);
        }
    }
}
