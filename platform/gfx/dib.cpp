/*
 * Converts between the packed device-independent bitmap form (the 40-byte header, a colour table
 * or bit-field masks, and rows of pixels) and TSurface objects registered as handles. Incoming
 * pixels pass Supported first. SurfaceFromDIB then copies them row by row into a top-down surface:
 * byte for byte when the stored layout matches the surface, or pixel by pixel through the
 * bit-field masks. StretchDIBits and SetDIBitsToDevice draw through that surface, while GetDIBits
 * goes the other way through a one-row scratch surface of the requested depth. Palettes are plain
 * entry lists searched by squared RGB distance.
 */
#include "platform/gfx/dib.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/gfxerrors.h"
#include "platform/rtl/byteorder.h"

namespace {

// Rebuilds colour-table entry i as the 32-bit bit-field mask it holds, blue byte lowest, so the
// four stored bytes read back as their little-endian value. An absent entry gives 0, which Field
// turns into a zero channel.
uint32_t Mask(const BITMAPINFO& info, int i) {
    if (static_cast<int>(info.bmiColors.size()) <= i) return 0;
    const TRGBQuad& q = info.bmiColors[static_cast<size_t>(i)];
    return static_cast<uint32_t>(q.rgbBlue) | (static_cast<uint32_t>(q.rgbGreen) << 8) |
           (static_cast<uint32_t>(q.rgbRed) << 16) | (static_cast<uint32_t>(q.rgbReserved) << 24);
}

// The value of a colour bit field scaled to 8 bits: the run of set bits from the mask's
// lowest one is the field (a mask of all 32 bits included).
uint8_t Field(uint32_t v, uint32_t mask) {
    // For mask 0xF800 and v 0xFFFF the shift is 11, the field has 5 bits and x is 31, scaled up to
    // 31 << 3 = 248; a 10-bit field would be shifted down by 2 instead. A zero mask returns here
    // because countr_zero would give 32 for it.
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::countr_one(mask >> shift);
    const uint32_t x = (v & mask) >> shift;
    return static_cast<uint8_t>(bits >= 8 ? x >> (bits - 8) : x << (8 - bits));
}

// A 16-bit DIB is 565 only for BI_BITFIELDS with red 0xF800 and green 0x07E0; every other 16-bit
// layout gets sd555. Anything unlisted (after Supported, only 32 bits) gets sd32.
TSurfaceDepth DepthFor(const BITMAPINFO& info) {
    const auto& h = info.bmiHeader;
    switch (h.biBitCount) {
        case 1: return sd1;
        case 4: return sd4;
        case 8: return sd8;
        case 16:
            return h.biCompression == BI_BITFIELDS && Mask(info, 0) == 0xF800 && Mask(info, 1) == 0x07E0 ? sd565
                                                                                                           : sd555;
        case 24: return sd24;
        default: return sd32;
    }
}

// Accepts 1, 4, 8, 16, 24 and 32 bits uncompressed, or bit fields at 16 or 32 bits; RLE is
// refused. INT32_MIN is rejected because std::abs of it overflows, and a zero width or height
// leaves nothing to build.
bool Supported(const BITMAPINFO* info) {
    if (!info) return false;
    const auto& h = info->bmiHeader;
    const int b = h.biBitCount;
    if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) return false;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (b == 16 || b == 32))) return false;
    return h.biWidth > 0 && h.biHeight != 0 && h.biHeight != INT32_MIN;
}

// Copies as many entries, from index 0, as both tables hold; a direct-colour surface or an empty
// table is left alone.
void ApplyColorTable(TSurface& s, const BITMAPINFO& info) {
    if (!s.Indexed() || info.bmiColors.empty()) return;
    s.SetColorTable(0, static_cast<int>(std::min<size_t>(info.bmiColors.size(), s.ColorTable().size())),
                    info.bmiColors.data());
}

}  // namespace

