// The X11 backend against a private Xvfb server: a shaped borderless form with an edit,
// a label and a button takes typed text and clicks from xdotool, a screenshot shows its
// surface inside its shape only, and the clipboard goes both ways with another client.
#include "tests/platform/x11/x11fixture.h"

#include "platform/ui/edit.h"
#include "platform/ui/label.h"

namespace {
using testsupport::RunTool;
using testsupport::TempDir;

TEST_F(X11Test, ShapedFormTakesTypingAndClicksAndShowsItsControls)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(40, 30, 240, 160);
    form->SetColor(static_cast<TColor>(0x408020));
    // The top-right corner is cut away.
    const TRegion shape = TRegion::FromRect(0, 0, 240, 160).Combine(TRegion::FromRect(200, 0, 240, 40), RGN_DIFF);
    form->SetWindowRegion(&shape);

    auto* edit = new TEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 120, 24);
    auto* label = new TLabel(form.get());
    label->SetParent(form.get());
    label->SetBounds(80, 50, 60, 16);
    label->SetCaption("Label");
    auto* patch = new TColourPatch(form.get());
    patch->SetParent(form.get());
    patch->SetBounds(10, 50, 60, 20);
    patch->SetColor(static_cast<TColor>(0xFF0000));
    auto* button = new TButton(form.get());
    button->SetParent(form.get());
    button->SetBounds(10, 100, 80, 28);
    button->SetCaption("OK");
    int clicks = 0;
    button->OnClick = [&clicks](TObject*) { ++clicks; };

    form->Show();
    form->FocusControl(edit);
    ASSERT_TRUE(Mapped(form.get()));
    Settle();

    // Typed text arrives as characters in the focused control; the shift key gives capitals.
    ASSERT_EQ(Xdotool("mousemove " + Screen(60, 45) + " type --delay 5 'Hi, X!'").exitCode, 0);
    EXPECT_TRUE(PumpUntil([&] { return edit->Text() == "Hi, X!"; }));
    EXPECT_EQ(edit->Text(), "Hi, X!");

    ASSERT_EQ(Xdotool("mousemove " + Screen(40 + 50, 30 + 114) + " click 1").exitCode, 0);
    EXPECT_TRUE(PumpUntil([&] { return clicks == 1; }));

    // The screen shows the form's surface inside its shape, the black root elsewhere.
    Settle();
    TempDir dir;
    const std::string file = dir.file("shot.xwd");
    ASSERT_EQ(RunTool("xwd -display " + FServer.Name() + " -root -silent -out " + file).exitCode, 0);
    TShot shot;
    ASSERT_TRUE(shot.Load(testsupport::ReadFileBytes(file)));
    ASSERT_EQ(shot.Width, 400);
    EXPECT_EQ(shot.At(40 + 110, 30 + 12), 0xFFFFFFu) << "edit";
    EXPECT_EQ(shot.At(40 + 30, 30 + 60), 0xFF0000u) << "patch";
    EXPECT_EQ(shot.At(40 + 150, 30 + 80), 0x408020u) << "form";
    EXPECT_EQ(shot.At(40 + 220, 30 + 20), 0u) << "cut-out corner";
    EXPECT_EQ(shot.At(40 + 220, 30 + 60), 0x408020u) << "below the cut-out";
    int mismatches = 0;
    for (int y = 0; y < 160; y += 3)
        for (int x = 0; x < 240; x += 3) {
            const uint32_t expected = shape.Contains(x, y) ? form->PixelAt(x, y) : 0u;
            if (shot.At(40 + x, 30 + y) != expected) ++mismatches;
        }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(X11Test, ClipboardTextGoesBothWaysWithAnotherClient)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->Show();
    ASSERT_TRUE(Mapped(form.get()));

    Display* other = XOpenDisplay(FServer.Name().c_str());
    ASSERT_NE(other, nullptr);
    const Window window = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(other, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(other, "UTF8_STRING", False);
    const Atom property = XInternAtom(other, "TEST_PROPERTY", False);

    // Ours to theirs: the other client converts while our loop answers. The server takes
    // the two connections' requests in any order: ours must have been handled first, or it
    // refuses the conversion for want of an owner.
    Clipboard()->SetAsText("Grüße aus dem Fenster");
    Settle();
    ASSERT_EQ(XGetSelectionOwner(other, clipboard), FX->Utility());
    XConvertSelection(other, clipboard, utf8, property, window, CurrentTime);
    XFlush(other);
    XEvent event{};
    const bool answered = PumpUntil([&] { return XCheckTypedWindowEvent(other, window, SelectionNotify, &event) != 0; });
    ASSERT_TRUE(answered);
    ASSERT_EQ(event.xselection.property, property);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(other, window, property, 0, 1024, True, AnyPropertyType, &type, &format, &count, &after, &data);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(type, utf8);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), count), "Grüße aus dem Fenster");
    XFree(data);

    // Theirs to ours: the other client owns the selection and answers from a thread
    // while our read waits for it, however slowly a loaded machine runs that thread.
    FX->ClipboardFetchTimeout = 60000;
    XSetSelectionOwner(other, clipboard, window, CurrentTime);
    XSync(other, False);
    std::atomic<bool> stop{false};
    std::thread server([&] {
        while (!stop) {
            while (XPending(other) > 0) {
                XEvent e;
                XNextEvent(other, &e);
                if (e.type != SelectionRequest) continue;
                const XSelectionRequestEvent& r = e.xselectionrequest;
                XEvent reply{};
                reply.xselection = {SelectionNotify, 0, True, r.display, r.requestor, r.selection, r.target, None, r.time};
                if (r.target == utf8) {
                    const std::string text = "from afar ✓";
                    XChangeProperty(other, r.requestor, r.property, utf8, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
                    reply.xselection.property = r.property;
                }
                XSendEvent(other, r.requestor, False, NoEventMask, &reply);
                XFlush(other);
            }
            pollfd p{ConnectionNumber(other), POLLIN, 0};
            poll(&p, 1, 10);
        }
    });
    const std::string fetched = Clipboard()->AsText();
    stop = true;
    server.join();
    EXPECT_EQ(fetched, "from afar ✓");
    XDestroyWindow(other, window);
    XCloseDisplay(other);
}
}  // namespace
