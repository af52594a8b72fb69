// Frame painters of the styled controls. Each draws 1-pixel lines with the canvas pen and
// returns the rectangle left inside what it drew (shrunk on the sides it was asked to draw,
// even where a colour of clNone skipped them). Rectangles too small for a frame are drawn
// as far as their lines fall; the result may then be empty or inverted.
#pragma once

#include "controls/sctypes.h"
#include "platform/gfx/canvas.h"
#include "platform/rtl/types.h"

TRect DrawFrameSides(TCanvas& Canvas, const TRect& Bounds, TColor ULColor, TColor LRColor, TSides Sides);
TRect DrawBevelLines(TCanvas& Canvas, const TRect& Bounds, TColor ULColor, TColor LRColor, int32_t Width,
                     TSides Sides);
TRect DrawCtl3DFrame(TCanvas& Canvas, const TRect& Bounds, bool Lowered, TSides Sides);
TRect DrawPushButtonFrame(TCanvas& Canvas, const TRect& Bounds, bool Down, TSides Sides);
TRect DrawPushButtonFrame(TCanvas& Canvas, const TRect& Bounds, bool Down);
TRect DrawTintedButtonFrame(TCanvas& Canvas, const TRect& Bounds, TColor FaceColor, bool Down, TSides Sides);
TRect DrawTintedButtonFrame(TCanvas& Canvas, const TRect& Bounds, TColor FaceColor, bool Down);
TRect DrawStyledFrame(TCanvas& Canvas, const TRect& Bounds, TFrameStyle Style, TSides Sides);
TRect DrawStyledFrame(TCanvas& Canvas, const TRect& Bounds, TFrameStyle Style);
TRect DrawTintedStyledFrame(TCanvas& Canvas, const TRect& Bounds, TColor FaceColor, TFrameStyle Style,
                            TSides Sides);
TRect DrawTintedStyledFrame(TCanvas& Canvas, const TRect& Bounds, TColor FaceColor, TFrameStyle Style);
TRect DrawRectOutline(TCanvas& Canvas, const TRect& Bounds, TColor LineColor);
TRect DrawDottedFocusRect(TCanvas& Canvas, const TRect& Bounds);
TRect DrawRoundedFlatFrame(TCanvas& Canvas, const TRect& Bounds, TColor LineColor, TSides Sides);

// Outer border, a gap of BorderWidth lines, inner border; returns the interior.
TRect DrawControlBorders(TCanvas& Canvas, const TRect& Bounds, TFrameStyleEx BorderOuter, TFrameStyleEx BorderInner,
                         int32_t BorderWidth, TSides BorderSides, int32_t BevelWidth, TColor BorderColor,
                         TColor BorderHighlight, TColor BorderShadow, TColor FlatColor,
                         int32_t FlatColorAdjustment, TColor Color, TColor ParentColor, bool Transparent,
                         bool CutInnerFlatCorners);

// The 2-pixel non-client border of an edit or list box of Width x Height.
void DrawEditFrame(TCanvas& Canvas, int32_t Width, int32_t Height, TFrameStyle Style, TColor Color,
                   TColor FrameColor, TSides Sides, bool KeepBackground);
