/*
 * Tests TIEMask, a selection mask of 1 or 8 bits per pixel that keeps an inclusive bounding box
 * (BoundLeft to BoundBottom) and an IsFull flag beside its bits. Storage tests cover allocation,
 * the bottom-up row layout, fullness, recounting the box and resizing. Later tests fill and
 * combine polygons, move the selection, merge one bitmap into another through the mask, and draw
 * the mask onto 24-bit surfaces as inverted pixels, a dashed outline or a shade outside the
 * selection. An empty box reads left and top 2147483647, right and bottom 0. The last test calls
 * the operations on a mask that has no storage and on bad sizes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/iebitmap.h"
#include "core/iemask.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"

namespace {

// Every pixel of the mask against a predicate of (x, y).
template <class F>
void ExpectSelection(TIEMask& m, F expected) {
    // ASSERT_EQ inside a void helper returns from the helper at the first wrong pixel, so a bad
    // mask reports one pixel and not hundreds.
    for (int32_t y = 0; y < m.Height; ++y)
        for (int32_t x = 0; x < m.Width; ++x)
            ASSERT_EQ(m.GetPixel(x, y) != 0, expected(x, y)) << "pixel " << x << "," << y;
}

// The box is inclusive: a square polygon from 2 to 6 gives a box from 2 to 5.
void ExpectBox(const TIEMask& m, int32_t l, int32_t t, int32_t r, int32_t b) {
    EXPECT_EQ(m.BoundLeft, l);
    EXPECT_EQ(m.BoundTop, t);
    EXPECT_EQ(m.BoundRight, r);
    EXPECT_EQ(m.BoundBottom, b);
}

// Each row is set separately through ScanLine, and only its w x 3 pixel bytes are written.
std::unique_ptr<TBitmap> Surface24(int32_t w, int32_t h, uint8_t fill) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(w, h);
    for (int32_t y = 0; y < h; ++y) std::memset(b->ScanLine(y), fill, size_t(w) * 3);
    return b;
}

// Bytes run blue, green, red: the red tint in ShadeOutside lands in p[2].
const uint8_t* Px(TBitmap& b, int32_t x, int32_t y) {
    return b.ScanLine(y) + x * 3;
}

}  // namespace

TEST(MaskStorage, NewAllocatedAndFirstPixel) {
    TIEMask m;
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(m.GetPixel(0, 0), 0);
    // Ten one-bit pixels need 2 bytes, yet RowLength is 4, so the rows are padded here.
    m.Allocate(10, 10, 1);
    EXPECT_EQ(m.RowLength, 4);
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_FALSE(m.IsFull);
    // The first set pixel makes the box that single pixel.
    m.SetPixel(3, 4, 1);
    ExpectBox(m, 3, 4, 3, 4);
    EXPECT_TRUE(m.IsPointInside(3, 4));
    // Rows are bottom-up: row 4 of 10 lies 5 rows above the start of the block.
    EXPECT_EQ(m.Bits[4 * 5], 0x10);
    // Writes outside the mask are dropped, reads there give 0, and the box stays as it was.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {10, 0}, {0, 10}}) {
        m.SetPixel(x, y, 1);
        EXPECT_EQ(m.GetPixel(x, y), 0);
    }
    ExpectBox(m, 3, 4, 3, 4);
}

TEST(MaskStorage, FullnessAtBothDepths) {
    for (int32_t bpp : {1, 8}) {
        SCOPED_TRACE(bpp);
        TIEMask m;
        m.Allocate(9, 3, bpp);
        // Fill sets IsFull at both depths, yet the box stays empty.
        m.Fill(255);
        EXPECT_TRUE(m.IsFull);
        EXPECT_TRUE(m.IsEmpty());  // Fill leaves the box alone
        m.SetPixel(0, 0, 0);
        EXPECT_FALSE(m.IsFull);
        m.Fill(0);
        EXPECT_FALSE(m.IsFull);
        EXPECT_EQ(m.GetPixel(8, 2), 0);
    }
    TIEMask m8;
    m8.Allocate(4, 4, 8);
    m8.Fill(255);
    m8.SetPixel(1, 1, 200);  // partly selected is not full
    EXPECT_FALSE(m8.IsFull);
    EXPECT_EQ(m8.GetPixel(1, 1), 200);
}

// Twelve one-bit pixels are one whole byte plus four bits. IsFull is cleared by hand so that
// CheckFull must recount, and clearing (11, 1) in those four bits must make the mask not full.
TEST(MaskStorage, CheckFullTestsTheBitsPastTheLastWholeByte) {
    TIEMask m;
    m.Allocate(12, 3, 1);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 12; ++x) m.SetPixel(x, y, 1);
    m.IsFull = false;
    m.CheckFull();
    EXPECT_TRUE(m.IsFull);
    m.SetPixel(11, 1, 0);
    m.CheckFull();
    EXPECT_FALSE(m.IsFull);
    // RecalcBounds rebuilds the box from the bits; column 11 and row 1 still hold other pixels, so
    // the box is unchanged.
    m.RecalcBounds();
    ExpectBox(m, 0, 0, 11, 2);
}

TEST(MaskStorage, ResizeKeepsTopLeftAndClipsBox) {
    for (int32_t bpp : {1, 8}) {
        TIEMask m;
        m.Allocate(10, 10, bpp);
        TPoint sq[] = {{2, 2}, {9, 2}, {9, 9}, {2, 9}};
        m.FillPolygon(bpp == 1 ? 1 : 255, sq, 4);
        // Polygon edges at 9 are exclusive: pixels 2 to 8 are selected.
        ExpectBox(m, 2, 2, 8, 8);
        // Shrinking keeps the top-left pixels and clips the box to the new size.
        m.Resize(5, 5);
        EXPECT_EQ(m.Width, 5);
        ExpectBox(m, 2, 2, 4, 4);
        ExpectSelection(m, [](int32_t x, int32_t y) { return x >= 2 && y >= 2; });
        // Growing again does not restore anything: the new columns 5 and 6 and row 5 come back
        // empty.
        m.Resize(7, 6);
        ExpectSelection(m, [](int32_t x, int32_t y) { return x >= 2 && x < 5 && y >= 2 && y < 5; });
    }
}

TEST(MaskPolygons, FilledAndCombined) {
    struct Case {
        const char* name;
        std::vector<TPoint> points;
        int32_t value;
        bool (*inside)(int32_t, int32_t);
        int32_t l, t, r, b;
    };
    // A point whose x is PolygonBreak splits one point array into separate polygons.
    const int32_t B = TIEMask::PolygonBreak;
    const Case cases[] = {
        {"square", {{2, 2}, {6, 2}, {6, 6}, {2, 6}}, 1,
         [](int32_t x, int32_t y) { return x >= 2 && x <= 5 && y >= 2 && y <= 5; }, 2, 2, 5, 5},
        // The right edge steps one column per row: pixels left of it, x + y < 8.
        {"triangle", {{0, 0}, {8, 0}, {0, 8}}, 1, [](int32_t x, int32_t y) { return x + y < 8; }, 0, 0, 7, 7},
        {"two polygons", {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {B, 0}, {5, 5}, {8, 5}, {8, 7}, {5, 7}}, 1,
         [](int32_t x, int32_t y) { return (x < 2 && y < 2) || (x >= 5 && x < 8 && y >= 5 && y < 7); }, 0, 0, 7,
         6},
        // Parts beyond the mask are clipped; the box too.
        {"clipped", {{-3, 7}, {20, 7}, {20, 9}, {-3, 9}}, 1,
         [](int32_t, int32_t y) { return y == 7 || y == 8; }, 0, 7, 9, 8},
        {"all horizontal", {{1, 3}, {7, 3}}, 1, [](int32_t, int32_t) { return false; }, 2147483647, 2147483647,
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t bpp : {1, 8}) {
            TIEMask m;
            m.Allocate(10, 10, bpp);
            // 1-bit masks take value 1 and 8-bit masks 255; both must give the same shape and box.
            m.FillPolygons(bpp == 1 ? c.value : 255, c.points.data(), int32_t(c.points.size()));
            ExpectSelection(m, c.inside);
            ExpectBox(m, c.l, c.t, c.r, c.b);
            // None of these shapes covers all 10 x 10 pixels.
            EXPECT_FALSE(m.IsFull);
        }
    }
}

TEST(MaskPolygons, UnionSubtractionAndFull) {
    TIEMask m;
    m.Allocate(10, 10, 1);
    TPoint a[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}};
    TPoint b[] = {{4, 4}, {10, 4}, {10, 10}, {4, 10}};
    TPoint hole[] = {{1, 1}, {3, 1}, {3, 3}, {1, 3}};
    m.FillPolygons(1, a, 4);
    m.FillPolygons(1, b, 4);
    // Filling with 0 clears the hole, so the third call subtracts from the union of the first two.
    m.FillPolygons(0, hole, 4);
    ExpectSelection(m, [](int32_t x, int32_t y) {
        const bool in = (x < 6 && y < 6) || (x >= 4 && y >= 4);
        return in && !(x >= 1 && x < 3 && y >= 1 && y < 3);
    });
    ExpectBox(m, 0, 0, 9, 9);
    TPoint all[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // A polygon over the whole mask sets IsFull.
    m.FillPolygons(1, all, 4);
    EXPECT_TRUE(m.IsFull);
}

TEST(MaskMove, LimitedOrClipped) {
    for (int32_t bpp : {1, 8}) {
        SCOPED_TRACE(bpp);
        for (bool clip : {false, true}) {
            TIEMask m;
            m.Allocate(10, 2, bpp);
            for (int32_t x = 5; x <= 8; ++x) m.SetPixel(x, 0, bpp == 1 ? 1 : 255);
            int32_t dx = 3, dy = 0;
            // dx and dy are passed by reference. Without clipping, the offset is cut down so the
            // selection stays in the mask; with clipping it is kept and pixels that would leave
            // the mask are dropped.
            m.MoveBy(dx, dy, clip);
            if (clip) {
                // Columns 5 and 6 reach 8 and 9; 7 and 8 would fall off and are dropped.
                EXPECT_EQ(dx, 3);
                ExpectSelection(m, [](int32_t x, int32_t y) { return y == 0 && (x == 8 || x == 9); });
                ExpectBox(m, 8, 0, 9, 0);
            } else {
                // The last selected column, 8, can move only to 9, so dx shrinks from 3 to 1.
                EXPECT_EQ(dx, 1);
                ExpectSelection(m, [](int32_t x, int32_t y) { return y == 0 && x >= 6 && x <= 9; });
                ExpectBox(m, 6, 0, 9, 0);
            }
        }
        TIEMask m;
        m.Allocate(10, 10, bpp);
        TPoint sq[] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
        m.FillPolygon(bpp == 1 ? 1 : 255, sq, 4);
        // The square covers x 1..3 and y 1..2; moving it by (4, 5) gives x 5..7 and y 6..7.
        int32_t dx = 4, dy = 5;
        m.MoveBy(dx, dy, false);
        ExpectSelection(m, [](int32_t x, int32_t y) { return x >= 5 && x < 8 && y >= 6 && y < 8; });
        ExpectBox(m, 5, 6, 7, 7);
    }
}

TEST(MaskApply, CopyMaskedPixels) {
    // 8-bit weights move m/256 of the way, rounding down.
    struct Case {
        uint8_t m, d, s, want;
    };
    for (const Case c : {Case{128, 0, 255, 127}, Case{255, 0, 255, 254}, Case{128, 255, 0, 127},
                         Case{64, 100, 200, 125}, Case{0, 10, 200, 10}}) {
        // Worked: weight 64 from 100 toward 200 gives 100 + 100 x 64 / 256 = 125; weight 128 from
        // 0 to 255 gives 127.5, rounded down to 127; even weight 255 gives only 254.
        TIEMask m;
        m.Allocate(3, 1, 8);
        m.SetPixel(1, 0, c.m);
        // The box is widened by hand to the whole row, so pixels 0 and 2, whose weight is 0, must
        // keep the destination value.
        m.BoundLeft = m.BoundTop = 0;
        m.BoundRight = 2;
        TIEBitmap dest(3, 1, ie24RGB), src(3, 1, ie24RGB);
        std::memset(dest.GetScanline(0), c.d, 9);
        std::memset(src.GetScanline(0), c.s, 9);
        m.CopyMaskedPixels(&dest, &src);
        auto* d = static_cast<uint8_t*>(dest.GetScanline(0));
        EXPECT_EQ(d[3], c.want) << int(c.m) << " " << int(c.d) << " " << int(c.s);
        EXPECT_EQ(d[0], c.d);
        EXPECT_EQ(d[6], c.d);
    }
    // 1-bit: the source holds only the box; it lands at the box's corner.
    TIEMask m;
    // The box here is x 1..2, y 2..3, so the 2 x 2 source is placed at (1, 2); it is all set, so
    // only masked pixels turn non-zero.
    m.Allocate(4, 4, 1);
    m.SetPixel(1, 2, 1);
    m.SetPixel(2, 3, 1);
    for (TIEPixelFormat f : {ie8g, ie1g, ie16g}) {
        TIEBitmap dest(4, 4, f), src(2, 2, f);
        for (int32_t y = 0; y < 4; ++y) std::memset(dest.GetScanline(y), 0, size_t(dest.GetRowLength()));
        for (int32_t y = 0; y < 2; ++y) std::memset(src.GetScanline(y), 0xFF, size_t(src.GetRowLength()));
        m.CopyMaskedPixels(&dest, &src);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x) {
                const uint8_t* row = static_cast<uint8_t*>(dest.GetScanline(y));
                // 1-bit rows hold the leftmost pixel in the top bit; 16-bit pixels take two bytes,
                // and the first one is tested.
                const bool set = f == ie1g ? (row[0] & (0x80 >> x)) != 0 : row[x * (f == ie16g ? 2 : 1)] != 0;
                EXPECT_EQ(set, (x == 1 && y == 2) || (x == 2 && y == 3)) << f << " " << x << "," << y;
            }
    }
    // Different formats merge nothing.
    TIEBitmap d8(4, 4, ie8g), s24(2, 2, ie24RGB);
    std::memset(d8.GetScanline(2), 7, 4);
    // An 8-bit grey destination and a 24-bit source: the byte keeps its 7.
    m.CopyMaskedPixels(&d8, &s24);
    EXPECT_EQ(static_cast<uint8_t*>(d8.GetScanline(2))[1], 7);
}

TEST(MaskPaint, InvertedOnCanvas) {
    TIEMask m;
    m.Allocate(6, 4, 1);
    m.SetPixel(1, 0, 1);
    m.SetPixel(4, 3, 1);
    auto bmp = Surface24(6, 4, 200);
    // The destination rectangle comes first, then the mask area; here both are the full 6 x 4 at
    // 1:1.
    m.DrawInverted(bmp->Canvas(), 0, 0, 6, 4, 0, 0, 6, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x) {
            const bool sel = (x == 1 && y == 0) || (x == 4 && y == 3);
            EXPECT_EQ(Px(*bmp, x, y)[1], sel ? 255 - 200 : 200) << x << "," << y;
        }
    // Zoomed 2x on the lower-right quarter: mask pixel (4, 3) covers a 2x2 block.
    auto zoom = Surface24(4, 4, 0);
    m.DrawInverted(zoom->Canvas(), 0, 0, 4, 4, 3, 2, 2, 2);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(Px(*zoom, x, y)[0], (x >= 2 && y >= 2) ? 255 : 0) << x << "," << y;
    // An 8-bit mask draws no inverted pixels.
    TIEMask m8;
    m8.Allocate(6, 4, 8);
    m8.SetPixel(0, 0, 255);
    auto untouched = Surface24(6, 4, 9);
    m8.DrawInverted(untouched->Canvas(), 0, 0, 6, 4, 0, 0, 6, 4);
    EXPECT_EQ(Px(*untouched, 0, 0)[0], 9);
}

TEST(MaskPaint, OutlineFollowsTheBorder) {
    TIEMask m;
    m.Allocate(10, 10, 1);
    TPoint sq[] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};
    m.FillPolygon(1, sq, 4);
    auto bmp = Surface24(10, 10, 50);
    const TColor c1 = RGB(255, 0, 0), c2 = RGB(0, 0, 255);
    TRect covered{};
    m.DrawOutline(bmp->Canvas(), 0, 0, &covered, c1, c2, 0, 0, 10, 10, 10, 10, 1);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 8 && y >= 2 && y < 8;
            const bool ring = inside && (x == 2 || x == 7 || y == 2 || y == 7);
            const uint8_t* p = Px(*bmp, x, y);
            if (!ring) {
                EXPECT_EQ(p[0], 50) << x << "," << y;
                continue;
            }
            // The dash repeats every 8 steps along x + y: pixel (2, 2) gives (5 & 7) = 5, not
            // below 4, so it takes the first colour, red in p[2].
            const bool second = ((x + y + 1) & 7) < 4;
            EXPECT_EQ(p[2], second ? 0 : 255) << x << "," << y;
            EXPECT_EQ(p[0], second ? 255 : 0) << x << "," << y;
        }
    EXPECT_EQ(covered.Left, 3);
    EXPECT_EQ(covered.Top, 3);
}

TEST(MaskPaint, ShadeOutside) {
    TIEMask m;
    m.Allocate(4, 4, 1);
    TPoint sq[] = {{1, 1}, {3, 1}, {3, 3}, {1, 3}};
    m.FillPolygon(1, sq, 4);
    auto sel = [](int32_t x, int32_t y) { return x >= 1 && x < 3 && y >= 1 && y < 3; };
    auto tinted = Surface24(4, 4, 100);
    // Alpha 51 is 51 / 255 = 0.2 of the tint colour.
    m.ShadeOutside(*tinted, 0, 0, RGB(255, 0, 0), 51, 0, 0, 4, 4, 4, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            const uint8_t* p = Px(*tinted, x, y);
            // w = 0.2: red 0.2 x 255 + 0.8 x 100 = 131, the others 0.8 x 100 = 80.
            EXPECT_EQ(p[2], sel(x, y) ? 100 : 131);
            EXPECT_EQ(p[0], sel(x, y) ? 100 : 80);
        }
    auto checker = Surface24(4, 4, 0);
    // Alpha -1 draws a checkerboard: only unselected pixels where x + y is even change.
    m.ShadeOutside(*checker, 0, 0, 0, -1, 0, 0, 4, 4, 4, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(Px(*checker, x, y)[1], (!sel(x, y) && (x + y) % 2 == 0) ? 97 : 0) << x << "," << y;
    // Shown from (-2, 0) at 1:1: the view's column 0 is the mask's column 2.
    auto shifted = Surface24(4, 4, 0);
    m.ShadeOutside(*shifted, -2, 0, 0, -1, 0, 0, 4, 4, 4, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            const bool shaded = x < 2 && !sel(x + 2, y) && (x + y) % 2 == 0;
            EXPECT_EQ(Px(*shifted, x, y)[1], shaded ? 97 : 0) << x << "," << y;
        }
}

// A mask that was never allocated: every call must leave it empty and the bitmap unchanged.
TEST(MaskBadInput, NoStorageAndEmptyInputs) {
    TIEMask m;
    TPoint p[] = {{0, 0}, {3, 0}, {3, 3}};
    m.FillPolygons(1, p, 3);
    m.FillPolygon(1, p, 0);
    EXPECT_EQ(m.FillSpan(1, 0, 0, 5), 0);
    int32_t dx = 1, dy = 1;
    m.MoveBy(dx, dy, true);
    m.Resize(4, 4);
    m.CopyMaskedPixels(nullptr, nullptr);
    m.RecalcBounds();
    EXPECT_TRUE(m.IsEmpty());
    auto bmp = Surface24(2, 2, 1);
    m.DrawOutline(bmp->Canvas(), 0, 0, nullptr, 0, 0, 0, 0, 2, 2, 2, 2, 0);
    m.ShadeOutside(*bmp, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2);
    EXPECT_EQ(Px(*bmp, 0, 0)[0], 1);
    // Zero width leaves no storage; so does depth 4, which is neither 1 nor 8.
    m.Allocate(0, 5, 1);
    EXPECT_EQ(m.Bits, nullptr);
    m.Allocate(4, 4, 4);
    EXPECT_EQ(m.Bits, nullptr);
    // A mask selected but shown at zero size or from an empty source draws nothing.
    m.Allocate(2, 2, 1);
    m.Fill(255);
    m.RecalcBounds();
    // The view is 0 x 0 here, and the ShadeOutside call that follows takes a 0 x 0 mask area; both
    // leave the bitmap as it was.
    m.DrawOutline(bmp->Canvas(), 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 2, 2, 0);
    m.ShadeOutside(*bmp, 0, 0, 0, 0, 0, 0, 2, 2, 0, 0);
    EXPECT_EQ(Px(*bmp, 1, 1)[0], 1);
}
