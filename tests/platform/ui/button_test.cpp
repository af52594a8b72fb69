/*
 * Tests the push button on a headless form: edge colours for plain, default, focused and pressed
 * states, mouse capture and click rules, the space key, the disabled look and modal results. The
 * fixture places a non-button probe and a "&Go" button on a 300 by 200 form and counts OnClick
 * calls. At reads pixels in the button's own coordinates, so the checks do not depend on where the
 * button sits. Expected colours come from the system colour table rather than fixed RGB values,
 * except for the black caption pixels.
 */
#include <functional>
#include <memory>

#include "platform/ui/button.h"
#include "tests/platform/ui/surfacescan.h"
#include "tests/platform/ui/uitest.h"

namespace {
class ButtonTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form.reset(new TForm(Application));
        form->SetBounds(0, 0, 300, 200);
        // The probe can take the focus, which lets the button be default without being focused.
        other = new TProbe(form.get());
        other->SetParent(form.get());
        other->SetBounds(200, 150, 40, 20);
        // The & makes G the accelerator, which the disabled test presses to show it is ignored.
        button = AddButton("&Go", 10, 10);
        button->OnClick = [this](TObject*) { ++clicks; };
    }
    void TearDown() override
    {
        // button and other are raw pointers into the form's controls; they are not freed
        // separately and must not be used after this.
        form.reset();
        UiTest::TearDown();
    }
    // Every button is 75 by 25, so (74,24) is its far corner. Parent defaults to the fixture's
    // form.
    TButton* AddButton(const std::string& Caption, int X, int Y, TCustomForm* Parent = nullptr)
    {
        TCustomForm* f = Parent != nullptr ? Parent : form.get();
        auto* b = new TButton(f);
        b->SetParent(f);
        b->SetBounds(X, Y, 75, 25);
        b->SetCaption(Caption);
        return b;
    }
    // A pixel of the button, in its own coordinates.
    TColorRef At(int X, int Y) { return form->PixelAt(button->Left() + X, button->Top() + Y); }
    std::unique_ptr<TForm> form;
    TProbe* other = nullptr;
    TButton* button = nullptr;
    int clicks = 0;
};
}  // namespace

TEST_F(ButtonTest, ClassicLookFollowsDefaultFocusAndPress)
{
    form->Show();
    other->SetFocus();
    const TColorRef frame = Sys(clWindowFrame), light = Sys(cl3DLight), hi = Sys(clBtnHighlight),
                    sh = Sys(clBtnShadow), dk = Sys(cl3DDkShadow), face = Sys(clBtnFace);
    struct Look {
        TColorRef Corner, Second, Third, FarCorner, FocusSpot;
    };
    // Samples the outer corner, the next two pixels on the diagonal, the bottom-right corner, and
    // a point 4 pixels in where the focus rectangle runs.
    auto look = [&] { return Look{At(0, 0), At(1, 1), At(2, 2), At(74, 24), At(4, 4)}; };
    auto expect = [&](const Look& got, const Look& want, const char* what) {
        EXPECT_EQ(got.Corner, want.Corner) << what;
        EXPECT_EQ(got.Second, want.Second) << what;
        EXPECT_EQ(got.Third, want.Third) << what;
        EXPECT_EQ(got.FarCorner, want.FarCorner) << what;
        EXPECT_EQ(got.FocusSpot, want.FocusSpot) << what;
    };
    // Plain: the raised two-pixel edge straight on the face.
    expect(look(), Look{light, hi, face, dk, face}, "plain");
    // Default while a non-button has the focus: the black frame around the same edge.
    button->SetDefault(true);
    // Being default adds a one-pixel frame outside, which pushes the plain edge colours one pixel
    // inward.
    expect(look(), Look{frame, light, hi, frame, face}, "default");
    // Focused: the dotted focus rectangle 4 pixels inside as well.
    button->SetFocus();
    const Look focused = look();
    EXPECT_EQ(focused.Corner, frame);
    EXPECT_NE(focused.FocusSpot, face);
    // Held down: frame, a flat shadow line, then the face; the caption moves by one pixel.
    const TPoint p = FormPointOf(button, 30, 12);
    InputMouseMove(form.get(), p.X, p.Y);
    InputMouseButton(form.get(), mbLeft, true, p.X, p.Y);
    EXPECT_EQ(At(0, 0), frame);
    EXPECT_EQ(At(1, 1), sh);
    EXPECT_EQ(At(2, 2), face);
    // One pixel inside the far corner, just within the frame at (74,24), the pressed edge is
    // shadow too.
    EXPECT_EQ(At(73, 23), sh);
    InputMouseButton(form.get(), mbLeft, false, p.X, p.Y);
    EXPECT_EQ(clicks, 1);
    // The caption's first black pixel moves one to the right while held (the dotted focus
    // rectangle stays where it is and is not black).
    const TColorRef black = Rgb(0, 0, 0);
    // Scans columns left to right inside the edge and returns the first x holding a black pixel,
    // or -1 if there is none.
    auto captionLeft = [&] {
        for (int x = 6; x < 70; ++x)
            for (int y = 6; y < 20; ++y)
                if (At(x, y) == black) return x;
        return -1;
    };
    const int leftUp = captionLeft();
    InputMouseButton(form.get(), mbLeft, true, p.X, p.Y);
    EXPECT_EQ(captionLeft(), leftUp + 1);
    InputMouseButton(form.get(), mbLeft, false, p.X, p.Y);
    // Another button taking the focus takes the default look away.
    TButton* second = AddButton("Two", 100, 10);
    // Focusing another button makes the first one lose Active, and its corner returns to the plain
    // light edge.
    second->SetFocus();
    EXPECT_FALSE(button->Active());
    EXPECT_EQ(At(0, 0), light);
}

