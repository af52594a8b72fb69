/*
 * Draws a bitmap with one colour left see-through by building two scratch bitmaps of the
 * destination size: a 24-bit stretched copy and a monochrome mask that is white where the copy has
 * the transparent colour. DrawMaskedBitmap ANDs the mask into the destination and then ORs the
 * copy over it. This works only if the copy's transparent pixels are black. The stretched and
 * tiled variants route through it, while the scaled variant passes the copy and mask to the masked
 * stretching blit. FlipBitmapVertically copies pixel by pixel into a new bitmap of the same
 * format.
 */
#include "controls/scmaskedbitmaps.h"

#include <algorithm>

namespace {

// The source rectangle stretched into a bitmap of the destination's size.
void MakeColorCopy(TBitmap& copy, TBitmap& source, const TRect& s, int32_t w, int32_t h)
{
    // Forcing 24 bits keeps the mask comparison and the ANDing independent of the source's own
    // format.
    copy.SetPixelFormat(pf24bit);
    copy.SetSize(w, h);
    StretchBlt(copy.Canvas().Handle(), 0, 0, w, h, source.Canvas().Handle(), s.Left, s.Top, s.Right - s.Left,
               s.Bottom - s.Top, SRCCOPY);
}

// 1 (white) where the copy has the transparent colour, 0 (black) elsewhere.
void MakeMask(TBitmap& mask, TBitmap& copy, TColor transparent, int32_t w, int32_t h)
{
    // Monochrome must be set before the size, so the mask is created as a 1-bit bitmap.
    mask.SetMonochrome(true);
    mask.SetSize(w, h);
    HDC copyDC = copy.Canvas().Handle();
    const TColorRef oldBk = SetBkColor(copyDC, ColorToRGB(transparent));
    // In a colour-to-monochrome blit, source pixels equal to the source's background colour become
    // 1 and all others become 0. That is why the background is switched to the transparent colour
    // just for this call.
    BitBlt(mask.Canvas().Handle(), 0, 0, w, h, copyDC, 0, 0, SRCCOPY);
    SetBkColor(copyDC, oldBk);
}

}  // namespace

void DrawMaskedBitmap(TCanvas& Canvas, TBitmap& Bitmap, const TRect& DestRect, const TRect& SourceRect,
                      TColor TransparentColor)
{
    const int32_t w = DestRect.Right - DestRect.Left, h = DestRect.Bottom - DestRect.Top;
    if (w <= 0 || h <= 0) return;
    TBitmap copy, mask;
    MakeColorCopy(copy, Bitmap, SourceRect, w, h);
    MakeMask(mask, copy, TransparentColor, w, h);
    // A black transparent colour is already black in the copy, so the clearing step is skipped.
    if (ColorToRGB(TransparentColor) != 0) {
        // Mask 1 -> black, 0 -> white, ANDed in: the transparent pixels of the copy turn black.
        HDC copyDC = copy.Canvas().Handle();
        // In a monochrome-to-colour blit, 1 bits take the background colour and 0 bits take the
        // text colour, so here the mask expands to black over transparent pixels and white
        // elsewhere.
        const TColorRef oldBk = SetBkColor(copyDC, 0), oldText = SetTextColor(copyDC, 0xFFFFFF);
        BitBlt(copyDC, 0, 0, w, h, mask.Canvas().Handle(), 0, 0, SRCAND);
        SetBkColor(copyDC, oldBk);
        SetTextColor(copyDC, oldText);
    }
    HDC dc = Canvas.Handle();
    // The mask now expands to white over transparent pixels and black elsewhere. AND keeps the
    // destination only where the copy is transparent; OR then adds the copy. An opaque red pixel
    // becomes 0 OR red = red, and a transparent one becomes destination OR 0.
    const TColorRef oldBk = SetBkColor(dc, 0xFFFFFF), oldText = SetTextColor(dc, 0);
    BitBlt(dc, DestRect.Left, DestRect.Top, w, h, mask.Canvas().Handle(), 0, 0, SRCAND);
    // This OR must follow the AND, or opaque pixels would mix with the destination.
    BitBlt(dc, DestRect.Left, DestRect.Top, w, h, copy.Canvas().Handle(), 0, 0, SRCPAINT);
    SetBkColor(dc, oldBk);
    SetTextColor(dc, oldText);
}

void DrawMaskedBitmapStretched(TCanvas& Canvas, TBitmap& Bitmap, const TRect& DestRect, TColor TransparentColor)
{
    // The whole bitmap is the source, stretched to DestRect.
    DrawMaskedBitmap(Canvas, Bitmap, DestRect, TRect{0, 0, Bitmap.Width(), Bitmap.Height()}, TransparentColor);
}

void TileMaskedBitmap(TCanvas& Canvas, TBitmap& Bitmap, const TRect& DestRect, TColor TransparentColor)
{
    const int32_t bw = Bitmap.Width(), bh = Bitmap.Height();
    if (bw <= 0 || bh <= 0) return;  // an empty bitmap would never advance
    for (int32_t y = DestRect.Top; y < DestRect.Bottom; y += bh)
        for (int32_t x = DestRect.Left; x < DestRect.Right; x += bw) {
            // The last row and column of tiles are cut to what remains of DestRect.
            const int32_t w = std::min(bw, DestRect.Right - x), h = std::min(bh, DestRect.Bottom - y);
            // The source rectangle has the same size as the tile, so tiles are clipped from the
            // bitmap's top left, never stretched.
            DrawMaskedBitmap(Canvas, Bitmap, TRect{x, y, x + w, y + h}, TRect{0, 0, w, h}, TransparentColor);
        }
}

void DrawTransparentBitmapScaled(TCanvas& Canvas, TBitmap& Bitmap, const TRect& DestRect, const TRect& SourceRect,
                                 TColor TransparentColor)
{
    const int32_t w = DestRect.Right - DestRect.Left, h = DestRect.Bottom - DestRect.Top;
    if (w <= 0 || h <= 0) return;
    TBitmap copy, mask;
    MakeColorCopy(copy, Bitmap, SourceRect, w, h);
    MakeMask(mask, copy, TransparentColor, w, h);
    // The mask built here is the same white-where-transparent mask, given to the blit as its third
    // surface.
    TransparentStretchBlt(Canvas.Handle(), DestRect.Left, DestRect.Top, w, h, copy.Canvas().Handle(), 0, 0, w, h,
                          mask.Canvas().Handle(), 0, 0);
}

void FlipBitmapVertically(TBitmap& Bitmap)
{
    const int32_t w = Bitmap.Width(), h = Bitmap.Height();
    TBitmap flipped;
    // The new bitmap takes the source's pixel format before its size is set.
    flipped.SetPixelFormat(Bitmap.PixelFormat());
    flipped.SetSize(w, h);
    TCanvas& from = Bitmap.Canvas();
    TCanvas& to = flipped.Canvas();
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) to.SetPixels(x, h - 1 - y, from.Pixels(x, y));
    // Assign replaces the caller's bitmap contents with the flipped copy.
    Bitmap.Assign(flipped);
}
