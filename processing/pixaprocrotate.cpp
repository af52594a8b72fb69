// Rotation, mirroring and cropping through the processing component.
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/rtl/sysutils.h"
#include "processing/ierotate.h"
#include "processing/pixaproc.h"

void TPixaProc::Rotate(double Angle, bool Antialias, uint8_t AntialiasMode, TColor Background) {
    // A zero, infinite or NaN angle returns before any undo step is saved.
    if (Angle == 0 || !std::isfinite(Angle) || !PrepareImage(0)) return;
    if (AutoUndo) SaveUndoCaptioned("Rotate " + FloatToStrF(Angle, ffFixed, 15, 2), ieuImage);
    if (Background == -1) Background = this->Background();
    // Every engine turns the alpha channel along, with its 8-bit counterpart and a
    // transparent background.
    const TIEPixelFormat format = Image->GetPixelFormat();
    // Without antialiasing, or for formats other than ie24RGB and ie1g, the plain rotation runs; a
    // nonzero antialias mode on ie24RGB at an angle off the 90-degree steps interpolates;
    // everything else shears, so ie24RGB turned 90 degrees with mode 2 and any antialiased ie1g
    // take the shear path.
    if (!Antialias || (format != ie24RGB && format != ie1g))
        RotatePlain(Image, Background, OnProgress, this, Angle);
    else if (AntialiasMode != 0 && !IsMultipleOf90(Angle) && format == ie24RGB)
        RotateInterpolated24(Image, Background, AntialiasMode, OnProgress, this, Angle);
    else
        RotateShear24(Image, Antialias, OnProgress, this, TColorToRGBPixel(Background), Angle);
    UpdateAfterChange();
    DoFinishWork();
}

void TPixaProc::Flip(uint8_t Direction) {
    // Direction 0 is horizontal and 1 vertical; any larger value is ignored.
    if (Direction > 1 || !PrepareImage(0) || Image->IsEmpty()) return;
    if (AutoUndo) SaveUndoCaptioned(Direction == 0 ? "Flip horizontal" : "Flip vertical", ieuImage);
    FlipBitmap(Image, Direction);
    UpdateAfterChange();
    DoFinishWork();
}

void TPixaProc::Crop(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    if (!PrepareImage(0) || Image->IsEmpty()) return;
    const int32_t w = Image->GetWidth(), h = Image->GetHeight();
    // Corners are inclusive, so the whole-image rectangle of a 100 x 50 image is 0, 0, 99, 49 and
    // returns without change.
    if (X1 == 0 && Y1 == 0 && X2 == w - 1 && Y2 == h - 1) return;
    // A reversed rectangle keeps nothing: the image stays. Otherwise only the part that
    // lies inside the image is kept.
    const int32_t left = std::max(X1, 0), top = std::max(Y1, 0);
    const int32_t right = std::min(X2, w - 1), bottom = std::min(Y2, h - 1);
    if (right < left || bottom < top) return;
    if (AutoUndo) SaveUndoCaptioned(Format("Crop %d, %d, %d, %d", X1, Y1, X2, Y2), ieuImage);
    // For -5, -5, 20, 10 on a 100 x 50 image the kept part runs from 0, 0 to 20, 10, so cw = 21
    // and ch = 11.
    const int32_t cw = right - left + 1, ch = bottom - top + 1;
    TIEBitmap part(cw, ch, Image->GetPixelFormat());
    if (part.IsEmpty()) return;
    // Indices are copied as they are, so an ie8p part needs the same palette to keep its colours.
    if (Image->GetPixelFormat() == ie8p) Image->CopyPaletteTo(&part);
    Image->CopyRectangleTo(&part, left, top, 0, 0, cw, ch);
    std::unique_ptr<TIEBitmap> alpha;
    if (Image->HasAlphaBitmap()) {
        alpha = std::make_unique<TIEBitmap>(cw, ch, ie8g);
        Image->GetAlphaBitmap()->CopyRectangleTo(alpha.get(), left, top, 0, 0, cw, ch);
        alpha->UpdateAlphaFull();
    }
    // The old alpha is detached before AssignImage and the cropped one attached after, so the
    // result carries only alpha cut to the new size, or none.
    Image->AttachAlphaBitmap(nullptr);
    Image->AssignImage(&part);
    if (alpha) Image->AttachAlphaBitmap(std::move(alpha));
    UpdateAfterChange();
    DoFinishWork();
}

void TPixaProc::CropRect(const TRect& Rect) { Crop(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }

void TPixaProc::CropTransparent() {
    if (!PrepareImage(0)) return;
    int32_t left, top, right, bottom;
    GetAlphaBounds(Image, left, top, right, bottom);
    // AutoUndo is switched off around CropRect, so this crop saves no undo step, and the setting
    // is put back afterwards.
    const bool saved = AutoUndo;
    AutoUndo = false;
    CropRect(Rect(left, top, right, bottom));
    AutoUndo = saved;
}
