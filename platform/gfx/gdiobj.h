// Drawing objects addressed by handle (pens, brushes, fonts, regions, bitmaps, palettes)
// and the table that owns the ones created through the handle calls until DeleteObject.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/color.h"
#include "platform/rtl/types.h"

enum TGdiObjectType : uint8_t { OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_PAL = 5, OBJ_FONT = 6, OBJ_BITMAP = 7,
                                OBJ_REGION = 8, OBJ_ICON = 32 };

class TGdiObject {
public:
    virtual ~TGdiObject() = default;
    virtual TGdiObjectType GdiType() const = 0;
};
using HGDIOBJ = TGdiObject*;

// Pen styles and the geometric-pen flags that the drawing code reads.
enum : int32_t {
    PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
    PS_INSIDEFRAME = 6, PS_STYLE_MASK = 0x0F,
    PS_ENDCAP_ROUND = 0x000, PS_ENDCAP_SQUARE = 0x100, PS_ENDCAP_FLAT = 0x200, PS_ENDCAP_MASK = 0xF00,
    PS_JOIN_ROUND = 0x0000, PS_JOIN_BEVEL = 0x1000, PS_JOIN_MITER = 0x2000, PS_JOIN_MASK = 0xF000,
    PS_COSMETIC = 0x00000, PS_GEOMETRIC = 0x10000, PS_TYPE_MASK = 0xF0000
};

struct TLogPen {
    int32_t Style = PS_SOLID;
    int32_t Width = 1;
    TColorRef Color = 0;
};

enum : int32_t { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2, BS_PATTERN = 3 };
enum : int32_t { HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4,
                 HS_DIAGCROSS = 5 };

class TSurface;

struct TLogBrush {
    int32_t Style = BS_SOLID;
    TColorRef Color = 0xFFFFFF;
    int32_t Hatch = 0;
    // The pattern of BS_PATTERN, shared with the brush object it came from.
    std::shared_ptr<const TSurface> Pattern;
};

enum : int32_t { FW_DONTCARE = 0, FW_NORMAL = 400, FW_BOLD = 700 };
enum : uint8_t { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, GB2312_CHARSET = 134,
                 OEM_CHARSET = 255 };
enum : uint8_t { DEFAULT_QUALITY = 0, DRAFT_QUALITY = 1, PROOF_QUALITY = 2, NONANTIALIASED_QUALITY = 3,
                 ANTIALIASED_QUALITY = 4, CLEARTYPE_QUALITY = 5, CLEARTYPE_NATURAL_QUALITY = 6 };
enum : uint8_t { DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2 };

// A logical font: Height < 0 is the character height in pixels, > 0 the cell height,
// 0 the default; Escapement in tenths of a degree, counterclockwise.
struct TLogFont {
    int32_t Height = 0;
    int32_t Width = 0;
    int32_t Escapement = 0;
    int32_t Orientation = 0;
    int32_t Weight = FW_NORMAL;
    uint8_t Italic = 0;
    uint8_t Underline = 0;
    uint8_t StrikeOut = 0;
    uint8_t CharSet = DEFAULT_CHARSET;
    uint8_t OutPrecision = 0;
    uint8_t ClipPrecision = 0;
    uint8_t Quality = DEFAULT_QUALITY;
    uint8_t PitchAndFamily = DEFAULT_PITCH;
    std::string FaceName;  // UTF-8
};

struct TPaletteEntry {
    uint8_t peRed = 0;
    uint8_t peGreen = 0;
    uint8_t peBlue = 0;
    uint8_t peFlags = 0;
};

class TPenObject : public TGdiObject {
public:
    explicit TPenObject(const TLogPen& p) : Pen(p) {}
    TGdiObjectType GdiType() const override { return OBJ_PEN; }
    TLogPen Pen;
};
class TBrushObject : public TGdiObject {
public:
    explicit TBrushObject(const TLogBrush& b) : Brush(b) {}
    TGdiObjectType GdiType() const override { return OBJ_BRUSH; }
    TLogBrush Brush;
};
class TFontObject : public TGdiObject {
public:
    explicit TFontObject(const TLogFont& f) : Font(f) {}
    TGdiObjectType GdiType() const override { return OBJ_FONT; }
    TLogFont Font;
};

using HPEN = TPenObject*;
using HBRUSH = TBrushObject*;
using HFONT = TFontObject*;

// Hands an object to the handle table; it lives until DeleteObject (or the end of the
// process). Returns the handle.
HGDIOBJ RegisterGdiObject(std::unique_ptr<TGdiObject> object);
// Frees an object made through the handle calls. False for a null handle, an object
// that the table does not own (such as a TBitmap's own surface) or a stock object.
bool DeleteObject(HGDIOBJ object);
TGdiObjectType GetObjectType(HGDIOBJ object);

HPEN CreatePen(int32_t style, int32_t width, TColorRef color);
HPEN CreatePenIndirect(const TLogPen& pen);
// A geometric pen: only solid brushes are used, their colour becomes the pen's.
HPEN ExtCreatePen(int32_t style, int32_t width, const TLogBrush& brush);
HBRUSH CreateSolidBrush(TColorRef color);
HBRUSH CreateHatchBrush(int32_t hatch, TColorRef color);
HBRUSH CreateBrushIndirect(const TLogBrush& brush);
HFONT CreateFontIndirect(const TLogFont& font);

enum : int32_t { WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
                 NULL_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8, SYSTEM_FONT = 13,
                 DEFAULT_GUI_FONT = 17 };
// Shared objects that DeleteObject leaves alone.
HGDIOBJ GetStockObject(int32_t index);
