#include "io/ieexiforientation.h"

#include "core/iebitmap.h"
#include "processing/ierotate.h"

namespace {

// Source's pixels turned upright into Dest; palette and alpha channel are left to the caller.
// Transpose and transverse are a quarter turn followed by a left-right mirror.
void Reorient(TIEBitmap& source, TIEBitmap& dest, int32_t orientation)
{
    switch (orientation) {
        case 2:
        case 4:
            dest.AssignImage(&source);
            FlipBitmap(&dest, orientation == 2 ? 0 : 1);
            break;
        case 3: Rotate180(&source, &dest); break;
        case 5:
        case 6: Rotate90CW24(&source, &dest); break;
        default: Rotate90CCW24(&source, &dest); break;  // 7, 8
    }
    if (orientation == 5 || orientation == 7) FlipBitmap(&dest, 0);
}

}  // namespace

void ApplyEXIFOrientation(TIEBitmap& image, int32_t orientation)
{
    if (orientation < 2 || orientation > 8) return;
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0 || image.GetPixelFormat() == ieNoFormat) return;
    TIEBitmap turned;
    Reorient(image, turned, orientation);
    image.CopyPaletteTo(&turned);
    if (image.HasAlphaBitmap()) {
        TIEBitmap alpha;
        Reorient(*image.GetAlphaBitmap(), alpha, orientation);
        turned.GetAlphaBitmap()->Assign(&alpha);
    }
    turned.AlphaFull = image.AlphaFull;
    turned.MoveStorageTo(&image);
}
