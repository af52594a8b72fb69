/*
 * Turns a bitmap upright by its EXIF orientation. ApplyEXIFOrientation rejects values outside 2..8
 * and empty images, then calls Reorient for the pixels and, separately, for the alpha channel.
 * Reorient allocates a new bitmap with the turned dimensions and copies the source rows into one
 * packed buffer. It fills each destination pixel by asking TSourceMap which source pixel lands
 * there. The turned storage then replaces the image's own.
 */
#include "io/ieexiforientation.h"

#include <cstring>
#include <vector>

#include "core/iebitmap.h"

namespace {

// Where dest pixel (x, y) comes from in a w x h source.
struct TSourceMap {
    // W and H are the source's dimensions. For example, orientation 6 with W=4 and H=3 maps
    // destination (0,0) to source (0,2), so the bottom-left source pixel becomes top-left.
    int32_t Orientation, W, H;
    void operator()(int32_t x, int32_t y, int32_t& sx, int32_t& sy) const
    {
        switch (Orientation) {
            case 2: sx = W - 1 - x; sy = y; break;
            case 3: sx = W - 1 - x; sy = H - 1 - y; break;
            case 4: sx = x; sy = H - 1 - y; break;
            case 5: sx = y; sy = x; break;
            case 6: sx = y; sy = H - 1 - x; break;
            case 7: sx = W - 1 - y; sy = H - 1 - x; break;
            default: sx = W - 1 - y; sy = x; break;  // 8
        }
    }
};

// The image's rows packed one after another, so that columns can be read at random.
std::vector<uint8_t> PackedRows(TIEBitmap& image, size_t rowBytes)
{
    // The rows are laid out with no padding, so row sy starts at rowBytes * sy.
    std::vector<uint8_t> all(rowBytes * size_t(image.GetHeight()));
    for (int32_t y = 0; y < image.GetHeight(); ++y)
        std::memcpy(all.data() + rowBytes * y, image.GetScanline(y), rowBytes);
    return all;
}

void Reorient(TIEBitmap& source, TIEBitmap& dest, int32_t orientation)
{
    const int32_t w = source.GetWidth(), h = source.GetHeight();
    // Orientations 5 to 8 swap the axes, so the destination is h wide and w high.
    const bool turns = orientation >= 5;
    const TIEPixelFormat format = source.GetPixelFormat();
    dest.Allocate(turns ? h : w, turns ? w : h, format);
    source.CopyPaletteTo(&dest);
    dest.PaletteUsed = source.PaletteUsed;
    const int32_t bits = IEBitsPerPixel[format];
    // Rounded up to whole bytes. For example, a width of 10 at 1 bit per pixel needs 2 bytes.
    const size_t rowBytes = (size_t(w) * bits + 7) / 8;
    const std::vector<uint8_t> src = PackedRows(source, rowBytes);
    const TSourceMap map{orientation, w, h};
    const int32_t bytes = bits / 8;
    for (int32_t y = 0; y < dest.GetHeight(); ++y) {
        auto* row = static_cast<uint8_t*>(dest.GetScanline(y));
        // A 1-bit row is cleared first because the loop below only ORs set bits into it.
        if (bits == 1) std::memset(row, 0, (size_t(dest.GetWidth()) + 7) / 8);
        for (int32_t x = 0; x < dest.GetWidth(); ++x) {
            int32_t sx = 0, sy = 0;
            map(x, y, sx, sy);
            const uint8_t* s = src.data() + rowBytes * sy;
            if (bits == 1) {
                // Bits are numbered from the most significant one, so pixel 0 is 0x80 of byte 0.
                if (s[sx >> 3] & (0x80 >> (sx & 7))) row[x >> 3] |= uint8_t(0x80 >> (x & 7));
            } else {
                std::memcpy(row + size_t(x) * bytes, s + size_t(sx) * bytes, bytes);
            }
        }
    }
}

}  // namespace

void ApplyEXIFOrientation(TIEBitmap& image, int32_t orientation)
{
    // Orientation 1 is already upright, and anything else is not an EXIF orientation.
    if (orientation < 2 || orientation > 8) return;
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0 || image.GetPixelFormat() == ieNoFormat) return;
    // A separate bitmap receives the result because its width and height may be swapped relative
    // to the image.
    TIEBitmap turned;
    Reorient(image, turned, orientation);
    if (image.HasAlphaBitmap()) {
        TIEBitmap alpha;
        Reorient(*image.GetAlphaBitmap(), alpha, orientation);
        // The alpha channel is turned with the same orientation so it stays aligned with the
        // pixels.
        turned.GetAlphaBitmap()->Assign(&alpha);
        turned.AlphaFull = image.AlphaFull;
    }
    turned.MoveStorageTo(&image);
}
