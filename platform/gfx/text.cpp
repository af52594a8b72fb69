/*
 * Draws and measures text on device contexts. Each entry point takes the font lock and builds a
 * Font from the context's logical font, and widths are the sum of per-character advances.
 * ExtTextOutCodes turns the alignment and escapement into a device baseline start, then hands it,
 * together with background fill and clipping, to DrawRun. DrawRun blends each glyph's coverage
 * into the surface and adds underline and strike-out bars. DrawText first lays the text out as
 * Line records whose underline flags stay parallel to their characters, then draws each line at
 * the rectangle's alignment; TabbedTextOut draws the runs between tabs and jumps the pen to tab
 * stops.
 */
#include "platform/gfx/text.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/gfx/fontcache.h"
#include "platform/gfx/raster.h"

using gfxtext::Font;

namespace {

// Plain sum of advances with no kerning, so an empty string measures 0 and the width of a
// concatenation equals the sum of its parts' widths.
int32_t Width(Font& font, const std::u32string& text) {
    int32_t w = 0;
    for (char32_t c : text) w += font.Advance(c);
    return w;
}

// Glyphs are rendered without antialiasing when the logical font asks for it or when the target
// surface has the sd1 depth, where partial coverage could not be shown anyway.
bool MonoText(HDC dc) {
    return dc->state.Font.Quality == NONANTIALIASED_QUALITY || (dc->Surface() && dc->Surface()->Depth() == sd1);
}

// Fills the device rectangle after intersecting it with clip; a rectangle whose right or bottom
// does not exceed its left or top fills nothing, because both loops run on half-open ranges.
void FillDeviceRect(const TPainter& painter, const TRect& r, TColorRef color, const std::optional<TRect>& clip) {
    TRect q = r;
    if (clip) {
        q.Left = std::max(q.Left, clip->Left);
        q.Top = std::max(q.Top, clip->Top);
        q.Right = std::min(q.Right, clip->Right);
        q.Bottom = std::min(q.Bottom, clip->Bottom);
    }
    TSurface& s = painter.Surface();
    for (int32_t y = q.Top; y < q.Bottom; ++y)
        painter.ForSpans(y, q.Left, q.Right, [&](int32_t a, int32_t b) {
            for (int32_t x = a; x < b; ++x) s.SetColor(x, y, color);
        });
}

// Draws one line of text whose baseline starts at device point (x, y); the underline
// flags mark characters underlined on their own (the '&' prefix of DrawText).
void DrawRun(const TPainter& painter, Font& font, const std::u32string& text, double x, double y, int32_t angle,
             TColorRef color, const std::optional<TRect>& clip, const std::vector<bool>* underlined) {
    TSurface& s = painter.Surface();
    const bool mono = MonoText(painter.Dc());
    const TLogFont& lf = painter.Dc()->state.Font;
    const gfxtext::Metrics& m = font.metrics();
    double px = x, py = y;
    for (size_t i = 0; i < text.size(); ++i) {
        const gfxtext::Glyph g = font.Render(text[i], angle, mono);
        // Pen positions stay fractional along a rotated baseline and are rounded only here, so the
        // error does not build up from glyph to glyph; g.left and g.top place the bitmap relative
        // to the pen.
        const auto ox = static_cast<int32_t>(std::lround(px)) + g.left;
        const auto oy = static_cast<int32_t>(std::lround(py)) - g.top;
        for (int32_t r = 0; r < g.rows; ++r) {
            const int32_t dy = oy + r;
            if (clip && (dy < clip->Top || dy >= clip->Bottom)) continue;
            painter.ForSpans(dy, ox, ox + g.width, [&](int32_t a, int32_t b) {
                for (int32_t dx = a; dx < b; ++dx) {
                    if (clip && (dx < clip->Left || dx >= clip->Right)) continue;
                    // Coverage is stored row by row, g.width bytes per row, and dx - ox is the
                    // column inside the glyph bitmap.
                    const uint32_t cov = g.coverage[static_cast<size_t>(r) * static_cast<size_t>(g.width) +
                                                    static_cast<size_t>(dx - ox)];
                    if (cov == 0) continue;
                    // Full coverage writes the colour directly and zero coverage leaves the pixel
                    // alone; only partial values pay for reading back the destination.
                    if (cov == 255) {
                        s.SetColor(dx, dy, color);
                        continue;
                    }
                    const TColorRef d = s.GetColor(dx, dy);
                    // Rounded linear blend per channel: for cov 128, destination 0 and colour 255
                    // it gives (0 + 32640 + 127) / 255 = 128. Red sits in the low byte and blue in
                    // the third, as the Get*Value macros read them.
                    auto mix = [cov](uint32_t a0, uint32_t b0) { return (a0 * (255 - cov) + b0 * cov + 127) / 255; };
                    s.SetColor(dx, dy,
                               mix(GetRValue(d), GetRValue(color)) | (mix(GetGValue(d), GetGValue(color)) << 8) |
                                   (mix(GetBValue(d), GetBValue(color)) << 16));
                }
            });
        }
        const double nx = px + g.advanceX, ny = py + g.advanceY;
        // A character is underlined when the whole font is, or when its own flag from StripPrefix
        // is set; the flags vector may be shorter than the text or absent.
        const bool under = lf.Underline || (underlined && i < underlined->size() && (*underlined)[i]);
        // Bars are drawn only for unrotated text, each from this glyph's rounded pen start to the
        // next, so neighbouring segments join without gaps or overlaps.
        if (angle == 0 && (under || lf.StrikeOut)) {
            const auto x0 = static_cast<int32_t>(std::lround(px)), x1 = static_cast<int32_t>(std::lround(nx));
            const auto base = static_cast<int32_t>(std::lround(py));
            if (under)
                FillDeviceRect(painter, Rect(x0, base + m.underlinePosition, x1,
                                             base + m.underlinePosition + m.underlineThickness),
                               color, clip);
            if (lf.StrikeOut)
                FillDeviceRect(painter, Rect(x0, base - m.strikeoutPosition, x1,
                                             base - m.strikeoutPosition + m.underlineThickness),
                               color, clip);
        }
        px = nx;
        py = ny;
    }
}

// Shared by TextOut, TextOutW and ExtTextOut. It still returns true when the painter is invalid,
// in which case nothing is drawn but the current position is still advanced.
bool ExtTextOutCodes(HDC dc, int32_t x, int32_t y, uint32_t options, const TRect* rect, const std::u32string& text) {
    if (!dc) return false;
    // The lock is held through drawing as well as measuring, because DrawRun renders glyphs
    // through the same Font.
    std::lock_guard<std::mutex> guard(gfxtext::FontLock());
    Font font(dc->state.Font);
    const gfxtext::Metrics& m = font.metrics();
    const int32_t width = Width(font, text);
    const uint32_t align = dc->state.TextAlign;
    // With TA_UPDATECP the pen position replaces the given point.
    if (align & TA_UPDATECP) {
        x = dc->state.PenPos.X;
        y = dc->state.PenPos.Y;
    }
    // Offset of the baseline start from the reference point, before turning.
    double ox = 0, oy = m.ascent;
    // TA_CENTER shares its bit with TA_RIGHT, so the field is masked and compared: 6 is centre, 2
    // right, 0 left. TA_BASELINE likewise contains TA_BOTTOM. The default oy of ascent moves a top
    // reference down to the baseline.
    if ((align & TA_CENTER) == TA_CENTER)
        ox = -width / 2;
    else if ((align & TA_CENTER) == TA_RIGHT)
        ox = -width;
    if ((align & TA_BASELINE) == TA_BASELINE)
        oy = 0;
    else if ((align & TA_BASELINE) == TA_BOTTOM)
        oy = -m.descent;
    const int32_t angle = dc->state.Font.Escapement;
    // Escapement counts tenths of a degree, so 900 is 90 degrees.
    const double rad = angle * 3.14159265358979323846 / 1800.0;
    const TPoint ref = dc->ToDevice(x, y);
    // Rotates the offset into device space with y pointing down. At 900 this gives bx = ref.X + oy
    // and by = ref.Y - ox, so a centring offset moves the start down and the baseline runs upward.
    const double bx = ref.X + ox * std::cos(rad) + oy * std::sin(rad);
    const double by = ref.Y - ox * std::sin(rad) + oy * std::cos(rad);

    const TPainter painter(dc);
    if (painter.Valid()) {
        std::optional<TRect> clip;
        if (rect && (options & ETO_CLIPPED)) clip = dc->RectToDevice(*rect);
        // ETO_OPAQUE fills the whole given rectangle, ignoring the clip; otherwise an opaque
        // background covers only the text's cell, and only when the text is not rotated.
        if (rect && (options & ETO_OPAQUE))
            FillDeviceRect(painter, dc->RectToDevice(*rect), dc->state.BkColor, std::nullopt);
        else if (dc->state.BkMode == OPAQUE && angle == 0) {
            const auto left = static_cast<int32_t>(std::lround(bx)), top = static_cast<int32_t>(std::lround(by)) - m.ascent;
            FillDeviceRect(painter, Rect(left, top, left + width, top + m.height), dc->state.BkColor, clip);
        }
        DrawRun(painter, font, text, bx, by, angle, dc->state.TextColor, clip, nullptr);
    }
    // Only left-aligned text moves the pen, by the measured width; centred or right-aligned output
    // leaves the current position where it was.
    if ((align & TA_UPDATECP) && (align & TA_CENTER) == TA_LEFT) dc->state.PenPos.X += width;
    return true;
}

// DrawText layout --------------------------------------------------------------------

struct Line {
    std::u32string text;
    // One flag per character of text; Slice, ExpandTabs, Ellipsize and DrawRun all rely on the two
    // staying the same length.
    std::vector<bool> underlined;
};

// CR, LF and CRLF each end a line; in single-line mode they are dropped and the pieces run
// together. The result always holds at least one line, so "a\r\nb\n" gives "a", "b" and an empty
// third line.
std::vector<std::u32string> SplitLines(const std::u32string& text, bool single) {
    std::vector<std::u32string> out(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\r' || c == U'\n') {
            if (single) continue;
            if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
            out.emplace_back();
            continue;
        }
        out.back().push_back(c);
    }
    return out;
}

