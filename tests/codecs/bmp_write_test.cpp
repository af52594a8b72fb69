// The BMP writer: files written here are read back by ImageMagick and by the reader, with
// the header fields, palettes and run-length rows the format asks for.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/codecs/bmp_support.h"
#include "tests/support/support.h"

using namespace bmptest;
using namespace testsupport;

namespace {

// The uint8_t conversions wrap, so any i gives a colour; i = 1 gives {37, 244, 91}.
TIERGBPixel Colour(int32_t i) { return {uint8_t(i * 37), uint8_t(255 - i * 11), uint8_t(i * 91 % 256)}; }

std::unique_ptr<TIEBitmap> MakeRGB(int32_t w, int32_t h, int32_t colours, bool alpha)
{
    // Pixel (x, y) gets colour (x x 7 + y x 3) % colours. The alpha value x x 40 + y x 9 wraps at
    // 256.
    auto b = std::make_unique<TIEBitmap>(w, h, ie24RGB);
    for (int32_t y = 0; y < h; ++y) {
        auto* p = static_cast<TIERGBPixel*>(b->GetScanline(y));
        for (int32_t x = 0; x < w; ++x) p[x] = Colour((x * 7 + y * 3) % colours);
    }
    if (alpha)
        for (int32_t y = 0; y < h; ++y) {
            auto* a = static_cast<uint8_t*>(b->GetAlphaBitmap()->GetScanline(y));
            for (int32_t x = 0; x < w; ++x) a[x] = uint8_t(x * 40 + y * 9);
        }
    return b;
}

std::unique_ptr<TIEBitmap> MakePalette(int32_t w, int32_t h, int32_t colours)
{
    auto b = std::make_unique<TIEBitmap>(w, h, ie8p);
    // All 256 entries are filled, so any index the writer or reader meets has a defined colour.
    for (int32_t i = 0; i < 256; ++i) b->SetPaletteColor(i, Colour(i));
    for (int32_t y = 0; y < h; ++y) {
        auto* p = static_cast<uint8_t*>(b->GetScanline(y));
        // x / 2 makes neighbouring pairs equal, which gives the run-length cases short runs.
        for (int32_t x = 0; x < w; ++x) p[x] = uint8_t((x / 2 + y * 5) % colours);
    }
    return b;
}

// Two colours in stripes: a first (top-left), b second.
std::unique_ptr<TIEBitmap> MakeTwoColours(int32_t w, int32_t h, TIERGBPixel a, TIERGBPixel b)
{
    auto image = std::make_unique<TIEBitmap>(w, h, ie24RGB);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) image->SetPixel24(x, y, (x + y) % 3 == 0 ? a : b);
    return image;
}

// A grey image of the levels 100 and 200 only.
std::unique_ptr<TIEBitmap> MakeTwoGreys(int32_t w, int32_t h)
{
    auto image = std::make_unique<TIEBitmap>(w, h, ie8g);
    for (int32_t y = 0; y < h; ++y) {
        auto* p = static_cast<uint8_t*>(image->GetScanline(y));
        for (int32_t x = 0; x < w; ++x) p[x] = (x * 2 + y) % 5 < 2 ? 200 : 100;
    }
    return image;
}

std::unique_ptr<TIEBitmap> MakeBilevel(int32_t w, int32_t h)
{
    auto b = std::make_unique<TIEBitmap>(w, h, ie1g);
    for (int32_t y = 0; y < h; ++y) {
        auto* p = static_cast<uint8_t*>(b->GetScanline(y));
        // Rows are zeroed first because pixels are only OR-ed in. Bit 7 of each byte is the
        // leftmost pixel.
        std::memset(p, 0, size_t(b->GetRowLength()));
        for (int32_t x = 0; x < w; ++x)
            if ((x + y) % 3 != 0) p[x / 8] |= uint8_t(0x80 >> (x % 8));
    }
    return b;
}

// The colour of a pixel of any of the three formats.
TIERGBPixel PixelOf(TIEBitmap& b, int32_t x, int32_t y)
{
    const auto* row = static_cast<const uint8_t*>(b.GetScanline(y));
    switch (b.GetPixelFormat()) {
    case ie1g: return (row[x / 8] >> (7 - x % 8)) & 1 ? TIERGBPixel{255, 255, 255} : TIERGBPixel{0, 0, 0};
    case ie8p: return b.GetPaletteColor(row[x]);
    case ie8g: return {row[x], row[x], row[x]};
    // Any format other than the three above is read as packed 24-bit pixels.
    default: return reinterpret_cast<const TIERGBPixel*>(row)[x];
    }
}

