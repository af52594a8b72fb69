// Bitmap files written by ImageMagick (every depth, header kind and compression it
// offers, and top-down and RLE4 copies of them made here) read to the source's pixels;
// files written here read back in ImageMagick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/codecs/bmp_support.h"
#include "tests/support/support.h"

using namespace bmptest;
using namespace testsupport;

namespace {

// Builds the synthetic picture for a source kind; every width is odd, so rows need padding, e.g.
// 37 pixels at 24 bits take 111 bytes padded to 112.
TPNM MakeSource(const std::string& kind)
{
    TPNM p;
    if (kind == "bilevel") {
        p = {29, 9, 3, {}};
    } else if (kind == "twelve") {
        p = {23, 11, 3, {}};
    } else if (kind == "alpha") {
        p = {7, 5, 4, {}};
    } else {
        p = {37, 13, 3, {}};
    }
    static const uint8_t Twelve[12][3] = {{0, 0, 0},     {255, 255, 255}, {200, 30, 40},  {20, 180, 60},
                                          {10, 20, 220}, {250, 240, 10},  {90, 90, 90},   {160, 60, 200},
                                          {0, 128, 128}, {255, 128, 0},   {60, 30, 10},   {210, 210, 250}};
    for (int32_t y = 0; y < p.Height; ++y)
        for (int32_t x = 0; x < p.Width; ++x) {
            uint8_t c[4] = {0, 0, 0, 255};
            if (kind == "bilevel") {
                // Black where (x / 2 + y) % 3 is 0 and along column 0: x = 4, y = 1 gives (2 + 1)
                // % 3 = 0, black.
                const uint8_t v = ((x / 2 + y) % 3 == 0 || x == 0) ? 0 : 255;
                c[0] = c[1] = c[2] = v;
            } else if (kind == "twelve") {
                // Twelve colours fit a 4-bit palette; x = 7, y = 2 picks entry (2 + 10) % 12 = 0,
                // black.
                std::copy_n(Twelve[(x / 3 + y * 5) % 12], 3, c);
            } else if (kind == "alpha") {
                c[0] = uint8_t(x * 36);
                c[1] = uint8_t(y * 60);
                c[2] = uint8_t(200 - x * y * 5);
                // Column 0 is fully transparent, column 6 opaque, the rest in between, e.g. x = 3,
                // y = 4 gives 90 + 28 = 118, so a file keeping alpha has a mixture and must yield
                // a mask.
                c[3] = uint8_t(x == 0 ? 0 : x == 6 ? 255 : x * 30 + y * 7);
            } else {  // 208 colours
                // x = 17, y = 3 gives red 16, green 57, blue 110.
                c[0] = uint8_t((x % 16) * 16);
                c[1] = uint8_t((y % 13) * 19);
                c[2] = uint8_t(y % 2 * 50 + 60);
            }
            // Only Channels bytes are kept, so the 255 alpha default is dropped for 3-channel
            // sources.
            p.Data.insert(p.Data.end(), c, c + p.Channels);
        }
    return p;
}

struct TVariant {
    const char* source;
    const char* args;
    uint32_t headerSize, bits, compression;
};

// Tests pick variants by index, 0 to 3 for palette and bilevel, 4 to 8 for true colour, so the
// order must stay.
const TVariant Variants[] = {
    {"bilevel", "-type Bilevel BMP3:", 40, 1, 0},
    {"twelve", "-type Palette -compress None BMP3:", 40, 4, 0},
    {"many", "-type Palette -compress None BMP3:", 40, 8, 0},
    {"many", "-type Palette -compress RLE BMP3:", 40, 8, 1},
    {"many", "-define bmp:subtype=RGB565 BMP:", 124, 16, 3},
    {"many", "-define bmp:subtype=RGB555 BMP3:", 40, 16, 3},
    {"many", "-type TrueColor BMP3:", 40, 24, 0},
    {"alpha", "-define bmp3:alpha=true BMP3:", 40, 32, 0},
    {"alpha", "BMP:", 124, 32, 3},
};

// Runs ImageMagick once per variant and returns the files.
std::vector<std::vector<uint8_t>> MakeFiles(TempDir& dir, const std::vector<size_t>& which)
{
    std::vector<std::vector<uint8_t>> files;
    for (size_t i : which) {
        const TVariant& v = Variants[i];
        // The alpha source needs four channels, so it is written as PAM; the others as PPM.
        const std::string src = dir.file(std::string(v.source) + (std::string(v.source) == "alpha" ? ".pam" : ".ppm"));
        WriteFileBytes(src, MakePNM(MakeSource(v.source)));
        const std::string out = dir.file("v" + std::to_string(i) + ".bmp");
        // Each args string ends in a format prefix such as BMP3:, which is joined to the quoted
        // output path with no space between.
        const ToolResult r = RunTool(ToolPath("convert") + " " + ShellQuote(src) + " " + v.args + ShellQuote(out));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        files.push_back(ReadFileBytes(out));
        // Make sure ImageMagick wrote the variant meant.
        const auto& f = files.back();
        // Bytes 14, 28 and 30 hold the header size, bit count and compression of the BMP file.
        EXPECT_EQ(LE32At(f, 14), v.headerSize) << v.args;
        EXPECT_EQ(uint32_t(LE16At(f, 28)), v.bits) << v.args;
        EXPECT_EQ(LE32At(f, 30), v.compression) << v.args;
    }
    return files;
}

// Channel tolerance of a depth: 16-bit pixels keep 5 or 6 bits of each channel.
// ImageMagick truncates to 5 or 6 bits and the decoder shifts them back without
// filling the low bits: each step loses up to 8.
int32_t Tolerance(uint32_t bits) { return bits == 16 ? 16 : 0; }

void ExpectPixels(const TReadResult& r, const TPNM& src, int32_t tolerance, const std::string& what)
{
    ASSERT_FALSE(r.Aborted) << what;
    TIEBitmap& b = *r.Bitmap;
    ASSERT_EQ(b.GetWidth(), src.Width) << what;
    ASSERT_EQ(b.GetHeight(), src.Height) << what;
    for (int32_t y = 0; y < src.Height; ++y) {
        const auto* row = static_cast<const uint8_t*>(b.GetScanline(y));
        for (int32_t x = 0; x < src.Width; ++x) {
            const uint8_t* s = src.Pixel(x, y);
            uint8_t got[3];
            if (b.GetPixelFormat() == ie1g) {
                // Bits are packed from the most significant end: x = 10 reads byte 1, shifted by 7
                // - 2 = 5.
                got[0] = got[1] = got[2] = (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
            } else if (b.GetPixelFormat() == ie8p) {
                const TIERGBPixel c = b.GetPaletteColor(row[x]);
                got[0] = c.r, got[1] = c.g, got[2] = c.b;
            } else {
                // Other formats are taken as 3-byte blue, green, red pixels, so the bytes are read
                // back to front.
                got[0] = row[3 * x + 2], got[1] = row[3 * x + 1], got[2] = row[3 * x];
            }
            for (int ch = 0; ch < 3; ++ch)
                if (std::abs(got[ch] - s[ch]) > tolerance) {
                    ADD_FAILURE() << what << ": pixel " << x << "," << y << " channel " << ch << " is "
                                  << int(got[ch]) << ", source " << int(s[ch]);
                    // Only the first mismatch is reported, so a broken file gives one failure
                    // rather than one per pixel.
                    return;
                }
        }
    }
}

void ExpectAlpha(const TReadResult& r, const TPNM& src, const std::string& what)
{
    // Mask bytes must equal the source alpha exactly, with no tolerance.
    ASSERT_NE(r.Mask, nullptr) << what;
    for (int32_t y = 0; y < src.Height; ++y)
        for (int32_t x = 0; x < src.Width; ++x)
            ASSERT_EQ(r.Mask->GetScanline(y)[x], src.Pixel(x, y)[3]) << what << " at " << x << "," << y;
}

// An RLE4 copy of an uncompressed 4-bit file: each row as a literal run of its first
// pixels, then pairs as runs, made independently of the codec's own coder.
std::vector<uint8_t> MakeRLE4(const std::vector<uint8_t>& f)
{
    // Bytes 10, 18 and 22 give the pixel data offset, width and height.
    const uint32_t offset = LE32At(f, 10);
    const auto width = int32_t(LE32At(f, 18)), height = int32_t(LE32At(f, 22));
    // Rows are padded to 4 bytes: width 23 at 4 bits gives (92 + 31) / 32 * 4 = 12 bytes.
    const size_t rowLength = (size_t(width) * 4 + 31) / 32 * 4;
    std::vector<uint8_t> data;
    for (int32_t k = 0; k < height; ++k) {
        const uint8_t* row = &f[offset + rowLength * k];
        auto pixel = [&](int32_t x) { return uint8_t(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15); };
        // An absolute run of 5 pixels (3 bytes, padded to 4).
        data.insert(data.end(), {0, 5, row[0], row[1], uint8_t(row[2] & 0xF0), 0});
        for (int32_t x = 5; x < width; x += 2) {
            // Each pair is an encoded run of count 2 whose byte alternates the two pixels; only an
            // even width leaves a final run of 1, while width 23 ends with the pair 21, 22.
            const int32_t n = std::min(2, width - x);
            data.push_back(uint8_t(n));
            data.push_back(uint8_t(pixel(x) << 4 | (n == 2 ? pixel(x + 1) : 0)));
        }
        // 0, 0 ends each row, and 0, 1 after the last row ends the bitmap.
        data.insert(data.end(), {0, 0});
    }
    data.insert(data.end(), {0, 1});
    // The headers and palette are kept as they are; only compression, file size and the image size
    // at byte 34 are rewritten.
    std::vector<uint8_t> out(f.begin(), f.begin() + offset);
    out.insert(out.end(), data.begin(), data.end());
    SetLE32(out, 30, 2);  // compression RLE4
    SetLE32(out, 2, uint32_t(out.size()));
    SetLE32(out, 34, uint32_t(data.size()));
    return out;
}

}  // namespace

TEST(BMPImageMagick, PaletteAndBilevelFilesReadToTheSourcePixels)
{
    REQUIRE_TOOL("convert");
    TempDir dir;
    const std::vector<size_t> which = {0, 1, 2, 3};
    const auto files = MakeFiles(dir, which);
    for (size_t n = 0; n < files.size(); ++n) {
        const TVariant& v = Variants[which[n]];
        const TPNM src = MakeSource(v.source);
        std::vector<std::pair<std::string, std::vector<uint8_t>>> forms = {{v.args, files[n]}};
        // Only uncompressed files get a top-down copy, since run-length bitmaps are bottom-up only
        // in the BMP format.
        if (v.compression == 0) forms.push_back({std::string("top-down ") + v.args, MakeTopDown(files[n])});
        if (v.bits == 4) forms.push_back({"RLE4 copy", MakeRLE4(files[n])});
        for (const auto& [what, bytes] : forms)
            for (bool native : {false, true}) {
                const TReadResult r = ReadBytes(bytes, native);
                ExpectPixels(r, src, 0, what + (native ? " native" : ""));
                const bool palette = v.bits == 4 || v.bits == 8;
                // 1-bit files stay ie1g either way; 4- and 8-bit files stay ie8p only when read
                // natively, otherwise they become ie24RGB.
                EXPECT_EQ(r.Bitmap->GetPixelFormat(), v.bits == 1 ? ie1g : native && palette ? ie8p : ie24RGB) << what;
                if (native && palette) {
                    // Native palettes have the full 2^bits entries, e.g. 16 for 4 bits.
                    EXPECT_EQ(r.Bitmap->PaletteUsed, 1 << v.bits) << what;
                }
                EXPECT_EQ(r.Params->BitsPerSample, int32_t(v.bits)) << what;
                EXPECT_EQ(r.Params->SamplesPerPixel, 1) << what;
                // BMPCompression is 1 for any run-length data, including the RLE4 copy whose file
                // field is 2.
                EXPECT_EQ(r.Params->BMPCompression, what == "RLE4 copy" || v.compression == 1 ? 1 : 0) << what;
                EXPECT_EQ(r.Params->BMPVersion, 1) << what;
                // The colours-used field at byte 46, or 2^bits when it is 0.
                EXPECT_EQ(r.Params->ColorMapCount, int32_t(LE32At(bytes, 46) ? LE32At(bytes, 46) : 1u << v.bits)) << what;
            }
    }
}

TEST(BMPImageMagick, TrueColourFilesReadToTheSourcePixels)
{
    REQUIRE_TOOL("convert");
    TempDir dir;
    const std::vector<size_t> which = {4, 5, 6, 7, 8};
    const auto files = MakeFiles(dir, which);
    for (size_t n = 0; n < files.size(); ++n) {
        const TVariant& v = Variants[which[n]];
        const TPNM src = MakeSource(v.source);
        std::vector<std::pair<std::string, std::vector<uint8_t>>> forms = {{v.args, files[n]}};
        // Only the uncompressed files with a 40-byte header, the 24-bit and the BMP3 32-bit
        // variant, get a top-down copy.
        if (v.headerSize == 40 && v.compression == 0) forms.push_back({std::string("top-down ") + v.args, MakeTopDown(files[n])});
        for (const auto& [what, bytes] : forms) {
            const TReadResult r = ReadBytes(bytes);
            ExpectPixels(r, src, Tolerance(v.bits), what);
            EXPECT_EQ(r.Bitmap->GetPixelFormat(), ie24RGB) << what;
            EXPECT_EQ(r.Params->SamplesPerPixel, v.bits == 32 ? 4 : 3) << what;
            // 16-bit files report 5 bits per sample, for 5-6-5 as well as 5-5-5.
            EXPECT_EQ(r.Params->BitsPerSample, v.bits == 16 ? 5 : 8) << what;
            // The 124-byte header reads as version 0, the 40-byte one as 1.
            EXPECT_EQ(r.Params->BMPVersion, v.headerSize == 40 ? 1 : 0) << what;
            if (v.bits == 32) {
                ExpectAlpha(r, src, what);
                // With the third ReadBytes argument set, the same file gives no mask.
                EXPECT_EQ(ReadBytes(bytes, false, true).Mask, nullptr) << what << ": alpha ignored";
            } else {
                EXPECT_EQ(r.Mask, nullptr) << what;
            }
        }
    }
}
