// A classic scroll bar that a control draws in its own non-client area: two arrow
// buttons, the track and a thumb sized by the page. The control keeps the numbers
// (range, page, position, in its own units), paints it and hands it mouse presses,
// moves and releases in window coordinates; the bar answers with the new position.
#pragma once

#include "platform/gfx/graphics.h"

// Fills R with a solid colour (the faces and frames of the classic controls).
void FillSolid(HDC DC, const TRect& R, TColor Color);

class TClassicScrollBar {
public:
    enum TPart : uint8_t { spNone, spLineBack, spLineForward, spPageBack, spPageForward, spThumb };

    explicit TClassicScrollBar(bool Vertical) : FVertical(Vertical) {}

    bool Vertical() const { return FVertical; }
    // Window coordinates of the whole bar (arrows included).
    TRect Bounds;
    // Positions run from 0 to Range - Page.
    Integer Range = 0;
    Integer Page = 1;
    Integer Position = 0;
    // Units one arrow click moves.
    Integer LineStep = 1;

    Integer MaxPosition() const;
    TPart HitTest(const TPoint& P) const;
    TRect ThumbRect() const;
    void Paint(HDC DC) const;

    // Starts tracking at P; returns the position the press asks for.
    Integer MouseDown(const TPoint& P);
    // While the thumb is dragged: the position under P.
    Integer MouseMove(const TPoint& P) const;
    void MouseUp() { FTracking = spNone; }
    bool Tracking() const { return FTracking != spNone; }
    TPart TrackingPart() const { return FTracking; }

private:
    Integer ArrowSize() const;
    Integer TrackStart() const;
    Integer TrackLength() const;
    Integer ThumbLength() const;

    bool FVertical;
    TPart FTracking = spNone;
    Integer FGrabOffset = 0;
};
