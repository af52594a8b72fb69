/*
 * Checks PaintParentBackground and InvalidateTransparentChildren on a form. The fixture places a
 * TStriped parent at (4, 6) on a 300 x 100 form. TStriped erases in kErased and paints a grey ramp
 * over its top 20 rows, so any copied pixel tells which parent position it came from. TSeeThrough
 * and TSeeThroughPatch paint the parent background and then one kOwnDot pixel, which separates the
 * copied background from the child's own paint. Further tests check when parents get invalidated,
 * that the device context's viewport origin is unchanged afterwards, how paint failures depend on
 * design mode, and which transparent children are invalidated.
 */
#include "controls/scparentbackground.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "controls/scgradients.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/gdiobj.h"
#include "tests/platform/ui/uitest.h"

namespace {

constexpr TColor kErased = RGB(200, 0, 0);
constexpr TColor kOwnDot = RGB(0, 0, 255);

// A parent that erases itself in one colour and paints a black-to-white gradient over its
// top 20 rows: column x of the top half is grey x.
class TStriped : public TCustomControl {
public:
    explicit TStriped(TComponent* AOwner) : TCustomControl(AOwner) {}
    // When set, Paint throws, so tests can see how a failing parent paint is passed on.
    bool ThrowOnPaint = false;
    // Counts WM_ERASEBKGND messages, including those sent while painting a child's background.
    int Erases = 0;

protected:
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == WM_ERASEBKGND) {
            ++Erases;
            HBRUSH brush = CreateSolidBrush(static_cast<TColorRef>(kErased));
            const TRect r = ClientRect();
            FillRect(reinterpret_cast<HDC>(Message.WParam), &r, brush);
            DeleteObject(brush);
            // A nonzero result reports the background as erased.
            Message.Result = 1;
            return;
        }
        TCustomControl::Dispatch(Message);
    }
    void Paint() override
    {
        if (ThrowOnPaint) throw std::runtime_error("paint failed");
        // 256 columns over 256 grey levels make column x grey x in rows 0..19, as in the gradient
        // tests' vertical-end case.
        FillGradientRect(Canvas(), Rect(0, 0, 256, 20), gdVerticalEnd, clBlack, clWhite, 1);
    }
};

// A windowed control that shows its parent through itself and marks its bottom-right pixel.
class TSeeThrough : public TCustomControl {
public:
    explicit TSeeThrough(TComponent* AOwner, bool Designing = false) : TCustomControl(AOwner)
    {
        // Marks the control as being designed, which decides whether a failing parent paint is
        // swallowed.
        if (Designing) IncludeState(csDesigning);
    }
    // Passed to PaintParentBackground as its invalidate-parent argument.
    bool InvalidateParent = false;

protected:
    void Paint() override
    {
        PaintParentBackground(this, Canvas(), InvalidateParent);
        // Drawn after the background so it lies on top of it.
        Canvas().SetPixels(Width() - 1, Height() - 1, kOwnDot);
    }
};

// The same as a graphic control: its parent paints it, also while painting its background.
class TSeeThroughPatch : public TGraphicControl {
public:
    explicit TSeeThroughPatch(TComponent* AOwner) : TGraphicControl(AOwner) {}

protected:
    void Paint() override
    {
        PaintParentBackground(this, Canvas(), false);
        Canvas().SetPixels(Width() - 1, Height() - 1, kOwnDot);
    }
};

TColorRef Grey(int v) { return Rgb(static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v)); }
TColorRef Of(TColor c) { return static_cast<TColorRef>(ColorToRGB(c)); }

class ScParentBackground : public UiTest {
protected:
    std::unique_ptr<TForm> Form{new TForm(Application)};
    TStriped* Parent = nullptr;

    void SetUp() override
    {
        UiTest::SetUp();
        Form->SetColor(RGB(10, 20, 30));
        Form->SetBounds(0, 0, 300, 100);
        Parent = new TStriped(Form.get());
        Parent->SetParent(Form.get());
        // Parent pixel (px, py) sits at form (4 + px, 6 + py); the parent is 256 wide, so its ramp
        // spans its full width.
        Parent->SetBounds(4, 6, 256, 40);
    }
};

