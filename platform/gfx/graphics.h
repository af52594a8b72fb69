// The raster engine's framework layer in one include: colours, TPen, TBrush, TFont,
// TCanvas, TGraphic, TPicture, TBitmap, TIcon, and the device-context, region, DIB,
// icon and text calls.
#pragma once

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/color.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/dib.h"
#include "platform/gfx/drawdib.h"
#include "platform/gfx/graphic.h"
#include "platform/gfx/icon.h"
#include "platform/gfx/region.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/text.h"
