// Pens, brushes and shapes: lines, rectangles, polygons, ellipses, region fills.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/raster.h"

namespace {

// 8 x 8 hatch patterns, one byte per row, most significant bit = column 0.
bool HatchBit(int32_t hatch, int32_t x, int32_t y) {
    // Masking with 7 repeats the pattern every 8 pixels and also maps negative offsets into 0..7
    // (-1 & 7 = 7); unknown hatch styles have no foreground pixels.
    x &= 7;
    y &= 7;
    switch (hatch) {
        case HS_HORIZONTAL: return y == 0;
        case HS_VERTICAL: return x == 0;
        case HS_FDIAGONAL: return x == y;
        case HS_BDIAGONAL: return x + y == 7;
        case HS_CROSS: return x == 0 || y == 0;
        case HS_DIAGCROSS: return x == y || x + y == 7;
        default: return false;
    }
}

int32_t Mod(int32_t a, int32_t m) {
    // Moves a negative remainder into [0, m), so patterns also tile left of and above the brush
    // origin: Mod(-3, 8) = 5.
    const int32_t r = a % m;
    return r < 0 ? r + m : r;
}

using Pixels = std::vector<std::pair<int32_t, int32_t>>;

// The pixels of a one-pixel line from a to b without b.
void LinePixels(TPoint a, TPoint b, Pixels& out) {
    const int32_t dx = b.X - a.X, dy = b.Y - a.Y;
    // One pixel per step along the longer axis, so a zero-length line yields nothing and b itself
    // is never included.
    const int32_t steps = std::max(std::abs(dx), std::abs(dy));
    for (int32_t i = 0; i < steps; ++i) {
        // The minor coordinate rounds the exact position, halves upward.
        if (std::abs(dx) >= std::abs(dy)) {
            // q = floor((2 * i * dy + steps) / (2 * steps)), that is i * dy / steps rounded with
            // halves upward, in 64 bits and with floor division for a negative numerator. Example
            // a = (0,0), b = (4,1): q is 0, 0, 1, 1 for i = 0..3; with dy = -1, i = 2 gives
            // exactly -0.5 and rounds to 0.
            const int64_t num = 2LL * i * dy + steps;
            const auto q = static_cast<int32_t>(num >= 0 ? num / (2LL * steps) : -((-num + 2LL * steps - 1) / (2LL * steps)));
            out.emplace_back(a.X + (dx > 0 ? i : -i), a.Y + q);
        } else {
            const int64_t num = 2LL * i * dx + steps;
            const auto q = static_cast<int32_t>(num >= 0 ? num / (2LL * steps) : -((-num + 2LL * steps - 1) / (2LL * steps)));
            out.emplace_back(a.X + q, a.Y + (dy > 0 ? i : -i));
        }
    }
}

// Dash lengths of the styled one-pixel pens (on, off, on, off ...).
std::vector<int> DashPattern(int32_t style) {
    switch (style & PS_STYLE_MASK) {
        case PS_DASH: return {18, 6};
        case PS_DOT: return {3, 3};
        case PS_DASHDOT: return {9, 6, 3, 6};
        case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
        // Any other style, solid and inside-frame among them, has no pattern and draws solid.
        default: return {};
    }
}

bool PenIsNull(const TLogPen& pen) { return (pen.Style & PS_STYLE_MASK) == PS_NULL; }

// A width of 0 or less draws as one pixel.
int32_t PenWidth(const TLogPen& pen) { return std::max(pen.Width, 1); }

// Draws the pixels of a stroke with the context's pen: one-pixel pens follow their dash
// pattern (gaps in the background colour when the background mode is opaque), wider
// pens stamp a square (up to 3 pixels) or a disc at each pixel of the path.
void Stroke(const TPainter& painter, const Pixels& path) {
    const TDCState& st = painter.Dc()->state;
    const TLogPen& pen = st.Pen;
    if (PenIsNull(pen) || path.empty()) return;
    const int32_t w = PenWidth(pen);
    if (w == 1) {
        const std::vector<int> dash = DashPattern(pen.Style);
        if (dash.empty()) {
            for (const auto& p : path) painter.Plot(p.first, p.second, pen.Color);
            return;
        }
        int total = 0;
        for (int d : dash) total += d;
        for (size_t i = 0; i < path.size(); ++i) {
            // The pattern position is the pixel index along this path, so each call starts with a
            // dash. Example, PS_DOT (3, 3): index 4 leaves pos 1 in segment 1, a gap.
            int pos = static_cast<int>(i % static_cast<size_t>(total)), seg = 0;
            while (pos >= dash[static_cast<size_t>(seg)]) pos -= dash[static_cast<size_t>(seg++)];
            // Even segments are dashes; gap pixels are left untouched in transparent mode.
            if (seg % 2 == 0)
                painter.Plot(path[i].first, path[i].second, pen.Color);
            else if (st.BkMode == OPAQUE)
                painter.Plot(path[i].first, path[i].second, st.BkColor);
        }
        return;
    }
    // Stamps are gathered in a set so each pixel is plotted once, which matters under ROP2 modes
    // such as XOR, where a second plot would undo the first.
    std::set<std::pair<int32_t, int32_t>> stamped;
    // The offsets lo..hi make a w x w square: w = 2 gives 0..1, w = 3 gives -1..1, w = 4 gives
    // -1..2.
    const int32_t lo = -(w - 1) / 2, hi = w / 2;
    const double r2 = (w / 2.0) * (w / 2.0);
    for (const auto& p : path)
        for (int32_t v = lo; v <= hi; ++v)
            for (int32_t u = lo; u <= hi; ++u) {
                // Beyond 3 pixels the corners outside radius w/2 are cut: for w = 5, offset (2,2)
                // has 8 > 6.25 and is skipped, while (2,1) has 5 and stays.
                if (w > 3 && u * u + v * v > r2) continue;
                stamped.emplace(p.first + u, p.second + v);
            }
    for (const auto& p : stamped) painter.Plot(p.first, p.second, pen.Color);
}

void StrokeLine(const TPainter& painter, TPoint a, TPoint b) {
    Pixels path;
    LinePixels(a, b, path);
    // Wide pens have round caps, so their end point is covered too.
    if (PenWidth(painter.Dc()->state.Pen) > 1) path.emplace_back(b.X, b.Y);
    Stroke(painter, path);
}

TRect Normalized(int32_t l, int32_t t, int32_t r, int32_t b) {
    return Rect(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
}

// The device rectangle of a shape's bounding box given in logical coordinates.
TRect ShapeBox(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b) {
    const TRect n = Normalized(l, t, r, b);
    // A box with no width or height becomes the zero rectangle, which the region builders turn
    // into an empty region.
    if (n.Left == n.Right || n.Top == n.Bottom) return Rect(0, 0, 0, 0);
    return dc->RectToDevice(n);
}

// A rectangle ring of the given width inside the box.
TRegion Frame(const TRect& box, int32_t w) {
    TRegion outer = TRegion::FromRect(box);
    TRegion inner = TRegion::FromRect(box.Left + w, box.Top + w, box.Right - w, box.Bottom - w);
    // A box too narrow or short for a hole yields the whole box; without this check the inner
    // rectangle would come out reversed and FromRect would swap it into a real rectangle.
    if (box.Right - box.Left <= 2 * w || box.Bottom - box.Top <= 2 * w) return outer;
    return outer.Combine(inner, RGN_DIFF);
}

void PlotRegion(const TPainter& painter, const TRegion& region, TColorRef color) {
    // Each pixel goes through Plot, so the colour is combined by the context's ROP2, and ForSpans
    // clips each span to the drawable region.
    for (const auto& band : region.Bands())
        for (int32_t y = band.Top; y < band.Bottom; ++y)
            for (const auto& s : band.Spans)
                painter.ForSpans(y, s.first, s.second, [&](int32_t a, int32_t b) {
                    for (int32_t x = a; x < b; ++x) painter.Plot(x, y, color);
                });
}

// A closed shape: the interior in the brush and an outline ring in the pen.
void DrawShape(const TPainter& painter, const TRegion& outer, const TRegion& inner) {
    const TDCState& st = painter.Dc()->state;
    // With a null pen the brush fills the whole outer shape; otherwise it fills only inner, and
    // outer minus inner is painted in the pen colour without the pen's dash pattern.
    painter.FillRegion(PenIsNull(st.Pen) ? outer : inner, st.Brush, true);
    if (!PenIsNull(st.Pen)) PlotRegion(painter, outer.Combine(inner, RGN_DIFF), st.Pen.Color);
}

}  // namespace

std::optional<TColorRef> TPainter::BrushAt(const TLogBrush& brush, int32_t x, int32_t y) const {
    const TDCState& st = dc_->state;
    switch (brush.Style) {
        case BS_SOLID: return brush.Color;
        case BS_HATCHED:
            // Hatches line up with the brush origin, not with the shape.
            if (HatchBit(brush.Hatch, x - st.BrushOrg.X, y - st.BrushOrg.Y)) return brush.Color;
            if (st.BkMode == OPAQUE) return st.BkColor;
            return std::nullopt;
        case BS_PATTERN: {
            const TSurface* p = brush.Pattern.get();
            if (!p || p->Empty()) return brush.Color;
            // The pattern tiles from the brush origin; Mod keeps the index in range for pixels
            // above or left of it.
            const int32_t px = Mod(x - st.BrushOrg.X, p->Width()), py = Mod(y - st.BrushOrg.Y, p->Height());
            // A two-colour pattern takes the context's text and background colours.
            if (p->Depth() == sd1) return p->GetRaw(px, py) ? st.BkColor : st.TextColor;
            return p->GetColor(px, py);
        }
        default: return std::nullopt;
    }
}

void TPainter::FillRegion(const TRegion& region, const TLogBrush& brush, bool useRop2) const {
    if (!Valid() || brush.Style == BS_NULL) return;
    TSurface& s = Surface();
    const int32_t rop = useRop2 ? dc_->state.Rop2 : R2_COPYPEN;
    // A solid brush copied as is needs no per-pixel BrushAt or colour conversion, so its raw pixel
    // value is computed once and stored directly.
    const bool solidCopy = brush.Style == BS_SOLID && rop == R2_COPYPEN;
    const uint32_t solidRaw = s.RawFromColor(brush.Color);
    for (const auto& band : region.Bands())
        for (int32_t y = band.Top; y < band.Bottom; ++y)
            for (const auto& span : band.Spans)
                ForSpans(y, span.first, span.second, [&](int32_t a, int32_t b) {
                    for (int32_t x = a; x < b; ++x) {
                        if (solidCopy) {
                            s.SetRaw(x, y, solidRaw);
                            continue;
                        }
                        const auto c = BrushAt(brush, x, y);
                        // No colour, such as a transparent hatch gap, leaves the destination pixel
                        // as it is.
                        if (!c) continue;
                        if (rop == R2_COPYPEN)
                            s.SetColor(x, y, *c);
                        else if (rop != R2_NOP)
                            s.SetColor(x, y, ApplyRop2(rop, *c, s.GetColor(x, y)));
                    }
                });
}

bool MoveToEx(HDC dc, int32_t x, int32_t y, TPoint* old) {
    if (!dc) return false;
    // Only the current position changes, kept in logical coordinates; nothing is drawn.
    if (old) *old = dc->state.PenPos;
    dc->state.PenPos = Point(x, y);
    return true;
}

bool LineTo(HDC dc, int32_t x, int32_t y) {
    if (!dc) return false;
    const TPainter painter(dc);
    // A one-pixel pen leaves out the end pixel, so a chain of LineTo calls plots each joint once;
    // the position moves even when nothing could be drawn.
    if (painter.Valid())
        StrokeLine(painter, dc->ToDevice(dc->state.PenPos.X, dc->state.PenPos.Y), dc->ToDevice(x, y));
    dc->state.PenPos = Point(x, y);
    return true;
}

bool Polyline(HDC dc, const TPoint* points, int32_t count) {
    if (!dc || !points || count < 2) return false;
    const TPainter painter(dc);
    if (!painter.Valid()) return true;
    // Each segment is stroked on its own, so dash patterns restart at every vertex; the current
    // position is neither used nor moved.
    for (int32_t i = 0; i + 1 < count; ++i)
        StrokeLine(painter, dc->ToDevice(points[i].X, points[i].Y), dc->ToDevice(points[i + 1].X, points[i + 1].Y));
    return true;
}

bool Polygon(HDC dc, const TPoint* points, int32_t count) {
    if (!dc || !points || count < 2) return false;
    const TPainter painter(dc);
    if (!painter.Valid()) return true;
    std::vector<TPoint> device(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) device[static_cast<size_t>(i)] = dc->ToDevice(points[i].X, points[i].Y);
    // The interior follows the context's fill mode; with two points FromPolygon fills nothing and
    // only the outline, there and back, is drawn.
    painter.FillRegion(TRegion::FromPolygon(device.data(), count, dc->state.PolyFillMode), dc->state.Brush, true);
    if (PenIsNull(dc->state.Pen)) return true;
    // The closing edge from the last point to the first is stroked as well.
    for (int32_t i = 0; i < count; ++i)
        StrokeLine(painter, device[static_cast<size_t>(i)], device[static_cast<size_t>((i + 1) % count)]);
    return true;
}

bool Rectangle(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!dc) return false;
    const TPainter painter(dc);
    if (!painter.Valid()) return true;
    const TLogPen& pen = dc->state.Pen;
    TRect box = ShapeBox(dc, left, top, right, bottom);
    if (PenIsNull(pen)) {
        // Without an outline the filled area is one pixel smaller at the right and bottom.
        box.Right -= 1;
        box.Bottom -= 1;
        if (box.Left < box.Right && box.Top < box.Bottom)
            painter.FillRegion(TRegion::FromRect(box), dc->state.Brush, true);
        return true;
    }
    const int32_t w = PenWidth(pen);
    TRect outer = box;
    // PS_INSIDEFRAME keeps a wide pen inside the box. Example: box (10,10,20,20) with a 4-pixel
    // pen gives outer (8,8,22,22) and inner (12,12,18,18); a one-pixel pen gives outer = box and
    // inner (11,11,19,19).
    if ((pen.Style & PS_STYLE_MASK) != PS_INSIDEFRAME && w > 1) {
        // A wide pen is centred on the outline: half of it lies outside the box.
        const int32_t o = w / 2;
        outer = Rect(box.Left - o, box.Top - o, box.Right + o, box.Bottom + o);
    }
    if (outer.Left >= outer.Right || outer.Top >= outer.Bottom) return true;
    const TRegion outerRgn = TRegion::FromRect(outer);
    const TRegion inner = TRegion::FromRect(outer.Left + w, outer.Top + w, outer.Right - w, outer.Bottom - w);
    const bool roomInside = outer.Right - outer.Left > 2 * w && outer.Bottom - outer.Top > 2 * w;
    // When the pen covers the whole box, the brush fills nothing.
    painter.FillRegion(roomInside ? inner : TRegion(), dc->state.Brush, true);
    const std::vector<int> dash = DashPattern(pen.Style);
    // A dashed one-pixel outline is traced corner to corner as one path, so the dashes run on
    // round the corners; corners sit at Right - 1 and Bottom - 1 because the box is half-open, and
    // as LinePixels omits each end point, every corner pixel appears once.
    if (w == 1 && !dash.empty()) {
        const TPoint c[4] = {Point(outer.Left, outer.Top), Point(outer.Right - 1, outer.Top),
                             Point(outer.Right - 1, outer.Bottom - 1), Point(outer.Left, outer.Bottom - 1)};
        Pixels path;
        for (int i = 0; i < 4; ++i) LinePixels(c[i], c[(i + 1) % 4], path);
        Stroke(painter, path);
        return true;
    }
    // Solid or wide outlines are painted as a ring region, where no dash style applies.
    PlotRegion(painter, roomInside ? outerRgn.Combine(inner, RGN_DIFF) : outerRgn, pen.Color);
    return true;
}

