/*
 * Drives the UI library's input handling on a headless backend whose clock the tests advance:
 * focus and tab order, default and cancel buttons, click and double-click timing, mouse capture,
 * pointer enter and leave, timers, hints, modal loops, popup menus, the clipboard, cursors and
 * shortcut packing. Each test builds controls on the fixture's fresh form, feeds synthetic keys
 * and mouse events, and checks what probes wrote into the shared log or what handlers gathered in
 * local lists. Modal loops are answered through OnModalIdle, which the backend calls once a modal
 * form waits for input; a loop nobody answers ends by itself.
 */
#include <memory>

#include "platform/ui/button.h"
#include "platform/ui/clipbrd.h"
#include "platform/ui/cursors.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/hints.h"
#include "platform/ui/imglist.h"
#include "platform/ui/menus.h"
#include "platform/ui/timers.h"
#include "tests/platform/ui/uitest.h"

namespace {
// Fixture with a 300 by 200 form at (100, 50) on the screen; probes added to it write their events
// into log as entries such as a:exit, so tests can compare event order.
class InputTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form.reset(new TForm(Application));
        form->SetBounds(100, 50, 300, 200);
    }
    void TearDown() override
    {
        // The form owns the probes and other controls the tests add, so resetting it frees them
        // before the base teardown runs.
        form.reset();
        UiTest::TearDown();
    }
    // Probe owned and parented by the form, placed at X, Y in the form's client coordinates; 40 by
    // 20 unless given.
    TProbe* AddProbe(const std::string& Tag, int X, int Y, int W = 40, int H = 20)
    {
        auto* p = new TProbe(form.get(), &log, Tag);
        p->SetParent(form.get());
        p->SetBounds(X, Y, W, H);
        return p;
    }
    std::unique_ptr<TForm> form;
    std::vector<std::string> log;
};
}  // namespace

TEST_F(InputTest, TabAndShiftTabFollowTabOrderAcrossContainersSkippingWhatCannotFocus)
{
    auto* a = AddProbe("a", 0, 0);
    auto* box = AddProbe("box", 0, 40, 200, 100);
    box->SetTabStop(false);  // a container: Tab reaches its children, not itself
    auto* inner1 = new TProbe(form.get(), &log, "i1");
    inner1->SetParent(box);
    auto* inner2 = new TProbe(form.get(), &log, "i2");
    inner2->SetParent(box);
    auto* hidden = AddProbe("hidden", 100, 0);
    hidden->Hide();
    auto* disabled = AddProbe("disabled", 150, 0);
    disabled->SetEnabled(false);
    auto* last = AddProbe("last", 200, 0);
    inner2->SetTabOrder(0);  // inner2 before inner1
    form->Show();
    ASSERT_TRUE(a->Focused());  // the first tab stop takes the focus on show
    // Tab order is a, the children of box (inner2 first after its reorder), hidden, disabled,
    // last; hidden and disabled are skipped and box is no stop, so four presses go round back to
    // a.
    std::vector<TWinControl*> forward;
    for (int i = 0; i < 4; ++i) {
        PressKey(form.get(), VK_TAB);
        forward.push_back(Screen->FocusedWindow());
    }
    EXPECT_EQ(forward, (std::vector<TWinControl*>{inner2, inner1, last, a}));
    // Shift+Tab from a wraps to last, and from last lands on inner1, the last child of box in tab
    // order.
    PressKey(form.get(), VK_TAB, ssShift);
    EXPECT_TRUE(last->Focused());
    PressKey(form.get(), VK_TAB, ssShift);
    EXPECT_TRUE(inner1->Focused());
}

