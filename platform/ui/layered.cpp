/*
 * Shows an image in a layered form. It finds the form behind the handle, moves and sizes it, and
 * copies the source DC's pixels into the form's surface as premultiplied four-byte pixels scaled
 * by the constant alpha. It then validates the window so the form's own painting does not replace
 * the image, and presents the surface.
 */
#include "platform/ui/layered.h"

#include <algorithm>

#include "platform/ui/forms.h"
#include "platform/ui/windc.h"

bool UpdateLayeredWindow(HWND Wnd, HDC, const TPoint* DstPoint, const TSize* Size, HDC SrcDC, const TPoint* SrcPoint,
                         TColorRef, const BLENDFUNCTION* Blend, uint32_t Flags)
{
    auto* form = dynamic_cast<TCustomForm*>(FindControl(Wnd));
    if (form == nullptr || SrcDC == nullptr || SrcDC->Surface() == nullptr) return false;
    const TSurface& source = *SrcDC->Surface();
    const Integer w = Size != nullptr ? Size->cx : form->Width();
    const Integer h = Size != nullptr ? Size->cy : form->Height();
    if (w <= 0 || h <= 0) return false;
    form->SetBounds(DstPoint != nullptr ? DstPoint->X : form->Left(), DstPoint != nullptr ? DstPoint->Y : form->Top(),
                    w, h);
    const TPoint origin = SrcPoint != nullptr ? *SrcPoint : Point(0, 0);
    // Per-pixel alpha needs ULW_ALPHA, a blend and AC_SRC_ALPHA; the source channels are then
    // taken as already premultiplied.
    const bool perPixel = (Flags & ULW_ALPHA) != 0 && Blend != nullptr && (Blend->AlphaFormat & AC_SRC_ALPHA) != 0;
    const uint32_t constant = (Flags & ULW_ALPHA) != 0 && Blend != nullptr ? Blend->SourceConstantAlpha : 255;
    const int bytes = source.BitCount() / 8;
    TBitmap& surface = form->Surface();
    for (Integer y = 0; y < h; ++y) {
        uint8_t* out = surface.ScanLine(y);
        const Integer sy = origin.Y + y;
        for (Integer x = 0; x < w; ++x) {
            uint8_t* o = out + static_cast<size_t>(x) * 4;
            const Integer sx = origin.X + x;
            // Sources under 24 bits, and points outside the source, become fully transparent
            // black.
            if (bytes < 3 || sy < 0 || sy >= source.Height() || sx < 0 || sx >= source.Width()) {
                std::fill(o, o + 4, uint8_t{0});
                continue;
            }
            const uint8_t* s = source.ScanLine(sy) + static_cast<size_t>(sx) * static_cast<size_t>(bytes);
            // Pixels without an alpha byte count as opaque.
            const uint32_t alpha = perPixel && bytes == 4 ? s[3] : 255;
            // Premultiplied throughout: every channel scales with the constant alpha.
            for (int c = 0; c < 3; ++c)
                o[c] = static_cast<uint8_t>((perPixel ? s[c] : s[c] * alpha / 255) * constant / 255);
            // Example: channel 200 with no per-pixel alpha and constant 128 gives
            // 200*255/255*128/255 = 100, and alpha gives 255*128/255 = 128.
            o[3] = static_cast<uint8_t>(alpha * constant / 255);
        }
    }
    // The image is the window's content: no paint of the form's own may replace it.
    RedrawWindow(Wnd, nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
    if (TBackendWindow* window = form->BackendWindow()) window->Present(surface, Rect(0, 0, w, h));
    return true;
}
