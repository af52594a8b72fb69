/*
 * Checks the image and panel controls by placing them on a white 300 x 200 form and reading back
 * their geometry and the colours actually painted. Each test gets a new form from SetUp. TearDown
 * destroys that form and its controls before the base fixture tears down. Add<T> creates a control
 * with the form as owner, parents it to the form or to a given container, and sets its bounds.
 * FillSample provides a known 4 x 2 bitmap, so the image tests can find each picture pixel on
 * screen. Results are compared through DestRect, BoundsRect, PixelAt, CountColor and InkBox.
 */
#include <memory>

#include "platform/rtl/sysutils.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/hints.h"
#include "platform/ui/typinfo.h"
#include "tests/platform/ui/surfacescan.h"
#include "tests/platform/ui/uitest.h"

namespace {
// Fixture that owns one form per test, so controls added by one test never leak into the next.
class ExtCtrlsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The form is recreated in every SetUp, so bounds and colour start from the same 300 x 200
        // white state each time.
        form.reset(new TForm(Application));
        form->SetBounds(0, 0, 300, 200);
        form->SetColor(clWhite);
    }
    void TearDown() override
    {
        // Resetting first destroys the form and every control it owns while the base fixture is
        // still set up.
        form.reset();
        UiTest::TearDown();
    }
    // Parent defaults to the form; passing a container such as a panel nests the control inside
    // it, and the bounds are then relative to that container.
    template <class T>
    T* Add(int X, int Y, int W, int H, TWinControl* Parent = nullptr)
    {
        // The form is passed as owner, so the caller never deletes the returned control; it goes
        // when the form is reset.
        auto* c = new T(form.get());
        c->SetParent(Parent != nullptr ? Parent : form.get());
        c->SetBounds(X, Y, W, H);
        return c;
    }
    std::unique_ptr<TForm> form;
};

// A 4 x 2 bitmap: top row red, green, blue, black; bottom row grey, white, yellow, grey.
void FillSample(TBitmap& b)
{
    b.SetSize(4, 2);
    const TColor top[4] = {clRed, clLime, clBlue, clBlack};
    const TColor bottom[4] = {clGray, clWhite, clYellow, clGray};
    for (int x = 0; x < 4; ++x) {
        b.Canvas().SetPixels(x, 0, top[x]);
        b.Canvas().SetPixels(x, 1, bottom[x]);
    }
}
}  // namespace

// DestRect is the rectangle the picture is drawn into within the 100 x 50 control. Centred 40 x 20
// gives ((100-40)/2, (50-20)/2) = (30, 15). Proportional 40 x 10 scales by the smaller factor
// 100/40 = 2.5 to 100 x 25. Proportional 120 x 100 uses min(100/120, 50/100) = 0.5, giving 60 x
// 50. Centred 200 x 50 gives (100-200)/2 = -50.
TEST_F(ExtCtrlsTest, ImagePlacesItsPictureByCenterStretchAndProportional)
{
    auto* image = Add<TImage>(0, 0, 100, 50);
    struct Case {
        int PicW, PicH;
        bool Center, Stretch, Proportional;
        TRect Dest;
    };
    for (const Case& c : {
             Case{40, 20, false, false, false, Rect(0, 0, 40, 20)},
             Case{40, 20, true, false, false, Rect(30, 15, 70, 35)},
             Case{40, 20, false, true, false, Rect(0, 0, 100, 50)},
             Case{40, 10, false, true, true, Rect(0, 0, 100, 25)},      // wide: fits the width
             Case{40, 10, true, true, true, Rect(0, 12, 100, 37)},      // centred leftover 25 -> 12
             Case{10, 40, false, true, true, Rect(0, 0, 12, 50)},       // tall: fits the height
             Case{40, 20, false, false, true, Rect(0, 0, 40, 20)},      // proportional never enlarges alone
             Case{300, 100, false, false, true, Rect(0, 0, 100, 33)},   // but shrinks what overflows
             Case{120, 100, false, false, true, Rect(0, 0, 60, 50)},    // wider, yet the height limits
             Case{200, 50, true, false, false, Rect(-50, 0, 150, 50)},  // centred larger picture overhangs
         }) {
        // One image is reused for every case; all three flags are set each time, so no case
        // inherits the previous one's settings.
        image->Picture().Bitmap()->SetSize(c.PicW, c.PicH);
        image->SetCenter(c.Center);
        image->SetStretch(c.Stretch);
        image->SetProportional(c.Proportional);
        // The streamed size and flags name the failing case, since the ten rows share one
        // assertion.
        EXPECT_EQ(image->DestRect(), c.Dest) << c.PicW << "x" << c.PicH << " " << c.Center << c.Stretch
                                             << c.Proportional;
    }
}

