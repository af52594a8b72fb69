/*
 * Maps window handles to controls and carries out handle-level window calls on them. Every call
 * resolves its handle through the table kept by AddControlHandle and RemoveControlHandle; an
 * unknown handle gives false, 0 or null. GetDC and GetWindowDC create memory DCs that draw into
 * the top-level form's surface, offset and clipped to the control, and record each one in a table
 * of open DCs. ReleaseDC removes that record, deletes the DC and presents the recorded area of the
 * form's surface. Capture, focus, visibility, placement and shape are passed on to Mouse, Screen
 * and the control.
 */
#include "platform/ui/windc.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/ui/forms.h"

namespace {
// Handles map to control pointers that the table never deletes; entries change only through
// AddControlHandle and RemoveControlHandle.
std::map<HWND, TWinControl*>& Handles()
{
    static std::map<HWND, TWinControl*>* handles = new std::map<HWND, TWinControl*>();  // lives until exit
    return *handles;
}

// Record of one open DC; the screen DC keeps Wnd 0 and an empty Area, so releasing it presents
// nothing.
struct TDCEntry {
    HWND Wnd = 0;
    TRect Area;  // form coordinates to show on release
};

// A DC stays a key here from GetDC or GetWindowDC until ReleaseDC; ReleaseDC returns 0 for a DC
// that is not a key.
std::map<HDC, TDCEntry>& OpenDCs()
{
    static std::map<HDC, TDCEntry>* dcs = new std::map<HDC, TDCEntry>();  // lives until exit
    return *dcs;
}

TSurface& ScreenSurface()
{
    static TSurface* surface = new TSurface(1, 1, sd32);  // measuring only
    return *surface;
}

// What the parents leave visible of a rectangle given in form coordinates.
TRect VisibleInForm(const TControl* Control, TRect R)
{
    // Intersects R with the client rectangle of every ancestor, in form coordinates; e.g. R
    // (50,50,150,150) in a parent whose client area spans (0,0,100,100) becomes (50,50,100,100),
    // and it becomes empty when nothing overlaps.
    for (const TWinControl* p = Control->Parent(); p != nullptr; p = p->Parent()) {
        const TPoint o = p->ClientOriginInForm();
        IntersectRect(R, R, Bounds(o.X, o.Y, p->ClientWidth(), p->ClientHeight()));
    }
    return R;
}

HDC MakeDC(TWinControl* Control, bool Window)
{
    TCustomForm* form = Control->TopLevelForm();
    HDC dc = CreateCompatibleDC(nullptr);
    // A control with no form gets a bare DC that is not recorded, so ReleaseDC returns 0 for it
    // and does not delete it.
    if (form == nullptr) return dc;
    dc->SelectSurface(&form->Surface().Surface());
    const TRect m = Control->NonClientMargins();
    TPoint origin = Control->ClientOriginInForm();
    TRect area = Bounds(origin.X, origin.Y, Control->ClientWidth(), Control->ClientHeight());
    // Shifts the origin up and left by the margins and takes the full size; e.g. client origin
    // (20,30) with left margin 4 and top margin 24 gives origin (16,6) and an area of Width by
    // Height from there.
    if (Window) {
        origin = Point(origin.X - m.Left, origin.Y - m.Top);
        area = Bounds(origin.X, origin.Y, Control->Width(), Control->Height());
    }
    area = VisibleInForm(Control, area);
    // The viewport origin turns control coordinates into form coordinates, so the clip rectangle
    // is given relative to that origin.
    SetViewportOrgEx(dc, origin.X, origin.Y, nullptr);
    IntersectClipRect(dc, area.Left - origin.X, area.Top - origin.Y, area.Right - origin.X, area.Bottom - origin.Y);
    OpenDCs()[dc] = TDCEntry{Control->Handle(), area};
    return dc;
}
}  // namespace

void AddControlHandle(HWND Handle, TWinControl* Control) { Handles()[Handle] = Control; }
void RemoveControlHandle(HWND Handle) { Handles().erase(Handle); }

TWinControl* FindControl(HWND Handle)
{
    auto it = Handles().find(Handle);
    return it == Handles().end() ? nullptr : it->second;
}

