/*
 * Checks the gradient painters and the masked-bitmap helpers by drawing into small 24-bit bitmaps
 * and reading single pixels back. Each test builds a board filled with a known colour and calls
 * one drawing routine on a rectangle inside or covering it. It then compares pixels with values
 * worked out from the routine's fixed-point steps, or with their mirror images. Pixels outside the
 * target rectangle are checked to keep their board colour, which shows the routines stay inside
 * their rectangle. The ring test turns the global DisplayHasFullColor off and sets it back right
 * after the call.
 */
#include <gtest/gtest.h>

#include "controls/scgradients.h"
#include "controls/scmaskedbitmaps.h"

namespace {

// Red 1 and green 2 differ, so this background never equals any grey a gradient paints, and
// untouched pixels can always be told apart.
constexpr TColor kBack = RGB(1, 2, 3);

// Returns a w by h bitmap filled with fill; the fixed 24-bit format lets pixels read back be
// compared with exact RGB values.
std::unique_ptr<TBitmap> Board(int w, int h, TColor fill = kBack)
{
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(w, h);
    b->Canvas().Brush().SetColor(fill);
    b->Canvas().FillRect(TRect{0, 0, w, h});
    return b;
}

TColorRef At(TBitmap& b, int x, int y) { return static_cast<TColorRef>(b.Canvas().Pixels(x, y)); }
// Passes the grey through ColorToRGB so it compares in the same form as At's results.
TColorRef Grey(int v) { return ColorToRGB(RGB(v, v, v)); }

TEST(ScGradients, EmptyRectangleDrawsNothing)
{
    auto b = Board(4, 4);
    // A zero-width and then a zero-height rectangle; both calls must leave all sixteen pixels at
    // the background.
    FillGradientRect(b->Canvas(), TRect{1, 1, 1, 4}, gdVerticalEnd, clBlack, clWhite, 1);
    FillGradientRect(b->Canvas(), TRect{1, 1, 4, 1}, gdSquareBox, clBlack, clWhite, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(*b, x, y), ColorToRGB(kBack));
}

TEST(ScGradients, VerticalEndRunsOneGreyLevelPerColumn)
{
    // Increment -255 * 65536 div 256 per column from white at x = 255: column x holds
    // (255 * 65536 - (255 - x) * 65280) >> 16 = x.
    auto b = Board(258, 10);
    // The rectangle starts at x = 1 and ends before 257, so columns 0 and 257 check that nothing
    // spills past either side; the sampled rows include the last row, 9.
    FillGradientRect(b->Canvas(), TRect{1, 0, 257, 10}, gdVerticalEnd, clBlack, clWhite, 1);
    for (int x = 0; x < 256; ++x)
        for (int y : {0, 7, 8, 9}) ASSERT_EQ(At(*b, x + 1, y), Grey(x)) << x << ", " << y;
    EXPECT_EQ(At(*b, 0, 0), ColorToRGB(kBack));
    EXPECT_EQ(At(*b, 257, 0), ColorToRGB(kBack));
}

TEST(ScGradients, HorizontalEndAndCentreOnFewRows)
{
    auto one = Board(12, 1);
    // With a single row the whole row is B, here white, from end to end.
    FillGradientRect(one->Canvas(), TRect{0, 0, 12, 1}, gdHorizontalEnd, clBlack, clWhite, 1);
    EXPECT_EQ(At(*one, 0, 0), Grey(255));
    EXPECT_EQ(At(*one, 11, 0), Grey(255));

    // Two rows: B below, half way (255 - 255 * 32768 / 65536 = 127.5 -> 127) above.
    auto two = Board(12, 2);
    FillGradientRect(two->Canvas(), TRect{0, 0, 12, 2}, gdHorizontalEnd, clBlack, clWhite, 1);
    EXPECT_EQ(At(*two, 3, 1), Grey(255));
    EXPECT_EQ(At(*two, 3, 0), Grey(127));
    EXPECT_EQ(At(*two, 11, 0), Grey(127));

    // Five rows, centre 2: rows 2..0 run from white in thirds (255, 170, 85); rows 4..3
    // from black in halves (0, 127).
    auto five = Board(20, 5);
    FillGradientRect(five->Canvas(), TRect{0, 0, 20, 5}, gdHorizontalCenter, clBlack, clWhite, 1);
    const int expected[5] = {85, 170, 255, 127, 0};
    for (int y = 0; y < 5; ++y)
        for (int x : {0, 9, 19}) EXPECT_EQ(At(*five, x, y), Grey(expected[y])) << x << ", " << y;

    // Vertical centre with two columns: the second pass is empty.
    auto narrow = Board(2, 3);
    // Two columns: column 1 takes B and column 0 the half-way 127, as in the two-row horizontal
    // case above.
    FillGradientRect(narrow->Canvas(), TRect{0, 0, 2, 3}, gdVerticalCenter, clBlack, clWhite, 1);
    EXPECT_EQ(At(*narrow, 1, 2), Grey(255));
    EXPECT_EQ(At(*narrow, 0, 2), Grey(127));
}

TEST(ScGradients, SquareBoxRingsAreSymmetric)
{
    // 10 x 10: cx = 4, n = 5, colour step -50 from 250; ring edges step by 0.8 from 4:
    // 3.2, 2.4, 1.6, 0.8 -> 3, 2, 1, 0. So distance d to the border holds
    // 100, 150, 200, 250, 250 for d = 0..4.
    auto b = Board(10, 10);
    FillGradientRect(b->Canvas(), TRect{0, 0, 10, 10}, gdSquareBox, clBlack, RGB(250, 250, 250), 1);
    const int byDistance[5] = {100, 150, 200, 250, 250};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // d is the distance to the nearest edge, 0 on the border and 4 at the four centre
            // pixels, and it indexes byDistance.
            const int d = std::min(std::min(x, 9 - x), std::min(y, 9 - y));
            ASSERT_EQ(At(*b, x, y), Grey(byDistance[d])) << x << ", " << y;
        }
    // Too narrow for rings: solid A.
    auto thin = Board(4, 10);
    // Four columns leave no room for rings, so every pixel is clRed (A) and none takes clBlue.
    FillGradientRect(thin->Canvas(), TRect{0, 0, 4, 10}, gdSquareBox, clRed, clBlue, 1);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 4; ++x) ASSERT_EQ(At(*thin, x, y), ColorToRGB(clRed));
}

