/*
 * Builds, combines and queries pixel regions stored as bands, each a run of rows sharing one span
 * list. The shape builders rasterise one span list per row, and FromRows normalises them and hands
 * them to AppendBand, which joins a row to the band above when the spans match. Combine cuts both
 * regions at every band edge and merges each slice with CombineSpans, again through AppendBand.
 * RowSpans, Contains and Bounds rely on the bands staying sorted by Top without overlap, since
 * bands are only ever appended downwards.
 */
#include "platform/gfx/region.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using Spans = std::vector<std::pair<int32_t, int32_t>>;

// Decides whether a slice lying in A and/or B belongs to the result; any other mode keeps A's part
// alone.
bool Keep(int32_t mode, bool inA, bool inB) {
    switch (mode) {
        case RGN_AND: return inA && inB;
        case RGN_OR: return inA || inB;
        case RGN_XOR: return inA != inB;
        case RGN_DIFF: return inA && !inB;
        default: return inA;
    }
}

// Boolean combination of two sorted span lists.
Spans CombineSpans(const Spans& a, const Spans& b, int32_t mode) {
    // Every span edge of both lists becomes a cut point, and membership in a and in b cannot
    // change between two neighbouring cuts, so one test per slice decides it. Example with
    // RGN_XOR, a = {[0,4)} and b = {[2,6)}: the cuts 0, 2, 4, 6 give [0,2) in a only (kept), [2,4)
    // in both (dropped) and [4,6) in b only (kept).
    std::vector<int32_t> xs;
    xs.reserve(2 * (a.size() + b.size()));
    for (const auto& s : a) xs.insert(xs.end(), {s.first, s.second});
    for (const auto& s : b) xs.insert(xs.end(), {s.first, s.second});
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    Spans out;
    size_t ia = 0, ib = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        const int32_t x0 = xs[i], x1 = xs[i + 1];
        while (ia < a.size() && a[ia].second <= x0) ++ia;
        while (ib < b.size() && b[ib].second <= x0) ++ib;
        // ia has skipped every span ending at or before x0, so a[ia] is the only span that can
        // hold this slice, and it does when it starts at or before x0.
        const bool inA = ia < a.size() && a[ia].first <= x0;
        const bool inB = ib < b.size() && b[ib].first <= x0;
        if (!Keep(mode, inA, inB)) continue;
        // A kept slice that starts where the last kept span ends extends it, so output spans never
        // touch: OR of [0,2) and [2,4) yields the single span [0,4).
        if (!out.empty() && out.back().second == x0)
            out.back().second = x1;
        else
            out.emplace_back(x0, x1);
    }
    return out;
}

// Sorts and merges spans of one row (overlapping or touching spans become one).
void Normalize(Spans& spans) {
    // Sorting by left edge lets one pass fold each span into the previous one when they overlap or
    // touch; spans with left >= right are dropped. Example: {[5,7), [0,3), [3,4)} becomes {[0,4),
    // [5,7)}.
    std::sort(spans.begin(), spans.end());
    Spans out;
    for (const auto& s : spans) {
        if (s.first >= s.second) continue;
        if (!out.empty() && s.first <= out.back().second)
            out.back().second = std::max(out.back().second, s.second);
        else
            out.push_back(s);
    }
    spans.swap(out);
}

// Pixels whose centre x + 0.5 lies in [a, b).
std::pair<int32_t, int32_t> CentreSpan(double a, double b) {
    // Pixel x has its centre at x + 0.5, so the first pixel whose centre is >= a is ceil(a - 0.5),
    // and likewise for b. Example: a = 1.2, b = 3.7 gives [1, 4); a centre exactly on a (a = 1.5)
    // is taken, one exactly on b (b = 3.5) is not.
    return {static_cast<int32_t>(std::ceil(a - 0.5)), static_cast<int32_t>(std::ceil(b - 0.5))};
}

}  // namespace

void TRegion::AppendBand(int32_t top, int32_t bottom, Spans&& spans) {
    // Empty span lists and zero or negative heights add nothing, so every stored band holds at
    // least one span, which Bounds and Complexity rely on.
    if (top >= bottom || spans.empty()) return;
    // operator== compares bands one by one, so this merge is what lets a rectangle built row by
    // row through FromRows equal the single band FromRect makes.
    if (!bands_.empty() && bands_.back().Bottom == top && bands_.back().Spans == spans) {
        bands_.back().Bottom = bottom;
        return;
    }
    TRegionBand band;
    band.Top = top;
    band.Bottom = bottom;
    band.Spans = std::move(spans);
    bands_.push_back(std::move(band));
}