struct TWriteCase {
    const char* what;
    std::function<std::unique_ptr<TIEBitmap>()> make;
    // bitsPerSample, samplesPerPixel, version, compression and withAlpha are what the writer is
    // asked for. Version 2 selects the 12-byte core header, version 3 the 64-byte one, and any
    // other value the 40-byte one.
    int32_t bitsPerSample, samplesPerPixel;
    uint8_t version, compression;
    bool withAlpha;
    uint32_t bits, fileCompression;  // expected in the file
};

// The palettes written for the two-colour 1-bit cases: the darker colour first, by the
// library's grey levels (rounded).
std::vector<TIERGBPixel> PaletteOf(const std::string& what)
{
    if (what == "1-bit of a two-grey image") return {{100, 100, 100}, {200, 200, 200}};
    if (what == "1-bit of two colours of nearly one grey") return {{7, 0, 4}, {20, 0, 0}};
    // An empty palette makes the test skip the palette-entry check for that case.
    return {};
}

std::vector<TWriteCase> Cases()
{
    return {
        {"24-bit", [] { return MakeRGB(13, 5, 50, false); }, 8, 3, 1, 0, false, 24, 0},
        {"32-bit with alpha", [] { return MakeRGB(6, 4, 9, true); }, 8, 3, 1, 0, true, 32, 0},
        {"8-bit palette", [] { return MakePalette(11, 4, 40); }, 8, 1, 1, 0, false, 8, 0},
        {"RLE8", [] { return MakePalette(37, 6, 40); }, 8, 1, 1, 1, false, 8, 1},
        {"4-bit, odd width", [] { return MakePalette(11, 3, 10); }, 4, 1, 1, 0, false, 4, 0},
        {"RLE4", [] { return MakePalette(29, 5, 10); }, 4, 1, 1, 1, false, 4, 2},
        {"4-bit from 24-bit", [] { return MakeRGB(9, 4, 12, false); }, 4, 1, 1, 0, false, 4, 0},
        {"1-bit", [] { return MakeBilevel(19, 6); }, 1, 1, 1, 0, false, 1, 0},
        {"1-bit of a two-colour image", [] { return MakeRGB(10, 3, 2, false); }, 1, 1, 1, 0, false, 1, 0},
        // Grey levels 1.6 and 1.4 (weights 21, 71, 8): the same when truncated, but the
        // first colour found is the lighter one when rounded.
        {"1-bit of two colours of nearly one grey",
         [] { return MakeTwoColours(7, 3, {20, 0, 0}, {7, 0, 4}); }, 1, 1, 1, 0, false, 1, 0},
        {"1-bit of a two-grey image", [] { return MakeTwoGreys(11, 4); }, 1, 1, 1, 0, false, 1, 0},
        {"core header 24-bit", [] { return MakeRGB(7, 3, 20, false); }, 8, 3, 2, 0, false, 24, 0},
        {"core header 8-bit, RLE asked", [] { return MakePalette(7, 3, 40); }, 8, 1, 2, 1, false, 8, 0},
        {"64-byte header", [] { return MakeRGB(5, 2, 5, false); }, 8, 3, 3, 0, false, 24, 0},
    };
}

}  // namespace