TEST(ScGradients, BoxShapesKeepMirrorSymmetry)
{
    // Each box shape is drawn at an odd width 9 and an even width 12 on an odd height 11, so both
    // single-centre and two-centre columns are checked.
    for (TGradientDirection d : {gdHorizontalBox, gdVerticalBox, gdBigSquareBox, gdSquareBox}) {
        for (int w : {9, 12}) {
            auto b = Board(w, 11);
            FillGradientRect(b->Canvas(), TRect{0, 0, w, 11}, d, RGB(0, 0, 200), RGB(240, 240, 40), 1);
            for (int y = 0; y < 11; ++y)
                for (int x = 0; x < w; ++x) {
                    // Compares each pixel with its left-right mirror here and with its top-bottom
                    // mirror around row 5 on the next line.
                    ASSERT_EQ(At(*b, x, y), At(*b, w - 1 - x, y)) << int(d) << " w " << w << " at " << x << "," << y;
                    ASSERT_EQ(At(*b, x, y), At(*b, x, 10 - y)) << int(d) << " w " << w << " at " << x << "," << y;
                }
            // For w = 9 this is column 4, the exact centre; for w = 12 it is column 6, which the
            // mirror check ties to column 5.
            EXPECT_EQ(At(*b, w / 2, 5), ColorToRGB(RGB(240, 240, 40)));  // B at the centre
        }
    }
}