// Row i lies at y = top + i; each row is normalised in place and then moved out, so the caller's
// rows are left moved from.
TRegion TRegion::FromRows(int32_t top, std::vector<Spans>& rows) {
    TRegion r;
    for (size_t i = 0; i < rows.size(); ++i) {
        Normalize(rows[i]);
        const int32_t y = top + static_cast<int32_t>(i);
        r.AppendBand(y, y + 1, std::move(rows[i]));
    }
    return r;
}

TRegion TRegion::FromRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    TRegion r;
    r.AppendBand(top, bottom, Spans{{left, right}});
    // A zero height is already dropped by AppendBand, but a zero width would leave a band holding
    // the span [left, left), so it is cleared here.
    if (left == right) r.bands_.clear();
    return r;
}

TRegion TRegion::FromRects(const TRect* rects, int count) {
    TRegion r;
    for (int i = 0; i < count; ++i) {
        const TRect& q = rects[i];
        if (q.Left >= q.Right || q.Top >= q.Bottom) continue;
        // Each rectangle is OR'd into the running result, and Combine rebuilds the whole region
        // every time.
        r = r.Combine(FromRect(q.Left, q.Top, q.Right, q.Bottom), RGN_OR);
    }
    return r;
}

TRegion TRegion::FromPolygon(const TPoint* points, int count, int32_t fillMode) {
    if (!points || count < 3) return TRegion();
    int32_t minY = points[0].Y, maxY = points[0].Y;
    for (int i = 1; i < count; ++i) {
        minY = std::min(minY, points[i].Y);
        maxY = std::max(maxY, points[i].Y);
    }
    std::vector<Spans> rows(static_cast<size_t>(maxY - minY));
    struct Crossing {
        double x;
        int dir;
    };
    std::vector<Crossing> crossings;
    // Each row is sampled along its centre line y + 0.5, and the closing edge from the last point
    // back to the first is included; vertices are integers, so a horizontal edge never meets a
    // centre line.
    for (int32_t y = minY; y < maxY; ++y) {
        const double yc = y + 0.5;
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            const TPoint& p = points[i];
            const TPoint& q = points[(i + 1) % count];
            if (p.Y == q.Y) continue;
            const bool down = q.Y > p.Y;
            const double y0 = down ? p.Y : q.Y, y1 = down ? q.Y : p.Y;
            if (yc < y0 || yc >= y1) continue;
            const double x = p.X + (yc - p.Y) * (static_cast<double>(q.X) - p.X) / (static_cast<double>(q.Y) - p.Y);
            crossings.push_back({x, down ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int winding = 0;
        Spans& row = rows[static_cast<size_t>(y - minY)];
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            // Any fillMode other than WINDING counts crossings and is inside after an odd count;
            // WINDING adds +1 for downward and -1 for upward edges and is inside while the sum is
            // non-zero. Example, square (0,0) (4,0) (4,4) (0,4), row 0: the upward edge crosses at
            // x 0 and the downward one at x 4, the winding between them is -1, and CentreSpan(0,
            // 4) gives [0, 4).
            winding += fillMode == WINDING ? crossings[i].dir : 1;
            const bool inside = fillMode == WINDING ? winding != 0 : (winding & 1) != 0;
            if (inside) row.push_back(CentreSpan(crossings[i].x, crossings[i + 1].x));
        }
    }
    return FromRows(minY, rows);
}

TRegion TRegion::FromEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (left == right || top == bottom) return TRegion();
    const double cx = (left + static_cast<double>(right)) / 2, cy = (top + static_cast<double>(bottom)) / 2;
    const double rx = (right - static_cast<double>(left)) / 2, ry = (bottom - static_cast<double>(top)) / 2;
    std::vector<Spans> rows(static_cast<size_t>(bottom - top));
    for (int32_t y = top; y < bottom; ++y) {
        const double dy = (y + 0.5 - cy) / ry;
        if (dy * dy >= 1) continue;
        const double hw = rx * std::sqrt(1 - dy * dy);
        // Centres on the ellipse itself count on both sides, so that a 1 x 1 box holds
        // its one pixel.
        const auto l = static_cast<int32_t>(std::ceil(cx - hw - 0.5));
        // Example, box (0,0,4,4): cx = rx = 2; row 0 has dy = -0.75 and hw about 1.32, giving [1,
        // 3); row 1 has dy = -0.25 and hw about 1.94, giving [0, 4); rows 2 and 3 mirror them.
        const auto r = static_cast<int32_t>(std::floor(cx + hw - 0.5)) + 1;
        if (l < r) rows[static_cast<size_t>(y - top)].emplace_back(l, r);
    }
    return FromRows(top, rows);
}