TEST_F(ScParentBackground, ParentEraseAndPaintShowAtTheChildsOffset)
{
    // A green graphic sibling under the child shows through as part of the parent's paint.
    auto* green = new TPatch(Form.get());
    green->SetParent(Parent);
    // The patch covers parent columns 50..59 and rows 0..14.
    green->SetBounds(50, 0, 10, 15);
    green->SetColor(clLime);
    auto* child = new TSeeThrough(Form.get());
    child->SetParent(Parent);
    child->SetBounds(37, 10, 20, 20);
    child->SetColor(clYellow);
    Form->Show();
    Application->ProcessMessages();

    // Child pixel (cx, cy) lies at parent (37 + cx, 10 + cy) and form (41 + cx, 16 + cy).
    struct Case {
        int cx, cy;
        TColorRef Expected;
    };
    // Child column 13 is parent column 50: green for child rows up to 4, then back to the ramp
    // from child row 5 (parent row 15). Child row 10 is parent row 20, just past the ramp, so it
    // shows the erase colour.
    const Case cases[] = {
        {0, 0, Grey(37)},          {12, 0, Grey(49)},         {12, 9, Grey(49)},
        {13, 0, Rgb(0, 255, 0)},   {19, 4, Rgb(0, 255, 0)},   {13, 5, Grey(50)},
        {0, 9, Grey(37)},          {0, 10, Of(kErased)},      {18, 19, Of(kErased)},
        {19, 19, Of(kOwnDot)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Form->PixelAt(41 + c.cx, 16 + c.cy), c.Expected) << c.cx << "," << c.cy;
    // Around the child the parent is as it painted itself.
    EXPECT_EQ(Form->PixelAt(40, 16), Grey(36));
    // Form (40, 16) is parent (36, 10), one column left of the child, and form (61, 36) is parent
    // (57, 30), one column right of it.
    EXPECT_EQ(Form->PixelAt(61, 36), Of(kErased));
}

TEST_F(ScParentBackground, FormColourBehindAChildOfTheForm)
{
    auto* child = new TSeeThrough(Form.get());
    child->SetParent(Form.get());
    child->SetBounds(200, 50, 10, 10);
    child->SetColor(clYellow);
    child->InvalidateParent = true;
    Form->Show();
    Application->ProcessMessages();
    // The child covers form (200..209, 50..59); all of it except the corner dot shows the form
    // colour.
    EXPECT_EQ(Form->PixelAt(200, 50), Rgb(10, 20, 30));
    EXPECT_EQ(Form->PixelAt(208, 58), Rgb(10, 20, 30));
    EXPECT_EQ(Form->PixelAt(209, 59), Of(kOwnDot));
    // A form parent is never invalidated by its children's backgrounds.
    child->Repaint();
    // Even after a repaint with InvalidateParent set, the form has no pending paint.
    EXPECT_FALSE(Form->HasPendingPaint());
}

TEST_F(ScParentBackground, OnlyAPlainWindowedParentIsInvalidated)
{
    auto* plain = new TWinControl(Form.get());
    plain->SetParent(Form.get());
    plain->SetBounds(0, 50, 40, 40);
    plain->SetColor(clTeal);
    auto* inPlain = new TSeeThrough(Form.get());
    inPlain->SetParent(plain);
    inPlain->SetBounds(5, 5, 10, 10);
    auto* inCustom = new TSeeThrough(Form.get());
    inCustom->SetParent(Parent);
    inCustom->SetBounds(5, 5, 10, 10);
    Form->Show();
    Application->ProcessMessages();
    // Form (6, 56) is plain (6, 6) and inPlain (1, 1), so the teal parent shows through the child.
    EXPECT_EQ(Form->PixelAt(6, 56), Of(clTeal));

    struct Case {
        TSeeThrough* Child;
        bool Flag;
        TWinControl* Parent;
        bool Invalidated;
    };
    // Only a plain TWinControl parent with the flag set is invalidated; TStriped, a
    // TCustomControl, is not, even with the flag.
    for (const Case& c : {Case{inPlain, false, plain, false}, Case{inPlain, true, plain, true},
                          Case{inCustom, true, Parent, false}}) {
        // Processes the previous case's paints so each case starts with no pending paint on its
        // parent.
        Application->ProcessMessages();
        ASSERT_FALSE(c.Parent->HasPendingPaint());
        c.Child->InvalidateParent = c.Flag;
        c.Child->Repaint();
        EXPECT_EQ(c.Parent->HasPendingPaint(), c.Invalidated) << c.Flag;
    }
}

TEST_F(ScParentBackground, GraphicControlPaintedByItsOwnParentDoesNotRecurse)
{
    auto* patch = new TSeeThroughPatch(Form.get());
    patch->SetParent(Parent);
    patch->SetBounds(100, 5, 10, 10);
    Form->Show();
    Application->ProcessMessages();
    // Parent (100 + cx, 5 + cy) is at form (104 + cx, 11 + cy); rows 0..14 of the parent are
    // the gradient.
    EXPECT_EQ(Form->PixelAt(104, 11), Grey(100));
    // Form (104, 11) is parent (100, 5), grey 100, and form (112, 19) is parent (108, 13); form
    // (113, 20) is the patch's bottom-right pixel (9, 9), its own dot.
    EXPECT_EQ(Form->PixelAt(112, 19), Grey(108));
    EXPECT_EQ(Form->PixelAt(113, 20), Of(kOwnDot));
}

TEST_F(ScParentBackground, DeviceContextIsRestoredAndFailuresFollowDesignMode)
{
    Form->Show();
    Application->ProcessMessages();
    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(8, 8);
    HDC dc = target.Canvas().Handle();
    TPoint before, after;

    // Without a parent nothing happens.
    TSeeThrough orphan(nullptr);
    orphan.SetBounds(3, 3, 8, 8);
    target.Canvas().Brush().SetColor(clWhite);
    target.Canvas().FillRect(Rect(0, 0, 8, 8));
    // orphan has no parent, so the white bitmap is left untouched.
    PaintParentBackground(&orphan, target.Canvas(), true);
    EXPECT_EQ(target.Canvas().Pixels(0, 0), ColorToRGB(clWhite));

    // With a parent the bitmap receives the parent at the control's offset.
    TSeeThrough child(nullptr);
    child.SetParent(Parent);
    child.SetBounds(30, 15, 8, 8);
    GetViewportOrgEx(dc, &before);
    // This overload takes the raw device context; the origin read before and after must match, so
    // the offset used to place the parent is undone.
    PaintParentBackground(&child, dc, false);
    GetViewportOrgEx(dc, &after);
    EXPECT_EQ(before, after);
    // Bitmap (0, 0) is parent (30, 15), grey 30; (7, 4) is parent (37, 19), the ramp's last row;
    // (7, 5) is parent row 20, the erase colour.
    EXPECT_EQ(target.Canvas().Pixels(0, 0), RGB(30, 30, 30));
    EXPECT_EQ(target.Canvas().Pixels(7, 4), RGB(37, 37, 37));
    EXPECT_EQ(target.Canvas().Pixels(7, 5), kErased);

    // A parent whose paint fails: the error passes at run time, design time swallows it
    // after the erase.
    Parent->ThrowOnPaint = true;
    const int erases = Parent->Erases;
    // At run time the paint error reaches the caller, and the origin check after it shows the
    // device context is put back even then.
    EXPECT_THROW(PaintParentBackground(&child, dc, false), std::runtime_error);
    GetViewportOrgEx(dc, &after);
    EXPECT_EQ(before, after);
    TSeeThrough designed(nullptr, true);
    designed.SetParent(Parent);
    designed.SetBounds(0, 0, 8, 8);
    EXPECT_NO_THROW(PaintParentBackground(&designed, dc, true));
    // One erase comes from the failing run-time call and one from the design-time call, so the
    // erase happens before the paint that throws.
    EXPECT_EQ(Parent->Erases, erases + 2);
    Parent->ThrowOnPaint = false;
    // Detaches the stack-held controls from Parent before they are destroyed at the end of the
    // test.
    child.SetParent(nullptr);
    designed.SetParent(nullptr);
}

// A windowed control publishing "Transparent".
class TTransparentProbe : public TProbe {
public:
    TTransparentProbe(TComponent* AOwner, bool Transparent) : TProbe(AOwner), FTransparent(Transparent) {}
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value) { FTransparent = Value; }
    const TPropTable& PublishedProperties() const override
    {
        static const TPropTable table{
            &TProbe::PublishedProperties(),
            {BoolProp("Transparent", &TTransparentProbe::Transparent, &TTransparentProbe::SetTransparent, false)}};
        return table;
    }

private:
    bool FTransparent;
};