TEST_F(InputTest, FocusChangeExitsTheOldChainBeforeEnteringTheNew)
{
    auto* a = AddProbe("a", 0, 0);
    auto* box = AddProbe("box", 0, 40, 200, 100);
    auto* inner = new TProbe(form.get(), &log, "inner");
    inner->SetParent(box);
    form->Show();
    a->SetFocus();
    log.clear();
    inner->SetFocus();
    // Focus leaves a, then enters box before inner: containers are entered outermost first and
    // left innermost first.
    EXPECT_EQ(log, (std::vector<std::string>{"a:exit", "box:enter", "inner:enter"}));
    log.clear();
    a->SetFocus();
    EXPECT_EQ(log, (std::vector<std::string>{"inner:exit", "box:exit", "a:enter"}));
}

TEST_F(InputTest, AnExitHandlerMayKeepTheFocus)
{
    auto* a = AddProbe("a", 0, 0);
    auto* b = AddProbe("b", 50, 0);
    form->Show();
    a->SetFocus();
    // The handler refocuses a while b is taking the focus; it is cleared right after, since
    // otherwise every later move off a would be undone as well.
    a->OnExit = [a](TObject*) { a->SetFocus(); };  // a value check refusing to let go
    b->SetFocus();
    a->OnExit = nullptr;
    EXPECT_TRUE(a->Focused());
    EXPECT_EQ(form->ActiveControl(), a);
}

TEST_F(InputTest, EnterGoesToTheDefaultButtonAndEscapeToTheCancelButton)
{
    auto* edit = AddProbe("edit", 0, 0);
    auto* ok = new TButton(form.get());
    ok->SetParent(form.get());
    ok->SetBounds(0, 100, 75, 25);
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto* cancel = new TButton(form.get());
    cancel->SetParent(form.get());
    cancel->SetBounds(100, 100, 75, 25);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    int okClicks = 0, cancelClicks = 0;
    ok->OnClick = [&](TObject*) { ++okClicks; };
    cancel->OnClick = [&](TObject*) { ++cancelClicks; };
    form->Show();
    edit->SetFocus();
    // Enter on a control that does not ask for it clicks the default button, which also sets the
    // form's modal result.
    PressKey(form.get(), VK_RETURN);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(form->ModalResult(), mrOk);
    PressKey(form.get(), VK_ESCAPE);
    EXPECT_EQ(cancelClicks, 1);
    // With the cancel button focused, Enter clicks it instead of the default one.
    cancel->SetFocus();
    // The default button stops being active while another button has the focus.
    EXPECT_FALSE(ok->Active());
    PressKey(form.get(), VK_RETURN);
    EXPECT_EQ(cancelClicks, 2);
    EXPECT_EQ(okClicks, 1);
    // A control that wants Enter keeps it.
    edit->DlgCode = DLGC_WANTALLKEYS;
    edit->SetFocus();
    PressKey(form.get(), VK_RETURN);
    EXPECT_EQ(okClicks, 1);
    // The accelerator letter of a caption clicks its button.
    edit->DlgCode = 0;
    cancel->SetCaption("&Stop");
    // The key matches the & letter of Stop; DlgCode was reset just before so the probe no longer
    // keeps keys for itself.
    PressKey(form.get(), 'S');
    EXPECT_EQ(cancelClicks, 3);
}

TEST_F(InputTest, ClicksAndDoubleClicksByTimeAndDistance)
{
    auto* p = AddProbe("p", 10, 10, 100, 50);
    int clicks = 0, doubles = 0;
    p->OnClick = [&](TObject*) { ++clicks; };
    p->OnDblClick = [&](TObject*) { ++doubles; };
    form->Show();
    struct Case {
        uint32_t Pause;
        int Dx;
        int Doubles;
    };
    // A second click is a double click when it comes at most 500 ms later and at most 2 px to the
    // side; 501 ms or 3 px gives two plain clicks instead of one click plus one double click.
    for (const Case& c : {Case{100, 0, 1}, Case{500, 0, 1}, Case{501, 0, 0}, Case{100, 2, 1}, Case{100, 3, 0}}) {
        clicks = doubles = 0;
        Advance(1000);  // forget the last click
        ClickAt(form.get(), 20, 20);
        Advance(c.Pause);
        ClickAt(form.get(), 20 + c.Dx, 20);
        EXPECT_EQ(doubles, c.Doubles) << c.Pause << " ms, " << c.Dx << " px";
        EXPECT_EQ(clicks, 2 - c.Doubles) << c.Pause << " ms, " << c.Dx << " px";
    }
}

