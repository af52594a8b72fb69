/*
 * Keeps a selection mask of 1 or 8 bits per pixel in one zeroed block of CalcRowLength-byte rows
 * stored bottom-up, together with a bounding box of the set pixels and an IsFull flag. Allocate
 * has to come first; the pixel calls ignore a mask without storage. SetPixel and FillPolygon(s)
 * widen the box as they write, Clear and Allocate empty it, and RecalcBounds and CheckFull rebuild
 * box and flag from the pixels. MoveBy shifts the box's content, and CopyMaskedPixels uses the
 * mask to copy or blend one bitmap's pixels into another.
 */
#include "core/iemask.h"

#include <algorithm>
#include <cstring>

#include "core/iebitmap.h"
#include "core/iememory.h"
#include "core/iepixelhelpers.h"
#include "core/iesizes.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/rtl/sysutils.h"

namespace {
constexpr int32_t kMaxInt = 2147483647;

// Bits run from the high bit down: x = 10 is byte 1, mask 0x80 >> 2 = 0x20.
bool GetBit(const uint8_t* row, int32_t x) {
    return (row[x >> 3] & (0x80 >> (x & 7))) != 0;
}
void PutBit(uint8_t* row, int32_t x, bool on) {
    if (on)
        row[x >> 3] |= uint8_t(0x80 >> (x & 7));
    else
        row[x >> 3] &= uint8_t(~(0x80 >> (x & 7)));
}
}  // namespace

TIEMask::TIEMask() {
    BitmapInfo.bmiHeader.biBitCount = 1;
    BitmapInfo.bmiColors.resize(2);
    BitmapInfo.bmiColors[1].rgbRed = BitmapInfo.bmiColors[1].rgbGreen = BitmapInfo.bmiColors[1].rgbBlue = 255;
    PixelBitmap = std::make_unique<TBitmap>();
    PixelBitmap->SetPixelFormat(pf24bit);
    PixelBitmap->SetSize(1, 1);
    PixelBitmapRow = PixelBitmap->ScanLine(0);
}

TIEMask::~TIEMask() {
    FreeStorage();
}

void TIEMask::EmptyBox() {
    // Left and Top at kMaxInt with Right and Bottom at 0 form the empty box, so the first Widen
    // sets all four sides to its point.
    BoundLeft = BoundTop = kMaxInt;
    BoundRight = BoundBottom = 0;
}

void TIEMask::Widen(int32_t x, int32_t y) {
    BoundLeft = std::min(BoundLeft, x);
    BoundTop = std::min(BoundTop, y);
    BoundRight = std::max(BoundRight, x);
    BoundBottom = std::max(BoundBottom, y);
}

void TIEMask::Allocate(int32_t width, int32_t height, int32_t bitsPerPixel) {
    FreeStorage();
    EmptyBox();
    IsFull = false;
    // Only 1 and 8 bits per pixel are kept; on bad sizes or a failed allocation the mask stays
    // without storage and all dimensions stay 0.
    if (width < 1 || height < 1 || (bitsPerPixel != 1 && bitsPerPixel != 8)) return;
    const int32_t row = CalcRowLength(width, bitsPerPixel, 32);
    if (row <= 0) return;
    Bits = static_cast<uint8_t*>(AllocGlobalBlock(int64_t(row) * height));
    if (!Bits) return;
    std::memset(Bits, 0, size_t(row) * size_t(height));
    Width = width;
    Height = height;
    BitsPerPixel = bitsPerPixel;
    RowLength = row;
}

void TIEMask::FreeStorage() {
    void* p = Bits;
    FreeGlobalBlock(p);
    Bits = nullptr;
    Width = Height = BitsPerPixel = RowLength = 0;
    ScaleBuffer.clear();
    ScaleRowTable.clear();
    ScaleWidth = ScaleHeight = 0;
}

