// The raster engine's framework layer in one include: colours, TPen, TBrush, TFont,
// TCanvas, TGraphic, TBitmap, and the device-context, region, DIB and text calls.
#pragma once

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/color.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/dib.h"
#include "platform/gfx/region.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/text.h"
