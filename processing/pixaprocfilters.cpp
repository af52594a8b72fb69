// The convolution, blur and shadow operations of the processing component.
#include <cstring>

#include "core/iebitmap.h"
#include "platform/rtl/sysutils.h"
#include "processing/iegaussblur.h"
#include "processing/ieshadows.h"
#include "processing/pixaproc.h"

namespace {

// Convolves each channel of the area of an ie24RGB image as a grey picture of its own.
void ConvolveChannels(TIEBitmap* image, const FilterKernel3x3& kernel, int32_t x1, int32_t y1, int32_t x2,
                      int32_t y2) {
    // Each channel is copied out over the whole image, not only the area, so the kernel can read
    // neighbours lying just outside the area; only the area is written back.
    const int32_t w = image->GetWidth(), h = image->GetHeight();
    TIEBitmap plane;
    // If the grey plane cannot be allocated the image is left unchanged.
    if (!plane.Allocate(w, h, ie8g)) return;
    for (int32_t channel = 0; channel < 3; ++channel) {
        for (int32_t y = 0; y < h; ++y) {
            const auto* src = static_cast<const uint8_t*>(image->GetScanline(y));
            auto* dst = static_cast<uint8_t*>(plane.GetScanline(y));
            // Channels 0, 1 and 2 are the first, second and third byte of each 3-byte pixel.
            for (int32_t x = 0; x < w; ++x) dst[x] = src[3 * x + channel];
        }
        Convolve3x3(&plane, kernel, x1, y1, x2, y2);
        // The area bounds are used as exclusive ends here, so column x2 and row y2 are not copied
        // back.
        for (int32_t y = y1; y < y2; ++y) {
            const auto* src = static_cast<const uint8_t*>(plane.GetScanline(y));
            auto* dst = static_cast<uint8_t*>(image->GetScanline(y));
            for (int32_t x = x1; x < x2; ++x) dst[3 * x + channel] = src[x];
        }
    }
}

}  // namespace

void TPixaProc::Convolve(const FilterKernel3x3& kernel) {
    TIEBitmap* work = nullptr;
    TIEMask* mask = nullptr;
    int32_t x1, y1, x2, y2;
    std::unique_ptr<TIEBitmap> owned;
    // BeginProcess hands out the bitmap to work on, the mask, the area and an owned bitmap; the
    // same work, mask and owned must go to EndProcess afterwards.
    if (!BeginProcess(IEFormats({ie24RGB, ie8g}), "Convolve", work, mask, x1, y1, x2, y2, owned)) return;
    if (work->GetPixelFormat() == ie8g)
        Convolve3x3(work, kernel, x1, y1, x2, y2);
    else
        ConvolveChannels(work, kernel, x1, y1, x2, y2);
    EndProcess(work, mask, owned);
    DoFinishWork();
}

void TPixaProc::ApplyPredefinedFilter(int32_t index) {
    // The table is built on first use; an index outside it is ignored.
    if (PredefinedFilters.empty()) BuildPredefinedFilters();
    if (index < 0 || index >= int32_t(PredefinedFilters.size())) return;
    Convolve(PredefinedFilters[size_t(index)]);
}

void TPixaProc::GaussianBlur(double sigma) {
    TIEBitmap* work = nullptr;
    TIEMask* mask = nullptr;
    int32_t x1, y1, x2, y2;
    std::unique_ptr<TIEBitmap> owned;
    if (!BeginProcess(IEFormats({ie24RGB, ie8g}), Format("GaussianBlur %f", sigma), work, mask, x1, y1, x2, y2,
                      owned))
        return;
    ::GaussianBlur(work, this, OnProgress, sigma);
    EndProcess(work, mask, owned);
    DoFinishWork();
}

void TPixaProc::AddSoftShadow(double radius, int32_t offsetX, int32_t offsetY, bool enlarge, TColor shadowColor,
                              int32_t intensity) {
    // Unlike Convolve and GaussianBlur this goes straight to Image without BeginProcess, so the
    // whole image gets the shadow.
    if (!PrepareImage(0) || Image->IsEmpty()) return;
    if (AutoUndo) SaveUndoCaptioned("AddSoftShadow", ieuImage);
    ::AddSoftShadow(Image, offsetX, offsetY, this, OnProgress, TColorToRGBPixel(shadowColor), enlarge, intensity,
                    radius);
    UpdateAfterChange();
    DoFinishWork();
}

void TPixaProc::RoundImageCorners(int32_t radiusX, int32_t radiusY) {
    if (!PrepareImage(0) || Image->IsEmpty()) return;
    if (AutoUndo) SaveUndoCaptioned("RoundImageCorners", ieuImage);
    ::RoundImageCorners(Image, radiusX, radiusY);
    UpdateAfterChange();
    DoFinishWork();
}
