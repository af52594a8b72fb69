// Window-manager facing behaviour of the X11 backend without a window manager: the hints
// of borderless and modal forms, override-redirect popups holding the pointer, minimising
// and outside unmapping reported as WM_SHOWWINDOW, the shadow window (per-pixel alpha,
// click-through, mapped only under a compositor) and moving a form by the mouse.
#include "tests/platform/x11/x11fixture.h"

namespace {
using testsupport::RunTool;

// A form that records the WM_SHOWWINDOW flags it gets and starts a move on a press.
class TLoggingForm : public TForm {
public:
    using TForm::TForm;
    // WM_SHOWWINDOW WParam values in arrival order, where 0 is a hide and 1 a show; a minimise
    // followed by a restore adds {0, 1}.
    std::vector<WPARAM> Shows;
    // When set, a left press becomes a move command instead of reaching the form's own press
    // handling.
    bool MoveOnPress = false;

protected:
    // Records the show flag before passing the message on, so the form still handles WM_SHOWWINDOW
    // as usual.
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == WM_SHOWWINDOW) Shows.push_back(Message.WParam);
        if (Message.Msg == WM_LBUTTONDOWN && MoveOnPress) {
            // The move is asked for as if the caption had been dragged; the return below keeps
            // TForm::Dispatch from also seeing the press.
            Perform(WM_SYSCOMMAND, SC_MOVE | static_cast<uint32_t>(HTCAPTION), 0);
            return;
        }
        TForm::Dispatch(Message);
    }
};

// Reads a property's 32-bit items; any failure, a missing property or another format gives an
// empty vector, so callers check the size before indexing.
std::vector<long> LongProperty(Display* Dpy, Window W, const char* Name)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    // Reads at most 64 items from offset 0 and leaves the property on the window (delete is
    // False).
    if (XGetWindowProperty(Dpy, W, XInternAtom(Dpy, Name, False), 0, 64, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && format == 32) {
        // Xlib hands format-32 data as one C long per item, whatever the width of long, so count
        // items are read as longs.
        const auto* v = reinterpret_cast<long*>(data);
        values.assign(v, v + count);
    }
    // Xlib may return data even when the format does not match, so it is freed whenever present.
    if (data != nullptr) XFree(data);
    return values;
}

TEST_F(X11Test, BorderlessAndModalFormsCarryTheirWindowManagerHints)
{
    auto plain = std::make_unique<TForm>(nullptr);
    plain->SetBorderStyle(bsNone);
    plain->SetCaption("");
    // The dialog below is expected to be transient for this form's window, and its empty caption
    // to show the title set next.
    Application->SetMainForm(plain.get());
    // Kept so the application's title can be put back at the end of the test.
    const std::string oldTitle = Application->Title();
    Application->SetTitle("Folivant");
    plain->Show();
    ASSERT_TRUE(Mapped(plain.get()));
    Display* d = FX->Dpy();
    const Window main = FX->WindowOf(plain.get())->Handle();
    // Motif hints hold five longs: flags, functions, decorations, input mode and status; flag bit
    // 2 says the decorations field counts.
    const std::vector<long> motif = LongProperty(d, main, "_MOTIF_WM_HINTS");
    ASSERT_EQ(motif.size(), 5u);
    EXPECT_EQ(motif[0] & 2, 2);  // decorations given
    EXPECT_EQ(motif[2], 0);      // none
    char* name = nullptr;
    ASSERT_TRUE(XFetchName(d, main, &name));
    EXPECT_STREQ(name, "Folivant");  // an empty caption shows the application's title
    XFree(name);

    auto dialog = std::make_unique<TForm>(nullptr);
    dialog->SetCaption("Options");
    std::vector<long> type;
    Window transientFor = 0;
    // Checked while the dialog is shown, because ShowModal only returns once a modal result is
    // set; setting mrOk here ends it straight after the checks.
    dialog->OnShow = [&](TObject*) {
        const Window w = FX->WindowOf(dialog.get())->Handle();
        type = LongProperty(d, w, "_NET_WM_WINDOW_TYPE");
        XGetTransientForHint(d, w, &transientFor);
        dialog->SetModalResult(mrOk);
    };
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    ASSERT_EQ(type.size(), 1u);
    // A single window type, the dialog one.
    EXPECT_EQ(static_cast<Atom>(type[0]), XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False));
    EXPECT_EQ(transientFor, main);
    Application->SetMainForm(nullptr);
    Application->SetTitle(oldTitle);
}