TEST_F(InputTest, WithoutDoubleClicksTheSecondPressArrivesAsAPress)
{
    auto* p = AddProbe("p", 10, 10, 100, 50);
    // Clearing csDoubleClicks turns the quick second press into a plain mouse-down, so two downs
    // and no double click.
    p->SetControlStyle(p->ControlStyle() & ~csDoubleClicks);
    int downs = 0, doubles = 0;
    p->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    p->OnDblClick = [&](TObject*) { ++doubles; };
    form->Show();
    ClickAt(form.get(), 20, 20);
    ClickAt(form.get(), 20, 20);
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(doubles, 0);
}

TEST_F(InputTest, CapturedDragFollowsThePointerOutsideTheControl)
{
    auto* p = AddProbe("p", 10, 10, 50, 50);
    auto* other = AddProbe("other", 100, 10, 50, 50);
    std::vector<TPoint> moves;
    int otherMoves = 0, clicks = 0;
    p->OnMouseMove = [&](TObject*, TShiftState s, int x, int y) {
        if ((s & ssLeft) != 0) moves.push_back(Point(x, y));
    };
    other->OnMouseMove = [&](TObject*, TShiftState, int, int) { ++otherMoves; };
    p->OnClick = [&](TObject*) { ++clicks; };
    TPoint up;
    p->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int y) { up = Point(x, y); };
    form->Show();
    InputMouseMove(form.get(), 20, 20);
    InputMouseButton(form.get(), mbLeft, true, 20, 20);
    // Pressing on p captures the mouse, so later moves and the release go to p, not to whatever
    // lies under the pointer.
    EXPECT_EQ(Mouse->Capture(), p);
    InputMouseMove(form.get(), 120, 30);   // over the other control
    InputMouseMove(form.get(), -30, 500);  // outside the form
    InputMouseButton(form.get(), mbLeft, false, -30, 500);
    // Moves arrive in p's coordinates even off p: form point (120, 30) minus p's origin (10, 10)
    // gives (110, 20), and (-30, 500) gives (-40, 490).
    EXPECT_EQ(moves, (std::vector<TPoint>{Point(110, 20), Point(-40, 490)}));
    EXPECT_EQ(otherMoves, 0);
    EXPECT_EQ(up, Point(-40, 490));
    EXPECT_EQ(clicks, 0);  // released outside: no click
    EXPECT_EQ(Mouse->Capture(), nullptr);
}

TEST_F(InputTest, EnterAndLeaveFollowThePointerIncludingGraphicControls)
{
    auto* p = AddProbe("p", 10, 10, 100, 100);
    auto* patch = new TPatch(form.get());
    patch->SetParent(p);
    patch->SetBounds(10, 10, 20, 20);
    std::vector<std::string> seen;
    patch->OnMouseEnter = [&](TObject*) { seen.push_back("patch:enter"); };
    patch->OnMouseLeave = [&](TObject*) { seen.push_back("patch:leave"); };
    form->Show();
    log.clear();  // p took the focus on show
    InputMouseMove(form.get(), 15, 15);
    InputMouseMove(form.get(), 25, 25);  // onto the patch
    InputMouseMove(form.get(), 26, 26);  // still there: nothing new
    InputMouseMove(form.get(), 50, 50);  // back on p
    InputMouseMove(form.get(), 200, 150);  // onto the form
    // p gets enter and leave twice: moving onto its child patch counts as leaving p, moving back
    // enters it again, and the move inside the patch adds nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"p:mouseenter", "p:mouseleave", "p:mouseenter", "p:mouseleave"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"patch:enter", "patch:leave"}));
}

