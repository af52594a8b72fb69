// Timers: numbered timers of window handles (WM_TIMER to the handle's window method)
// and the TTimer component. They tick on the UI thread from the message loop, on the
// backend's clock (the headless clock moves only when a test advances it).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/ui/component.h"
#include "platform/ui/messages.h"

// Starts or restarts timer IDEvent of Wnd (Elapse below 10 ms counts as 10); returns
// IDEvent, or 0 for an unknown handle.
uintptr_t SetTimer(HWND Wnd, uintptr_t IDEvent, uint32_t Elapse);
// False when no such timer runs.
bool KillTimer(HWND Wnd, uintptr_t IDEvent);
// Stops every timer of the handle (its window goes away).
void KillTimers(HWND Wnd);
// The earliest time a timer is due, if any runs.
std::optional<uint32_t> NextTimerDue();
// Fires the earliest timer due at or before Now (its next tick counts from Now); False
// when none is due. A timer whose window is gone is dropped silently.
bool FireDueTimer(uint32_t Now);

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Milliseconds; a change restarts the timer.
    uint32_t Interval() const { return FInterval; }
    void SetInterval(uint32_t Value);
    // The timer runs only while enabled, with an interval and with a handler.
    void SetOnTimer(TNotifyEvent Value);
    const TNotifyEvent& OnTimer() const { return FOnTimer; }
    HWND Handle() const { return FWindowHandle; }

    const TPropTable& PublishedProperties() const override;

protected:
    virtual void Timer();

private:
    void UpdateTimer();
    void WndProc(TMessage& Message);

    bool FEnabled = true;
    uint32_t FInterval = 1000;
    TNotifyEvent FOnTimer;
    HWND FWindowHandle = 0;
};
