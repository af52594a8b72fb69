// Nearest-neighbour rotation of every pixel format.
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "core/iebitmap.h"
#include "core/iebits.h"
#include "platform/rtl/sysutils.h"
#include "processing/ierotate.h"
#include "processing/ierotaterows.h"

namespace {

// Size of the bounding box of a w x h picture turned by a radians, each side rounded: for 100 x 50
// at 30 degrees, w2 = Round(86.6 + 25) = 112 and h2 = Round(50 + 43.3) = 93.
void PlainSize(int32_t w, int32_t h, double a, int32_t& w2, int32_t& h2) {
    w2 = int32_t(Round(std::fabs(std::cos(a) * w) + std::fabs(std::sin(a) * h)));
    h2 = int32_t(Round(std::fabs(w * std::sin(a)) + std::fabs(h * std::cos(a))));
}

// Angle is a multiple of 90 here, so the remainder is one of -270..270 in steps of 90, keeping the
// sign of Angle: 450 gives 90, a counterclockwise quarter turn, while 0 or 720 give a plain copy.
void ExactTurn(TIEBitmap* Source, TIEBitmap* Dest, double Angle) {
    switch (int64_t(Angle) % 360) {
        case 90:
        case -270: Rotate90CCW8(Source, Dest); break;
        case 180:
        case -180: Rotate180(Source, Dest); break;
        case 270:
        case -90: Rotate90CW8(Source, Dest); break;
        default: Dest->Assign(Source); break;
    }
}

// Maps every destination pixel back to the source: its offset from the destination centre, turned
// by a, is added to the source centre. The column part is rounded once per column into tx and ty
// and the row part once per row, so the inner loop only adds. Pixels that land outside the source
// are skipped and keep the fill already in Dest; for ie1g only set bits are ORed in, which needs a
// cleared Dest.
void CopyRotated(TIEBitmap* Source, TIEBitmap* Dest, const TIEProgressEvent& OnProgress, TObject* Sender,
                 double a) {
    const int32_t w = Source->GetWidth(), h = Source->GetHeight();
    const int32_t w2 = Dest->GetWidth(), h2 = Dest->GetHeight();
    const TIEPixelFormat format = Source->GetPixelFormat();
    const bool bits = format == ie1g;
    const int32_t bytes = bits ? 0 : IEBitsPerPixel[format] / 8;
    const double ca = std::cos(a), sa = std::sin(a);
    const double csx = (w - 1) / 2.0, csy = (h - 1) / 2.0, cdx = (w2 - 1) / 2.0, cdy = (h2 - 1) / 2.0;
    std::vector<int32_t> tx(static_cast<size_t>(w2)), ty(static_cast<size_t>(w2));
    for (int32_t x = 0; x < w2; ++x) {
        tx[size_t(x)] = int32_t(Round((x - cdx) * ca + csx));
        ty[size_t(x)] = int32_t(Round((x - cdx) * sa + csy));
    }
    const TIELockedRows src(Source);
    for (int32_t y = 0; y < h2; ++y) {
        const int32_t ay = int32_t(Round((y - cdy) * sa)), ax = int32_t(Round((y - cdy) * ca));
        auto* out = static_cast<uint8_t*>(Dest->GetScanline(y));
        for (int32_t x = 0; x < w2; ++x) {
            const int32_t sx = tx[size_t(x)] - ay, sy = ty[size_t(x)] + ax;
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
            if (bits) {
                if (ReadBufferBit(src[sy], sx)) out[x >> 3] |= IEBitMask[x & 7];
            } else {
                std::memcpy(out + size_t(x) * bytes, src[sy] + size_t(sx) * bytes, size_t(bytes));
            }
        }
        if (OnProgress) OnProgress(Sender, int32_t(Trunc(y * 100.0 / h2)));
    }
}

}  // namespace

void RotateToBitmap(TIEBitmap* Source, TIEBitmap* Dest, double Background, const TIEProgressEvent& OnProgress,
                    TObject* Sender, double Angle) {
    // Dest must differ from Source because it is reallocated before Source is read.
    if (!Source || !Dest || Source == Dest || !std::isfinite(Angle)) return;
    if (Source->IsEmpty() || Source->GetPixelFormat() == ieNoFormat) {
        Dest->ReleaseImage(true);
        return;
    }
    if (IsMultipleOf90(Angle)) {
        ExactTurn(Source, Dest, Angle);
        return;
    }
    const TIEPixelFormat format = Source->GetPixelFormat();
    const double a = Angle * std::numbers::pi / 180;
    int32_t w2, h2;
    PlainSize(Source->GetWidth(), Source->GetHeight(), a, w2, h2);
    if (!Dest->Allocate(w2, h2, format)) return;
    if (format == ie8p) Source->CopyPaletteTo(Dest);
    // ie1g is cleared whatever Background is, because CopyRotated only ever sets bits.
    Dest->Fill(format == ie1g ? 0 : Background);
    CopyRotated(Source, Dest, OnProgress, Sender, a);
}

void RotatePlain(TIEBitmap* Bitmap, double Background, const TIEProgressEvent& OnProgress, TObject* Sender,
                 double Angle) {
    if (!Bitmap || Bitmap->IsEmpty() || !std::isfinite(Angle)) return;
    TurnWithAlpha(
        Bitmap,
        [&](TIEBitmap* b) {
            TIEBitmap rotated;
            RotateToBitmap(b, &rotated, Background, OnProgress, Sender, Angle);
            // When no image came back, b keeps its pixels.
            if (!rotated.IsEmpty()) TakeRotated(b, &rotated);
        },
        [&](TIEBitmap* alpha) { RotatePlain(alpha, 0, nullptr, nullptr, Angle); });
}