// A fuchsia patch lies under the image, so a transparent pixel shows as Rgb(255, 0, 255) rather
// than the form's white.
TEST_F(ExtCtrlsTest, ImagePaintsTheBitmapAndLeavesOutItsTransparentColour)
{
    auto* under = Add<TPatch>(0, 0, 300, 200);
    under->SetColor(clFuchsia);
    auto* image = Add<TImage>(10, 20, 8, 4);
    FillSample(*image->Picture().Bitmap());
    // The 8 x 4 control and the 4 x 2 picture make each picture pixel 2 x 2. For example, form
    // point (13, 21) is control (3, 1), which is picture pixel (1, 0), the lime one.
    image->SetStretch(true);  // each picture pixel becomes 2 x 2
    form->Show();
    struct Case {
        int X, Y;
        TColorRef Opaque, Transparent;
    };
    // The transparent colour is the bottom-left pixel's grey, wherever it occurs.
    for (const Case& c : {Case{10, 20, Rgb(255, 0, 0), Rgb(255, 0, 0)}, Case{13, 21, Rgb(0, 255, 0), Rgb(0, 255, 0)},
                          Case{17, 21, Rgb(0, 0, 0), Rgb(0, 0, 0)}, Case{11, 23, Rgb(128, 128, 128), Rgb(255, 0, 255)},
                          Case{13, 22, Rgb(255, 255, 255), Rgb(255, 255, 255)},
                          Case{17, 23, Rgb(128, 128, 128), Rgb(255, 0, 255)}}) {
        // Transparency is toggled on the same image for each point, so the only difference between
        // the two expectations is the transparent flag.
        image->SetTransparent(false);
        EXPECT_EQ(form->PixelAt(c.X, c.Y), c.Opaque) << c.X << "," << c.Y;
        image->SetTransparent(true);
        EXPECT_EQ(form->PixelAt(c.X, c.Y), c.Transparent) << c.X << "," << c.Y;
    }
    // A picture smaller than the control leaves the rest to what lies behind.
    image->SetStretch(false);
    image->SetTransparent(false);
    // Without stretch the picture keeps its 4 x 2 size at the top left. (14, 20) is control column
    // 4, just past the picture, so the fuchsia patch shows there.
    EXPECT_EQ(form->PixelAt(10, 20), Rgb(255, 0, 0));
    EXPECT_EQ(form->PixelAt(14, 20), Rgb(255, 0, 255));
}

