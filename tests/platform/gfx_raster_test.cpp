// Pixel rules of the raster engine on small bitmaps with hand-made expected pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/graphics.h"

namespace {

// Paper colour for every test bitmap; Picture turns each pixel of exactly this colour into '.' and
// every other pixel into '#', so any drawn pixel in another colour shows up as '#'.
constexpr TColor kPaper = clWhite;

// Builds a 24-bit w x h bitmap with every pixel set to color, so each test starts from a known
// picture.
std::unique_ptr<TBitmap> Paper(int w, int h, TColor color = kPaper) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(w, h);
    b->Canvas().Brush().SetColor(color);
    // Rect(0, 0, w, h) reaches every pixel because FillRect leaves out the right column and bottom
    // row (see FillRectExcludesRightColumnAndBottomRow), so columns 0..w-1 and rows 0..h-1 are
    // filled.
    b->Canvas().FillRect(Rect(0, 0, w, h));
    return b;
}

// The picture as rows of '.' (paper) and '#' (anything else).
std::vector<std::string> Picture(TBitmap& b) {
    std::vector<std::string> rows;
    for (int y = 0; y < b.Height(); ++y) {
        std::string r;
        // The surface's raw colour is compared with ColorToRGB(kPaper) so the paper TColor is
        // turned into the same form that GetColor returns.
        for (int x = 0; x < b.Width(); ++x) r += b.Surface().GetColor(x, y) == ColorToRGB(kPaper) ? '.' : '#';
        rows.push_back(r);
    }
    return rows;
}

// A bitmap whose every pixel is distinct: red = 10 x, green = 10 y.
std::unique_ptr<TBitmap> Numbered(int w, int h) {
    // Starts from Paper and then overwrites every pixel, so no paper pixel is left; for example
    // pixel (3, 2) becomes RGB(30, 20, 7), and red and green stay within a byte while x and y stay
    // at 25 or less.
    auto b = Paper(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->Surface().SetColor(x, y, static_cast<TColorRef>(RGB(10 * x, 10 * y, 7)));
    return b;
}

// Gives the colour Numbered put at (x, y), so a test can tell which source pixel ended up where
// after a blit.
TColorRef NumberedAt(int x, int y) { return static_cast<TColorRef>(RGB(10 * x, 10 * y, 7)); }

}  // namespace

// Each case draws one segment on a 5 x 5 paper; the start pixel is drawn and the end pixel is not,
// e.g. (1,1)->(4,1) marks x = 1..3 but (4,1)->(1,1) marks x = 4..2, and a zero-length line marks
// nothing.
TEST(GfxRaster, LinesLeaveOutTheirEndPoint) {
    struct Case {
        TPoint from, to;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {Point(1, 1), Point(4, 1), {".....", ".###.", ".....", ".....", "....."}},
        {Point(4, 1), Point(1, 1), {".....", "..###", ".....", ".....", "....."}},
        {Point(2, 0), Point(2, 3), {"..#..", "..#..", "..#..", ".....", "....."}},
        {Point(0, 0), Point(4, 4), {"#....", ".#...", "..#..", "...#.", "....."}},
        {Point(4, 0), Point(0, 4), {"....#", "...#.", "..#..", ".#...", "....."}},
        {Point(3, 3), Point(3, 3), {".....", ".....", ".....", ".....", "....."}},
    };
    for (const Case& c : cases) {
        auto b = Paper(5, 5);
        b->Canvas().Pen().SetColor(clBlack);
        b->Canvas().MoveTo(c.from.X, c.from.Y);
        b->Canvas().LineTo(c.to.X, c.to.Y);
        EXPECT_EQ(Picture(*b), c.expected) << c.from.X << "," << c.from.Y << " -> " << c.to.X << "," << c.to.Y;
        // LineTo leaves the pen on the end point, so a following LineTo goes on from there.
        EXPECT_EQ(b->Canvas().PenPos().X, c.to.X);
    }
}