// With prefixes, "&x" keeps x and underlines it, "&&" keeps one unmarked '&', and a '&' at the
// very end stays as it is.
Line StripPrefix(const std::u32string& text, bool prefix) {
    Line l;
    for (size_t i = 0; i < text.size(); ++i) {
        if (prefix && text[i] == U'&' && i + 1 < text.size()) {
            ++i;
            l.text.push_back(text[i]);
            l.underlined.push_back(text[i] != U'&');
            continue;
        }
        l.text.push_back(text[i]);
        l.underlined.push_back(false);
    }
    return l;
}

// Tab stops are multiples of tabWidth measured from the line start, and a tab is filled with whole
// spaces until x reaches the stop, so it can overshoot: with tabWidth 64, space 5 and x 30, seven
// spaces take x to 65.
Line ExpandTabs(const Line& in, Font& font, int32_t tabWidth) {
    Line out;
    int32_t x = 0;
    const int32_t space = std::max(1, font.Advance(U' '));
    for (size_t i = 0; i < in.text.size(); ++i) {
        if (in.text[i] != U'\t') {
            out.text.push_back(in.text[i]);
            out.underlined.push_back(in.underlined[i]);
            x += font.Advance(in.text[i]);
            continue;
        }
        const int32_t next = (x / tabWidth + 1) * tabWidth;
        while (x < next) {
            out.text.push_back(U' ');
            out.underlined.push_back(false);
            x += space;
        }
    }
    return out;
}

