// BitBlt and StretchBlt: copies between bitmaps with raster operations, two-colour
// conversion, clipping, overlap, mirroring and the stretch modes.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/raster.h"

namespace {

bool IsMonochrome(const TSurface& s) {
    if (s.Depth() != sd1) return false;
    const auto& t = s.ColorTable();
    return t.size() == 2 && t[0].rgbRed == 0 && t[0].rgbGreen == 0 && t[0].rgbBlue == 0 && t[1].rgbRed == 255 &&
           t[1].rgbGreen == 255 && t[1].rgbBlue == 255;
}

// One axis of a stretch: for each destination index the source indices it reads with
// their integer weights (areas in units of 1/destination extent of a source pixel).
struct Axis {
    int32_t srcOrigin = 0;
    int32_t srcSign = 1;
    std::vector<std::vector<std::pair<int32_t, int64_t>>> taps;  // source coordinate, weight
    int64_t total = 1;
};

Axis BuildAxis(int32_t srcOrigin, int32_t srcExtent, int32_t dstCount, bool average, int32_t srcLimit) {
    Axis a;
    const int32_t sn = std::abs(srcExtent);
    const int32_t sign = srcExtent < 0 ? -1 : 1;
    a.taps.resize(static_cast<size_t>(dstCount));
    const bool area = average && sn > dstCount;
    a.total = area ? sn : 1;
    for (int32_t i = 0; i < dstCount; ++i) {
        auto& taps = a.taps[static_cast<size_t>(i)];
        if (area) {
            // Destination pixel i covers [i * sn, (i + 1) * sn) in units where one source
            // pixel is dstCount wide.
            const int64_t lo = static_cast<int64_t>(i) * sn, hi = lo + sn;
            for (int64_t k = lo / dstCount; k * dstCount < hi; ++k) {
                const int64_t w = std::min(hi, (k + 1) * dstCount) - std::max(lo, k * static_cast<int64_t>(dstCount));
                const int32_t src = srcOrigin + sign * static_cast<int32_t>(k);
                if (w > 0 && src >= 0 && src < srcLimit) taps.emplace_back(src, w);
            }
        } else {
            const auto k = static_cast<int32_t>((2LL * i + 1) * sn / (2LL * dstCount));
            const int32_t src = srcOrigin + sign * k;
            if (src >= 0 && src < srcLimit) taps.emplace_back(src, 1);
        }
    }
    return a;
}

// A source row in destination colours, with the two-colour rules applied: a monochrome
// source shows its 0 bits in the destination's text colour and its 1 bits in the
// destination's background colour; a colour source drawn onto a 1-bit destination is
// white where it equals the source's background colour and black elsewhere.
class SourceRows {
public:
    SourceRows(const TSurface& src, const TSurface& dst, const TDCState& dstState, TColorRef srcBk)
        : src_(src), row_(static_cast<size_t>(std::max(src.Width(), 1))) {
        monoToColor_ = IsMonochrome(src) && dst.Depth() != sd1;
        colorToMono_ = src.Depth() != sd1 && dst.Depth() == sd1;
        text_ = dstState.TextColor;
        bk_ = dstState.BkColor;
        srcBk_ = srcBk & 0xFFFFFF;
    }

    const TColorRef* Row(int32_t y) {
        if (y == cached_) return row_.data();
        cached_ = y;
        if (monoToColor_) {
            for (int32_t x = 0; x < src_.Width(); ++x) row_[static_cast<size_t>(x)] = src_.GetRaw(x, y) ? bk_ : text_;
        } else {
            src_.ReadRow(y, 0, src_.Width(), row_.data());
            if (colorToMono_)
                for (auto& c : row_) c = c == srcBk_ ? 0xFFFFFF : 0;
        }
        return row_.data();
    }

private:
    const TSurface& src_;
    std::vector<TColorRef> row_;
    int32_t cached_ = -1;
    bool monoToColor_ = false, colorToMono_ = false;
    TColorRef text_ = 0, bk_ = 0, srcBk_ = 0;
};

bool SameLayout(const TSurface& a, const TSurface& b) {
    return a.Depth() == b.Depth() && (!a.Indexed() || a.ColorTable() == b.ColorTable());
}

}  // namespace

