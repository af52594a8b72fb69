/*
 * Implements the device-context calls on TDeviceContext objects, whose state struct holds the
 * selected objects, colours, modes, origin, world transform and clip. Nearly every call checks for
 * a null context and then reads or writes fields of that state. Coordinates go through ToDevice:
 * the world transform is applied in GM_ADVANCED, then the viewport origin is added. The clip is
 * stored in device pixels and converted once, when it is set. SaveDC and RestoreDC copy the whole
 * state to and from a stack.
 */
#include "platform/gfx/dc.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/gfx/raster.h"

// A new context starts with the stock black pen, white brush and system font. Their logical
// descriptions are copied into state, so drawing reads state.Pen and the others directly.
TDeviceContext::TDeviceContext() {
    state.PenHandle = GetStockObject(BLACK_PEN);
    state.BrushHandle = GetStockObject(WHITE_BRUSH);
    state.FontHandle = GetStockObject(SYSTEM_FONT);
    state.Pen = static_cast<TPenObject*>(state.PenHandle)->Pen;
    state.Brush = static_cast<TBrushObject*>(state.BrushHandle)->Brush;
    state.Font = static_cast<TFontObject*>(state.FontHandle)->Font;
}

TPoint TDeviceContext::ToDevice(int32_t x, int32_t y) const {
    TPoint p;
    if (state.GraphicsMode == GM_ADVANCED) {
        const XFORM& t = state.Transform;
        // The transform is rounded to the nearest pixel. With eM11 = -1 and eDx = 99, x = 10 maps
        // to 89, and then the origin is added.
        p.X = static_cast<int32_t>(std::lround(x * t.eM11 + y * t.eM21 + t.eDx));
        p.Y = static_cast<int32_t>(std::lround(x * t.eM12 + y * t.eM22 + t.eDy));
    } else {
        p.X = x;
        p.Y = y;
    }
    p.X += state.ViewportOrg.X;
    p.Y += state.ViewportOrg.Y;
    return p;
}

TRect TDeviceContext::RectToDevice(const TRect& r) const {
    TRect out;
    out.Left = out.Top = out.Right = out.Bottom = 0;
    // An empty or inverted rectangle becomes the all-zero rectangle instead of being normalised.
    if (r.Left >= r.Right || r.Top >= r.Bottom) return out;
    const TPoint a = ToDevice(r.Left, r.Top);
    // The inclusive corner pixels are mapped instead of the exclusive edges, so a mirror keeps the
    // same pixel set. With r = (0,0,10,5), eM11 = -1 and eDx = 9: a.X = 9 and b.X = 0, which gives
    // Left 0 and Right 10.
    const TPoint b = ToDevice(r.Right - 1, r.Bottom - 1);
    out.Left = std::min(a.X, b.X);
    out.Top = std::min(a.Y, b.Y);
    out.Right = std::max(a.X, b.X) + 1;
    out.Bottom = std::max(a.Y, b.Y) + 1;
    return out;
}

TRegion TDeviceContext::DrawableRegion() const {
    if (!state.Surface) return TRegion();
    TRegion bounds = TRegion::FromRect(0, 0, state.Surface->Width(), state.Surface->Height());
    // The clip is intersected with the surface bounds; with no clip, the whole surface can be
    // drawn on.
    return state.Clip ? bounds.Combine(*state.Clip, RGN_AND) : bounds;
}

// Every call makes a new registered context; the reference argument plays no part.
HDC CreateCompatibleDC(HDC) { return static_cast<HDC>(RegisterGdiObject(std::make_unique<TDeviceContext>())); }

bool DeleteDC(HDC dc) { return DeleteObject(dc); }

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (!dc || !object) return nullptr;
    TDCState& s = dc->state;
    HGDIOBJ old = nullptr;
    // The switch dispatches on the object's own type. Pens, brushes and fonts also copy their
    // logical description into the state.
    switch (object->GdiType()) {
        case OBJ_PEN:
            old = s.PenHandle;
            s.PenHandle = object;
            s.Pen = static_cast<TPenObject*>(object)->Pen;
            break;
        case OBJ_BRUSH:
            old = s.BrushHandle;
            s.BrushHandle = object;
            s.Brush = static_cast<TBrushObject*>(object)->Brush;
            break;
        case OBJ_FONT:
            old = s.FontHandle;
            s.FontHandle = object;
            s.Font = static_cast<TFontObject*>(object)->Font;
            break;
        case OBJ_BITMAP:
            old = s.Surface;
            s.Surface = static_cast<TSurface*>(object);
            break;
        // A region is copied into the clip by SelectClipRgn, and old stays nullptr.
        case OBJ_REGION: SelectClipRgn(dc, static_cast<HRGN>(object)); break;
        default: break;
    }
    return old;
}