HDC GetDC(HWND Wnd)
{
    // Wnd 0 gets a DC on the shared measuring surface.
    if (Wnd == 0) {
        HDC dc = CreateCompatibleDC(nullptr);
        dc->SelectSurface(&ScreenSurface());
        OpenDCs()[dc] = TDCEntry{};
        return dc;
    }
    TWinControl* c = FindControl(Wnd);
    return c != nullptr ? MakeDC(c, false) : nullptr;
}

HDC GetWindowDC(HWND Wnd)
{
    TWinControl* c = FindControl(Wnd);
    return c != nullptr ? MakeDC(c, true) : nullptr;
}

int32_t ReleaseDC(HWND, HDC DC)
{
    auto it = OpenDCs().find(DC);
    if (it == OpenDCs().end()) return 0;
    // The entry is copied before erase, which invalidates the iterator.
    const TDCEntry entry = it->second;
    OpenDCs().erase(it);
    DeleteDC(DC);
    // Presenting needs the handle to be still registered, a backend window and a non-empty area;
    // otherwise the drawing is not shown.
    if (TWinControl* c = FindControl(entry.Wnd))
        if (TCustomForm* form = c->TopLevelForm(); form != nullptr && form->BackendWindow() != nullptr &&
                                                   !IsRectEmpty(entry.Area))
            form->BackendWindow()->Present(form->Surface(), entry.Area);
    return 1;
}

bool InvalidateRect(HWND Wnd, const TRect* R, bool Erase)
{
    TWinControl* c = FindControl(Wnd);
    if (c == nullptr) return false;
    c->InvalidateRect(R, Erase);
    return true;
}

bool RedrawWindow(HWND Wnd, const TRect* R, HRGN Region, uint32_t Flags)
{
    TWinControl* c = FindControl(Wnd);
    if (c == nullptr) return false;
    TRect box;
    const TRect* area = R;
    // An explicit R takes precedence over Region, and a region is reduced to its bounding box.
    if (area == nullptr && Region != nullptr) {
        GetRgnBox(Region, &box);
        area = &box;
    }
    if ((Flags & RDW_INVALIDATE) != 0) {
        // RDW_NOERASE overrides RDW_ERASE.
        c->InvalidateRect(area, (Flags & RDW_ERASE) != 0 && (Flags & RDW_NOERASE) == 0);
        if ((Flags & RDW_FRAME) != 0) c->InvalidateFrame();
        // Recurses into each windowed direct child, and non-windowed children are skipped;
        // RDW_UPDATENOW is dropped for the children, so they call Update only when RDW_ERASENOW is
        // set.
        if ((Flags & RDW_ALLCHILDREN) != 0)
            for (Integer i = 0; i < c->ControlCount(); ++i)
                if (auto* w = dynamic_cast<TWinControl*>(c->Controls(i)))
                    RedrawWindow(w->Handle(), nullptr, nullptr, Flags & ~RDW_UPDATENOW);
    }
    // Runs even without RDW_INVALIDATE.
    if ((Flags & (RDW_UPDATENOW | RDW_ERASENOW)) != 0) c->Update();
    return true;
}

bool UpdateWindow(HWND Wnd)
{
    TWinControl* c = FindControl(Wnd);
    if (c == nullptr) return false;
    c->Update();
    return true;
}

bool GetClientRect(HWND Wnd, TRect* R)
{
    TWinControl* c = FindControl(Wnd);
    if (c == nullptr || R == nullptr) return false;
    *R = c->ClientRect();
    return true;
}

bool GetWindowRect(HWND Wnd, TRect* R)
{
    TWinControl* c = FindControl(Wnd);
    if (c == nullptr || R == nullptr) return false;
    const TRect m = c->NonClientMargins();
    // The window's top-left is the client origin minus the margins, converted to screen
    // coordinates.
    const TPoint p = c->ClientToScreen(Point(-m.Left, -m.Top));
    *R = Bounds(p.X, p.Y, c->Width(), c->Height());
    return true;
}

bool ClientToScreen(HWND Wnd, TPoint* P)
{
    TWinControl* c = FindControl(Wnd);
    if (c == nullptr || P == nullptr) return false;
    *P = c->ClientToScreen(*P);
    return true;
}

