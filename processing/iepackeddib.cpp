/*
 * Parses a packed DIB, sizes Dest's DIB section to 1 or 24 bits, and lets the DrawDib API convert
 * the pixels while drawing them into Dest's device context. ParsePackedDIB supplies a filled
 * BITMAPINFO and the offset of the pixels; PixelsFollow and a length check decide whether pixels
 * taken from the block may be drawn.
 */
#include "processing/iepackeddib.h"

#include <cstdlib>

#include "core/iedibbitmap.h"
#include "platform/gfx/drawdib.h"

namespace {

// Whether the pixels follow the table at all: 32-bit DIBs only when uncompressed or with
// bit fields; run-length data is never drawn here (its length is not known in advance).
bool PixelsFollow(const BITMAPINFOHEADER& h) {
    switch (h.biBitCount) {
        case 1:
        case 4:
        case 8:
        case 24: return h.biCompression == BI_RGB;
        case 16:
        case 32: return h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS;
        default: return false;
    }
}

}  // namespace

int32_t PackedDIBToDibbitmap(const void* DIB, size_t Size, TIEDibbitmap* Dest, const void* Bits) {
    BITMAPINFO info;
    const size_t offset = ParsePackedDIB(DIB, Size, info);
    if (offset == 0) return 0;
    const BITMAPINFOHEADER& h = info.bmiHeader;
    const int32_t bitCount = h.biBitCount;
    const int32_t width = h.biWidth;
    // A negative height (top-down rows) counts by its magnitude; INT32_MIN has no positive
    // counterpart in 32 bits, so it is treated as zero.
    const int32_t height = h.biHeight == INT32_MIN ? 0 : std::abs(h.biHeight);
    // The bit count is returned even when nothing is drawn.
    if (width <= 0 || height <= 0) return bitCount;
    switch (bitCount) {
        case 1:
            if (!Dest->AllocateBits(width, height, 1)) return bitCount;
            break;
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            if (!Dest->AllocateBits(width, height, 24)) return bitCount;
            break;
        default: return bitCount;
    }
    const void* pixels = Bits;
    if (pixels == nullptr) {
        if (!PixelsFollow(h)) return bitCount;
        // Rows are padded to whole 32-bit words: width 10 at 24 bits gives (240 + 31) / 32 * 4 =
        // 32 bytes.
        const uint64_t rowBytes = (static_cast<uint64_t>(width) * static_cast<uint64_t>(bitCount) + 31) / 32 * 4;
        // The product is formed in 64 bits so a huge width times height cannot wrap around.
        if (rowBytes * static_cast<uint64_t>(height) > Size - offset) return bitCount;
        pixels = static_cast<const uint8_t*>(DIB) + offset;
    }
    HDRAWDIB drawer = DrawDibOpen();
    DrawDibDraw(drawer, Dest->DC, 0, 0, width, height, &info, pixels, 0, 0, width, height, 0);
    DrawDibClose(drawer);
    return bitCount;
}
