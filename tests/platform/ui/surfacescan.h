// Helpers of the control tests: where the ink is on a form's surface (pixels that differ
// from a background colour), how many pixels hold one exact colour, unsmoothed fonts and
// text sizes measured apart from the controls.
#pragma once

#include <algorithm>

#include "platform/ui/forms.h"

// The smallest rectangle (form coordinates) holding every pixel of Area that is not
// Background; empty when there is none.
inline TRect InkBox(TCustomForm* Form, const TRect& Area, TColorRef Background)
{
    Form->PaintAndPresent();
    const TSurface& s = Form->Surface().Surface();
    TRect box{};
    bool any = false;
    for (int y = Area.Top; y < Area.Bottom; ++y)
        for (int x = Area.Left; x < Area.Right; ++x) {
            if ((s.GetColor(x, y) & 0xFFFFFF) == (Background & 0xFFFFFF)) continue;
            if (!any) {
                box = Rect(x, y, x + 1, y + 1);
                any = true;
            }
            box.Left = std::min(box.Left, x);
            box.Top = std::min(box.Top, y);
            box.Right = std::max(box.Right, x + 1);
            box.Bottom = std::max(box.Bottom, y + 1);
        }
    return box;
}

inline int CountColor(TCustomForm* Form, const TRect& Area, TColorRef Color)
{
    Form->PaintAndPresent();
    const TSurface& s = Form->Surface().Surface();
    int n = 0;
    for (int y = Area.Top; y < Area.Bottom; ++y)
        for (int x = Area.Left; x < Area.Right; ++x)
            if ((s.GetColor(x, y) & 0xFFFFFF) == (Color & 0xFFFFFF)) ++n;
    return n;
}

inline TColorRef Sys(TColor Color) { return static_cast<TColorRef>(ColorToRGB(Color)) & 0xFFFFFF; }

// Text without antialiasing, so that glyph pixels hold exactly the colours drawn.
inline void MakeMono(TFont& Font)
{
    TLogFont lf = Font.LogFont();
    lf.Quality = NONANTIALIASED_QUALITY;
    HFONT h = CreateFontIndirect(lf);
    Font.SetHandle(h);
    DeleteObject(h);
}

// What a string measures in a font (an independent route from DrawText's layout).
inline TSize TextSize(const TFont& Font, const std::string& Text)
{
    TBitmap b;
    b.SetSize(1, 1);
    b.Canvas().Font().Assign(Font);
    return b.Canvas().TextExtent(Text);
}