// The first segment marks (0..2, 0), the second (3, 0..2), the third (3..1, 3), and (0, 3) stays
// paper; each corner is drawn by exactly one segment.
TEST(GfxRaster, PolylineDrawsEachCornerOnceAndNotTheLastPoint) {
    auto b = Paper(5, 4);
    b->Canvas().Pen().SetColor(clBlack);
    b->Canvas().Pen().SetMode(pmNot);  // a pixel drawn twice would come back to paper
    b->Canvas().Polyline({Point(0, 0), Point(3, 0), Point(3, 3), Point(0, 3)});
    EXPECT_EQ(Picture(*b), (std::vector<std::string>{"####.", "...#.", "...#.", ".###."}));
}

// Rectangles are half open: Rect(1,1,3,3) fills columns 1-2 and rows 1-2, zero width or a reversed
// rectangle fills nothing, and parts outside the 4 x 4 bitmap are dropped.
TEST(GfxRaster, FillRectExcludesRightColumnAndBottomRow) {
    struct Case {
        TRect r;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {Rect(1, 1, 3, 3), {"....", ".##.", ".##.", "...."}},
        {Rect(0, 0, 1, 1), {"#...", "....", "....", "...."}},
        {Rect(2, 2, 2, 4), {"....", "....", "....", "...."}},  // empty
        {Rect(3, 3, 1, 1), {"....", "....", "....", "...."}},  // reversed: nothing
        {Rect(-5, 3, 9, 9), {"....", "....", "....", "####"}},  // clipped to the bitmap
    };
    for (const Case& c : cases) {
        auto b = Paper(4, 4);
        b->Canvas().Brush().SetColor(clRed);
        b->Canvas().FillRect(c.r);
        EXPECT_EQ(Picture(*b), c.expected);
    }
}

// Rectangle(1, 0, 5, 4) covers columns 1-4 and rows 0-3; the checked edge pixels (1,1), (4,2),
// (2,0), (3,3) get the black pen and the interior pixels (2,1), (3,2) get the red brush.
TEST(GfxRaster, RectangleOutlineAndInterior) {
    auto b = Paper(6, 5);
    b->Canvas().Pen().SetColor(clBlack);
    b->Canvas().Brush().SetColor(clRed);
    b->Canvas().Rectangle(1, 0, 5, 4);
    EXPECT_EQ(Picture(*b), (std::vector<std::string>{".####.", ".####.", ".####.", ".####.", "......"}));
    for (TPoint p : {Point(1, 1), Point(4, 2), Point(2, 0), Point(3, 3)}) EXPECT_EQ(b->Canvas().Pixels(p.X, p.Y), clBlack);
    for (TPoint p : {Point(2, 1), Point(3, 2)}) EXPECT_EQ(b->Canvas().Pixels(p.X, p.Y), clRed);
}

// With a clear pen only the brush fills, and the four corners give the same pixels as
// FillRect(Rect(1, 1, 5, 4)): columns 1-4, rows 1-3.
TEST(GfxRaster, PolygonOfARectangleCoversItsPixelsOnly) {
    auto b = Paper(6, 5);
    b->Canvas().Pen().SetStyle(psClear);
    b->Canvas().Brush().SetColor(clBlue);
    b->Canvas().Polygon({Point(1, 1), Point(5, 1), Point(5, 4), Point(1, 4)});
    EXPECT_EQ(Picture(*b), (std::vector<std::string>{"......", ".####.", ".####.", ".####.", "......"}));
}

