/*
 * Tests TLabel sizing, drawing, accelerator focus handoff and property access by name, each on a
 * white 300 by 200 form that SetUp creates and TearDown releases. AddLabel places an auto-sized
 * label, and AddBox turns one into a fixed yellow box with a mono font, so pixel scans find the
 * text as non-yellow ink. Geometry checks read bounds without showing the form. Pixel checks call
 * form->Show() first.
 */
#include <memory>

#include "platform/ui/label.h"
#include "platform/ui/typinfo.h"
#include "tests/platform/ui/surfacescan.h"
#include "tests/platform/ui/uitest.h"

namespace {
class LabelTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form.reset(new TForm(Application));
        form->SetBounds(0, 0, 300, 200);
        form->SetColor(clWhite);
    }
    void TearDown() override
    {
        // Released before the base teardown so the form and its labels go while the base fixture
        // is still set up.
        form.reset();
        UiTest::TearDown();
    }
    TLabel* AddLabel(const std::string& Caption, int X = 10, int Y = 10)
    {
        auto* l = new TLabel(form.get());
        l->SetParent(form.get());
        // These 65 by 17 bounds stay when AutoSize is off, which the last check of the second test
        // relies on (10 + 65 = 75, 150 + 17 = 167); with AutoSize on, the caption set next resizes
        // the label.
        l->SetBounds(X, Y, 65, 17);
        l->SetCaption(Caption);
        return l;
    }
    // A fixed-size label showing its text in black on yellow without smoothing.
    TLabel* AddBox(const std::string& Caption, const TRect& R)
    {
        // Starts with an empty caption and sets the real one last, once AutoSize is off and the
        // bounds, colour and font are fixed.
        auto* l = AddLabel("");
        l->SetAutoSize(false);
        l->SetBoundsRect(R);
        l->SetColor(clYellow);
        l->Font().SetHeight(-16);
        MakeMono(l->Font());
        l->SetCaption(Caption);
        return l;
    }
    std::unique_ptr<TForm> form;
};
}  // namespace

TEST_F(LabelTest, AutoSizeMeasuresTheTextAsDrawnWithoutPrefixes)
{
    struct Case {
        const char* Caption;
        bool ShowAccelChar;
        const char* Measured;
    };
    // Measured is the string the size must match: with ShowAccelChar a single "&" is dropped and
    // "&&" becomes one "&", and without it the ampersand is measured. An empty caption and a lone
    // "&" both measure as one space, so the label keeps a line's height.
    for (const Case& c : {Case{"Hello", true, "Hello"}, Case{"&Save", true, "Save"}, Case{"&Save", false, "&Save"},
                          Case{"a&&b", true, "a&b"}, Case{"", true, " "}, Case{"&", true, " "}}) {
        TLabel* l = AddLabel("x");
        l->SetShowAccelChar(c.ShowAccelChar);
        l->SetCaption(c.Caption);
        const TSize want = TextSize(l->Font(), c.Measured);
        EXPECT_EQ(l->Width(), want.cx) << c.Caption;
        EXPECT_EQ(l->Height(), want.cy) << c.Caption;
        // Auto-sizing left-justified text grows rightward and leaves Left alone.
        EXPECT_EQ(l->Left(), 10);
        // Deleted per case so earlier labels do not pile up on the form.
        delete l;
    }
}

TEST_F(LabelTest, AutoSizeKeepsTheRightEdgeOfRightJustifiedTextAndWrapsDownward)
{
    TLabel* right = AddLabel("ab", 200, 10);
    right->SetAlignment(taRightJustify);
    // The right edge is 200 plus the width of "ab"; the longer caption must grow the label
    // leftward from it.
    const int edge = right->Left() + right->Width();
    right->SetCaption("abcdefgh");
    EXPECT_EQ(right->Left() + right->Width(), edge);
    EXPECT_GT(right->Width(), TextSize(right->Font(), "ab").cx);

    TLabel* left = AddLabel("ab", 10, 40);
    left->SetCaption("abcdefgh");
    EXPECT_EQ(left->Left(), 10);

    // Word wrap keeps the width as the limit and adds lines below.
    TLabel* wrap = AddLabel("", 10, 80);
    // AutoSize is off while the width is set and wrapping is turned on, so that the 60-pixel width
    // becomes the wrap limit once AutoSize is turned back on.
    wrap->SetAutoSize(false);
    wrap->SetBounds(10, 80, 60, 17);
    wrap->SetWordWrap(true);
    wrap->SetCaption("one two three four five");
    wrap->SetAutoSize(true);
    const int line = TextSize(wrap->Font(), "one").cy;
    EXPECT_LE(wrap->Width(), 60);
    // Five words cannot fit in 60 pixels on fewer than three lines, and the height must be a whole
    // number of lines.
    EXPECT_GE(wrap->Height(), 3 * line);
    EXPECT_EQ(wrap->Height() % line, 0);
    EXPECT_EQ(wrap->Top(), 80);

    // Without AutoSize the bounds stay whatever the caption.
    TLabel* fixed = AddLabel("", 10, 150);
    fixed->SetAutoSize(false);
    fixed->SetCaption("a much longer caption than the box");
    EXPECT_EQ(fixed->BoundsRect(), Rect(10, 150, 75, 167));
}