bool ScreenToClient(HWND Wnd, TPoint* P)
{
    TWinControl* c = FindControl(Wnd);
    if (c == nullptr || P == nullptr) return false;
    *P = c->ScreenToClient(*P);
    return true;
}

bool GetCursorPos(TPoint* P)
{
    if (P == nullptr) return false;
    *P = Mouse->CursorPos();
    return true;
}

HWND GetCapture()
{
    TControl* c = Mouse->Capture();
    if (c == nullptr) return 0;
    auto* w = dynamic_cast<TWinControl*>(c);
    // A non-windowed capturing control reports its parent's handle.
    if (w == nullptr) w = c->Parent();
    return w != nullptr ? w->Handle() : 0;
}

HWND SetCapture(HWND Wnd)
{
    const HWND old = GetCapture();
    // An unknown handle passes null, which clears capture just as ReleaseCapture does.
    Mouse->SetCapture(FindControl(Wnd));
    return old;
}

bool ReleaseCapture()
{
    Mouse->SetCapture(nullptr);
    return true;
}

HWND GetFocus()
{
    TWinControl* w = Screen->FocusedWindow();
    return w != nullptr ? w->Handle() : 0;
}

HWND SetFocus(HWND Wnd)
{
    const HWND old = GetFocus();
    // An unknown handle passes null to FocusWindow.
    Screen->FocusWindow(FindControl(Wnd));
    return old;
}

bool IsWindowVisible(HWND Wnd)
{
    TWinControl* c = FindControl(Wnd);
    return c != nullptr && c->IsVisibleInForm() && c->TopLevelForm()->Visible();
}

bool IsWindowEnabled(HWND Wnd)
{
    TWinControl* c = FindControl(Wnd);
    return c != nullptr && c->Enabled();
}

bool EnableWindow(HWND Wnd, bool Enable)
{
    TWinControl* c = FindControl(Wnd);
    if (c == nullptr) return false;
    const bool wasDisabled = !c->Enabled();
    c->SetEnabled(Enable);
    // True when the control was disabled before the call.
    return wasDisabled;
}

bool ShowWindow(HWND Wnd, int32_t Cmd)
{
    TWinControl* c = FindControl(Wnd);
    if (c == nullptr) return false;
    const bool was = c->Visible();
    auto* form = dynamic_cast<TCustomForm*>(c);
    // On a control that is not a form, minimizing does nothing and SW_RESTORE only shows it; every
    // other command, SW_SHOWMAXIMIZED included, just shows. The return value is the earlier
    // visibility.
    switch (Cmd) {
    case SW_HIDE: c->Hide(); break;
    case SW_MINIMIZE: case SW_SHOWMINIMIZED: if (form) form->SetWindowState(wsMinimized); break;
    case SW_RESTORE: if (form) form->SetWindowState(wsNormal); c->Show(); break;
    default: c->Show(); break;
    }
    return was;
}

bool SetWindowPos(HWND Wnd, HWND, int32_t X, int32_t Y, int32_t CX, int32_t CY, uint32_t Flags)
{
    TWinControl* c = FindControl(Wnd);
    if (c == nullptr) return false;
    // InsertAfter is ignored. If both SWP_SHOWWINDOW and SWP_HIDEWINDOW are set, hiding wins
    // because it runs last.
    const Integer l = (Flags & SWP_NOMOVE) != 0 ? c->Left() : X;
    const Integer t = (Flags & SWP_NOMOVE) != 0 ? c->Top() : Y;
    const Integer w = (Flags & SWP_NOSIZE) != 0 ? c->Width() : CX;
    const Integer h = (Flags & SWP_NOSIZE) != 0 ? c->Height() : CY;
    c->SetBounds(l, t, w, h);
    if ((Flags & SWP_SHOWWINDOW) != 0) c->Show();
    if ((Flags & SWP_HIDEWINDOW) != 0) c->Hide();
    return true;
}

int32_t SetWindowRgn(HWND Wnd, HRGN Region, bool)
{
    // Unknown handles and controls that are not forms return 0.
    auto* form = dynamic_cast<TCustomForm*>(FindControl(Wnd));
    if (form == nullptr) return 0;
    form->SetWindowRegion(Region);
    return 1;
}
