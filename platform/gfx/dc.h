// Device contexts: the drawing state (selected bitmap, pen, brush, font, colours, modes,
// origin, clip region, a vertical-mirror world transform and a save stack) and the
// drawing calls that work on it. Pixel rules: right and bottom edges are exclusive, a
// line leaves out its end point, polygons fill by the selected rule, blits copy
// overlapping areas of one bitmap correctly and StretchBlt mirrors for negative extents.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gfx/gdiobj.h"
#include "platform/gfx/region.h"
#include "platform/gfx/surface.h"
#include "platform/rtl/types.h"

enum : int32_t { TRANSPARENT = 1, OPAQUE = 2 };
enum : int32_t { R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4, R2_MASKPENNOT = 5,
                 R2_NOT = 6, R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9, R2_NOTXORPEN = 10, R2_NOP = 11,
                 R2_MERGENOTPEN = 12, R2_COPYPEN = 13, R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16 };
enum : int32_t { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4, STRETCH_ANDSCANS = 1,
                 STRETCH_ORSCANS = 2, STRETCH_DELETESCANS = 3, STRETCH_HALFTONE = 4 };
enum : int32_t { GM_COMPATIBLE = 1, GM_ADVANCED = 2 };
enum : int32_t { MWT_IDENTITY = 1, MWT_LEFTMULTIPLY = 2, MWT_RIGHTMULTIPLY = 3 };

// Raster operations of the blits (the boolean function of pattern, source and
// destination sits in bits 16..23).
enum : uint32_t {
    SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6, SRCINVERT = 0x00660046,
    SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008, NOTSRCERASE = 0x001100A6, MERGECOPY = 0x00C000CA,
    MERGEPAINT = 0x00BB0226, PATCOPY = 0x00F00021, PATPAINT = 0x00FB0A09, PATINVERT = 0x005A0049,
    DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062
};

struct XFORM {
    float eM11 = 1, eM12 = 0, eM21 = 0, eM22 = 1, eDx = 0, eDy = 0;
};

// Device capabilities answered for an off-screen device.
enum : int32_t { HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, PLANES = 14, NUMCOLORS = 24, LOGPIXELSX = 88,
                 LOGPIXELSY = 90 };

struct TDCState {
    TLogPen Pen;
    TLogBrush Brush;
    TLogFont Font;
    HGDIOBJ PenHandle = nullptr;
    HGDIOBJ BrushHandle = nullptr;
    HGDIOBJ FontHandle = nullptr;
    TColorRef TextColor = 0;
    TColorRef BkColor = 0xFFFFFF;
    int32_t BkMode = OPAQUE;
    int32_t Rop2 = R2_COPYPEN;
    int32_t StretchMode = BLACKONWHITE;
    uint32_t TextAlign = 0;
    int32_t GraphicsMode = GM_COMPATIBLE;
    int32_t PolyFillMode = ALTERNATE;
    XFORM Transform;
    TPoint PenPos;
    TPoint ViewportOrg;
    TPoint BrushOrg;
    std::optional<TRegion> Clip;  // device coordinates; none = the whole bitmap
    TSurface* Surface = nullptr;
};

class TDeviceContext : public TGdiObject {
public:
    TDeviceContext();
    TGdiObjectType GdiType() const override { return OBJ_DC; }

    // The bitmap drawn into (nil: nothing is drawn, reads give black).
    TSurface* Surface() const { return state.Surface; }
    void SelectSurface(TSurface* surface) { state.Surface = surface; }

    TDCState state;
    std::vector<TDCState> saved;

    // Logical to device coordinates (origin and world transform) for a pixel position.
    TPoint ToDevice(int32_t x, int32_t y) const;
    // A rectangle of pixels in logical coordinates as device pixels, normalised.
    TRect RectToDevice(const TRect& r) const;
    // The pixels that drawing may touch: the bitmap's bounds within the clip region.
    TRegion DrawableRegion() const;
};
using HDC = TDeviceContext*;

// Memory device contexts (the argument is ignored: every context is off-screen).
HDC CreateCompatibleDC(HDC reference);
bool DeleteDC(HDC dc);
// Selects a pen, brush, font or bitmap and returns the one it replaces; a region
// becomes the clip region (and nil is returned).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, TGdiObjectType type);
int32_t GetDeviceCaps(HDC dc, int32_t index);

TColorRef SetTextColor(HDC dc, TColorRef color);
TColorRef GetTextColor(HDC dc);
TColorRef SetBkColor(HDC dc, TColorRef color);
TColorRef GetBkColor(HDC dc);
int32_t SetBkMode(HDC dc, int32_t mode);
int32_t GetBkMode(HDC dc);
int32_t SetROP2(HDC dc, int32_t rop2);
int32_t GetROP2(HDC dc);
int32_t SetStretchBltMode(HDC dc, int32_t mode);
int32_t GetStretchBltMode(HDC dc);
bool SetBrushOrgEx(HDC dc, int32_t x, int32_t y, TPoint* old);

int32_t SaveDC(HDC dc);
// A positive level restores that state, a negative one counts back from the last save.
bool RestoreDC(HDC dc, int32_t level);

bool SetViewportOrgEx(HDC dc, int32_t x, int32_t y, TPoint* old);
bool GetViewportOrgEx(HDC dc, TPoint* org);
bool OffsetViewportOrgEx(HDC dc, int32_t dx, int32_t dy, TPoint* old);

