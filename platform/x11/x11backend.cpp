// The X11 backend: the connection, the event loop and its wait, window bookkeeping.
#include "platform/x11/x11backend.h"

#include <atomic>
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/ui/hints.h"
#include "platform/ui/messages.h"
#include "platform/x11/x11display.h"

namespace {
// Eventfd that WakeEventWait writes to. It is an atomic because posts come from any thread. It
// holds -1 while no backend is open, so a post then wakes nothing.
std::atomic<int> GWakeFd{-1};

// Called from any thread after a message was posted: wakes the event wait.
void WakeEventWait()
{
    // Loaded once, so the check against -1 and the write use the same value.
    const int fd = GWakeFd.load();
    if (fd < 0) return;
    const uint64_t one = 1;
    // Adding 1 to the eventfd counter makes it readable, which ends the poll in WaitForEvents. The
    // result is ignored: when the non-blocking write fails because the counter is full, the
    // counter is still readable.
    [[maybe_unused]] const ssize_t n = write(fd, &one, sizeof(one));
}

// A window that went away between a request and its processing is not an error of ours;
// no X error may end the process.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }
}  // namespace

std::unique_ptr<TUIBackend> OpenX11Backend(const std::string& DisplayName)
{
    // Other threads of the program (and its tests) may talk to other displays.
    static const bool threads = XInitThreads() != 0;
    (void)threads;
    // Xlib's error handler is process-wide; setting it here also covers requests made before the
    // constructor sets it again.
    XSetErrorHandler(IgnoreXError);
    // Empty modifiers make Xlib take the input method modifiers from the XMODIFIERS environment
    // variable before the constructor calls XOpenIM.
    XSetLocaleModifiers("");
    // An empty name passes null, so Xlib uses the DISPLAY environment variable.
    Display* dpy = XOpenDisplay(DisplayName.empty() ? nullptr : DisplayName.c_str());
    if (dpy == nullptr) return nullptr;
    return std::make_unique<TX11Backend>(dpy);
}

void RegisterX11Backend()
{
    RegisterDisplayBackend([] { return OpenX11Backend(); });
}

