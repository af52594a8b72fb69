// Packed DIBs written by ImageMagick (a BMP file without its 14-byte file header) taken
// into a DIB-section image, compared with ImageMagick's own decoding; damaged blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/iedibbitmap.h"
#include "processing/iepackeddib.h"
#include "tests/support/byteorder.h"
#include "tests/support/support.h"

namespace {

struct Decoded {
    int32_t w = 0, h = 0;
    std::vector<uint8_t> rgb;  // top row first
};

// Plain RGB from a binary PPM file.
Decoded ReadPPM(const std::string& file) {
    Decoded d;
    const auto bytes = testsupport::ReadFileBytes(file);
    size_t pos = 2;
    int32_t fields[3] = {};
    for (int32_t& f : fields) {
        while (pos < bytes.size() && std::isspace(bytes[pos])) ++pos;
        while (pos < bytes.size() && std::isdigit(bytes[pos])) f = f * 10 + (bytes[pos++] - '0');
    }
    ++pos;
    d.w = fields[0];
    d.h = fields[1];
    if (pos <= bytes.size()) d.rgb.assign(bytes.begin() + std::ptrdiff_t(pos), bytes.end());
    return d;
}

}  // namespace

TEST(PackedDIB, ImageMagickBitmapsOfEveryDepth) {
    REQUIRE_TOOL("convert");
    REQUIRE_TOOL("mogrify");
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        const char* options;
        int32_t bitCount, destBits;
    } cases[] = {
        {"c24", "-type TrueColor", 24, 24},
        {"c8", "-colors 200 -type Palette -compress None", 8, 24},
        {"c4", "-colors 12 -type Palette -depth 4", 4, 24},
        {"c1", "-monochrome -type Bilevel", 1, 1},
    };
    // One run writes every bitmap, a second one ImageMagick's own decoding of each.
    std::string make = "/usr/bin/convert -seed 7 -size 13x9 plasma:fractal";
    for (const Case& c : cases)
        make += std::string(" \\( +clone ") + c.options + " -write " +
                testsupport::ShellQuote(std::string("BMP3:") + dir.file(std::string(c.name) + ".bmp")) + " +delete \\)";
    make += " null:";
    const auto made = testsupport::RunTool(make);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    std::string decode = "/usr/bin/mogrify -format ppm -depth 8";
    for (const Case& c : cases) decode += " " + testsupport::ShellQuote(dir.file(std::string(c.name) + ".bmp"));
    const auto decoded = testsupport::RunTool(decode);
    ASSERT_EQ(decoded.exitCode, 0) << decoded.output;
    for (const Case& c : cases) {
        const auto file = testsupport::ReadFileBytes(dir.file(std::string(c.name) + ".bmp"));
        ASSERT_GT(file.size(), 14u);
        const std::vector<uint8_t> packed(file.begin() + 14, file.end());
        TIEDibbitmap dest;
        ASSERT_EQ(PackedDIBToDibbitmap(packed.data(), packed.size(), &dest), c.bitCount) << c.options;
        ASSERT_EQ(dest.GetBitCount(), c.destBits);
        const Decoded ref = ReadPPM(dir.file(std::string(c.name) + ".ppm"));
        ASSERT_EQ(ref.w, 13);
        ASSERT_EQ(ref.h, 9);
        ASSERT_EQ(ref.rgb.size(), 13u * 9u * 3u);
        ASSERT_EQ(dest.GetWidth(), 13);
        ASSERT_EQ(dest.GetHeight(), 9);
        for (int32_t y = 0; y < 9; ++y) {
            const auto* row = static_cast<const uint8_t*>(dest.GetScanline(y));
            for (int32_t x = 0; x < 13; ++x) {
                const uint8_t* want = &ref.rgb[size_t(y * 13 + x) * 3];
                if (c.destBits == 1) {
                    const bool white = (row[x >> 3] >> (7 - (x & 7))) & 1;
                    ASSERT_EQ(white, want[0] == 255) << x << "," << y;
                } else {
                    ASSERT_EQ(row[3 * x + 2], want[0]) << c.options << " " << x << "," << y;
                    ASSERT_EQ(row[3 * x + 1], want[1]) << c.options << " " << x << "," << y;
                    ASSERT_EQ(row[3 * x], want[2]) << c.options << " " << x << "," << y;
                }
            }
        }
    }
}

TEST(PackedDIB, DamagedBlocksAreRefusedOrLeftBlank) {
    // 2 x 2, 24 bits: header then two rows of 8 bytes.
    std::vector<uint8_t> dib(40 + 16, 0);
    auto put32 = [&](size_t at, uint32_t v) { testsupport::SetLE32(dib, at, v); };
    put32(0, 40);
    put32(4, 2);
    put32(8, 2);
    dib[12] = 1;
    dib[14] = 24;
    for (size_t i = 40; i < dib.size(); ++i) dib[i] = 0xAB;
    TIEDibbitmap dest;
    EXPECT_EQ(PackedDIBToDibbitmap(dib.data(), dib.size(), &dest), 24);
    EXPECT_EQ(static_cast<const uint8_t*>(dest.GetScanline(1))[5], 0xAB);

    // The pixels are cut short: the image gets its size, nothing is read past the block.
    TIEDibbitmap shortDest;
    EXPECT_EQ(PackedDIBToDibbitmap(dib.data(), dib.size() - 3, &shortDest), 24);
    EXPECT_EQ(shortDest.GetWidth(), 2);

    // A header that is too short or claims more than the block: not a DIB.
    TIEDibbitmap none;
    EXPECT_EQ(PackedDIBToDibbitmap(dib.data(), 30, &none), 0);
    put32(0, 4000);
    EXPECT_EQ(PackedDIBToDibbitmap(dib.data(), dib.size(), &none), 0);
    EXPECT_EQ(PackedDIBToDibbitmap(nullptr, 0, &none), 0);

    // Absurd sizes and depths: the bit count is reported, no image is made.
    put32(0, 40);
    put32(4, 0x7FFFFFFF);
    put32(8, 0x7FFFFFFF);
    EXPECT_EQ(PackedDIBToDibbitmap(dib.data(), dib.size(), &none), 24);
    put32(4, 2);
    put32(8, 2);
    dib[14] = 2;
    TIEDibbitmap odd;
    EXPECT_EQ(PackedDIBToDibbitmap(dib.data(), dib.size(), &odd), 2);
    EXPECT_EQ(odd.Bits, nullptr);
}
