// Regions: sets of pixels kept as horizontal bands of sorted, disjoint spans. Shapes are
// rasterised by pixel centres, so a rectangle (l, t, r, b) covers columns l..r-1 and rows
// t..b-1, and a polygon edge that passes exactly through a centre keeps the pixel on its
// left or top side only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gfx/gdiobj.h"
#include "platform/rtl/types.h"

enum : int32_t { ERROR_REGION = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
enum : int32_t { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
enum : int32_t { ALTERNATE = 1, WINDING = 2 };

struct TRegionBand {
    int32_t Top = 0;
    int32_t Bottom = 0;                             // exclusive
    std::vector<std::pair<int32_t, int32_t>> Spans;  // [left, right) sorted, disjoint, not touching
};

class TRegion : public TGdiObject {
public:
    TGdiObjectType GdiType() const override { return OBJ_REGION; }

    TRegion() = default;
    static TRegion FromRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    static TRegion FromRect(const TRect& r) { return FromRect(r.Left, r.Top, r.Right, r.Bottom); }
    // The union of the rectangles; empty ones add nothing.
    static TRegion FromRects(const TRect* rects, int count);
    static TRegion FromPolygon(const TPoint* points, int count, int32_t fillMode);
    static TRegion FromEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // A rectangle whose corners are quarters of an ellipse of the given width and height.
    static TRegion FromRoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ellipseWidth,
                                 int32_t ellipseHeight);

    TRegion Combine(const TRegion& other, int32_t mode) const;
    void Offset(int32_t dx, int32_t dy);

    bool Empty() const { return bands_.empty(); }
    // NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
    int32_t Complexity() const;
    TRect Bounds() const;
    bool Contains(int32_t x, int32_t y) const;
    // The region as rectangles, band by band, left to right.
    std::vector<TRect> Rects() const;
    const std::vector<TRegionBand>& Bands() const { return bands_; }
    // The spans of row y (empty when the row holds no pixel).
    const std::vector<std::pair<int32_t, int32_t>>* RowSpans(int32_t y) const;

    bool operator==(const TRegion& other) const;

private:
    // Appends a band below the last one, joining it to the last when the spans match.
    void AppendBand(int32_t top, int32_t bottom, std::vector<std::pair<int32_t, int32_t>>&& spans);
    // Builds a region from one span list per row, rows starting at top.
    static TRegion FromRows(int32_t top, std::vector<std::vector<std::pair<int32_t, int32_t>>>& rows);

    std::vector<TRegionBand> bands_;
};

using HRGN = TRegion*;

// The handle calls; every region they return is freed with DeleteObject.
HRGN CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
HRGN CreateRectRgnIndirect(const TRect& rect);
HRGN CreatePolygonRgn(const TPoint* points, int32_t count, int32_t fillMode);
HRGN CreateEllipticRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
HRGN CreateEllipticRgnIndirect(const TRect& rect);
HRGN CreateRoundRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ellipseWidth,
                        int32_t ellipseHeight);
// A region from a list of rectangles (the rectangle part of a region data block).
HRGN ExtCreateRegion(const TRect* rects, int32_t count);
// dest = a (mode) b; dest may be a or b. Returns the complexity of the result.
int32_t CombineRgn(HRGN dest, HRGN a, HRGN b, int32_t mode);
int32_t OffsetRgn(HRGN region, int32_t dx, int32_t dy);
int32_t GetRgnBox(HRGN region, TRect* box);
bool PtInRegion(HRGN region, int32_t x, int32_t y);
bool EqualRgn(HRGN a, HRGN b);
bool SetRectRgn(HRGN region, int32_t left, int32_t top, int32_t right, int32_t bottom);
