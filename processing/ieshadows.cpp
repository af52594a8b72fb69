/*
 * Draws shadows and rounded corners by rewriting an image's alpha channel. AddSoftShadow and
 * MakeRectShadow share one order of steps: copy the alpha as it is, blur it, shift the blurred
 * alpha by the offset with MoveAlpha, then let ComposeShadow compare the copy with the blurred
 * alpha pixel by pixel to paint the shadow colour and set the final alpha. ShadowMargin sizes how
 * far a shadow reaches, and ShadowDivisor turns intensity into a factor that thins pure shadow.
 * RoundImageCorners samples two cubic curves into per-row limits and zeroes alpha beyond them.
 */
#include "processing/ieshadows.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "core/iebitmap.h"
#include "core/iebits.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/types.h"
#include "processing/ieconvolve.h"
#include "processing/iegaussblur.h"

namespace {

// Margin by which a shadow of the offset and radius reaches beyond its object; 0 when it
// would not fit a 32-bit size.
int32_t ShadowMargin(int32_t offsetX, int32_t offsetY, double radius) {
    // Worked through: offset (3, -4) and radius 2 give spread 8 and blur 10, hence a margin of 18.
    const int64_t spread = 2 * std::max(std::llabs(offsetX), std::llabs(offsetY));
    const long double blur = static_cast<long double>(radius) * 5;
    if (!(std::abs(blur) < static_cast<long double>(INT32_MAX))) return 0;
    // A negative radius can pull spread + blur to 0 or below, so any radius that passes the test
    // above gets at least 1.
    const int64_t margin = std::max<int64_t>(spread + Trunc(blur), 1);
    return margin > INT32_MAX / 4 ? 0 : int32_t(margin);
}

// 1 at 100 % intensity, 3 at 0 %.
long double ShadowDivisor(int32_t intensity) {
    // Intensity 50 gives 3 - 0.5 × 2 = 2, so ComposeShadow halves shadow-only alpha; intensities
    // outside 0..100 act as the nearest end.
    return 3 - static_cast<long double>(std::clamp(intensity, 0, 100)) / 100 * 2;
}

// Moves the inclusive rectangle of the alpha channel by the offset; what it uncovers and
// what it leaves behind become 0.
void MoveAlpha(TIEBitmap* alpha, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t offsetX, int32_t offsetY) {
    if (offsetX == 0 && offsetY == 0) return;
    const int64_t dx = int64_t(x1) + offsetX, dy = int64_t(y1) + offsetY;
    // True when the moved rectangle lies wholly off the bitmap, e.g. x1 0 and offset 120 on a
    // 100-wide alpha; the source area is then only cleared.
    const bool outside = dx >= alpha->GetWidth() || dy >= alpha->GetHeight() || dx + (x2 - x1) < 0 ||
                         dy + (y2 - y1) < 0;
    if (outside)
        alpha->FillRect(x1, y1, x2, y2, 0);
    else
        alpha->MoveRect(x1, y1, x2, y2, int32_t(dx), int32_t(dy), 0, true);
}

struct TShadowComposition {
    TIEBitmap* image;
    TIEBitmap* alpha;   // blurred and moved
    TIEBitmap* before;  // the alpha before the blur
    TIERGBPixel colour;
    long double divisor;
    bool rectShadow;  // ie1g pixels of a rectangle's shadow keep the blurred alpha
};

uint8_t ComposeOver(long double cv, long double v, uint8_t pixel, uint8_t shadow) {
    // Puts the shadow over the pixel by the blurred alpha v, then the original pixel over that by
    // its own alpha cv: cv 0.5, v 1, pixel 200 and shadow 0 give 100.
    const int64_t s = Trunc(v * shadow + (1 - v) * pixel);
    return uint8_t(Trunc(cv * pixel + (1 - cv) * static_cast<long double>(s)));
}

// Columns x1..x2-1 and rows y1..y2-1.
void ComposeShadow(const TShadowComposition& p, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const TIEPixelFormat format = p.image->GetPixelFormat();
    const uint8_t shadow[3] = {p.colour.b, p.colour.g, p.colour.r};
    // Holds the unblurred alpha of columns 0..x2-1, indexed by image column whatever x1 is.
    std::vector<uint8_t> c(static_cast<size_t>(std::max(x2, 0)));
    for (int32_t y = y1; y < y2; ++y) {
        std::copy_n(static_cast<const uint8_t*>(p.before->GetScanline(y)), c.size(), c.begin());
        auto* q = static_cast<uint8_t*>(p.alpha->GetScanline(y));
        auto* row = static_cast<uint8_t*>(p.image->GetScanline(y));
        for (int32_t x = x1; x < x2; ++x) {
            // Only c[x] 0 with q[x] above 0 is pure shadow and falls through to the code below.
            if (c[x] != 0 || c[x] == q[x]) {
                // The object itself, or nothing under it.
                if (c[x] > 0 && c[x] < 255 && format == ie24RGB) {
                    const long double cv = c[x] / 255.0L, v = q[x] / 255.0L;
                    uint8_t* px = row + 3 * size_t(x);
                    for (int32_t ch = 0; ch < 3; ++ch) px[ch] = ComposeOver(cv, v, px[ch], shadow[ch]);
                    // Alpha of the object over the shadow: cv 0.5 and v 0.5 give 0.75 × 255,
                    // truncated to 191.
                    q[x] = uint8_t(Trunc((cv + v * (1 - cv)) * 255));
                } else {
                    // Elsewhere the object keeps its original alpha, so the blur shows only
                    // outside it.
                    q[x] = c[x];
                }
                continue;
            }
            // Shadow only.
            if (format == ie24RGB) {
                uint8_t* px = row + 3 * size_t(x);
                std::copy_n(shadow, 3, px);
            } else if (format == ie1g) {
                WriteBufferBit(row, x, 0);
                // An ie1g pixel of a rectangle's shadow keeps the blurred alpha, not thinned by
                // intensity.
                if (p.rectShadow) continue;
            }
            // Intensity 0 gives divisor 3, turning alpha 180 into 60; divisor 1 at 100 % skips the
            // division.
            if (p.divisor != 1) q[x] = uint8_t(Trunc(q[x] / p.divisor));
        }
    }
}

// The alpha channel made ready for a shadow, and its copy before the blur.
TIEBitmap* PrepareAlpha(TIEBitmap* image) {
    TIEBitmap* alpha = image->GetAlphaBitmap();
    if (alpha) alpha->AlphaFull = false;
    return alpha;
}

// Calls visit with the n points of the cubic curve at t = 1/n, 2/n, .., 1 (t accumulated),
// each rounded.
template <typename TVisit>
void ForBezierPoints(TPoint p0, TPoint p1, TPoint p2, TPoint p3, int32_t n, TVisit visit) {
    const double step = 1.0 / n;
    double t = 0;
    for (int32_t i = 0; i < n; ++i) {
        t += step;
        const double mt = 1 - t;
        const double a = mt * mt * mt, b = 3 * t * mt * mt, c = 3 * t * t * mt, d = t * t * t;
        visit(int64_t(Round(a * p0.X + b * p1.X + c * p2.X + d * p3.X)),
              int64_t(Round(a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y)));
    }
}

void ClearSpan(uint8_t* row, int32_t from, int32_t to) {
    if (to >= from) std::fill(row + from, row + to + 1, uint8_t(0));
}

}  // namespace

