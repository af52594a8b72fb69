// The window-system backend below the UI layer. Everything above it (controls, focus,
// paint, timers, hints, menus, modal loops) is shared; a backend only shows top-level
// surfaces, turns system input into calls of the input router (platform/ui/input.h),
// keeps the clock and waits for events. The headless backend (headlessbackend.h) serves
// tests and batch runs; a display backend registered with RegisterDisplayBackend is
// chosen when the DISPLAY variable is set.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/graphics.h"
#include "platform/gfx/icon.h"
#include "platform/gfx/region.h"

class TCustomForm;

// One top-level window of the backend, showing a form's surface.
class TBackendWindow {
public:
    virtual ~TBackendWindow() = default;
    // Screen rectangle of the whole window.
    virtual void SetBounds(const TRect& R) = 0;
    virtual void SetVisible(bool Visible) = 0;
    virtual void SetTitle(const std::string& Title) = 0;
    // Shows the pixels of Surface inside Dirty (form coordinates).
    virtual void Present(TBitmap& Surface, const TRect& Dirty) = 0;
    virtual void SetCursor(HCURSOR Cursor) = 0;
    // The window's shape; nil: rectangular.
    virtual void SetRegion(const TRegion* Region) = 0;
    virtual void Minimize() = 0;
    virtual void Restore() = 0;
    // Hands a move by mouse (left button down) to the window system; False: the form
    // follows the pointer itself.
    virtual bool StartMove() { return false; }
    // Puts this window directly below Upper in the stacking order.
    virtual void StackBelow(TBackendWindow* Upper) { (void)Upper; }
};

class TUIBackend {
public:
    virtual ~TUIBackend() = default;
    virtual std::unique_ptr<TBackendWindow> CreateWindow(TCustomForm* Form) = 0;
    // Milliseconds on the backend's clock (the headless clock moves only when told).
    virtual uint32_t Now() = 0;
    // Routes pending system input; True when something was routed.
    virtual bool ProcessEvents() = 0;
    // Sleeps until system input or a posted message arrives, at most TimeoutMs.
    virtual void WaitForEvents(uint32_t TimeoutMs) = 0;
    virtual TSize ScreenSize() = 0;
    // No person can answer: modal loops that run out of work end with their cancel answer.
    virtual bool IsHeadless() const = 0;
    // Clipboard text of other programs and our own offer to them (display backends).
    virtual void ClipboardChanged() {}
    // Brings another program's clipboard text into the clipboard before it is read.
    virtual void ClipboardFetch() {}
};

// The backend in use, chosen on first use.
TUIBackend& UIBackend();
// Replaces the backend (forms already shown keep their windows).
void SetUIBackend(std::unique_ptr<TUIBackend> Backend);
// A factory for the display backend, used when DISPLAY is set.
void RegisterDisplayBackend(std::function<std::unique_ptr<TUIBackend>()> Factory);
