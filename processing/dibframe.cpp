/*
 * Turns one stored bitmap frame into a 24-bit or 1-bit TIEBitmap; the frame is a header followed
 * by its colour table or masks and its pixel data. CopyDIBFrameToBitmap reads the header into a
 * FrameInfo and allocates the bitmap. It then sends compression values 0 to 3 to CopyUncompressed,
 * which picks a copier by bit count, and any other value to the kYUVLayouts entry with that
 * FOURCC. The YUV routines share ConvertPacked and ConvertPlanar, which walk the source in memory
 * order and write blue, green and red bytes through YUVToRGBPixel. Uncompressed copies always put
 * the first stored row in the last image row.
 */
#include "processing/dibframe.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/iebitmap.h"
#include "core/iebits.h"
#include "platform/rtl/byteorder.h"

namespace {

uint8_t* Row(TIEBitmap& bitmap, int32_t y) { return static_cast<uint8_t*>(bitmap.GetScanline(y)); }

int32_t ImageRow(int32_t sourceRow, int32_t height, bool topDown)
{
    // With h = 4 and topDown false, source row 0 lands in image row 3 and source row 3 in image
    // row 0.
    return topDown ? sourceRow : height - 1 - sourceRow;
}

// Shifts right by s, or left by -s when s is negative (narrow or odd masks), and keeps
// 8 bits.
uint8_t ShiftToByte(uint32_t value, int32_t s)
{
    // Shifting a 32-bit value by 32 or more is undefined in C++, so such counts give 0 before any
    // shift happens.
    if (s >= 32 || s <= -32) return 0;
    return static_cast<uint8_t>((s >= 0 ? value >> s : value << -s) & 0xFF);
}

struct Sample {
    int32_t y, u, v;
};

// Packed layouts: groups of groupPixels pixels in groupBytes bytes, rows contiguous.
// A last group that reaches past the row is converted only for the pixels inside it.
template <typename SampleOf>
void ConvertPacked(const uint8_t* src, TIEBitmap& bitmap, bool topDown, int32_t groupPixels,
                   int32_t groupBytes, SampleOf sampleOf)
{
    const int32_t w = bitmap.GetWidth();
    const int32_t h = bitmap.GetHeight();
    for (int32_t i = 0; i < h; ++i) {
        uint8_t* row = Row(bitmap, ImageRow(i, h, topDown));
        // src moves on by a whole group each step, even for a final partial group. With w = 5 and
        // two pixels in four bytes, groups start at x = 0, 2 and 4, the last converts only pixel
        // 4, and src ends 12 bytes on.
        for (int32_t x = 0; x < w; x += groupPixels, src += groupBytes) {
            for (int32_t k = 0; k < groupPixels && x + k < w; ++k) {
                // sampleOf gets the group's first byte and the pixel's index k within it, so each
                // layout only says where its bytes sit.
                const Sample s = sampleOf(src, k);
                YUVToRGBPixel(s.y, s.u, s.v, row + 3 * (x + k));
            }
        }
    }
}

// Planar layouts: a Y plane of width x height, then two chroma planes subsampled by
// step in both directions (sizes rounded up, as producers of odd sizes store them).
void ConvertPlanar(const uint8_t* src, TIEBitmap& bitmap, bool topDown, int32_t step, bool uFirst)
{
    const int32_t w = bitmap.GetWidth();
    const int32_t h = bitmap.GetHeight();
    // w = 5, h = 3 and step 2 give 3 x 2 chroma samples, so the Y plane takes 15 bytes and each
    // chroma plane 6.
    const size_t chromaWidth = static_cast<size_t>((w + step - 1) / step);
    const size_t chromaHeight = static_cast<size_t>((h + step - 1) / step);
    const uint8_t* first = src + static_cast<size_t>(w) * static_cast<size_t>(h);
    const uint8_t* second = first + chromaWidth * chromaHeight;
    // I420 stores U before V; YV12 and YVU9 pass uFirst false because their V plane comes first.
    const uint8_t* uRow = uFirst ? first : second;
    const uint8_t* vRow = uFirst ? second : first;
    const uint8_t* yRow = src;
    for (int32_t i = 0; i < h; ++i) {
        uint8_t* row = Row(bitmap, ImageRow(i, h, topDown));
        for (int32_t x = 0; x < w; ++x)
            YUVToRGBPixel(yRow[x], uRow[x / step], vRow[x / step], row + 3 * x);
        yRow += w;
        // Chroma rows advance after every step luma rows: with step 2, rows 0 and 1 read chroma
        // row 0 and row 2 reads chroma row 1.
        if ((i + 1) % step == 0) {
            uRow += chromaWidth;
            vRow += chromaWidth;
        }
    }
}

// Widens a field of the given bit width to 8 bits by repeating its high bits.
int32_t Widen(uint32_t value, int32_t bits)
{
    // With 5 bits, 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132; bits must lie in 4..8
    // for both shift counts to stay non-negative.
    return static_cast<int32_t>((value << (8 - bits)) | (value >> (2 * bits - 8)));
}

using LayoutRoutine = void (*)(const uint8_t*, TIEBitmap&, bool);

// bottomUpForPositiveHeight marks layouts whose rows run bottom-up when the header's height is
// positive, the reverse of the others.
struct YUVLayout {
    uint32_t fourcc;
    LayoutRoutine routine;
    bool bottomUpForPositiveHeight;
};

// Several codes share a routine because they store the same byte order; the search stops at the
// first match.
const YUVLayout kYUVLayouts[] = {
    {IEFourCC('I', '4', '2', '0'), ConvertI420, false}, {IEFourCC('I', 'Y', 'U', 'V'), ConvertI420, false},
    {IEFourCC('Y', 'V', '1', '2'), ConvertYV12, false}, {IEFourCC('Y', 'V', 'U', '9'), ConvertYVU9, false},
    {IEFourCC('Y', 'U', 'Y', '2'), ConvertYUY2, false}, {IEFourCC('Y', 'U', 'N', 'V'), ConvertYUY2, false},
    {IEFourCC('U', 'Y', 'V', 'Y'), ConvertUYVY, false}, {IEFourCC('U', 'Y', 'N', 'V'), ConvertUYVY, false},
    {IEFourCC('c', 'y', 'u', 'v'), ConvertUYVY, true},  {IEFourCC('Y', 'V', 'Y', 'U'), ConvertYVYU, false},
    {IEFourCC('I', 'Y', 'U', '1'), ConvertIYU1, false}, {IEFourCC('I', 'Y', 'U', '2'), ConvertIYU2, false},
    {IEFourCC('Y', '4', '1', 'P'), ConvertY41P, true},  {IEFourCC('Y', '2', '1', '1'), ConvertY211, false},
    {IEFourCC('C', 'L', 'J', 'R'), ConvertCLJR, false},
};

struct FrameInfo {
    const uint8_t* header;
    uint32_t headerSize;
    int32_t width;
    int32_t height;
    int32_t bitCount;
    uint32_t compression;
    uint32_t colorsUsed;
    int32_t rowBytes;
};

// Indexed frames: each pixel's index picks a colour-table entry; indexes past the
// table give black instead of reading beyond it.
void CopyIndexed(const FrameInfo& f, TIEBitmap& bitmap, const uint8_t* pixels)
{
    // A colorsUsed of 0 means a full table: 16 entries at 4 bits and 256 at 8.
    const uint32_t entries = f.colorsUsed != 0 ? f.colorsUsed : (1u << f.bitCount);
    const uint8_t* table = f.header + f.headerSize;
    // Each table entry takes four bytes, of which the first three are copied as blue, green and
    // red. Unless given separately, the pixels start entries x 4 bytes after the table.
    const uint8_t* src = pixels ? pixels : table + static_cast<size_t>(entries) * 4;
    const int32_t perByte = 8 / f.bitCount;
    const uint32_t mask = (1u << f.bitCount) - 1;
    for (int32_t y = f.height - 1; y >= 0; --y, src += f.rowBytes) {
        uint8_t* row = Row(bitmap, y);
        for (int32_t x = 0; x < f.width; ++x) {
            // Pixels are packed from the high bits down: at 4 bits, x = 3 reads byte 1 with shift
            // (2 - 1 - 1) x 4 = 0, its low nibble.
            const int32_t shift = (perByte - 1 - x % perByte) * f.bitCount;
            const uint32_t index = (src[x / perByte] >> shift) & mask;
            uint8_t* out = row + 3 * x;
            if (index < entries)
                std::memcpy(out, table + static_cast<size_t>(index) * 4, 3);
            else
                std::memset(out, 0, 3);
        }
    }
}

void Copy16(const FrameInfo& f, TIEBitmap& bitmap, const uint8_t* pixels)
{
    uint32_t red = 0, green = 0, blue = 0;
    const uint8_t* after = f.header + f.headerSize;
    // Compression 0 uses the fixed 5-5-5 masks; compression 3 reads red, green and blue masks just
    // after the header, and the pixels follow them.
    if (f.compression == 0) {
        red = 0x7C00;
        green = 0x03E0;
        blue = 0x001F;
    } else if (f.compression == 3) {
        red = GetLE<uint32_t>(after);
        green = GetLE<uint32_t>(after + 4);
        blue = GetLE<uint32_t>(after + 8);
        after += 12;
    }
    const int32_t nr = BitMaskWidth(red), ng = BitMaskWidth(green), nb = BitMaskWidth(blue);
    const uint8_t* src = pixels ? pixels : after;
    for (int32_t y = f.height - 1; y >= 0; --y, src += f.rowBytes) {
        uint8_t* row = Row(bitmap, y);
        for (int32_t x = 0; x < f.width; ++x) {
            const uint32_t p = GetLE<uint16_t>(src + 2 * x);
            uint8_t* out = row + 3 * x;
            // Each field's top bit is aligned with bit 7, assuming red above green above blue.
            // With 5-bit widths red shifts right by 7, green right by 2 and blue left by 3, so
            // 0x001F becomes 0xF8.
            out[2] = ShiftToByte(p & red, nr + ng + nb - 8);
            out[1] = ShiftToByte(p & green, ng + nb - 8);
            out[0] = ShiftToByte(p & blue, -(8 - nb));
        }
    }
}

// bytesPerRow is the part of a row that is copied, while src steps by the padded rowBytes.
void CopyRows(const FrameInfo& f, TIEBitmap& bitmap, const uint8_t* src, size_t bytesPerRow)
{
    for (int32_t y = f.height - 1; y >= 0; --y, src += f.rowBytes)
        std::memcpy(Row(bitmap, y), src, bytesPerRow);
}

void Copy32(const FrameInfo& f, TIEBitmap& bitmap, const uint8_t* pixels)
{
    // With compression 3 the 12 bytes of masks before the pixels are skipped; the fourth byte of
    // each pixel is dropped.
    const uint8_t* src = pixels ? pixels : f.header + f.headerSize + (f.compression == 3 ? 12 : 0);
    for (int32_t y = f.height - 1; y >= 0; --y, src += f.rowBytes) {
        uint8_t* row = Row(bitmap, y);
        for (int32_t x = 0; x < f.width; ++x) std::memcpy(row + 3 * x, src + 4 * x, 3);
    }
}

void CopyUncompressed(const FrameInfo& f, TIEBitmap& bitmap, const uint8_t* pixels)
{
    switch (f.bitCount) {
    // One-bit rows are copied as packed bits into the ie1g bitmap, and the colour table is only
    // skipped: width 10 copies (10 + 7) / 8 = 2 bytes a row.
    case 1: {
        const uint8_t* table = f.header + f.headerSize;
        const uint32_t entries = f.colorsUsed != 0 ? f.colorsUsed : 2;
        CopyRows(f, bitmap, pixels ? pixels : table + static_cast<size_t>(entries) * 4,
                 (static_cast<size_t>(f.width) + 7) / 8);
        break;
    }
    case 4:
    case 8:
        CopyIndexed(f, bitmap, pixels);
        break;
    case 16:
        Copy16(f, bitmap, pixels);
        break;
    case 24:
        // Other compression values here, and unlisted bit counts, copy nothing and leave the
        // allocated bitmap as it is.
        if (f.compression == 0)
            CopyRows(f, bitmap, pixels ? pixels : f.header + f.headerSize, static_cast<size_t>(f.width) * 3);
        break;
    case 32:
        if (f.compression == 0 || f.compression == 3) Copy32(f, bitmap, pixels);
        break;
    default:
        break;
    }
}

}  // namespace