bool Ellipse(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!dc) return false;
    const TPainter painter(dc);
    if (!painter.Valid()) return true;
    const TRect box = ShapeBox(dc, left, top, right, bottom);
    // The pen lies wholly inside the box: the inner ellipse is inset by the pen width on each
    // side, and with a null pen w is 0.
    const int32_t w = PenIsNull(dc->state.Pen) ? 0 : PenWidth(dc->state.Pen);
    DrawShape(painter, TRegion::FromEllipse(box.Left, box.Top, box.Right, box.Bottom),
              TRegion::FromEllipse(box.Left + w, box.Top + w, box.Right - w, box.Bottom - w));
    return true;
}

bool RoundRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height) {
    if (!dc) return false;
    const TPainter painter(dc);
    if (!painter.Valid()) return true;
    const TRect box = ShapeBox(dc, left, top, right, bottom);
    const int32_t w = PenIsNull(dc->state.Pen) ? 0 : PenWidth(dc->state.Pen);
    // The inner corner ellipse shrinks by twice the pen width so the outline keeps about the same
    // width around the corners.
    DrawShape(painter, TRegion::FromRoundRect(box.Left, box.Top, box.Right, box.Bottom, width, height),
              TRegion::FromRoundRect(box.Left + w, box.Top + w, box.Right - w, box.Bottom - w, width - 2 * w,
                                     height - 2 * w));
    return true;
}

