// Row helpers shared by the rotation engines.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/iebitmap.h"

// Every row of an image held at once, so that pixels can be read in any order even when
// the image lies in a temporary file; released when the holder goes.
class TIELockedRows {
public:
    explicit TIELockedRows(TIEBitmap* bitmap) : bitmap_(bitmap) {
        const int32_t h = bitmap->GetHeight();
        rows_.resize(size_t(h > 0 ? h : 0));
        for (int32_t y = 0; y < h; ++y) rows_[size_t(y)] = static_cast<const uint8_t*>(bitmap->LockScanline(y));
    }
    ~TIELockedRows() {
        for (int32_t y = int32_t(rows_.size()) - 1; y >= 0; --y) bitmap_->UnlockScanline(y);
    }
    TIELockedRows(const TIELockedRows&) = delete;
    TIELockedRows& operator=(const TIELockedRows&) = delete;
    const uint8_t* operator[](int32_t y) const { return rows_[size_t(y)]; }

private:
    TIEBitmap* bitmap_;
    std::vector<const uint8_t*> rows_;
};

// The row's pixels in reverse order (ie1g: the bits, starting again at bit 0; the bytes
// of out past the row's pixels are left as they are for the other formats).
void ReverseRowPixels(uint8_t* out, const uint8_t* in, int32_t width, TIEPixelFormat format);

// Turns the image's pixels with turn and its alpha channel (taken off meanwhile) with
// turnAlpha; the alpha channel goes back only when it has the image's new size.
template <class TTurn, class TTurnAlpha>
void TurnWithAlpha(TIEBitmap* bitmap, TTurn turn, TTurnAlpha turnAlpha) {
    std::unique_ptr<TIEBitmap> alpha = bitmap->AttachAlphaBitmap(nullptr);
    turn(bitmap);
    if (!alpha) return;
    turnAlpha(alpha.get());
    if (alpha->GetWidth() != bitmap->GetWidth() || alpha->GetHeight() != bitmap->GetHeight()) return;
    alpha->UpdateAlphaFull();
    bitmap->AttachAlphaBitmap(std::move(alpha));
}

// Bitmap takes result's pixels (and palette): the storage is handed over when both lie
// in memory blocks of their own, which saves copying large pictures; otherwise (a file
// or a framework bitmap behind Bitmap) they are copied.
inline void TakeRotated(TIEBitmap* bitmap, TIEBitmap* result) {
    if (bitmap->Location != ieMemory || bitmap->MemoryNotOwned || result->Location != ieMemory) {
        bitmap->AssignImage(result);
        return;
    }
    const bool isAlpha = bitmap->IsAlphaBitmap;
    const int64_t threshold = bitmap->MemoryThreshold;
    std::unique_ptr<TIEBitmap> alpha = bitmap->AttachAlphaBitmap(nullptr);
    result->MoveStorageTo(bitmap);
    bitmap->IsAlphaBitmap = isAlpha;
    bitmap->MemoryThreshold = threshold;
    bitmap->AttachAlphaBitmap(std::move(alpha));
}