// Fields go at fixed offsets 0 to 39 in little-endian order, so o needs 40 bytes; signed fields
// pass through uint32_t so a negative height keeps its two's-complement bits.
void WriteBitmapInfoHeader(const BITMAPINFOHEADER& h, uint8_t* o) {
    PutLE<uint32_t>(o, h.biSize);
    PutLE<uint32_t>(o + 4, static_cast<uint32_t>(h.biWidth));
    PutLE<uint32_t>(o + 8, static_cast<uint32_t>(h.biHeight));
    PutLE<uint16_t>(o + 12, h.biPlanes);
    PutLE<uint16_t>(o + 14, h.biBitCount);
    PutLE<uint32_t>(o + 16, h.biCompression);
    PutLE<uint32_t>(o + 20, h.biSizeImage);
    PutLE<uint32_t>(o + 24, static_cast<uint32_t>(h.biXPelsPerMeter));
    PutLE<uint32_t>(o + 28, static_cast<uint32_t>(h.biYPelsPerMeter));
    PutLE<uint32_t>(o + 32, h.biClrUsed);
    PutLE<uint32_t>(o + 36, h.biClrImportant);
}

// Reads exactly 40 bytes from p; any larger header's extra fields are left to the caller.
BITMAPINFOHEADER ReadBitmapInfoHeader(const uint8_t* p) {
    BITMAPINFOHEADER h;
    h.biSize = GetLE<uint32_t>(p);
    h.biWidth = static_cast<int32_t>(GetLE<uint32_t>(p + 4));
    h.biHeight = static_cast<int32_t>(GetLE<uint32_t>(p + 8));
    h.biPlanes = GetLE<uint16_t>(p + 12);
    h.biBitCount = GetLE<uint16_t>(p + 14);
    h.biCompression = GetLE<uint32_t>(p + 16);
    h.biSizeImage = GetLE<uint32_t>(p + 20);
    h.biXPelsPerMeter = static_cast<int32_t>(GetLE<uint32_t>(p + 24));
    h.biYPelsPerMeter = static_cast<int32_t>(GetLE<uint32_t>(p + 28));
    h.biClrUsed = GetLE<uint32_t>(p + 32);
    h.biClrImportant = GetLE<uint32_t>(p + 36);
    return h;
}

std::unique_ptr<TSurface> SurfaceFromDIB(const BITMAPINFO& info, const void* bits, size_t bitsSize) {
    if (!Supported(&info) || !bits) return nullptr;
    const auto& h = info.bmiHeader;
    const int32_t w = h.biWidth, ht = std::abs(h.biHeight);
    const int64_t row = SurfaceRowLength(w, h.biBitCount);
    // Rejects data shorter than row length times height; the product is taken in 64 bits so a
    // large header cannot wrap it.
    if (static_cast<uint64_t>(row) * static_cast<uint64_t>(ht) > bitsSize) return nullptr;
    std::unique_ptr<TSurface> s;
    try {
        // A surface too large to allocate ends as nullptr rather than an escaping exception.
        s = std::make_unique<TSurface>(w, ht, DepthFor(info));
    } catch (const EOutOfResources&) {
        return nullptr;
    }
    ApplyColorTable(*s, info);
    const auto* in = static_cast<const uint8_t*>(bits);
    // Uncompressed and 565 data already have the surface's byte layout, so rows are copied whole;
    // other bit-field data (16-bit non-565 or 32-bit masks) is decoded pixel by pixel.
    const bool plain = h.biCompression == BI_RGB || DepthFor(info) == sd565;
    for (int32_t y = 0; y < ht; ++y) {
        // Stored row r is picture row ht - 1 - r for bottom-up data.
        const uint8_t* src = in + row * (h.biHeight > 0 ? ht - 1 - y : y);
        uint8_t* dst = s->ScanLine(y);
        if (plain) {
            std::memcpy(dst, src, static_cast<size_t>(row));
            continue;
        }
        // Entries 0, 1 and 2 are the red, green and blue masks; a missing one reads as 0 and
        // yields a zero channel.
        const uint32_t rm = Mask(info, 0), gm = Mask(info, 1), bm = Mask(info, 2);
        for (int32_t x = 0; x < w; ++x) {
            // Pixels are read little-endian, 2 or 4 bytes each, whatever the host byte order.
            const uint32_t v = h.biBitCount == 16 ? GetLE<uint16_t>(src + 2 * x) : GetLE<uint32_t>(src + 4 * x);
            s->SetColor(x, y, static_cast<TColorRef>(RGB(Field(v, rm), Field(v, gm), Field(v, bm))));
        }
    }
    return s;
}