bool FillRect(HDC dc, const TRect* rect, HBRUSH brush) {
    if (!dc || !rect || !brush) return false;
    const TPainter painter(dc);
    // The brush is copied whatever the ROP2, and the whole rectangle is filled, unlike Rectangle
    // with a null pen.
    if (painter.Valid()) painter.FillRegion(TRegion::FromRect(dc->RectToDevice(*rect)), brush->Brush, false);
    return true;
}

bool FrameRect(HDC dc, const TRect* rect, HBRUSH brush) {
    if (!dc || !rect || !brush) return false;
    const TPainter painter(dc);
    if (painter.Valid()) painter.FillRegion(Frame(dc->RectToDevice(*rect), 1), brush->Brush, false);
    return true;
}

namespace {
void InvertDeviceRegion(const TPainter& painter, const TRegion& region, bool dotted) {
    TSurface& s = painter.Surface();
    for (const auto& band : region.Bands())
        for (int32_t y = band.Top; y < band.Bottom; ++y)
            for (const auto& span : band.Spans)
                painter.ForSpans(y, span.first, span.second, [&](int32_t a, int32_t b) {
                    // XOR with 0xFFFFFF inverts each channel, so a second call on the same area
                    // restores it; dotted mode touches only pixels with even x + y, a
                    // checkerboard.
                    for (int32_t x = a; x < b; ++x)
                        if (!dotted || ((x + y) & 1) == 0) s.SetColor(x, y, s.GetColor(x, y) ^ 0xFFFFFF);
                });
}
}  // namespace