// Requires from <= to <= the line's length, since both members are cut by the same indices.
Line Slice(const Line& l, size_t from, size_t to) {
    Line r;
    r.text = l.text.substr(from, to - from);
    r.underlined.assign(l.underlined.begin() + static_cast<ptrdiff_t>(from),
                        l.underlined.begin() + static_cast<ptrdiff_t>(to));
    return r;
}

// Greedily fills each line up to maxWidth, breaking at the last space that fits and dropping the
// spaces at the break. With maxWidth 50 and 10-pixel characters, "aaa bbb" stops before index 5,
// cuts at the space at 3 and gives "aaa" and "bbb".
std::vector<Line> WrapWords(const Line& l, Font& font, int32_t maxWidth) {
    std::vector<Line> out;
    size_t start = 0;
    while (start < l.text.size()) {
        int32_t w = 0;
        size_t end = start, lastBreak = std::u32string::npos;
        while (end < l.text.size()) {
            const int32_t a = font.Advance(l.text[end]);
            // At least one character goes on every line, so a width of zero or less cannot loop
            // forever.
            if (w + a > maxWidth && end > start) break;
            if (l.text[end] == U' ') lastBreak = end;
            w += a;
            ++end;
        }
        if (end < l.text.size() && lastBreak != std::u32string::npos && lastBreak > start) {
            out.push_back(Slice(l, start, lastBreak));
            start = lastBreak;
            while (start < l.text.size() && l.text[start] == U' ') ++start;
            continue;
        }
        if (end < l.text.size()) {
            // One word wider than the rectangle: it runs on to its end.
            while (end < l.text.size() && l.text[end] != U' ') ++end;
        }
        out.push_back(Slice(l, start, end));
        start = end;
        while (start < l.text.size() && l.text[start] == U' ') ++start;
    }
    // An empty input still yields one empty line, which keeps its height in the layout.
    if (out.empty()) out.emplace_back();
    return out;
}