void AddSoftShadow(TIEBitmap* image, int32_t offsetX, int32_t offsetY, TObject* sender,
                   const TIEProgressEvent& onProgress, const TIERGBPixel& shadowColour, bool enlarge,
                   int32_t intensity, double radius) {
    if (!image || image->IsEmpty()) return;
    TIEBitmap* alpha = PrepareAlpha(image);
    if (!alpha) return;
    if (enlarge) {
        const int32_t margin = ShadowMargin(offsetX, offsetY, radius);
        if (margin == 0) return;
        image->Resize(image->GetWidth() + margin, image->GetHeight() + margin, 0, 0, 1, 1);
        if (image->IsEmpty()) return;
        alpha = image->GetAlphaBitmap();
    }
    TIEBitmap before;
    // Taken before the blur, since ComposeShadow tells object from shadow by comparing this copy
    // with the blurred alpha.
    before.AssignImage(alpha);
    GaussianBlur(alpha, sender, onProgress, radius);
    const int32_t w = image->GetWidth(), h = image->GetHeight();
    MoveAlpha(alpha, 0, 0, w - 1, h - 1, offsetX, offsetY);
    ComposeShadow({image, alpha, &before, shadowColour, ShadowDivisor(intensity), false}, 0, 0, w, h);
}

int32_t MakeRectShadow(TIEBitmap* image, int32_t offsetX, int32_t offsetY, int32_t left, int32_t top, int32_t right,
                       int32_t bottom, const TIERGBPixel& shadowColour, int32_t intensity, double radius) {
    // Radius 0 selects the 3 by 3 kernel, and the margin is sized as for radius 2: offset (0, 0)
    // gives 10.
    const bool boxBlur = radius == 0;
    const int32_t margin = ShadowMargin(offsetX, offsetY, boxBlur ? 2 : radius);
    if (!image || image->IsEmpty() || margin == 0) return margin;
    TIEBitmap* alpha = PrepareAlpha(image);
    if (!alpha) return margin;
    TIEBitmap before;
    before.AssignImage(alpha);
    const int32_t w = image->GetWidth(), h = image->GetHeight();
    const auto clampX = [w](int64_t x) { return int32_t(std::clamp<int64_t>(x, 0, w - 1)); };
    const auto clampY = [h](int64_t y) { return int32_t(std::clamp<int64_t>(y, 0, h - 1)); };
    // The blur reaches half the margin around the rectangle and composition the whole margin:
    // rectangle 10..50 with margin 10 blurs 5..55 and composes 0..60, clamped to the image.
    const int32_t half = margin / 2;
    const int32_t bl = clampX(int64_t(left) - half), bt = clampY(int64_t(top) - half);
    const int32_t br = clampX(int64_t(right) + half), bb = clampY(int64_t(bottom) + half);
    if (br >= bl && bb >= bt) {
        if (boxBlur) {
            FilterKernel3x3 blur;
            GetPredefinedFilter(1, blur);
            // The area's right and bottom coordinates serve as exclusive limits.
            Convolve3x3(alpha, blur, bl, bt, br, bb);
        } else {
            GaussianBlurGray8(alpha, bl, bt, br, bb, radius);
        }
        MoveAlpha(alpha, bl, bt, br, bb, offsetX, offsetY);
    }
    const int32_t cl = clampX(int64_t(left) - margin), ct = clampY(int64_t(top) - margin);
    const int32_t cr = clampX(int64_t(right) + margin), cb = clampY(int64_t(bottom) + margin);
    if (cr >= cl && cb >= ct)
        ComposeShadow({image, alpha, &before, shadowColour, ShadowDivisor(intensity), true}, cl, ct, cr + 1, cb + 1);
    return margin;
}

