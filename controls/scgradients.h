// The gradient painter of the styled controls: ten shapes, drawn into an off-screen bitmap
// and copied once. ColorA is the colour at the outer end or edges, ColorB at the far end
// or the centre. Steps sets the least band width (every caller passes 1).
#pragma once

#include <cstdint>

#include "controls/sctypes.h"
#include "platform/gfx/canvas.h"
#include "platform/rtl/types.h"

void FillGradientRect(TCanvas& Canvas, const TRect& Bounds, TGradientDirection Direction, TColor ColorA,
                      TColor ColorB, uint8_t Steps);
// A 2-pixel gradient ring along the inside of Bounds; nothing on a palette display. Leaves
// the canvas without a clip region.
void DrawGradientRing(TCanvas& Canvas, const TRect& Bounds, TGradientDirection Direction, TColor ColorA,
                      TColor ColorB);