TEST_F(InputTest, TimersTickOnTheTestClockAndStopWithTheirOwner)
{
    auto* owner = new TComponent(nullptr);
    auto* timer = new TTimer(owner);
    std::vector<uint32_t> ticks;
    timer->SetInterval(300);
    timer->SetOnTimer([&](TObject*) { ticks.push_back(HeadlessBackend()->Now()); });
    const uint32_t start = HeadlessBackend()->Now();
    // Ticks fall 300, 600 and 900 ms after start; 299 ms is one short of the first, and 299 + 700
    // = 999 reaches the third but not a fourth at 1200.
    Advance(299);
    EXPECT_TRUE(ticks.empty());
    Advance(700);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[0] - start, 300u);
    EXPECT_EQ(ticks[2] - start, 900u);
    // A new interval restarts the count; disabling stops it.
    timer->SetInterval(100);
    // After the new interval exactly 100 ms gives one more tick.
    Advance(100);
    EXPECT_EQ(ticks.size(), 4u);
    timer->SetEnabled(false);
    Advance(1000);
    EXPECT_EQ(ticks.size(), 4u);
    timer->SetEnabled(true);
    // The handle is kept so the timer can be probed after its owner frees it; KillTimer failing
    // then shows the window holds no timer 1.
    const HWND wnd = timer->Handle();
    delete owner;  // the timer goes with its owner
    Advance(1000);
    EXPECT_EQ(ticks.size(), 4u);
    EXPECT_FALSE(KillTimer(wnd, 1));
}

TEST_F(InputTest, WindowTimersSendTimerMessagesUntilKilled)
{
    auto* p = AddProbe("p", 0, 0);
    std::vector<WPARAM> ids;
    p->WindowProc = [&, p](TMessage& m) {
        if (m.Msg == WM_TIMER) ids.push_back(m.WParam);
        p->WndProc(m);
    };
    // SetTimer returns the id it was given on success, and 0 for an unknown window.
    EXPECT_EQ(SetTimer(p->Handle(), 7, 50), 7u);
    EXPECT_EQ(SetTimer(p->Handle(), 9, 0), 9u);  // 10 ms at least
    Advance(50);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 7u), 1);
    // In 50 ms the 50 ms timer fires once, and the zero-interval timer, raised to 10 ms, fires
    // five times.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 9u), 5);
    EXPECT_TRUE(KillTimer(p->Handle(), 9));
    EXPECT_EQ(SetTimer(HWND(999999), 1, 10), 0u);  // no such window
    const HWND wnd = p->Handle();
    delete p;  // its timers die with its window
    Advance(100);
    EXPECT_FALSE(KillTimer(wnd, 7));
}

TEST_F(InputTest, HintShowsAfterItsPauseAndHidesOnLeave)
{
    auto* p = AddProbe("p", 10, 10, 100, 40);
    p->SetHint("Full path|long text");
    p->SetShowHint(true);
    auto* quiet = AddProbe("quiet", 150, 10, 100, 40);
    form->Show();
    InputMouseMove(form.get(), 20, 20);
    // The hint appears exactly at HintPause: one ms earlier nothing shows.
    Advance(Application->HintPause() - 1);
    EXPECT_FALSE(Application->HintShowing());
    Advance(1);
    ASSERT_TRUE(Application->HintShowing());
    THintWindow* hint = Application->HintWindow();
    // Only the text before the | shows in the hint window.
    EXPECT_EQ(hint->Caption(), "Full path");
    EXPECT_EQ(hint->Left(), form->Left() + 20);
    // The hint's left edge is at the pointer's screen x (form left plus 20), its top 20 px below
    // the pointer's screen y.
    EXPECT_EQ(hint->Top(), form->Top() + 20 + 20);
    // The hint window paints the hint colour inside its black frame.
    EXPECT_EQ(hint->PixelAt(0, 0), Rgb(0, 0, 0));
    EXPECT_EQ(hint->PixelAt(1, 1), static_cast<TColorRef>(ColorToRGB(clInfoBk)));
    // A changed hint under the pointer shows at once.
    p->SetHint("Other");
    InputMouseMove(form.get(), 21, 20);
    EXPECT_EQ(hint->Caption(), "Other");
    InputMouseMove(form.get(), 160, 20);  // onto a control without hints
    EXPECT_FALSE(Application->HintShowing());
    // Hints also hide by themselves after their hide pause.
    InputMouseMove(form.get(), 20, 20);
    Advance(Application->HintPause());
    ASSERT_TRUE(Application->HintShowing());
    // After HintHidePause more the hint hides, although the pointer has stayed on p.
    Advance(Application->HintHidePause());
    EXPECT_FALSE(Application->HintShowing());
    (void)quiet;
}

