// TCustomEdit: measuring, horizontal scrolling, the caret and the classic paint.
#include <algorithm>

#include "platform/ui/caret.h"
#include "platform/ui/edit.h"
#include "platform/ui/edittext.h"
#include "platform/ui/windc.h"

namespace {
// A screen DC with the font selected, for measuring.
class TMeasureDC {
public:
    // Uses a screen DC with the edit's font selected. The destructor restores the old object
    // before releasing the DC, and copying is deleted so the DC is released once.
    explicit TMeasureDC(TFont& Font) : FDC(GetDC(0)) { FOld = SelectObject(FDC, Font.Handle()); }
    ~TMeasureDC()
    {
        SelectObject(FDC, FOld);
        ReleaseDC(0, FDC);
    }
    TMeasureDC(const TMeasureDC&) = delete;
    TMeasureDC& operator=(const TMeasureDC&) = delete;
    HDC DC() const { return FDC; }

private:
    HDC FDC;
    HGDIOBJ FOld = nullptr;
};
}  // namespace

const TCustomEdit::TLayout& TCustomEdit::Layout()
{
    // The cache is rebuilt when invalidated or when Text() no longer matches the cached text, so
    // text set by other means is picked up.
    if (FLayout.Valid && FLayout.Text == Text()) return FLayout;
    TLayout& l = FLayout;
    l.Text = Text();
    l.Starts = Utf8CharStarts(l.Text);
    const size_t n = l.Starts.size() - 1;
    // In password mode every character is drawn as the mask. DisplayStarts are multiples of the
    // mask's byte size: a one-byte mask over 3 characters gives 0, 1, 2, 3.
    if (FPasswordChar != 0) {
        const std::string mask = EncodeUtf8(FPasswordChar);
        l.Display.clear();
        for (size_t i = 0; i < n; ++i) l.Display += mask;
        l.DisplayStarts.resize(n + 1);
        for (size_t i = 0; i <= n; ++i) l.DisplayStarts[i] = i * mask.size();
    } else {
        l.Display = l.Text;
        l.DisplayStarts = l.Starts;
    }
    TMeasureDC measure(Font());
    TTextMetric tm;
    GetTextMetrics(measure.DC(), &tm);
    l.Height = tm.tmHeight;
    // Each boundary measured as a prefix, so the positions match the text drawn whole.
    l.X.assign(n + 1, 0);
    for (size_t i = 1; i <= n; ++i) {
        TSize size;
        GetTextExtentPoint32(measure.DC(), l.Display.substr(0, l.DisplayStarts[i]), &size);
        // Taking the max keeps X non-decreasing even if a longer prefix measures narrower.
        // X.back() is the full text width.
        l.X[i] = std::max(size.cx, l.X[i - 1]);
    }
    l.Valid = true;
    return l;
}

Integer TCustomEdit::LineHeight()
{
    return Layout().Height;
}

Integer TCustomEdit::PreferredHeight()
{
    TMeasureDC measure(Font());
    TTextMetric tm;
    GetTextMetrics(measure.DC(), &tm);
    const TRect m = NonClientMargins();
    // Two pixels of air above and below the text.
    return tm.tmHeight + 4 + m.Top + m.Bottom;
}

Integer TCustomEdit::FormatRight() const
{
    // The right edge stays at least one pixel past the left margin, so the available width is
    // never below 1.
    return std::max(ClientWidth() - FRightMargin, FLeftMargin + 1);
}

Integer TCustomEdit::TextTop()
{
    // The text is centred vertically but never starts above 0 or below 2. A client 30 high with a
    // line of 13 gives (30 - 13) / 2 = 8, clamped to 2.
    return std::clamp((ClientHeight() - LineHeight()) / 2, 0, 2);
}

// Text that fits (with a pixel for the caret at its end) is placed by the alignment;
// longer text starts at the left margin, scrolled by FScroll.
Integer TCustomEdit::TextLeft()
{
    const Integer width = Layout().X.back();
    const Integer left = FormatLeft(), avail = FormatRight() - left;
    if (width + 1 <= avail) {
        switch (EffectiveAlignment()) {
        // The spare pixel is kept for the caret after the last character. With left margin 1,
        // avail 100 and width 40, right alignment starts the text at 1 + 100 - 1 - 40 = 60.
        case taRightJustify: return left + avail - 1 - width;
        case taCenter: return left + (avail - 1 - width) / 2;
        default: return left;
        }
    }
    // Clamping means an FScroll left over from longer text never leaves blank space past the end.
    return left - std::clamp(FScroll, 0, width + 1 - avail);
}

