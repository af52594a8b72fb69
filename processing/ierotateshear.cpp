// Rotation by three shears with linear antialiasing, on 24-bit and 8-bit images: quarter
// turns first bring the rest of the angle into -45..45 degrees.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "core/iebitmap.h"
#include "platform/rtl/sysutils.h"
#include "processing/ierotate.h"
#include "processing/ierotaterows.h"

namespace {

// Weighted mix of two samples, weight K of 4096 for prev (K may be negative: the skew's
// fraction lies in -0.5..0.5), rounded to the nearest value.
inline uint8_t Mix(int32_t prev, int32_t cur, int32_t K) {
    // The shift floors (the numerator can be negative when K is).
    const int32_t v = (prev * K + cur * (4096 - K) + 2048) >> 12;
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Columns of the second shear handled together, so that each row of the buffers is
// visited once per block instead of once per column.
constexpr int32_t kColumnBlock = 32;

template <int C>
struct TShear {
    bool Antialias;
    const uint8_t* Bg;  // C bytes
    const TIEProgressEvent& OnProgress;
    TObject* Sender;

    void MixPixel(uint8_t* out, const uint8_t* prev, const uint8_t* cur, int32_t K) const {
        for (int c = 0; c < C; ++c) out[c] = Mix(prev[c], cur[c], K);
    }

    // Places count samples (step apart in source and dest) at dest position offset of a
    // line of length len that is already filled with the background.
    void Line(uint8_t* dst, ptrdiff_t dstStep, int32_t len, const uint8_t* src, ptrdiff_t srcStep, int32_t count,
              int32_t offset, int32_t K) const {
        const uint8_t* prev = Bg;
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t* cur = src + i * srcStep;
            const int32_t p = offset + i;
            if (p >= 0 && p < len) {
                uint8_t* out = dst + p * dstStep;
                if (Antialias)
                    MixPixel(out, prev, cur, K);
                else
                    std::memcpy(out, cur, C);
            }
            prev = cur;
        }
        const int32_t p = offset + count;
        if (Antialias && K > 0 && count > 0 && p >= 0 && p < len) MixPixel(dst + p * dstStep, prev, Bg, K);
    }

    void FillLine(uint8_t* dst, ptrdiff_t step, int32_t len) const {
        for (int32_t i = 0; i < len; ++i) std::memcpy(dst + i * step, Bg, C);
    }

    void Report(double v) const {
        if (OnProgress) OnProgress(Sender, int32_t(Trunc(v)));
    }

    // work: the quarter-turned image; result: W3 x H2 in the work image's format.
    void Run(TIEBitmap* work, TIEBitmap* result, double q) const {
        const int32_t W = work->GetWidth(), H = work->GetHeight();
        const double th = std::fabs(std::sin(q / 2) / std::cos(q / 2)), sa = std::fabs(std::sin(q));
        const int32_t W1 = int32_t(Round(H * th + W + 1));
        const int32_t dy = int32_t(Round((W1 - W) * sa));
        const int32_t H2a = int32_t(Round(sa * W1 + H + 1));
        const int32_t dx = int32_t(Round(th * (H2a - H - dy)));
        const int32_t H2 = H2a - 2 * dy;
        const int32_t W3 = int32_t(Round(th * H2 + W1 + 1 - 2 * dx));
        if (W1 < 1 || H2 < 1 || W3 < 1) return;
        const double factor = 100.0 / (H + W1 + H2);
        const ptrdiff_t row1 = ptrdiff_t(W1) * C;

        // Every byte of both buffers is written before it is read: no need to clear them.
        auto b1 = std::make_unique_for_overwrite<uint8_t[]>(size_t(row1) * size_t(H));
        for (int32_t y = 0; y < H; ++y) {
            const double skew = (q > 0 ? y : H - y) * th;
            const int32_t n = int32_t(Round(skew));
            const int32_t K = int32_t(Trunc((skew - n) * 4096));
            uint8_t* line = b1.get() + y * row1;
            FillLine(line, C, W1);
            Line(line, C, W1, static_cast<const uint8_t*>(work->GetScanline(y)), C, W, n, K);
            Report(y * factor);
        }

        auto b2 = std::make_unique_for_overwrite<uint8_t[]>(size_t(row1) * size_t(H2));
        for (int32_t y = 0; y < H2; ++y) FillLine(b2.get() + y * row1, C, W1);
        for (int32_t x0 = 0; x0 < W1; x0 += kColumnBlock) {
            const int32_t count = std::min(kColumnBlock, W1 - x0);
            int32_t offset[kColumnBlock], K[kColumnBlock];
            const uint8_t* prev[kColumnBlock];
            for (int32_t i = 0; i < count; ++i) {
                const int32_t x = x0 + i;
                const double skew = (q > 0 ? W1 - x : x) * sa;
                const int32_t n = int32_t(Round(skew));
                K[i] = int32_t(Round((skew - n) * 4096));
                offset[i] = n - dy;
                prev[i] = Bg;
            }
            for (int32_t y = 0; y < H; ++y) {
                const uint8_t* in = b1.get() + y * row1 + ptrdiff_t(x0) * C;
                for (int32_t i = 0; i < count; ++i) {
                    const uint8_t* cur = in + i * C;
                    const int32_t p = y + offset[i];
                    if (p >= 0 && p < H2) {
                        uint8_t* out = b2.get() + p * row1 + ptrdiff_t(x0 + i) * C;
                        if (Antialias)
                            MixPixel(out, prev[i], cur, K[i]);
                        else
                            std::memcpy(out, cur, C);
                    }
                    prev[i] = cur;
                }
            }
            for (int32_t i = 0; i < count; ++i) {
                const int32_t p = offset[i] + H;
                if (Antialias && K[i] > 0 && H > 0 && p >= 0 && p < H2)
                    MixPixel(b2.get() + p * row1 + ptrdiff_t(x0 + i) * C, prev[i], Bg, K[i]);
            }
            Report((H + x0 + count - 1) * factor);
        }
        b1.reset();

        if (!result->Allocate(W3, H2, work->GetPixelFormat())) return;
        if (work->GetPixelFormat() == ie8p) work->CopyPaletteTo(result);
        for (int32_t y = 0; y < H2; ++y) {
            const double skew = (q > 0 ? y : H2 - y) * th;
            const int32_t n = int32_t(Round(skew));
            const int32_t K = int32_t(Round((skew - n) * 4096));
            auto* line = static_cast<uint8_t*>(result->GetScanline(y));
            FillLine(line, C, W3);
            Line(line, C, W3, b2.get() + y * row1, C, W1, n - dx, K);
            Report((H + W1 + y) * factor);
        }
    }
};

// The shared frame of both engines: angle reduction, quarter turns, then the shears.
template <int C>
void ShearRotate(TIEBitmap* Bitmap, bool Antialias, const uint8_t* bg, const TIEProgressEvent& OnProgress,
                 TObject* Sender, double Angle) {
    double c = double(Trunc(Angle * 1000) % 360000) / 1000;
    // Quarter turns first; a picture that needs none is sheared straight from Bitmap.
    TIEBitmap work;
    TIEBitmap* source = Bitmap;
    while (c > 45) {
        Rotate90CCW24(Bitmap, &work);
        source = &work;
        c -= 90;
        if (c > 45) Bitmap->AssignImage(&work);
    }
    while (c < -45) {
        Rotate90CW24(Bitmap, &work);
        source = &work;
        c += 90;
        if (c < -45) Bitmap->AssignImage(&work);
    }
    if (c == 0) {
        if (source == &work) TakeRotated(Bitmap, &work);
        return;
    }
    TIEBitmap result;
    const TShear<C> shear{Antialias, bg, OnProgress, Sender};
    shear.Run(source, &result, c * std::numbers::pi / 180);
    if (!result.IsEmpty()) TakeRotated(Bitmap, &result);
}

bool Is8Bit(TIEBitmap* b) { return b->GetPixelFormat() == ie8g || b->GetPixelFormat() == ie8p; }

// The value that fills a grey or index image for a colour.
double FillValueFor(TIEPixelFormat format, const TIERGBPixel& c) {
    const int32_t grey = RGBPixelToGray(c);
    switch (format) {
        case ie1g: return (c.r && c.g && c.b) ? 1 : 0;
        case ie8g: return grey;
        case ie16g: return grey * 257;
        case ie32f: return grey / 255.0;
        case ie8p: return 0;
        default: return double(c.r | c.g << 8 | c.b << 16);  // a TColor: red in the low byte
    }
}

}  // namespace