TEST_F(X11Test, PopupHoldsThePointerWhileShown)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->Show();
    ASSERT_TRUE(Mapped(form.get()));
    auto popup = std::make_unique<TPopupForm>(nullptr);
    popup->SetBounds(100, 100, 80, 60);
    popup->Show();
    ASSERT_TRUE(Mapped(popup.get()));
    Settle();

    Display* other = XOpenDisplay(FServer.Name().c_str());
    ASSERT_NE(other, nullptr);
    XWindowAttributes attributes{};
    // A second connection sees the popup as any other client would.
    XGetWindowAttributes(other, FX->WindowOf(popup.get())->Handle(), &attributes);
    EXPECT_TRUE(attributes.override_redirect);
    const Window root = DefaultRootWindow(other);
    // While the popup holds the pointer, another client's grab fails with AlreadyGrabbed.
    EXPECT_EQ(XGrabPointer(other, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime),
              AlreadyGrabbed);

    popup->Hide();
    // Waits for the unmap, and Settle then makes sure the release of the grab has reached the
    // server before the other client tries again.
    EXPECT_TRUE(PumpUntil([&] { return !FX->WindowOf(popup.get())->Mapped(); }));
    Settle();
    EXPECT_EQ(XGrabPointer(other, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime),
              GrabSuccess);
    XUngrabPointer(other, CurrentTime);
    XCloseDisplay(other);
}

TEST_F(X11Test, MinimisingAndOutsideUnmappingReportShowWindow)
{
    auto form = std::make_unique<TLoggingForm>(nullptr);
    form->Show();
    ASSERT_TRUE(Mapped(form.get()));
    TX11Window* window = FX->WindowOf(form.get());
    // Drops the flag that came from Show itself, so only the transitions below are recorded.
    form->Shows.clear();

    form->SetWindowState(wsMinimized);
    EXPECT_TRUE(PumpUntil([&] { return !window->Mapped(); }));
    form->SetWindowState(wsNormal);
    EXPECT_TRUE(PumpUntil([&] { return window->Mapped(); }));
    EXPECT_EQ(form->Shows, (std::vector<WPARAM>{0, 1}));

    // Another client (a window manager's iconify) unmaps and maps the window.
    Display* other = XOpenDisplay(FServer.Name().c_str());
    ASSERT_NE(other, nullptr);
    // Unmapped from another connection, so the backend sees an unmap it did not request and must
    // report it as minimising.
    XUnmapWindow(other, window->Handle());
    XFlush(other);
    EXPECT_TRUE(PumpUntil([&] { return form->WindowState() == wsMinimized; }));
    XMapWindow(other, window->Handle());
    XFlush(other);
    EXPECT_TRUE(PumpUntil([&] { return form->WindowState() == wsNormal && window->Mapped(); }));
    EXPECT_EQ(form->Shows, (std::vector<WPARAM>{0, 1, 0, 1}));
    XCloseDisplay(other);
}