TEST(ScGradients, DiagonalsRunCornerToCorner)
{
    auto solid = Board(7, 5);
    // Equal end colours must give a solid teal fill whatever the direction.
    FillGradientRect(solid->Canvas(), TRect{0, 0, 7, 5}, gdDiagonalUp, clTeal, clTeal, 1);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) ASSERT_EQ(At(*solid, x, y), ColorToRGB(clTeal));

    // 40 x 30: n = 51 steps of 5 grey levels from 5 to 255 (or back); each corner lies
    // within a few steps of its end colour, and every pixel is painted.
    for (TGradientDirection d : {gdDiagonalUp, gdDiagonalDown}) {
        auto b = Board(40, 30);
        FillGradientRect(b->Canvas(), TRect{0, 0, 40, 30}, d, RGB(5, 5, 5), RGB(255, 255, 255), 1);
        const int bottomLeft = GetRValue(At(*b, 0, 29)), topRight = GetRValue(At(*b, 39, 0));
        const int topLeft = GetRValue(At(*b, 0, 0)), bottomRight = GetRValue(At(*b, 39, 29));
        if (d == gdDiagonalUp) {
            EXPECT_LE(bottomLeft, 30);
            EXPECT_GE(topRight, 225);
            // Diagonal up runs from A at the bottom-left to B at the top-right, so the top-left
            // corner lies about half way, near 130.
            EXPECT_NEAR(topLeft, 130, 30);
        } else {
            EXPECT_GE(bottomRight, 225);
            EXPECT_LE(topLeft, 30);
            EXPECT_NEAR(topRight, 130, 30);
        }
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const TColorRef c = At(*b, x, y);
                // The board's red 1 and green 2 would fail both checks, so this loop also proves
                // every pixel was painted.
                ASSERT_TRUE(GetRValue(c) == GetGValue(c) && GetRValue(c) >= 5) << int(d) << " at " << x << "," << y;
            }
    }
}

TEST(ScGradients, RingPaintsTwoPixelsAndOnlyOnFullColour)
{
    auto b = Board(10, 10);
    // Both ring colours are red, so each pixel is either ring or background: (0,0), (1,5) and
    // (8,8) lie within two pixels of the border, while (2,2) and (7,7) lie just inside it.
    DrawGradientRing(b->Canvas(), TRect{0, 0, 10, 10}, gdHorizontalEnd, clRed, clRed);
    EXPECT_EQ(At(*b, 0, 0), ColorToRGB(clRed));
    EXPECT_EQ(At(*b, 1, 5), ColorToRGB(clRed));
    EXPECT_EQ(At(*b, 2, 2), ColorToRGB(kBack));
    EXPECT_EQ(At(*b, 7, 7), ColorToRGB(kBack));
    EXPECT_EQ(At(*b, 8, 8), ColorToRGB(clRed));
    // The clip is gone afterwards.
    b->Canvas().Brush().SetColor(clBlue);
    b->Canvas().FillRect(TRect{4, 4, 5, 5});
    EXPECT_EQ(At(*b, 4, 4), ColorToRGB(clBlue));

    // With DisplayHasFullColor off the ring draws nothing; the flag is restored right after the
    // call so later tests run with full colour.
    DisplayHasFullColor = false;
    auto palette = Board(10, 10);
    DrawGradientRing(palette->Canvas(), TRect{0, 0, 10, 10}, gdHorizontalEnd, clRed, clRed);
    DisplayHasFullColor = true;
    EXPECT_EQ(At(*palette, 0, 0), ColorToRGB(kBack));
}

// A 4 x 2 source: red, lime, olive (transparent), blue / black, olive, white, red.
std::unique_ptr<TBitmap> Source()
{
    auto s = Board(4, 2);
    const TColor px[2][4] = {{clRed, clLime, clOlive, clBlue}, {clBlack, clOlive, clWhite, clRed}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) s->Canvas().SetPixels(x, y, px[y][x]);
    return s;
}