void YUVToRGBPixel(int32_t y, int32_t u, int32_t v, uint8_t* out)
{
    // Luma 16 maps to 0, so y = 16 with u = v = 128 gives black, and y = 235 gives 1.164 x 219 =
    // 254.9, which rounds to 255.
    const long double l = 1.164L * (y - 16);
    const long double du = u - 128;
    const long double dv = v - 128;
    // The results are in output order: blue, green, red.
    const long double bgr[3] = {l + 2.018L * du, l - 0.813L * dv - 0.391L * du, l + 1.596L * dv};
    for (int i = 0; i < 3; ++i) {
        const long double r = std::nearbyint(bgr[i]);  // the default mode rounds halves to even
        out[i] = static_cast<uint8_t>(std::clamp<long double>(r, 0, 255));
    }
}

void ConvertI420(const uint8_t* pixels, TIEBitmap& bitmap, bool topDown)
{
    ConvertPlanar(pixels, bitmap, topDown, 2, true);
}

void ConvertYV12(const uint8_t* pixels, TIEBitmap& bitmap, bool topDown)
{
    ConvertPlanar(pixels, bitmap, topDown, 2, false);
}

void ConvertYVU9(const uint8_t* pixels, TIEBitmap& bitmap, bool topDown)
{
    ConvertPlanar(pixels, bitmap, topDown, 4, false);
}