void TIEMask::Resize(int32_t width, int32_t height) {
    if (!Bits) return;
    const int32_t oldW = Width, oldH = Height, oldRow = RowLength, bpp = BitsPerPixel;
    // The old rows and box are saved here because Allocate frees the storage and empties the box.
    std::vector<uint8_t> old(Bits, Bits + size_t(oldRow) * size_t(oldH));
    const bool wasFull = IsFull;
    const int32_t l = BoundLeft, t = BoundTop, r = BoundRight, b = BoundBottom;
    Allocate(width, height, bpp);
    if (!Bits) return;
    const int32_t rows = std::min(oldH, Height), bytes = std::min(oldRow, RowLength);
    // Only the pixels both sizes share: the old row's tail would otherwise show up as
    // selected pixels when the mask grows.
    const int32_t keep = std::min(oldW, Width);
    for (int32_t y = 0; y < rows; ++y) {
        uint8_t* row = GetScanline(y);
        // Rows are bottom-up in both blocks, so old row y sits at oldH - 1 - y; the copy is
        // top-aligned and takes the shorter row length.
        std::memcpy(row, old.data() + size_t(oldRow) * size_t(oldH - 1 - y), size_t(bytes));
        if (bpp == 8) {
            std::memset(row + keep, 0, size_t(RowLength - keep));
        } else {
            // Bits from keep to the row's end, padding included, are cleared: width 10 grown to 20
            // keeps bits 0 to 9.
            for (int32_t x = keep; x < RowLength * 8; ++x) PutBit(row, x, false);
        }
    }
    // Growing adds unselected pixels; shrinking keeps a full mask full.
    IsFull = wasFull && Width <= oldW && Height <= oldH;
    if (l != kMaxInt) {
        BoundLeft = std::min(l, Width - 1);
        BoundTop = std::min(t, Height - 1);
        BoundRight = std::min(r, Width - 1);
        BoundBottom = std::min(b, Height - 1);
    }
}

uint8_t* TIEMask::GetScanline(int32_t y) {
    // Row 0 is the last row in memory: with Height 4, y = 0 starts at 3 x RowLength.
    return Bits + int64_t(RowLength) * (Height - 1 - y);
}

void TIEMask::SetPixel(int32_t x, int32_t y, int32_t value) {
    if (!Bits || x < 0 || y < 0 || x >= Width || y >= Height) return;
    if (value != 0) Widen(x, y);
    uint8_t* row = GetScanline(y);
    if (BitsPerPixel == 1) {
        PutBit(row, x, value != 0);
        if (IsFull && value == 0) IsFull = false;
    } else {
        row[x] = uint8_t(value);
        // The value is truncated to a byte first, so 256 stores 0 and clears IsFull.
        if (IsFull && uint8_t(value) != 255) IsFull = false;
    }
}

int32_t TIEMask::GetPixel(int32_t x, int32_t y) {
    if (!Bits || x < 0 || y < 0 || x >= Width || y >= Height) return 0;
    const uint8_t* row = GetScanline(y);
    // The set bit is returned in place, not as 1: x = 10 gives 0x20, so callers test for non-zero.
    if (BitsPerPixel == 1) return row[x >> 3] & (0x80 >> (x & 7));
    return row[x];
}

void TIEMask::Fill(int32_t value) {
    // Every byte gets the value, so on a 1-bit mask 255 sets all pixels while 1 sets only every
    // eighth; only 255 marks the mask full, and the box is left alone.
    if (Bits) std::memset(Bits, uint8_t(value), size_t(RowLength) * size_t(Height));
    IsFull = value == 255;
}

void TIEMask::Clear() {
    Fill(0);
    EmptyBox();
}

void TIEMask::RecalcBounds() {
    EmptyBox();
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x)
            if (GetPixel(x, y) != 0) Widen(x, y);
}

void TIEMask::CheckFull() {
    for (int32_t y = 0; y < Height; ++y) {
        const uint8_t* row = GetScanline(y);
        if (BitsPerPixel == 1) {
            // Whole bytes are tested first, then the remaining bits one by one, so padding bits
            // past Width never count.
            const int32_t whole = Width / 8;
            for (int32_t i = 0; i < whole; ++i)
                if (row[i] != 255) {
                    IsFull = false;
                    return;
                }
            for (int32_t x = whole * 8; x < Width; ++x)
                if (!GetBit(row, x)) {
                    IsFull = false;
                    return;
                }
        } else {
            for (int32_t x = 0; x < Width; ++x)
                if (row[x] != 255) {
                    IsFull = false;
                    return;
                }
        }
    }
    IsFull = true;
}