TEST(ScMaskedBitmaps, TransparentColourLeavesTheDestination)
{
    auto src = Source();
    // Way 0 uses the stretched call and way 1 the scaled call with the full source rectangle; both
    // map 4 x 2 onto 4 x 2 at (1, 1), so pixels compare one to one.
    for (int way = 0; way < 2; ++way) {
        auto d = Board(6, 4, clYellow);
        if (way == 0)
            DrawMaskedBitmapStretched(d->Canvas(), *src, TRect{1, 1, 5, 3}, clOlive);
        else
            DrawTransparentBitmapScaled(d->Canvas(), *src, TRect{1, 1, 5, 3}, TRect{0, 0, 4, 2}, clOlive);
        // The olive source pixels at (2,0) and (1,1) leave the yellow board showing; every other
        // pixel is copied through.
        const TColor expected[2][4] = {{clRed, clLime, clYellow, clBlue}, {clBlack, clYellow, clWhite, clRed}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(At(*d, x + 1, y + 1), ColorToRGB(expected[y][x])) << way << " at " << x << "," << y;
        EXPECT_EQ(At(*d, 0, 0), ColorToRGB(clYellow));
        EXPECT_EQ(At(*d, 5, 3), ColorToRGB(clYellow));
    }
    // Black as the transparent colour: the destination shows wherever the source is black.
    auto d = Board(4, 2, clYellow);
    DrawMaskedBitmap(d->Canvas(), *src, TRect{0, 0, 4, 2}, TRect{0, 0, 4, 2}, clBlack);
    EXPECT_EQ(At(*d, 0, 1), ColorToRGB(clYellow));
    // With black as the transparent colour, olive is an ordinary colour and is copied.
    EXPECT_EQ(At(*d, 2, 0), ColorToRGB(clOlive));
    // A stretched part: the source's right column doubled into 2 x 4.
    auto s2 = Board(2, 4, clYellow);
    // The source part is column 3, blue over red, one pixel wide and two high, so each source
    // pixel fills a 2 x 2 block: rows 0 and 1 blue, rows 2 and 3 red.
    DrawMaskedBitmap(s2->Canvas(), *src, TRect{0, 0, 2, 4}, TRect{3, 0, 4, 2}, clOlive);
    EXPECT_EQ(At(*s2, 1, 0), ColorToRGB(clBlue));
    EXPECT_EQ(At(*s2, 0, 1), ColorToRGB(clBlue));
    EXPECT_EQ(At(*s2, 1, 3), ColorToRGB(clRed));
}

TEST(ScMaskedBitmaps, TilesAreCutAtTheRightAndBottom)
{
    // A 16 x 16 tile over 40 x 20: widths 16, 16, 8 and heights 16, 4. The tile is
    // transparent except one red pixel at its own (0, 0) and a blue one at (10, 2).
    auto tile = Board(16, 16, clOlive);
    tile->Canvas().SetPixels(0, 0, clRed);
    tile->Canvas().SetPixels(10, 2, clBlue);
    auto d = Board(42, 22, clWhite);
    // The tiled rectangle starts at (1, 1), so the one-pixel white frame around it checks that
    // tiles stop at its edge.
    TileMaskedBitmap(d->Canvas(), *tile, TRect{1, 1, 41, 21}, clOlive);
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 42; ++x) {
            TColor want = clWhite;
            const int tx = x - 1, ty = y - 1;
            if (tx >= 0 && tx < 40 && ty >= 0 && ty < 20) {
                // The third tile column spans tx 32..39, so tx % 16 == 10 never falls in it and
                // its blue pixel is cut off; the 4-high second tile row still reaches ty = 18 and
                // shows blue there.
                if (tx % 16 == 0 && ty % 16 == 0) want = clRed;
                if (tx % 16 == 10 && ty % 16 == 2 && tx < 40) want = clBlue;
            }
            ASSERT_EQ(At(*d, x, y), ColorToRGB(want)) << x << "," << y;
        }
}

TEST(ScMaskedBitmaps, FlipSwapsOuterRows)
{
    auto b = Board(2, 3);
    const TColor rows[3] = {clRed, clLime, clBlue};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) b->Canvas().SetPixels(x, y, rows[y]);
    // The yellow pixel makes row 0 differ from left to right, so the flip is shown to move rows
    // without mirroring columns.
    b->Canvas().SetPixels(1, 0, clYellow);
    FlipBitmapVertically(*b);
    EXPECT_EQ(At(*b, 0, 0), ColorToRGB(clBlue));
    EXPECT_EQ(At(*b, 0, 1), ColorToRGB(clLime));
    EXPECT_EQ(At(*b, 0, 2), ColorToRGB(clRed));
    EXPECT_EQ(At(*b, 1, 2), ColorToRGB(clYellow));
    // The flip keeps the 24-bit pixel format.
    EXPECT_EQ(b->PixelFormat(), pf24bit);
}

}  // namespace