bool InvertRect(HDC dc, const TRect* rect) {
    if (!dc || !rect) return false;
    const TPainter painter(dc);
    if (painter.Valid()) InvertDeviceRegion(painter, TRegion::FromRect(dc->RectToDevice(*rect)), false);
    return true;
}

bool DrawFocusRect(HDC dc, const TRect* rect) {
    if (!dc || !rect) return false;
    const TPainter painter(dc);
    if (painter.Valid()) InvertDeviceRegion(painter, Frame(dc->RectToDevice(*rect), 1), true);
    return true;
}

namespace {
TRegion DeviceRegion(HDC dc, HRGN region) {
    // The region's coordinates count as logical offsets: the copy is only moved to where logical
    // (0, 0) lands on the device, and the handle's region stays as it is.
    TRegion r = *region;
    const TPoint o = dc->ToDevice(0, 0);
    r.Offset(o.X, o.Y);
    return r;
}
}  // namespace

bool FillRgn(HDC dc, HRGN region, HBRUSH brush) {
    if (!dc || !region || !brush) return false;
    const TPainter painter(dc);
    if (painter.Valid()) painter.FillRegion(DeviceRegion(dc, region), brush->Brush, false);
    return true;
}

bool PaintRgn(HDC dc, HRGN region) {
    if (!dc || !region) return false;
    const TPainter painter(dc);
    // Unlike FillRgn, the context's own brush is used and combined by ROP2.
    if (painter.Valid()) painter.FillRegion(DeviceRegion(dc, region), dc->state.Brush, true);
    return true;
}

