// The scaling and canvas-size operations of the processing component.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/rtl/sysutils.h"
#include "processing/ieresample.h"
#include "processing/pixaproc.h"

namespace {
// The target size: -1 keeps the aspect from the other side, 0 keeps the side.
void TargetSize(int32_t w, int32_t h, int32_t newWidth, int32_t newHeight, int32_t& outW, int32_t& outH) {
    // With -1 the width follows the source's aspect from the requested height, computed in 64 bits
    // so the product cannot overflow: 400 x 300 asked for height 150 gives 150 * 400 / 300 = 200.
    if (newWidth == -1)
        outW = int32_t(int64_t(newHeight) * w / h);
    else if (newWidth == 0)
        outW = w;
    else
        outW = std::abs(newWidth);
    // Each side is held to at least 1, so a derived side that rounds down to 0 still gives a
    // nonempty target.
    outW = std::max(outW, 1);
    // A -1 height is derived from the width just settled, not from the request: 400 x 300 asked
    // for width 200 gives 200 * 300 / 400 = 150.
    if (newHeight == -1)
        outH = int32_t(int64_t(outW) * h / w);
    else if (newHeight == 0)
        outH = h;
    else
        outH = std::abs(newHeight);
    outH = std::max(outH, 1);
}
}  // namespace

void TPixaProc::ResampleTo(TIEBitmap* dest, int32_t newWidth, int32_t newHeight, TResampleFilter filter) {
    // Both sides negative is refused, since each would have to be derived from the other.
    if (!dest || !PrepareImage(0) || Image->IsEmpty() || (newWidth < 0 && newHeight < 0)) return;
    int32_t w, h;
    TargetSize(Image->GetWidth(), Image->GetHeight(), newWidth, newHeight, w, h);
    if (!dest->Allocate(w, h, Image->GetPixelFormat())) return;
    ResampleBitmap(Image, dest, filter, OnProgress, this);
    DoFinishWork();
}

void TPixaProc::Resample(int32_t newWidth, int32_t newHeight, TResampleFilter filter) {
    if (!PrepareImage(0) || Image->IsEmpty() || (newWidth < 0 && newHeight < 0)) return;
    // Only literal sizes can match here; a -1 or 0 argument always goes on to resample, even when
    // the result would equal the current size.
    if (newWidth == Image->GetWidth() && newHeight == Image->GetHeight()) return;
    if (AutoUndo)
        SaveUndoCaptioned("Resample " + std::to_string(newWidth) + ", " + std::to_string(newHeight), ieuImage);
    int32_t w, h;
    TargetSize(Image->GetWidth(), Image->GetHeight(), newWidth, newHeight, w, h);
    // The scaled copy is built apart from Image, which ResampleBitmap reads as its source, and
    // only then replaces it.
    TIEBitmap scaled;
    if (!scaled.Allocate(w, h, Image->GetPixelFormat())) return;
    ResampleBitmap(Image, &scaled, filter, OnProgress, this);
    Image->Assign(&scaled);
    UpdateAfterChange();
    DoFinishWork();
}

void TPixaProc::Clear() {
    if (!PrepareImage(0)) return;
    if (AutoUndo) SaveUndoCaptioned("Clear", ieuImage);
    Image->Fill(Background());
    UpdateAfterChange();
    DoFinishWork();
}

void TPixaProc::ImageResize(int32_t newWidth, int32_t newHeight, uint8_t horizAlign, uint8_t vertAlign,
                            int32_t alpha) {
    if (!PrepareImage(0) || Image->IsEmpty() || newWidth == 0 || newHeight == 0) return;
    if (newWidth == Image->GetWidth() && newHeight == Image->GetHeight()) return;
    if (AutoUndo)
        SaveUndoCaptioned("ImageResize " + std::to_string(newWidth) + "," + std::to_string(newHeight), ieuImage);
    // An image no larger than 1 x 1 is first filled with the background colour before it is
    // resized.
    if (Image->GetWidth() < 2 && Image->GetHeight() < 2) Clear();
    if (alpha < 255) Image->GetAlphaBitmap();
    Image->Resize(newWidth, newHeight, Background(), alpha, horizAlign, vertAlign);
    UpdateAfterChange();
    DoFinishWork();
}