TEST_F(ButtonTest, PressedLookOnlyWhileThePointerIsInsideAndClickOnlyOnReleaseInside)
{
    form->Show();
    const TPoint in = FormPointOf(button, 20, 10), out = FormPointOf(button, 120, 10);
    InputMouseMove(form.get(), in.X, in.Y);
    InputMouseButton(form.get(), mbLeft, true, in.X, in.Y);
    EXPECT_TRUE(button->Focused());
    // Pressing focuses the button and captures the mouse to it.
    EXPECT_EQ(Mouse->Capture(), button);
    EXPECT_EQ(At(1, 1), Sys(clBtnShadow));
    // With the left button still held, leaving the button restores the raised look but keeps
    // capture; coming back presses it again.
    InputMouseMove(form.get(), out.X, out.Y, ssLeft);
    EXPECT_EQ(At(1, 1), Sys(cl3DLight));
    InputMouseMove(form.get(), in.X, in.Y, ssLeft);
    EXPECT_EQ(At(1, 1), Sys(clBtnShadow));
    InputMouseMove(form.get(), out.X, out.Y, ssLeft);
    // Releasing outside gives no click and releases capture.
    InputMouseButton(form.get(), mbLeft, false, out.X, out.Y);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Mouse->Capture(), nullptr);
    EXPECT_EQ(At(1, 1), Sys(cl3DLight));
    // Released inside: one click; a quick second click counts as another click.
    ClickAt(form.get(), in.X, in.Y);
    EXPECT_EQ(clicks, 1);
    // This click comes within the double-click time of the last one, yet still counts as a
    // separate click.
    ClickAt(form.get(), in.X, in.Y);
    EXPECT_EQ(clicks, 2);
    // The right button does nothing.
    ClickAt(form.get(), in.X, in.Y, mbRight);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, SpaceClicksOnReleaseAndLosingTheFocusCancels)
{
    form->Show();
    button->SetFocus();
    // Space down only draws the pressed look; the click comes on key up.
    InputKey(form.get(), VK_SPACE, true);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(At(1, 1), Sys(clBtnShadow));
    InputKey(form.get(), VK_SPACE, false);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(At(1, 1), Sys(cl3DLight));
    // Focus gone between press and release: no click anywhere.
    InputKey(form.get(), VK_SPACE, true);
    // Moving the focus away and back between press and release cancels the press, so the later
    // release clicks nothing.
    other->SetFocus();
    button->SetFocus();
    InputKey(form.get(), VK_SPACE, false);
    EXPECT_EQ(clicks, 1);
    // Alt+Space is not a press.
    InputKey(form.get(), VK_SPACE, true, ssAlt);
    InputKey(form.get(), VK_SPACE, false, ssAlt);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, DisabledButtonIsEtchedAndCannotBeClicked)
{
    // A larger font gives the caption enough pixels to count.
    button->Font().SetHeight(-16);
    MakeMono(button->Font());
    button->SetCaption("&Go");
    button->SetDefault(true);
    form->Show();
    other->SetFocus();
    // Insetting by 3 leaves out the edge and the default frame, so the counts come from the
    // caption.
    TRect area = button->BoundsRect();
    InflateRect(area, -3, -3);
    EXPECT_GT(CountColor(form.get(), area, Rgb(0, 0, 0)), 0);
    button->SetEnabled(false);
    // Disabled, the caption has no black pixels and is drawn in shadow and highlight instead.
    EXPECT_EQ(CountColor(form.get(), area, Rgb(0, 0, 0)), 0);
    EXPECT_GT(CountColor(form.get(), area, Sys(clBtnShadow)), 0);
    EXPECT_GT(CountColor(form.get(), area, Sys(clBtnHighlight)), 0);
    const TPoint p = FormPointOf(button, 20, 10);
    ClickAt(form.get(), p.X, p.Y);
    // Neither Enter on the default button nor its accelerator 'G' clicks it, and the probe keeps
    // the focus.
    PressKey(form.get(), VK_RETURN);
    PressKey(form.get(), 'G');
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(other->Focused());
}