bool InvertRgn(HDC dc, HRGN region) {
    if (!dc || !region) return false;
    const TPainter painter(dc);
    if (painter.Valid()) InvertDeviceRegion(painter, DeviceRegion(dc, region), false);
    return true;
}

bool FrameRgn(HDC dc, HRGN region, HBRUSH brush, int32_t width, int32_t height) {
    if (!dc || !region || !brush) return false;
    const TPainter painter(dc);
    if (!painter.Valid()) return true;
    // The frame is the part of the region within width/height of its outside.
    const TRegion r = DeviceRegion(dc, region);
    TRegion eroded = r;
    // The region is intersected with copies of itself shifted to each offset on the border of a (2
    // * width + 1) x (2 * height + 1) box; what survives lies at least that far inside, and the
    // frame is the rest. Example, width = height = 1: the eight neighbour offsets. Width and
    // height both 0, or either negative, leave eroded equal to r, so nothing is drawn.
    for (int32_t dy = -height; dy <= height; ++dy)
        for (int32_t dx = -width; dx <= width; ++dx) {
            if (std::abs(dx) != width && std::abs(dy) != height) continue;
            TRegion shifted = r;
            shifted.Offset(dx, dy);
            eroded = eroded.Combine(shifted, RGN_AND);
        }
    painter.FillRegion(r.Combine(eroded, RGN_DIFF), brush->Brush, false);
    return true;
}

