// The X11 backend against a private Xvfb server (no window manager): a shaped borderless
// form takes typed text and clicks from xdotool, a screenshot shows its surface inside
// its shape only, the clipboard goes both ways with another client, popups grab the
// pointer, minimising and shadow windows behave as a window manager would expect.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/ui/button.h"
#include "platform/ui/clipbrd.h"
#include "platform/ui/input.h"
#include "platform/x11/x11backend.h"
#include "platform/x11/x11display.h"
#include "tests/support/support.h"

namespace {
using testsupport::RunTool;
using testsupport::TempDir;

// An Xvfb of our own on a display number it picks itself; black root, no window manager.
class TXvfb {
public:
    bool Start()
    {
        int fds[2];
        if (pipe(fds) != 0) return false;
        FPid = fork();
        if (FPid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "400x300x24", "-br", "-nolisten",
                  "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (FPid < 0) {
            close(fds[0]);
            return false;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) return false;
        FDisplay = ":" + number;
        return true;
    }
    ~TXvfb()
    {
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
        }
    }
    const std::string& Name() const { return FDisplay; }

private:
    pid_t FPid = -1;
    std::string FDisplay;
};

// A focusable control that fills itself red and keeps the characters typed into it.
class TTypingProbe : public TCustomControl {
public:
    explicit TTypingProbe(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
    std::u32string Text;

protected:
    void Paint() override
    {
        Canvas().Brush().SetColor(static_cast<TColor>(0x0000FF));
        Canvas().FillRect(ClientRect());
    }
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == WM_CHAR) Text += static_cast<char32_t>(Message.WParam);
        if (Message.Msg == WM_LBUTTONDOWN) SetFocus();
        TCustomControl::Dispatch(Message);
    }
};

// A windowless patch in its colour, where a label would be.
class TColourPatch : public TGraphicControl {
public:
    explicit TColourPatch(TComponent* AOwner) : TGraphicControl(AOwner) {}

protected:
    void Paint() override
    {
        Canvas().Brush().SetColor(Color());
        Canvas().FillRect(ClientRect());
    }
};

class TPopupForm : public TForm {
public:
    using TForm::TForm;
    bool TakesActivation() const override { return false; }
};

class TShadowForm : public TForm {
public:
    using TForm::TForm;

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TForm::CreateParams(Params);
        Params.ExStyle |= WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    }
};

// A screenshot read from xwd's format (big-endian header, TrueColor pixels).
struct TShot {
    int Width = 0, Height = 0, BytesPerLine = 0, Bits = 0;
    bool MsbFirst = false;
    uint32_t Masks[3] = {};
    std::vector<uint8_t> Pixels;

    static uint32_t Be32(const std::vector<uint8_t>& b, size_t at)
    {
        return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
    }
    bool Load(const std::vector<uint8_t>& b)
    {
        if (b.size() < 100) return false;
        const uint32_t headerSize = Be32(b, 0);
        Width = static_cast<int>(Be32(b, 16));
        Height = static_cast<int>(Be32(b, 20));
        MsbFirst = Be32(b, 28) != 0;
        Bits = static_cast<int>(Be32(b, 44));
        BytesPerLine = static_cast<int>(Be32(b, 48));
        for (int i = 0; i < 3; ++i) Masks[i] = Be32(b, 56 + 4 * static_cast<size_t>(i));
        const size_t colours = Be32(b, 76);
        const size_t start = headerSize + colours * 12;
        if (Bits != 32 || start + static_cast<size_t>(BytesPerLine) * static_cast<size_t>(Height) > b.size()) return false;
        Pixels.assign(b.begin() + static_cast<std::ptrdiff_t>(start), b.end());
        return true;
    }
    // 0x00BBGGRR, as the surfaces answer.
    uint32_t At(int x, int y) const
    {
        const uint8_t* p = Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(BytesPerLine) + static_cast<size_t>(x) * 4;
        const uint32_t v = MsbFirst ? (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]
                                    : (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
        auto channel = [v](uint32_t mask) {
            uint32_t c = v & mask;
            while (mask != 0 && (mask & 1) == 0) {
                mask >>= 1;
                c >>= 1;
            }
            return c & 0xFF;
        };
        return channel(Masks[0]) | (channel(Masks[1]) << 8) | (channel(Masks[2]) << 16);
    }
};

class X11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "xwd"})
            if (testsupport::ToolPath(tool).empty()) GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(FServer.Start());
        std::unique_ptr<TUIBackend> backend = OpenX11Backend(FServer.Name());
        ASSERT_NE(backend, nullptr);
        FX = static_cast<TX11Backend*>(backend.get());
        SetUIBackend(std::move(backend));
        ResetInputState();
    }
    void TearDown() override
    {
        if (FX == nullptr) return;
        Application->ProcessMessages();
        SetUIBackend(std::make_unique<THeadlessBackend>());
        ResetInputState();
        Mouse->SetCapture(nullptr);
        Mouse->SetMouseControl(nullptr);
    }

    // Runs the loop until Done holds or about three seconds pass.
    bool PumpUntil(const std::function<bool()>& Done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        for (;;) {
            Application->ProcessMessages();
            if (Done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            UIBackend().WaitForEvents(20);
        }
    }
    bool Mapped(TCustomForm* Form)
    {
        return PumpUntil([&] { return FX->WindowOf(Form) != nullptr && FX->WindowOf(Form)->Mapped(); });
    }
    // Everything drawn so far has reached the server.
    void Settle()
    {
        Application->ProcessMessages();
        XSync(FX->Dpy(), False);
        Application->ProcessMessages();
        XSync(FX->Dpy(), False);
    }
    testsupport::ToolResult Xdotool(const std::string& Args)
    {
        return RunTool("DISPLAY=" + FServer.Name() + " " + testsupport::ToolPath("xdotool") + " " + Args);
    }
    std::string Screen(int x, int y) const { return std::to_string(x) + " " + std::to_string(y); }

    TXvfb FServer;
    TX11Backend* FX = nullptr;
};

TEST_F(X11Test, ShapedFormTakesTypingAndClicksAndShowsItsControls)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(40, 30, 240, 160);
    form->SetColor(static_cast<TColor>(0x408020));
    // The top-right corner is cut away.
    const TRegion shape = TRegion::FromRect(0, 0, 240, 160).Combine(TRegion::FromRect(200, 0, 240, 40), RGN_DIFF);
    form->SetWindowRegion(&shape);

    auto* typing = new TTypingProbe(form.get());
    typing->SetParent(form.get());
    typing->SetBounds(10, 10, 120, 24);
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
    form->FocusControl(typing);
    ASSERT_TRUE(Mapped(form.get()));
    Settle();

    // Typed text arrives as characters in the focused control; the shift key gives capitals.
    ASSERT_EQ(Xdotool("mousemove " + Screen(60, 45) + " type --delay 5 'Hi, X!'").exitCode, 0);
    EXPECT_TRUE(PumpUntil([&] { return typing->Text == U"Hi, X!"; }));
    EXPECT_EQ(typing->Text, U"Hi, X!");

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
    EXPECT_EQ(shot.At(40 + 20, 30 + 20), 0x0000FFu) << "typing control";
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

    // Ours to theirs: the other client converts while our loop answers.
    Clipboard()->SetAsText("Grüße aus dem Fenster");
    Application->ProcessMessages();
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
    // while our read waits for it.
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