TEST(GfxRaster, SelfOverlappingStarFillsByTheRule) {
    // A pentagram around (25, 25) with radius 20, its points in drawing order. The
    // centre lies inside twice (winding 2), the tip near the top once, (10, 10) outside.
    const std::vector<TPoint> star = {Point(25, 5), Point(37, 41), Point(6, 19), Point(44, 19), Point(13, 41)};
    // Both fill rules agree everywhere except the centre, which only WINDING counts as inside;
    // (25, 9) lies in the top tip and (40, 20) in the right arm.
    for (int32_t mode : {WINDING, ALTERNATE}) {
        HRGN r = CreatePolygonRgn(star.data(), 5, mode);
        EXPECT_EQ(PtInRegion(r, 25, 25), mode == WINDING) << mode;
        EXPECT_TRUE(PtInRegion(r, 25, 9));
        EXPECT_TRUE(PtInRegion(r, 40, 20));
        EXPECT_FALSE(PtInRegion(r, 10, 10));
        EXPECT_FALSE(PtInRegion(r, 25, 45));
        DeleteObject(r);

        auto b = Paper(50, 50);
        // The fill rule is set on the canvas's own context, so the following Polygon call fills by
        // that rule.
        SetPolyFillMode(b->Canvas().Handle(), mode);
        b->Canvas().Pen().SetStyle(psClear);
        b->Canvas().Brush().SetColor(clBlack);
        b->Canvas().Polygon(star);
        EXPECT_EQ(b->Canvas().Pixels(25, 25), mode == WINDING ? clBlack : kPaper);
        EXPECT_EQ(b->Canvas().Pixels(25, 9), clBlack);
    }
}

// A one-pixel ellipse gives a simple region whose box is that pixel, a zero-width one gives an
// empty region, and a round rectangle is complex because its corners are cut off.
TEST(GfxRaster, EllipseAndRoundRectRegionsAtTheirSmallest) {
    HRGN one = CreateEllipticRgn(2, 3, 3, 4);
    TRect box;
    EXPECT_EQ(GetRgnBox(one, &box), SIMPLEREGION);
    EXPECT_EQ(box.Left, 2);
    EXPECT_EQ(box.Top, 3);
    EXPECT_EQ(box.Right, 3);
    EXPECT_EQ(box.Bottom, 4);
    EXPECT_TRUE(PtInRegion(one, 2, 3));
    HRGN flat = CreateEllipticRgn(2, 3, 2, 9);
    EXPECT_EQ(GetRgnBox(flat, &box), NULLREGION);
    // A 4 x 4 circle keeps its 2 x 2 middle and loses its corners.
    HRGN circle = CreateEllipticRgn(0, 0, 4, 4);
    EXPECT_FALSE(PtInRegion(circle, 0, 0));
    EXPECT_FALSE(PtInRegion(circle, 3, 3));
    EXPECT_TRUE(PtInRegion(circle, 1, 0));
    EXPECT_TRUE(PtInRegion(circle, 0, 1));
    EXPECT_TRUE(PtInRegion(circle, 2, 2));
    // Right edges are exclusive for ellipses too, so column 4 of a 4-wide circle is outside.
    EXPECT_FALSE(PtInRegion(circle, 4, 2));
    HRGN round = CreateRoundRectRgn(0, 0, 6, 4, 4, 4);
    EXPECT_EQ(GetRgnBox(round, &box), COMPLEXREGION);
    EXPECT_FALSE(PtInRegion(round, 0, 0));
    EXPECT_TRUE(PtInRegion(round, 1, 0));
    EXPECT_TRUE(PtInRegion(round, 0, 1));
    EXPECT_FALSE(PtInRegion(round, 5, 3));
    // Deleting succeeds for each region, the empty one included.
    for (HRGN r : {one, flat, circle, round}) EXPECT_TRUE(DeleteObject(r));
}