bool PatBlt(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop) {
    if (!dc) return false;
    const TPainter painter(dc);
    if (!painter.Valid()) return true;
    const TRect box = dc->RectToDevice(Normalized(x, y, x + width, y + height));
    // The boolean function is bits 16..23 of rop; the source is taken as 0, there being no source
    // bitmap.
    const auto f = static_cast<uint8_t>(rop >> 16);
    TSurface& s = painter.Surface();
    const TLogBrush& brush = dc->state.Brush;
    for (int32_t yy = box.Top; yy < box.Bottom; ++yy)
        painter.ForSpans(yy, box.Left, box.Right, [&](int32_t a, int32_t b) {
            for (int32_t xx = a; xx < b; ++xx) {
                const auto p = painter.BrushAt(brush, xx, yy);
                // Where the brush has no colour, functions that read the pattern leave the pixel
                // alone, while those that ignore it still apply with pattern 0. RopUsesPattern
                // compares the two nibbles: 0xF0 (F against 0) reads it, 0xCC (C against C) does
                // not.
                if (!p && RopUsesPattern(f)) continue;
                s.SetColor(xx, yy, ApplyRop3(f, p.value_or(0), 0, s.GetColor(xx, yy)));
            }
        });
    return true;
}

bool Arc(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x3, int32_t y3, int32_t x4,
         int32_t y4) {
    if (!dc) return false;
    const TPainter painter(dc);
    // Only the pen draws, inside the same ring Ellipse would outline; the brush is not used, and a
    // null pen draws nothing.
    if (!painter.Valid() || PenIsNull(dc->state.Pen)) return true;
    const TRect box = ShapeBox(dc, left, top, right, bottom);
    if (box.Left >= box.Right || box.Top >= box.Bottom) return true;
    const int32_t w = PenWidth(dc->state.Pen);
    const TRegion ring = TRegion::FromEllipse(box.Left, box.Top, box.Right, box.Bottom)
                             .Combine(TRegion::FromEllipse(box.Left + w, box.Top + w, box.Right - w, box.Bottom - w),
                                      RGN_DIFF);
    const double cx = (box.Left + box.Right) / 2.0, cy = (box.Top + box.Bottom) / 2.0;
    const TPoint s = dc->ToDevice(x3, y3), e = dc->ToDevice(x4, y4);
    constexpr double kTwoPi = 6.283185307179586;
    // Angles counterclockwise on screen (y grows downwards).
    auto angle = [&](double x, double y) {
        const double a = std::atan2(cy - y, x - cx);
        return a < 0 ? a + kTwoPi : a;
    };
    // Both radials run from the ellipse centre through the centres of the start and end pixels.
    const double a0 = angle(s.X + 0.5, s.Y + 0.5);
    double sweep = angle(e.X + 0.5, e.Y + 0.5) - a0;
    // Equal start and end angles give a full turn, the whole ring. Example: start straight right
    // (angle 0) and end straight up (pi/2) keep the upper right quarter.
    if (sweep <= 0) sweep += kTwoPi;
    for (const auto& band : ring.Bands())
        for (int32_t y = band.Top; y < band.Bottom; ++y)
            for (const auto& span : band.Spans)
                for (int32_t x = span.first; x < span.second; ++x) {
                    double d = angle(x + 0.5, y + 0.5) - a0;
                    if (d < 0) d += kTwoPi;
                    if (d <= sweep) painter.Plot(x, y, dc->state.Pen.Color);
                }
    return true;
}

