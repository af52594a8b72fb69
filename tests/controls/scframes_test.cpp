/*
 * Tests the frame-drawing functions on small 24-bit bitmaps filled with kBack, so any sample still
 * reading kBack shows a pixel was left undrawn. Each draw call returns the rectangle left inside
 * its frame; tests compare that rectangle and then sample chosen pixels. Board holds the bitmap
 * and checks lists of Px samples. StyleCase rows pair a style with its expected inside rectangle
 * and pixels, so each style case runs on a fresh Board.
 */
#include "controls/scframes.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/gfx/bitmap.h"

namespace {

// Tests use this as the "not drawn" colour.
constexpr TColor kBack = RGB(1, 2, 3);

struct Px {
    int x, y;
    TColor Color;  // may be a system colour; compared after ColorToRGB
};

// A small off-screen bitmap filled with kBack.
struct Board {
    TBitmap Bitmap;
    explicit Board(int w = 6, int h = 6)
    {
        // A 24-bit format makes pixels read back as plain RGB, so ColorToRGB results compare
        // exactly.
        Bitmap.SetPixelFormat(pf24bit);
        Bitmap.SetSize(w, h);
        Bitmap.Canvas().Brush().SetColor(kBack);
        Bitmap.Canvas().FillRect(TRect{0, 0, w, h});
    }
    TCanvas& Canvas() { return Bitmap.Canvas(); }
    // The cast lets a read pixel compare with ColorToRGB's result type.
    TColorRef At(int x, int y) { return static_cast<TColorRef>(Bitmap.Canvas().Pixels(x, y)); }
    void Expect(std::initializer_list<Px> pixels, const std::string& what)
    {
        for (const Px& p : pixels)
            EXPECT_EQ(At(p.x, p.y), ColorToRGB(p.Color)) << what << " at (" << p.x << ", " << p.y << ")";
    }
};

struct StyleCase {
    // The style to draw, a label for failures, the expected inside rectangle and the pixels to
    // sample.
    TFrameStyle Style;
    const char* Name;
    TRect Inside;
    std::initializer_list<Px> Pixels;
};

// Corners, side middles and the first untouched pixel of each system-colour frame on 6 x 6.
TEST(ScFrames, StyledFramesInSystemColours)
{
    // Short names keep the pixel tables readable.
    const TColor sh = clBtnShadow, hl = clBtnHighlight, dk = cl3DDkShadow, lt = cl3DLight, tx = clBtnText;
    // Single-line styles (flat, status, popup) shrink the rectangle by 1 per side, giving
    // {1,1,5,5}; two-line styles shrink by 2, giving {2,2,4,4}. fsNone returns it unchanged.
    const StyleCase cases[] = {
        {fsNone, "none", {0, 0, 6, 6}, {{0, 0, kBack}, {5, 5, kBack}}},
        {fsFlat, "flat", {1, 1, 5, 5}, {{0, 0, dk}, {5, 0, dk}, {0, 5, dk}, {5, 5, dk}, {2, 0, dk}, {1, 1, kBack}}},
        {fsStatus, "status", {1, 1, 5, 5},
         {{0, 0, sh}, {2, 0, sh}, {0, 2, sh}, {5, 0, hl}, {0, 5, hl}, {5, 5, hl}, {5, 2, hl}, {2, 5, hl}, {1, 1, kBack}}},
        {fsPopup, "popup", {1, 1, 5, 5},
         {{0, 0, hl}, {2, 0, hl}, {0, 2, hl}, {5, 0, sh}, {0, 5, sh}, {5, 5, sh}, {1, 1, kBack}}},
        {fsFlatBold, "flat bold", {2, 2, 4, 4}, {{0, 0, sh}, {5, 5, sh}, {1, 1, sh}, {4, 1, sh}, {2, 2, kBack}}},
        {fsRaised, "raised", {2, 2, 4, 4},
         {{0, 0, lt}, {2, 0, lt}, {5, 0, dk}, {0, 5, dk}, {5, 5, dk}, {1, 1, hl}, {2, 1, hl}, {4, 1, sh}, {1, 4, sh},
          {4, 4, sh}, {2, 2, kBack}}},
        {fsLowered, "lowered", {2, 2, 4, 4},
         {{0, 0, sh}, {5, 0, hl}, {0, 5, hl}, {5, 5, hl}, {1, 1, dk}, {4, 1, lt}, {4, 4, lt}, {2, 2, kBack}}},
        {fsButtonUp, "button up", {2, 2, 4, 4},
         {{0, 0, hl}, {5, 0, dk}, {5, 5, dk}, {1, 1, lt}, {4, 1, sh}, {4, 4, sh}, {2, 2, kBack}}},
        {fsButtonDown, "button down", {2, 2, 4, 4},
         {{0, 0, tx}, {5, 0, tx}, {5, 5, tx}, {1, 1, sh}, {4, 4, sh}, {2, 2, kBack}}},
        // Etched: a highlight frame moved by (1, 1) under a shadow frame (groove), or the reverse.
        {fsGroove, "groove", {2, 2, 4, 4},
         {{0, 0, sh}, {2, 0, sh}, {4, 0, sh}, {5, 0, hl}, {0, 5, hl}, {5, 5, hl}, {1, 1, hl}, {2, 1, hl},
          {4, 1, sh}, {4, 4, sh}, {2, 4, sh}, {2, 5, hl}, {5, 2, hl}, {2, 2, kBack}}},
        {fsBump, "bump", {2, 2, 4, 4},
         {{0, 0, hl}, {4, 0, hl}, {5, 0, sh}, {0, 5, sh}, {5, 5, sh}, {1, 1, sh}, {4, 1, hl}, {4, 4, hl},
          {2, 2, kBack}}},
    };
    for (const auto& c : cases) {
        // A new Board per case, so no style sees another's pixels.
        Board b;
        EXPECT_EQ(DrawStyledFrame(b.Canvas(), TRect{0, 0, 6, 6}, c.Style), c.Inside) << c.Name;
        b.Expect(c.Pixels, c.Name);
    }
}

TEST(ScFrames, FrameSidesDrawOnlyTheAskedSidesAndShrinkThere)
{
    Board top;
    // With only the top side, just the top row is drawn in the upper-left colour, and only the top
    // edge moves in.
    EXPECT_EQ(DrawFrameSides(top.Canvas(), TRect{0, 0, 6, 6}, clRed, clBlue, SideBit(sdTop)), (TRect{0, 1, 6, 6}));
    top.Expect({{0, 0, clRed}, {5, 0, clRed}, {0, 1, kBack}, {5, 5, kBack}}, "top only");

    // clNone skips the lower-right lines but the rectangle still shrinks there.
    Board none;
    EXPECT_EQ(DrawFrameSides(none.Canvas(), TRect{0, 0, 6, 6}, clRed, clNone, AllSides), (TRect{1, 1, 5, 5}));
    none.Expect({{0, 5, clRed}, {5, 0, clRed}, {5, 1, kBack}, {1, 5, kBack}, {5, 5, kBack}}, "no lower right");

    Board bevel;
    // Three nested lines per side shrink the 6 x 6 rectangle by 3 each way, to the empty
    // {3,3,3,3}. The upper-left lines are red and the lower-right ones blue.
    EXPECT_EQ(DrawBevelLines(bevel.Canvas(), TRect{0, 0, 6, 6}, clRed, clBlue, 3, AllSides), (TRect{3, 3, 3, 3}));
    bevel.Expect({{2, 2, clRed}, {3, 3, clBlue}, {1, 4, clBlue}, {4, 1, clBlue}}, "bevel of three");
}

TEST(ScFrames, EtchedFrameOnTwoSidesSetsItsCornerPixelsFirst)
{
    Board b;
    // Groove is two pixels wide, so left moves 0 -> 2 and bottom 6 -> 4.
    const TRect inside = DrawStyledFrame(b.Canvas(), TRect{0, 0, 6, 6}, fsGroove, SideBit(sdLeft) | SideBit(sdBottom));
    EXPECT_EQ(inside, (TRect{2, 0, 6, 4}));
    const TColor sh = clBtnShadow, hl = clBtnHighlight;
    b.Expect({{0, 5, hl}, {1, 0, hl}, {5, 4, sh},            // the three corner touch-ups
              {0, 0, sh}, {1, 1, hl}, {1, 4, sh}, {5, 5, hl},  // the two frames
              {2, 0, kBack}, {5, 0, kBack}, {5, 3, kBack}},
             "groove left+bottom");
}

TEST(ScFrames, TintedFramesDeriveTheirColoursFromTheFace)
{
    // Silver (luminance 181): darkened by 50 -> grey 139, by 100 -> grey 86 (81 / 240 * 255),
    // lightened by 100 or 50 -> white (235 and 231 are both above ... 231 / 240 * 255 = 245.4).
    const TColor silver = RGB(192, 192, 192);
    const TColor d50 = RGB(139, 139, 139), d100 = RGB(86, 86, 86), l100 = RGB(255, 255, 255);
    const TColor l50 = RGB(245, 245, 245);
    // Same 6 x 6 cases drawn from a silver face colour; the d/l names give the shift and
    // direction.
    const StyleCase cases[] = {
        {fsFlat, "flat", {1, 1, 5, 5}, {{0, 0, d50}, {5, 5, d50}, {1, 1, kBack}}},
        {fsFlatBold, "flat bold", {2, 2, 4, 4}, {{0, 0, d50}, {4, 4, d50}, {2, 2, kBack}}},
        {fsStatus, "status", {1, 1, 5, 5}, {{0, 0, d50}, {5, 5, l100}, {5, 0, l100}}},
        {fsPopup, "popup", {1, 1, 5, 5}, {{0, 0, l100}, {5, 5, d50}}},
        {fsLowered, "lowered", {2, 2, 4, 4}, {{0, 0, d50}, {5, 5, l100}, {1, 1, d100}, {4, 4, l50}}},
        {fsRaised, "raised", {2, 2, 4, 4}, {{0, 0, l50}, {5, 5, d100}, {1, 1, l100}, {4, 4, d50}}},
        {fsButtonDown, "button down", {2, 2, 4, 4}, {{0, 0, d100}, {5, 5, d100}, {1, 1, d50}, {4, 4, d50}}},
        {fsGroove, "groove", {2, 2, 4, 4}, {{0, 0, d50}, {5, 5, l100}, {1, 1, l100}}},
        {fsBump, "bump", {2, 2, 4, 4}, {{0, 0, l100}, {5, 5, d50}, {1, 1, d50}}},
    };
    for (const auto& c : cases) {
        Board b;
        // The tinted version shrinks the rectangle exactly as the system-colour one does.
        EXPECT_EQ(DrawTintedStyledFrame(b.Canvas(), TRect{0, 0, 6, 6}, silver, c.Style), c.Inside) << c.Name;
        b.Expect(c.Pixels, c.Name);
    }
    // Button up: inner upper-left lightened by 40 -> luminance 221 -> 234.9 -> 235.
    Board up;
    // Button up is not in the table; it is drawn through DrawTintedButtonFrame.
    DrawTintedButtonFrame(up.Canvas(), TRect{0, 0, 6, 6}, silver, false);
    up.Expect({{0, 0, l100}, {5, 5, d100}, {1, 1, RGB(235, 235, 235)}, {4, 4, d50}}, "tinted button up");
}

TEST(ScFrames, OutlineDottedFocusAndRoundedFrames)
{
    Board outline;
    // A one-pixel outline on all sides shrinks the rectangle by 1 each way.
    EXPECT_EQ(DrawRectOutline(outline.Canvas(), TRect{0, 0, 6, 6}, clRed), (TRect{1, 1, 5, 5}));
    outline.Expect({{0, 0, clRed}, {5, 5, clRed}, {1, 1, kBack}}, "outline");

    Board dots;
    EXPECT_EQ(DrawDottedFocusRect(dots.Canvas(), TRect{0, 0, 6, 6}), (TRect{1, 1, 5, 5}));
    const TColor k = RGB(0, 0, 0);
    // Dots fall on alternate pixels: odd rows on the left column and odd columns on the top row,
    // while (0, 0) stays undrawn.
    dots.Expect({{0, 1, k}, {0, 3, k}, {0, 5, k}, {5, 1, k}, {5, 3, k}, {1, 0, k}, {3, 0, k}, {5, 0, k}, {1, 5, k},
                 {0, 0, kBack}, {0, 2, kBack}, {2, 0, kBack}, {2, 5, kBack}, {5, 2, kBack}, {1, 1, kBack}},
                "dotted");

    Board round;
    // The corner three pixels stay undrawn and (1, 1) closes the corner, so the frame takes two
    // pixels per side.
    EXPECT_EQ(DrawRoundedFlatFrame(round.Canvas(), TRect{0, 0, 6, 6}, clRed, AllSides), (TRect{2, 2, 4, 4}));
    round.Expect({{0, 0, kBack}, {1, 0, kBack}, {0, 1, kBack}, {2, 0, clRed}, {3, 0, clRed}, {4, 0, kBack},
                  {0, 2, clRed}, {0, 4, kBack}, {1, 1, clRed}, {4, 1, clRed}, {4, 4, clRed}, {1, 4, clRed},
                  {5, 3, clRed}, {3, 5, clRed}, {2, 2, kBack}},
                 "rounded");
    // Without the top side the side lines run to the top edge and no top corners are set.
    Board open;
    EXPECT_EQ(DrawRoundedFlatFrame(open.Canvas(), TRect{0, 0, 6, 6}, clRed,
                                   SideBit(sdLeft) | SideBit(sdRight) | SideBit(sdBottom)),
              (TRect{2, 0, 4, 4}));
    open.Expect({{0, 0, clRed}, {1, 1, kBack}, {3, 0, kBack}, {1, 4, clRed}}, "rounded without top");
}

TEST(ScFrames, ControlBordersStackOuterGapAndInner)
{
    // Raised takes 2 pixels, the blue ring 1 and the red flat ring 1, so the inside is {4,4,6,6}.
    Board b(10, 10);
    const TRect inside = DrawControlBorders(b.Canvas(), TRect{0, 0, 10, 10}, fsRaised, fsFlat, 1, AllSides, 1, clBlue,
                                            clWhite, clBlack, clRed, 0, clYellow, clGreen, false, false);
    EXPECT_EQ(inside, (TRect{4, 4, 6, 6}));
    b.Expect({{0, 0, cl3DLight}, {1, 1, clBtnHighlight}, {2, 2, clBlue}, {7, 2, clBlue}, {3, 3, clRed},
              {6, 6, clRed}, {4, 4, kBack}},
             "raised + gap + flat");

    // Cut inner corners leave the corner pixels of the inner ring alone; the flat colour
    // is shifted by the adjustment first (silver darkened by 50 -> grey 139).
    Board cut(8, 8);
    // The status bevel is 2 pixels wide in black and white; then the flat ring at 2, so the inside
    // starts at 3.
    const TRect cutInside = DrawControlBorders(cut.Canvas(), TRect{0, 0, 8, 8}, fsStatus, fsFlat, 0, AllSides, 2,
                                               clBlue, clWhite, clBlack, RGB(192, 192, 192), -50, clYellow, clGreen,
                                               false, true);
    EXPECT_EQ(cutInside, (TRect{3, 3, 5, 5}));
    const TColor g = RGB(139, 139, 139);
    cut.Expect({{0, 0, clBlack}, {1, 1, clBlack}, {7, 7, clWhite}, {6, 6, clWhite}, {2, 2, kBack}, {5, 2, kBack},
                {3, 2, g}, {2, 3, g}, {5, 4, g}, {4, 5, g}, {3, 3, kBack}},
               "status bevel 2 + cut flat");

    // Rounded outer border, opaque: the parent colour at the cut-off corners, then the
    // control colour (no gap, no inner border) under the rounded line.
    Board rounded(8, 8);
    // Parent green fills the cut-off corners, the red line follows the rounded edge and yellow
    // lies under it, leaving {2,2,6,6}.
    const TRect rInside = DrawControlBorders(rounded.Canvas(), TRect{0, 0, 8, 8}, fsFlatRounded, fsNone, 0, AllSides,
                                             1, clBlue, clWhite, clBlack, clRed, 0, clYellow, clGreen, false, false);
    EXPECT_EQ(rInside, (TRect{2, 2, 6, 6}));
    rounded.Expect({{0, 0, clGreen}, {1, 0, clGreen}, {2, 0, clRed}, {1, 1, clRed}, {2, 1, clYellow},
                    {6, 6, clRed}, {6, 5, clYellow}, {2, 2, kBack}},
                   "rounded outer");
}

TEST(ScFrames, EditFrameHidesTheSystemBorderThenFrames)
{
    Board flat(100, 21);
    // The outer ring is red and the next ring yellow over the whole 100 x 21 edge; from (2, 2)
    // inward nothing is drawn.
    DrawEditFrame(flat.Canvas(), 100, 21, fsFlat, clYellow, clRed, AllSides, false);
    flat.Expect({{0, 0, clRed}, {99, 20, clRed}, {50, 0, clRed}, {0, 10, clRed}, {1, 1, clYellow}, {98, 19, clYellow},
                 {50, 1, clYellow}, {2, 2, kBack}},
                "flat edit");

    // Keeping the background leaves the inner ring; a non-window colour tints the frame.
    Board tinted(10, 10);
    // A true last argument keeps the background, so (1, 1) stays kBack. The status frame is tinted
    // from silver: grey 139 at the top left, white at the bottom right.
    DrawEditFrame(tinted.Canvas(), 10, 10, fsStatus, RGB(192, 192, 192), clRed, AllSides, true);
    tinted.Expect({{0, 0, RGB(139, 139, 139)}, {9, 9, clWhite}, {1, 1, kBack}}, "tinted status edit");

    Board system(10, 10);
    // With clWindow the lowered frame is drawn in system colours, two rings deep.
    DrawEditFrame(system.Canvas(), 10, 10, fsLowered, clWindow, clRed, AllSides, false);
    system.Expect({{0, 0, clBtnShadow}, {1, 1, cl3DDkShadow}, {8, 8, cl3DLight}, {9, 9, clBtnHighlight}},
                  "system lowered edit");
}

}  // namespace