TEST(BMPWrite, FilesReadBackInImageMagickAndHere)
{
    REQUIRE_TOOL("convert");
    // Every case is written, checked and read back here first. The files are then converted in one
    // ImageMagick run and compared pixel by pixel with their sources.
    TempDir dir;
    std::vector<std::unique_ptr<TIEBitmap>> sources;
    std::string files;
    const auto cases = Cases();
    for (size_t i = 0; i < cases.size(); ++i) {
        const TWriteCase& c = cases[i];
        sources.push_back(c.make());
        TIOParamsVals params;
        params.BitsPerSample = c.bitsPerSample;
        params.SamplesPerPixel = c.samplesPerPixel;
        params.BMPVersion = c.version;
        params.BMPCompression = c.compression;
        // Starts as true so the test only passes if WriteBytes really reports false.
        bool aborted = true;
        const auto bytes = WriteBytes(*sources.back(), params, c.withAlpha, &aborted);
        ASSERT_FALSE(aborted) << c.what;
        const size_t info = c.version == 2 ? 12 : c.version == 3 ? 64 : 40;
        EXPECT_EQ(LE32At(bytes, 14), info) << c.what;
        EXPECT_EQ(LE32At(bytes, 2), bytes.size()) << c.what << ": file size";
        // The bit count sits at offset 24 in the core header (16-bit width and height) and at 28
        // in the longer headers (32-bit width and height).
        const uint32_t bitsField = LE16At(bytes, info == 12 ? 24 : 28);
        EXPECT_EQ(bitsField, c.bits) << c.what;
        if (info != 12) {
            EXPECT_EQ(LE32At(bytes, 30), c.fileCompression) << c.what;
            // The image-size field must equal the bytes after the pixel offset, which for
            // run-length files is the encoded length.
            EXPECT_EQ(LE32At(bytes, 34), bytes.size() - LE32At(bytes, 10)) << c.what << ": image size";
        }
        if (c.bits <= 8) {
            // The writer reports in params a palette of 2^bits entries for every palette output.
            EXPECT_EQ(params.ColorMapCount, 1 << c.bits) << c.what;
        }
        const std::vector<TIERGBPixel> palette = PaletteOf(c.what);
        for (size_t k = 0; k < palette.size(); ++k) {
            const TIERGBPixel expected = palette[k];
            // Table entries start at 54, after the 14- and 40-byte headers, and take four bytes
            // each. Only the first three bytes are compared.
            const TIERGBPixel file{bytes.at(54 + 4 * k), bytes.at(54 + 4 * k + 1), bytes.at(54 + 4 * k + 2)};
            EXPECT_TRUE(file.r == expected.r && file.g == expected.g && file.b == expected.b)
                << c.what << ": palette entry " << k;
        }
        // Read back here.
        const TReadResult r = ReadBytes(bytes);
        ASSERT_FALSE(r.Aborted) << c.what;
        // A 1-bit file is read as black and white whatever its two colours: the lighter
        // colour (the second of the palette) is white.
        const bool twoColours = c.bits == 1 && sources.back()->GetPixelFormat() != ie1g;
        // ColorMap is filled in by the writer, and entry 1 is the lighter of the two colours.
        const TIERGBPixel lighter = twoColours ? params.ColorMap.at(1) : TIERGBPixel{};
        for (int32_t y = 0; y < sources.back()->GetHeight(); ++y)
            for (int32_t x = 0; x < sources.back()->GetWidth(); ++x) {
                TIERGBPixel a = PixelOf(*sources.back(), x, y);
                const TIERGBPixel b = PixelOf(*r.Bitmap, x, y);
                if (twoColours)
                    a = a.r == lighter.r && a.g == lighter.g && a.b == lighter.b ? TIERGBPixel{255, 255, 255}
                                                                                 : TIERGBPixel{0, 0, 0};
                // ASSERT stops the case at its first wrong pixel instead of reporting every pixel.
                ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << c.what << " at " << x << "," << y;
            }
        const std::string name = dir.file("w" + std::to_string(i) + ".bmp");
        WriteFileBytes(name, bytes);
        // Files are numbered by case index, and the %d output pattern numbers the converted files
        // in input order, so out-i belongs to case i.
        files += " " + ShellQuote(name);
    }
    // ImageMagick reads them all, in one run.
    const ToolResult r = RunTool(ToolPath("convert") + files + " -depth 8 " + ShellQuote(dir.file("out-%d.pam")));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (size_t i = 0; i < cases.size(); ++i) {
        const TPNM back = ParsePNM(ReadFileBytes(dir.file("out-" + std::to_string(i) + ".pam")));
        TIEBitmap& src = *sources[i];
        ASSERT_EQ(back.Width, src.GetWidth()) << cases[i].what;
        ASSERT_EQ(back.Height, src.GetHeight()) << cases[i].what;
        for (int32_t y = 0; y < back.Height; ++y)
            for (int32_t x = 0; x < back.Width; ++x) {
                const TIERGBPixel a = PixelOf(src, x, y);
                const uint8_t* p = back.Pixel(x, y);
                ASSERT_TRUE(p[0] == a.r && p[1] == a.g && p[2] == a.b) << cases[i].what << " at " << x << "," << y;
                if (cases[i].withAlpha) {
                    ASSERT_EQ(back.Channels, 4) << cases[i].what;
                    // Alpha is compared only for the case written with it, where four channels are
                    // required.
                    ASSERT_EQ(p[3], src.GetAlpha(x, y)) << cases[i].what << " alpha at " << x << "," << y;
                }
            }
    }
}