TEST_F(LabelTest, OpaqueLabelFillsItsColourAndTransparentOneShowsWhatLiesBehind)
{
    // The blue patch spans x 100 to 120, and the label box from x 90 to 190 covers it at x 110 but
    // only white form at x 150.
    auto* patch = new TPatch(form.get());
    patch->SetParent(form.get());
    patch->SetBounds(100, 10, 20, 40);
    patch->SetColor(clBlue);
    TLabel* l = AddBox("", Rect(90, 20, 190, 40));
    form->Show();
    EXPECT_EQ(form->PixelAt(110, 25), Rgb(255, 255, 0));  // over the patch
    EXPECT_EQ(form->PixelAt(150, 25), Rgb(255, 255, 0));
    l->SetTransparent(true);
    // Transparent: the patch shows blue at x 110 and the form shows white at x 150.
    EXPECT_EQ(form->PixelAt(110, 25), Rgb(0, 0, 255));
    EXPECT_EQ(form->PixelAt(150, 25), Rgb(255, 255, 255));
    l->SetTransparent(false);
    EXPECT_EQ(form->PixelAt(110, 25), Rgb(255, 255, 0));
}

TEST_F(LabelTest, AlignmentAndLayoutPlaceTheTextInTheBox)
{
    const TRect box = Rect(20, 20, 220, 100);
    TLabel* l = AddBox("Mid", box);
    form->Show();
    const TSize text = TextSize(l->Font(), "Mid");
    struct Case {
        TAlignment Alignment;
        TTextLayout Layout;
        int Left, Top;  // where the text's cell starts inside the box
    };
    // Integer division centres the cell; a box 200 wide and text 30 wide gives cx = 85.
    const int cx = (box.Width() - text.cx) / 2, cy = (box.Height() - text.cy) / 2;
    for (const Case& c : {Case{taLeftJustify, tlTop, 0, 0}, Case{taRightJustify, tlTop, box.Width() - text.cx, 0},
                          Case{taCenter, tlCenter, cx, cy}, Case{taLeftJustify, tlBottom, 0, box.Height() - text.cy}}) {
        l->SetAlignment(c.Alignment);
        l->SetLayout(c.Layout);
        // The text's ink inside the box is found as the pixels that differ from the yellow fill.
        const TRect ink = InkBox(form.get(), box, Rgb(255, 255, 0));
        ASSERT_FALSE(IsRectEmpty(ink)) << int(c.Alignment) << int(c.Layout);
        // The glyphs lie inside their text cell, within a couple of pixels of its sides.
        const TRect cell = Bounds(box.Left + c.Left, box.Top + c.Top, text.cx, text.cy);
        EXPECT_GE(ink.Left, cell.Left) << int(c.Alignment) << int(c.Layout);
        // Left and right allow three pixels for the glyphs' side spacing, while top and bottom are
        // only bounded by the cell.
        EXPECT_LE(ink.Left, cell.Left + 3);
        EXPECT_LE(ink.Right, cell.Right);
        EXPECT_GE(ink.Right, cell.Right - 3);
        EXPECT_GE(ink.Top, cell.Top);
        EXPECT_LE(ink.Bottom, cell.Bottom);
    }
}