HGDIOBJ GetCurrentObject(HDC dc, TGdiObjectType type) {
    if (!dc) return nullptr;
    switch (type) {
        case OBJ_PEN: return dc->state.PenHandle;
        case OBJ_BRUSH: return dc->state.BrushHandle;
        case OBJ_FONT: return dc->state.FontHandle;
        case OBJ_BITMAP: return dc->state.Surface;
        default: return nullptr;
    }
}

int32_t GetDeviceCaps(HDC dc, int32_t index) {
    switch (index) {
        // Without a surface, the fixed answers 1920x1080 and 32 bits are given; the resolution is
        // 96 in every case.
        case HORZRES: return dc && dc->Surface() ? dc->Surface()->Width() : 1920;
        case VERTRES: return dc && dc->Surface() ? dc->Surface()->Height() : 1080;
        case BITSPIXEL: return dc && dc->Surface() ? dc->Surface()->BitCount() : 32;
        case PLANES: return 1;
        case NUMCOLORS: return -1;
        case LOGPIXELSX:
        case LOGPIXELSY: return 96;
        default: return 0;
    }
}

// Generates a Set/Get pair for one state field. The setter stores the value without checking it
// and returns the previous one, and a null context gives 0.
#define DC_SETTER(Name, Field, Type)                  \
    Type Set##Name(HDC dc, Type value) {              \
        if (!dc) return Type(0);                      \
        Type old = dc->state.Field;                   \
        dc->state.Field = value;                      \
        return old;                                   \
    }                                                 \
    Type Get##Name(HDC dc) { return dc ? dc->state.Field : Type(0); }

TColorRef SetTextColor(HDC dc, TColorRef color) {
    if (!dc) return CLR_INVALID;
    const TColorRef old = dc->state.TextColor;
    // Colours are stored without their top byte, as in SetSysColor.
    dc->state.TextColor = color & 0xFFFFFF;
    return old;
}
TColorRef GetTextColor(HDC dc) { return dc ? dc->state.TextColor : CLR_INVALID; }
TColorRef SetBkColor(HDC dc, TColorRef color) {
    if (!dc) return CLR_INVALID;
    const TColorRef old = dc->state.BkColor;
    dc->state.BkColor = color & 0xFFFFFF;
    return old;
}
TColorRef GetBkColor(HDC dc) { return dc ? dc->state.BkColor : CLR_INVALID; }
DC_SETTER(BkMode, BkMode, int32_t)
DC_SETTER(ROP2, Rop2, int32_t)
DC_SETTER(StretchBltMode, StretchMode, int32_t)
DC_SETTER(GraphicsMode, GraphicsMode, int32_t)
#undef DC_SETTER

bool SetBrushOrgEx(HDC dc, int32_t x, int32_t y, TPoint* old) {
    if (!dc) return false;
    if (old) *old = dc->state.BrushOrg;
    dc->state.BrushOrg = Point(x, y);
    return true;
}

int32_t SaveDC(HDC dc) {
    if (!dc) return 0;
    // The returned depth is the level to pass to RestoreDC to get this state back.
    dc->saved.push_back(dc->state);
    return static_cast<int32_t>(dc->saved.size());
}

bool RestoreDC(HDC dc, int32_t level) {
    if (!dc || level == 0) return false;
    const auto count = static_cast<int32_t>(dc->saved.size());
    // A negative level counts back from the top. With three saves, level -1 selects save 3, level
    // -3 selects save 1, and level 2 selects save 2.
    const int32_t target = level > 0 ? level : count + 1 + level;
    if (target < 1 || target > count) return false;
    dc->state = dc->saved[static_cast<size_t>(target - 1)];
    // The restored entry and every later save are dropped, so restoring level 2 of 3 leaves one
    // save.
    dc->saved.resize(static_cast<size_t>(target - 1));
    return true;
}

bool SetViewportOrgEx(HDC dc, int32_t x, int32_t y, TPoint* old) {
    if (!dc) return false;
    if (old) *old = dc->state.ViewportOrg;
    dc->state.ViewportOrg = Point(x, y);
    return true;
}

