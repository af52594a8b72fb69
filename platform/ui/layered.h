// Per-pixel-alpha (layered) windows: a form whose extended style has WS_EX_LAYERED shows
// an image given to it here instead of painting itself. The image is premultiplied
// blue, green, red and alpha; with WS_EX_TRANSPARENT the pointer passes through it.
#pragma once

#include <cstdint>

#include "platform/gfx/dc.h"
#include "platform/ui/messages.h"

struct BLENDFUNCTION {
    uint8_t BlendOp = 0;
    uint8_t BlendFlags = 0;
    uint8_t SourceConstantAlpha = 255;
    uint8_t AlphaFormat = 0;
};
enum : uint8_t { AC_SRC_OVER = 0, AC_SRC_ALPHA = 1 };
enum : uint32_t { ULW_COLORKEY = 1, ULW_ALPHA = 2, ULW_OPAQUE = 4 };

// Moves the window to *DstPoint and sizes it to *Size when given, then shows the source
// DC's pixels from *SrcPoint: with ULW_ALPHA and AC_SRC_ALPHA their own alpha, scaled by
// the constant alpha; otherwise opaque (or the constant alpha). False for a handle that is
// not a form, a missing source or an empty size.
bool UpdateLayeredWindow(HWND Wnd, HDC DstDC, const TPoint* DstPoint, const TSize* Size, HDC SrcDC,
                         const TPoint* SrcPoint, TColorRef Key, const BLENDFUNCTION* Blend, uint32_t Flags);