void ConvertYUY2(const uint8_t* pixels, TIEBitmap& bitmap, bool topDown)
{
    ConvertPacked(pixels, bitmap, topDown, 2, 4,
                  [](const uint8_t* g, int32_t k) { return Sample{g[2 * k], g[1], g[3]}; });
}

void ConvertUYVY(const uint8_t* pixels, TIEBitmap& bitmap, bool topDown)
{
    ConvertPacked(pixels, bitmap, topDown, 2, 4,
                  [](const uint8_t* g, int32_t k) { return Sample{g[1 + 2 * k], g[0], g[2]}; });
}

void ConvertYVYU(const uint8_t* pixels, TIEBitmap& bitmap, bool topDown)
{
    ConvertPacked(pixels, bitmap, topDown, 2, 4,
                  [](const uint8_t* g, int32_t k) { return Sample{g[2 * k], g[3], g[1]}; });
}

void ConvertIYU1(const uint8_t* pixels, TIEBitmap& bitmap, bool topDown)
{
    static constexpr int kY[4] = {1, 2, 4, 5};  // U Y0 Y1 V Y2 Y3
    ConvertPacked(pixels, bitmap, topDown, 4, 6,
                  [](const uint8_t* g, int32_t k) { return Sample{g[kY[k]], g[0], g[3]}; });
}

