// Exact quarter and half turns and mirroring, for every pixel format.
#include <cmath>
#include <cstring>
#include <vector>

#include "core/iebitmap.h"
#include "core/iebits.h"
#include "processing/ierotate.h"
#include "processing/ierotaterows.h"
#include "processing/iepixformathelpers.h"

// The magnitude limit keeps the int64_t cast in range. The sign of % does not matter for the test,
// so -270 and 450 count while 90.5 and infinities do not.
bool IsMultipleOf90(double Angle) {
    if (!std::isfinite(Angle) || Angle != std::trunc(Angle) || std::fabs(Angle) > 9e18) return false;
    return int64_t(Angle) % 90 == 0;
}

namespace {

// Dest laid out as Source turned by a quarter (swap) or half turn; false when empty.
bool PrepareDest(TIEBitmap* Source, TIEBitmap* Dest, bool swap) {
    const int32_t w = Source->GetWidth(), h = Source->GetHeight();
    const TIEPixelFormat format = Source->GetPixelFormat();
    if (Source->IsEmpty() || format == ieNoFormat) {
        Dest->ReleaseImage(true);
        return false;
    }
    // A quarter turn swaps the sides: 300 x 200 becomes 200 x 300.
    if (!Dest->Allocate(swap ? h : w, swap ? w : h, format)) return false;
    if (format == ie8p) Source->CopyPaletteTo(Dest);
    return true;
}

// A fixed pixel size B makes each copy a constant-size memcpy. For a 3 x 2 source turned
// clockwise, Dest is 2 x 3, and its top-left pixel comes from src[1] column 0, the bottom-left
// source pixel.
template <int B>
void TurnRows(const TIELockedRows& src, TIEBitmap* Dest, int32_t w, int32_t h, bool clockwise) {
    // Dest row y is source column y (clockwise, read bottom-up) or W-1-y (counterclockwise).
    for (int32_t y = 0; y < w; ++y) {
        auto* out = static_cast<uint8_t*>(Dest->GetScanline(y));
        if (clockwise) {
            const size_t col = size_t(y) * B;
            for (int32_t x = 0; x < h; ++x) std::memcpy(out + size_t(x) * B, src[h - 1 - x] + col, B);
        } else {
            const size_t col = size_t(w - 1 - y) * B;
            for (int32_t x = 0; x < h; ++x) std::memcpy(out + size_t(x) * B, src[x] + col, B);
        }
    }
}

// Same mapping as TurnRows for pixel sizes without a fixed case, with bytes per pixel taken from
// the bit count.
void TurnRowsGeneric(const TIELockedRows& src, TIEBitmap* Dest, int32_t w, int32_t h, bool clockwise,
                     int32_t bytes) {
    for (int32_t y = 0; y < w; ++y) {
        auto* out = static_cast<uint8_t*>(Dest->GetScanline(y));
        const int32_t column = clockwise ? y : w - 1 - y;
        for (int32_t x = 0; x < h; ++x)
            std::memcpy(out + size_t(x) * bytes, src[clockwise ? h - 1 - x : x] + size_t(column) * bytes,
                        size_t(bytes));
    }
}

void TurnRowsBits(const TIELockedRows& src, TIEBitmap* Dest, int32_t w, int32_t h, bool clockwise) {
    for (int32_t y = 0; y < w; ++y) {
        auto* out = static_cast<uint8_t*>(Dest->GetScanline(y));
        // Bits are only ever set below, so each row, padding included, starts at zero.
        std::memset(out, 0, size_t(Dest->GetRowLength()));
        const int32_t column = clockwise ? y : w - 1 - y;
        for (int32_t x = 0; x < h; ++x)
            if (ReadBufferBit(src[clockwise ? h - 1 - x : x], column)) out[x >> 3] |= IEBitMask[x & 7];
    }
}

void QuarterTurn(TIEBitmap* Source, TIEBitmap* Dest, bool clockwise) {
    if (!Source || !Dest || Source == Dest || !PrepareDest(Source, Dest, true)) return;
    const int32_t w = Source->GetWidth(), h = Source->GetHeight();
    // Every source row is held at once because each destination row reads one pixel from every
    // source row.
    const TIELockedRows src(Source);
    // Formats are grouped by bytes per pixel: ie8p and ie8g take 1, ie16g 2, ie24RGB and ieCIELab
    // 3, and ie32f, ieCMYK and ie32RGB 4.
    switch (Source->GetPixelFormat()) {
        case ie1g: TurnRowsBits(src, Dest, w, h, clockwise); break;
        case ie8p:
        case ie8g: TurnRows<1>(src, Dest, w, h, clockwise); break;
        case ie16g: TurnRows<2>(src, Dest, w, h, clockwise); break;
        case ie24RGB:
        case ieCIELab: TurnRows<3>(src, Dest, w, h, clockwise); break;
        case ie32f:
        case ieCMYK:
        case ie32RGB: TurnRows<4>(src, Dest, w, h, clockwise); break;
        default: TurnRowsGeneric(src, Dest, w, h, clockwise, Source->GetBitCount() / 8); break;
    }
}

}  // namespace

