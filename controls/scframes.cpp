/*
 * Paints the frames of the styled controls with one-pixel pen lines, working inward from the outer
 * rectangle. DrawFrameSides draws one ring and DrawBevelLines stacks such rings. The 3D, button,
 * etched and rounded painters combine these rings, using either system colours or shades derived
 * from a face colour, and the two style dispatchers pick a painter per TFrameStyle.
 * DrawControlBorders chains an outer border, a BorderWidth gap and an inner border, passing each
 * step the rectangle the previous one returned. DrawEditFrame paints an edit's 2-pixel border the
 * same way. The painters leave the pen set to the last colour they used.
 */
#include "controls/scframes.h"

#include "controls/sccolors.h"

namespace {

// The painters below place right and bottom lines at Right - 1 and Bottom - 1, treating Right and
// Bottom as just outside the rectangle.
void Line(TCanvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

// Moves only the listed sides inward by `by`; e.g. {0,0,10,10} with left and top, by 1, gives
// {1,1,10,10}.
TRect Shrink(const TRect& r, TSides sides, int32_t by)
{
    TRect out = r;
    if (HasSide(sides, sdLeft)) out.Left += by;
    if (HasSide(sides, sdTop)) out.Top += by;
    if (HasSide(sides, sdRight)) out.Right -= by;
    if (HasSide(sides, sdBottom)) out.Bottom -= by;
    return out;
}

// Colours of two nested one-pixel rings: Outer* for the outer ring and Inner* for the one just
// inside it; UL colours the left and top sides, LR the right and bottom.
struct TBevelColors {
    TColor OuterUL, OuterLR, InnerUL, InnerLR;
};

// Draws the outer ring, then the inner ring inside the rectangle it returned, so the result is
// Bounds shrunk by 2 on each requested side.
TRect DrawTwoBevels(TCanvas& c, const TRect& r, const TBevelColors& k, TSides sides)
{
    const TRect inner = DrawBevelLines(c, r, k.OuterUL, k.OuterLR, 1, sides);
    return DrawBevelLines(c, inner, k.InnerUL, k.InnerLR, 1, sides);
}

// Groove and bump: two offset frames, with corner pixels set first so that a frame
// missing some sides still ends cleanly.
TRect DrawEtchedFrame(TCanvas& c, const TRect& r, TColor ul, TColor lr, TSides sides)
{
    // Traced for all sides on {0,0,10,10}: the ul frame lies at x=0, y=0, x=8 and y=8, and the lr
    // frame at x=1, y=1, x=9 and y=9. Each edge is thus a ul line beside an lr line, and the
    // result is {2,2,8,8}.
    const bool left = HasSide(sides, sdLeft), top = HasSide(sides, sdTop);
    const bool right = HasSide(sides, sdRight), bottom = HasSide(sides, sdBottom);
    const TColor ulRGB = static_cast<TColor>(ColorToRGB(ul)), lrRGB = static_cast<TColor>(ColorToRGB(lr));
    // The top-right pixel (Right-1, Top) lies above the lr frame, which starts at Top+1, so it is
    // set here: lr when the right side runs up to it, otherwise ul to end the top line.
    if (right)
        c.SetPixels(r.Right - 1, r.Top, lrRGB);
    else if (top)
        c.SetPixels(r.Right - 1, r.Top, ulRGB);
    // The bottom-left pixel (Left, Bottom-1) is handled the same way with the bottom and left
    // sides.
    if (bottom)
        c.SetPixels(r.Left, r.Bottom - 1, lrRGB);
    else if (left)
        c.SetPixels(r.Left, r.Bottom - 1, ulRGB);
    // Where a side ends because its neighbour is missing, the empty pixel at that end of the
    // two-colour edge gets the colour of the line beside it, so the edge is closed off.
    if (top && !left) c.SetPixels(r.Left, r.Top + 1, lrRGB);
    if (left && !top) c.SetPixels(r.Left + 1, r.Top, lrRGB);
    if (bottom && !right) c.SetPixels(r.Right - 1, r.Bottom - 2, ulRGB);
    if (right && !bottom) c.SetPixels(r.Right - 2, r.Bottom - 1, ulRGB);
    // The lr frame goes first so that where the frames cross, e.g. at (Right-2, Top+1), the ul
    // frame drawn second wins.
    DrawFrameSides(c, TRect{r.Left + 1, r.Top + 1, r.Right, r.Bottom}, lr, lr, sides);
    DrawFrameSides(c, TRect{r.Left, r.Top, r.Right - 1, r.Bottom - 1}, ul, ul, sides);
    return Shrink(r, sides, 2);
}

}  // namespace

// ULColor paints left and top and LRColor right and bottom; clNone skips that pair, but the result
// still shrinks by one on every requested side. LR is drawn second, so the shared pixels (Right-1,
// Top) and (Left, Bottom-1) take LRColor.
TRect DrawFrameSides(TCanvas& Canvas, const TRect& Bounds, TColor ULColor, TColor LRColor, TSides Sides)
{
    const TRect& r = Bounds;
    if (ULColor != clNone) {
        Canvas.Pen().SetColor(ULColor);
        if (HasSide(Sides, sdLeft)) Line(Canvas, r.Left, r.Top, r.Left, r.Bottom);
        if (HasSide(Sides, sdTop)) Line(Canvas, r.Left, r.Top, r.Right, r.Top);
    }
    if (LRColor != clNone) {
        Canvas.Pen().SetColor(LRColor);
        if (HasSide(Sides, sdRight)) Line(Canvas, r.Right - 1, r.Top, r.Right - 1, r.Bottom);
        if (HasSide(Sides, sdBottom)) Line(Canvas, r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
    }
    return Shrink(r, Sides, 1);
}

TRect DrawBevelLines(TCanvas& Canvas, const TRect& Bounds, TColor ULColor, TColor LRColor, int32_t Width,
                     TSides Sides)
{
    // Rings are stacked one pixel apart, so the pen must be one pixel wide; DrawFrameSides does
    // not set the width itself.
    Canvas.Pen().SetWidth(1);
    TRect r = Bounds;
    // Each pass draws a ring and steps inside it: Width 2 on {0,0,20,10} with all sides gives
    // {2,2,18,8}, and a Width of 0 or less draws nothing and returns Bounds.
    for (int32_t i = 0; i < Width; ++i) r = DrawFrameSides(Canvas, r, ULColor, LRColor, Sides);
    return r;
}

TRect DrawCtl3DFrame(TCanvas& Canvas, const TRect& Bounds, bool Lowered, TSides Sides)
{
    // Lowered puts the shadow colours on the top-left of both rings and the light ones on the
    // bottom-right; raised does the opposite.
    static const TBevelColors raised{cl3DLight, cl3DDkShadow, clBtnHighlight, clBtnShadow};
    static const TBevelColors lowered{clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight};
    return DrawTwoBevels(Canvas, Bounds, Lowered ? lowered : raised, Sides);
}

TRect DrawPushButtonFrame(TCanvas& Canvas, const TRect& Bounds, bool Down, TSides Sides)
{
    static const TBevelColors up{clBtnHighlight, cl3DDkShadow, cl3DLight, clBtnShadow};
    // A pressed button gets a uniform clBtnText outer ring and a clBtnShadow inner ring on all
    // four sides, so it shows no light edge.
    static const TBevelColors down{clBtnText, clBtnText, clBtnShadow, clBtnShadow};
    return DrawTwoBevels(Canvas, Bounds, Down ? down : up, Sides);
}

TRect DrawPushButtonFrame(TCanvas& Canvas, const TRect& Bounds, bool Down)
{
    return DrawPushButtonFrame(Canvas, Bounds, Down, AllSides);
}

TRect DrawTintedButtonFrame(TCanvas& Canvas, const TRect& Bounds, TColor FaceColor, bool Down, TSides Sides)
{
    // Pressed uses dark100 for the whole outer ring and dark50 for the inner ring; raised takes
    // lightened shades on the top-left of both rings and the dark shades on the bottom-right.
    const TColor dark100 = DarkenColor(FaceColor, 100), dark50 = DarkenColor(FaceColor, 50);
    const TBevelColors k = Down ? TBevelColors{dark100, dark100, dark50, dark50}
                                : TBevelColors{LightenColor(FaceColor, 100), dark100, LightenColor(FaceColor, 40),
                                               dark50};
    return DrawTwoBevels(Canvas, Bounds, k, Sides);
}

TRect DrawTintedButtonFrame(TCanvas& Canvas, const TRect& Bounds, TColor FaceColor, bool Down)
{
    return DrawTintedButtonFrame(Canvas, Bounds, FaceColor, Down, AllSides);
}

TRect DrawStyledFrame(TCanvas& Canvas, const TRect& Bounds, TFrameStyle Style, TSides Sides)
{
    // Inset per style: fsFlat, fsStatus and fsPopup draw one ring and shrink by 1; fsFlatBold, the
    // 3D, button, groove and bump styles shrink by 2; the default returns Bounds unchanged.
    switch (Style) {
    case fsFlat: return DrawFrameSides(Canvas, Bounds, cl3DDkShadow, cl3DDkShadow, Sides);
    case fsStatus: return DrawFrameSides(Canvas, Bounds, clBtnShadow, clBtnHighlight, Sides);
    case fsPopup: return DrawFrameSides(Canvas, Bounds, clBtnHighlight, clBtnShadow, Sides);
    case fsFlatBold: return DrawBevelLines(Canvas, Bounds, clBtnShadow, clBtnShadow, 2, Sides);
    case fsLowered: return DrawCtl3DFrame(Canvas, Bounds, true, Sides);
    case fsRaised: return DrawCtl3DFrame(Canvas, Bounds, false, Sides);
    case fsButtonDown: return DrawPushButtonFrame(Canvas, Bounds, true, Sides);
    case fsButtonUp: return DrawPushButtonFrame(Canvas, Bounds, false, Sides);
    case fsGroove: return DrawEtchedFrame(Canvas, Bounds, clBtnShadow, clBtnHighlight, Sides);
    case fsBump: return DrawEtchedFrame(Canvas, Bounds, clBtnHighlight, clBtnShadow, Sides);
    default: return Bounds;  // fsNone, and fsFlatRounded which is no frame style
    }
}

TRect DrawStyledFrame(TCanvas& Canvas, const TRect& Bounds, TFrameStyle Style)
{
    return DrawStyledFrame(Canvas, Bounds, Style, AllSides);
}

TRect DrawTintedStyledFrame(TCanvas& Canvas, const TRect& Bounds, TColor FaceColor, TFrameStyle Style,
                            TSides Sides)
{
    // Same style set as DrawStyledFrame, with system colours replaced by shades of FaceColor so
    // the frame matches a coloured control.
    const TColor dark50 = DarkenColor(FaceColor, 50), light100 = LightenColor(FaceColor, 100);
    switch (Style) {
    case fsNone: return Bounds;
    case fsFlat: return DrawFrameSides(Canvas, Bounds, dark50, dark50, Sides);
    case fsFlatBold: return DrawBevelLines(Canvas, Bounds, dark50, dark50, 2, Sides);
    case fsStatus: return DrawFrameSides(Canvas, Bounds, dark50, light100, Sides);
    case fsPopup: return DrawFrameSides(Canvas, Bounds, light100, dark50, Sides);
    case fsGroove: return DrawEtchedFrame(Canvas, Bounds, dark50, light100, Sides);
    // Lowered and raised mirror each other: lowered puts the darkened shades on the top-left and
    // the lightened ones on the bottom-right, raised the reverse.
    case fsLowered:
        return DrawTwoBevels(Canvas, Bounds,
                             {dark50, light100, DarkenColor(FaceColor, 100), LightenColor(FaceColor, 50)}, Sides);
    case fsRaised:
        return DrawTwoBevels(Canvas, Bounds,
                             {LightenColor(FaceColor, 50), DarkenColor(FaceColor, 100), light100, dark50}, Sides);
    case fsButtonDown: return DrawTintedButtonFrame(Canvas, Bounds, FaceColor, true, Sides);
    case fsButtonUp: return DrawTintedButtonFrame(Canvas, Bounds, FaceColor, false, Sides);
    default: return DrawEtchedFrame(Canvas, Bounds, light100, dark50, Sides);  // fsBump and the rest
    }
}

TRect DrawTintedStyledFrame(TCanvas& Canvas, const TRect& Bounds, TColor FaceColor, TFrameStyle Style)
{
    return DrawTintedStyledFrame(Canvas, Bounds, FaceColor, Style, AllSides);
}

TRect DrawRectOutline(TCanvas& Canvas, const TRect& Bounds, TColor LineColor)
{
    return DrawFrameSides(Canvas, Bounds, LineColor, LineColor, AllSides);
}

TRect DrawDottedFocusRect(TCanvas& Canvas, const TRect& Bounds)
{
    const TRect& r = Bounds;
    const TColor black = RGB(0, 0, 0);
    // Every second pixel, starting one in from the corner, is set black whatever the background;
    // e.g. {0,0,6,4} sets columns x=0 and x=5 at y=1 and 3, and rows y=0 and y=3 at x=1, 3 and 5.
    for (int32_t y = r.Top + 1; y < r.Bottom; y += 2) {
        Canvas.SetPixels(r.Left, y, black);
        Canvas.SetPixels(r.Right - 1, y, black);
    }
    for (int32_t x = r.Left + 1; x < r.Right; x += 2) {
        Canvas.SetPixels(x, r.Top, black);
        Canvas.SetPixels(x, r.Bottom - 1, black);
    }
    return Shrink(r, AllSides, 1);
}

TRect DrawRoundedFlatFrame(TCanvas& Canvas, const TRect& Bounds, TColor LineColor, TSides Sides)
{
    const TRect& r = Bounds;
    const bool left = HasSide(Sides, sdLeft), top = HasSide(Sides, sdTop);
    const bool right = HasSide(Sides, sdRight), bottom = HasSide(Sides, sdBottom);
    // Where a side is drawn, the sides next to it are shortened by 2 at that end, and a single
    // pixel such as (Left+1, Top+1) joins them diagonally. E.g. {0,0,10,10} with all sides draws
    // the left line from y=2 towards y=8 and a corner pixel at (1,1), and returns {2,2,8,8}.
    const int32_t t = top ? r.Top + 2 : r.Top, b = bottom ? r.Bottom - 2 : r.Bottom;
    const int32_t l = left ? r.Left + 2 : r.Left, rr = right ? r.Right - 2 : r.Right;
    Canvas.Pen().SetColor(LineColor);
    if (left) Line(Canvas, r.Left, t, r.Left, b);
    if (top) Line(Canvas, l, r.Top, rr, r.Top);
    if (right) Line(Canvas, r.Right - 1, t, r.Right - 1, b);
    if (bottom) Line(Canvas, l, r.Bottom - 1, rr, r.Bottom - 1);
    const TColor rgb = static_cast<TColor>(ColorToRGB(LineColor));
    // The corner pixels are written directly with the RGB value, and only when LineColor is not
    // clNone.
    if (LineColor != clNone) {
        if (left && top) Canvas.SetPixels(r.Left + 1, r.Top + 1, rgb);
        if (right && top) Canvas.SetPixels(r.Right - 2, r.Top + 1, rgb);
        if (right && bottom) Canvas.SetPixels(r.Right - 2, r.Bottom - 2, rgb);
        if (left && bottom) Canvas.SetPixels(r.Left + 1, r.Bottom - 2, rgb);
    }
    return TRect{l, t, rr, b};
}

namespace {

// Inputs of DrawControlBorders shared by its outer and inner border steps; FC is FlatColor after
// the luminance shift.
struct TBorderLook {
    int32_t BevelWidth;
    TColor BorderColor, BorderHighlight, BorderShadow, FC, Color, ParentColor;
    bool Transparent;
    TSides Sides;
};

// fsStatus and fsPopup use the caller's bevel colours; the flat styles the adjusted flat colour.
TRect DrawBorderStyle(TCanvas& c, const TRect& r, TFrameStyleEx style, const TBorderLook& k)
{
    // Unlike DrawStyledFrame, fsStatus and fsPopup here stack BevelWidth rings; other styles,
    // including fsNone, go to DrawStyledFrame with the border sides.
    switch (style) {
    case fsFlat: return DrawBevelLines(c, r, k.FC, k.FC, 1, k.Sides);
    case fsFlatBold: return DrawBevelLines(c, r, k.FC, k.FC, 2, k.Sides);
    case fsStatus: return DrawBevelLines(c, r, k.BorderShadow, k.BorderHighlight, k.BevelWidth, k.Sides);
    case fsPopup: return DrawBevelLines(c, r, k.BorderHighlight, k.BorderShadow, k.BevelWidth, k.Sides);
    default: return DrawStyledFrame(c, r, style, k.Sides);
    }
}

}  // namespace

TRect DrawControlBorders(TCanvas& Canvas, const TRect& Bounds, TFrameStyleEx BorderOuter, TFrameStyleEx BorderInner,
                         int32_t BorderWidth, TSides BorderSides, int32_t BevelWidth, TColor BorderColor,
                         TColor BorderHighlight, TColor BorderShadow, TColor FlatColor,
                         int32_t FlatColorAdjustment, TColor Color, TColor ParentColor, bool Transparent,
                         bool CutInnerFlatCorners)
{
    // FlatColor is shifted once here, so the outer and inner flat borders share the same adjusted
    // colour.
    const TBorderLook k{BevelWidth,   BorderColor, BorderHighlight, BorderShadow,
                        ShiftColorLuminance(FlatColor, FlatColorAdjustment),
                        Color,        ParentColor, Transparent,     BorderSides};
    // E.g. Bounds {0,0,100,20} with outer fsFlat, BorderWidth 2 and inner fsNone: the outer ring
    // leaves {1,1,99,19}, the gap leaves {3,3,97,17}, and fsNone returns that as the interior.
    TRect r = Bounds;
    // A rounded outer border first paints background rings under the pixels its cut corners leave
    // bare. The outermost ring is ParentColor and the next is `inside`, the colour of what lies
    // just inward: BorderColor if a gap or inner border follows, else Color. A transparent control
    // skips the parent ring and paints the second ring only when it is BorderColor.
    if (BorderOuter == fsFlatRounded) {
        const TColor inside = BorderWidth > 0 || BorderInner != fsNone ? BorderColor : Color;
        if (!Transparent)
            DrawBevelLines(Canvas, DrawBevelLines(Canvas, r, ParentColor, ParentColor, 1, BorderSides), inside,
                           inside, 1, BorderSides);
        else if (inside == BorderColor)
            DrawBevelLines(Canvas, Shrink(r, BorderSides, 1), BorderColor, BorderColor, 1, BorderSides);
        // The rounded frame goes last so its lines and corner pixels overwrite the rings; r moves
        // in by 2 on the border sides.
        r = DrawRoundedFlatFrame(Canvas, r, k.FC, BorderSides);
    } else {
        r = DrawBorderStyle(Canvas, r, BorderOuter, k);
    }
    // The gap between the borders is BorderWidth solid rings of BorderColor.
    if (BorderWidth > 0) r = DrawBevelLines(Canvas, r, BorderColor, BorderColor, BorderWidth, BorderSides);
    // With CutInnerFlatCorners each side stops one pixel short of both ends, so the four corner
    // pixels keep what was under them; this branch draws and shrinks all four sides whatever
    // BorderSides holds.
    if (BorderInner == fsFlat && CutInnerFlatCorners) {
        Canvas.Pen().SetColor(k.FC);
        Line(Canvas, r.Left, r.Top + 1, r.Left, r.Bottom - 1);
        Line(Canvas, r.Left + 1, r.Top, r.Right - 1, r.Top);
        Line(Canvas, r.Right - 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
        Line(Canvas, r.Left + 1, r.Bottom - 1, r.Right - 1, r.Bottom - 1);
        return Shrink(r, AllSides, 1);
    }
    // As with the outer border, background rings go under the rounded frame: BorderColor then
    // Color, or BorderColor alone when transparent. The frame is drawn on the same rectangle and
    // returns it shrunk by 2.
    if (BorderInner == fsFlatRounded) {
        if (!Transparent)
            DrawBevelLines(Canvas, DrawBevelLines(Canvas, r, BorderColor, BorderColor, 1, BorderSides), Color, Color,
                           1, BorderSides);
        else
            DrawBevelLines(Canvas, r, BorderColor, BorderColor, 1, BorderSides);
        return DrawRoundedFlatFrame(Canvas, r, k.FC, BorderSides);
    }
    return DrawBorderStyle(Canvas, r, BorderInner, k);
}

void DrawEditFrame(TCanvas& Canvas, int32_t Width, int32_t Height, TFrameStyle Style, TColor Color,
                   TColor FrameColor, TSides Sides, bool KeepBackground)
{
    const TRect r{0, 0, Width, Height};
    // Without KeepBackground the whole 2-pixel band is first filled with Color on all sides, so
    // sides left out of Sides, and the second ring under one-pixel styles, show the control
    // colour.
    if (!KeepBackground) DrawBevelLines(Canvas, r, Color, Color, 2, AllSides);
    switch (Style) {
    case fsFlat: DrawFrameSides(Canvas, r, FrameColor, FrameColor, Sides); break;
    case fsFlatBold: DrawBevelLines(Canvas, r, FrameColor, FrameColor, 2, Sides); break;
    default:
        // Other styles use the system-coloured painters only on a clWindow background and shades
        // of Color otherwise; the rectangle they return is not needed here.
        if (Color == clWindow)
            DrawStyledFrame(Canvas, r, Style, Sides);
        else
            DrawTintedStyledFrame(Canvas, r, Color, Style, Sides);
    }
}
