#include "io/pdf/iepdfpaper.h"

#include <algorithm>
#include <vector>

#include "core/iebitmap.h"
#include "platform/gfx/color.h"
#include "platform/rtl/sysutils.h"

namespace {

bool Opaque(TIEBitmap& Bitmap)
{
    if (!Bitmap.HasAlphaBitmap()) return true;
    TIEBitmap& Alpha = *Bitmap.GetAlphaBitmap();
    if (Alpha.AlphaFull) return true;
    // The flag may be stale: opaque pictures must stay byte for byte what they were.
    const int32_t W = Alpha.GetWidth();
    for (int32_t Y = 0; Y < Alpha.GetHeight(); ++Y) {
        const auto* Row = static_cast<const uint8_t*>(Alpha.GetScanline(Y));
        if (std::any_of(Row, Row + W, [](uint8_t A) { return A != 255; })) return false;
    }
    return true;
}

// A 1-bit pixel is black or white paper: it keeps its ink only where it is mostly opaque.
void WhitenTransparentBits(TIEBitmap& Image)
{
    TIEBitmap& Alpha = *Image.GetAlphaBitmap();
    const int32_t W = Image.GetWidth();
    std::vector<uint8_t> A(static_cast<size_t>(W));
    for (int32_t Y = 0; Y < Image.GetHeight(); ++Y) {
        const auto* AlphaRow = static_cast<const uint8_t*>(Alpha.GetScanline(Y));
        std::copy(AlphaRow, AlphaRow + W, A.begin());
        auto* Row = static_cast<uint8_t*>(Image.GetScanline(Y));
        for (int32_t X = 0; X < W; ++X)
            if (A[static_cast<size_t>(X)] < 128) Row[X >> 3] |= uint8_t(0x80 >> (X & 7));
    }
    Image.ReleaseFileRows();
}

}  // namespace

std::unique_ptr<TIEBitmap> PDFCompositeOverWhite(TIEBitmap& Bitmap)
{
    if (Opaque(Bitmap)) return nullptr;
    auto Paper = std::make_unique<TIEBitmap>();
    Paper->Assign(&Bitmap);
    if (Paper->IsEmpty() || !Paper->HasAlphaBitmap()) OutOfMemoryError();
    if (Paper->GetPixelFormat() == ie1g) WhitenTransparentBits(*Paper);
    Paper->RemoveAlpha(true, clWhite);
    return Paper;
}