// The context and usage are ignored. *bits is cleared first so every failure leaves nullptr there;
// on success it points at the surface's pixels, taken before the unique_ptr is moved into the
// registry, which leaves the surface itself in place.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, uint32_t, void** bits) {
    if (bits) *bits = nullptr;
    if (!Supported(info)) return nullptr;
    std::unique_ptr<TSurface> s;
    try {
        s = std::make_unique<TSurface>(info->bmiHeader.biWidth, std::abs(info->bmiHeader.biHeight), DepthFor(*info));
    } catch (const EOutOfResources&) {
        return nullptr;
    }
    ApplyColorTable(*s, *info);
    if (bits) *bits = s->Bits();
    return static_cast<HBITMAP>(RegisterGdiObject(std::move(s)));
}

// Always 32-bit, whatever the context; zero sizes are passed on to TSurface, negative ones return
// nullptr.
HBITMAP CreateCompatibleBitmap(HDC, int32_t width, int32_t height) {
    if (width < 0 || height < 0) return nullptr;
    try {
        return static_cast<HBITMAP>(RegisterGdiObject(std::make_unique<TSurface>(width, height, sd32)));
    } catch (const EOutOfResources&) {
        return nullptr;
    }
}

HBITMAP CreateBitmap(int32_t width, int32_t height, uint32_t planes, uint32_t bitCount, const void* bits) {
    if (width < 0 || height < 0 || planes != 1) return nullptr;
    BITMAPINFO info;
    // The header is clamped to at least 1 by 1 only so that Supported accepts zero sizes; the
    // surface is built with the real width and height, and the negative height marks top-down
    // rows.
    info.bmiHeader.biWidth = std::max(width, 1);
    info.bmiHeader.biHeight = -std::max(height, 1);
    info.bmiHeader.biBitCount = static_cast<uint16_t>(bitCount);
    if (!Supported(&info)) return nullptr;
    std::unique_ptr<TSurface> s;
    try {
        s = std::make_unique<TSurface>(width, height, DepthFor(info));
    } catch (const EOutOfResources&) {
        return nullptr;
    }
    if (bits) {
        // Device-dependent rows are top-down and aligned to 16 bits.
        const int64_t row = ((static_cast<int64_t>(width) * bitCount + 15) / 16) * 2;
        const auto* in = static_cast<const uint8_t*>(bits);
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(s->ScanLine(y), in + row * y, static_cast<size_t>(std::min<int64_t>(row, s->RowLength())));
    }
    return static_cast<HBITMAP>(RegisterGdiObject(std::move(s)));
}

// Always reports type 0 and one plane; bmBits points into the live surface, not a copy.
bool GetObjectBitmap(HBITMAP bitmap, BITMAP* out) {
    if (!bitmap || !out) return false;
    out->bmType = 0;
    out->bmWidth = bitmap->Width();
    out->bmHeight = bitmap->Height();
    out->bmWidthBytes = bitmap->RowLength();
    out->bmPlanes = 1;
    out->bmBitsPixel = static_cast<uint16_t>(bitmap->BitCount());
    out->bmBits = bitmap->Bits();
    return true;
}

bool GetObjectFont(HFONT font, TLogFont* out) {
    if (!font || !out) return false;
    *out = font->Font;
    return true;
}

// Works on the surface selected into dc and returns whatever count the surface's table call
// reports, or 0 when no surface is selected or colors is null.
uint32_t GetDIBColorTable(HDC dc, uint32_t start, uint32_t count, TRGBQuad* colors) {
    if (!dc || !dc->Surface() || !colors) return 0;
    return static_cast<uint32_t>(
        dc->Surface()->GetColorTable(static_cast<int>(start), static_cast<int>(count), colors));
}