TEST_F(InputTest, ModalMessageBoxAnsweredByTheTest)
{
    std::vector<std::string> buttons;
    // Runs once the message box waits for input; the value MessageBox returns comes from the
    // button this handler clicks.
    HeadlessBackend()->OnModalIdle = [&](TCustomForm* box) {
        auto* mf = dynamic_cast<TMessageForm*>(box);
        ASSERT_NE(mf, nullptr);
        // The CR LF passed in becomes a plain line break in the form's text.
        EXPECT_EQ(mf->MessageText(), "Append?\nor replace");
        for (int i = 0; i < box->ControlCount(); ++i) buttons.push_back(box->Controls(i)->Caption());
        // Click "No" with the mouse.
        auto* no = dynamic_cast<TButton*>(box->FindComponent("Button7"));
        ASSERT_NE(no, nullptr);
        const TPoint p = FormPointOf(no, 5, 5);
        ClickAt(box, p.X, p.Y);
    };
    EXPECT_EQ(Application->MessageBox("Append?\r\nor replace", "Info", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(buttons, (std::vector<std::string>{"&Yes", "&No", "Cancel"}));
    // Keys: Enter presses the default (second here), Escape the cancel button.
    HeadlessBackend()->OnModalIdle = [](TCustomForm* box) { PressKey(box, VK_RETURN); };
    // MB_DEFBUTTON2 makes Cancel the default, so Enter answers IDCANCEL; with only OK present,
    // Escape answers IDOK.
    EXPECT_EQ(Application->MessageBox("x", "c", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    HeadlessBackend()->OnModalIdle = [](TCustomForm* box) { PressKey(box, VK_ESCAPE); };
    EXPECT_EQ(Application->MessageBox("x", "c", MB_OK), IDOK);
}

TEST_F(InputTest, UnansweredModalLoopsEndWithTheirCancelAnswer)
{
    struct Case {
        uint32_t Flags;
        Integer Answer;
    };
    // With no handler the loops end by themselves: boxes with a Cancel button answer IDCANCEL, the
    // rest answer their default button, so MB_OK gives IDOK and Yes/No gives Yes, or No with
    // MB_DEFBUTTON2.
    for (const Case& c : {Case{MB_OK, IDOK}, Case{MB_OKCANCEL, IDCANCEL}, Case{MB_YESNOCANCEL, IDCANCEL},
                          Case{MB_YESNO, IDYES}, Case{MB_YESNO | MB_DEFBUTTON2, IDNO}})
        EXPECT_EQ(Application->MessageBox("?", "", c.Flags), c.Answer) << c.Flags;
    std::unique_ptr<TForm> dialog(new TForm(Application));
    // A plain form left unanswered returns mrCancel and is hidden again.
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_FALSE(dialog->Visible());
    form->Show();
    EXPECT_THROW(form->ShowModal(), EInvalidOperation);  // already visible
}

TEST_F(InputTest, ModalFormBlocksInputToOtherFormsAndReturnsTheButtonsResult)
{
    auto* p = AddProbe("p", 0, 0, 100, 100);
    int clicks = 0;
    p->OnClick = [&](TObject*) { ++clicks; };
    form->Show();
    std::unique_ptr<TForm> dialog(new TForm(Application));
    dialog->SetBounds(500, 500, 100, 60);
    auto* ok = new TButton(dialog.get());
    ok->SetParent(dialog.get());
    ok->SetModalResult(mrOk);
    HeadlessBackend()->OnModalIdle = [&](TCustomForm* f) {
        // This click on the owner is swallowed while the dialog is modal, so clicks stays 0 until
        // the loop ends.
        ClickAt(form.get(), 10, 10);  // the owner window is disabled
        const TPoint pt = FormPointOf(ok, 3, 3);
        ClickAt(f, pt.X, pt.Y);
    };
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_EQ(clicks, 0);
    HeadlessBackend()->OnModalIdle = nullptr;
    ClickAt(form.get(), 10, 10);
    EXPECT_EQ(clicks, 1);
    // Once the dialog closes, the owner takes clicks again and is the active form.
    EXPECT_EQ(Screen->ActiveForm(), form.get());
}

TEST_F(InputTest, PopupMenuPicksByKeysAndClickRunsAfterClosing)
{
    auto* images = new TImageList(form.get());
    TBitmap red;
    red.SetSize(16, 16);
    red.Canvas().Brush().SetColor(clRed);
    red.Canvas().FillRect(Rect(0, 0, 16, 16));
    // A 16 by 16 red image with clWhite as its mask colour becomes image 0, shown on &Open.
    images->AddMasked(&red, clWhite);
    auto* menu = new TPopupMenu(form.get());
    menu->SetImages(images);
    std::vector<std::string> clicked;
    auto add = [&](const std::string& caption, bool enabled = true, int image = -1) {
        auto* item = new TMenuItem(form.get());
        item->SetCaption(caption);
        item->SetEnabled(enabled);
        item->SetImageIndex(image);
        item->OnClick = [&clicked, caption, menu](TObject*) {
            EXPECT_EQ(menu->Window(), nullptr);  // already closed
            clicked.push_back(caption);
        };
        menu->Items()->Add(item);
        return item;
    };
    add("&Open", true, 0);
    add("-");
    add("Gone", false);
    add("Select &all");
    form->Show();
    TColorRef imagePixel = 0, disabledText = 0;
    HeadlessBackend()->OnModalIdle = [&](TCustomForm* w) {
        auto* mw = dynamic_cast<TPopupMenuWindow*>(w);
        ASSERT_NE(mw, nullptr);
        const TRect first = mw->ItemRect(0);
        // Samples x = 2 + 12 at the vertical middle of the first item's row; the check after Popup
        // expects the image's red there.
        imagePixel = w->PixelAt(2 + 12, 2 + (first.Top + first.Bottom) / 2);
        (void)disabledText;
        // Down skips the separator; the disabled item can be highlighted but not chosen.
        PressKey(w, VK_DOWN);
        PressKey(w, VK_DOWN);
        // Two Downs from no selection land on 2: row 0 first, then past the separator in row 1.
        EXPECT_EQ(mw->Selected(), 2);
        PressKey(w, VK_RETURN);
        EXPECT_EQ(w->ModalResult(), mrNone);
        // mrNone means the loop keeps running; the next Down moves to Select &all and Enter picks
        // it.
        PressKey(w, VK_DOWN);
        PressKey(w, VK_RETURN);
    };
    menu->Popup(150, 100);
    // Only Select &all was clicked, and its handler saw the menu window already closed.
    EXPECT_EQ(clicked, (std::vector<std::string>{"Select &all"}));
    EXPECT_EQ(imagePixel, Rgb(255, 0, 0));
    // Accelerator letter and a click outside.
    HeadlessBackend()->OnModalIdle = [](TCustomForm* w) { PressKey(w, 'O'); };
    menu->Popup(150, 100);
    EXPECT_EQ(clicked.back(), "&Open");
    // A click outside the menu closes it without clicking any item, so the count stays at 2.
    HeadlessBackend()->OnModalIdle = [&](TCustomForm* w) { ClickAt(w, -50, -50); };
    menu->Popup(150, 100);
    EXPECT_EQ(clicked.size(), 2u);
    // Right-clicking a control with the menu pops it up there.
    auto* p = AddProbe("p", 0, 0, 100, 100);
    p->SetPopupMenu(menu);
    HeadlessBackend()->OnModalIdle = [&](TCustomForm* w) {
        // The popup opens at the pointer: a right-click at x 30 puts the window's left edge 30 px
        // right of the form's.
        EXPECT_EQ(w->Left(), form->Left() + 30);
        EXPECT_EQ(menu->PopupComponent(), p);
        PressKey(w, VK_ESCAPE);
    };
    ClickAt(form.get(), 30, 40, mbRight);
    EXPECT_EQ(clicked.size(), 2u);
}

TEST_F(InputTest, RadioItemsOfAGroupCheckOneAtATime)
{
    TPopupMenu menu(nullptr);
    std::vector<TMenuItem*> items;
    for (int i = 0; i < 3; ++i) {
        auto* item = new TMenuItem(&menu);
        item->SetRadioItem(true);
        item->SetGroupIndex(1);
        menu.Items()->Add(item);
        items.push_back(item);
    }
    items[0]->SetChecked(true);
    items[2]->SetChecked(true);
    // Checking items[2] unchecks items[0], since both are radio items of group 1.
    EXPECT_FALSE(items[0]->Checked());
    EXPECT_TRUE(items[2]->Checked());
    // Deleting an item takes it out of its parent menu.
    delete items[1];
    EXPECT_EQ(menu.Items()->Count(), 2);
}

TEST_F(InputTest, ClipboardKeepsRegisteredFormatsAndText)
{
    const UINT vect = RegisterClipboardFormat("PIXA VECT");
    // Registered formats are numbered from 0xC000 up, as on the Windows clipboard; names match
    // regardless of case, and an empty name is refused with 0.
    EXPECT_GE(vect, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("pixa vect"), vect);
    EXPECT_NE(RegisterClipboardFormat("PIXA TEXTMEMO"), vect);
    EXPECT_EQ(GetClipboardFormatName(vect), "PIXA VECT");
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    Clipboard()->SetAsText("héllo");
    EXPECT_EQ(Clipboard()->AsText(), "héllo");
    ASSERT_TRUE(OpenClipboard(1));
    EXPECT_FALSE(OpenClipboard(2));  // held by another owner
    EXPECT_TRUE(SetClipboardData(vect, {1, 2, 3}));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(SetClipboardData(vect, {4}));  // not open
    EXPECT_EQ(GetClipboardData(vect), (std::vector<uint8_t>{1, 2, 3}));
    // The text set by SetAsText earlier is still there: opening the clipboard and writing another
    // format did not clear it.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    Clipboard()->Clear();
    // Clear drops every format, text included.
    EXPECT_EQ(CountClipboardFormats(), 0);
    EXPECT_EQ(Clipboard()->AsText(), "");
}

TEST_F(InputTest, CursorsFollowTheControlUnderThePointerAndTheScreenOverride)
{
    auto* p = AddProbe("p", 0, 0, 50, 50);
    p->SetCursor(crHandPoint);
    form->Show();
    InputMouseMove(form.get(), 10, 10);
    EXPECT_EQ(Screen->CurrentCursor(), crHandPoint);
    InputMouseMove(form.get(), 100, 100);
    EXPECT_EQ(Screen->CurrentCursor(), crDefault);
    // The screen cursor overrides that of the control under the pointer until it is set back to
    // crDefault.
    Screen->SetCursor(crHourGlass);
    EXPECT_EQ(Screen->CurrentCursor(), crHourGlass);
    Screen->SetCursor(crDefault);
    // Registered cursors replace by number; unknown numbers fall back to the arrow.
    HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
    Screen->SetCursors(26000, hand);
    EXPECT_EQ(Screen->Cursors(26000), hand);
    EXPECT_EQ(Screen->Cursors(12345), Screen->Cursors(crArrow));
}

TEST_F(InputTest, CursorImagesAreDrawnWithMaskAndHotSpot)
{
    struct Case {
        HCURSOR Cursor;
        uint32_t HotX, HotY;
    };
    for (const Case& c : {Case{LoadCursor(nullptr, IDC_ARROW), 0, 0}, Case{LoadCursor(nullptr, IDC_CROSS), 15, 15},
                          Case{LoadCursor(nullptr, "ZOOMPIU"), 9, 9}, Case{LoadCursor(nullptr, "ROT4"), 15, 15},
                          Case{LoadCursor(nullptr, "SCCOMMON_HANDCURSOR"), 12, 2}}) {
        // Each cursor, built in or named, must load and report a cursor, not an icon, with the
        // listed hot spot.
        ASSERT_NE(c.Cursor, nullptr);
        ICONINFO info;
        ASSERT_TRUE(GetIconInfo(c.Cursor, &info));
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(info.xHotspot, c.HotX);
        EXPECT_EQ(info.yHotspot, c.HotY);
        // Some pixels are covered, the corner far from every shape shows through.
        int covered = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) covered += (info.hbmMask->ScanLine(y)[x / 8] >> (7 - x % 8) & 1) == 0;
        EXPECT_GT(covered, 10);
        // Byte 3, bit 0 of row 31 is pixel (31, 31), the bottom right corner, whose mask bit must
        // be 1.
        EXPECT_EQ(info.hbmMask->ScanLine(31)[3] & 1, 1);
        DeleteObject(info.hbmMask);
        DeleteObject(info.hbmColor);
    }
    EXPECT_EQ(LoadCursor(nullptr, "NOSUCH"), nullptr);
    // LoadCursor hands out one shared handle per cursor, and destroying it still reports success.
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), LoadCursor(nullptr, IDC_ARROW));  // shared
    EXPECT_TRUE(DestroyCursor(LoadCursor(nullptr, IDC_ARROW)));
    EXPECT_NE(StandardCursor(crIBeam), nullptr);
    // crNone has no image, so StandardCursor gives null for it.
    EXPECT_EQ(StandardCursor(crNone), nullptr);
}

TEST_F(InputTest, ShortCutsPackKeyAndShiftState)
{
    struct Case {
        Word Key;
        TShiftState Shift;
        TShortCut Expected;
    };
    for (const Case& c : {Case{'L', ssCtrl, 0x404C}, Case{'G', ssCtrl, 0x4047}, Case{VK_F2, ssShift, 0x2071},
                          Case{VK_DELETE, 0, 0x002E}, Case{'X', ssCtrl | ssAlt, 0xC058}}) {
        // The expected values keep the key in the low byte and the shift keys in high bits: 'L' is
        // 0x4C and Ctrl adds 0x4000, giving 0x404C; Ctrl with Alt on 'X' gives 0xC058.
        // ShortCutToKey must undo the packing exactly.
        EXPECT_EQ(ShortCut(c.Key, c.Shift), c.Expected);
        Word key = 0;
        TShiftState shift = 0;
        ShortCutToKey(c.Expected, key, shift);
        EXPECT_EQ(key, c.Key);
        EXPECT_EQ(shift, c.Shift);
    }
    // 0x1234 is above 0xFF, which the low byte cannot hold, so the result is scNone.
    EXPECT_EQ(ShortCut(0x1234, ssCtrl), scNone);  // not a key
}