int32_t TIEMask::FillSpan(int32_t value, int32_t x1, int32_t y, int32_t x2) {
    if (!Bits) return 0;
    // The span is cut to the row, and 0 is returned when nothing of it lies inside. The box is not
    // widened here; FillPolygon does that itself.
    x1 = std::max(x1, 0);
    x2 = std::min(x2, Width - 1);
    y = std::clamp(y, 0, Height - 1);
    if (x2 < x1) return 0;
    // Writing the full value (1 for bits, 255 for bytes) keeps IsFull. On a 1-bit mask only value
    // 1 sets bits, so 255 clears them.
    if (IsFull && value != (BitsPerPixel == 1 ? 1 : 255)) IsFull = false;
    uint8_t* row = GetScanline(y);
    if (BitsPerPixel == 1) {
        for (int32_t x = x1; x <= x2; ++x) PutBit(row, x, value == 1);
    } else {
        std::memset(row + x1, uint8_t(value), size_t(x2 - x1 + 1));
    }
    return x2 - x1 + 1;
}

void TIEMask::FillPolygons(int32_t value, const TPoint* points, int32_t count) {
    int32_t start = 0;
    // A point whose X is PolygonBreak ends one polygon: A B C, break, D E F fills two triangles;
    // empty runs between breaks are skipped.
    for (int32_t i = 0; i <= count; ++i) {
        if (i == count || points[i].X == PolygonBreak) {
            if (i > start) FillPolygon(value, points + start, i - start);
            start = i + 1;
        }
    }
    // FillSpan can only clear IsFull, so the flag is rebuilt from the pixels once all polygons are
    // drawn.
    CheckFull();
}

namespace {
// One non-horizontal edge: X on the current row, the full run dx and rise dy, the row it ends on,
// and an error kept within plus or minus dy that tracks how far X lies from the exact position.
struct TPolyEdge {
    int32_t X, dx, lowerY, dy, error;
};
}  // namespace

void TIEMask::FillPolygon(int32_t value, const TPoint* points, int32_t count) {
    if (count < 1 || !Bits) return;
    int32_t minX = points[0].X, maxX = minX, minY = points[0].Y, maxY = minY;
    for (int32_t i = 1; i < count; ++i) {
        minX = std::min(minX, points[i].X);
        maxX = std::max(maxX, points[i].X);
        minY = std::min(minY, points[i].Y);
        maxY = std::max(maxY, points[i].Y);
    }
    // Right and bottom vertex coordinates are exclusive, since spans stop one pixel before the
    // right edge and edges drop out on their last row; the widened box is then cut to the mask.
    if (value != 0) {
        BoundLeft = std::min(BoundLeft, minX);
        BoundTop = std::min(BoundTop, minY);
        BoundRight = std::max(BoundRight, maxX - 1);
        BoundBottom = std::max(BoundBottom, maxY - 1);
        BoundLeft = std::max(BoundLeft, 0);
        BoundTop = std::max(BoundTop, 0);
        BoundRight = std::min(BoundRight, Width - 1);
        BoundBottom = std::min(BoundBottom, Height - 1);
    }
    // One bucket per row of the polygon, holding the edges that start there; horizontal edges are
    // skipped because they cross no row.
    std::vector<std::vector<TPolyEdge>> buckets(size_t(int64_t(maxY) - minY + 1));
    for (int32_t i = 0; i < count; ++i) {
        TPoint a = points[i], b = points[(i + 1) % count];
        if (a.Y == b.Y) continue;
        if (a.Y > b.Y) std::swap(a, b);
        buckets[size_t(a.Y - minY)].push_back({a.X, b.X - a.X, b.Y, b.Y - a.Y, 0});
    }
    std::vector<TPolyEdge> active;
    int64_t written = 0;
    for (int32_t y = minY; y <= maxY; ++y) {
        // An edge leaves on its lower row, so where one edge ends and the next starts the vertex
        // is counted once.
        std::erase_if(active, [y](const TPolyEdge& e) { return e.lowerY == y; });
        for (TPolyEdge& e : active) {
            if (e.dx == 0) continue;
            // X moves by the whole part of dx / dy each row while the remainder builds up in
            // error, and past plus or minus dy X takes one more pixel: an edge from (0,0) to (5,3)
            // gives X 0, 2, 3 against exact 0, 1.67, 3.33.
            const int32_t step = e.dx / e.dy;
            e.error += 2 * e.dx - 2 * step * e.dy;
            e.X += step;
            if (e.error > e.dy || e.error < -e.dy) {
                const int32_t dir = e.dx > 0 ? 1 : -1;
                e.X += dir;
                e.error -= 2 * e.dy * dir;
            }
        }
        for (const TPolyEdge& e : buckets[size_t(y - minY)]) {
            // A new edge goes before the first edge with a larger X, or with the same X and a
            // slope at least as far to the right (cross-multiplied in 64 bits), so edges from one
            // vertex are ordered left to right for the rows below.
            auto at = std::find_if(active.begin(), active.end(), [&e](const TPolyEdge& a) {
                return a.X > e.X || (a.X == e.X && int64_t(a.dx) * e.dy >= int64_t(e.dx) * a.dy);
            });
            active.insert(at, e);
        }
        // Edges pair up left to right, even-odd; each span runs from the left edge's X to one
        // before the right edge's X, so touching edges write nothing.
        for (size_t i = 0; i + 1 < active.size(); i += 2)
            if (active[i + 1].X - 1 >= active[i].X) written += FillSpan(value, active[i].X, y, active[i + 1].X - 1);
    }
    if (written == 0) EmptyBox();
}