uint32_t SetDIBColorTable(HDC dc, uint32_t start, uint32_t count, const TRGBQuad* colors) {
    if (!dc || !dc->Surface() || !colors) return 0;
    return static_cast<uint32_t>(
        dc->Surface()->SetColorTable(static_cast<int>(start), static_cast<int>(count), colors));
}

int32_t StretchDIBits(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX, int32_t srcY,
                      int32_t srcWidth, int32_t srcHeight, const void* bits, const BITMAPINFO* info, uint32_t,
                      uint32_t rop) {
    if (!dc || !Supported(info) || !bits) return 0;
    const auto& h = info->bmiHeader;
    const int32_t ht = std::abs(h.biHeight);
    // The length is computed from the header itself, so SurfaceFromDIB's length check passes and
    // bits must really hold that many bytes.
    const size_t size = static_cast<size_t>(SurfaceRowLength(h.biWidth, h.biBitCount) * ht);
    const auto src = SurfaceFromDIB(*info, bits, size);
    if (!src) return 0;
    // For bottom-up data the source rectangle is measured from the last stored row.
    const int32_t top = h.biHeight > 0 ? ht - srcY - srcHeight : srcY;
    // With height 100, srcY 10 and srcHeight 20 in bottom-up data, top is 100 - 10 - 20 = 70, the
    // surface row where that band starts. The return value is the DIB's full height, not the rows
    // that land on the device.
    StretchSurface(dc, x, y, width, height, src.get(), srcX, top, srcWidth, srcHeight, rop);
    return ht;
}

int32_t SetDIBitsToDevice(HDC dc, int32_t x, int32_t y, uint32_t width, uint32_t height, int32_t srcX,
                          int32_t srcY, uint32_t startScan, uint32_t lines, const void* bits, const BITMAPINFO* info,
                          uint32_t usage) {
    // Only whole-image transfers are handled: startScan must be 0 and lines must cover every row.
    if (!info || startScan != 0) return 0;
    const int32_t ht = std::abs(info->bmiHeader.biHeight);
    if (lines < static_cast<uint32_t>(ht)) return 0;
    // The same width and height serve as source and destination, so nothing is scaled, and SRCCOPY
    // is forced.
    return StretchDIBits(dc, x, y, static_cast<int32_t>(width), static_cast<int32_t>(height), srcX, srcY,
                         static_cast<int32_t>(width), static_cast<int32_t>(height), bits, info, usage, SRCCOPY)
               ? static_cast<int32_t>(lines)
               : 0;
}