TEST_F(LabelTest, AcceleratorIsUnderlinedAndHandsTheFocusToItsControl)
{
    // "&H" draws an underline below the H that plain "H" does not have.
    TLabel* plain = AddBox("H", Rect(10, 10, 60, 40));
    TLabel* accel = AddBox("&H", Rect(70, 10, 120, 40));
    form->Show();
    const TRect a = InkBox(form.get(), accel->BoundsRect(), Rgb(255, 255, 0));
    const TRect p = InkBox(form.get(), plain->BoundsRect(), Rgb(255, 255, 0));
    // Same ink top, so the glyph sits where it does without the prefix; the greater bottom comes
    // from the underline.
    EXPECT_EQ(a.Top - accel->Top(), p.Top - plain->Top());
    EXPECT_GT(a.Bottom - accel->Top(), p.Bottom - plain->Top());
    accel->SetShowAccelChar(false);  // then the ampersand shows as a character
    // With the ampersand drawn as a character, "&H" inks more than twice the width of "H".
    EXPECT_GT(InkBox(form.get(), accel->BoundsRect(), Rgb(255, 255, 0)).Width(), 2 * p.Width());

    std::vector<std::string> log;
    auto* first = new TProbe(form.get(), &log, "first");
    first->SetParent(form.get());
    first->SetBounds(10, 100, 40, 20);
    auto* target = new TProbe(form.get(), &log, "target");
    target->SetParent(form.get());
    target->SetBounds(60, 100, 40, 20);
    TLabel* name = AddLabel("&Name", 10, 60);
    name->SetFocusControl(target);
    first->SetFocus();
    // 'N' matches the accelerator in "&Name", so the label passes the focus to target.
    PressKey(form.get(), 'N');
    EXPECT_TRUE(target->Focused());
    // Disabled labels and labels without the accelerator flag leave the focus alone.
    first->SetFocus();
    name->SetEnabled(false);
    PressKey(form.get(), 'N');
    EXPECT_TRUE(first->Focused());
    name->SetEnabled(true);
    name->SetShowAccelChar(false);
    PressKey(form.get(), 'N');
    EXPECT_TRUE(first->Focused());
    name->SetShowAccelChar(true);
    // A freed focus control is forgotten.
    delete target;
    EXPECT_EQ(name->FocusControl(), nullptr);
    PressKey(form.get(), 'N');
    EXPECT_TRUE(first->Focused());
}

TEST_F(LabelTest, DisabledTextIsEtchedLightBelowRightAndShadowInPlace)
{
    TLabel* l = AddBox("l", Rect(10, 10, 60, 50));
    // A 30-pixel font gives a tall stroke, so the shadow and highlight copies both cover many
    // pixels.
    l->Font().SetHeight(-30);
    MakeMono(l->Font());
    form->Show();
    const TRect black = InkBox(form.get(), l->BoundsRect(), Rgb(255, 255, 0));
    l->SetEnabled(false);
    const TRect area = l->BoundsRect();
    EXPECT_EQ(CountColor(form.get(), area, Rgb(0, 0, 0)), 0);
    ASSERT_GT(CountColor(form.get(), area, Sys(clBtnShadow)), 0);
    ASSERT_GT(CountColor(form.get(), area, Sys(clBtnHighlight)), 0);
    // The whole etched drawing covers the enabled text's place and one pixel more.
    const TRect etched = InkBox(form.get(), area, Rgb(255, 255, 0));
    // The enabled ink rectangle grows by one pixel on the right and at the bottom, which is the
    // light copy drawn one pixel down and right.
    EXPECT_EQ(etched, Rect(black.Left, black.Top, black.Right + 1, black.Bottom + 1));
    // The light copy shows only below and to the right of the shadow copy.
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x) {
            // Each highlight pixel must have a shadow pixel diagonally up and left of it.
            if (form->Surface().Surface().GetColor(x, y) != Sys(clBtnHighlight)) continue;
            EXPECT_EQ(form->Surface().Surface().GetColor(x - 1, y - 1), Sys(clBtnShadow)) << x << "," << y;
        }
}

TEST_F(LabelTest, CaptionChangeRepaintsAndPropertiesAreReachableByName)
{
    TLabel* l = AddBox("", Rect(10, 10, 110, 40));
    form->Show();
    EXPECT_TRUE(IsRectEmpty(InkBox(form.get(), l->BoundsRect(), Rgb(255, 255, 0))));
    l->SetCaption("Text");
    EXPECT_FALSE(IsRectEmpty(InkBox(form.get(), l->BoundsRect(), Rgb(255, 255, 0))));

    // Properties are set by name through runtime type info, with enum values given by identifier.
    SetEnumProp(l, "Alignment", "taRightJustify");
    SetEnumProp(l, "Layout", "tlBottom");
    EXPECT_EQ(l->Alignment(), taRightJustify);
    EXPECT_EQ(l->Layout(), tlBottom);
    // Booleans read back as "False"; AutoSize is false because AddBox turned it off.
    EXPECT_EQ(GetEnumProp(l, "Transparent"), "False");
    EXPECT_EQ(GetEnumProp(l, "AutoSize"), "False");
}