void ReverseRowPixels(uint8_t* out, const uint8_t* in, int32_t width, TIEPixelFormat format) {
    if (width <= 0) return;
    if (format == ie1g) {
        // Bytes and the bits in them reversed, then shifted so that the row starts at bit 0.
        const int32_t used = (width + 7) / 8;
        // Width 10 uses 2 bytes, 16 bits. After reversal the 6 padding bits come first, so the run
        // starts at bit (8 - 10 % 8) % 8 = 6; width 16 starts at 0.
        std::vector<uint8_t> reversed(static_cast<size_t>(used));
        for (int32_t i = 0; i < used; ++i) reversed[size_t(i)] = IEReverseBitsTable[in[used - 1 - i]];
        std::memset(out, 0, size_t(used));
        CopyBitRun(out, reversed.data(), 0, (8 - width % 8) % 8, width, used);
        return;
    }
    // Other formats use whole bytes per pixel, so pixels are moved as blocks.
    const int32_t bytes = IEBitsPerPixel[format] / 8;
    for (int32_t x = 0; x < width; ++x)
        std::memcpy(out + size_t(x) * bytes, in + size_t(width - 1 - x) * bytes, size_t(bytes));
}

// The 24 and 8 names call the same code; the pixel format is read from Source.
void Rotate90CW24(TIEBitmap* Source, TIEBitmap* Dest) { QuarterTurn(Source, Dest, true); }
void Rotate90CW8(TIEBitmap* Source, TIEBitmap* Dest) { QuarterTurn(Source, Dest, true); }
void Rotate90CCW24(TIEBitmap* Source, TIEBitmap* Dest) { QuarterTurn(Source, Dest, false); }
void Rotate90CCW8(TIEBitmap* Source, TIEBitmap* Dest) { QuarterTurn(Source, Dest, false); }

void Rotate180(TIEBitmap* Source, TIEBitmap* Dest) {
    if (!Source || !Dest || Source == Dest || !PrepareDest(Source, Dest, false)) return;
    const int32_t w = Source->GetWidth(), h = Source->GetHeight();
    const TIEPixelFormat format = Source->GetPixelFormat();
    // Source rows are copied out first: a file-stored image keeps one row valid at a time.
    std::vector<uint8_t> row(size_t(Source->GetRowLength()));
    // Destination row y is source row h-1-y with its pixels reversed; together these make the half
    // turn.
    for (int32_t y = 0; y < h; ++y) {
        std::memcpy(row.data(), Source->GetScanline(h - 1 - y), row.size());
        auto* out = static_cast<uint8_t*>(Dest->GetScanline(y));
        // Cleared first so that bytes past the reversed pixels, which ReverseRowPixels leaves
        // alone, are 0.
        std::memset(out, 0, size_t(Dest->GetRowLength()));
        ReverseRowPixels(out, row.data(), w, format);
    }
}

void FlipBitmap(TIEBitmap* Bitmap, uint8_t Direction) {
    // Direction values above 1 return before any work, leaving the image as it is.
    if (!Bitmap || Bitmap->IsEmpty() || Direction > 1) return;
    const int32_t w = Bitmap->GetWidth(), h = Bitmap->GetHeight();
    const TIEPixelFormat format = Bitmap->GetPixelFormat();
    if (format == ieNoFormat) return;
    TIEBitmap mirrored;
    if (!mirrored.Allocate(w, h, format)) return;
    if (format == ie8p) Bitmap->CopyPaletteTo(&mirrored);
    const size_t rowLength = size_t(Bitmap->GetRowLength());
    std::vector<uint8_t> row(rowLength);
    for (int32_t y = 0; y < h; ++y) {
        // Direction 1 reads rows bottom up and copies them unchanged; direction 0 keeps the row
        // order and reverses each row.
        std::memcpy(row.data(), Bitmap->GetScanline(Direction == 1 ? h - 1 - y : y), rowLength);
        auto* out = static_cast<uint8_t*>(mirrored.GetScanline(y));
        if (Direction == 1) {
            std::memcpy(out, row.data(), rowLength);
        } else {
            std::memset(out, 0, rowLength);
            ReverseRowPixels(out, row.data(), w, format);
        }
    }
    // The mirror is built in a separate image and handed over at the end, so Bitmap is never read
    // and written at once.
    Bitmap->AssignImage(&mirrored);
    // The alpha channel goes through the same mirror so that its pixels stay lined up with the
    // image.
    if (Bitmap->HasAlphaBitmap()) FlipBitmap(Bitmap->GetAlphaBitmap(), Direction);
}