int32_t GetDIBits(HDC, HBITMAP bitmap, uint32_t startScan, uint32_t lines, void* bits, BITMAPINFO* info,
                  uint32_t) {
    if (!bitmap || !info) return 0;
    auto& h = info->bmiHeader;
    // Query mode fills the header from the bitmap and keeps a bit count the caller already chose.
    // Its positive height means bottom-up rows, and biSizeImage follows from that bit count.
    if (!bits) {
        h.biWidth = bitmap->Width();
        h.biHeight = bitmap->Height();
        h.biPlanes = 1;
        if (h.biBitCount == 0) h.biBitCount = static_cast<uint16_t>(bitmap->BitCount());
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<uint32_t>(SurfaceRowLength(h.biWidth, h.biBitCount) * h.biHeight);
        return 1;
    }
    const int b = h.biBitCount;
    // 16-bit output is not offered.
    if (b != 1 && b != 4 && b != 8 && b != 24 && b != 32) return 0;
    if (h.biWidth != bitmap->Width() || std::abs(h.biHeight) != bitmap->Height()) return 0;
    // Each bitmap row is first written into this one-row surface of the requested depth and then
    // copied to the caller's buffer.
    TSurface out(bitmap->Width(), 1, b == 1 ? sd1 : b == 4 ? sd4 : b == 8 ? sd8 : b == 24 ? sd24 : sd32);
    if (out.Indexed()) {
        // Indexed output keeps the bitmap's own table when the depth matches.
        if (bitmap->BitCount() == b) out.SetColorTable(0, static_cast<int>(bitmap->ColorTable().size()),
                                                       bitmap->ColorTable().data());
        // In every indexed case the table is handed back: the bitmap's own, or whatever the
        // scratch surface holds.
        info->bmiColors = out.ColorTable();
    }
    const int64_t row = out.RowLength();
    auto* dst = static_cast<uint8_t*>(bits);
    std::vector<TColorRef> colors(static_cast<size_t>(bitmap->Width()));
    const int32_t ht = bitmap->Height();
    int32_t done = 0;
    // Copies at most lines rows and stops at the bitmap's last scan; done counts the rows written.
    for (uint32_t i = 0; i < lines && static_cast<int32_t>(startScan + i) < ht; ++i, ++done) {
        // Scan s counts from the bottom for bottom-up output, from the top otherwise.
        const auto scan = static_cast<int32_t>(startScan + i);
        const int32_t y = h.biHeight > 0 ? ht - 1 - scan : scan;
        // The same depth (and, for indexed formats, the same bit count and so the same table) lets
        // the row go across raw; otherwise it passes through colour values.
        if (bitmap->Depth() == out.Depth() && (!out.Indexed() || bitmap->BitCount() == b)) {
            std::memcpy(out.ScanLine(0), bitmap->ScanLine(y), static_cast<size_t>(row));
        } else {
            bitmap->ReadRow(y, 0, bitmap->Width(), colors.data());
            out.WriteRow(0, 0, bitmap->Width(), colors.data());
        }
        // Output row i lands at i times the row length, so bits begins with scan startScan.
        std::memcpy(dst + row * i, out.ScanLine(0), static_cast<size_t>(row));
    }
    return done;
}

// A null entries gives an empty palette; otherwise count entries are copied.
HPALETTE CreatePalette(const TPaletteEntry* entries, uint32_t count) {
    auto p = std::make_unique<TPaletteObject>();
    if (entries) p->Entries.assign(entries, entries + count);
    return static_cast<HPALETTE>(RegisterGdiObject(std::move(p)));
}

// A null entries asks for the palette size. Otherwise copying stops at count or at the palette's
// end, and the number copied is returned.
uint32_t GetPaletteEntries(HPALETTE palette, uint32_t start, uint32_t count, TPaletteEntry* entries) {
    if (!palette) return 0;
    if (!entries) return static_cast<uint32_t>(palette->Entries.size());
    uint32_t n = 0;
    for (; n < count && start + n < palette->Entries.size(); ++n) entries[n] = palette->Entries[start + n];
    return n;
}

// Writes only inside the existing entries; the palette never grows.
uint32_t SetPaletteEntries(HPALETTE palette, uint32_t start, uint32_t count, const TPaletteEntry* entries) {
    if (!palette || !entries) return 0;
    uint32_t n = 0;
    for (; n < count && start + n < palette->Entries.size(); ++n) palette->Entries[start + n] = entries[n];
    return n;
}

// Picks the smallest squared RGB distance, and ties keep the earlier index because the comparison
// is strict. Black and white against (100,100,100) give 30000 and 3 × 155² = 72075, so the result
// is 0. A null or empty palette gives 0xFFFFFFFF.
uint32_t GetNearestPaletteIndex(HPALETTE palette, TColorRef color) {
    if (!palette || palette->Entries.empty()) return 0xFFFFFFFF;
    uint32_t best = 0;
    int bestDistance = 1 << 30;
    for (size_t i = 0; i < palette->Entries.size(); ++i) {
        const auto& e = palette->Entries[i];
        const int dr = e.peRed - GetRValue(color), dg = e.peGreen - GetGValue(color), db = e.peBlue - GetBValue(color);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<uint32_t>(i);
        }
    }
    return best;
}