// Path ellipsis keeps everything from the last slash or backslash on and shortens the part in
// front of it; when even "..." plus that tail is too wide, or no separator exists past the first
// character, it falls back to cutting the end.
Line Ellipsize(const Line& l, Font& font, int32_t maxWidth, bool path) {
    if (Width(font, l.text) <= maxWidth) return l;
    const std::u32string dots = U"...";
    if (path) {
        const size_t sep = l.text.find_last_of(U"\\/");
        if (sep != std::u32string::npos && sep > 0) {
            const Line tail = Slice(l, sep, l.text.size());
            const int32_t fixed = Width(font, dots) + Width(font, tail.text);
            if (fixed <= maxWidth) {
                size_t keep = sep;
                while (keep > 0 && Width(font, l.text.substr(0, keep)) + fixed > maxWidth) --keep;
                Line r = Slice(l, 0, keep);
                r.text += dots;
                r.underlined.insert(r.underlined.end(), dots.size(), false);
                r.text += tail.text;
                r.underlined.insert(r.underlined.end(), tail.underlined.begin(), tail.underlined.end());
                return r;
            }
        }
    }
    size_t keep = l.text.size();
    while (keep > 0 && Width(font, l.text.substr(0, keep)) + Width(font, dots) > maxWidth) --keep;
    Line r = Slice(l, 0, keep);
    r.text += dots;
    r.underlined.insert(r.underlined.end(), dots.size(), false);
    return r;
}

}  // namespace

// No options and no rectangle, so neither clipping nor ETO_OPAQUE filling applies.
bool TextOut(HDC dc, int32_t x, int32_t y, const std::string& text) {
    return ExtTextOutCodes(dc, x, y, 0, nullptr, gfxtext::DecodeUtf8(text));
}

bool TextOutW(HDC dc, int32_t x, int32_t y, const std::u16string& text) {
    return ExtTextOutCodes(dc, x, y, 0, nullptr, gfxtext::DecodeUtf16(text));
}

bool ExtTextOut(HDC dc, int32_t x, int32_t y, uint32_t options, const TRect* rect, const std::string& text) {
    return ExtTextOutCodes(dc, x, y, options, rect, gfxtext::DecodeUtf8(text));
}

namespace {
// The height is the font's line height whatever the text, so empty text measures 0 by that height.
bool Extent(HDC dc, const std::u32string& text, TSize* size) {
    if (!dc || !size) return false;
    std::lock_guard<std::mutex> guard(gfxtext::FontLock());
    Font font(dc->state.Font);
    size->cx = Width(font, text);
    size->cy = font.metrics().height;
    return true;
}
}  // namespace

bool GetTextExtentPoint32(HDC dc, const std::string& text, TSize* size) {
    return Extent(dc, gfxtext::DecodeUtf8(text), size);
}

bool GetTextExtentPoint32W(HDC dc, const std::u16string& text, TSize* size) {
    return Extent(dc, gfxtext::DecodeUtf16(text), size);
}

