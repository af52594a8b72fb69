/*
 * Drives controls and forms under the UiTest fixture, checking results through the form's rendered
 * pixels, bounds and message traffic. Covered are paint order and clipping, selective repaint,
 * align and anchor layout, and inherited colour and font. Also covered are borders, message
 * dispatch by number, cross-thread posting, messages to destroyed windows, and cleanup of focus
 * and capture. The rest cover deferred Release, exception routing, window DCs, and window-position
 * messages with moving by mouse. TRecordingForm answers user message numbers itself. Several tests
 * swap a form's WindowProc and put the old one back so later messages reach the usual handler.
 */
#include <atomic>
#include <memory>
#include <thread>

#include "platform/ui/windc.h"
#include "tests/platform/ui/uitest.h"

namespace {
class ControlsTest : public UiTest {};

// A form whose window method records numbered messages it is given.
class TRecordingForm : public TForm {
public:
    using TForm::TForm;
    std::vector<std::pair<UINT, WPARAM>> Got;
    // Numbers in [WM_USER, CM_BASE) are logged and answered with twice the WParam (21 gives 42)
    // without reaching TForm; all others go on to it.
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg >= WM_USER && Message.Msg < CM_BASE) {
            Got.emplace_back(Message.Msg, Message.WParam);
            Message.Result = static_cast<LRESULT>(Message.WParam) * 2;
            return;
        }
        TForm::Dispatch(Message);
    }
};
}  // namespace

TEST_F(ControlsTest, FormSurfaceShowsEraseChildrenAndGraphicControlsInZOrder)
{
    std::unique_ptr<TForm> form(new TForm(Application));
    form->SetBounds(10, 10, 100, 80);
    form->SetColor(clWhite);
    auto* panel = new TProbe(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(10, 10, 50, 40);
    panel->SetColor(clRed);
    // Two windowless patches on the panel: the later one lies on top and the panel clips both.
    auto* under = new TPatch(form.get());
    under->SetParent(panel);
    under->SetBounds(5, 5, 20, 20);
    under->SetColor(clLime);
    auto* over = new TPatch(form.get());
    over->SetParent(panel);
    over->SetBounds(15, 15, 60, 10);
    over->SetColor(clBlue);
    form->Show();
    Application->ProcessMessages();
    struct Case {
        int X, Y;
        TColorRef Expected;
    };
    // Panel covers form 10..59 by 10..49, under covers 15..34, and over starts at 25 but would
    // reach 84 across. At x 59 over is still blue; at 60 the panel's clipping leaves form white.
    // (59,49) is the panel's last red pixel.
    for (const Case& c : {Case{0, 0, Rgb(255, 255, 255)}, Case{12, 12, Rgb(255, 0, 0)},
                          Case{16, 16, Rgb(0, 255, 0)}, Case{26, 26, Rgb(0, 0, 255)},
                          Case{59, 26, Rgb(0, 0, 255)}, Case{60, 26, Rgb(255, 255, 255)},
                          Case{59, 49, Rgb(255, 0, 0)}, Case{60, 50, Rgb(255, 255, 255)}})
        EXPECT_EQ(form->PixelAt(c.X, c.Y), c.Expected) << c.X << "," << c.Y;
}

// After the first full paint, only the recoloured b may repaint: a's count stays and b's rises by
// one.
TEST_F(ControlsTest, InvalidationRepaintsOnlyWhatChanged)
{
    std::unique_ptr<TForm> form(new TForm(Application));
    form->SetBounds(0, 0, 60, 60);
    auto* a = new TProbe(form.get());
    a->SetParent(form.get());
    a->SetBounds(0, 0, 20, 20);
    auto* b = new TProbe(form.get());
    b->SetParent(form.get());
    b->SetBounds(30, 30, 20, 20);
    form->Show();
    Application->ProcessMessages();
    const int aPaints = a->Paints, bPaints = b->Paints;
    b->SetColor(clYellow);
    Application->ProcessMessages();
    EXPECT_EQ(a->Paints, aPaints);
    EXPECT_EQ(b->Paints, bPaints + 1);
    EXPECT_EQ(form->PixelAt(35, 35), Rgb(255, 255, 0));
    // Hiding b shows the form's colour where it was.
    b->Hide();
    // Checked without processing messages, so hiding uncovers at once; the form's colour was never
    // set and is clBtnFace.
    EXPECT_EQ(form->PixelAt(35, 35), static_cast<TColorRef>(ColorToRGB(clBtnFace)));
}

TEST_F(ControlsTest, AlignmentFillsEdgesInOrderAndClientTakesTheRest)
{
    std::unique_ptr<TForm> form(new TForm(Application));
    form->SetBounds(0, 0, 200, 100);
    // Bounds and alignment are set before parenting, so layout happens when each control joins the
    // form.
    auto make = [&](TAlign align, int w, int h) {
        auto* c = new TProbe(form.get());
        c->SetBounds(0, 0, w, h);
        c->SetAlign(align);
        c->SetParent(form.get());
        return c;
    };
    // Edges are placed in order: top 0..20 and bottom 85..100 span the full width. Left and right
    // fit between them (200-25 = 175), and the client takes 30..175 by 20..85.
    auto* top = make(alTop, 10, 20);
    auto* bottom = make(alBottom, 10, 15);
    auto* left = make(alLeft, 30, 10);
    auto* right = make(alRight, 25, 10);
    auto* client = make(alClient, 1, 1);
    EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 200, 20));
    EXPECT_EQ(bottom->BoundsRect(), Rect(0, 85, 200, 100));
    EXPECT_EQ(left->BoundsRect(), Rect(0, 20, 30, 85));
    EXPECT_EQ(right->BoundsRect(), Rect(175, 20, 200, 85));
    EXPECT_EQ(client->BoundsRect(), Rect(30, 20, 175, 85));
    // The parent grows: edges follow, the client area takes the difference.
    form->SetBounds(0, 0, 300, 120);
    EXPECT_EQ(bottom->BoundsRect(), Rect(0, 105, 300, 120));
    EXPECT_EQ(right->BoundsRect(), Rect(275, 20, 300, 105));
    EXPECT_EQ(client->BoundsRect(), Rect(30, 20, 275, 105));
}

