// Square pixels after a load: the side of the lower resolution is scaled up (or down)
// to the other resolution, for the I/O component's own container and as a free routine.
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/iesaturate.h"
#include "io/pixaio.h"
#include "processing/ieresample.h"
#include "processing/iespecialresamplers.h"

namespace {

struct TSquarePixels {
    int32_t Width;
    int32_t Height;
    int32_t Dpi;  // the resolution both directions take
};

// The record's size once its pixels are square, or nothing when there is nothing to do
// (no image, a resolution that is not positive, equal resolutions, no size).
std::optional<TSquarePixels> SquarePixels(const TIEBitmap& bitmap, const TIOParamsVals& p)
{
    if (p.DpiX <= 0 || p.DpiY <= 0 || p.DpiX == p.DpiY || bitmap.IsEmpty() || p.Width <= 0 || p.Height <= 0)
        return std::nullopt;
    TSquarePixels s{p.Width, p.Height, 0};
    // A side scaled below one pixel keeps one.
    if (s.Height < s.Width) {
        s.Height = std::max(1, IESaturate<int32_t>(static_cast<double>(s.Height) / p.DpiY * p.DpiX));
        s.Dpi = p.DpiX;
    } else {
        s.Width = std::max(1, IESaturate<int32_t>(static_cast<double>(s.Width) / p.DpiX * p.DpiY));
        s.Dpi = p.DpiY;
    }
    return s;
}

// The pixels resampled to the new size: nearest neighbour in the source's format, or
// fast linear in 24-bit (the source is converted first). Nil when the size cannot be
// allocated.
std::unique_ptr<TIEBitmap> Resampled(TIEBitmap& source, const TSquarePixels& s, bool filtered)
{
    auto scaled = std::make_unique<TIEBitmap>();
    if (filtered) {
        source.SetPixelFormat(ie24RGB);
        if (!scaled->Allocate(s.Width, s.Height, ie24RGB)) return nullptr;
        ResampleFiltered(&source, scaled.get(), rfFastLinear, nullptr, nullptr);
    } else {
        if (!scaled->Allocate(s.Width, s.Height, source.GetPixelFormat())) return nullptr;
        ResampleNearest(&source, scaled.get(), nullptr, nullptr);
    }
    return scaled;
}

}  // namespace

void TPixaIO::AdjustDPI()
{
    if (!CheckBitmap()) return;
    TIOParamsVals& p = *FParams;
    const std::optional<TSquarePixels> s = SquarePixels(*FBitmap, p);
    if (!s) return;
    std::unique_ptr<TIEBitmap> alpha;
    if (FBitmap->HasAlphaBitmap()) {
        alpha = std::make_unique<TIEBitmap>();
        alpha->Assign(FBitmap->GetAlphaBitmap());
    }
    const std::unique_ptr<TIEBitmap> scaled = Resampled(*FBitmap, *s, FilteredAdjustDPI);
    if (!scaled) return;
    FBitmap->Assign(scaled.get());
    if (alpha) ResampleNearest(alpha.get(), FBitmap->GetAlphaBitmap(), nullptr, nullptr);
    // The fields themselves: an attached view takes the resolution when it syncs.
    p.Width = s->Width;
    p.Height = s->Height;
    p.DpiX = s->Dpi;
    p.DpiY = s->Dpi;
}

std::unique_ptr<TIEBitmap> AdjustBitmapDPI(TIEBitmap* Bitmap, TIOParamsVals& Params, bool Filtered)
{
    if (!Bitmap) return nullptr;
    const std::optional<TSquarePixels> s = SquarePixels(*Bitmap, Params);
    if (!s) return nullptr;
    std::unique_ptr<TIEBitmap> scaled = Resampled(*Bitmap, *s, Filtered);
    if (!scaled) return nullptr;
    if (Bitmap->HasAlphaBitmap())
        ResampleNearest(Bitmap->GetAlphaBitmap(), scaled->GetAlphaBitmap(), nullptr, nullptr);
    Params.Width = s->Width;
    Params.Height = s->Height;
    Params.SetDpiX(s->Dpi);
    Params.SetDpiY(s->Dpi);
    return scaled;
}