bool GetViewportOrgEx(HDC dc, TPoint* org) {
    if (!dc || !org) return false;
    *org = dc->state.ViewportOrg;
    return true;
}

bool OffsetViewportOrgEx(HDC dc, int32_t dx, int32_t dy, TPoint* old) {
    if (!dc) return false;
    if (old) *old = dc->state.ViewportOrg;
    dc->state.ViewportOrg.X += dx;
    dc->state.ViewportOrg.Y += dy;
    return true;
}

bool SetWorldTransform(HDC dc, const XFORM* xform) {
    // A transform can only be set in GM_ADVANCED; in GM_COMPATIBLE, ToDevice ignores it anyway.
    if (!dc || !xform || dc->state.GraphicsMode != GM_ADVANCED) return false;
    dc->state.Transform = *xform;
    return true;
}

bool ModifyWorldTransform(HDC dc, const XFORM* xform, int32_t mode) {
    if (!dc) return false;
    if (mode == MWT_IDENTITY) {
        // A reset to identity is accepted in either graphics mode.
        dc->state.Transform = XFORM();
        return true;
    }
    if (!xform || dc->state.GraphicsMode != GM_ADVANCED) return false;
    // Points are row vectors (x, y, 1) times the matrix, so LEFTMULTIPLY applies xform first. For
    // example, a current translation eDx = 10 left-multiplied by a scale eM11 = 2 gives x -> 2x +
    // 10.
    const XFORM a = mode == MWT_LEFTMULTIPLY ? *xform : dc->state.Transform;
    const XFORM b = mode == MWT_LEFTMULTIPLY ? dc->state.Transform : *xform;
    XFORM r;
    r.eM11 = a.eM11 * b.eM11 + a.eM12 * b.eM21;
    r.eM12 = a.eM11 * b.eM12 + a.eM12 * b.eM22;
    r.eM21 = a.eM21 * b.eM11 + a.eM22 * b.eM21;
    r.eM22 = a.eM21 * b.eM12 + a.eM22 * b.eM22;
    r.eDx = a.eDx * b.eM11 + a.eDy * b.eM21 + b.eDx;
    r.eDy = a.eDx * b.eM12 + a.eDy * b.eM22 + b.eDy;
    dc->state.Transform = r;
    return true;
}

bool GetWorldTransform(HDC dc, XFORM* xform) {
    if (!dc || !xform) return false;
    *xform = dc->state.Transform;
    return true;
}

// Clipping --------------------------------------------------------------------------

namespace {

// A region in logical coordinates as device pixels (origin, and the mirror of the
// world transform when one is set).
TRegion RegionToDevice(HDC dc, const TRegion& r) {
    TRegion out;
    // Without scaling, rotation or mirroring, the region is just shifted by the device position of
    // logical (0,0), which covers both eDx/eDy and the origin. Otherwise each rectangle is mapped
    // corner to corner.
    const bool simple = dc->state.GraphicsMode != GM_ADVANCED ||
                        (dc->state.Transform.eM11 == 1 && dc->state.Transform.eM22 == 1 &&
                         dc->state.Transform.eM12 == 0 && dc->state.Transform.eM21 == 0);
    if (simple) {
        out = r;
        const TPoint o = dc->ToDevice(0, 0);
        out.Offset(o.X, o.Y);
        return out;
    }
    std::vector<TRect> rects = r.Rects();
    for (auto& q : rects) q = dc->RectToDevice(q);
    return TRegion::FromRects(rects.data(), static_cast<int>(rects.size()));
}

TRegion WholeDevice(HDC dc) {
    // This is the base for combining: the current clip, or else the surface rectangle, which is
    // empty when no surface is selected.
    if (dc->state.Clip) return *dc->state.Clip;
    const TSurface* s = dc->Surface();
    return TRegion::FromRect(0, 0, s ? s->Width() : 0, s ? s->Height() : 0);
}

// The result describes the clip within the surface bounds, not the clip alone.
int32_t ClipComplexity(HDC dc) { return dc->DrawableRegion().Complexity(); }

}  // namespace

int32_t SelectClipRgn(HDC dc, HRGN region) {
    if (!dc) return ERROR_REGION;
    if (!region) {
        dc->state.Clip.reset();
        return SIMPLEREGION;
    }
    // The region is converted now, so later changes to the origin or transform do not move an
    // existing clip.
    dc->state.Clip = RegionToDevice(dc, *region);
    return ClipComplexity(dc);
}

