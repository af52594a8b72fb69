// TApplication: the message loop, exception handling in dispatch and the hint system.
#include <algorithm>
#include <climits>
#include <unistd.h>

#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/hints.h"
#include "platform/ui/timers.h"

namespace {
// The id of the hint timer on the application's window; DispatchWindowMessage uses it to tell hint
// timer messages apart.
constexpr uintptr_t kHintTimer = 1;

TApplication* MakeApplication()
{
    static TApplication* application = new TApplication(nullptr);  // lives until exit
    return application;
}
}  // namespace

TApplication* const Application = MakeApplication();

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner)
{
    // Every message to the application's window goes to DispatchWindowMessage, which acts only on
    // the hint timer.
    FHandle = AllocateHWnd([this](TMessage& m) { DispatchWindowMessage(m); });
}

TApplication::~TApplication()
{
    // The timers are killed before the handle is freed, so none stays registered for a released
    // handle.
    KillTimers(FHandle);
    DeallocateHWnd(FHandle);
}

HWND TApplication::Handle() { return FHandle; }

void TApplication::DispatchWindowMessage(TMessage& Message)
{
    if (Message.Msg == WM_TIMER && Message.WParam == kHintTimer) HintTimerExpired();
}

std::string TApplication::ExeName() const
{
    char buffer[PATH_MAX];
    // readlink writes no terminator, so one byte is held back and n gives the length. A failure
    // (-1) yields an empty string.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

void TApplication::FreeReleased()
{
    // Each form is popped before it is deleted, so forms added to FReleased during a delete are
    // freed by this same loop.
    while (!FReleased.empty()) {
        TCustomForm* form = FReleased.back();
        FReleased.pop_back();
        delete form;
    }
}

bool TApplication::ProcessMessage()
{
    bool handled = false;
    try {
        // The order is system input first, then one posted message, and a due timer only when no
        // message was posted. A true result makes ProcessMessages loop until nothing is left.
        if (UIBackend().ProcessEvents()) handled = true;
        TMsg msg;
        if (GetPostedMessage(msg)) {
            handled = true;
            if (msg.message == WM_QUIT)
                Terminate();
            else
                DispatchMessage(msg);
        } else if (FireDueTimer(UIBackend().Now())) {
            handled = true;
        }
    } catch (...) {
        // HandleException rethrows the current exception, so it must be called from inside a catch
        // block.
        HandleException(this);
    }
    // Released forms are freed after every message, even one that threw.
    FreeReleased();
    return handled;
}

void TApplication::ProcessMessages()
{
    while (ProcessMessage()) {
    }
    // Visible forms are painted once the queue is empty. A paint error is reported with that form
    // as Sender, and the loop goes on to the next form.
    for (Integer i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* f = Screen->Forms(i);
        if (f->Visible()) {
            try {
                f->PaintAndPresent();
            } catch (...) {
                HandleException(f);
            }
        }
    }
}

void TApplication::Idle()
{
    for (Integer i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* f = Screen->Forms(i);
        if (f->Visible()) {
            try {
                f->PaintAndPresent();
            } catch (...) {
                HandleException(f);
            }
        }
    }
    if (OnIdle) OnIdle(this);
}

void TApplication::HandleMessage()
{
    if (ProcessMessage()) return;
    Idle();
    // A message posted by Idle or OnIdle is handled on the next turn, without sleeping.
    if (PostedMessagePending()) return;
    const auto due = NextTimerDue();
    const uint32_t now = UIBackend().Now();
    // With a timer due at 1500 and now at 1200, the wait is 300 ms. An overdue timer gives 0, and
    // no timer gives 100 ms.
    UIBackend().WaitForEvents(due ? (*due > now ? *due - now : 0) : 100);
}

void TApplication::Run()
{
    // The loop ends when Terminate sets FTerminated, for example on WM_QUIT.
    if (FMainForm != nullptr) FMainForm->Show();
    while (!FTerminated) HandleMessage();
}

void TApplication::Minimize()
{
    for (Integer i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* f = Screen->Forms(i);
        // Only visible forms that take activation are minimised.
        if (f->Visible() && f->TakesActivation()) f->SetWindowState(wsMinimized);
    }
}

void TApplication::Restore()
{
    for (Integer i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* f = Screen->Forms(i);
        if (f->Visible() && f->WindowState() == wsMinimized) f->SetWindowState(wsNormal);
    }
}

Integer TApplication::MessageBox(const std::string& Text, const std::string& Caption, uint32_t Flags)
{
    // An empty caption falls back to the application's title.
    return ShowMessageBox(Text, Caption.empty() ? FTitle : Caption, Flags);
}

void TApplication::HandleException(TObject* Sender)
{
    try {
        // The current exception is rethrown to sort it by type. EAbort is swallowed silently, and
        // a std::exception is wrapped in an Exception so that OnException always receives one.
        throw;
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        if (OnException)
            OnException(Sender, e);
        else
            ShowException(e);
    } catch (const std::exception& e) {
        const Exception wrapped(e.what());
        if (OnException)
            OnException(Sender, wrapped);
        else
            ShowException(wrapped);
    }
}

void TApplication::ShowException(const Exception& E)
{
    std::string text = E.Message();
    // A full stop is added unless the last char is '.' or below: "Disk full" becomes "Disk full.",
    // while "Done." and "Done!" are unchanged.
    if (!text.empty() && text.back() > '.') text += '.';
    MessageBox(text, FTitle, MB_OK | MB_ICONSTOP);
}

// ---------------------------------------------------------------------------------------
// Hints

namespace {
// The nearest control up the parent chain whose ShowHint is set, or null.
TControl* HintControlOf(TControl* Control)
{
    while (Control != nullptr && !Control->ShowHint()) Control = Control->Parent();
    return Control;
}

// The first non-empty Hint up the parent chain, cut at '|': "Save|Saves the file" gives "Save".
std::string HintOf(TControl* Control)
{
    for (; Control != nullptr; Control = Control->Parent())
        if (!Control->Hint().empty()) {
            const std::string& h = Control->Hint();
            return h.substr(0, h.find('|'));
        }
    return {};
}
}  // namespace

void TApplication::SetShowHint(bool Value)
{
    FShowHint = Value;
    if (!Value) CancelHint();
}

bool TApplication::HintShowing() const
{
    return FHintWindow != nullptr && FHintWindow->Visible();
}

void TApplication::StartHintTimer(Integer Ms, bool HideAfter)
{
    FHintTimerForHide = HideAfter;
    // A negative delay is clamped to 0.
    SetTimer(FHandle, kHintTimer, static_cast<uint32_t>(std::max(Ms, 0)));
}

void TApplication::StopHintTimer()
{
    KillTimer(FHandle, kHintTimer);
}

void TApplication::HintMouseMessage(TControl* Control, const TPoint& ClientPos)
{
    if (!FShowHint || Control == nullptr) return;
    const TPoint screen = Control->ClientToScreen(ClientPos);
    TControl* hintControl = HintControlOf(Control);
    if (hintControl == nullptr) {
        CancelHint();
        return;
    }
    // A new control, or a pointer outside the last cursor rectangle, restarts the show delay.
    // While a hint was just active, the shorter FHintShortPause applies, so moving between
    // controls shows the next hint sooner.
    if (hintControl != FHintControl || !PtInRect(FHintCursorRect, screen)) {
        const Integer pause = FHintActive ? FHintShortPause : FHintPause;
        HideHint();
        FHintControl = hintControl;
        // The cursor rectangle is the control's client area in screen coordinates.
        FHintCursorRect = Bounds(hintControl->ClientToScreen(Point(0, 0)).X, hintControl->ClientToScreen(Point(0, 0)).Y,
                                 hintControl->Width(), hintControl->Height());
        StartHintTimer(pause, false);
    } else if (HintShowing() && HintOf(FHintControl) != FHintWindow->Caption()) {
        // The hint text changed under the pointer: show the new one at once.
        ActivateHint(screen);
    }
}

void TApplication::HintTimerExpired()
{
    StopHintTimer();
    // One timer serves both delays; FHintTimerForHide tells the hide timeout from the show pause.
    if (FHintTimerForHide)
        HideHint();
    else
        ActivateHint(Mouse->CursorPos());
}

void TApplication::ActivateHint(const TPoint& CursorPos)
{
    if (FHintControl == nullptr) return;
    THintInfo info;
    info.HintControl = FHintControl;
    // The hint is placed 20 pixels below the pointer.
    info.HintPos = Point(CursorPos.X, CursorPos.Y + 20);
    info.HintMaxWidth = Screen->Width();
    info.HintColor = FHintColor;
    info.CursorRect = Rect(0, 0, FHintControl->Width(), FHintControl->Height());
    info.CursorPos = FHintControl->ScreenToClient(CursorPos);
    info.HintStr = HintOf(FHintControl);
    info.HideTimeout = FHintHidePause;
    // Through CM_HINTSHOW the control may edit info or veto the hint with a non-zero result.
    const bool canShow = FHintControl->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
    FHintActive = canShow;
    if (!canShow || info.HintStr.empty()) {
        HideHint();
        return;
    }
    const TPoint origin = FHintControl->ClientToScreen(Point(0, 0));
    // CursorRect is in client coordinates and is shifted by the control's screen origin, so
    // HintMouseMessage compares it against screen points.
    FHintCursorRect = info.CursorRect;
    OffsetRect(FHintCursorRect, origin.X, origin.Y);
    // The hint window is created on first use and owned by the application.
    if (FHintWindow == nullptr) FHintWindow = new THintWindow(this);
    FHintWindow->SetColor(info.HintColor);
    TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr);
    // CalcHintRect gives a size placed at the origin, and the offset moves it to HintPos.
    OffsetRect(r, info.HintPos.X, info.HintPos.Y);
    FHintWindow->ActivateHint(r, info.HintStr);
    // A positive HideTimeout re-arms the same timer in hide mode.
    if (info.HideTimeout > 0) StartHintTimer(info.HideTimeout, true);
}

void TApplication::HideHint()
{
    if (FHintWindow != nullptr && FHintWindow->Visible()) FHintWindow->Hide();
}

void TApplication::CancelHint()
{
    HideHint();
    StopHintTimer();
    FHintControl = nullptr;
    FHintActive = false;
}

void TApplication::ControlDestroyed(TControl* Control)
{
    if (FHintControl == Control) CancelHint();
    // Clearing these pointers keeps later hint calls from reaching a destroyed control.
    if (FHintWindow == Control) FHintWindow = nullptr;
    if (FMainForm == Control) FMainForm = nullptr;
}