bool GetTextMetrics(HDC dc, TTextMetric* tm) {
    if (!dc || !tm) return false;
    std::lock_guard<std::mutex> guard(gfxtext::FontLock());
    Font font(dc->state.Font);
    const gfxtext::Metrics& m = font.metrics();
    const TLogFont& lf = dc->state.Font;
    tm->tmHeight = m.height;
    tm->tmAscent = m.ascent;
    tm->tmDescent = m.descent;
    tm->tmInternalLeading = m.internalLeading;
    // External leading is always reported as 0, and DrawText never adds any between lines.
    tm->tmExternalLeading = 0;
    tm->tmAveCharWidth = m.aveCharWidth;
    tm->tmMaxCharWidth = m.maxCharWidth;
    // A weight of 0 in the logical font is reported as FW_NORMAL.
    tm->tmWeight = lf.Weight ? lf.Weight : FW_NORMAL;
    tm->tmItalic = lf.Italic;
    tm->tmUnderlined = lf.Underline;
    tm->tmStruckOut = lf.StrikeOut;
    // The pitch bit is set for variable pitch, as the system reports it.
    tm->tmPitchAndFamily = static_cast<uint8_t>(TMPF_FIXED_PITCH | TMPF_VECTOR | (font.TrueType() ? TMPF_TRUETYPE : 0));
    tm->tmCharSet = lf.CharSet;
    return true;
}

// Stores the flags unchecked and returns the previous ones; a null context returns 0 and changes
// nothing.
uint32_t SetTextAlign(HDC dc, uint32_t align) {
    if (!dc) return 0;
    const uint32_t old = dc->state.TextAlign;
    dc->state.TextAlign = align;
    return old;
}

uint32_t GetTextAlign(HDC dc) { return dc ? dc->state.TextAlign : 0; }

// Processing order matters: lines are split, prefixes stripped, tabs expanded and words wrapped
// before the ellipsis is applied, so each wrapped line is shortened on its own.
int32_t DrawText(HDC dc, const std::string& text, TRect* rect, uint32_t format) {
    if (!dc || !rect) return 0;
    std::lock_guard<std::mutex> guard(gfxtext::FontLock());
    Font font(dc->state.Font);
    const gfxtext::Metrics& m = font.metrics();
    const bool single = (format & DT_SINGLELINE) != 0;
    const int32_t rectWidth = rect->Right - rect->Left;
    std::vector<Line> lines;
    for (const auto& raw : SplitLines(gfxtext::DecodeUtf8(text), single)) {
        Line l = StripPrefix(raw, (format & DT_NOPREFIX) == 0);
        // Tab stops fall every 8 average character widths, with the average taken as at least 1.
        if (format & DT_EXPANDTABS) l = ExpandTabs(l, font, 8 * std::max(1, m.aveCharWidth));
        if ((format & DT_WORDBREAK) && !single) {
            for (auto& w : WrapWords(l, font, rectWidth)) lines.push_back(std::move(w));
        } else {
            lines.push_back(std::move(l));
        }
    }
    // Split always produces one line, so empty text is cleared here to measure as zero height.
    if (text.empty()) lines.clear();
    if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS))
        for (auto& l : lines) l = Ellipsize(l, font, rectWidth, (format & DT_PATH_ELLIPSIS) != 0);
    int32_t maxWidth = 0;
    for (const auto& l : lines) maxWidth = std::max(maxWidth, Width(font, l.text));
    // Line height is the font's height with no extra leading, so n lines take exactly n *
    // m.height.
    const int32_t height = static_cast<int32_t>(lines.size()) * m.height;
    // Measuring returns before any vertical placement, so DT_VCENTER and DT_BOTTOM never change
    // the result here.
    if (format & DT_CALCRECT) {
        rect->Right = rect->Left + maxWidth;
        rect->Bottom = rect->Top + height;
        return height;
    }
    int32_t top = rect->Top;
    // Vertical centring and bottom alignment apply only to single-line text; an oversized block
    // gives a negative offset and starts above the rectangle.
    if (single && (format & DT_VCENTER))
        top += (rect->Bottom - rect->Top - height) / 2;
    else if (single && (format & DT_BOTTOM))
        top = rect->Bottom - height;
    const TPainter painter(dc);
    if (painter.Valid()) {
        std::optional<TRect> clip;
        // The clip is the whole formatting rectangle unless DT_NOCLIP is given.
        if (!(format & DT_NOCLIP)) clip = dc->RectToDevice(*rect);
        int32_t y = top;
        for (const auto& l : lines) {
            const int32_t w = Width(font, l.text);
            int32_t x = rect->Left;
            // Horizontal alignment is per line, and a line wider than the rectangle gets a
            // negative centring offset or starts left of it.
            if (format & DT_CENTER)
                x += (rectWidth - w) / 2;
            else if (format & DT_RIGHT)
                x = rect->Right - w;
            const TPoint o = dc->ToDevice(x, y);
            if (dc->state.BkMode == OPAQUE)
                FillDeviceRect(painter, Rect(o.X, o.Y, o.X + w, o.Y + m.height), dc->state.BkColor, clip);
            // DrawRun takes a baseline, so the line's top is moved down by the ascent; the line's
            // underline flags carry the prefix marks.
            DrawRun(painter, font, l.text, o.X, o.Y + m.ascent, 0, dc->state.TextColor, clip, &l.underlined);
            y += m.height;
        }
    }
    // For vertically placed single-line text the result includes the offset from the rectangle's
    // top, so it is the bottom of the drawn text relative to rect->Top.
    return (format & (DT_VCENTER | DT_BOTTOM)) && single ? top - rect->Top + height : height;
}

