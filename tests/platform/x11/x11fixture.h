// Shared by the X11 backend tests: a private Xvfb server (no window manager), the
// backend on it, xdotool and xwd runs, screenshots read from xwd's format, and small
// controls and forms that show or record what reached them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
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
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/clipbrd.h"
#include "platform/ui/headlessbackend.h"
#include "platform/ui/input.h"
#include "platform/ui/layered.h"
#include "platform/x11/x11backend.h"
#include "platform/x11/x11display.h"
#include "tests/support/byteorder.h"
#include "tests/support/support.h"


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
        // The display number, or the end of the pipe when the server died: however long
        // a loaded machine takes to start it.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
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
    // The image given to the window is its whole content.
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == WM_ERASEBKGND) {
            Message.Result = 1;
            return;
        }
        TForm::Dispatch(Message);
    }
};

// A screenshot read from xwd's format (big-endian header, TrueColor pixels).
struct TShot {
    int Width = 0, Height = 0, BytesPerLine = 0, Bits = 0;
    bool MsbFirst = false;
    uint32_t Masks[3] = {};
    std::vector<uint8_t> Pixels;

    static uint32_t Be32(const std::vector<uint8_t>& b, size_t at) { return testsupport::BE32At(b, at); }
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
        const uint32_t v = GetOrdered<uint32_t>(p, MsbFirst ? std::endian::big : std::endian::little);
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
        REQUIRE_TOOL("Xvfb", "xdotool", "xwd");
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

    // Runs the loop until Done holds. The limit only keeps a broken test from hanging: it
    // is far beyond what the slowest, busiest machine takes for the events waited for.
    bool PumpUntil(const std::function<bool()>& Done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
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
        return testsupport::RunTool("DISPLAY=" + FServer.Name() + " " + testsupport::ToolPath("xdotool") + " " + Args);
    }
    std::string Screen(int x, int y) const { return std::to_string(x) + " " + std::to_string(y); }

    TXvfb FServer;
    TX11Backend* FX = nullptr;
};
