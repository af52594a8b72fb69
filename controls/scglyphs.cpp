/*
 * Draws the filled arrow glyphs of drop-down and spin buttons as polygons placed around a point
 * derived from the button rectangle. Each glyph has a themed shape, a six-point chevron, and a
 * classic three-point triangle, and a pressed button moves it one pixel right and down. FillGlyph
 * fills it with the pen cleared: clBtnShadow when disabled, black for classic glyphs, and for
 * themed ones a colour sampled from the theme's own drop-down drawing.
 */
#include "controls/scglyphs.h"

#include <vector>

#include "controls/sccolors.h"
#include "controls/scthemes.h"
#include "platform/gfx/bitmap.h"

namespace {

// The glyph colour of the themed drop-down button, sampled from the theme's own drawing.
TColor ThemedGlyphColor()
{
    // The theme draws into a 17x21 bitmap and the pixel at (8,10) is read; if there is no theme
    // painter or the colour is close to clWindow, cl3DDkShadow is used. This runs for every themed
    // glyph.
    TBitmap sample;
    sample.SetSize(17, 21);
    if (const auto& draw = ThemePlatform().DrawComboDropDown) draw(sample.Canvas());
    const TColor c = sample.Canvas().Pixels(8, 10);
    return ColorsAreSimilar(c, clWindow) ? cl3DDkShadow : c;
}

TPoint Centre(const TRect& r)
{
    // For an even height the centre rounds up: top 0 with height 20 gives Y 9, height 21 gives Y
    // 10.
    const int32_t h = r.Bottom - r.Top;
    return {r.Left + (r.Right - r.Left) / 2, r.Top + h / 2 - (h % 2 == 0 ? 1 : 0)};
}

void FillGlyph(TCanvas& c, bool themed, bool enabled, const std::vector<TPoint>& points)
{
    const TColor saved = c.Brush().Color();
    c.Brush().SetColor(!enabled ? clBtnShadow : themed ? ThemedGlyphColor() : RGB(0, 0, 0));
    // Clearing the pen gives the polygon no outline; the brush colour is restored afterwards, but
    // the pen is left solid.
    c.Pen().SetStyle(psClear);
    c.Polygon(points);
    c.Pen().SetStyle(psSolid);
    c.Brush().SetColor(saved);
}

}  // namespace

void DrawDropDownArrow(TCanvas& Canvas, const TRect& Bounds, bool Themed, bool Down, bool Enabled)
{
    TPoint p = Centre(Bounds);
    p.Y += Themed ? 4 : 2;
    if (Down) {
        ++p.X;
        ++p.Y;
    }
    const int32_t cx = p.X, cy = p.Y;
    if (Themed)
        FillGlyph(Canvas, Themed, Enabled,
                  {{cx, cy}, {cx - 4, cy - 5}, {cx - 3, cy - 7}, {cx, cy - 3}, {cx + 3, cy - 7}, {cx + 5, cy - 5}});
    else
        FillGlyph(Canvas, Themed, Enabled, {{cx, cy}, {cx - 3, cy - 4}, {cx + 4, cy - 4}});
}

void DrawSpinArrow(TCanvas& Canvas, const TRect& Bounds, bool Themed, uint8_t Direction, bool Down, bool Enabled)
{
    if (Direction > 3) return;  // no glyph for an unknown direction
    TPoint p = Centre(Bounds);
    // Rows of the shift tables are indexed by Direction; going by the point lists, 0 points up, 1
    // down, 2 left and 3 right. Unlike the drop-down arrow, a disabled glyph does not move when
    // pressed.
    static const int32_t themedShift[4][2] = {{0, 4}, {0, 2}, {-1, 0}, {-3, 0}};
    static const int32_t classicShift[4][2] = {{0, 2}, {0, 2}, {-2, 0}, {-2, 0}};
    const uint8_t d = Direction;
    const auto& shift = Themed ? themedShift[d] : classicShift[d];
    p.X += shift[0];
    p.Y += shift[1];
    if (Down && Enabled) {
        ++p.X;
        ++p.Y;
    }
    const int32_t cx = p.X, cy = p.Y;
    std::vector<TPoint> pts;
    switch (d) {
    case 0:
        pts = Themed ? std::vector<TPoint>{{cx, cy - 5}, {cx + 4, cy}, {cx + 1, cy}, {cx, cy - 2}, {cx - 1, cy},
                                           {cx - 4, cy}}
                     : std::vector<TPoint>{{cx, cy - 5}, {cx + 4, cy}, {cx - 4, cy}};
        break;
    case 1:
        pts = Themed ? std::vector<TPoint>{{cx, cy}, {cx - 3, cy - 4}, {cx, cy - 4}, {cx, cy - 3}, {cx + 1, cy - 4},
                                           {cx + 4, cy - 4}}
                     : std::vector<TPoint>{{cx, cy + 1}, {cx - 3, cy - 3}, {cx + 4, cy - 3}};
        break;
    case 2:
        pts = Themed ? std::vector<TPoint>{{cx, cy}, {cx + 4, cy - 4}, {cx + 4, cy - 1}, {cx + 3, cy}, {cx + 4, cy + 1},
                                           {cx + 4, cy + 4}}
                     : std::vector<TPoint>{{cx, cy}, {cx + 4, cy - 4}, {cx + 4, cy + 4}};
        break;
    default:
        pts = Themed ? std::vector<TPoint>{{cx + 4, cy}, {cx, cy + 4}, {cx, cy + 1}, {cx + 1, cy}, {cx, cy - 1},
                                           {cx, cy - 4}}
                     : std::vector<TPoint>{{cx + 4, cy}, {cx, cy + 4}, {cx, cy - 4}};
        break;
    }
    FillGlyph(Canvas, Themed, Enabled, pts);
}