TRegion TRegion::FromRoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ellipseWidth,
                               int32_t ellipseHeight) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (left == right || top == bottom) return TRegion();
    // The corner ellipse is taken at its absolute size and clipped to the box; below one pixel in
    // either direction the corners vanish and a plain rectangle results.
    const double ew = std::min<double>(std::abs(ellipseWidth), right - left);
    const double eh = std::min<double>(std::abs(ellipseHeight), bottom - top);
    if (ew < 1 || eh < 1) return FromRect(left, top, right, bottom);
    const double rx = ew / 2, ry = eh / 2;
    std::vector<Spans> rows(static_cast<size_t>(bottom - top));
    for (int32_t y = top; y < bottom; ++y) {
        const double yc = y + 0.5;
        double dy = 0;
        // dy is how far the row centre lies into the top or bottom corner zone, in units of ry,
        // and 0 in the straight middle rows; inset is how far the curve pulls the row in on each
        // side. Example, box (0,0,10,10) with 4 x 4 corners: row 0 has dy = 0.75, inset about
        // 0.68, and CentreSpan gives [1, 9).
        if (yc < top + ry)
            dy = (top + ry - yc) / ry;
        else if (yc > bottom - ry)
            dy = (yc - (bottom - ry)) / ry;
        const double inset = rx - rx * std::sqrt(std::max(0.0, 1 - dy * dy));
        const auto span = CentreSpan(left + inset, right - inset);
        if (span.first < span.second) rows[static_cast<size_t>(y - top)].push_back(span);
    }
    return FromRows(top, rows);
}

TRegion TRegion::Combine(const TRegion& other, int32_t mode) const {
    if (mode == RGN_COPY) return *this;
    std::vector<int32_t> ys;
    for (const auto& b : bands_) ys.insert(ys.end(), {b.Top, b.Bottom});
    for (const auto& b : other.bands_) ys.insert(ys.end(), {b.Top, b.Bottom});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    TRegion out;
    const Spans none;
    size_t ia = 0, ib = 0;
    // The band edges of both regions cut the y axis into slices in which each region has one span
    // list, or none when it has a gap or has ended there, so one CombineSpans call per slice
    // suffices.
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        const int32_t y0 = ys[i], y1 = ys[i + 1];
        while (ia < bands_.size() && bands_[ia].Bottom <= y0) ++ia;
        while (ib < other.bands_.size() && other.bands_[ib].Bottom <= y0) ++ib;
        const Spans& a = ia < bands_.size() && bands_[ia].Top <= y0 ? bands_[ia].Spans : none;
        const Spans& b = ib < other.bands_.size() && other.bands_[ib].Top <= y0 ? other.bands_[ib].Spans : none;
        out.AppendBand(y0, y1, CombineSpans(a, b, mode));
    }
    return out;
}

void TRegion::Offset(int32_t dx, int32_t dy) {
    for (auto& b : bands_) {
        b.Top += dy;
        b.Bottom += dy;
        for (auto& s : b.Spans) {
            s.first += dx;
            s.second += dx;
        }
    }
}

