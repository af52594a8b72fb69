// Shared helpers of the drawing calls (not for callers outside platform/gfx): clipped
// spans of a device context, raster-operation arithmetic and brush pixels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/gfx/dc.h"

// The boolean function of a ternary raster operation (bits 16..23 of the code) applied
// to 24-bit pattern, source and destination values.
inline uint32_t ApplyRop3(uint8_t f, uint32_t p, uint32_t s, uint32_t d) {
    switch (f) {
        case 0xCC: return s;
        case 0xF0: return p;
        case 0x88: return s & d;
        case 0xEE: return s | d;
        case 0x66: return s ^ d;
        case 0x00: return 0;
        case 0xFF: return 0xFFFFFF;
        default: break;
    }
    uint32_t r = 0;
    for (int k = 0; k < 8; ++k)
        if ((f >> k) & 1) r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
    return r & 0xFFFFFF;
}

// A binary raster operation (R2_*) of pen and destination.
inline uint32_t ApplyRop2(int32_t rop2, uint32_t p, uint32_t d) {
    const int f = std::clamp(rop2, 1, 16) - 1;
    if (f == R2_COPYPEN - 1) return p;
    uint32_t r = 0;
    for (int k = 0; k < 4; ++k)
        if ((f >> k) & 1) r |= ((k & 2) ? p : ~p) & ((k & 1) ? d : ~d);
    return r & 0xFFFFFF;
}

inline bool RopUsesSource(uint8_t f) { return (((f >> 2) ^ f) & 0x33) != 0; }
inline bool RopUsesPattern(uint8_t f) { return (((f >> 4) ^ f) & 0x0F) != 0; }

class TPainter {
public:
    explicit TPainter(HDC dc) : dc_(dc), region_(dc ? dc->DrawableRegion() : TRegion()) {}

    bool Valid() const { return dc_ && dc_->Surface() && !region_.Empty(); }
    TSurface& Surface() const { return *dc_->Surface(); }
    HDC Dc() const { return dc_; }
    const TRegion& Region() const { return region_; }

    // Calls f(x0, x1) for each drawable part of row y within [x0, x1).
    template <class F>
    void ForSpans(int32_t y, int32_t x0, int32_t x1, F f) const {
        const auto* spans = region_.RowSpans(y);
        if (!spans) return;
        for (const auto& s : *spans) {
            const int32_t a = std::max(x0, s.first), b = std::min(x1, s.second);
            if (a < b) f(a, b);
        }
    }

    bool Drawable(int32_t x, int32_t y) const { return region_.Contains(x, y); }

    // One pixel in a colour combined with the destination by the context's ROP2.
    void Plot(int32_t x, int32_t y, TColorRef c) const {
        if (!Drawable(x, y)) return;
        TSurface& s = Surface();
        const int32_t rop = dc_->state.Rop2;
        if (rop == R2_COPYPEN)
            s.SetColor(x, y, c);
        else if (rop != R2_NOP)
            s.SetColor(x, y, ApplyRop2(rop, c, s.GetColor(x, y)));
    }

    // The colour of the context's brush at a device pixel; none where a hatched brush
    // leaves the background in transparent mode, or for a null brush.
    std::optional<TColorRef> BrushAt(const TLogBrush& brush, int32_t x, int32_t y) const;

    // Fills the device pixels of a region with a brush; with useRop2 the context's ROP2
    // combines brush and destination, otherwise the brush is copied.
    void FillRegion(const TRegion& region, const TLogBrush& brush, bool useRop2) const;

private:
    HDC dc_;
    TRegion region_;
};