// Reading Canvas on an empty image creates a bitmap of the control's size, and drawing on that
// bitmap shows on the form.
TEST_F(ExtCtrlsTest, ImageCanvasMakesABitmapOfTheControlSizeAndDrawingShows)
{
    auto* image = Add<TImage>(30, 40, 20, 10);
    form->Show();
    // Nothing is loaded yet, so the check below proves that the Canvas call itself created the
    // graphic.
    EXPECT_EQ(image->Picture().Graphic(), nullptr);
    TCanvas& c = image->Canvas();
    ASSERT_NE(dynamic_cast<TBitmap*>(image->Picture().Graphic()), nullptr);
    EXPECT_EQ(image->Picture().Width(), 20);
    EXPECT_EQ(image->Picture().Height(), 10);
    c.Brush().SetColor(clNavy);
    c.FillRect(Rect(0, 0, 20, 10));
    c.SetPixels(5, 5, clYellow);
    // (30, 40) is the control's top left, filled navy (0, 0, 128). (35, 45) is canvas pixel (5,
    // 5), set to yellow.
    EXPECT_EQ(form->PixelAt(30, 40), Rgb(0, 0, 128));
    EXPECT_EQ(form->PixelAt(35, 45), Rgb(255, 255, 0));
    // AutoSize takes the picture's size.
    image->Picture().Bitmap()->SetSize(7, 3);
    image->SetAutoSize(true);
    // With AutoSize the bounds keep their top left (30, 40) and take the 7 x 3 picture size: right
    // 30 + 7 = 37, bottom 40 + 3 = 43.
    EXPECT_EQ(image->BoundsRect(), Rect(30, 40, 37, 43));
    // A later change of picture size resizes the control again, to 30 + 9 = 39 by 40 + 6 = 46.
    image->Picture().Bitmap()->SetSize(9, 6);
    EXPECT_EQ(image->BoundsRect(), Rect(30, 40, 39, 46));
    // An icon has no canvas to draw on.
    TIcon icon;
    icon.SetHandle(LoadIcon(nullptr, IDI_APPLICATION));
    image->Picture().SetGraphic(&icon);
    // Once the graphic is an icon rather than a bitmap, asking for the canvas throws
    // EInvalidOperation instead of replacing the icon.
    EXPECT_THROW(image->Canvas(), EInvalidOperation);
}

TEST_F(ExtCtrlsTest, ImageShowsAnIconThroughItsMaskAndTakesClicksAndHints)
{
    // A 4 x 4 icon: red on the right, while its mask keeps the background on the left
    // (where the colour image is black, as icons have it).
    TBitmap colour, mask;
    colour.SetSize(4, 4);
    colour.Canvas().Brush().SetColor(clRed);
    colour.Canvas().FillRect(Rect(2, 0, 4, 4));
    // The mask is monochrome: white where the background should show (left two columns) and black
    // where the colour image is drawn.
    mask.SetMonochrome(true);
    mask.SetSize(4, 4);
    mask.Canvas().Brush().SetColor(clBlack);
    mask.Canvas().FillRect(Rect(0, 0, 4, 4));
    mask.Canvas().Brush().SetColor(clWhite);
    mask.Canvas().FillRect(Rect(0, 0, 2, 4));
    ICONINFO info;
    info.hbmMask = mask.Handle();
    info.hbmColor = colour.Handle();
    TIcon icon;
    // CreateIconIndirect builds the icon from the mask and colour bitmaps, which must stay alive
    // until this call.
    icon.SetHandle(CreateIconIndirect(&info));
    auto* image = Add<TImage>(50, 50, 4, 4);
    image->Picture().SetGraphic(&icon);
    int clicks = 0;
    image->OnClick = [&](TObject*) { ++clicks; };
    image->SetHint("the icon");
    image->SetShowHint(true);
    form->Show();
    // (50, 50) lies in the masked left half, so the white form shows through. (53, 53) lies in the
    // red right half.
    EXPECT_EQ(form->PixelAt(50, 50), Rgb(255, 255, 255));
    EXPECT_EQ(form->PixelAt(53, 53), Rgb(255, 0, 0));
    ClickAt(form.get(), 52, 52);
    EXPECT_EQ(clicks, 1);
    InputMouseMove(form.get(), 53, 52);
    // Advancing the clock by HintPause after the move should be just enough for the hint window to
    // appear.
    Advance(Application->HintPause());
    ASSERT_TRUE(Application->HintShowing());
    EXPECT_EQ(Application->HintWindow()->Caption(), "the icon");
}

