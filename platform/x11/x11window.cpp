// One top-level X window per shown form: creation with the window-manager hints the
// form's kind asks for, presenting the form's surface, shape, and the window's events.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/ui/hints.h"
#include "platform/ui/input.h"
#include "platform/x11/x11display.h"

namespace {
// Events every window selects. EnsureCreated adds the input method's filter events to these.
constexpr long kEventMask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                            FocusChangeMask;

// The stacking sibling of a window: its ancestor that is a child of the root (a window
// manager may have put it into a frame).
Window TopLevelOf(Display* Dpy, Window W)
{
    // Climbs parents until the next parent is the root, which finds a window manager's frame.
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        // When the query fails, the window reached so far is used.
        if (!XQueryTree(Dpy, W, &root, &parent, &children, &count)) return W;
        if (children != nullptr) XFree(children);
        if (parent == root || parent == 0) return W;
        W = parent;
    }
}

// Position of the lowest set bit: 0xFF0000 gives 16, and 0 gives 0.
unsigned int Shift(unsigned long Mask)
{
    unsigned int s = 0;
    while (Mask != 0 && (Mask & 1) == 0) {
        Mask >>= 1;
        ++s;
    }
    return s;
}
}  // namespace

// The X window is not made here. It is made by the first SetVisible(true).
TX11Window::TX11Window(TX11Backend* Owner, TCustomForm* Form) : FOwner(Owner), FForm(Form) {}

TX11Window::~TX11Window()
{
    // Unregisters before Detach. Detach's own Unregister then erases a key that is already gone.
    if (FOwner != nullptr && FWindow != 0) FOwner->Unregister(this);
    Detach();
}

// Leaves the object like a window never created and with no owner, so every method that needs the
// connection returns early afterwards.
void TX11Window::Detach()
{
    if (FOwner == nullptr) return;
    Display* d = FOwner->Dpy();
    if (FWindow != 0) {
        // Removed from the table first, so events still queued for this handle are dropped by the
        // backend.
        FOwner->Unregister(this);
        // The input context and GC are freed before the window they belong to.
        if (FIC != nullptr) XDestroyIC(FIC);
        if (FGC != nullptr) XFreeGC(d, FGC);
        XDestroyWindow(d, FWindow);
        if (FColormap != 0) XFreeColormap(d, FColormap);
        XFlush(d);
    }
    FIC = nullptr;
    FGC = nullptr;
    FWindow = 0;
    FColormap = 0;
    FOwner = nullptr;
}