void TIEMask::MoveBy(int32_t& dx, int32_t& dy, bool clip) {
    if (!Bits) return;
    // An empty box may only be stale, so it is rebuilt from the pixels before giving up.
    if (IsEmpty()) {
        RecalcBounds();
        if (IsEmpty()) return;
    }
    if (clip) {
        // With clip the box is cut so its moved copy fits: BoundLeft 5 and dx -10 make BoundLeft
        // 10, and pixels left of it are dropped.
        if (BoundLeft + dx < 0) BoundLeft = -dx;
        if (BoundTop + dy < 0) BoundTop = -dy;
        if (BoundRight + dx >= Width) BoundRight = Width - 1 - dx;
        if (BoundBottom + dy >= Height) BoundBottom = Height - 1 - dy;
    } else {
        // Without clip the shift is shortened instead and returned through the references: Width
        // 100, BoundRight 90 and dx 20 give dx 9.
        if (BoundLeft + dx < 0) dx = -BoundLeft;
        if (BoundRight + dx >= Width) dx = Width - BoundRight - 1;
        if (BoundTop + dy < 0) dy = -BoundTop;
        if (BoundBottom + dy >= Height) dy = Height - BoundBottom - 1;
    }
    if (dx == 0 && dy == 0) return;
    IsFull = false;
    const size_t total = size_t(RowLength) * size_t(Height);
    if (BitsPerPixel == 1) {
        const int32_t w = BoundRight - BoundLeft + 1, h = BoundBottom - BoundTop + 1;
        if (w <= 0 || h <= 0) {
            std::memset(Bits, 0, total);
        } else {
            // The box is packed into a buffer from bit 0, the mask cleared, and the bits set again
            // at their shifted places; set pixels outside the box are lost.
            const int32_t tempRow = (w + 7) / 8;
            std::vector<uint8_t> temp(size_t(tempRow) * size_t(h), 0);
            for (int32_t r = 0; r < h; ++r) {
                const uint8_t* src = GetScanline(BoundTop + r);
                for (int32_t c = 0; c < w; ++c)
                    if (GetBit(src, BoundLeft + c)) PutBit(&temp[size_t(r) * tempRow], c, true);
            }
            std::memset(Bits, 0, total);
            for (int32_t r = 0; r < h; ++r) {
                const int32_t y = BoundTop + r + dy;
                if (y < 0 || y >= Height) continue;
                uint8_t* dst = GetScanline(y);
                for (int32_t c = 0; c < w; ++c) {
                    const int32_t x = BoundLeft + c + dx;
                    if (x >= 0 && x < Width && GetBit(&temp[size_t(r) * tempRow], c)) PutBit(dst, x, true);
                }
            }
        }
    } else {
        std::vector<uint8_t> copy(Bits, Bits + total);
        std::memset(Bits, 0, total);
        for (int32_t y = BoundTop; y <= BoundBottom; ++y)
            for (int32_t x = BoundLeft; x <= BoundRight; ++x) {
                const int32_t nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= Width || ny >= Height) continue;
                GetScanline(ny)[nx] = copy[size_t(RowLength) * size_t(Height - 1 - y) + size_t(x)];
            }
    }
    BoundLeft = std::clamp(BoundLeft + dx, 0, Width - 1);
    BoundRight = std::clamp(BoundRight + dx, 0, Width - 1);
    BoundTop = std::clamp(BoundTop + dy, 0, Height - 1);
    BoundBottom = std::clamp(BoundBottom + dy, 0, Height - 1);
}