void ConvertIYU2(const uint8_t* pixels, TIEBitmap& bitmap, bool topDown)
{
    ConvertPacked(pixels, bitmap, topDown, 1, 3,
                  [](const uint8_t* g, int32_t) { return Sample{g[1], g[0], g[2]}; });
}

void ConvertY41P(const uint8_t* pixels, TIEBitmap& bitmap, bool topDown)
{
    // U0 Y0 V0 Y1 U4 Y2 V4 Y3 Y4 Y5 Y6 Y7
    static constexpr int kY[8] = {1, 3, 5, 7, 8, 9, 10, 11};
    ConvertPacked(pixels, bitmap, topDown, 8, 12, [](const uint8_t* g, int32_t k) {
        return k < 4 ? Sample{g[kY[k]], g[0], g[2]} : Sample{g[kY[k]], g[4], g[6]};
    });
}

void ConvertY211(const uint8_t* pixels, TIEBitmap& bitmap, bool topDown)
{
    // Ya U Yb V: pixels 0 and 1 take Ya, 2 and 3 take Yb
    ConvertPacked(pixels, bitmap, topDown, 4, 4,
                  [](const uint8_t* g, int32_t k) { return Sample{k < 2 ? g[0] : g[2], g[1], g[3]}; });
}

void ConvertCLJR(const uint8_t* pixels, TIEBitmap& bitmap, bool topDown)
{
    // 5-bit luma and 6-bit chroma fields are widened to 8 bits: unwidened they would
    // make every frame nearly black.
    ConvertPacked(pixels, bitmap, topDown, 4, 4, [](const uint8_t* g, int32_t k) {
        // Each little-endian word holds four pixels: V in bits 0..5, U in 6..11, and 5-bit lumas
        // from bit 12 up, so pixel k = 2 reads bits 22..26.
        const uint32_t word = GetLE<uint32_t>(g);
        const uint32_t v = word & 0x3F, u = (word >> 6) & 0x3F;
        const uint32_t luma = (word >> (12 + 5 * k)) & 0x1F;
        return Sample{Widen(luma, 5), Widen(u, 6), Widen(v, 6)};
    });
}

