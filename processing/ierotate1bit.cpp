// Nearest-neighbour turn of 1-bit and 8-bit images, with the sine and cosine cut to four
// decimals.
#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/iebitmap.h"
#include "core/iebits.h"
#include "platform/rtl/sysutils.h"
#include "processing/ierotate.h"
#include "processing/ierotaterows.h"

namespace {

// Exact turns for every multiple of 90 degrees (also beyond one revolution, where the
// truncated sine and cosine would lose a row); false for other angles.
bool ExactNearestTurn(TIEBitmap* Bitmap, double Angle) {
    if (!IsMultipleOf90(Angle)) return false;
    const int64_t m = int64_t(Angle) % 360;
    TIEBitmap turned;
    if (m == 0)
        return true;
    else if (m == 90 || m == -270)
        Rotate90CCW8(Bitmap, &turned);
    else if (m == -90 || m == 270)
        Rotate90CW8(Bitmap, &turned);
    else
        Rotate180(Bitmap, &turned);
    if (!turned.IsEmpty()) Bitmap->Assign(&turned);
    return true;
}

// bits: ie1g (outside pixels set when fill is not 0), else one byte per pixel (outside
// pixels take fill).
void NearestTurn(TIEBitmap* Bitmap, bool bits, uint8_t fill, const TIEProgressEvent& OnProgress, TObject* Sender,
                 double Angle) {
    if (ExactNearestTurn(Bitmap, Angle)) return;
    const int32_t w = Bitmap->GetWidth(), h = Bitmap->GetHeight();
    const double r = -Angle / 57.295779513082320877;
    const double cs = double(Trunc(std::cos(r) * 10000)) / 10000, sn = double(Trunc(std::sin(r) * 10000)) / 10000;
    // At least one pixel each way: the truncated sine and cosine can make a tiny image vanish.
    const int32_t w2 = std::max<int32_t>(1, int32_t(Trunc(std::fabs(w * cs) + std::fabs(h * sn))));
    const int32_t h2 = std::max<int32_t>(1, int32_t(Trunc(std::fabs(sn * w) + std::fabs(cs * h))));
    TIEBitmap turned;
    turned.SetLocation(ieMemory);
    if (!turned.Allocate(w2, h2, Bitmap->GetPixelFormat())) return;
    if (Bitmap->GetPixelFormat() == ie8p) Bitmap->CopyPaletteTo(&turned);
    turned.Fill(0);
    std::vector<int32_t> colX(static_cast<size_t>(w2)), colY(static_cast<size_t>(w2));
    for (int32_t j = 0; j < w2; ++j) {
        const double o = j - (w2 / 2.0 - 0.5);
        colX[size_t(j)] = int32_t(Trunc(cs * o));
        colY[size_t(j)] = int32_t(Trunc(-sn * o));
    }
    const TIELockedRows src(Bitmap);
    for (int32_t y = 0; y < h2; ++y) {
        const double u = y - (h2 / 2.0 - 0.5);
        const int32_t bx = int32_t(Trunc((w / 2.0 - 0.5) + sn * u)), by = int32_t(Trunc((h / 2.0 - 0.5) + cs * u));
        auto* out = static_cast<uint8_t*>(turned.GetScanline(y));
        for (int32_t j = 0; j < w2; ++j) {
            const int32_t sx = bx + colX[size_t(j)], sy = by + colY[size_t(j)];
            const bool inside = sx >= 0 && sy >= 0 && sx < w && sy < h;
            if (bits) {
                if (inside ? ReadBufferBit(src[sy], sx) != 0 : fill != 0) out[j >> 3] |= IEBitMask[j & 7];
            } else {
                out[j] = inside ? src[sy][sx] : fill;
            }
        }
        if (OnProgress) OnProgress(Sender, int32_t(Trunc(y * 100.0 / h2)));
    }
    Bitmap->Assign(&turned);
}

}  // namespace

void Rotate1Bit(TIEBitmap* Bitmap, bool WhiteBackground, const TIEProgressEvent& OnProgress, TObject* Sender,
                double Angle) {
    if (!Bitmap || Bitmap->IsEmpty() || Bitmap->GetPixelFormat() != ie1g || !std::isfinite(Angle)) return;
    TurnWithAlpha(
        Bitmap, [&](TIEBitmap* b) { NearestTurn(b, true, WhiteBackground, OnProgress, Sender, Angle); },
        [&](TIEBitmap* alpha) { Rotate8BitNearest(alpha, 0, Angle); });
}

void Rotate8BitNearest(TIEBitmap* Bitmap, uint8_t Background, double Angle) {
    if (!Bitmap || Bitmap->IsEmpty() || !std::isfinite(Angle)) return;
    if (Bitmap->GetPixelFormat() != ie8g && Bitmap->GetPixelFormat() != ie8p) return;
    TurnWithAlpha(
        Bitmap, [&](TIEBitmap* b) { NearestTurn(b, false, Background, nullptr, nullptr, Angle); },
        [&](TIEBitmap* alpha) { Rotate8BitNearest(alpha, 0, Angle); });
}
