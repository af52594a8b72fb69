#include <string>

#include "processing/iecolorreduction.h"
#include "processing/pixaproc.h"

namespace {

// Reduces the whole image in place (the result may be 1-bit, so there is no merge through
// a selection).
void Reduce(TIEBitmap* image, int32_t nColors, TIERGBPixel* palette, bool useThreshold,
            const TIEProgressEvent& onProgress, TObject* sender) {
    if (nColors < 3) {
        if (useThreshold)
            ThresholdBWInPlace(image, -1, onProgress, sender);
        else
            DitherToBW(image, onProgress, sender);
    } else if (nColors <= 1024) {
        QuantizeBitmapColors(image, nColors, palette, onProgress, sender);
    }
}

}  // namespace

void TPixaProc::ConvertTo(int32_t NColors, bool UseThreshold) {
    if (!PrepareImage(IEFormats({ie24RGB}))) return;
    if (AutoUndo) SaveUndoCaptioned("ConvertTo " + std::to_string(NColors), ieuImage);
    Reduce(Image, NColors, nullptr, UseThreshold, OnProgress, this);
    UpdateAfterChange();
    DoFinishWork();
}

void TPixaProc::ConvertToPalette(int32_t NColors, TIERGBPixel* Palette, bool UseThreshold) {
    if (NColors == 0) return;
    if (!PrepareImage(IEFormats({ie24RGB}))) return;
    if (AutoUndo) SaveUndoCaptioned("ConvertToPalette", ieuImage);
    Reduce(Image, NColors, NColors >= 3 ? Palette : nullptr, UseThreshold, OnProgress, this);
    // Black and white: only the entries the caller has room for.
    if (NColors < 3 && Palette != nullptr) {
        if (NColors >= 1) Palette[0] = TIERGBPixel{0, 0, 0};
        if (NColors >= 2) Palette[1] = TIERGBPixel{255, 255, 255};
    }
    UpdateAfterChange();
    DoFinishWork();
}