int32_t TRegion::Complexity() const {
    if (bands_.empty()) return NULLREGION;
    // Because AppendBand merges equal rows, any rectangle ends up as one band with one span and
    // counts as SIMPLEREGION.
    return bands_.size() == 1 && bands_[0].Spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

TRect TRegion::Bounds() const {
    TRect r;
    r.Left = r.Top = r.Right = r.Bottom = 0;
    if (bands_.empty()) return r;
    r.Top = bands_.front().Top;
    r.Bottom = bands_.back().Bottom;
    r.Left = bands_.front().Spans.front().first;
    r.Right = bands_.front().Spans.back().second;
    // Top and bottom come from the first and last bands because bands are sorted; left and right
    // need every band, each giving its first and last span because spans are sorted.
    for (const auto& b : bands_) {
        r.Left = std::min(r.Left, b.Spans.front().first);
        r.Right = std::max(r.Right, b.Spans.back().second);
    }
    return r;
}

const Spans* TRegion::RowSpans(int32_t y) const {
    // Binary search for the first band whose Bottom lies below y; it holds row y only if its Top
    // is at most y. Example: with bands [0,2) and [5,8), y = 3 finds [5,8), whose Top 5 is past 3,
    // so the row is empty.
    auto it = std::upper_bound(bands_.begin(), bands_.end(), y,
                               [](int32_t v, const TRegionBand& b) { return v < b.Bottom; });
    if (it == bands_.end() || it->Top > y) return nullptr;
    return &it->Spans;
}

bool TRegion::Contains(int32_t x, int32_t y) const {
    const Spans* spans = RowSpans(y);
    if (!spans) return false;
    for (const auto& s : *spans)
        if (x >= s.first && x < s.second) return true;
    return false;
}

std::vector<TRect> TRegion::Rects() const {
    std::vector<TRect> out;
    for (const auto& b : bands_)
        for (const auto& s : b.Spans) {
            TRect r;
            r.Left = s.first;
            r.Top = b.Top;
            r.Right = s.second;
            r.Bottom = b.Bottom;
            out.push_back(r);
        }
    return out;
}

bool TRegion::operator==(const TRegion& other) const {
    if (bands_.size() != other.bands_.size()) return false;
    for (size_t i = 0; i < bands_.size(); ++i)
        if (bands_[i].Top != other.bands_[i].Top || bands_[i].Bottom != other.bands_[i].Bottom ||
            bands_[i].Spans != other.bands_[i].Spans)
            return false;
    return true;
}

namespace {
HRGN Register(TRegion&& r) { return static_cast<HRGN>(RegisterGdiObject(std::make_unique<TRegion>(std::move(r)))); }
}  // namespace

HRGN CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return Register(TRegion::FromRect(left, top, right, bottom));
}
HRGN CreateRectRgnIndirect(const TRect& rect) { return Register(TRegion::FromRect(rect)); }
HRGN CreatePolygonRgn(const TPoint* points, int32_t count, int32_t fillMode) {
    return Register(TRegion::FromPolygon(points, count, fillMode));
}
HRGN CreateEllipticRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return Register(TRegion::FromEllipse(left, top, right, bottom));
}
HRGN CreateEllipticRgnIndirect(const TRect& rect) {
    return CreateEllipticRgn(rect.Left, rect.Top, rect.Right, rect.Bottom);
}
HRGN CreateRoundRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ellipseWidth,
                        int32_t ellipseHeight) {
    return Register(TRegion::FromRoundRect(left, top, right, bottom, ellipseWidth, ellipseHeight));
}
HRGN ExtCreateRegion(const TRect* rects, int32_t count) { return Register(TRegion::FromRects(rects, count)); }

int32_t CombineRgn(HRGN dest, HRGN a, HRGN b, int32_t mode) {
    // Null handles, a null b with any mode but RGN_COPY, and modes outside RGN_AND..RGN_COPY
    // return ERROR_REGION and leave dest unchanged; the result is built in a temporary before it
    // replaces *dest, which is why dest may be a or b.
    if (!dest || !a || (mode != RGN_COPY && !b) || mode < RGN_AND || mode > RGN_COPY) return ERROR_REGION;
    *dest = mode == RGN_COPY ? TRegion(*a) : a->Combine(*b, mode);
    return dest->Complexity();
}

int32_t OffsetRgn(HRGN region, int32_t dx, int32_t dy) {
    if (!region) return ERROR_REGION;
    region->Offset(dx, dy);
    return region->Complexity();
}

int32_t GetRgnBox(HRGN region, TRect* box) {
    if (!region || !box) return ERROR_REGION;
    *box = region->Bounds();
    return region->Complexity();
}

bool PtInRegion(HRGN region, int32_t x, int32_t y) { return region && region->Contains(x, y); }

bool EqualRgn(HRGN a, HRGN b) { return a && b && *a == *b; }

bool SetRectRgn(HRGN region, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!region) return false;
    *region = TRegion::FromRect(left, top, right, bottom);
    return true;
}