TEST(GfxRaster, RegionCombinations) {
    // A = [0,4) x [0,4), B = [2,6) x [2,6).
    struct Case {
        int32_t mode;
        int32_t complexity;
        // A plain function pointer; the capture-free lambdas in the cases convert to it, and inA
        // and inB are static so those lambdas can call them without capturing.
        bool (*inside)(int x, int y);
    };
    static auto inA = [](int x, int y) { return x >= 0 && x < 4 && y >= 0 && y < 4; };
    static auto inB = [](int x, int y) { return x >= 2 && x < 6 && y >= 2 && y < 6; };
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, [](int x, int y) { return inA(x, y) && inB(x, y); }},
        {RGN_OR, COMPLEXREGION, [](int x, int y) { return inA(x, y) || inB(x, y); }},
        {RGN_XOR, COMPLEXREGION, [](int x, int y) { return inA(x, y) != inB(x, y); }},
        {RGN_DIFF, COMPLEXREGION, [](int x, int y) { return inA(x, y) && !inB(x, y); }},
    };
    for (const Case& c : cases) {
        HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 6), d = CreateRectRgn(0, 0, 0, 0);
        // Only the intersection, [2,4) x [2,4), is a single rectangle, so RGN_AND gives
        // SIMPLEREGION and the other modes COMPLEXREGION.
        EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.complexity) << c.mode;
        // The grid from -1 to 6 checks one pixel beyond both rectangles on every side.
        for (int y = -1; y < 7; ++y)
            for (int x = -1; x < 7; ++x) EXPECT_EQ(PtInRegion(d, x, y), c.inside(x, y)) << c.mode << " " << x << "," << y;
        // The destination may be one of the operands.
        EXPECT_EQ(CombineRgn(a, a, b, c.mode), c.complexity);
        EXPECT_TRUE(EqualRgn(a, d));
        for (HRGN r : {a, b, d}) DeleteObject(r);
    }
    // A rectangle list with empty rectangles in it.
    const TRect rects[] = {Rect(0, 0, 2, 1), Rect(5, 5, 5, 9), Rect(1, 0, 3, 1), Rect(0, 2, 1, 3)};
    HRGN list = ExtCreateRegion(rects, 4);
    EXPECT_EQ(list->Rects().size(), 2u);
    EXPECT_TRUE(PtInRegion(list, 2, 0));
    EXPECT_FALSE(PtInRegion(list, 5, 5));
    DeleteObject(list);
}

// Copying a block onto an overlapping part of the same bitmap must read each source pixel before
// it is overwritten; each of the eight directions checks that the moved pixels came from the old
// spot and that the rest stayed.
TEST(GfxRaster, BitBltOntoItselfOverlappingInEachDirection) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            auto b = Numbered(5, 5);
            HDC dc = b->Canvas().Handle();
            // The block (1,1)-(4,4) moves by (dx, dy).
            BitBlt(dc, 1 + dx, 1 + dy, 3, 3, dc, 1, 1, SRCCOPY);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 5; ++x) {
                    const bool moved = x >= 1 + dx && x < 4 + dx && y >= 1 + dy && y < 4 + dy;
                    // For dx = 1, dy = 0 the block lands on columns 2-4, rows 1-3, so pixel (2,1)
                    // must hold NumberedAt(1,1).
                    const TColorRef want = moved ? NumberedAt(x - dx, y - dy) : NumberedAt(x, y);
                    EXPECT_EQ(b->Surface().GetColor(x, y), want) << dx << "," << dy << " at " << x << "," << y;
                }
        }
}

// A negative width or height mirrors the copy: with x = 3, w = -4 the destination spans columns 3
// down to 0, so column x receives source column 3 - x; the last case is a plain copy.
TEST(GfxRaster, StretchBltMirrorsExactly) {
    struct Case {
        int x, y, w, h;
        bool flipX, flipY;
    };
    const Case cases[] = {{3, 0, -4, 3, true, false}, {0, 2, 4, -3, false, true}, {3, 2, -4, -3, true, true},
                          {0, 0, 4, 3, false, false}};
    for (const Case& c : cases) {
        auto src = Numbered(4, 3);
        auto dst = Paper(4, 3);
        StretchBlt(dst->Canvas().Handle(), c.x, c.y, c.w, c.h, src->Canvas().Handle(), 0, 0, 4, 3, SRCCOPY);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(dst->Surface().GetColor(x, y), NumberedAt(c.flipX ? 3 - x : x, c.flipY ? 2 - y : y))
                    << c.w << "x" << c.h << " at " << x << "," << y;
    }
}

