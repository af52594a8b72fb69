#include "processing/iegaussblur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "core/iebitmap.h"
#include "platform/rtl/sysutils.h"

namespace {

constexpr int32_t kCentre = 100;

// The tap loops vectorise three times wider with AVX2's 32-bit lanes; processors without
// it take the baseline build of the same code (same integer results).
#if defined(__GNUC__) && defined(__x86_64__)
#define IE_BLUR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define IE_BLUR_CLONES
#endif

bool IsSymmetric(const GaussianKernel& kernel) {
    for (int32_t k = 1; k <= kernel.R; ++k)
        if (kernel.IntWeights[kCentre - k] != kernel.IntWeights[kCentre + k]) return false;
    return true;
}

// out[i] = (32768 + sum of W(k) x centre[i + k x step] for k = -R..R) shr 16, for i < n.
// The taps of every output lie inside the buffer (the caller pads the edges), so the
// loops run without bounds checks and the compiler can vectorise them.
IE_BLUR_CLONES void ConvolveLine(const GaussianKernel& kernel, const uint8_t* centre, ptrdiff_t step, uint8_t* out,
                                 int32_t n) {
    constexpr int32_t kChunk = 1024;
    uint32_t acc[kChunk];
    const int32_t R = kernel.R;
    const int32_t* W = kernel.IntWeights + kCentre;
    const bool symmetric = IsSymmetric(kernel);
    for (int32_t base = 0; base < n; base += kChunk) {
        const int32_t m = std::min(kChunk, n - base);
        const uint8_t* c = centre + base;
        const uint32_t w0 = uint32_t(W[0]);
        for (int32_t i = 0; i < m; ++i) acc[i] = 32768u + w0 * c[i];
        for (int32_t k = 1; k <= R; ++k) {
            const uint8_t* a = c - k * step;
            const uint8_t* b = c + k * step;
            const uint32_t wa = uint32_t(W[-k]), wb = uint32_t(W[k]);
            if (symmetric) {
                if (wa == 0) continue;
                for (int32_t i = 0; i < m; ++i) acc[i] += wa * uint32_t(a[i] + b[i]);
            } else {
                for (int32_t i = 0; i < m; ++i) acc[i] += wa * a[i] + wb * b[i];
            }
        }
        for (int32_t i = 0; i < m; ++i) out[base + i] = uint8_t(std::min(acc[i] >> 16, 255u));
    }
}

// count pixels of bpp bytes with R copies of the first pixel before and of the last after.
void PadLine(const uint8_t* source, int32_t count, int32_t bpp, int32_t R, std::vector<uint8_t>& ext) {
    ext.resize(size_t(count + 2 * R) * bpp);
    uint8_t* p = ext.data();
    for (int32_t k = 0; k < R; ++k, p += bpp) std::memcpy(p, source, size_t(bpp));
    std::memcpy(p, source, size_t(count) * bpp);
    p += size_t(count) * bpp;
    const uint8_t* last = source + size_t(count - 1) * bpp;
    for (int32_t k = 0; k < R; ++k, p += bpp) std::memcpy(p, last, size_t(bpp));
}

void BlurLine(const GaussianKernel& kernel, const uint8_t* source, uint8_t* dest, int32_t count, int32_t bpp) {
    if (count <= 0) return;
    std::vector<uint8_t> ext;
    PadLine(source, count, bpp, kernel.R, ext);
    ConvolveLine(kernel, ext.data() + size_t(kernel.R) * bpp, bpp, dest, count * bpp);
}

// The rectangle x0..x1-1, y0..y1-1 of an image of bpp bytes per pixel.
struct TBlurArea {
    TIEBitmap* image;
    int32_t bpp, x0, y0, x1, y1;
};

using TStepReport = std::function<void(int32_t step)>;

void BlurRowsPass(const GaussianKernel& kernel, const TBlurArea& a, const TStepReport& afterRow) {
    std::vector<uint8_t> ext;
    const int32_t count = a.x1 - a.x0;
    for (int32_t y = a.y0; y < a.y1; ++y) {
        uint8_t* row = static_cast<uint8_t*>(a.image->GetScanline(y)) + size_t(a.x0) * a.bpp;
        PadLine(row, count, a.bpp, kernel.R, ext);
        ConvolveLine(kernel, ext.data() + size_t(kernel.R) * a.bpp, a.bpp, row, count * a.bpp);
        if (afterRow) afterRow(y - a.y0);
    }
}

// Columns are blurred a strip at a time: the strip's rows, padded above and below, sit in
// one buffer and each output row is one vectorisable line of taps, instead of gathering
// single columns across the whole image.
void BlurColumnsPass(const GaussianKernel& kernel, const TBlurArea& a, const TStepReport& afterColumn) {
    const int32_t R = kernel.R, rows = a.y1 - a.y0;
    // Memory images: a strip whose taps fit the processor's cache; file-stored images: wide
    // strips, so that each row is fetched few times.
    int64_t stripBytes = 1536;
    if (a.image->Location == ieFile) stripBytes = std::max<int64_t>(stripBytes, (int64_t(32) << 20) / (rows + 2 * R));
    const int32_t stripPixels = int32_t(std::max<int64_t>(1, stripBytes / a.bpp));
    std::vector<uint8_t> ext;
    for (int32_t s0 = a.x0; s0 < a.x1; s0 += stripPixels) {
        const int32_t pixels = std::min(stripPixels, a.x1 - s0);
        const size_t sb = size_t(pixels) * a.bpp, offset = size_t(s0) * a.bpp;
        ext.resize(sb * size_t(rows + 2 * R));
        for (int32_t y = 0; y < rows; ++y)
            std::memcpy(&ext[sb * size_t(y + R)], static_cast<uint8_t*>(a.image->GetScanline(a.y0 + y)) + offset, sb);
        for (int32_t k = 0; k < R; ++k) {
            std::memcpy(&ext[sb * size_t(k)], &ext[sb * size_t(R)], sb);
            std::memcpy(&ext[sb * size_t(R + rows + k)], &ext[sb * size_t(R + rows - 1)], sb);
        }
        for (int32_t y = 0; y < rows; ++y) {
            uint8_t* row = static_cast<uint8_t*>(a.image->GetScanline(a.y0 + y)) + offset;
            ConvolveLine(kernel, &ext[sb * size_t(y + R)], ptrdiff_t(sb), row, int32_t(sb));
        }
        if (afterColumn)
            for (int32_t s = s0; s < s0 + pixels; ++s) afterColumn(s - a.x0);
    }
}

}  // namespace

