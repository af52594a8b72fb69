// Rotation by resampling: every destination pixel is sampled bilinearly or bicubically
// from the picture framed by a 3-pixel margin of the background.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "core/iebitmap.h"
#include "platform/rtl/sysutils.h"
#include "processing/ierotate.h"
#include "processing/ierotaterows.h"

namespace {

constexpr int32_t kMargin = 3;

// Samples of the framed picture: inside the picture its pixels, elsewhere the background.
template <int C>
struct TFramed {
    const TIELockedRows& rows;
    int32_t w, h;  // of the picture without its margin
    const uint8_t* bg;
    const uint8_t* At(int32_t x, int32_t y) const {
        x -= kMargin;
        y -= kMargin;
        if (x < 0 || y < 0 || x >= w || y >= h) return bg;
        return rows[y] + size_t(x) * C;
    }
    // True when the taps ix + from .. ix + to and iy + from .. iy + to all lie inside the
    // picture, so that rows can be read without checks.
    bool Inside(int32_t ix, int32_t iy, int32_t from, int32_t to) const {
        return ix + from >= kMargin && iy + from >= kMargin && ix + to < w + kMargin && iy + to < h + kMargin;
    }
    const uint8_t* Row(int32_t ix, int32_t iy) const { return rows[iy - kMargin] + size_t(ix - kMargin) * C; }
};

// Weights of the cubic kernel at the four taps -1, 0, 1, 2 for the fraction t.
void CubicWeights(double t, double w[4]) {
    w[0] = -t * (1 - t) * (1 - t);
    w[1] = 1 - 2 * t * t + t * t * t;
    w[2] = t * (1 + t - t * t);
    w[3] = -t * t * (1 - t);
}

// The coordinates are small and finite here: plain casts truncate toward zero.
template <int C>
void Bilinear(const TFramed<C>& p, double sx, double sy, uint8_t* out) {
    const int32_t ix = int32_t(sx), iy = int32_t(sy);
    const double fx = sx - std::floor(sx), fy = sy - std::floor(sy);
    const uint8_t *p00, *p10, *p01, *p11;
    if (sx >= 0 && sy >= 0 && p.Inside(ix, iy, 0, 1)) {
        p00 = p.Row(ix, iy);
        p10 = p00 + C;
        p01 = p.Row(ix, iy + 1);
        p11 = p01 + C;
    } else {
        p00 = p.At(ix, iy), p10 = p.At(ix + 1, iy), p01 = p.At(ix, iy + 1), p11 = p.At(ix + 1, iy + 1);
    }
    for (int c = 0; c < C; ++c) {
        const double top = p00[c] + (p10[c] - p00[c]) * fx;
        const double bottom = p01[c] + (p11[c] - p01[c]) * fx;
        out[c] = uint8_t(std::clamp(int32_t(top + (bottom - top) * fy), 0, 255));
    }
}

template <int C>
void Bicubic(const TFramed<C>& p, double sx, double sy, uint8_t* out) {
    const int32_t ix = int32_t(sx), iy = int32_t(sy);
    double wx[4], wy[4];
    CubicWeights(sx - ix, wx);
    CubicWeights(sy - iy, wy);
    double sum[C] = {};
    const bool inside = p.Inside(ix, iy, -1, 2);
    for (int j = 0; j < 4; ++j) {
        double line[C] = {};
        const uint8_t* s = inside ? p.Row(ix - 1, iy + j - 1) : nullptr;
        for (int i = 0; i < 4; ++i) {
            const uint8_t* t = inside ? s + i * C : p.At(ix + i - 1, iy + j - 1);
            for (int c = 0; c < C; ++c) line[c] += wx[i] * t[c];
        }
        for (int c = 0; c < C; ++c) sum[c] += wy[j] * line[c];
    }
    // Rounded, not truncated: the weights add up to 1 only within the floating-point
    // error, so truncation would turn a flat area (the background too) one level darker.
    for (int c = 0; c < C; ++c) out[c] = uint8_t(std::min(std::fabs(std::nearbyint(sum[c])), 255.0));
}

template <int C>
void Interpolate(TIEBitmap* Bitmap, const uint8_t* bg, int32_t Mode, const TIEProgressEvent& OnProgress,
                 TObject* Sender, double Angle) {
    const int32_t w = Bitmap->GetWidth(), h = Bitmap->GetHeight();
    const int32_t wp = w + 2 * kMargin, hp = h + 2 * kMargin;
    const double q = Angle * std::numbers::pi / 180, sq = std::sin(q), cq = std::cos(q);
    const int32_t w2 = int32_t(Round(std::fabs(sq) * (hp - 1) + std::fabs(cq) * (wp - 1)));
    const int32_t h2 = int32_t(Round(std::fabs(cq) * (hp - 1) + std::fabs(sq) * (wp - 1)));
    // The result loses the margin again; at least one pixel stays each way.
    const int32_t outW = std::max(1, w2 - 2 * kMargin), outH = std::max(1, h2 - 2 * kMargin);
    TIEBitmap turned;
    if (!turned.Allocate(outW, outH, Bitmap->GetPixelFormat())) return;
    if (Bitmap->GetPixelFormat() == ie8p) Bitmap->CopyPaletteTo(&turned);
    const double csx = (wp - 1) / 2.0, csy = (hp - 1) / 2.0, cdx = (w2 - 1) / 2.0, cdy = (h2 - 1) / 2.0;
    {
        const TIELockedRows rows(Bitmap);
        const TFramed<C> framed{rows, w, h, bg};
        for (int32_t y = 0; y < outH; ++y) {
            const double dy = y + kMargin - cdy;
            auto* out = static_cast<uint8_t*>(turned.GetScanline(y));
            for (int32_t x = 0; x < outW; ++x) {
                const double dx = x + kMargin - cdx;
                const double sx = dx * cq + csx - dy * sq, sy = dx * sq + csy + dy * cq;
                if (Mode == 2)
                    Bicubic(framed, sx, sy, out + size_t(x) * C);
                else
                    Bilinear(framed, sx, sy, out + size_t(x) * C);
            }
            if (OnProgress) OnProgress(Sender, int32_t(Trunc((y + kMargin) * 100.0 / h2)));
        }
    }
    TakeRotated(Bitmap, &turned);
}

bool ValidMode(int32_t Mode) { return Mode == 1 || Mode == 2; }

}  // namespace