// fixed keeps 10 pixels to the right and bottom (200-190, 100-90), so at 250 by 130 it moves to
// 200,100. stretched keeps both sides, so its width grows by the same 50, to 150.
TEST_F(ControlsTest, AnchorsKeepTheRightAndBottomDistance)
{
    std::unique_ptr<TForm> form(new TForm(Application));
    form->SetBounds(0, 0, 200, 100);
    auto* fixed = new TProbe(form.get());
    fixed->SetParent(form.get());
    fixed->SetBounds(150, 70, 40, 20);
    fixed->SetAnchors((1 << akRight) | (1 << akBottom));
    auto* stretched = new TProbe(form.get());
    stretched->SetParent(form.get());
    stretched->SetBounds(10, 10, 100, 20);
    stretched->SetAnchors((1 << akLeft) | (1 << akTop) | (1 << akRight));
    form->SetBounds(0, 0, 250, 130);
    EXPECT_EQ(fixed->BoundsRect(), Rect(200, 100, 240, 120));
    EXPECT_EQ(stretched->BoundsRect(), Rect(10, 10, 160, 30));
}

// The child tracks the parent's colour and font while ParentColor and ParentFont hold. Setting its
// own colour or a font property clears the flag, and later parent changes are ignored.
TEST_F(ControlsTest, ParentColourAndFontFollowUntilSetOwn)
{
    std::unique_ptr<TForm> form(new TForm(Application));
    auto* child = new TProbe(form.get());
    child->SetParent(form.get());
    EXPECT_EQ(child->Color(), clBtnFace);
    form->SetColor(clAqua);
    form->Font().SetName("Verdana");
    EXPECT_EQ(child->Color(), clAqua);
    EXPECT_EQ(child->Font().Name(), "Verdana");
    EXPECT_TRUE(child->ParentColor());
    child->SetColor(clRed);
    child->Font().SetHeight(-20);
    EXPECT_FALSE(child->ParentColor());
    EXPECT_FALSE(child->ParentFont());
    form->SetColor(clNavy);
    form->Font().SetName("Courier New");
    EXPECT_EQ(child->Color(), clRed);
    EXPECT_EQ(child->Font().Name(), "Verdana");
}