void BuildGaussianKernel(GaussianKernel& kernel, double sigma) {
    kernel = GaussianKernel{};
    if (!(sigma > 0)) {
        // The limit of ever smaller sigmas: only the centre tap.
        kernel.Weights[kCentre] = 1.0;
        kernel.IntWeights[kCentre] = 65536;
        return;
    }
    long double sum = 0;
    for (int32_t k = -100; k <= 100; ++k) {
        const long double t = static_cast<long double>(k) / sigma;
        kernel.Weights[k + kCentre] = static_cast<double>(std::exp2(-(t * t) / 2 * 1.4426950408889634073599L));
        sum += kernel.Weights[k + kCentre];
    }
    for (int32_t i = 0; i < 201; ++i)
        kernel.IntWeights[i] = int32_t(Round(static_cast<long double>(kernel.Weights[i]) * 65536 / sum));
    int32_t R = 100;
    while (R > 1 && kernel.IntWeights[kCentre - R] == 0 && kernel.IntWeights[kCentre + R] == 0) --R;
    kernel.R = uint8_t(R);
}

void BlurRow8(const GaussianKernel& kernel, const uint8_t* source, uint8_t* dest, int32_t count) {
    BlurLine(kernel, source, dest, count, 1);
}

void BlurRow24(const GaussianKernel& kernel, const uint8_t* source, uint8_t* dest, int32_t count) {
    BlurLine(kernel, source, dest, count, 3);
}

void GaussianBlur(TIEBitmap* image, TObject* sender, const TIEProgressEvent& onProgress, double sigma) {
    if (!image || image->IsEmpty() || !(sigma > 0)) return;
    const TIEPixelFormat format = image->GetPixelFormat();
    if (format != ie8g && format != ie24RGB) return;
    GaussianKernel kernel;
    BuildGaussianKernel(kernel, sigma);
    const int32_t w = image->GetWidth(), h = image->GetHeight();
    const TBlurArea area{image, format == ie8g ? 1 : 3, 0, 0, w, h};
    const int64_t total = int64_t(w) + h;
    TStepReport afterRow, afterColumn;
    if (onProgress) {
        afterRow = [&](int32_t m) { onProgress(sender, int32_t(int64_t(m) * 100 / total)); };
        afterColumn = [&](int32_t s) { onProgress(sender, int32_t((h + int64_t(s)) * 100 / total)); };
    }
    BlurRowsPass(kernel, area, afterRow);
    BlurColumnsPass(kernel, area, afterColumn);
}

void GaussianBlurGray8(TIEBitmap* image, int32_t left, int32_t top, int32_t right, int32_t bottom, double sigma) {
    if (!image || image->IsEmpty() || image->GetPixelFormat() != ie8g || !(sigma > 0)) return;
    const int32_t w = image->GetWidth(), h = image->GetHeight();
    left = std::clamp(left, 0, w - 1);
    right = std::clamp(right, 0, w - 1);
    top = std::clamp(top, 0, h - 1);
    bottom = std::clamp(bottom, 0, h - 1);
    if (right < left || bottom < top) return;
    GaussianKernel kernel;
    BuildGaussianKernel(kernel, sigma);
    const TBlurArea area{image, 1, left, top, right + 1, bottom + 1};
    BlurRowsPass(kernel, area, nullptr);
    BlurColumnsPass(kernel, area, nullptr);
}