TX11Backend::TX11Backend(Display* Dpy)
    : FDisplay(Dpy), FScreen(DefaultScreen(Dpy)), FRoot(RootWindow(Dpy, FScreen)),
      FStart(std::chrono::steady_clock::now())
{
    XSetErrorHandler(IgnoreXError);
    // The 1x1 window sits off screen and is never mapped. It owns the CLIPBOARD selection and
    // receives the SelectionNotify replies of clipboard reads.
    FUtility = XCreateSimpleWindow(FDisplay, FRoot, -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(FDisplay, FUtility, PropertyChangeMask);
    // FIM may be null; windows then get no input context and use XLookupString.
    FIM = XOpenIM(FDisplay, nullptr, nullptr, nullptr);
    // Non-blocking, so ProcessEvents can read until read fails. Close-on-exec keeps it out of
    // child processes.
    FWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    GWakeFd.store(FWakeFd);
    SetPostWakeup(WakeEventWait);
}

TX11Backend::~TX11Backend()
{
    // The wakeup is unhooked before the descriptor is closed at the end.
    SetPostWakeup(nullptr);
    int expected = FWakeFd;
    // The global is cleared only while it still holds this backend's descriptor, so a value stored
    // by a newer backend stays.
    GWakeFd.compare_exchange_strong(expected, -1);
    if (FGrabbed != 0) XUngrabPointer(FDisplay, CurrentTime);
    // Iterates over a copy because each Detach calls Unregister, which erases from FWindows.
    const auto windows = FWindows;
    for (auto& [id, window] : windows) window->Detach();
    for (auto& [image, cursor] : FCursors) XFreeCursor(FDisplay, cursor);
    for (auto& [shape, cursor] : FFontCursors) XFreeCursor(FDisplay, cursor);
    if (FIM != nullptr) XCloseIM(FIM);
    if (FClipboardOwner != 0) DeallocateHWnd(FClipboardOwner);
    XDestroyWindow(FDisplay, FUtility);
    XCloseDisplay(FDisplay);
    if (FWakeFd >= 0) close(FWakeFd);
}

std::unique_ptr<TBackendWindow> TX11Backend::CreateWindow(TCustomForm* Form)
{
    return std::make_unique<TX11Window>(this, Form);
}

uint32_t TX11Backend::Now()
{
    const auto elapsed = std::chrono::steady_clock::now() - FStart;
    // Milliseconds since construction, cut to 32 bits, so the value wraps after 2^32 ms, about
    // 49.7 days.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

bool TX11Backend::ProcessEvents()
{
    uint64_t drained;
    // Empties the eventfd counter, so the next WaitForEvents sleeps until a new post. The loop
    // ends when the non-blocking read fails.
    while (read(FWakeFd, &drained, sizeof(drained)) > 0) {
    }
    bool any = false;
    // XPending reads what the server sent, so events that arrive while earlier ones are handled
    // are processed in the same call.
    while (XPending(FDisplay) > 0) {
        XEvent event;
        XNextEvent(FDisplay, &event);
        // Events the input method takes for composing are neither handled nor counted.
        if (XFilterEvent(&event, None)) continue;
        HandleEvent(event);
        any = true;
    }
    return any;
}

void TX11Backend::WaitForEvents(uint32_t TimeoutMs)
{
    XFlush(FDisplay);
    // Events already read into Xlib's queue do not make the socket readable, so poll would sleep
    // past them. A pending posted message also returns at once.
    if (XEventsQueued(FDisplay, QueuedAlready) > 0 || PostedMessagePending()) return;
    pollfd fds[2] = {{ConnectionNumber(FDisplay), POLLIN, 0}, {FWakeFd, POLLIN, 0}};
    // Returns when the connection or the eventfd is readable, or on timeout. After a signal, poll
    // starts again with the full timeout. TimeoutMs 0xFFFFFFFF becomes -1 as an int, which poll
    // treats as no timeout.
    while (poll(fds, 2, static_cast<int>(TimeoutMs)) < 0 && errno == EINTR) {
    }
}

TSize TX11Backend::ScreenSize()
{
    return TSize{DisplayWidth(FDisplay, FScreen), DisplayHeight(FDisplay, FScreen)};
}

Atom TX11Backend::AtomOf(const char* Name)
{
    // Each name costs one round trip, on its first use. False makes the server create an atom that
    // does not exist yet.
    auto it = FAtoms.find(Name);
    if (it != FAtoms.end()) return it->second;
    const Atom atom = XInternAtom(FDisplay, Name, False);
    FAtoms.emplace(Name, atom);
    return atom;
}

bool TX11Backend::WindowManagerRunning()
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool running = false;
    // Reads one 32-bit window id. Any nonzero id counts as a running manager.
    if (XGetWindowProperty(FDisplay, FRoot, AtomOf("_NET_SUPPORTING_WM_CHECK"), 0, 1, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr && count == 1 && format == 32)
        running = *reinterpret_cast<unsigned long*>(data) != 0;
    if (data != nullptr) XFree(data);
    return running;
}

bool TX11Backend::WindowManagerSupports(const char* Property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    const Atom wanted = AtomOf(Property);
    // Reads at most 4096 atoms of the supported list.
    if (XGetWindowProperty(FDisplay, FRoot, AtomOf("_NET_SUPPORTED"), 0, 4096, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && format == 32) {
        const auto* atoms = reinterpret_cast<unsigned long*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
    }
    if (data != nullptr) XFree(data);
    return found;
}

bool TX11Backend::CompositorRunning()
{
    // Screen 0 gives _NET_WM_CM_S0.
    const std::string name = "_NET_WM_CM_S" + std::to_string(FScreen);
    return XGetSelectionOwner(FDisplay, AtomOf(name.c_str())) != None;
}

TX11Window* TX11Backend::WindowOf(const TCustomForm* Form) const
{
    // Linear search. A form whose X window was never created is not in the table.
    for (const auto& [id, window] : FWindows)
        if (window->Form() == Form) return window;
    return nullptr;
}

TX11Window* TX11Backend::Find(Window W) const
{
    auto it = FWindows.find(W);
    return it == FWindows.end() ? nullptr : it->second;
}

// Keyed by the X handle, so it is called only once the window exists. Registering a handle again
// replaces the entry.
void TX11Backend::Register(TX11Window* W) { FWindows[W->Handle()] = W; }

void TX11Backend::Unregister(TX11Window* W)
{
    FWindows.erase(W->Handle());
    // A grab held by the window being removed is released, so the pointer is not left grabbed by a
    // window that is going away.
    if (FGrabbed == W->Handle()) {
        XUngrabPointer(FDisplay, CurrentTime);
        FGrabbed = 0;
    }
}

void TX11Backend::UpdateGrab()
{
    Window wanted = 0;
    // When several popups qualify, the last in map order wins, which is the highest window id.
    // Hint windows never take the pointer.
    for (const auto& [id, window] : FWindows)
        if (window->IsPopup() && window->Mapped() && window->WantVisible() &&
            dynamic_cast<THintWindow*>(window->Form()) == nullptr)
            wanted = id;
    if (wanted == FGrabbed) return;
    if (wanted != 0) {
        const unsigned int mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                                  LeaveWindowMask;
        // With owner_events True, the pointer over this client's other windows reports to them.
        // Events anywhere else go to the grab window.
        if (XGrabPointer(FDisplay, wanted, True, mask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) !=
            GrabSuccess)
            wanted = 0;
    } else {
        XUngrabPointer(FDisplay, CurrentTime);
    }
    FGrabbed = wanted;
}

void TX11Backend::HandleEvent(XEvent& Event)
{
    switch (Event.type) {
    case SelectionRequest:
        AnswerSelectionRequest(Event.xselectionrequest);
        return;
    case SelectionClear:
        // Another client now owns the clipboard, so the text offered to requestors is dropped.
        if (Event.xselectionclear.selection == AtomOf("CLIPBOARD")) FOffered.clear();
        return;
    default:
        break;
    }
    // Events for windows not in the table, such as the utility window, are dropped.
    if (TX11Window* window = Find(Event.xany.window)) window->HandleEvent(Event);
}
