// Drawing bitmaps with one colour left transparent, and turning a bitmap upside down.
#pragma once

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/rtl/types.h"

// SourceRect of Bitmap stretched into DestRect; pixels of TransparentColor leave the
// destination as it was.
void DrawMaskedBitmap(TCanvas& Canvas, TBitmap& Bitmap, const TRect& DestRect, const TRect& SourceRect,
                      TColor TransparentColor);
void DrawMaskedBitmapStretched(TCanvas& Canvas, TBitmap& Bitmap, const TRect& DestRect, TColor TransparentColor);
// The bitmap repeated from DestRect's top left, the last row and column of tiles cut.
void TileMaskedBitmap(TCanvas& Canvas, TBitmap& Bitmap, const TRect& DestRect, TColor TransparentColor);
// The same pixels as DrawMaskedBitmap, through the masked stretching blit.
void DrawTransparentBitmapScaled(TCanvas& Canvas, TBitmap& Bitmap, const TRect& DestRect, const TRect& SourceRect,
                                 TColor TransparentColor);
void FlipBitmapVertically(TBitmap& Bitmap);
