// Importing a framework TBitmap of any pixel format into a TIEBitmap.
#include <algorithm>
#include <cstring>
#include <memory>

#include "core/ieaccessscope.h"
#include "core/iebitmap.h"
#include "core/iesizes.h"
#include "platform/gfx/bitmap.h"

namespace {

// Reads one colour-table entry into blue, green, red order; an index the bitmap does not return
// gives black.
TIERGBPixel TableEntry(const TBitmap& bitmap, int32_t index) {
    TRGBQuad q;
    if (bitmap.GetColorTable(index, 1, &q) != 1) return TIERGBPixel{0, 0, 0};
    return TIERGBPixel{q.rgbBlue, q.rgbGreen, q.rgbRed};
}

// 15 and 16-bit pixels: 5 bits per channel (the 16-bit one with 6 bits of green),
// each widened by shifting left.
TIERGBPixel Unpack15(uint16_t v) {
    // Bits 0 to 4 are blue, 5 to 9 green and 10 to 14 red; 0x7FFF widens to 248 in each channel,
    // not 255.
    return TIERGBPixel{static_cast<uint8_t>((v & 31) << 3), static_cast<uint8_t>(((v >> 5) & 31) << 3),
                       static_cast<uint8_t>(((v >> 10) & 31) << 3)};
}
TIERGBPixel Unpack16(uint16_t v) {
    // Red is the top five bits and green six bits shifted by 2, so full green is 252 and full red
    // or blue 248.
    return TIERGBPixel{static_cast<uint8_t>((v & 31) << 3), static_cast<uint8_t>(((v >> 5) & 63) << 2),
                       static_cast<uint8_t>((v >> 11) << 3)};
}

// A 1-bit bitmap that is not monochrome keeps its two colours as an ie8p palette; formats not
// listed give ieNoFormat and nothing is imported.
TIEPixelFormat ImportedFormat(TBitmap& bitmap) {
    switch (bitmap.PixelFormat()) {
        case pf1bit: return bitmap.Monochrome() ? ie1g : ie8p;
        case pf4bit: case pf8bit: return ie8p;
        case pf15bit: case pf16bit: case pf24bit: return ie24RGB;
        case pf32bit: return ie32RGB;
        default: return ieNoFormat;
    }
}

void ImportRows(TIEBitmap& image, TBitmap& bitmap) {
    const int32_t width = image.GetWidth();
    const TPixelFormat pf = bitmap.PixelFormat();
    // Palette entries past those the source format can index (2, 16 or 256) are set to black.
    const int32_t paletteEntries = pf == pf1bit ? 2 : pf == pf4bit ? 16 : 256;
    if (image.GetPixelFormat() == ie8p)
        for (int32_t i = 0; i < 256; ++i)
            image.SetPaletteColor(i, i < paletteEntries ? TableEntry(bitmap, i) : TIERGBPixel{0, 0, 0});
    // Raw copies never take more than the shorter of the two row lengths.
    const size_t common = static_cast<size_t>(std::min(image.GetRowLength(), bitmap.RowLength()));
    TIEAccessScope writing(&image, iedWrite);
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        const uint8_t* src = bitmap.ScanLine(y);
        auto* dst = static_cast<uint8_t*>(image.GetScanline(y));
        switch (pf) {
            case pf1bit:
                if (image.GetPixelFormat() == ie1g) {
                    std::memcpy(dst, src, common);
                } else {
                    // Expands each bit, most significant first, into a palette index of 0 or 1.
                    for (int32_t x = 0; x < width; ++x) dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
                }
                break;
            case pf4bit:
                // Even pixels take the high nibble of their byte, odd pixels the low one.
                for (int32_t x = 0; x < width; ++x) dst[x] = (x & 1) ? src[x >> 1] & 15 : src[x >> 1] >> 4;
                break;
            case pf15bit:
            case pf16bit:
                for (int32_t x = 0; x < width; ++x) {
                    uint16_t v;
                    std::memcpy(&v, src + 2 * x, 2);
                    const TIERGBPixel p = pf == pf15bit ? Unpack15(v) : Unpack16(v);
                    std::memcpy(dst + 3 * x, &p, 3);
                }
                break;
            default:
                // pf8bit, pf24bit and pf32bit rows are copied byte for byte into ie8p, ie24RGB and
                // ie32RGB rows.
                std::memcpy(dst, src, common);
                break;
        }
    }
    // Pushes the rows just written to the image's temporary file, as ConvertRows does for its
    // destination.
    image.ReleaseFileRows();
}

}  // namespace

void TIEBitmap::ImportFromTBitmap(TBitmap* bitmap) {
    if (bitmap == nullptr) return;
    if (Location != ieTBitmap) {
        const TIEPixelFormat format = ImportedFormat(*bitmap);
        // If Allocate returns false no rows are copied; AlphaFull is cleared in both cases.
        if (format != ieNoFormat && Allocate(bitmap->Width(), bitmap->Height(), format))
            ImportRows(*this, *bitmap);
        AlphaFull = false;
        return;
    }
    const TPixelFormat pf = bitmap->PixelFormat();
    // The framework path keeps only 1, 24 or 32-bit bitmaps, so any other source bitmap is itself
    // switched to pf24bit before the copy, which changes the caller's bitmap.
    if (pf != pf1bit && pf != pf24bit && pf != pf32bit) bitmap->SetPixelFormat(pf24bit);
    if (FrameworkBitmap == nullptr) {
        FrameworkBitmap = std::make_unique<TBitmap>().release();  // freed by IEFreeTBitmap
        FrameworkBitmapNotOwned = false;
    }
    FrameworkBitmap->Assign(*bitmap);
    Width = FrameworkBitmap->Width();
    Height = FrameworkBitmap->Height();
    // Width, height and format come from the copy, then row length and row table are rebuilt to
    // match, as TakeFormat does for framework conversions.
    PixelFormat = FrameworkBitmap->PixelFormat() == pf1bit   ? ie1g
                  : FrameworkBitmap->PixelFormat() == pf32bit ? ie32RGB
                                                              : ie24RGB;
    BitCount = IEBitsPerPixel[PixelFormat];
    ChannelCount = IEChannelsPerPixel[PixelFormat];
    RowLength = CalcRowLength(Width, BitCount, RowAlignment);
    BuildRowTable();
    AlphaFull = false;
}