class TTransparentPatch : public TPatch {
public:
    explicit TTransparentPatch(TComponent* AOwner) : TPatch(AOwner) {}
    bool Transparent() const { return true; }
    // A no-op setter: this patch always reports itself transparent.
    void SetTransparent(bool) {}
    const TPropTable& PublishedProperties() const override
    {
        static const TPropTable table{
            &TPatch::PublishedProperties(),
            {BoolProp("Transparent", &TTransparentPatch::Transparent, &TTransparentPatch::SetTransparent, false)}};
        return table;
    }
};

TEST_F(ScParentBackground, TransparentChildrenAreInvalidated)
{
    auto* see = new TTransparentProbe(Form.get(), true);
    see->SetParent(Parent);
    see->SetBounds(0, 0, 10, 10);
    auto* solid = new TTransparentProbe(Form.get(), false);
    solid->SetParent(Parent);
    solid->SetBounds(20, 0, 10, 10);
    auto* plain = new TProbe(Form.get());
    plain->SetParent(Parent);
    plain->SetBounds(40, 0, 10, 10);
    Form->Show();
    Application->ProcessMessages();

    // Only see, whose Transparent is true, gets a pending paint; solid publishes false and plain
    // has no Transparent property at all.
    InvalidateTransparentChildren(Parent);
    EXPECT_TRUE(see->HasPendingPaint());
    EXPECT_FALSE(solid->HasPendingPaint());
    EXPECT_FALSE(plain->HasPendingPaint());
    EXPECT_FALSE(Parent->HasPendingPaint());

    // A transparent graphic child is repainted by its parent.
    auto* patch = new TTransparentPatch(Form.get());
    patch->SetParent(Parent);
    patch->SetBounds(60, 0, 10, 10);
    Application->ProcessMessages();
    InvalidateTransparentChildren(Parent);
    // A transparent graphic child has no window of its own, so its parent is invalidated to
    // repaint it.
    EXPECT_TRUE(Parent->HasPendingPaint());
    // A null parent is accepted and has no visible effect here.
    InvalidateTransparentChildren(nullptr);
}

}  // namespace