int32_t CopyDIBFrameToBitmap(const void* header, TIEBitmap& bitmap, const void* pixels)
{
    if (!header) return 0;
    const auto* h = static_cast<const uint8_t*>(header);
    FrameInfo f;
    f.header = h;
    // Offsets follow the stored header layout; the colour table or masks start headerSize bytes
    // in.
    f.headerSize = GetLE<uint32_t>(h);
    f.width = static_cast<int32_t>(GetLE<uint32_t>(h + 4));
    f.height = static_cast<int32_t>(GetLE<uint32_t>(h + 8));
    f.bitCount = GetLE<uint16_t>(h + 14);
    f.compression = GetLE<uint32_t>(h + 16);
    f.colorsUsed = GetLE<uint32_t>(h + 32);
    // Widths are multiplied in 64 bits before rows are padded to four bytes: width 10 at 24 bits
    // gives (240 + 31) / 32 x 4 = 32 bytes.
    f.rowBytes = static_cast<int32_t>(((static_cast<int64_t>(f.width) * f.bitCount + 31) / 32) * 4);

    // A failed allocation returns the bit count without copying anything.
    if (!bitmap.Allocate(f.width, f.height, f.bitCount == 1 ? ie1g : ie24RGB)) return f.bitCount;
    const auto* given = static_cast<const uint8_t*>(pixels);

    if (f.compression <= 3) {
        CopyUncompressed(f, bitmap, given);
        return f.bitCount;
    }
    for (const YUVLayout& layout : kYUVLayouts) {
        if (layout.fourcc != f.compression) continue;
        // Most layouts are top-down for a positive height, while cyuv and Y41P are bottom-up then;
        // a negative height flips either case.
        const bool topDown = layout.bottomUpForPositiveHeight ? f.height < 0 : f.height > 0;
        layout.routine(given ? given : h + f.headerSize, bitmap, topDown);
        break;
    }
    // An unknown FOURCC leaves the bitmap allocated but unfilled.
    return f.bitCount;
}