namespace {
int32_t WholePixelBytes(TIEPixelFormat f) {
    switch (f) {
        case ie8g:
        case ie8p: return 1;
        case ie16g: return 2;
        case ie24RGB:
        case ieCIELab: return 3;
        case ie32f:
        case ieCMYK: return 4;
        case ieRGB48: return 6;
        default: return 0;
    }
}
}  // namespace

void TIEMask::CopyMaskedPixels(TIEBitmap* dest, TIEBitmap* source) {
    if (!Bits || !dest || !source || IsEmpty()) return;
    const TIEPixelFormat f = dest->GetPixelFormat();
    if (f != source->GetPixelFormat()) return;
    const int32_t sw = source->GetWidth(), sh = source->GetHeight(), dw = dest->GetWidth(), dh = dest->GetHeight();
    // Source pixel (0,0) lines up with the box's top-left corner in the mask and in dest, so the
    // copied area is the box cut to both bitmaps' sizes.
    const int32_t right = BoundLeft + std::min({BoundRight - BoundLeft, sw - 1, dw - 1});
    const int32_t bottom = BoundTop + std::min({BoundBottom - BoundTop, sh - 1, dh - 1});
    // The box may lie partly outside a smaller destination: never write past its rows.
    const int32_t lastX = std::min({right, dw - 1, Width - 1}), lastY = std::min({bottom, dh - 1, Height - 1});
    const int32_t bytes = f == ie1g ? 0 : WholePixelBytes(f);
    if (f != ie1g && bytes == 0) return;
    if (BitsPerPixel == 8 && f != ie24RGB && f != ie8g && f != ie8p && f != ie1g) return;
    for (int32_t y = BoundTop; y <= lastY; ++y) {
        const uint8_t* s = static_cast<uint8_t*>(source->GetScanline(y - BoundTop));
        uint8_t* d = static_cast<uint8_t*>(dest->GetScanline(y));
        const uint8_t* m = GetScanline(y);
        for (int32_t x = BoundLeft; x <= lastX; ++x) {
            const int32_t sx = x - BoundLeft;
            // A 1-bit mask gives 256, a whole copy, or 0; an 8-bit mask gives its byte as the
            // source's weight.
            const int32_t mv = BitsPerPixel == 1 ? (GetBit(m, x) ? 256 : 0) : m[x];
            if (mv == 0) continue;
            if (f == ie1g) {
                PutBit(d, x, GetBit(s, sx));
            } else if (mv == 256) {
                std::memcpy(d + size_t(x) * bytes, s + size_t(sx) * bytes, size_t(bytes));
            } else {
                for (int32_t i = 0; i < bytes; ++i) {
                    const int32_t dv = d[size_t(x) * bytes + i], sv = s[size_t(sx) * bytes + i];
                    // Each byte moves toward the source by weight/256: dest 100, source 200 and
                    // weight 128 give 100 + (100 x 128 >> 8) = 150.
                    d[size_t(x) * bytes + i] = uint8_t(dv + (((sv - dv) * mv) >> 8));
                }
            }
        }
    }
}