bool GradientFill(HDC dc, const TRIVERTEX* vertices, uint32_t vertexCount, const GRADIENT_RECT* rects,
                  uint32_t rectCount, uint32_t mode) {
    if (!dc || !vertices || !rects || mode > GRADIENT_FILL_RECT_V) return false;
    const TPainter painter(dc);
    if (!painter.Valid()) return true;
    TSurface& surface = painter.Surface();
    for (uint32_t i = 0; i < rectCount; ++i) {
        // An index past the vertex list returns false, with earlier rectangles already drawn.
        if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount) return false;
        const TRIVERTEX& a = vertices[rects[i].UpperLeft];
        const TRIVERTEX& b = vertices[rects[i].LowerRight];
        const TRect r = dc->RectToDevice(Normalized(a.x, a.y, b.x, b.y));
        const bool vertical = mode == GRADIENT_FILL_RECT_V;
        // Colours change along the height for GRADIENT_FILL_RECT_V and along the width for any
        // other accepted mode.
        const int64_t steps = vertical ? r.Bottom - r.Top : r.Right - r.Left;
        // Channel value at step k of n: the 16-bit endpoints mixed linearly, top byte kept.
        auto mix = [steps](uint16_t from, uint16_t to, int64_t k) {
            // Example: from 0x0000 to 0xFF00 over 4 steps, k = 2 gives 0x7F80, stored as 0x7F; the
            // last pixel, k = steps - 1, stops one step short of to. The max guards an empty
            // rectangle, where no pixel is drawn anyway.
            return static_cast<uint8_t>(((from * (steps - k) + to * k) / std::max<int64_t>(steps, 1)) >> 8);
        };
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            painter.ForSpans(y, r.Left, r.Right, [&](int32_t x0, int32_t x1) {
                for (int32_t x = x0; x < x1; ++x) {
                    const int64_t k = vertical ? y - r.Top : x - r.Left;
                    // Pixels are written directly, without ROP2.
                    surface.SetColor(x, y, static_cast<TColorRef>(RGB(mix(a.Red, b.Red, k), mix(a.Green, b.Green, k),
                                                                      mix(a.Blue, b.Blue, k))));
                }
            });
    }
    return true;
}