TEST_F(X11Test, ShadowWindowIsClickThroughAndMapsOnlyUnderACompositor)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(20, 20, 200, 150);
    // The probe covers the whole form, so any click inside the form lands on it and counts in
    // presses.
    auto* probe = new TTypingProbe(form.get());
    probe->SetParent(form.get());
    probe->SetBounds(0, 0, 200, 150);
    int presses = 0;
    probe->OnMouseDown = [&presses](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++presses; };
    form->Show();
    ASSERT_TRUE(Mapped(form.get()));

    auto shadow = std::make_unique<TShadowForm>(nullptr);
    shadow->SetBorderStyle(bsNone);
    // Covers screen 4..236 by 4..186, which holds the whole form at 20..220 by 20..170.
    shadow->SetBounds(4, 4, 232, 182);
    shadow->Show();
    Settle();
    ASSERT_NE(FX->WindowOf(shadow.get()), nullptr);
    EXPECT_FALSE(FX->WindowOf(shadow.get())->Mapped()) << "no compositor: kept unmapped";
    shadow->Hide();

    // A compositor announces itself by owning _NET_WM_CM_S0.
    Display* other = XOpenDisplay(FServer.Name().c_str());
    ASSERT_NE(other, nullptr);
    const Window manager = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
    // Ownership of _NET_WM_CM_S0 marks a compositing manager on screen 0; XSync puts it on the
    // server before the shadow is shown.
    XSetSelectionOwner(other, XInternAtom(other, "_NET_WM_CM_S0", False), manager, CurrentTime);
    XSync(other, False);
    shadow->Show();
    ASSERT_TRUE(Mapped(shadow.get()));
    const Window w = FX->WindowOf(shadow.get())->Handle();
    XWindowAttributes attributes{};
    XGetWindowAttributes(other, w, &attributes);
    // A 32-bit depth gives the window an alpha channel.
    EXPECT_EQ(attributes.depth, 32);
    EXPECT_TRUE(attributes.override_redirect);
    int count = -1, ordering = 0;
    // No input rectangles: pointer events pass through the shadow to the windows below it.
    XRectangle* rects = XShapeGetRectangles(other, w, ShapeInput, &count, &ordering);
    EXPECT_EQ(count, 0) << "empty input shape";
    if (rects != nullptr) XFree(rects);

    // The window shows the premultiplied image it is given, scaled by the constant alpha.
    TBitmap image;
    image.SetPixelFormat(pf32bit);
    image.SetSize(232, 182);
    for (int y = 0; y < 182; ++y)
        for (int x = 0; x < 232; ++x) {
            uint8_t* p = image.ScanLine(y) + x * 4;
            // Premultiplied: no colour channel exceeds the 0x80 alpha.
            p[0] = 0x40, p[1] = 0x20, p[2] = 0x10, p[3] = 0x80;  // blue, green, red, alpha
        }
    const TPoint at = Point(4, 4), origin = Point(0, 0);
    const TSize size{232, 182};
    auto pixel = [&] {
        Settle();
        XImage* got = XGetImage(other, w, 10, 10, 1, 1, AllPlanes, ZPixmap);
        // A failed read gives 0, which matches neither expected pixel.
        const unsigned long value = got != nullptr ? XGetPixel(got, 0, 0) : 0;
        if (got != nullptr) XDestroyImage(got);
        return value;
    };
    // Constant alpha 255 leaves the image unscaled, and AC_SRC_ALPHA uses its per-pixel alpha.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(UpdateLayeredWindow(shadow->Handle(), nullptr, &at, &size, image.Canvas().Handle(), &origin, 0, &blend,
                                    ULW_ALPHA));
    // Read as ARGB: alpha 0x80, red 0x10, green 0x20, blue 0x40, the image's bytes unchanged.
    EXPECT_EQ(pixel(), 0x80102040ul);
    blend.SourceConstantAlpha = 128;
    ASSERT_TRUE(UpdateLayeredWindow(shadow->Handle(), nullptr, &at, &size, image.Canvas().Handle(), &origin, 0, &blend,
                                    ULW_ALPHA));
    // 0x80 * 128 / 255 = 0x40, 0x10 * 128 / 255 = 8, 0x20 -> 0x10, 0x40 -> 0x20.
    EXPECT_EQ(pixel(), 0x40081020ul);

    // The shadow lies on top of the form here, yet a click reaches the form.
    Settle();
    // Screen point (100, 100) lies inside both the shadow and the form.
    ASSERT_EQ(Xdotool("mousemove " + Screen(100, 100) + " click 1").exitCode, 0);
    EXPECT_TRUE(PumpUntil([&] { return presses == 1; }));

    // Stacked below the form, the shadow comes before it in the root's child list.
    shadow->BackendWindow()->StackBelow(form->BackendWindow());
    // Flushes the restacking on our connection before the other connection queries the tree.
    XSync(FX->Dpy(), False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    ASSERT_TRUE(XQueryTree(other, DefaultRootWindow(other), &root, &parent, &children, &n));
    // XQueryTree lists children from bottom to top, so below + 1 == above means the shadow lies
    // directly beneath the form.
    const std::vector<Window> order(children, children + n);
    XFree(children);
    const auto below = std::find(order.begin(), order.end(), w);
    const auto above = std::find(order.begin(), order.end(), FX->WindowOf(form.get())->Handle());
    ASSERT_TRUE(below != order.end() && above != order.end());
    EXPECT_EQ(below + 1, above);
    XDestroyWindow(other, manager);
    XCloseDisplay(other);
}

TEST_F(X11Test, BorderlessFormFollowsThePointerWithoutAWindowManager)
{
    auto form = std::make_unique<TLoggingForm>(nullptr);
    form->SetBorderStyle(bsNone);
    // The press at (60, 60) falls inside the form, and the pointer ends at (90, 85), a shift of
    // (30, 25), so the form should end at (80, 75).
    form->SetBounds(50, 50, 120, 90);
    form->MoveOnPress = true;
    form->Show();
    ASSERT_TRUE(Mapped(form.get()));
    Settle();
    // In the background: our loop must run while the button is held.
    ASSERT_EQ(RunTool("(DISPLAY=" + FServer.Name() + " " + testsupport::ToolPath("xdotool") +
                      " mousemove 60 60 mousedown 1 mousemove 75 70 mousemove 90 85 mouseup 1) >/dev/null 2>&1 &")
                  .exitCode,
              0);
    // GetKeyState is negative while the button is down, so >= 0 also waits for the release to be
    // handled and the move to end.
    EXPECT_TRUE(PumpUntil([&] { return form->Left() == 80 && form->Top() == 75 && GetKeyState(VK_LBUTTON) >= 0; }));
    Settle();
    int x = 0, y = 0;
    Window child = 0;
    // Asks the server where the window's origin lies on the root, which does not depend on the
    // form's own Left and Top.
    XTranslateCoordinates(FX->Dpy(), FX->WindowOf(form.get())->Handle(), FX->Root(), 0, 0, &x, &y, &child);
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, 75);
}
}  // namespace