bool StretchSurface(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, const TSurface* src,
                    int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight, uint32_t rop,
                    TColorRef srcBkColor, const TColorRef* transparentKey) {
    if (!dest) return false;
    const auto f = static_cast<uint8_t>(rop >> 16);
    const bool usesSource = RopUsesSource(f);
    if (usesSource && !src) return false;
    if (width == 0 || height == 0) return true;
    const TPainter painter(dest);
    if (!painter.Valid()) return true;
    TSurface& dst = painter.Surface();

    // A source that is the destination itself is read from a copy of the part it
    // covers, so overlapping copies see the picture as it was before the blit.
    TSurface snapshot;
    if (usesSource && src == &dst) {
        snapshot = dst;
        src = &snapshot;
    }

    // Destination pixel index i along an axis lies at origin + i * step in device
    // coordinates; a negative extent (or a mirroring transform) walks backwards from the
    // origin, so an extent of -n covers origin - n + 1 .. origin.
    const TPoint origin = dest->ToDevice(x, y);
    const TPoint ex = dest->ToDevice(x + 1, y), ey = dest->ToDevice(x, y + 1);
    const int32_t stepX = (ex.X - origin.X >= 0 ? 1 : -1) * (width < 0 ? -1 : 1);
    const int32_t stepY = (ey.Y - origin.Y >= 0 ? 1 : -1) * (height < 0 ? -1 : 1);
    const int32_t nx = std::abs(width), ny = std::abs(height);

    const bool average = dest->state.StretchMode == HALFTONE && !transparentKey;
    int32_t srcOriginX = srcX, srcOriginY = srcY;
    if (usesSource) {
        // A negative source extent reads its pixels backwards from the origin as well.
        if (!(srcWidth != 0 && srcHeight != 0)) return true;
    } else {
        srcWidth = nx;
        srcHeight = ny;
    }
    const Axis ax = usesSource ? BuildAxis(srcOriginX, srcWidth, nx, average, src->Width()) : Axis();
    const Axis ay = usesSource ? BuildAxis(srcOriginY, srcHeight, ny, average, src->Height()) : Axis();

    const bool rawCopy =
        usesSource && f == 0xCC && SameLayout(*src, dst) && ax.total == 1 && ay.total == 1 && !transparentKey;
    const bool bytewiseRows = rawCopy && stepX > 0 && srcWidth == nx && dst.BitCount() % 8 == 0;
    std::unique_ptr<SourceRows> rows;
    if (usesSource && !rawCopy) rows = std::make_unique<SourceRows>(*src, dst, dest->state, srcBkColor);
    const TLogBrush& brush = dest->state.Brush;

    for (int32_t j = 0; j < ny; ++j) {
        const int32_t dy = origin.Y + j * stepY;
        if (dy < 0 || dy >= dst.Height()) continue;
        const auto& rowTaps = usesSource ? ay.taps[static_cast<size_t>(j)] : std::vector<std::pair<int32_t, int64_t>>();
        if (usesSource && rowTaps.empty()) continue;
        // Destination columns of this row, as index range [i0, i1) in blit order.
        const int32_t left = stepX > 0 ? origin.X : origin.X - nx + 1;
        painter.ForSpans(dy, left, left + nx, [&](int32_t a, int32_t b) {
            if (bytewiseRows) {
                // Same layout, same scale, same direction: whole byte runs.
                const int32_t sx0 = srcOriginX + (a - origin.X), sx1 = srcOriginX + (b - origin.X);
                if (sx0 >= 0 && sx1 <= src->Width()) {
                    const int bpp = dst.BitCount() / 8;
                    std::memmove(dst.ScanLine(dy) + static_cast<ptrdiff_t>(a) * bpp,
                                 src->ScanLine(rowTaps[0].first) + static_cast<ptrdiff_t>(sx0) * bpp,
                                 static_cast<size_t>(b - a) * static_cast<size_t>(bpp));
                    return;
                }
            }
            for (int32_t dx = a; dx < b; ++dx) {
                const int32_t i = stepX > 0 ? dx - origin.X : origin.X - dx;
                uint32_t s = 0;
                if (usesSource) {
                    const auto& colTaps = ax.taps[static_cast<size_t>(i)];
                    if (colTaps.empty()) continue;
                    if (rawCopy) {
                        dst.SetRaw(dx, dy, src->GetRaw(colTaps[0].first, rowTaps[0].first));
                        continue;
                    }
                    if (ax.total == 1 && ay.total == 1 && colTaps.size() == 1 && rowTaps.size() == 1) {
                        s = rows->Row(rowTaps[0].first)[colTaps[0].first];
                        if (transparentKey && s == (*transparentKey & 0xFFFFFF)) continue;
                    } else {
                        int64_t r = 0, g = 0, bl = 0, wsum = 0;
                        for (const auto& ty : rowTaps) {
                            const TColorRef* row = rows->Row(ty.first);
                            for (const auto& tx : colTaps) {
                                const int64_t w = ty.second * tx.second;
                                const TColorRef c = row[tx.first];
                                r += w * GetRValue(c);
                                g += w * GetGValue(c);
                                bl += w * GetBValue(c);
                                wsum += w;
                            }
                        }
                        if (wsum == 0) continue;
                        s = static_cast<uint32_t>(RGB(static_cast<uint8_t>((r + wsum / 2) / wsum),
                                                      static_cast<uint8_t>((g + wsum / 2) / wsum),
                                                      static_cast<uint8_t>((bl + wsum / 2) / wsum)));
                    }
                }
                uint32_t p = 0;
                if (RopUsesPattern(f)) {
                    const auto c = painter.BrushAt(brush, dx, dy);
                    if (!c) continue;
                    p = *c;
                }
                const uint32_t d = f == 0xCC || f == 0xF0 ? 0 : dst.GetColor(dx, dy);
                dst.SetColor(dx, dy, ApplyRop3(f, p, s, d));
            }
        });
    }
    return true;
}