void RotateInterpolated8(TIEBitmap* Bitmap, uint8_t Background, int32_t Mode, double Angle) {
    if (!Bitmap || Bitmap->IsEmpty() || !ValidMode(Mode) || !std::isfinite(Angle)) return;
    if (Bitmap->GetPixelFormat() != ie8g && Bitmap->GetPixelFormat() != ie8p) return;
    TurnWithAlpha(
        Bitmap, [&](TIEBitmap* b) { Interpolate<1>(b, &Background, Mode, nullptr, nullptr, Angle); },
        [&](TIEBitmap* alpha) { RotateInterpolated8(alpha, 0, Mode, Angle); });
}

void RotateInterpolated24(TIEBitmap* Bitmap, TColor Background, int32_t Mode, const TIEProgressEvent& OnProgress,
                          TObject* Sender, double Angle) {
    if (!Bitmap || Bitmap->IsEmpty() || Bitmap->GetPixelFormat() != ie24RGB || !ValidMode(Mode) ||
        !std::isfinite(Angle))
        return;
    const TIERGBPixel c = TColorToRGBPixel(Background);
    const uint8_t bg[3] = {c.b, c.g, c.r};
    TurnWithAlpha(
        Bitmap, [&](TIEBitmap* b) { Interpolate<3>(b, bg, Mode, OnProgress, Sender, Angle); },
        [&](TIEBitmap* alpha) { RotateInterpolated8(alpha, 0, Mode, Angle); });
}
