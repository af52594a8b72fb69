// Pixel copies between framework bitmaps and the 1-bit to 24-bit expansion.
#include <cstring>

#include "platform/gfx/bitmap.h"
#include "platform/rtl/sysutils.h"
#include "processing/iepixformathelpers.h"

namespace {
// A framework quirk kept on purpose: passing through 1 x 1 in the new format first.
void Reshape(TBitmap* Dest, TPixelFormat format, int32_t w, int32_t h) {
    Dest->SetSize(1, 1);
    Dest->SetPixelFormat(format);
    Dest->SetSize(w, h);
}
}  // namespace

void CopyTBitmapPixels(TBitmap* Source, TBitmap* Dest) {
    if (!Source || !Dest) return;
    const int32_t w = Source->Width(), h = Source->Height();
    if (w == 0 || h == 0) {
        Reshape(Dest, Source->PixelFormat(), 1, 1);
        return;
    }
    if (Dest->Width() != w || Dest->Height() != h || Dest->PixelFormat() != Source->PixelFormat())
        Reshape(Dest, Source->PixelFormat(), w, h);
    // Rows lie bottom-up in one block: the last row has the lowest address.
    std::memcpy(Dest->ScanLine(h - 1), Source->ScanLine(h - 1), size_t(Source->RowLength()) * size_t(h));
}

std::unique_ptr<TBitmap> CloneTBitmap(TBitmap* Source) {
    auto copy = std::make_unique<TBitmap>();
    CopyTBitmapPixels(Source, copy.get());
    return copy;
}

void ExpandBWToRGB24(TBitmap* Source, TBitmap* Dest, TIEProgressRecord& Progress) {
    if (!Source || !Dest || Source->PixelFormat() != pf1bit) return;
    const int32_t w = Source->Width(), h = Source->Height();
    Reshape(Dest, pf24bit, w, h);
    const int32_t whole = w / 8, rest = w % 8;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* in = Source->ScanLine(y);
        uint8_t* out = Dest->ScanLine(y);
        for (int32_t i = 0; i < whole; ++i) std::memcpy(out + i * 24, MonoExpandTable[in[i]], 24);
        if (rest) std::memcpy(out + whole * 24, MonoExpandTable[in[whole]], size_t(rest) * 3);
        if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, int32_t(Trunc(100 / (h + 0.5) * (y + 1))));
    }
}