void RotateShear8(TIEBitmap* Bitmap, bool Antialias, uint8_t Background, const TIEProgressEvent& OnProgress,
                  TObject* Sender, double Angle) {
    if (!Bitmap || Bitmap->IsEmpty() || !Is8Bit(Bitmap) || Angle == 0 || !std::isfinite(Angle)) return;
    TurnWithAlpha(
        Bitmap, [&](TIEBitmap* b) { ShearRotate<1>(b, Antialias, &Background, OnProgress, Sender, Angle); },
        [&](TIEBitmap* alpha) { RotateShear8(alpha, Antialias, 0, nullptr, nullptr, Angle); });
}

void RotateShear24(TIEBitmap* Bitmap, bool Antialias, const TIEProgressEvent& OnProgress, TObject* Sender,
                   TIERGBPixel Background, double Angle) {
    if (!Bitmap || Bitmap->IsEmpty() || Angle == 0 || !std::isfinite(Angle)) return;
    const TIEPixelFormat format = Bitmap->GetPixelFormat();
    if (format == ie1g) {
        Rotate1Bit(Bitmap, Background.r && Background.g && Background.b, OnProgress, Sender, Angle);
        return;
    }
    if (format != ie24RGB) {
        RotatePlain(Bitmap, FillValueFor(format, Background), OnProgress, Sender, Angle);
        return;
    }
    const uint8_t bg[3] = {Background.b, Background.g, Background.r};
    TurnWithAlpha(
        Bitmap, [&](TIEBitmap* b) { ShearRotate<3>(b, Antialias, bg, OnProgress, Sender, Angle); },
        [&](TIEBitmap* alpha) { RotateShear8(alpha, Antialias, 0, nullptr, nullptr, Angle); });
}
