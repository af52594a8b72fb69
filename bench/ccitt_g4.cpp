// G4 encoding of a 300 dpi A4 bilevel page (2480 x 3508), timed here and compared with
// libtiff's `tiffcp -c g4` on the same page. Run by hand: bench_ccitt_g4 [repeats]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "codecs/tiff/ccitt.h"
#include "platform/rtl/classes.h"
#include "tests/support/byteorder.h"

namespace {

// Builds a synthetic A4 text page in memory, times this codec's G4 encoding of it row by row, then
// times libtiff's tiffcp copying a 20-page uncompressed TIFF of that page twice, once without
// compression and once with G4. The difference between the two tiffcp runs, divided by the page
// count, separates libtiff's coding cost per page from process start-up and file I/O. The two
// per-page times are then printed as a ratio.
constexpr int32_t Width = 2480, Height = 3508;
// Rows are padded to a multiple of 4 bytes: (2480 + 31) / 32 * 4 = 312, two more than the 310 the
// pixels need.
constexpr int32_t RowBytes = (Width + 31) / 32 * 4;

// A page of text-like marks: lines of glyph boxes made of strokes, 1 = black.
std::vector<uint8_t> MakePage()
{
    std::vector<uint8_t> bits(size_t(RowBytes) * Height);
    // Fixed seed, so every run encodes the same page.
    std::mt19937 rng(42);
    // Bit 7 of each byte is the leftmost pixel.
    auto set = [&](int32_t x, int32_t y) { bits[size_t(y) * RowBytes + x / 8] |= uint8_t(0x80 >> (x % 8)); };
    for (int32_t top = 250; top + 40 < Height - 250; top += 62) {
        for (int32_t left = 240; left + 30 < Width - 240;) {
            const int32_t w = 18 + int32_t(rng() % 14);
            if (rng() % 7 == 0) {  // a space
                left += w;
                continue;
            }
            for (int s = 0; s < 3; ++s) {
                const bool vertical = rng() & 1;
                // Strokes are 4 pixels thick: vertical ones are 40 rows tall at a column offset
                // below w - 4, horizontal ones span the glyph width at a row offset below 36.
                const int32_t pos = int32_t(rng() % uint32_t(vertical ? w - 4 : 36));
                for (int32_t t = 0; t < 4; ++t)
                    for (int32_t i = 0; i < (vertical ? 40 : w); ++i)
                        vertical ? set(left + pos + t, top + i) : set(left + i, top + pos + t);
            }
            left += w + 4;
        }
    }
    return bits;
}

using testsupport::AppendLE16;
using testsupport::AppendLE32;

// An uncompressed WhiteIsZero TIFF of Pages copies of the page (every IFD points at the
// same strip), so that tiffcp's coding time stands out from its start-up.
void WriteRawTIFF(const std::string& name, const std::vector<uint8_t>& bits, int32_t pages)
{
    // The file stores unpadded 310-byte rows, and the strip copy below takes only those bytes from
    // each 312-byte buffer row.
    const uint32_t rowBytes = (Width + 7) / 8;
    // Entry count, nine 12-byte entries and the next-IFD offset make 114 bytes; with 20 pages the
    // strip starts at 8 + 114 * 20 = 2288.
    const uint32_t ifdSize = 2 + 9 * 12 + 4;
    const uint32_t dataOffset = 8 + ifdSize * uint32_t(pages);
    std::vector<uint8_t> f = {'I', 'I', 42, 0};
    AppendLE32(f, 8);
    // Tag, type (3 SHORT, 4 LONG), count and value, in ascending tag order as TIFF requires;
    // photometric 0 is WhiteIsZero, so the page's 1 bits read as black.
    const uint16_t tags[][4] = {{256, 4, 1, 0}, {257, 4, 1, 0}, {258, 3, 1, 1}, {259, 3, 1, 1}, {262, 3, 1, 0},
                                {273, 4, 1, 0}, {277, 3, 1, 1}, {278, 4, 1, 0}, {279, 4, 1, 0}};
    for (int32_t p = 0; p < pages; ++p) {
        AppendLE16(f, 9);
        for (const auto& t : tags) {
            AppendLE16(f, t[0]);
            AppendLE16(f, t[1]);
            AppendLE32(f, t[2]);
            uint32_t value = t[3];
            if (t[0] == 256) value = Width;
            if (t[0] == 257 || t[0] == 278) value = Height;
            if (t[0] == 273) value = dataOffset;
            if (t[0] == 279) value = rowBytes * Height;
            AppendLE32(f, value);
        }
        // The last IFD ends the chain with offset 0.
        AppendLE32(f, p + 1 < pages ? 8 + ifdSize * uint32_t(p + 1) : 0);
    }
    for (int32_t y = 0; y < Height; ++y) f.insert(f.end(), &bits[size_t(y) * RowBytes], &bits[size_t(y) * RowBytes] + rowBytes);
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::atoi(argv[1]) : 20;
    const std::vector<uint8_t> page = MakePage();
    // Called before the timed loop, so its cost stays out of the measurement.
    InitCCITTCodec();

    double best = 1e9;
    int64_t coded = 0;
    // Stream, pending bits and reference line start fresh in each repeat; coded keeps the size
    // from the last one.
    for (int r = 0; r < repeats; ++r) {
        TMemoryStream stream;
        uint8_t pendingByte = 0;
        int32_t pendingBits = 0;
        TCCITTReferenceLine ref;
        bool failed = false;
        const auto t0 = std::chrono::steady_clock::now();
        for (int32_t y = 0; y < Height; ++y)
            EncodeG4FaxLine(&page[size_t(y) * RowBytes], Width, &stream, pendingByte, pendingBits, ref, &failed, 1);
        // The closing call with no row is inside the timed span, so its work counts too.
        EncodeG4FaxLine(nullptr, Width, &stream, pendingByte, pendingBits, ref, &failed, 1);
        best = std::min(best, Seconds(std::chrono::steady_clock::now() - t0));
        coded = stream.Size();
    }
    std::printf("this codec: G4 encode %dx%d in %.2f ms (best of %d), %lld bytes\n", Width, Height, best * 1000,
                repeats, static_cast<long long>(coded));

    const auto dir = std::filesystem::temp_directory_path() / "bench_ccitt_g4";
    std::filesystem::create_directories(dir);
    const std::string raw = (dir / "page.tif").string(), g4 = (dir / "g4.tif").string();
    constexpr int32_t Pages = 20;
    WriteRawTIFF(raw, page, Pages);
    // tiffcp is timed as a whole process; the same copy without compression gives the part
    // that is start-up and file I/O.
    auto timeTool = [&](const std::string& compression, double& best) {
        const std::string cmd = "/usr/bin/tiffcp -c " + compression + " -r " + std::to_string(Height) + " " + raw +
                                " " + g4;
        best = 1e9;
        for (int r = 0; r < repeats; ++r) {
            const auto t0 = std::chrono::steady_clock::now();
            if (std::system(cmd.c_str()) != 0) return false;
            best = std::min(best, Seconds(std::chrono::steady_clock::now() - t0));
        }
        return true;
    };
    double bestNone = 0, bestTool = 0;
    if (!timeTool("none", bestNone) || !timeTool("g4", bestTool)) {
        std::printf("tiffcp failed\n");
        return 1;
    }
    // Timing noise can make this zero or negative, so the ratio is printed only when it is
    // positive.
    const double perPage = (bestTool - bestNone) / Pages;
    std::printf("tiffcp, %d pages: -c g4 %.2f ms, -c none %.2f ms (best of %d): G4 coding %.2f ms per page\n", Pages,
                bestTool * 1000, bestNone * 1000, repeats, perPage * 1000);
    if (perPage > 0) std::printf("ratio this codec / libtiff's G4 coding: %.2f\n", best / perPage);
    std::filesystem::remove_all(dir);
    return 0;
}