void TX11Window::EnsureCreated()
{
    // Does nothing after creation or after Detach.
    if (FWindow != 0 || FOwner == nullptr) return;
    Display* d = FOwner->Dpy();
    const int screen = FOwner->ScreenNumber();
    // A form that does not take activation becomes a popup: override-redirect, no keyboard-input
    // hint, no input context, and part of the pointer grab.
    FPopup = !FForm->TakesActivation();
    FLayered = (FForm->ExStyle() & WS_EX_LAYERED) != 0;

    XSetWindowAttributes a{};
    unsigned long mask = CWEventMask | CWOverrideRedirect;
    FVisual = DefaultVisual(d, screen);
    FDepth = DefaultDepth(d, screen);
    XVisualInfo argb{};
    // Per-pixel alpha needs a 32-bit TrueColor visual. A visual other than the root's needs its
    // own colormap and border pixel, which X requires for such a window.
    if (FLayered && XMatchVisualInfo(d, screen, 32, TrueColor, &argb)) {
        FVisual = argb.visual;
        FDepth = 32;
        FColormap = XCreateColormap(d, FOwner->Root(), FVisual, AllocNone);
        a.colormap = FColormap;
        a.border_pixel = 0;
        a.background_pixel = 0;
        mask |= CWColormap | CWBorderPixel | CWBackPixel;
    } else {
        // Without that visual the window is opaque. FLayered is false, which keeps SetVisible from
        // mapping it.
        FLayered = false;
        // With no background, the server does not clear exposed areas; PutPixels fills them.
        a.background_pixmap = None;
        mask |= CWBackPixmap;
    }
    // Tests the form's style, not FLayered, so a layered form stays override-redirect and unframed
    // even when no 32-bit visual was found.
    a.override_redirect = (FPopup || (FForm->ExStyle() & WS_EX_LAYERED) != 0) ? True : False;
    a.event_mask = kEventMask;
    // X refuses zero sizes, so an empty form gets at least 1x1.
    const int w = std::max(1, FBounds.Width()), h = std::max(1, FBounds.Height());
    FWindow = XCreateWindow(d, FOwner->Root(), FBounds.Left, FBounds.Top, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), 0, FDepth, InputOutput, FVisual, mask, &a);
    FGC = XCreateGC(d, FWindow, 0, nullptr);
    // Registered at once, so events for the new handle reach this window.
    FOwner->Register(this);

    // With WM_DELETE_WINDOW the manager's close sends a client message, which HandleEvent turns
    // into WM_CLOSE.
    Atom protocols[] = {FOwner->AtomOf("WM_DELETE_WINDOW")};
    XSetWMProtocols(d, FWindow, protocols, 1);
    XClassHint cls{const_cast<char*>("folivant"), const_cast<char*>("Folivant")};
    XSetClassHint(d, FWindow, &cls);
    XWMHints wm{};
    wm.flags = InputHint | StateHint;
    // Popups ask not to be given the keyboard focus.
    wm.input = FPopup ? False : True;
    wm.initial_state = NormalState;
    XSetWMHints(d, FWindow, &wm);
    XSizeHints size{};
    size.flags = USPosition | PPosition | USSize | PSize;
    size.x = FBounds.Left;
    size.y = FBounds.Top;
    size.width = w;
    size.height = h;
    // Fixed border styles pin the minimum and maximum size to the current size, so a manager
    // offers no resizing.
    if (FForm->BorderStyle() != bsSizeable && FForm->BorderStyle() != bsSizeToolWin) {
        size.flags |= PMinSize | PMaxSize;
        size.min_width = size.max_width = w;
        size.min_height = size.max_height = h;
    }
    XSetWMNormalHints(d, FWindow, &size);

    const char* type = "_NET_WM_WINDOW_TYPE_NORMAL";
    // Hint windows are tooltips and other popups are popup menus. Modal forms and dialog borders
    // are dialogs.
    if (FPopup)
        type = dynamic_cast<THintWindow*>(FForm) != nullptr ? "_NET_WM_WINDOW_TYPE_TOOLTIP"
                                                            : "_NET_WM_WINDOW_TYPE_POPUP_MENU";
    else if (FForm->IsModal() || FForm->BorderStyle() == bsDialog)
        type = "_NET_WM_WINDOW_TYPE_DIALOG";
    const Atom typeAtom = FOwner->AtomOf(type);
    XChangeProperty(d, FWindow, FOwner->AtomOf("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&typeAtom), 1);
    // A modal form is made transient for the main form's window, which keeps it tied to that
    // window. This is skipped when the modal form is the main form or the main form has no X
    // window.
    if (FForm->IsModal())
        if (TCustomForm* main = Application->MainForm(); main != nullptr && main != FForm)
            if (TX11Window* owner = FOwner->WindowOf(main); owner != nullptr && owner->Handle() != 0)
                XSetTransientForHint(d, FWindow, owner->Handle());
    if (FForm->BorderStyle() == bsNone) {
        // flags: decorations given; decorations: none.
        const long motif[5] = {2, 0, 0, 0, 0};
        const Atom motifAtom = FOwner->AtomOf("_MOTIF_WM_HINTS");
        XChangeProperty(d, FWindow, motifAtom, motifAtom, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(motif), 5);
    }
    if ((FForm->ExStyle() & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) != 0)
        // Click-through: an empty input shape lets the pointer reach the windows below.
        XShapeCombineRectangles(d, FWindow, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);

    if (FOwner->InputMethod() != nullptr && !FPopup) {
        FIC = XCreateIC(FOwner->InputMethod(), XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                        FWindow, XNFocusWindow, FWindow, nullptr);
        long filter = 0;
        // XGetICValues returns null on success; the events the input method needs are then
        // selected too.
        if (FIC != nullptr && XGetICValues(FIC, XNFilterEvents, &filter, nullptr) == nullptr)
            XSelectInput(d, FWindow, kEventMask | filter);
    }
    ApplyTitle();
    ApplyShape();
    // Applies a cursor that was set before the window existed.
    if (FCursor != 0) XDefineCursor(d, FWindow, FCursor);
}

void TX11Window::SetBounds(const TRect& R)
{
    // Unchanged bounds send no request. Configured stores FBounds before it updates the form, so
    // bounds the form passes back here end at this return.
    if (R == FBounds) return;
    FBounds = R;
    // Before creation the bounds are only kept, and EnsureCreated uses them.
    if (FWindow == 0 || FOwner == nullptr) return;
    XMoveResizeWindow(FOwner->Dpy(), FWindow, R.Left, R.Top, static_cast<unsigned>(std::max(1, R.Width())),
                      static_cast<unsigned>(std::max(1, R.Height())));
}

void TX11Window::SetVisible(bool Visible)
{
    // Recorded even without a connection; Mapping and Restore read it.
    FWantVisible = Visible;
    if (FOwner == nullptr) return;
    Display* d = FOwner->Dpy();
    if (Visible) {
        EnsureCreated();
        // A shadow needs someone to blend it; without a compositor it stays unmapped.
        if ((FForm->ExStyle() & WS_EX_LAYERED) != 0 && (!FLayered || !FOwner->CompositorRunning())) return;
        XMapRaised(d, FWindow);
    } else if (FWindow != 0) {
        // Popups and layered windows are override-redirect, so a plain unmap is enough. Managed
        // windows are withdrawn, so the manager drops them as well.
        if (FPopup || (FForm->ExStyle() & WS_EX_LAYERED) != 0)
            XUnmapWindow(d, FWindow);
        else
            XWithdrawWindow(d, FWindow, FOwner->ScreenNumber());
    }
    XFlush(d);
}

void TX11Window::ApplyTitle()
{
    if (FWindow == 0 || FOwner == nullptr) return;
    std::string title = FTitle;
    // A main form without a title shows the application's title.
    if (title.empty() && FForm == Application->MainForm()) title = Application->Title();
    Display* d = FOwner->Dpy();
    // Stored both in the old name and in the UTF-8 properties, for managers that read either.
    XStoreName(d, FWindow, title.c_str());
    const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
    const Atom utf8 = FOwner->AtomOf("UTF8_STRING");
    XChangeProperty(d, FWindow, FOwner->AtomOf("_NET_WM_NAME"), utf8, 8, PropModeReplace, bytes,
                    static_cast<int>(title.size()));
    XChangeProperty(d, FWindow, FOwner->AtomOf("_NET_WM_ICON_NAME"), utf8, 8, PropModeReplace, bytes,
                    static_cast<int>(title.size()));
}

void TX11Window::SetTitle(const std::string& Title)
{
    FTitle = Title;
    ApplyTitle();
}

void TX11Window::Present(TBitmap&, const TRect& Dirty)
{
    // An unmapped window is not drawn; the Expose that follows mapping draws it.
    if (FMapped) PutPixels(Dirty);
}

void TX11Window::PutPixels(const TRect& Area)
{
    if (FWindow == 0 || FOwner == nullptr) return;
    TBitmap& surface = FForm->Surface();
    TRect r;
    // Clipped to the surface. An area wholly outside the surface draws nothing.
    if (!IntersectRect(r, Area, Rect(0, 0, surface.Width(), surface.Height()))) return;
    Display* d = FOwner->Dpy();
    const int w = r.Width(), h = r.Height();
    // Xlib computes bytes_per_line from the 32-bit pad. The data set just below is freed by
    // XDestroyImage.
    XImage* image = XCreateImage(d, FVisual, static_cast<unsigned>(FDepth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
    if (image == nullptr) return;
    image->data = static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(h)));
    if (image->data == nullptr) {
        XDestroyImage(image);
        return;
    }
    // The surface is read as 4 bytes per pixel, with blue, green and red in bytes 0, 1 and 2. When
    // the server's pixel layout is the same, rows are copied whole; otherwise each pixel is
    // packed.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                        FVisual->red_mask == 0xFF0000 && FVisual->green_mask == 0xFF00 && FVisual->blue_mask == 0xFF;
    const unsigned rs = Shift(FVisual->red_mask), gs = Shift(FVisual->green_mask), bs = Shift(FVisual->blue_mask);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = surface.ScanLine(r.Top + y) + static_cast<size_t>(r.Left) * 4;
        if (direct) {
            std::memcpy(image->data + static_cast<size_t>(y) * static_cast<size_t>(image->bytes_per_line), src,
                        static_cast<size_t>(w) * 4);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = src + static_cast<size_t>(x) * 4;
            // Each 8-bit channel is shifted to its mask's lowest bit and cut to the mask.
            const unsigned long pixel = ((static_cast<unsigned long>(p[2]) << rs) & FVisual->red_mask) |
                                        ((static_cast<unsigned long>(p[1]) << gs) & FVisual->green_mask) |
                                        ((static_cast<unsigned long>(p[0]) << bs) & FVisual->blue_mask);
            XPutPixel(image, x, y, pixel);
        }
    }
    XPutImage(d, FWindow, FGC, image, 0, 0, r.Left, r.Top, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XDestroyImage(image);
}

void TX11Window::SetCursor(HCURSOR Cursor)
{
    if (FOwner == nullptr) return;
    const ::Cursor cursor = FOwner->CursorFor(Cursor);
    // The same X cursor as before sends no request.
    if (cursor == FCursor) return;
    FCursor = cursor;
    // Before creation the cursor is only kept, and EnsureCreated defines it.
    if (FWindow != 0) XDefineCursor(FOwner->Dpy(), FWindow, FCursor);
}

void TX11Window::SetRegion(const TRegion* Region)
{
    // Copied, so the caller's region need not outlive the call.
    FRegion = Region != nullptr ? std::make_unique<TRegion>(*Region) : nullptr;
    ApplyShape();
}

void TX11Window::ApplyShape()
{
    if (FWindow == 0 || FOwner == nullptr) return;
    Display* d = FOwner->Dpy();
    if (!FRegion) {
        // With no region, the bounding shape goes back to the whole window.
        XShapeCombineMask(d, FWindow, ShapeBounding, 0, 0, None, ShapeSet);
        return;
    }
    std::vector<XRectangle> rects;
    for (const TRect& r : FRegion->Rects()) {
        // Coordinates are narrowed to the 16-bit fields of an X rectangle.
        XRectangle x{static_cast<short>(r.Left), static_cast<short>(r.Top), static_cast<unsigned short>(r.Width()),
                     static_cast<unsigned short>(r.Height())};
        rects.push_back(x);
    }
    XShapeCombineRectangles(d, FWindow, ShapeBounding, 0, 0, rects.data(), static_cast<int>(rects.size()), ShapeSet,
                            Unsorted);
}

void TX11Window::Minimize()
{
    // FApplyingState is set while Mapping updates the form's state, so the form passing that
    // change back does not iconify or map the window again.
    if (FApplyingState || FWindow == 0 || FOwner == nullptr) return;
    Display* d = FOwner->Dpy();
    // Without a manager, or for a popup, no one would show an icon, so the window is only
    // unmapped.
    if (FOwner->WindowManagerRunning() && !FPopup)
        XIconifyWindow(d, FWindow, FOwner->ScreenNumber());
    else
        XUnmapWindow(d, FWindow);
    XFlush(d);
}

void TX11Window::Restore()
{
    // A window the form has hidden stays hidden.
    if (FApplyingState || FWindow == 0 || FOwner == nullptr || !FWantVisible) return;
    XMapRaised(FOwner->Dpy(), FWindow);
    XFlush(FOwner->Dpy());
}

bool TX11Window::StartMove()
{
    if (FWindow == 0 || FOwner == nullptr || FPopup) return false;
    // Returns false unless a running manager lists _NET_WM_MOVERESIZE.
    if (!FOwner->WindowManagerRunning() || !FOwner->WindowManagerSupports("_NET_WM_MOVERESIZE")) return false;
    Display* d = FOwner->Dpy();
    // The manager must grab the pointer itself, and a grab held by this client would stop it.
    XUngrabPointer(d, CurrentTime);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = FWindow;
    e.xclient.message_type = FOwner->AtomOf("_NET_WM_MOVERESIZE");
    e.xclient.format = 32;
    // The start point in root coordinates, taken from the UI layer's mouse position.
    const TPoint p = Mouse->CursorPos();
    e.xclient.data.l[0] = p.X;
    e.xclient.data.l[1] = p.Y;
    e.xclient.data.l[2] = 8;  // move
    e.xclient.data.l[3] = Button1;
    e.xclient.data.l[4] = 1;  // a normal application asks
    // Sent to the root with the substructure masks, which is how a client message reaches the
    // window manager.
    XSendEvent(d, FOwner->Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(d);
    return true;
}

void TX11Window::StackBelow(TBackendWindow* Upper)
{
    auto* upper = dynamic_cast<TX11Window*>(Upper);
    if (upper == nullptr || FWindow == 0 || upper->FWindow == 0 || FOwner == nullptr) return;
    Display* d = FOwner->Dpy();
    XWindowChanges changes{};
    // Stacking needs siblings, so the other window's frame is used. XReconfigureWMWindow asks the
    // manager when the window is managed.
    changes.sibling = TopLevelOf(d, upper->FWindow);
    changes.stack_mode = Below;
    XReconfigureWMWindow(d, FWindow, FOwner->ScreenNumber(), CWSibling | CWStackMode, &changes);
    XFlush(d);
}

void TX11Window::HandleEvent(XEvent& Event)
{
    switch (Event.type) {
    case Expose: {
        // The surface keeps the whole picture: finish pending paints, then show the area.
        FForm->PaintAndPresent();
        const XExposeEvent& e = Event.xexpose;
        // The exposed area in window coordinates. Rect takes right and bottom, so x + width and y
        // + height.
        PutPixels(Rect(e.x, e.y, e.x + e.width, e.y + e.height));
        break;
    }
    case ConfigureNotify: Configured(Event.xconfigure); break;
    case MapNotify: Mapping(true); break;
    case UnmapNotify: Mapping(false); break;
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case EnterNotify:
    case LeaveNotify: Pointer(Event); break;
    case KeyPress:
    case KeyRelease: Key(Event.xkey); break;
    case FocusIn: Focus(true); break;
    case FocusOut: Focus(false); break;
    case ClientMessage:
        // Only WM_DELETE_WINDOW under WM_PROTOCOLS is acted on. WM_CLOSE is posted rather than
        // handled here.
        if (Event.xclient.message_type == FOwner->AtomOf("WM_PROTOCOLS") &&
            static_cast<Atom>(Event.xclient.data.l[0]) == FOwner->AtomOf("WM_DELETE_WINDOW"))
            PostMessage(FForm->Handle(), WM_CLOSE, 0, 0);
        break;
    default: break;
    }
}

void TX11Window::Configured(const XConfigureEvent& Event)
{
    Display* d = FOwner->Dpy();
    int x = Event.x, y = Event.y;
    Window child = 0;
    // A real ConfigureNotify is relative to the parent, a frame when managed, so it is translated
    // to the root. A synthetic one from the manager is used as it is.
    if (!Event.send_event) XTranslateCoordinates(d, FWindow, FOwner->Root(), 0, 0, &x, &y, &child);
    const TRect r = Bounds(x, y, Event.width, Event.height);
    if (r == FBounds) return;
    FBounds = r;
    // The form is updated only when it disagrees, and FBounds already holds r when any echo
    // reaches SetBounds.
    if (FForm->BoundsRect() != r) FForm->SetBounds(x, y, Event.width, Event.height);
}

void TX11Window::Mapping(bool Mapped)
{
    FMapped = Mapped;
    TX11Backend* owner = FOwner;
    if (Mapped) {
        // Mapped while the form counts itself minimized: the manager restored the window.
        if (FWantVisible && FForm->WindowState() == wsMinimized) {
            FApplyingState = true;
            FForm->SetWindowState(wsNormal);
            FApplyingState = false;
        }
        // Nobody else hands out the keyboard focus when no window manager runs.
        if (!FPopup && (FForm->ExStyle() & WS_EX_LAYERED) == 0 && !owner->WindowManagerRunning())
            XSetInputFocus(owner->Dpy(), FWindow, RevertToParent, CurrentTime);
    } else if (FWantVisible && FForm->WindowState() != wsMinimized) {
        // The window manager iconified us.
        FApplyingState = true;
        FForm->SetWindowState(wsMinimized);
        FApplyingState = false;
    }
    // Each map or unmap of a popup recomputes the pointer grab.
    if (FPopup) owner->UpdateGrab();
}

void TX11Window::Pointer(XEvent& Event)
{
    TX11Backend* owner = FOwner;
    const Window self = FWindow;
    Display* d = owner->Dpy();
    // Only motion that directly follows is skipped: presses keep their place in the order.
    XEvent next;
    // Merges motion events for this window that are already queued, so only the latest position is
    // handled.
    while (Event.type == MotionNotify && XEventsQueued(d, QueuedAlready) > 0 && XPeekEvent(d, &next) &&
           next.type == MotionNotify && next.xmotion.window == FWindow)
        XNextEvent(d, &Event);
    // Root coordinates: the window may have moved since the event was made.
    int rootX = 0, rootY = 0;
    unsigned int state = 0;
    switch (Event.type) {
    case ButtonPress:
    case ButtonRelease:
        rootX = Event.xbutton.x_root;
        rootY = Event.xbutton.y_root;
        state = Event.xbutton.state;
        break;
    case MotionNotify:
        rootX = Event.xmotion.x_root;
        rootY = Event.xmotion.y_root;
        state = Event.xmotion.state;
        break;
    default:
        rootX = Event.xcrossing.x_root;
        rootY = Event.xcrossing.y_root;
        state = Event.xcrossing.state;
        break;
    }
    // The position comes from root coordinates and the form's place, not from the event's window
    // coordinates.
    const Integer x = rootX - FForm->Left(), y = rootY - FForm->Top();
    const TShiftState shift = ShiftStateOf(state);
    // A release we never saw (a window manager took the pointer to move us): catch up.
    if (Event.type == MotionNotify || Event.type == EnterNotify) {
        constexpr struct {
            unsigned int Mask;
            Word Key;
            TMouseButton Button;
        } kButtons[] = {{Button1Mask, VK_LBUTTON, mbLeft}, {Button2Mask, VK_MBUTTON, mbMiddle},
                        {Button3Mask, VK_RBUTTON, mbRight}};
        // The X state shows a button up that the UI layer still counts down, so a release is sent
        // for it.
        for (const auto& b : kButtons)
            if ((state & b.Mask) == 0 && GetKeyState(b.Key) < 0) {
                InputMouseButton(FForm, b.Button, false, x, y, shift);
                // The handler may have destroyed this window, which is why the owner and handle
                // were copied to locals. If it is gone, the method stops without touching its
                // members.
                if (owner->Find(self) != this) return;
            }
    }
    switch (Event.type) {
    case ButtonPress:
    case ButtonRelease: {
        const unsigned int b = Event.xbutton.button;
        const bool down = Event.type == ButtonPress;
        // Buttons 4 and 5 are the wheel: each press is one WHEEL_DELTA, upward positive. Their
        // releases are ignored.
        if (b == Button4 || b == Button5) {
            if (down) InputMouseWheel(FForm, b == Button4 ? WHEEL_DELTA : -WHEEL_DELTA, x, y, shift);
        } else if (b >= Button1 && b <= Button3) {
            const TMouseButton button = b == Button1 ? mbLeft : b == Button2 ? mbMiddle : mbRight;
            InputMouseButton(FForm, button, down, x, y, shift);
        }
        break;
    }
    case LeaveNotify:
        // Leaving with no button held and no capture clears the control under the mouse. Crossings
        // caused by grabs are ignored.
        if (Event.xcrossing.mode == NotifyNormal && (state & (Button1Mask | Button2Mask | Button3Mask)) == 0 &&
            Mouse->Capture() == nullptr)
            Mouse->SetMouseControl(nullptr);
        break;
    case EnterNotify:
        // Crossings caused by grabs move nothing; a normal entry counts as a move.
        if (Event.xcrossing.mode != NotifyNormal) break;
        [[fallthrough]];
    default: InputMouseMove(FForm, x, y, shift); break;
    }
}

void TX11Window::Key(XKeyEvent& Event)
{
    TX11Backend* owner = FOwner;
    const Window self = FWindow;
    TCustomForm* form = FForm;
    const TShiftState shift = ShiftStateOf(Event.state);
    // The key code comes from the unshifted keysym, so a and Shift+a give the same key.
    uint16_t vk = VirtualKeyOfKeysym(XLookupKeysym(&Event, 0));
    if (Event.type == KeyRelease) {
        if (vk != 0) InputKey(form, vk, false, shift);
        return;
    }
    std::vector<char32_t> chars;
    KeySym sym = NoSymbol;
    if (FIC != nullptr) {
        std::string buffer(64, '\0');
        Status status = 0;
        int n = Xutf8LookupString(FIC, &Event, buffer.data(), static_cast<int>(buffer.size()), &sym, &status);
        if (status == XBufferOverflow) {
            // On overflow n is the length needed, and the lookup runs again with room for it.
            buffer.assign(static_cast<size_t>(n) + 1, '\0');
            n = Xutf8LookupString(FIC, &Event, buffer.data(), static_cast<int>(buffer.size()), &sym, &status);
        }
        // Only committed text types characters. A keysym-only result types nothing.
        if ((status == XLookupChars || status == XLookupBoth) && n > 0) chars = DecodeUtf8(buffer.substr(0, static_cast<size_t>(n)));
    } else {
        char buffer[32];
        const int n = XLookupString(&Event, buffer, sizeof(buffer), &sym, nullptr);
        // One byte from XLookupString is taken as a Latin-1 code point. Otherwise the keysym's
        // character is used.
        if (n == 1)
            chars.push_back(static_cast<unsigned char>(buffer[0]));
        else if (char32_t c = CharOfKeysym(sym); c != 0)
            chars.push_back(c);
    }
    // A key with no code in its unshifted keysym tries the keysym the lookup returned.
    if (vk == 0 && sym != NoSymbol) vk = VirtualKeyOfKeysym(sym);
    if (vk != 0) {
        InputKey(form, vk, true, shift);
        if (owner->Find(self) != this) return;  // the key closed the window
    }
    for (char32_t c : chars) {
        if (c == 0 || c == 0x7F) continue;  // Delete types nothing
        InputChar(form, c, shift);
        if (owner->Find(self) != this) return;
    }
}

void TX11Window::Focus(bool In)
{
    if (FIC != nullptr) {
        if (In)
            XSetICFocus(FIC);
        else
            XUnsetICFocus(FIC);
    }
    // Each focus change of any window sets the application's active state.
    Application->SetActive(In);
    // On focus in, a form that is visible, enabled and takes activation gives the focus back to
    // its active control.
    if (In && !FPopup && !FForm->Active() && !FForm->WindowDisabled() && FForm->Visible() && FForm->TakesActivation())
        FForm->FocusControl(FForm->ActiveControl());
}
