// The backend of tests, batch runs and every program started without a display.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/backend.h"

// The headless backend: forms are surfaces only, the clock is advanced by the caller,
// input comes from the input router's calls.
class THeadlessBackend : public TUIBackend {
public:
    std::unique_ptr<TBackendWindow> CreateWindow(TCustomForm* Form) override;
    uint32_t Now() override { return FNow; }
    bool ProcessEvents() override { return false; }
    void WaitForEvents(uint32_t TimeoutMs) override;
    TSize ScreenSize() override { return FScreen; }
    bool IsHeadless() const override { return true; }

    // Moves the clock on by Milliseconds, firing every timer that comes due on the way
    // at its own time, and processes the messages that result.
    void AdvanceClock(uint32_t Milliseconds);
    void SetScreenSize(TSize Size) { FScreen = Size; }

    // Called when a modal loop (form, message box, popup menu) has nothing left to do,
    // with the modal form; it may click, type or set ModalResult. A loop still waiting
    // afterwards ends with its cancel answer.
    std::function<void(TCustomForm* Form)> OnModalIdle;

    // Counts Present calls (what the window would have shown).
    uint32_t PresentCount = 0;

private:
    uint32_t FNow = 0;
    TSize FScreen{1280, 1024};
};

// The headless backend when it is the one in use, else nil.
THeadlessBackend* HeadlessBackend();