void TCustomEdit::ScrollCaretIntoView()
{
    const auto& x = Layout().X;
    const Integer width = x.back();
    const Integer avail = FormatRight() - FormatLeft();
    if (width + 1 <= avail) {
        FScroll = 0;
        return;
    }
    const Integer maxScroll = width + 1 - avail;
    FScroll = std::clamp(FScroll, 0, maxScroll);
    const Integer caretX = x[static_cast<size_t>(std::clamp(FCaret, 0, static_cast<Integer>(x.size()) - 1))];
    // Jumps of a third of the width, so typing does not scroll at every character.
    if (caretX < FScroll)
        FScroll = std::max(caretX - avail / 3, 0);
    else if (caretX > FScroll + avail - 1)
        FScroll = std::min(caretX - (avail - 1) + avail / 3, maxScroll);
    // Whenever the text is wider than the space, the window is repainted, even if FScroll did not
    // change.
    Invalidate();
}

Integer TCustomEdit::CharFromX(Integer X)
{
    const auto& x = Layout().X;
    const Integer origin = TextLeft();
    const Integer n = static_cast<Integer>(x.size()) - 1;
    for (Integer i = 0; i < n; ++i)
        if (X < origin + (x[static_cast<size_t>(i)] + x[static_cast<size_t>(i) + 1]) / 2) return i;
    return n;
}

TPoint TCustomEdit::CaretPoint()
{
    const auto& x = Layout().X;
    const Integer i = std::clamp(FCaret, 0, static_cast<Integer>(x.size()) - 1);
    return Point(TextLeft() + x[static_cast<size_t>(i)], TextTop());
}

bool TCustomEdit::OwnsCaret()
{
    // Caret calls act only when this window holds the system caret, so another window's caret is
    // never moved or destroyed.
    return HandleAllocated() && CaretOwner() == Handle();
}

void TCustomEdit::MakeCaret()
{
    // Creates a caret one pixel wide and a line high, placed at CaretPoint.
    CreateCaret(Handle(), nullptr, 1, LineHeight());
    const TPoint p = CaretPoint();
    SetCaretPos(p.X, p.Y);
    ShowCaret(Handle());
}

void TCustomEdit::DropCaret()
{
    if (OwnsCaret()) DestroyCaret();
}

void TCustomEdit::UpdateCaret()
{
    if (!OwnsCaret()) return;
    const TPoint p = CaretPoint();
    SetCaretPos(p.X, p.Y);
}

void TCustomEdit::PaintWindow(HDC DC)
{
    const TLayout& l = Layout();
    const TRect client = ClientRect();
    TBrush back;
    back.SetColor(Color());
    // The whole client area is filled in Color before the text is clipped to the margins.
    FillRect(DC, &client, back.Handle());

    // SaveDC and RestoreDC undo the clip, font, background mode and text colour.
    SaveDC(DC);
    // The margins stay free of text (child windows inside the edit live there).
    IntersectClipRect(DC, FormatLeft(), 0, FormatRight(), client.Bottom);
    SelectObject(DC, Font().Handle());
    SetBkMode(DC, TRANSPARENT);
    const Integer x0 = TextLeft(), y = TextTop();
    const TColorRef textColor = ColorToRGB(Enabled() ? Font().Color() : clGrayText);
    const Integer n = static_cast<Integer>(l.X.size()) - 1;
    const bool showSelection = SelLength() > 0 && (Focused() || !FHideSelection);
    // With no shown selection, s and e are both n, so the first run draws all the text.
    const Integer s = showSelection ? SelStart() : n, e = showSelection ? SelStart() + SelLength() : n;
    // Draws the display bytes of characters from to to at their measured X, in the given colour.
    auto run = [&](Integer from, Integer to, TColorRef color) {
        if (from >= to) return;
        const size_t a = l.DisplayStarts[static_cast<size_t>(from)], b = l.DisplayStarts[static_cast<size_t>(to)];
        SetTextColor(DC, color);
        TextOut(DC, x0 + l.X[static_cast<size_t>(from)], y, l.Display.substr(a, b - a));
    };
    run(0, s, textColor);
    if (s < e) {
        TBrush highlight;
        highlight.SetColor(clHighlight);
        // The highlight runs from X[s] to X[e] at one line's height. The selected text is then
        // drawn over it in the highlight text colour.
        const TRect r = Rect(x0 + l.X[static_cast<size_t>(s)], y, x0 + l.X[static_cast<size_t>(e)], y + l.Height);
        FillRect(DC, &r, highlight.Handle());
        run(s, e, ColorToRGB(clHighlightText));
    }
    run(e, n, textColor);
    RestoreDC(DC, -1);
}