int32_t ExtSelectClipRgn(HDC dc, HRGN region, int32_t mode) {
    if (!dc) return ERROR_REGION;
    if (mode == RGN_COPY) return SelectClipRgn(dc, region);
    // A null region is accepted only with RGN_COPY, where it removes clipping.
    if (!region) return ERROR_REGION;
    dc->state.Clip = WholeDevice(dc).Combine(RegionToDevice(dc, *region), mode);
    return ClipComplexity(dc);
}

int32_t IntersectClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!dc) return ERROR_REGION;
    // An empty rectangle maps to the zero rectangle, so IntersectClipRect then clears all drawing,
    // while ExcludeClipRect leaves the clip unchanged.
    const TRegion r = TRegion::FromRect(dc->RectToDevice(Rect(left, top, right, bottom)));
    dc->state.Clip = WholeDevice(dc).Combine(r, RGN_AND);
    return ClipComplexity(dc);
}

int32_t ExcludeClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!dc) return ERROR_REGION;
    const TRegion r = TRegion::FromRect(dc->RectToDevice(Rect(left, top, right, bottom)));
    dc->state.Clip = WholeDevice(dc).Combine(r, RGN_DIFF);
    return ClipComplexity(dc);
}

int32_t GetClipBox(HDC dc, TRect* box) {
    if (!dc || !box) return ERROR_REGION;
    const TRegion d = dc->DrawableRegion();
    TRect b = d.Bounds();
    const TPoint o = dc->ToDevice(0, 0);
    // Only the shift of the origin is undone, not scaling or mirroring. With the origin at (10,20)
    // and an unclipped 100x50 surface, the box is (-10,-20,90,30).
    b.Left -= o.X;
    b.Right -= o.X;
    b.Top -= o.Y;
    b.Bottom -= o.Y;
    *box = b;
    return d.Complexity();
}

int32_t GetClipRgn(HDC dc, HRGN region) {
    if (!dc || !region) return -1;
    // With no clip, the region passed in is left untouched.
    if (!dc->state.Clip) return 0;
    *region = *dc->state.Clip;
    return 1;
}

// Pixels ----------------------------------------------------------------------------

TColorRef SetPixel(HDC dc, int32_t x, int32_t y, TColorRef color) {
    if (!dc || !dc->Surface()) return CLR_INVALID;
    const TPoint p = dc->ToDevice(x, y);
    TSurface* s = dc->Surface();
    // The order of checks is fixed: map to the device, test the bitmap bounds, then test the clip,
    // so writes outside either change nothing.
    if (p.X < 0 || p.Y < 0 || p.X >= s->Width() || p.Y >= s->Height()) return CLR_INVALID;
    if (dc->state.Clip && !dc->state.Clip->Contains(p.X, p.Y)) return CLR_INVALID;
    s->SetColor(p.X, p.Y, color & 0xFFFFFF);
    // The colour returned is the one read back from the surface, not the argument.
    return s->GetColor(p.X, p.Y);
}

bool SetPixelV(HDC dc, int32_t x, int32_t y, TColorRef color) { return SetPixel(dc, x, y, color) != CLR_INVALID; }

TColorRef GetPixel(HDC dc, int32_t x, int32_t y) {
    if (!dc || !dc->Surface()) return CLR_INVALID;
    const TPoint p = dc->ToDevice(x, y);
    const TSurface* s = dc->Surface();
    // Reads use the same bounds and clip tests as SetPixel, so a clipped-out pixel gives
    // CLR_INVALID and not its colour.
    if (p.X < 0 || p.Y < 0 || p.X >= s->Width() || p.Y >= s->Height()) return CLR_INVALID;
    if (dc->state.Clip && !dc->state.Clip->Contains(p.X, p.Y)) return CLR_INVALID;
    return s->GetColor(p.X, p.Y);
}

int32_t SetPolyFillMode(HDC dc, int32_t mode) {
    if (!dc) return 0;
    const int32_t old = GetPolyFillMode(dc);
    // Any value other than WINDING is stored as ALTERNATE.
    dc->state.PolyFillMode = mode == WINDING ? WINDING : ALTERNATE;
    return old;
}

int32_t GetPolyFillMode(HDC dc) { return dc ? dc->state.PolyFillMode : 0; }