TSize TabbedTextOut(HDC dc, int32_t x, int32_t y, const std::string& text, const int32_t* tabStops,
                    int32_t tabCount, int32_t tabOrigin) {
    TSize size;
    size.cx = size.cy = 0;
    if (!dc) return size;
    std::lock_guard<std::mutex> guard(gfxtext::FontLock());
    Font font(dc->state.Font);
    const gfxtext::Metrics& m = font.metrics();
    const std::u32string all = gfxtext::DecodeUtf8(text);
    // A single stop value gives a uniform interval; none gives 8 average character widths, each
    // floored at 1.
    const int32_t every = tabCount == 1 && tabStops ? std::max(1, tabStops[0]) : 8 * std::max(1, m.aveCharWidth);
    // Where the next tab from position pos (relative to x) lands.
    auto nextStop = [&](int32_t pos) {
        const int32_t rel = pos + x - tabOrigin;
        // With several stops the first one beyond the position is taken; past the last stop a tab
        // moves on by one space width.
        if (tabCount > 1 && tabStops) {
            for (int32_t i = 0; i < tabCount; ++i)
                if (tabStops[i] > rel) return tabStops[i] + tabOrigin - x;
            return pos + font.Advance(U' ');
        }
        // Stops are multiples of every measured from tabOrigin and then converted back to x: with
        // x 10, origin 0, every 64 and pos 20, rel is 30, the stop is 64 and the result is 54.
        return (rel / every + 1) * every + tabOrigin - x;
    };
    const TPainter painter(dc);
    int32_t pos = 0;
    std::u32string segment;
    // Draws and measures the pending characters at the current position without clipping, then
    // advances past them; with an invalid painter it only measures.
    auto flush = [&]() {
        const int32_t w = Width(font, segment);
        if (painter.Valid()) {
            const TPoint o = dc->ToDevice(x + pos, y);
            if (dc->state.BkMode == OPAQUE)
                FillDeviceRect(painter, Rect(o.X, o.Y, o.X + w, o.Y + m.height), dc->state.BkColor, std::nullopt);
            DrawRun(painter, font, segment, o.X, o.Y + m.ascent, 0, dc->state.TextColor, std::nullopt, nullptr);
        }
        pos += w;
        segment.clear();
    };
    for (char32_t c : all) {
        if (c == U'\t') {
            flush();
            pos = nextStop(pos);
        } else {
            segment.push_back(c);
        }
    }
    flush();
    // The width includes the jump of a trailing tab, since pos is taken after the last flush.
    size.cx = pos;
    size.cy = m.height;
    return size;
}

std::string ResolveFontFile(const std::string& faceName, bool bold, bool italic) {
    std::lock_guard<std::mutex> guard(gfxtext::FontLock());
    TLogFont lf;
    lf.FaceName = faceName;
    lf.Weight = bold ? FW_BOLD : FW_NORMAL;
    lf.Italic = italic ? 1 : 0;
    // A fixed height is used, since only the face file that the name, weight and slant select is
    // read back.
    lf.Height = -12;
    return Font(lf).File();
}