// Each case builds a fresh dialog with a probe, a default "&Yes" button and a cancel "No" button.
// The press runs from the modal-idle hook, and ShowModal must return Yes's result with the dialog
// hidden afterwards.
TEST_F(ButtonTest, EveryWayOfPressingHandsTheModalResultToTheModalForm)
{
    struct Case {
        const char* Way;
        std::function<void(TCustomForm*, TButton*)> Press;
    };
    const Case cases[] = {
        {"click", [](TCustomForm* f, TButton* b) { const TPoint p = FormPointOf(b, 5, 5); ClickAt(f, p.X, p.Y); }},
        {"space", [](TCustomForm* f, TButton* b) { b->SetFocus(); PressKey(f, VK_SPACE); }},
        {"accelerator", [](TCustomForm* f, TButton*) { PressKey(f, 'Y'); }},
        {"enter", [](TCustomForm* f, TButton*) { PressKey(f, VK_RETURN); }},
    };
    for (const Case& c : cases) {
        // Scoped to one iteration, so each case gets its own dialog, freed before the next.
        std::unique_ptr<TForm> dialog(new TForm(Application));
        dialog->SetBounds(50, 50, 200, 100);
        auto* edit = new TProbe(dialog.get());
        edit->SetParent(dialog.get());
        edit->SetBounds(5, 5, 50, 20);
        TButton* yes = AddButton("&Yes", 10, 40, dialog.get());
        yes->SetModalResult(mrYes);
        yes->SetDefault(true);
        TButton* no = AddButton("No", 100, 40, dialog.get());
        no->SetModalResult(mrNo);
        no->SetCancel(true);
        int idles = 0;
        HeadlessBackend()->OnModalIdle = [&](TCustomForm* f) {
            // Only the first idle call presses; later idle calls in the same loop do nothing.
            if (idles++ == 0) c.Press(f, yes);
        };
        EXPECT_EQ(dialog->ShowModal(), mrYes) << c.Way;
        EXPECT_FALSE(dialog->Visible()) << c.Way;
    }
    // Escape answers with the cancel button's result.
    std::unique_ptr<TForm> dialog(new TForm(Application));
    TButton* no = AddButton("No", 10, 10, dialog.get());
    no->SetModalResult(mrNo);
    no->SetCancel(true);
    // Unlike the loop above, this is not guarded: Escape is pressed on every idle call until the
    // loop ends with No's result.
    HeadlessBackend()->OnModalIdle = [](TCustomForm* f) { PressKey(f, VK_ESCAPE); };
    EXPECT_EQ(dialog->ShowModal(), mrNo);
}
