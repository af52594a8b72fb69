// Arrow glyphs of drop-down and spin buttons.
#pragma once

#include <cstdint>

#include "platform/gfx/canvas.h"
#include "platform/rtl/types.h"

void DrawDropDownArrow(TCanvas& Canvas, const TRect& Bounds, bool Themed, bool Down, bool Enabled);
// Direction: 0 up, 1 down, 2 left, 3 right.
void DrawSpinArrow(TCanvas& Canvas, const TRect& Bounds, bool Themed, uint8_t Direction, bool Down, bool Enabled);
