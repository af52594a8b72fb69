/*
 * Draws packed DIBs through StretchDIBits behind a handle API in which every handle points at one
 * process-wide object, and parses the header and colour table of a packed DIB block.
 * ParsePackedDIB yields the BITMAPINFO and pixel offset that DrawDibDraw then takes.
 */
#include "platform/gfx/drawdib.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/rtl/byteorder.h"

struct TDrawDibObject {
    int unused = 0;
};

namespace {
// The object is created on first use and lives until the process ends; DrawDibClose never frees
// it.
std::unique_ptr<TDrawDibObject>& Shared() {
    static std::unique_ptr<TDrawDibObject> object = std::make_unique<TDrawDibObject>();
    return object;
}
}  // namespace

// Every handle is the same stateless drawer.
HDRAWDIB DrawDibOpen() { return Shared().get(); }

bool DrawDibClose(HDRAWDIB handle) { return handle != nullptr; }

bool DrawDibDraw(HDRAWDIB handle, HDC dc, int32_t xDst, int32_t yDst, int32_t dxDst, int32_t dyDst,
                 const BITMAPINFO* info, const void* bits, int32_t xSrc, int32_t ySrc, int32_t dxSrc, int32_t dySrc,
                 uint32_t) {
    if (!handle || !dc || !info || !bits) return false;
    const int32_t w = info->bmiHeader.biWidth, h = std::abs(info->bmiHeader.biHeight);
    // Source sizes are resolved first, so a destination size of -1 takes the already resolved
    // source size.
    if (dxSrc == -1) dxSrc = w;
    if (dySrc == -1) dySrc = h;
    if (dxDst == -1) dxDst = dxSrc;
    if (dyDst == -1) dyDst = dySrc;
    // Source coordinates count rows from the top of the picture here.
    const int32_t fromBottom = info->bmiHeader.biHeight > 0 ? h - ySrc - dySrc : ySrc;
    // StretchDIBits turns this back into h - fromBottom - dySrc, which equals ySrc, so the
    // rectangle stays measured from the top. Flags are ignored and SRCCOPY is always used.
    return StretchDIBits(dc, xDst, yDst, dxDst, dyDst, xSrc, fromBottom, dxSrc, dySrc, bits, info, DIB_RGB_COLORS,
                         SRCCOPY) != 0;
}

// Nothing is realised; always returns 0.
uint32_t DrawDibRealize(HDRAWDIB, HDC, bool) { return 0; }

size_t ParsePackedDIB(const void* packed, size_t size, BITMAPINFO& info) {
    if (!packed || size < 40) return 0;
    const auto* p = static_cast<const uint8_t*>(packed);
    const uint32_t headerSize = GetLE<uint32_t>(p);
    if (headerSize < 40 || headerSize > size) return 0;
    info.bmiHeader = ReadBitmapInfoHeader(p);
    info.bmiColors.clear();
    size_t offset = headerSize;
    const auto& h = info.bmiHeader;
    size_t entries = 0;
    // A bit-field header of 52 bytes or more holds the masks at bytes 40 to 51, so no table
    // follows, while a 40-byte one is followed by three mask entries. Depths of 8 bits or fewer
    // take biClrUsed capped at 2^bits, or the full 2^bits when it is 0. Other depths have no
    // table.
    if (h.biCompression == BI_BITFIELDS)
        entries = headerSize >= 52 ? 0 : 3;
    else if (h.biBitCount <= 8)
        entries = h.biClrUsed ? std::min<size_t>(h.biClrUsed, size_t(1) << h.biBitCount) : size_t(1) << h.biBitCount;
    if (h.biCompression == BI_BITFIELDS && headerSize >= 52) {
        for (int i = 0; i < 3; ++i) {
            TRGBQuad q;
            std::memcpy(&q, p + 40 + 4 * i, 4);
            info.bmiColors.push_back(q);
        }
    }
    if (offset + 4 * entries > size) return 0;
    for (size_t i = 0; i < entries; ++i) {
        TRGBQuad q;
        std::memcpy(&q, p + offset + 4 * i, 4);
        info.bmiColors.push_back(q);
    }
    offset += 4 * entries;
    // An 8-bit DIB with a 40-byte header and biClrUsed 0 has 256 entries, so the pixels start at
    // 40 + 1024 = 1064; a 40-byte bit-field header gives 52.
    return offset;
}