// With Ctl3D the border takes 2 pixels per side (30x20 gives 26x16, client origin at x 12);
// without it, 1 pixel drawn in black (28x18).
TEST_F(ControlsTest, SunkenBorderShrinksTheClientArea)
{
    class TFramed : public TProbe {
    public:
        using TProbe::TProbe;

    protected:
        void CreateParams(TCreateParams& Params) override
        {
            TProbe::CreateParams(Params);
            Params.Style |= WS_BORDER;
        }
    };
    std::unique_ptr<TForm> form(new TForm(Application));
    form->SetColor(clWhite);
    auto* framed = new TFramed(form.get());
    framed->SetParent(form.get());
    framed->SetBounds(10, 10, 30, 20);
    framed->SetColor(clRed);
    EXPECT_EQ(framed->ClientRect(), Rect(0, 0, 26, 16));
    EXPECT_EQ(framed->ClientToScreen(Point(0, 0)).X - form->Left(), 12);
    form->Show();
    EXPECT_EQ(form->PixelAt(12, 12), Rgb(255, 0, 0));
    // The outer edge line is the shadow colour of the sunken edge.
    EXPECT_EQ(form->PixelAt(10, 15), static_cast<TColorRef>(ColorToRGB(clBtnShadow)));
    framed->SetCtl3D(false);
    EXPECT_EQ(framed->ClientRect(), Rect(0, 0, 28, 18));
    EXPECT_EQ(form->PixelAt(10, 15), Rgb(0, 0, 0));
}

// Perform and SendMessage by handle both end in the same Dispatch, so Got holds both calls.
TEST_F(ControlsTest, PerformAndSendReachTheHandlerByNumber)
{
    std::unique_ptr<TRecordingForm> form(new TRecordingForm(Application));
    EXPECT_EQ(form->Perform(WM_USER + 5, 21, 0), 42);
    EXPECT_EQ(SendMessage(form->Handle(), WM_USER + 6, 4, 0), 8);
    ASSERT_EQ(form->Got.size(), 2u);
    EXPECT_EQ(form->Got[1].first, WM_USER + 6);
    // A replaced window method sees the message first and may pass it on.
    auto old = form->WindowProc;
    int seen = 0;
    form->WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_USER + 7) ++seen;
        old(m);
    };
    form->Perform(WM_USER + 7, 1, 0);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(form->Got.size(), 3u);
    form->WindowProc = old;
}