// The panel is 40 x 30 at (10, 10), so its right column is x = 49 and its bottom row is y = 39.
TEST_F(ExtCtrlsTest, PanelDrawsBevelsBorderAndFace)
{
    auto* panel = Add<TPanel>(10, 10, 40, 30);
    form->Show();
    const TColorRef hi = Sys(clBtnHighlight), sh = Sys(clBtnShadow), face = Sys(clBtnFace);
    // Default: one raised line, light at the top and left, shadow at the right and bottom.
    EXPECT_EQ(form->PixelAt(10, 10), hi);
    // The left highlight runs down to y = 38; the bottom row at y = 39 belongs to the shadow, even
    // in the left column.
    EXPECT_EQ(form->PixelAt(10, 38), hi);
    EXPECT_EQ(form->PixelAt(10, 39), sh);
    // Likewise the top highlight stops at x = 48, and the shadow takes the whole right column.
    EXPECT_EQ(form->PixelAt(48, 10), hi);
    EXPECT_EQ(form->PixelAt(49, 10), sh);
    EXPECT_EQ(form->PixelAt(49, 39), sh);
    EXPECT_EQ(form->PixelAt(11, 11), face);

    // Outer raised 2, border 3 in a custom colour, inner lowered 2: rows from the top.
    panel->SetBevelWidth(2);
    panel->SetBorderWidth(3);
    panel->SetBevelInner(bvLowered);
    panel->SetColor(clAqua);
    const TColorRef aqua = Rgb(0, 255, 255);
    // Reading down column x = 30 from y = 10: two highlight rows of the raised bevel, three aqua
    // border rows, two shadow rows (the top of the lowered bevel), then the aqua face.
    const TColorRef column[] = {hi, hi, aqua, aqua, aqua, sh, sh, aqua};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(form->PixelAt(30, 10 + i), column[i]) << i;
    // From the bottom: shadow of the raised bevel, border, light of the lowered one.
    const TColorRef bottom[] = {sh, sh, aqua, aqua, aqua, hi, hi, aqua};
    // From y = 39 upward the order mirrors this: raised shadow, border, then the lowered bevel's
    // highlight.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(form->PixelAt(30, 39 - i), bottom[i]) << i;
    panel->SetBevelOuter(bvNone);
    panel->SetBevelInner(bvNone);
    panel->SetBorderWidth(0);
    // With no bevels and no border, every one of the 40 * 30 = 1200 pixels is face colour.
    EXPECT_EQ(CountColor(form.get(), panel->BoundsRect(), aqua), 40 * 30);
}

// An alClient child fills the panel's client area, so its inset measures bevels, border and window
// border together.
TEST_F(ExtCtrlsTest, PanelAlignsChildrenInsideBevelsBorderAndWindowBorder)
{
    auto* panel = Add<TPanel>(0, 0, 100, 80);
    auto* child = Add<TPatch>(0, 0, 10, 10, panel);
    child->SetAlign(alClient);
    struct Case {
        TPanelBevel Outer, Inner;
        int BevelWidth, BorderWidth;
        TBorderStyle Style;
        int Inset;  // on every side, from the panel's outer edge
    };
    // Inset is outer bevel + border + inner bevel + window border: raised 2 + border 3 + lowered 2
    // = 7; bvNone + border 6 + bvSpace 1 = 7; raised 1 with bsSingle gives 3.
    for (const Case& c : {Case{bvRaised, bvNone, 1, 0, bsNone, 1}, Case{bvNone, bvNone, 1, 0, bsNone, 0},
                          Case{bvRaised, bvLowered, 2, 3, bsNone, 7}, Case{bvNone, bvSpace, 1, 6, bsNone, 7},
                          Case{bvRaised, bvNone, 1, 0, bsSingle, 3}}) {
        panel->SetBevelOuter(c.Outer);
        panel->SetBevelInner(c.Inner);
        panel->SetBevelWidth(c.BevelWidth);
        panel->SetBorderWidth(c.BorderWidth);
        panel->SetBorderStyle(c.Style);
        const TPoint o = FormPointOf(child, 0, 0), p = FormPointOf(panel, 0, 0);
        const TRect nc = panel->NonClientMargins();
        // Adding the panel's non-client left and top margins to the difference of the two form
        // points gives the child's distance from the panel's outer edge.
        EXPECT_EQ(Point(o.X - p.X + nc.Left, o.Y - p.Y + nc.Top), Point(c.Inset, c.Inset)) << c.Inset;
        EXPECT_EQ(child->Width(), 100 - 2 * c.Inset);
        EXPECT_EQ(child->Height(), 80 - 2 * c.Inset);
    }
    EXPECT_NE(panel->ControlStyle() & csAcceptsControls, 0u);
    // The enum properties are read and written by name through the type-info helpers, just as a
    // streamed form would set them.
    EXPECT_EQ(GetEnumProp(panel, "BevelOuter"), "bvRaised");
    SetEnumProp(panel, "ParentBackground", "False");
    EXPECT_EQ(panel->ControlStyle() & csParentBackground, 0u);
}