void RoundImageCorners(TIEBitmap* image, int32_t radiusX, int32_t radiusY) {
    if (!image || image->IsEmpty() || radiusX <= 0 || radiusY <= 0) return;
    TIEBitmap* alpha = image->GetAlphaBitmap();
    if (!alpha) return;
    const int32_t w = image->GetWidth(), h = image->GetHeight();
    const int32_t n = int32_t(std::min<int64_t>(int64_t(radiusX) + radiusY, INT32_MAX));

    // Upper corners: each point clears columns 0..x of rows 0..y, so row r is cleared up
    // to the largest x of the points at or below it.
    std::vector<int32_t> upTo(size_t(h), -1);
    // Upper-left curve from (0, radiusY) to (radiusX, 0); points below the image fold into the
    // last row.
    ForBezierPoints(Point(0, radiusY), Point(0, 0), Point(radiusX, 0), Point(radiusX, 0), n, [&](int64_t x, int64_t y) {
        const auto row = size_t(std::clamp<int64_t>(y, 0, h - 1));
        upTo[row] = std::max(upTo[row], int32_t(std::clamp<int64_t>(x, 0, w - 1)));
    });
    // Lower corners: each point clears columns x..w-1 of rows y..h-1.
    std::vector<int32_t> from(size_t(h), w);
    // Lower-right curve from (w, h - radiusY) to (w - radiusX, h); the 64-bit maxima keep huge
    // radii from wrapping.
    const TPoint start = Point(w, int32_t(std::max<int64_t>(int64_t(h) - radiusY, INT32_MIN)));
    const TPoint end = Point(int32_t(std::max<int64_t>(int64_t(w) - radiusX, INT32_MIN)), h);
    ForBezierPoints(start, Point(w, h), end, end, n, [&](int64_t x, int64_t y) {
        const auto row = std::max<int64_t>(y, 0);
        if (row < h) from[size_t(row)] = std::min(from[size_t(row)], int32_t(std::clamp<int64_t>(x, 0, w)));
    });
    for (int32_t r = h - 2; r >= 0; --r) upTo[size_t(r)] = std::max(upTo[size_t(r)], upTo[size_t(r) + 1]);
    // Running minimum from the top, since a lower point clears every row beneath it; rows no point
    // reached keep w.
    for (int32_t r = 1; r < h; ++r) from[size_t(r)] = std::min(from[size_t(r)], from[size_t(r) - 1]);

    for (int32_t r = 0; r < h; ++r) {
        auto* row = static_cast<uint8_t*>(alpha->GetScanline(r));
        const int32_t a = upTo[size_t(r)], b = from[size_t(r)];
        // The upper-left span is mirrored to the right edge and the lower-right span to the left;
        // a = -1 or b = w clears nothing.
        ClearSpan(row, 0, a);
        ClearSpan(row, w - 1 - a, w - 1);
        ClearSpan(row, b, w - 1);
        ClearSpan(row, 0, w - 1 - b);
    }
    alpha->UpdateAlphaFull();
}
