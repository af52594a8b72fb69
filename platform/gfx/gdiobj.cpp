/*
 * Creates pens, brushes and fonts from their logical descriptions and hands each one to a
 * process-wide table that owns it. The table is keyed by the object's own address, and that
 * address is the handle returned. DeleteObject removes an entry and frees its object. Stock
 * objects live in function-local statics outside the table, so deleting one returns false and
 * leaves it intact.
 */
#include "platform/gfx/gdiobj.h"

#include <map>
#include <mutex>

namespace {

// Owns every registered object; because the map key is the handle itself, a lookup needs no
// separate id.
struct Table {
    std::mutex lock;
    std::map<const TGdiObject*, std::unique_ptr<TGdiObject>> objects;
};

Table& Objects() {
    static Table table;
    return table;
}

}  // namespace

HGDIOBJ RegisterGdiObject(std::unique_ptr<TGdiObject> object) {
    // A null object registers nothing and returns a null handle.
    if (!object) return nullptr;
    Table& t = Objects();
    std::lock_guard<std::mutex> guard(t.lock);
    HGDIOBJ handle = object.get();
    t.objects[handle] = std::move(object);
    return handle;
}

bool DeleteObject(HGDIOBJ object) {
    if (!object) return false;
    // Holds the removed object until the function returns, so its destructor runs only after the
    // inner block has released the table lock.
    std::unique_ptr<TGdiObject> doomed;
    {
        Table& t = Objects();
        std::lock_guard<std::mutex> guard(t.lock);
        auto it = t.objects.find(object);
        if (it == t.objects.end()) return false;
        doomed = std::move(it->second);
        t.objects.erase(it);
    }
    return true;
}

// A null handle yields type 0, which no object type uses.
TGdiObjectType GetObjectType(HGDIOBJ object) { return object ? object->GdiType() : TGdiObjectType(0); }

HPEN CreatePenIndirect(const TLogPen& pen) {
    return static_cast<HPEN>(RegisterGdiObject(std::make_unique<TPenObject>(pen)));
}

HPEN CreatePen(int32_t style, int32_t width, TColorRef color) {
    TLogPen p;
    p.Style = style;
    p.Width = width;
    // Only the low 24 bits of the colour are kept.
    p.Color = color & 0xFFFFFF;
    return CreatePenIndirect(p);
}

HPEN ExtCreatePen(int32_t style, int32_t width, const TLogBrush& brush) {
    TLogPen p;
    p.Style = style;
    p.Width = width;
    p.Color = brush.Color & 0xFFFFFF;
    // A null brush keeps the end-cap, join and type bits and swaps only the line style for
    // PS_NULL, so PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DASH (0x10201) becomes 0x10205. The brush's
    // hatch and pattern are not read.
    if (brush.Style == BS_NULL) p.Style = (style & ~PS_STYLE_MASK) | PS_NULL;
    return CreatePenIndirect(p);
}

HBRUSH CreateBrushIndirect(const TLogBrush& brush) {
    return static_cast<HBRUSH>(RegisterGdiObject(std::make_unique<TBrushObject>(brush)));
}

HBRUSH CreateSolidBrush(TColorRef color) {
    TLogBrush b;
    b.Style = BS_SOLID;
    b.Color = color & 0xFFFFFF;
    return CreateBrushIndirect(b);
}

HBRUSH CreateHatchBrush(int32_t hatch, TColorRef color) {
    TLogBrush b;
    b.Style = BS_HATCHED;
    b.Color = color & 0xFFFFFF;
    b.Hatch = hatch;
    return CreateBrushIndirect(b);
}

HFONT CreateFontIndirect(const TLogFont& font) {
    return static_cast<HFONT>(RegisterGdiObject(std::make_unique<TFontObject>(font)));
}

HGDIOBJ GetStockObject(int32_t index) {
    auto brush = [](int32_t style, TColorRef c) {
        TLogBrush b;
        b.Style = style;
        b.Color = c;
        return b;
    };
    auto pen = [](int32_t style, TColorRef c) {
        TLogPen p;
        p.Style = style;
        p.Color = c;
        return p;
    };
    // Built once on the first call and never registered, so every call returns the same addresses
    // and DeleteObject rejects them.
    static TBrushObject white(brush(BS_SOLID, 0xFFFFFF)), ltgray(brush(BS_SOLID, 0xC0C0C0)),
        gray(brush(BS_SOLID, 0x808080)), dkgray(brush(BS_SOLID, 0x404040)), black(brush(BS_SOLID, 0)),
        null(brush(BS_NULL, 0));
    static TPenObject whitePen(pen(PS_SOLID, 0xFFFFFF)), blackPen(pen(PS_SOLID, 0)), nullPen(pen(PS_NULL, 0));
    static TFontObject systemFont([] {
        TLogFont f;
        // A negative height means an 11-pixel character height.
        f.Height = -11;
        f.FaceName = "Tahoma";
        return f;
    }());
    switch (index) {
        case WHITE_BRUSH: return &white;
        case LTGRAY_BRUSH: return &ltgray;
        case GRAY_BRUSH: return &gray;
        case DKGRAY_BRUSH: return &dkgray;
        case BLACK_BRUSH: return &black;
        case NULL_BRUSH: return &null;
        case WHITE_PEN: return &whitePen;
        case BLACK_PEN: return &blackPen;
        case NULL_PEN: return &nullPen;
        // Both font indices return the same object.
        case SYSTEM_FONT:
        case DEFAULT_GUI_FONT: return &systemFont;
        default: return nullptr;
    }
}