TEST(BMPWrite, RowLayoutOfSmallFiles)
{
    // 4-bit, 3 x 1: indices 1, 2, 3 -> 0x12 0x30, padded to 4 bytes.
    auto b = MakePalette(3, 1, 4);
    auto* row = static_cast<uint8_t*>(b->GetScanline(0));
    // The other entries of this palette still come from Colour, so only the index bytes are
    // checked.
    row[0] = 1, row[1] = 2, row[2] = 3;
    TIOParamsVals params;
    params.BitsPerSample = 4;
    params.SamplesPerPixel = 1;
    auto bytes = WriteBytes(*b, params);
    const uint32_t offset = LE32At(bytes, 10);
    // 14 + 40 header bytes plus 16 four-byte table entries give 118.
    EXPECT_EQ(offset, 14u + 40 + 16 * 4);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + offset, bytes.end()), (std::vector<uint8_t>{0x12, 0x30, 0, 0}));
    // Both fields hold the 16 entries of a 4-bit table.
    EXPECT_EQ(LE32At(bytes, 46), 16u) << "colours used";
    EXPECT_EQ(LE32At(bytes, 50), 16u) << "colours important";

    // Run-length rows end with 0, 0 and the data with 0, 1; bottom row first.
    auto rle = MakePalette(3, 2, 4);
    // The top row becomes 2, 0, 1 (MakePalette gave 0, 0, 1), and the bottom row is all 1.
    static_cast<uint8_t*>(rle->GetScanline(0))[0] = 2;
    std::memset(rle->GetScanline(1), 1, 3);
    params.BitsPerSample = 8;
    params.BMPCompression = 1;
    bytes = WriteBytes(*rle, params);
    const uint32_t rleOffset = LE32At(bytes, 10);
    const uint8_t* top = static_cast<const uint8_t*>(rle->GetScanline(0));
    // Bottom row 3, 1, then end of line. The top row has three different pixels and so becomes an
    // absolute run 0, 3 padded by one 0 for its odd length, then end of line and end of bitmap.
    // params keeps SamplesPerPixel 1 from the first part.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + rleOffset, bytes.end()),
              (std::vector<uint8_t>{3, 1, 0, 0, 0, 3, top[0], top[1], top[2], 0, 0, 0, 0, 1}));

    // The core header writes no run-length rows and no end-of-bitmap code.
    params.BMPVersion = 2;
    bytes = WriteBytes(*rle, params);
    // 12-byte header, 256 three-byte table entries, and two uncompressed rows of 3 bytes each
    // padded to 4.
    EXPECT_EQ(bytes.size(), 14u + 12 + 256 * 3 + 2 * 4);
}

TEST(BMPWrite, ResolutionRoundTrip)
{
    auto b = MakeRGB(2, 2, 3, false);
    TIOParamsVals params;
    params.SetDpiX(72);
    params.SetDpiY(150);
    const auto bytes = WriteBytes(*b, params);
    // Resolutions are stored in pixels per metre: 72 dpi gives 2835 and 150 dpi gives 5906, both
    // rounded.
    EXPECT_EQ(LE32At(bytes, 38), 2835u);
    EXPECT_EQ(LE32At(bytes, 42), 5906u);
    const TReadResult r = ReadBytes(bytes);
    EXPECT_EQ(r.Params->DpiX, 72);
    EXPECT_EQ(r.Params->DpiY, 150);
    // No resolution in the file: the library's default.
    auto noDpi = bytes;
    // Bytes 38 to 45 hold both resolution fields, so this zeroes both.
    std::fill(noDpi.begin() + 38, noDpi.begin() + 46, uint8_t(0));
    const TReadResult d = ReadBytes(noDpi);
    EXPECT_EQ(d.Params->DpiX, 300);
    EXPECT_EQ(d.Params->DpiY, 300);
}

TEST(BMPWrite, AbortAndFailedWrites)
{
    auto b = MakeRGB(8, 20, 5, false);
    TIOParamsVals params;
    // Aborted from the progress handler: the headers stay unpatched.
    TMemoryStream stream;
    std::atomic<bool> abort{false};
    TIEProgressRecord progress;
    progress.AbortFlag = &abort;
    progress.OnProgress = [&](TObject*, int32_t per) {
        // Aborts once half the rows are reported, so the writer stops partway through.
        if (per >= 50) abort = true;
    };
    WriteBMPStream(&stream, b.get(), params, progress, {});
    EXPECT_TRUE(abort);
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(stream.Memory()),
                               static_cast<const uint8_t*>(stream.Memory()) + stream.Size());
    // Since the write stopped, the file-size field was never filled in and stays 0, and the stream
    // is shorter than the full 14 + 40 + 20 rows x 24 bytes.
    EXPECT_EQ(LE32At(bytes, 2), 0u);
    EXPECT_LT(bytes.size(), 14u + 40 + 20 * 24);

    // A stream that takes nothing: the abort flag reports it.
    class TFullStream : public TMemoryStream {
    public:
        // Every write reports zero bytes taken.
        Integer Write(const void*, Integer) override { return 0; }
    } full;
    std::atomic<bool> failed{false};
    TIEProgressRecord p2;
    p2.AbortFlag = &failed;
    WriteBMPStream(&full, b.get(), params, p2, {});
    EXPECT_TRUE(failed);
}