int32_t SetGraphicsMode(HDC dc, int32_t mode);
int32_t GetGraphicsMode(HDC dc);
bool SetWorldTransform(HDC dc, const XFORM* xform);
bool ModifyWorldTransform(HDC dc, const XFORM* xform, int32_t mode);
bool GetWorldTransform(HDC dc, XFORM* xform);

// The region is given in logical coordinates of the current origin and copied; nil
// removes clipping.
int32_t SelectClipRgn(HDC dc, HRGN region);
int32_t ExtSelectClipRgn(HDC dc, HRGN region, int32_t mode);
int32_t IntersectClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
int32_t ExcludeClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The bounds of what can be drawn, in logical coordinates.
int32_t GetClipBox(HDC dc, TRect* box);
// 1 and a copy of the clip region in region, or 0 when the context has none.
int32_t GetClipRgn(HDC dc, HRGN region);

// Pixels and shapes.
TColorRef SetPixel(HDC dc, int32_t x, int32_t y, TColorRef color);
bool SetPixelV(HDC dc, int32_t x, int32_t y, TColorRef color);
// CLR_INVALID outside the bitmap or the clip region.
constexpr TColorRef CLR_INVALID = 0xFFFFFFFF;
TColorRef GetPixel(HDC dc, int32_t x, int32_t y);
bool MoveToEx(HDC dc, int32_t x, int32_t y, TPoint* old);
bool LineTo(HDC dc, int32_t x, int32_t y);
bool Polyline(HDC dc, const TPoint* points, int32_t count);
enum : int32_t { POLYFILL_ALTERNATE = 1, POLYFILL_WINDING = 2 };
int32_t SetPolyFillMode(HDC dc, int32_t mode);
int32_t GetPolyFillMode(HDC dc);
bool Polygon(HDC dc, const TPoint* points, int32_t count);
bool Rectangle(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
bool Ellipse(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
bool RoundRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height);
// The part of the ellipse in the box from the ray through (x3, y3) counterclockwise to
// the ray through (x4, y4), in the pen.
bool Arc(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x3, int32_t y3, int32_t x4,
         int32_t y4);
bool FillRect(HDC dc, const TRect* rect, HBRUSH brush);
bool FrameRect(HDC dc, const TRect* rect, HBRUSH brush);
bool InvertRect(HDC dc, const TRect* rect);
bool DrawFocusRect(HDC dc, const TRect* rect);
bool FillRgn(HDC dc, HRGN region, HBRUSH brush);
bool PaintRgn(HDC dc, HRGN region);
bool InvertRgn(HDC dc, HRGN region);
bool FrameRgn(HDC dc, HRGN region, HBRUSH brush, int32_t width, int32_t height);

// Blits. The source may be nil for raster operations that do not read it.
bool PatBlt(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop);
bool BitBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t srcX, int32_t srcY,
            uint32_t rop);
bool StretchBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t srcX,
                int32_t srcY, int32_t srcWidth, int32_t srcHeight, uint32_t rop);
// The framework's masked stretch: the source is drawn where the two-colour mask is 0 and
// the destination stays where it is 1; the mask is read at the source's scale from
// (maskX, maskY).
bool TransparentStretchBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t srcX,
                           int32_t srcY, int32_t srcWidth, int32_t srcHeight, HDC mask, int32_t maskX,
                           int32_t maskY);

// Gradient fills of rectangles between two vertex colours (16 bits per channel).
struct TRIVERTEX {
    int32_t x = 0;
    int32_t y = 0;
    uint16_t Red = 0;
    uint16_t Green = 0;
    uint16_t Blue = 0;
    uint16_t Alpha = 0;
};
struct GRADIENT_RECT {
    uint32_t UpperLeft = 0;
    uint32_t LowerRight = 1;
};
enum : uint32_t { GRADIENT_FILL_RECT_H = 0, GRADIENT_FILL_RECT_V = 1 };
bool GradientFill(HDC dc, const TRIVERTEX* vertices, uint32_t vertexCount, const GRADIENT_RECT* rects,
                  uint32_t rectCount, uint32_t mode);

// Bevelled edges in the system colours.
enum : uint32_t { BDR_RAISEDOUTER = 1, BDR_SUNKENOUTER = 2, BDR_RAISEDINNER = 4, BDR_SUNKENINNER = 8,
                  EDGE_RAISED = 5, EDGE_SUNKEN = 10, EDGE_ETCHED = 6, EDGE_BUMP = 9 };
enum : uint32_t { BF_LEFT = 1, BF_TOP = 2, BF_RIGHT = 4, BF_BOTTOM = 8, BF_RECT = 15, BF_MIDDLE = 0x800,
                  BF_ADJUST = 0x2000 };
bool DrawEdge(HDC dc, TRect* rect, uint32_t edge, uint32_t flags);

// Blits that take the source from a surface directly (the work of the calls above).
// srcBkColor is the source context's background colour (for colour to two-colour
// copies); with a transparent key, source pixels of that colour are not drawn.
bool StretchSurface(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, const TSurface* src,
                    int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight, uint32_t rop,
                    TColorRef srcBkColor = 0xFFFFFF, const TColorRef* transparentKey = nullptr);
