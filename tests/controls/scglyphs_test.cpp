#include "controls/scglyphs.h"

#include <gtest/gtest.h>

#include "platform/gfx/bitmap.h"

namespace {

struct Ink {
    int Count = 0;
    TRect Box{1000, 1000, -1000, -1000};  // bounding box of the inked pixels, right/bottom exclusive
};

// Draws a glyph on a white 16 x 20 bitmap and collects the pixels of the given colour.
template <class F>
Ink DrawAndScan(F draw, TColor ink)
{
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(16, 20);
    b.Canvas().Brush().SetColor(clWhite);
    b.Canvas().FillRect(TRect{0, 0, 16, 20});
    b.Canvas().Brush().SetColor(clLime);
    draw(b.Canvas());
    EXPECT_EQ(b.Canvas().Brush().Color(), clLime);  // the brush colour is restored
    EXPECT_EQ(b.Canvas().Pen().Style(), psSolid);
    Ink out;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 16; ++x)
            if (static_cast<TColorRef>(b.Canvas().Pixels(x, y)) == ColorToRGB(ink)) {
                ++out.Count;
                out.Box = {std::min(out.Box.Left, x), std::min(out.Box.Top, y), std::max(out.Box.Right, x + 1),
                           std::max(out.Box.Bottom, y + 1)};
            }
    return out;
}

// Centre of (0, 0, 16, 20): cx = 8, cy = 10 - 1 (even height).
TEST(ScGlyphs, ClassicDropDownArrowSitsBelowTheCentre)
{
    const TRect r{0, 0, 16, 20};
    // Triangle (8, 11), (5, 7), (12, 7): inside its bounding box, apex row narrower than the base.
    const Ink up = DrawAndScan([&](TCanvas& c) { DrawDropDownArrow(c, r, false, false, true); }, clBlack);
    ASSERT_GT(up.Count, 6);
    EXPECT_GE(up.Box.Left, 5);
    EXPECT_LE(up.Box.Right, 12);
    EXPECT_GE(up.Box.Top, 7);
    EXPECT_LE(up.Box.Bottom, 11);
    // Down moves the same shape by (1, 1).
    const Ink down = DrawAndScan([&](TCanvas& c) { DrawDropDownArrow(c, r, false, true, true); }, clBlack);
    EXPECT_EQ(down.Count, up.Count);
    EXPECT_EQ(down.Box, (TRect{up.Box.Left + 1, up.Box.Top + 1, up.Box.Right + 1, up.Box.Bottom + 1}));
    // Disabled draws in the button shadow colour.
    const Ink off = DrawAndScan([&](TCanvas& c) { DrawDropDownArrow(c, r, false, false, false); }, clBtnShadow);
    EXPECT_EQ(off.Count, up.Count);
}

TEST(ScGlyphs, ClassicSpinArrowsPointTheirWay)
{
    const TRect r{0, 0, 16, 20};
    // Centre (8, 9), moved: up/down cy + 2 -> (8, 11); left/right cx - 2 -> (6, 9).
    const struct {
        uint8_t Direction;
        TRect Hull;  // the polygon's bounding box
    } cases[] = {{0, {4, 6, 12, 11}}, {1, {5, 8, 12, 12}}, {2, {6, 5, 10, 13}}, {3, {6, 5, 10, 13}}};
    for (const auto& c : cases) {
        const Ink ink = DrawAndScan([&](TCanvas& cv) { DrawSpinArrow(cv, r, false, c.Direction, false, true); },
                                    clBlack);
        ASSERT_GT(ink.Count, 4) << int(c.Direction);
        EXPECT_GE(ink.Box.Left, c.Hull.Left) << int(c.Direction);
        EXPECT_GE(ink.Box.Top, c.Hull.Top) << int(c.Direction);
        EXPECT_LE(ink.Box.Right, c.Hull.Right) << int(c.Direction);
        EXPECT_LE(ink.Box.Bottom, c.Hull.Bottom) << int(c.Direction);
    }
    // Pressed (and enabled) shifts by (1, 1); an unknown direction draws nothing.
    const Ink plain = DrawAndScan([&](TCanvas& c) { DrawSpinArrow(c, r, false, 0, false, true); }, clBlack);
    const Ink pressed = DrawAndScan([&](TCanvas& c) { DrawSpinArrow(c, r, false, 0, true, true); }, clBlack);
    EXPECT_EQ(pressed.Box, (TRect{plain.Box.Left + 1, plain.Box.Top + 1, plain.Box.Right + 1, plain.Box.Bottom + 1}));
    const Ink pressedOff = DrawAndScan([&](TCanvas& c) { DrawSpinArrow(c, r, false, 0, true, false); }, clBtnShadow);
    EXPECT_EQ(pressedOff.Box, plain.Box);
    EXPECT_EQ(DrawAndScan([&](TCanvas& c) { DrawSpinArrow(c, r, false, 9, false, true); }, clBlack).Count, 0);
}

}  // namespace
