/*
 * Describes a TFont as a logical font for rotated text, and measures it by selecting it into a
 * temporary screen-compatible memory DC. It also holds small integer and string helpers. A shared
 * TScWindowsVersion record answers questions about the running Windows version.
 */
#include "controls/scfonts.h"

#include <algorithm>

#include "platform/gfx/dc.h"
#include "platform/gfx/text.h"
#include "platform/rtl/sysutils.h"

HFONT CreateRotatedFont(TFont& Font, int32_t Angle)
{
    TLogFont lf;
    lf.Height = Font.Height();
    lf.Width = 0;
    // Escapement is given in tenths of a degree, so 90 degrees becomes 900.
    lf.Escapement = Angle * 10;
    lf.Orientation = 0;
    // A width of 0 lets the font mapper choose the aspect, and only bold or normal weights are
    // produced.
    lf.Weight = (Font.Style() & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.Italic = (Font.Style() & fsItalic) ? 1 : 0;
    lf.Underline = (Font.Style() & fsUnderline) ? 1 : 0;
    lf.StrikeOut = (Font.Style() & fsStrikeOut) ? 1 : 0;
    lf.CharSet = Font.Charset();
    lf.Quality = DEFAULT_QUALITY;
    lf.PitchAndFamily = Font.Pitch() == fpVariable ? VARIABLE_PITCH
                        : Font.Pitch() == fpFixed  ? FIXED_PITCH
                                                   : DEFAULT_PITCH;
    lf.FaceName = Font.Name();
    return CreateFontIndirect(lf);
}

namespace {

// Runs Body with Font selected into a screen context, restoring the previous font after.
template <class F>
auto WithScreenFont(TFont& Font, F Body)
{
    // The memory DC is compatible with the screen. The old object is selected back before
    // DeleteDC, so the TFont's handle is not left selected in the DC.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font.Handle());
    auto result = Body(dc);
    SelectObject(dc, old);
    DeleteDC(dc);
    return result;
}

TTextMetric Metrics(TFont& Font)
{
    return WithScreenFont(Font, [](HDC dc) {
        TTextMetric tm;
        GetTextMetrics(dc, &tm);
        return tm;
    });
}

}  // namespace

bool IsTrueTypeFont(TFont& Font) { return (Metrics(Font).tmPitchAndFamily & TMPF_TRUETYPE) != 0; }

// Adds 2 pixels to the font's tmHeight.
int32_t FontLineHeight(TFont& Font) { return Metrics(Font).tmHeight + 2; }

int32_t AverageCharWidth(TFont& Font)
{
    const TSize size = WithScreenFont(Font, [](HDC dc) {
        TSize s;
        GetTextExtentPoint32(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &s);
        return s;
    });
    // The width of all 52 letters is divided by 52 and rounded; e.g. a width of 364 gives 7.
    return static_cast<int32_t>(Round(size.cx / 52.0L));
}

int32_t CountChar(char Ch, const std::string& S) { return static_cast<int32_t>(std::count(S.begin(), S.end(), Ch)); }

TRect CenterRectIn(const TRect& Rect, int32_t Width, int32_t Height)
{
    // Integer halving centres the size on the rect's midpoint; e.g. a rect from 0 to 10 with Width
    // 4 gives left 3 and right 7.
    const int32_t left = (Rect.Left + Rect.Right - Width) / 2, top = (Rect.Top + Rect.Bottom - Height) / 2;
    return TRect{left, top, left + Width, top + Height};
}

TScWindowsVersion& ReportedWindowsVersion()
{
    // A single function-local instance, created on first call; every caller sees and changes the
    // same record.
    static TScWindowsVersion version;
    return version;
}

bool WindowsVersionIs(int32_t Kind)
{
    const TScWindowsVersion& v = ReportedWindowsVersion();
    // Platform 1 with major version 4 or lower counts as the 9x family, and platform 2 counts as
    // NT; the kinds then differ only by version numbers.
    const bool win9x = v.Platform == 1 && v.Major <= 4, nt = v.Platform == 2;
    switch (Kind) {
    case 0: return win9x && v.Minor == 0;
    case 1: return nt && v.Major <= 4;
    case 2: return win9x && v.Minor == 10;
    case 3: return win9x && v.Minor == 90;
    case 4: return nt && v.Major == 5 && v.Minor == 0;
    case 5: return nt && v.Major == 5 && v.Minor == 1;
    case 6: return nt && v.Major == 5 && v.Minor == 2;
    default: return false;
    }
}