TEST_F(ControlsTest, MessagesPostedFromAnotherThreadArriveInOrder)
{
    std::unique_ptr<TRecordingForm> form(new TRecordingForm(Application));
    std::unique_ptr<TRecordingForm> other(new TRecordingForm(Application));
    const HWND a = form->Handle(), b = other->Handle();
    // Even numbers go to a and odd ones to b. The join makes all 50 wait in the queue before
    // either window method is replaced.
    std::thread worker([a, b] {
        for (WPARAM i = 0; i < 50; ++i) PostMessage(i % 2 == 0 ? a : b, WM_USER + 7000, i, 0);
    });
    worker.join();
    std::vector<WPARAM> order;
    // Both windows share one order: record through one log.
    form->WindowProc = [&](TMessage& m) { if (m.Msg == WM_USER + 7000) order.push_back(m.WParam); };
    other->WindowProc = [&](TMessage& m) { if (m.Msg == WM_USER + 7000) order.push_back(m.WParam); };
    Application->ProcessMessages();
    ASSERT_EQ(order.size(), 50u);
    for (WPARAM i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
}

// The form is freed by hand here. Afterwards posting to the child fails, sending gives 0,
// dispatching a message to the old form handle gives 0, and no posted message is left.
TEST_F(ControlsTest, MessagesToAWindowThatIsGoneAreRefusedOrDropped)
{
    auto* form = new TRecordingForm(Application);
    auto* child = new TProbe(form);
    child->SetParent(form);
    const HWND formWnd = form->Handle(), childWnd = child->Handle();
    ASSERT_TRUE(PostMessage(childWnd, WM_USER + 1, 0, 0));
    delete form;  // frees the child as well; the posted message dies with its window
    EXPECT_FALSE(IsWindow(formWnd));
    EXPECT_FALSE(IsWindow(childWnd));
    EXPECT_FALSE(PostMessage(childWnd, WM_USER + 2, 0, 0));
    EXPECT_EQ(SendMessage(childWnd, WM_USER + 3, 1, 0), 0);
    EXPECT_EQ(DispatchMessage(TMsg{formWnd, WM_USER + 4, 1, 0}), 0);
    Application->ProcessMessages();
    EXPECT_FALSE(PostedMessagePending());
}

// Focus, the control under the mouse and capture all point at a before it is deleted. Each must be
// cleared and focus fall back to the form, and later input must not reach a.
TEST_F(ControlsTest, DestroyingAControlClearsItsFormsFocusCaptureAndPointer)
{
    std::unique_ptr<TForm> form(new TForm(Application));
    auto* a = new TProbe(form.get());
    a->SetParent(form.get());
    a->SetBounds(0, 0, 50, 50);
    form->Show();
    a->SetFocus();
    ASSERT_TRUE(a->Focused());
    InputMouseMove(form.get(), 5, 5);
    ASSERT_EQ(Mouse->MouseControl(), a);
    a->SetMouseCapture(true);
    delete a;
    EXPECT_EQ(Mouse->Capture(), nullptr);
    EXPECT_EQ(Mouse->MouseControl(), nullptr);
    EXPECT_EQ(form->ActiveControl(), nullptr);
    EXPECT_EQ(Screen->FocusedWindow(), form.get());
    InputMouseMove(form.get(), 6, 6);  // nothing left to route to but the form
    PressKey(form.get(), VK_TAB);
}

// Release defers the free: the form is still owned by Application, and found by name, until
// pending messages are processed.
TEST_F(ControlsTest, ReleaseFreesTheFormAfterPendingMessages)
{
    auto* form = new TForm(Application);
    form->SetName("Doomed");
    form->Release();
    EXPECT_NE(Application->FindComponent("Doomed"), nullptr);
    Application->ProcessMessages();
    EXPECT_EQ(Application->FindComponent("Doomed"), nullptr);
}

TEST_F(ControlsTest, ExceptionsInDispatchGoToTheApplicationHandlerAndAbortIsSilent)
{
    std::unique_ptr<TForm> form(new TForm(Application));
    std::vector<std::string> seen;
    // Cleared before the check because the handler refers to this test's local vector.
    Application->OnException = [&](TObject*, const Exception& e) { seen.push_back(e.Message()); };
    // This method never passes messages on. The conversion error reaches OnException with its
    // message, while Abort reaches nothing.
    form->WindowProc = [](TMessage& m) {
        if (m.Msg == WM_USER + 1) throw EConvertError("bad value");
        if (m.Msg == WM_USER + 2) Abort();
    };
    PostMessage(form->Handle(), WM_USER + 1, 0, 0);
    PostMessage(form->Handle(), WM_USER + 2, 0, 0);
    Application->ProcessMessages();
    Application->OnException = nullptr;
    EXPECT_EQ(seen, (std::vector<std::string>{"bad value"}));
}

TEST_F(ControlsTest, WindowDCsDrawOutsidePaintingAndRedrawByHandlePaintsAtOnce)
{
    std::unique_ptr<TForm> form(new TForm(Application));
    form->SetColor(clWhite);
    auto* p = new TProbe(form.get());
    p->SetParent(form.get());
    p->SetBounds(20, 20, 40, 30);
    form->Show();
    Application->ProcessMessages();
    HDC dc = GetDC(p->Handle());
    ASSERT_NE(dc, nullptr);
    // Control covers form 20..59 by 20..49, so the fill blackens exactly that and (60,50) stays
    // white.
    TRect r = Rect(0, 0, 100, 100);  // clipped to the control
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(p->Handle(), dc);
    EXPECT_EQ(form->PixelAt(20, 20), Rgb(0, 0, 0));
    EXPECT_EQ(form->PixelAt(59, 49), Rgb(0, 0, 0));
    EXPECT_EQ(form->PixelAt(60, 50), Rgb(255, 255, 255));
    // Painting comes back with the next redraw, at once with RDW_UPDATENOW.
    const int before = p->Paints;
    // RDW_UPDATENOW paints inside the call: one paint, and the control's inherited white replaces
    // the black. The mask drops the top byte of the pixel.
    RedrawWindow(p->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(p->Paints, before + 1);
    EXPECT_EQ(form->Surface().Canvas().Pixels(20, 20) & 0xFFFFFF, 0xFFFFFF);  // its colour, the form's white
    // The screen DC measures text without a window.
    HDC screen = GetDC(0);
    TSize size;
    EXPECT_TRUE(GetTextExtentPoint32(screen, "Folivant", &size));
    EXPECT_GT(size.cx, 20);
    ReleaseDC(0, screen);
    EXPECT_EQ(FindControl(p->Handle()), p);
    // A handle with no window gets no DC.
    EXPECT_EQ(GetDC(HWND(987654)), nullptr);
}

TEST_F(ControlsTest, WindowPositionMessagesAndMovingByMouse)
{
    std::unique_ptr<TForm> form(new TForm(Application));
    form->SetBounds(100, 100, 200, 150);
    std::vector<TWindowPos> changed;
    auto old = form->WindowProc;
    // Copies each WM_WINDOWPOSCHANGED record before passing it on. Show, move, hide and show give
    // four, and the move carries SWP_NOSIZE since the size is unchanged.
    form->WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_WINDOWPOSCHANGED) changed.push_back(*reinterpret_cast<TWindowPos*>(m.LParam));
        old(m);
    };
    form->Show();
    form->SetBounds(110, 100, 200, 150);
    form->Hide();
    form->Show();
    ASSERT_EQ(changed.size(), 4u);
    EXPECT_NE(changed[0].flags & SWP_SHOWWINDOW, 0u);
    EXPECT_EQ(changed[1].x, 110);
    EXPECT_NE(changed[1].flags & SWP_NOSIZE, 0u);
    EXPECT_NE(changed[2].flags & SWP_HIDEWINDOW, 0u);
    // A press on the form hands over to a move by mouse until the button comes up.
    form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        ReleaseCapture();
        form->Perform(WM_SYSCOMMAND, 0xF012, 0);  // SC_MOVE | HTCAPTION
    };
    // Runs while the modal move loop waits, moving the pointer from 10,10 to 40,15 and releasing.
    // The offset 30,5 moves the form from 110,100 to 140,105.
    HeadlessBackend()->OnModalIdle = [&](TCustomForm* f) {
        InputMouseMove(f, 40, 15);
        InputMouseButton(f, mbLeft, false, 40, 15);
    };
    InputMouseMove(form.get(), 10, 10);
    InputMouseButton(form.get(), mbLeft, true, 10, 10);
    EXPECT_EQ(form->Left(), 140);
    EXPECT_EQ(form->Top(), 105);
    form->WindowProc = old;
}
