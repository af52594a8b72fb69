// The bounds of the opaque part of an image.
#include <algorithm>

#include "core/iebitmap.h"
#include "processing/ierotate.h"

void GetAlphaBounds(TIEBitmap* Bitmap, int32_t& Left, int32_t& Top, int32_t& Right, int32_t& Bottom) {
    const int32_t w = Bitmap ? Bitmap->GetWidth() : 0, h = Bitmap ? Bitmap->GetHeight() : 0;
    Left = 0;
    Top = 0;
    Right = w - 1;
    Bottom = h - 1;
    // Without a bitmap or alpha channel the box is the whole image, so a nil bitmap gives 0, 0,
    // -1, -1.
    if (!Bitmap || !Bitmap->HasAlphaBitmap()) return;
    TIEBitmap* alpha = Bitmap->GetAlphaBitmap();
    // Starting inverted lets any nonzero alpha pixel tighten the box; fully transparent alpha
    // leaves Right below Left.
    Left = w;
    Top = h;
    Right = -1;
    Bottom = -1;
    for (int32_t y = 0; y < h; ++y) {
        const auto* row = static_cast<const uint8_t*>(alpha->GetScanline(y));
        for (int32_t x = 0; x < w; ++x) {
            if (row[x] == 0) continue;
            Left = std::min(Left, x);
            Right = std::max(Right, x);
            Top = std::min(Top, y);
            Bottom = y;
        }
    }
}