TEST_F(ExtCtrlsTest, PanelAutoSizeFitsItsChildren)
{
    auto* panel = Add<TPanel>(5, 5, 200, 100);
    // Border 2 plus the default raised bevel of 1 makes an inset of 3 on each side.
    panel->SetBorderWidth(2);  // with the raised bevel: 3 pixels each side
    auto* a = Add<TPatch>(3, 3, 30, 20, panel);
    Add<TPatch>(20, 10, 40, 50, panel);
    panel->SetAutoSize(true);
    // The farthest child edges are at 20 + 40 = 60 and 10 + 50 = 60. Adding the 3-pixel inset on
    // the far side gives 63 x 63 from (5, 5).
    EXPECT_EQ(panel->BoundsRect(), Rect(5, 5, 5 + 60 + 3, 5 + 60 + 3));
    // An aligned child that grows makes the panel grow.
    a->SetAlign(alTop);
    a->SetHeight(70);
    // The alTop child's new height of 70 sets the panel's height: 3 + 70 + 3 = 76.
    EXPECT_EQ(panel->Height(), 3 + 70 + 3);
}

TEST_F(ExtCtrlsTest, PanelCaptionSitsInTheMiddleOfTheHeightByAlignment)
{
    auto* panel = Add<TPanel>(0, 0, 200, 60);
    panel->SetBevelOuter(bvNone);
    panel->Font().SetHeight(-16);
    MakeMono(panel->Font());
    panel->SetCaption("Panel");
    form->Show();
    const TSize text = TextSize(panel->Font(), "Panel");
    // The caption is centred vertically in the 60-pixel height whatever the horizontal alignment.
    const int top = (60 - text.cy) / 2;
    struct Case {
        TAlignment Alignment;
        int Left;
    };
    for (const Case& c : {Case{taLeftJustify, 0}, Case{taCenter, (200 - text.cx) / 2}, Case{taRightJustify, 200 - text.cx}}) {
        panel->SetAlignment(c.Alignment);
        // InkBox bounds the pixels that differ from the button face, which is the painted caption.
        // Three pixels of left slack allow for a glyph's side bearing.
        const TRect ink = InkBox(form.get(), panel->BoundsRect(), Sys(clBtnFace));
        ASSERT_FALSE(IsRectEmpty(ink));
        EXPECT_GE(ink.Left, c.Left) << int(c.Alignment);
        EXPECT_LE(ink.Left, c.Left + 3) << int(c.Alignment);
        EXPECT_LE(ink.Right, c.Left + text.cx);
        EXPECT_GE(ink.Top, top);
        EXPECT_LE(ink.Bottom, top + text.cy);
    }
    panel->SetCaption("");
    // An empty caption paints nothing, so the ink box comes back empty.
    EXPECT_TRUE(IsRectEmpty(InkBox(form.get(), panel->BoundsRect(), Sys(clBtnFace))));
}