bool DrawEdge(HDC dc, TRect* rect, uint32_t edge, uint32_t flags) {
    if (!dc || !rect) return false;
    TRect r = *rect;
    // Outer bevel first, then the inner one on what the outer leaves.
    struct Bevel {
        uint32_t raised, sunken;
        TColor raisedUL, raisedLR, sunkenUL, sunkenLR;
    };
    const Bevel bevels[2] = {{BDR_RAISEDOUTER, BDR_SUNKENOUTER, cl3DLight, cl3DDkShadow, clBtnShadow, clBtnHighlight},
                             {BDR_RAISEDINNER, BDR_SUNKENINNER, clBtnHighlight, clBtnShadow, cl3DDkShadow, cl3DLight}};
    for (const Bevel& b : bevels) {
        if (!(edge & (b.raised | b.sunken))) continue;
        // When both bits of a pass are set, raised wins.
        const bool raised = (edge & b.raised) != 0;
        const TColorRef ul = ColorToRGB(raised ? b.raisedUL : b.sunkenUL);
        const TColorRef lr = ColorToRGB(raised ? b.raisedLR : b.sunkenLR);
        TLogBrush ulBrush, lrBrush;
        ulBrush.Color = ul;
        lrBrush.Color = lr;
        const TPainter painter(dc);
        auto fill = [&](const TRect& q, const TLogBrush& brush) {
            if (painter.Valid() && q.Left < q.Right && q.Top < q.Bottom)
                painter.FillRegion(TRegion::FromRect(dc->RectToDevice(q)), brush, false);
        };
        // Left and top strips take the upper-left colour and right and bottom the lower-right;
        // right and bottom come last, so the lower-right colour takes the top-right and
        // bottom-left corner pixels.
        if (flags & BF_LEFT) fill(Rect(r.Left, r.Top, r.Left + 1, r.Bottom), ulBrush);
        if (flags & BF_TOP) fill(Rect(r.Left, r.Top, r.Right, r.Top + 1), ulBrush);
        if (flags & BF_RIGHT) fill(Rect(r.Right - 1, r.Top, r.Right, r.Bottom), lrBrush);
        if (flags & BF_BOTTOM) fill(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom), lrBrush);
        // Each drawn side then moves in by one pixel, which is where the inner pass and BF_MIDDLE
        // draw.
        if (flags & BF_LEFT) ++r.Left;
        if (flags & BF_TOP) ++r.Top;
        if (flags & BF_RIGHT) --r.Right;
        if (flags & BF_BOTTOM) --r.Bottom;
    }
    if (flags & BF_MIDDLE) {
        TLogBrush face;
        face.Color = ColorToRGB(clBtnFace);
        const TPainter painter(dc);
        if (painter.Valid() && r.Left < r.Right && r.Top < r.Bottom)
            painter.FillRegion(TRegion::FromRect(dc->RectToDevice(r)), face, false);
    }
    // r stays in logical coordinates; with BF_ADJUST the caller gets the shrunk rectangle even
    // when nothing could be drawn.
    if (flags & BF_ADJUST) *rect = r;
    return true;
}
