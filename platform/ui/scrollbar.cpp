/*
 * Computes the geometry, hit testing, mouse tracking and painting of the classic scroll bar afresh
 * on each call from Bounds, Range, Page and Position, with nothing cached. The arrows are square
 * up to half the bar's length, and the track lies between them. The thumb's length is the page's
 * share of the track, at least kMinThumb pixels. MouseDown records the pressed part, plus the grab
 * offset for the thumb, which MouseMove and Paint read until MouseUp clears it.
 */
#include "platform/ui/scrollbar.h"

#include <algorithm>

namespace {
// The smallest thumb in pixels.
constexpr Integer kMinThumb = 8;

// A raised classic button face with a small solid triangle pointing along Dir
// (0 up, 1 down, 2 left, 3 right).
void PaintArrowButton(HDC DC, TRect R, int Dir, bool Pressed, bool Enabled)
{
    FillSolid(DC, R, clBtnFace);
    TRect edge = R;
    DrawEdge(DC, &edge, Pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // When pressed, the triangle shifts one pixel right and down to match the sunken edge.
    const Integer cx = (R.Left + R.Right) / 2 + (Pressed ? 1 : 0);
    const Integer cy = (R.Top + R.Bottom) / 2 + (Pressed ? 1 : 0);
    const TColor color = Enabled ? clBtnText : clGrayText;
    for (Integer k = 0; k < 4; ++k) {
        // Row k of the triangle is 2k + 1 pixels wide, tip first.
        TRect row;
        // Row 0 is the tip, two pixels from the centre; row 3 is the base, one pixel past the
        // centre on the other side.
        switch (Dir) {
        case 0: row = Rect(cx - k, cy - 2 + k, cx + k + 1, cy - 1 + k); break;
        case 1: row = Rect(cx - k, cy + 1 - k, cx + k + 1, cy + 2 - k); break;
        case 2: row = Rect(cx - 2 + k, cy - k, cx - 1 + k, cy + k + 1); break;
        default: row = Rect(cx + 1 - k, cy - k, cx + 2 - k, cy + k + 1); break;
        }
        FillSolid(DC, row, color);
    }
}
}  // namespace

void FillSolid(HDC DC, const TRect& R, TColor Color)
{
    // A brush is made and freed on each call.
    HBRUSH brush = CreateSolidBrush(ColorToRGB(Color));
    FillRect(DC, &R, brush);
    DeleteObject(brush);
}

Integer TClassicScrollBar::MaxPosition() const
{
    // A Page below 1 counts as 1. Example: Range 100 and Page 25 give 75; a Range no larger than
    // the page gives 0.
    return std::max(0, Range - std::max(Page, 1));
}

Integer TClassicScrollBar::ArrowSize() const
{
    const Integer length = FVertical ? Bounds.Height() : Bounds.Width();
    const Integer thickness = FVertical ? Bounds.Width() : Bounds.Height();
    // Example: a vertical bar 16 wide and 200 tall gets 16-pixel arrows. A bar shorter than twice
    // its thickness splits its length between the arrows and leaves no track.
    return std::min(thickness, length / 2);
}

Integer TClassicScrollBar::TrackStart() const
{
    return (FVertical ? Bounds.Top : Bounds.Left) + ArrowSize();
}

Integer TClassicScrollBar::TrackLength() const
{
    const Integer length = FVertical ? Bounds.Height() : Bounds.Width();
    return std::max(0, length - 2 * ArrowSize());
}

Integer TClassicScrollBar::ThumbLength() const
{
    const Integer track = TrackLength();
    if (Range <= 0 || MaxPosition() == 0) return 0;
    // 64-bit arithmetic keeps track times Page from overflowing. Example: track 168, Page 25 and
    // Range 100 give 42.
    const Integer len = static_cast<Integer>(static_cast<int64_t>(track) * std::max(Page, 1) / Range);
    const Integer thumb = std::max(len, kMinThumb);
    // A thumb that won't fit returns 0, so no thumb is drawn and HitTest answers spNone on the
    // track.
    return thumb > track ? 0 : thumb;
}

TRect TClassicScrollBar::ThumbRect() const
{
    const Integer thumb = ThumbLength();
    if (thumb == 0) return TRect{};
    const Integer free = TrackLength() - thumb;
    const Integer pos = std::clamp(Position, 0, MaxPosition());
    // Example: track 168, thumb 42, so free is 126; position 30 of 75 puts the thumb 50 pixels
    // into the track.
    const Integer at = TrackStart() + static_cast<Integer>(static_cast<int64_t>(free) * pos / MaxPosition());
    return FVertical ? Rect(Bounds.Left, at, Bounds.Right, at + thumb) : Rect(at, Bounds.Top, at + thumb, Bounds.Bottom);
}

TClassicScrollBar::TPart TClassicScrollBar::HitTest(const TPoint& P) const
{
    if (!PtInRect(Bounds, P)) return spNone;
    const Integer v = FVertical ? P.Y : P.X;
    const Integer start = FVertical ? Bounds.Top : Bounds.Left;
    const Integer end = FVertical ? Bounds.Bottom : Bounds.Right;
    // The arrows are tested first, so they win even when a thumb rect would overlap them.
    if (v < start + ArrowSize()) return spLineBack;
    if (v >= end - ArrowSize()) return spLineForward;
    const TRect thumb = ThumbRect();
    if (IsRectEmpty(thumb)) return spNone;
    if (PtInRect(thumb, P)) return spThumb;
    return v < (FVertical ? thumb.Top : thumb.Left) ? spPageBack : spPageForward;
}

Integer TClassicScrollBar::MouseDown(const TPoint& P)
{
    FTracking = HitTest(P);
    const Integer page = std::max(Page, 1);
    Integer pos = Position;
    switch (FTracking) {
    case spLineBack: pos -= LineStep; break;
    case spLineForward: pos += LineStep; break;
    case spPageBack: pos -= page; break;
    case spPageForward: pos += page; break;
    // A thumb press leaves the position as it is (clamped) and only records where in the thumb it
    // was grabbed.
    case spThumb: {
        const TRect thumb = ThumbRect();
        FGrabOffset = FVertical ? P.Y - thumb.Top : P.X - thumb.Left;
        break;
    }
    default: break;
    }
    // Example: LineBack at position 0 asks for -1 and is clamped to 0.
    return std::clamp(pos, 0, MaxPosition());
}

Integer TClassicScrollBar::MouseMove(const TPoint& P) const
{
    if (FTracking != spThumb) return Position;
    const Integer free = TrackLength() - ThumbLength();
    if (free <= 0) return Position;
    // Subtracting the grab offset keeps the thumb under the same point of the pointer while
    // dragging.
    const Integer at = (FVertical ? P.Y : P.X) - FGrabOffset - TrackStart();
    // Rounds to the nearest position. Example: at 50, max 75, free 126 gives (7500 + 126) / 252 =
    // 30, the inverse of ThumbRect.
    const Integer pos = static_cast<Integer>((static_cast<int64_t>(at) * MaxPosition() * 2 + free) / (2 * free));
    return std::clamp(pos, 0, MaxPosition());
}

void TClassicScrollBar::Paint(HDC DC) const
{
    if (IsRectEmpty(Bounds)) return;
    // Both arrows look disabled when there is nothing to scroll.
    const bool enabled = MaxPosition() > 0;
    const Integer arrow = ArrowSize();
    TRect back = Bounds, forward = Bounds, track = Bounds;
    if (FVertical) {
        back.Bottom = back.Top + arrow;
        forward.Top = forward.Bottom - arrow;
        track.Top = back.Bottom;
        track.Bottom = forward.Top;
    } else {
        back.Right = back.Left + arrow;
        forward.Left = forward.Right - arrow;
        track.Left = back.Right;
        track.Right = forward.Left;
    }
    FillSolid(DC, track, clScrollBar);
    // An arrow stays sunken while its part is being tracked, whatever the pointer does.
    PaintArrowButton(DC, back, FVertical ? 0 : 2, FTracking == spLineBack, enabled);
    PaintArrowButton(DC, forward, FVertical ? 1 : 3, FTracking == spLineForward, enabled);
    TRect thumb = ThumbRect();
    if (!IsRectEmpty(thumb)) {
        FillSolid(DC, thumb, clBtnFace);
        DrawEdge(DC, &thumb, EDGE_RAISED, BF_RECT);
    }
}
