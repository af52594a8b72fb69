// The X11 backend's insides: the connection with its atoms, the window table and the
// event handling (x11backend.cpp), the windows (x11window.cpp), keys (x11keys.cpp),
// cursors (x11cursors.cpp) and the clipboard selection (x11clipboard.cpp). Only the
// backend's own files and its tests include this header: Xlib's macros stay here.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/backend.h"
#include "platform/ui/forms.h"

// Xlib names a type Screen, as the UI layer names its screen object: renamed while the
// X headers are read.
#define Screen XlibScreen
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>
#undef Screen

class TX11Backend;

class TX11Window : public TBackendWindow {
public:
    TX11Window(TX11Backend* Owner, TCustomForm* Form);
    ~TX11Window() override;

    void SetBounds(const TRect& R) override;
    void SetVisible(bool Visible) override;
    void SetTitle(const std::string& Title) override;
    void Present(TBitmap& Surface, const TRect& Dirty) override;
    void SetCursor(HCURSOR Cursor) override;
    void SetRegion(const TRegion* Region) override;
    void Minimize() override;
    void Restore() override;
    bool StartMove() override;
    void StackBelow(TBackendWindow* Upper) override;

    TCustomForm* Form() const { return FForm; }
    Window Handle() const { return FWindow; }
    bool Mapped() const { return FMapped; }
    bool WantVisible() const { return FWantVisible; }
    bool IsPopup() const { return FPopup; }
    bool IsLayered() const { return FLayered; }
    // The backend goes away first: forget the connection.
    void Detach();

    // Events of this window, called by the backend.
    void HandleEvent(XEvent& Event);

private:
    void EnsureCreated();
    void ApplyShape();
    void ApplyTitle();
    void PutPixels(const TRect& R);
    void Configured(const XConfigureEvent& Event);
    void Mapping(bool Mapped);
    void Pointer(XEvent& Event);
    void Key(XKeyEvent& Event);
    void Focus(bool In);

    TX11Backend* FOwner;
    TCustomForm* FForm;
    Window FWindow = 0;
    GC FGC = nullptr;
    XIC FIC = nullptr;
    Visual* FVisual = nullptr;
    int FDepth = 0;
    Colormap FColormap = 0;
    TRect FBounds{};
    std::string FTitle;
    std::unique_ptr<TRegion> FRegion;
    ::Cursor FCursor = 0;
    bool FWantVisible = false;
    bool FMapped = false;
    bool FPopup = false;
    bool FLayered = false;
    bool FApplyingState = false;
};

class TX11Backend : public TUIBackend {
public:
    explicit TX11Backend(Display* Dpy);
    ~TX11Backend() override;

    std::unique_ptr<TBackendWindow> CreateWindow(TCustomForm* Form) override;
    uint32_t Now() override;
    bool ProcessEvents() override;
    void WaitForEvents(uint32_t TimeoutMs) override;
    TSize ScreenSize() override;
    bool IsHeadless() const override { return false; }
    void ClipboardChanged() override;
    void ClipboardFetch() override;

    Display* Dpy() const { return FDisplay; }
    Window Root() const { return FRoot; }
    int ScreenNumber() const { return FScreen; }
    Atom AtomOf(const char* Name);
    // A window manager announces itself on the root window; without one, moves and
    // iconifying are done here.
    bool WindowManagerRunning();
    bool WindowManagerSupports(const char* Property);
    // A compositing manager owns the _NET_WM_CM_S<screen> selection.
    bool CompositorRunning();
    XIM InputMethod() const { return FIM; }
    // The X cursor for an image of the UI layer (font cursors for the standard ones).
    ::Cursor CursorFor(HCURSOR Cursor);
    // The window shown for a form (nil: none yet).
    TX11Window* WindowOf(const TCustomForm* Form) const;
    TX11Window* Find(Window W) const;
    void Register(TX11Window* W);
    void Unregister(TX11Window* W);
    // Popups take the pointer while one is shown, so that a click elsewhere closes them.
    void UpdateGrab();
    // The small unmapped window that owns our selections.
    Window Utility() const { return FUtility; }
    // How long a clipboard read waits for another owner's answer before it keeps the
    // clipboard as it is, in milliseconds.
    uint32_t ClipboardFetchTimeout = 1000;

private:
    void HandleEvent(XEvent& Event);
    void AnswerSelectionRequest(const XSelectionRequestEvent& Request);
    bool OwnsClipboard();

    Display* FDisplay;
    int FScreen;
    Window FRoot;
    Window FUtility = 0;
    XIM FIM = nullptr;
    int FWakeFd = -1;
    std::chrono::steady_clock::time_point FStart;
    std::map<std::string, Atom> FAtoms;
    std::map<Window, TX11Window*> FWindows;
    std::map<uint64_t, ::Cursor> FCursors;  // by the image's mask id
    std::map<unsigned int, ::Cursor> FFontCursors;
    Window FGrabbed = 0;
    bool FClipboardBusy = false;
    HWND FClipboardOwner = 0;
    std::string FOffered;  // the text we answer CLIPBOARD requests with
};

// Keys: the virtual key of a keysym (0: none), and the character of a keysym when no
// input method supplies the text (0: none).
uint16_t VirtualKeyOfKeysym(KeySym Sym);
char32_t CharOfKeysym(KeySym Sym);
// The UI layer's shift state of an X modifier mask.
TShiftState ShiftStateOf(unsigned int State);
// UTF-8 to code points (malformed bytes come out one by one).
std::vector<char32_t> DecodeUtf8(const std::string& Text);