TEST(GfxRaster, HalftoneReductionAveragesAreas) {
    auto uniform = Paper(7, 5, RGB(123, 45, 67));
    auto small = Paper(3, 2);
    SetStretchBltMode(small->Canvas().Handle(), HALFTONE);
    StretchBlt(small->Canvas().Handle(), 0, 0, 3, 2, uniform->Canvas().Handle(), 0, 0, 7, 5, SRCCOPY);
    // Averaging equal pixels must give the same colour back for every output pixel.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(small->Canvas().Pixels(x, y), RGB(123, 45, 67));

    // Three grey pixels 0, 90, 180 into two: the first takes 2/3 of pixel 0 and 1/3 of
    // pixel 1, the second 1/3 of pixel 1 and 2/3 of pixel 2.
    auto row = Paper(3, 1);
    for (int x = 0; x < 3; ++x) row->Canvas().SetPixels(x, 0, RGB(90 * x, 90 * x, 90 * x));
    auto two = Paper(2, 1);
    SetStretchBltMode(two->Canvas().Handle(), HALFTONE);
    StretchBlt(two->Canvas().Handle(), 0, 0, 2, 1, row->Canvas().Handle(), 0, 0, 3, 1, SRCCOPY);
    EXPECT_EQ(two->Canvas().Pixels(0, 0), RGB(30, 30, 30));
    EXPECT_EQ(two->Canvas().Pixels(1, 0), RGB(150, 150, 150));
    // Without halftone the same reduction picks pixels.
    auto picked = Paper(2, 1);
    SetStretchBltMode(picked->Canvas().Handle(), COLORONCOLOR);
    StretchBlt(picked->Canvas().Handle(), 0, 0, 2, 1, row->Canvas().Handle(), 0, 0, 3, 1, SRCCOPY);
    // COLORONCOLOR takes whole source pixels, here the first and last ones (0 and 180), and mixes
    // none.
    EXPECT_EQ(picked->Canvas().Pixels(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(picked->Canvas().Pixels(1, 0), RGB(180, 180, 180));
}

// Each case blits one pixel with one raster operation, e.g. SRCAND 0x0F0F0F & 0xFF00FF = 0x0F000F,
// MERGEPAINT ~0x00FF00 | 0x000001 = 0xFF00FF in 24 bits, SRCERASE 0xFF00FF & ~0x00FFFF = 0xFF0000.
TEST(GfxRaster, RasterOperationsOnOnePixel) {
    struct Case {
        uint32_t rop;
        TColorRef src, dst, expected;
    };
    const Case cases[] = {
        {SRCCOPY, 0x123456, 0xABCDEF, 0x123456},   {SRCAND, 0x0F0F0F, 0xFF00FF, 0x0F000F},
        {SRCPAINT, 0x0F0F0F, 0xF000F0, 0xFF0FFF},  {SRCINVERT, 0xFFFFFF, 0x123456, 0xEDCBA9},
        {MERGEPAINT, 0x00FF00, 0x000001, 0xFF00FF}, {NOTSRCCOPY, 0x00FF00, 0x000000, 0xFF00FF},
        {DSTINVERT, 0x000000, 0x00FF00, 0xFF00FF},  {BLACKNESS, 0x123456, 0x654321, 0x000000},
        {WHITENESS, 0x123456, 0x654321, 0xFFFFFF},  {SRCERASE, 0xFF00FF, 0x00FFFF, 0xFF0000},
    };
    for (const Case& c : cases) {
        auto src = Paper(1, 1, static_cast<TColor>(c.src));
        auto dst = Paper(1, 1, static_cast<TColor>(c.dst));
        BitBlt(dst->Canvas().Handle(), 0, 0, 1, 1, src->Canvas().Handle(), 0, 0, c.rop);
        // std::hex prints the failing operation code in hex.
        EXPECT_EQ(dst->Surface().GetColor(0, 0), c.expected) << std::hex << c.rop;
    }
}

TEST(GfxRaster, TwoColourBlitsUseTheContextColours) {
    // Monochrome to colour: 0 bits take the destination's text colour, 1 bits its
    // background colour.
    TBitmap mask;
    mask.SetMonochrome(true);
    mask.SetSize(2, 1);
    // Monochrome rows hold one bit per pixel with the leftmost pixel in the high bit, so 0x40 sets
    // only pixel 1.
    mask.ScanLine(0)[0] = 0x40;  // pixel 0 clear, pixel 1 set
    auto dst = Paper(2, 1);
    HDC dc = dst->Canvas().Handle();
    SetTextColor(dc, 0x0000FF);
    SetBkColor(dc, 0x00FF00);
    BitBlt(dc, 0, 0, 2, 1, mask.Canvas().Handle(), 0, 0, SRCCOPY);
    EXPECT_EQ(dst->Surface().GetColor(0, 0), 0x0000FFu);
    EXPECT_EQ(dst->Surface().GetColor(1, 0), 0x00FF00u);

    // Colour to monochrome: the source's background colour becomes 1 (white).
    auto colour = Paper(3, 1, clRed);
    colour->Canvas().SetPixels(1, 0, clBlue);
    HDC src = colour->Canvas().Handle();
    SetBkColor(src, ColorToRGB(clBlue));
    TBitmap mono;
    mono.SetMonochrome(true);
    mono.SetSize(3, 1);
    BitBlt(mono.Canvas().Handle(), 0, 0, 3, 1, src, 0, 0, SRCCOPY);
    // The three pixels are the top three bits of the first byte; red, blue, red gives 0, 1, 0
    // because only blue matches the source's background colour.
    EXPECT_EQ(mono.ScanLine(0)[0] >> 5, 0b010);
}

TEST(GfxRaster, ClipRegionLimitsBlitsAndFills) {
    auto src = Paper(4, 4, clBlack);
    auto dst = Paper(4, 4);
    HDC dc = dst->Canvas().Handle();
    // A one-pixel ellipse at (1,1) joined with the pixel (3,0), so the 4 x 4 black blit may change
    // only those two pixels.
    HRGN clip = CreateEllipticRgn(1, 1, 2, 2);
    HRGN second = CreateRectRgn(3, 0, 4, 1);
    CombineRgn(clip, clip, second, RGN_OR);
    SelectClipRgn(dc, clip);
    // The region is deleted right after being selected; the blit below still clips by it.
    DeleteObject(clip);  // the context keeps its own copy
    DeleteObject(second);
    BitBlt(dc, 0, 0, 4, 4, src->Canvas().Handle(), 0, 0, SRCCOPY);
    EXPECT_EQ(Picture(*dst), (std::vector<std::string>{"...#", ".#..", "....", "...."}));
    // Passing nullptr removes the clip, so the following IntersectClipRect limits drawing to (0,0)
    // alone.
    SelectClipRgn(dc, nullptr);
    SaveDC(dc);
    IntersectClipRect(dc, 0, 0, 1, 1);
    BitBlt(dc, 0, 0, 4, 4, src->Canvas().Handle(), 0, 0, SRCCOPY);
    // RestoreDC(dc, -1) returns to the state saved by SaveDC, dropping the one-pixel clip again.
    RestoreDC(dc, -1);
    EXPECT_EQ(Picture(*dst), (std::vector<std::string>{"#..#", ".#..", "....", "...."}));
}

TEST(GfxRaster, ViewportOriginMovesDrawing) {
    auto b = Paper(4, 3);
    HDC dc = b->Canvas().Handle();
    // Logical (0,0) now lands on device (2,1), so the one-pixel fill appears in row 1, column 2.
    SetViewportOrgEx(dc, 2, 1, nullptr);
    b->Canvas().Brush().SetColor(clBlack);
    b->Canvas().FillRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(Picture(*b), (std::vector<std::string>{"....", "..#.", "...."}));
}

TEST(GfxRaster, PatBltAndHatchedBrushes) {
    auto b = Paper(8, 3);
    b->Canvas().Brush().SetColor(clBlack);
    b->Canvas().Brush().SetStyle(bsVertical);
    HDC dc = b->Canvas().Handle();
    // In TRANSPARENT mode the gaps between hatch lines are not painted, which is why they keep the
    // paper colour.
    SetBkMode(dc, TRANSPARENT);
    PatBlt(dc, 0, 0, 8, 3, PATCOPY);
    // Vertical hatch lines every 8 pixels from the brush origin; the gaps stay.
    EXPECT_EQ(Picture(*b), (std::vector<std::string>{"#.......", "#.......", "#......."}));
}

TEST(GfxRaster, MirroringWorldTransformCountsRowsFromTheOtherEnd) {
    // The transform that makes drawing address a top-down buffer: y' = H - 1 - y.
    auto b = Paper(3, 4);
    HDC dc = b->Canvas().Handle();
    // Without GM_ADVANCED, and with no transform passed, setting the world transform must fail.
    ASSERT_FALSE(SetWorldTransform(dc, nullptr));
    SetGraphicsMode(dc, GM_ADVANCED);
    XFORM mirror;
    mirror.eM22 = -1;
    // eM22 = -1 and eDy = 3 give y' = 3 - y for this 4-row bitmap, so the fill of row 0 lands on
    // row 3 and pixel (2,1) lands on (2,2).
    mirror.eDy = 3;
    ASSERT_TRUE(SetWorldTransform(dc, &mirror));
    b->Canvas().Brush().SetColor(clBlack);
    b->Canvas().FillRect(Rect(0, 0, 2, 1));
    b->Canvas().SetPixels(2, 1, clBlack);
    EXPECT_EQ(Picture(*b), (std::vector<std::string>{"...", "...", "..#", "##."}));
    // Resetting to identity makes the next fill land on row 0 again.
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    b->Canvas().FillRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(Picture(*b)[0], "#..");
}

TEST(GfxRaster, BlitsBetweenDepthsAndPartlyOutsideTheSource) {
    // A 24-bit picture copied onto 32 bits, 8 bits (nearest table entry) and back.
    auto src = Numbered(4, 3);
    for (TPixelFormat f : {pf32bit, pf16bit, pf8bit}) {
        TBitmap dst;
        dst.SetPixelFormat(f);
        dst.SetSize(4, 3);
        BitBlt(dst.Canvas().Handle(), 0, 0, 4, 3, src->Canvas().Handle(), 0, 0, SRCCOPY);
        const TColorRef got = dst.Surface().GetColor(3, 2), want = NumberedAt(3, 2);
        // Pixel (3,2) is RGB(30, 20, 7); 32 bits must keep red and green exactly, 16 bits may be
        // off by 7, and 8 bits, going through a colour table, by 26; blue is not checked.
        const int tolerance = f == pf8bit ? 26 : f == pf16bit ? 7 : 0;
        EXPECT_NEAR(GetRValue(got), GetRValue(want), tolerance) << f;
        EXPECT_NEAR(GetGValue(got), GetGValue(want), tolerance) << f;
    }
    // Source pixels that do not exist leave the destination as it was.
    auto dst = Paper(4, 3);
    // The source starts at (2,1), so only a 2 x 2 part exists: destination (0,0) gets source (2,1)
    // and (1,1) gets (3,2), while (2,0) would need source column 4 and (0,2) source row 3, so both
    // keep the paper.
    BitBlt(dst->Canvas().Handle(), 0, 0, 4, 3, src->Canvas().Handle(), 2, 1, SRCCOPY);
    EXPECT_EQ(dst->Surface().GetColor(0, 0), NumberedAt(2, 1));
    EXPECT_EQ(dst->Surface().GetColor(1, 1), NumberedAt(3, 2));
    EXPECT_EQ(dst->Surface().GetColor(2, 0), ColorToRGB(kPaper));
    EXPECT_EQ(dst->Surface().GetColor(0, 2), ColorToRGB(kPaper));
}