bool BitBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t srcX, int32_t srcY,
            uint32_t rop) {
    if (!dest) return false;
    const auto f = static_cast<uint8_t>(rop >> 16);
    if (RopUsesSource(f)) {
        if (!src || !src->Surface()) return false;
        // The source rectangle follows its own context's origin and transform.
        const TRect sr = src->RectToDevice(Rect(std::min(srcX, srcX + width), std::min(srcY, srcY + height),
                                                std::max(srcX, srcX + width), std::max(srcY, srcY + height)));
        return StretchSurface(dest, x, y, width, height, src->Surface(), sr.Left, sr.Top, sr.Right - sr.Left,
                              sr.Bottom - sr.Top, rop, src->state.BkColor);
    }
    return StretchSurface(dest, x, y, width, height, nullptr, 0, 0, width, height, rop);
}

bool StretchBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t srcX,
                int32_t srcY, int32_t srcWidth, int32_t srcHeight, uint32_t rop) {
    if (!dest) return false;
    const auto f = static_cast<uint8_t>(rop >> 16);
    if (!RopUsesSource(f)) return StretchSurface(dest, x, y, width, height, nullptr, 0, 0, width, height, rop);
    if (!src || !src->Surface()) return false;
    const TPoint o = src->ToDevice(srcX, srcY);
    return StretchSurface(dest, x, y, width, height, src->Surface(), o.X, o.Y, srcWidth, srcHeight, rop,
                          src->state.BkColor);
}

bool TransparentStretchBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t srcX,
                           int32_t srcY, int32_t srcWidth, int32_t srcHeight, HDC mask, int32_t maskX,
                           int32_t maskY) {
    if (!dest || !src || !mask) return false;
    // dest ^ src, masked (mask 1 keeps all bits, 0 clears them), ^ src again: the
    // destination where the mask is 1 and the source where it is 0.
    const int32_t saved = SaveDC(dest);
    SetStretchBltMode(dest, COLORONCOLOR);
    SetTextColor(dest, 0x000000);
    SetBkColor(dest, 0xFFFFFF);
    bool ok = StretchBlt(dest, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, SRCINVERT);
    ok = ok && StretchBlt(dest, x, y, width, height, mask, maskX, maskY, srcWidth, srcHeight, SRCAND);
    ok = ok && StretchBlt(dest, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, SRCINVERT);
    RestoreDC(dest, saved);
    return ok;
}
