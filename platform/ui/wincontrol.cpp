// TWinControl and TCustomControl: children, handles, focus, keys, painting, alignment.
#include <algorithm>

#include "platform/ui/caret.h"
#include "platform/ui/controls.h"
#include "platform/ui/forms.h"
#include "platform/ui/timers.h"
#include "platform/ui/windc.h"

namespace {
// Copy-in, copy-out wrapper so an offset rectangle can be used inside an expression.
TRect Offset(TRect r, Integer dx, Integer dy)
{
    OffsetRect(r, dx, dy);
    return r;
}

// Falls back to an empty TRect whenever UnionRect reports false.
TRect UnionOf(const TRect& a, const TRect& b)
{
    TRect r;
    if (!UnionRect(r, a, b)) return TRect{};
    return r;
}
}  // namespace

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
    // Runs before the children are removed. RemoveControl below checks csDestroying in
    // ComponentState to skip invalidating and realigning on each removal.
    Destroying();
    // Detaching first removes this control from the parent's child, tab-order and focus
    // bookkeeping.
    if (FParent != nullptr) FParent->RemoveControl(this);
    // The Screen pointers are cleared so they cannot refer to this object after it is freed.
    if (Screen->FFocusedWindow == this) Screen->FFocusedWindow = nullptr;
    if (Screen->FActiveControl == this) Screen->FActiveControl = nullptr;
    // The handle is destroyed before the children are deleted.
    DestroyHandle();
    // Children go with their parent, whoever owns them.
    while (!FControls.empty()) {
        // Taken from the back; RemoveControl erases it from FControls, so the loop ends once the
        // list is empty.
        TControl* child = FControls.back();
        RemoveControl(child);
        delete child;
    }
}

// ---------------------------------------------------------------------------------------
// Children

void TWinControl::InsertControl(TControl* AControl)
{
    // Appended last, so the new child is topmost: ControlAtPos scans in reverse. A windowed child
    // also goes to the end of the tab order.
    FControls.push_back(AControl);
    if (auto* w = dynamic_cast<TWinControl*>(AControl)) FTabList.push_back(w);
    AControl->FParent = this;
    // These messages let the child take the parent's color, font and hint setting if it follows
    // them.
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    if (auto* w = dynamic_cast<TWinControl*>(AControl)) w->Perform(CM_PARENTCTL3DCHANGED, 0, 0);
    // Only an aligned child changes the layout of its siblings, so only then is a realign needed.
    if (AControl->Align() != alNone) Realign();
    AControl->Invalidate();
    if (auto* w = dynamic_cast<TWinControl*>(AControl)) w->InvalidateRect(nullptr, true), w->InvalidateFrame();
}

void TWinControl::RemoveControl(TControl* AControl)
{
    auto it = std::find(FControls.begin(), FControls.end(), AControl);
    // A control that is not a child is ignored.
    if (it == FControls.end()) return;
    // Focus leaves the child, or any of its descendants, before the child drops out of the tab
    // list.
    if (auto* w = dynamic_cast<TWinControl*>(AControl)) w->RemoveFocus(true);
    // Compared as controls: a control in its base destructor no longer casts to a window.
    FTabList.erase(std::remove_if(FTabList.begin(), FTabList.end(),
                                  [AControl](TWinControl* w) { return static_cast<TControl*>(w) == AControl; }),
                   FTabList.end());
    // A child holding the mouse capture releases it, so no mouse messages are routed to a detached
    // control.
    if (Mouse->Capture() == AControl) Mouse->SetCapture(nullptr);
    // Bounds and visibility are read before the erase so the area the child covered can be
    // repainted.
    const TRect old = AControl->BoundsRect();
    const bool wasVisible = AControl->Visible();
    FControls.erase(std::find(FControls.begin(), FControls.end(), AControl));
    AControl->FParent = nullptr;
    // A destroying parent skips invalidation and realignment, since it is going away.
    if ((ComponentState() & csDestroying) == 0) {
        if (wasVisible) InvalidateRect(&old, true);
        if (AControl->Align() != alNone) Realign();
    }
}

void TWinControl::Broadcast(TMessage& Message)
{
    // A copy: handlers may add or remove controls.
    const std::vector<TControl*> list = FControls;
    for (TControl* c : list) {
        // A control removed by an earlier handler in this loop is skipped.
        if (std::find(FControls.begin(), FControls.end(), c) == FControls.end()) continue;
        c->WindowProc(Message);
        // The first child to set a nonzero Result stops the broadcast. Example: the child that
        // acts on a CM_DIALOGKEY keeps its siblings from seeing the key.
        if (Message.Result != 0) return;
    }
}

// Unlike Broadcast, every child still present gets the message whatever it returns.
void TWinControl::NotifyControls(UINT Msg)
{
    TMessage m{Msg, 0, 0, 0};
    const std::vector<TControl*> list = FControls;
    for (TControl* c : list)
        if (std::find(FControls.begin(), FControls.end(), c) != FControls.end()) c->WindowProc(m);
}

// Walks up the Parent chain; true when this control itself is passed, false for null.
bool TWinControl::ContainsControl(const TControl* Control) const
{
    while (Control != nullptr && Control != this) Control = Control->Parent();
    return Control != nullptr;
}

TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls) const
{
    // Scanned topmost first, so where children overlap, the one added last wins.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (!AllowWinControls && dynamic_cast<TWinControl*>(c) != nullptr) continue;
        if (!c->Visible() || (!c->Enabled() && !AllowDisabled)) continue;
        if (!PtInRect(c->BoundsRect(), Pos)) continue;
        // The point is passed relative to the child, and HTNOWHERE lets the position fall through
        // to controls below. Example: Pos (50,40) over a child at Left 30, Top 20 is sent as
        // (20,20).
        if (c->Perform(CM_HITTEST, 0, PointToLParam(Pos.X - c->Left(), Pos.Y - c->Top())) == HTNOWHERE) continue;
        return c;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Handle

HWND TWinControl::Handle()
{
    // The handle is created on first use.
    if (FHandle == 0) CreateHandle();
    return FHandle;
}

void TWinControl::CreateHandle()
{
    if (FHandle == 0) CreateWnd();
}

void TWinControl::DestroyHandle()
{
    if (FHandle == 0) return;
    // The flag is set for the duration of DestroyWnd.
    FControlState |= csDestroyingHandle;
    DestroyWnd();
    FControlState &= ~csDestroyingHandle;
}

void TWinControl::CreateParams(TCreateParams& Params)
{
    Params.Caption = Text();
    // Style bits are derived from current state, so a handle re-created by RecreateWnd reflects
    // changes to Visible, TabStop and Enabled.
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (Visible()) Params.Style |= WS_VISIBLE;
    if (FTabStop) Params.Style |= WS_TABSTOP;
    if (!Enabled()) Params.Style |= WS_DISABLED;
    Params.WindowClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    Params.X = FLeft;
    Params.Y = FTop;
    Params.Width = FWidth;
    Params.Height = FHeight;
}

void TWinControl::CreateWnd()
{
    // Reset so no style or exstyle bits from a previous handle carry into the new one.
    FParams = TCreateParams{};
    CreateParams(FParams);
    // A 3-D control shows its border as the sunken client edge.
    if (FCtl3D && (FParams.Style & WS_BORDER) != 0) {
        FParams.Style &= ~WS_BORDER;
        FParams.ExStyle |= WS_EX_CLIENTEDGE;
    }
    // The handle's messages go to WindowProc, and the handle is registered so messages addressed
    // to it can be mapped back to this control.
    FHandle = AllocateHWnd([this](TMessage& m) { WindowProc(m); });
    AddControlHandle(FHandle, this);
    Perform(WM_CREATE, 0, 0);
}

void TWinControl::DestroyWnd()
{
    // WM_DESTROY is performed while the handle is still valid. Then its timers are killed, its
    // mapping removed and the handle freed.
    Perform(WM_DESTROY, 0, 0);
    KillTimers(FHandle);
    RemoveControlHandle(FHandle);
    DeallocateHWnd(FHandle);
    FHandle = 0;
}

void TWinControl::RecreateWnd()
{
    // Without a handle there is nothing to re-create; Handle() creates one on demand.
    if (FHandle == 0) return;
    DestroyHandle();
    CreateHandle();
    InvalidateFrame();
    InvalidateRect(nullptr, true);
    Perform(CM_RECREATEWND, 0, 0);
}

// ---------------------------------------------------------------------------------------
// Geometry

TRect TWinControl::NonClientMargins() const
{
    // WM_NCCALCSIZE shrinks the full rectangle to the client area, and the margins are the
    // differences. Example: with a 2-pixel client edge on a 100x50 control, r becomes (2,2,98,48)
    // and the margins are (2,2,2,2).
    TRect r = Rect(0, 0, FWidth, FHeight);
    // Perform is not const, hence the const_cast in this const method.
    const_cast<TWinControl*>(this)->Perform(WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&r));
    return Rect(r.Left, r.Top, FWidth - r.Right, FHeight - r.Bottom);
}

TRect TWinControl::ClientRect() const
{
    const TRect m = NonClientMargins();
    // Clamped at 0. Example: a 3-pixel-wide control with 2-pixel margins on both sides gets client
    // width 0, not -1.
    return Rect(0, 0, std::max(FWidth - m.Left - m.Right, 0), std::max(FHeight - m.Top - m.Bottom, 0));
}

TPoint TWinControl::ClientOriginInForm() const
{
    const TRect m = NonClientMargins();
    // A top-level control's client origin lies just inside its own frame. Each parent level adds
    // its own position and margins through the recursion.
    if (FParent == nullptr) return Point(m.Left, m.Top);
    const TPoint p = FParent->ClientOriginInForm();
    return Point(p.X + FLeft + m.Left, p.Y + FTop + m.Top);
}

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // The old client size is kept so ApplyAnchors can work out how much the client area grew.
    const Integer oldW = ClientWidth(), oldH = ClientHeight();
    // Negative sizes are compared as 0, so asking for width -5 on a 0-wide control counts as no
    // resize.
    const bool resized = std::max(AWidth, 0) != FWidth || std::max(AHeight, 0) != FHeight;
    const bool moved = ALeft != FLeft || ATop != FTop;
    if (!resized && !moved) return;
    TWindowPos pos{FHandle, ALeft, ATop, std::max(AWidth, 0), std::max(AHeight, 0),
                   SWP_NOZORDER | SWP_NOACTIVATE | (moved ? 0u : SWP_NOMOVE) | (resized ? 0u : SWP_NOSIZE)};
    // WM_WINDOWPOSCHANGING goes out before anything changes. On a resize the old area is
    // invalidated here and the new area again after the bounds change.
    Perform(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (resized) {
        InvalidateRect(nullptr, true);
        InvalidateFrame();
    }
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // Rebuilt from the stored fields, so WM_WINDOWPOSCHANGED reports the bounds
    // TControl::SetBounds actually kept.
    pos = TWindowPos{FHandle, FLeft, FTop, FWidth, FHeight, pos.flags};
    Perform(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (resized) {
        InvalidateRect(nullptr, true);
        InvalidateFrame();
        // Anchored children move before Realign places the aligned ones; each step skips the other
        // kind of child.
        ApplyAnchors(oldW, oldH);
        Realign();
        Perform(WM_SIZE, SIZE_RESTORED, PointToLParam(ClientWidth(), ClientHeight()));
    }
    if (moved) Perform(WM_MOVE, 0, PointToLParam(FLeft, FTop));
}

void TWinControl::ApplyAnchors(Integer OldClientW, Integer OldClientH)
{
    // Example: client width 200 growing to 260 gives dx 60. A child anchored left and right widens
    // from 100 to 160; a child anchored right only moves 60 to the right.
    const Integer dx = ClientWidth() - OldClientW, dy = ClientHeight() - OldClientH;
    if (dx == 0 && dy == 0) return;
    // Iterates over a copy, since a child's SetBounds may run code that changes FControls.
    for (TControl* c : std::vector<TControl*>(FControls)) {
        // Aligned children are skipped here because Realign positions them.
        if (c->Align() != alNone) continue;
        const TAnchors a = c->Anchors();
        Integer l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
        if ((a & (1 << akRight)) != 0) {
            if ((a & (1 << akLeft)) != 0)
                w += dx;
            else
                l += dx;
        }
        if ((a & (1 << akBottom)) != 0) {
            if ((a & (1 << akTop)) != 0)
                h += dy;
            else
                t += dy;
        }
        c->SetBounds(l, t, w, h);
    }
}

void TWinControl::Resize()
{
    TControl::Resize();
}

// ---------------------------------------------------------------------------------------
// Alignment

void TWinControl::AdjustClientRect(TRect&) {}

void TWinControl::Realign()
{
    // Alignment is held off while FAlignLevel is positive and while a pass is running. A child's
    // SetBounds cannot restart the pass from inside it.
    if (FAlignLevel > 0 || FAligning) return;
    TRect r = ClientRect();
    AdjustClientRect(r);
    FAligning = true;
    // The flag is cleared on an exception, so a failed pass does not block every later Realign.
    try {
        AlignControls(nullptr, r);
    } catch (...) {
        FAligning = false;
        throw;
    }
    FAligning = false;
}

void TWinControl::EnableAlign()
{
    // Realign runs only when the count drops to zero; a call at zero does nothing.
    if (FAlignLevel > 0 && --FAlignLevel == 0) Realign();
}

void TWinControl::AlignControls(TControl*, TRect& Rect)
{
    // Collects the visible children that have the given alignment.
    auto take = [this](TAlign align) {
        std::vector<TControl*> list;
        for (TControl* c : FControls)
            if (c->Align() == align && c->Visible()) list.push_back(c);
        // Keep the order the controls already have along the edge they stick to.
        std::stable_sort(list.begin(), list.end(), [align](TControl* a, TControl* b) {
            switch (align) {
            case alTop: return a->Top() < b->Top();
            // Bottom- and right-aligned children sort by their far edge, largest first, so the one
            // nearest the edge is placed first.
            case alBottom: return a->Top() + a->Height() > b->Top() + b->Height();
            case alLeft: return a->Left() < b->Left();
            case alRight: return a->Left() + a->Width() > b->Left() + b->Width();
            default: return false;
            }
        });
        return list;
    };
    // Top and bottom children take the full width, left and right ones only the height that
    // remains, and client ones the rest. Example: client 300x200 with a 30-high top panel and a
    // 50-wide left panel gives the top panel (0,0,300,30) and the left panel (0,30,50,200).
    for (TControl* c : take(alTop)) {
        c->SetBounds(Rect.Left, Rect.Top, Rect.Width(), c->Height());
        Rect.Top += c->Height();
    }
    for (TControl* c : take(alBottom)) {
        c->SetBounds(Rect.Left, Rect.Bottom - c->Height(), Rect.Width(), c->Height());
        Rect.Bottom -= c->Height();
    }
    for (TControl* c : take(alLeft)) {
        c->SetBounds(Rect.Left, Rect.Top, c->Width(), Rect.Height());
        Rect.Left += c->Width();
    }
    for (TControl* c : take(alRight)) {
        c->SetBounds(Rect.Right - c->Width(), Rect.Top, c->Width(), Rect.Height());
        Rect.Right -= c->Width();
    }
    // Every alClient child gets the same remaining rectangle, so several of them overlap.
    for (TControl* c : take(alClient)) c->SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
}

// ---------------------------------------------------------------------------------------
// Focus and tab order

bool TWinControl::CanFocus() const
{
    // Without a parent form nothing can take focus. Every control from this one up must be visible
    // and enabled.
    const TCustomForm* form = GetParentForm(this);
    if (form == nullptr) return false;
    for (const TControl* c = this; c != nullptr; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

bool TWinControl::Focused() const
{
    return Screen->FocusedWindow() == this;
}

void TWinControl::SetFocus()
{
    // Focus changes go through the parent form; a control without one ignores the call.
    if (TCustomForm* form = GetParentForm(this)) form->FocusControl(this);
}

void TWinControl::SetTabStop(bool Value)
{
    if (FTabStop == Value) return;
    FTabStop = Value;
    Perform(CM_TABSTOPCHANGED, 0, 0);
}

Integer TWinControl::TabOrder() const
{
    // -1 for a control with no parent, or one missing from the parent's tab list.
    if (FParent == nullptr) return -1;
    const auto& list = FParent->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<Integer>(it - list.begin());
}

void TWinControl::SetTabOrder(Integer Value)
{
    if (FParent == nullptr) return;
    auto& list = FParent->FTabList;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The control is removed first, and an out-of-range value appends it. Example: with three
    // other controls, Value 1 makes it second; Value 7 or -1 makes it last.
    if (Value < 0 || Value >= static_cast<Integer>(list.size()))
        list.push_back(this);
    else
        list.insert(list.begin() + Value, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const
{
    // Depth-first preorder: each control is followed by its own descendants in their tab order.
    for (TWinControl* c : FTabList) {
        List.push_back(c);
        c->GetTabOrderList(List);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const
{
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    const Integer n = static_cast<Integer>(list.size());
    // A CurControl not in the list gives start == n. It is then moved so the first step lands on
    // element 0 going forward (n-1+1) or on element n-1 going backward (0-1+n).
    Integer start = static_cast<Integer>(std::find(list.begin(), list.end(), CurControl) - list.begin());
    if (start == n) start = GoForward ? n - 1 : 0;
    Integer i = start;
    // At most n steps, wrapping around; CurControl itself is never returned, so the result is null
    // when nothing else qualifies.
    for (Integer step = 0; step < n; ++step) {
        i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
        TWinControl* c = list[static_cast<size_t>(i)];
        if (c == CurControl) continue;
        if ((!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == this) && c->CanFocus()) return c;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop)
{
    // Without the tab-stop check only direct children qualify; with it, any descendant with a tab
    // stop does.
    if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) next->SetFocus();
}

void TWinControl::SelectFirst()
{
    if (TWinControl* c = FindNextControl(nullptr, true, true, false)) c->SetFocus();
}

void TWinControl::RemoveFocus(bool Removing)
{
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, Removing);
    // A focused window anywhere inside this control, including the control itself, is cleared from
    // Screen.
    if (Screen->FFocusedWindow != nullptr && ContainsControl(Screen->FFocusedWindow)) Screen->FFocusedWindow = nullptr;
}

void TWinControl::SetCtl3D(bool Value)
{
    // Setting Ctl3D explicitly stops following the parent, even when the value does not change.
    FParentCtl3D = false;
    if (FCtl3D == Value) return;
    FCtl3D = Value;
    Perform(CM_CTL3DCHANGED, 0, 0);
}

void TWinControl::SetParentCtl3D(bool Value)
{
    if (FParentCtl3D == Value) return;
    FParentCtl3D = Value;
    // Turning it on takes the parent's current value through CM_PARENTCTL3DCHANGED; turning it off
    // keeps the present value.
    if (Value) Perform(CM_PARENTCTL3DCHANGED, 0, 0);
}

void TWinControl::DoEnter()
{
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit) OnExit(this);
}

// ---------------------------------------------------------------------------------------
// Keys

void TWinControl::KeyDown(Word& Key, TShiftState Shift)
{
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift)
{
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char32_t& Key)
{
    if (OnKeyPress) OnKeyPress(this, Key);
}

bool TWinControl::DoKeyDown(TMessage& Message)
{
    TCustomForm* form = GetParentForm(this);
    // A parent form with KeyPreview sees the key first, and a true result from it ends handling
    // here.
    if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyDown(Message)) return true;
    Word key = static_cast<Word>(Message.WParam);
    KeyDown(key, KeyDataToShiftState(Message.LParam));
    // Handlers may change or zero the key; the possibly changed key is written back, and zero
    // means handled.
    Message.WParam = key;
    return key == 0;
}

bool TWinControl::DoKeyUp(TMessage& Message)
{
    TCustomForm* form = GetParentForm(this);
    // Same preview rule as DoKeyDown, for key releases.
    if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyUp(Message)) return true;
    Word key = static_cast<Word>(Message.WParam);
    KeyUp(key, KeyDataToShiftState(Message.LParam));
    Message.WParam = key;
    return key == 0;
}

bool TWinControl::DoKeyPress(TMessage& Message)
{
    TCustomForm* form = GetParentForm(this);
    // Same preview rule for characters; a handler that zeroes the character marks it handled.
    if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyPress(Message)) return true;
    char32_t ch = static_cast<char32_t>(Message.WParam);
    KeyPress(ch);
    Message.WParam = ch;
    return ch == 0;
}

// ---------------------------------------------------------------------------------------
// Painting

void TWinControl::InvalidateRect(const TRect* R, bool Erase)
{
    // R is in client coordinates. It is shifted by the margins into window coordinates and clipped
    // to the client area. Example: margins 2 and R (0,0,10,10) give (2,2,12,12).
    const TRect m = NonClientMargins();
    const TRect client = Rect(m.Left, m.Top, FWidth - m.Right, FHeight - m.Bottom);
    TRect area = client;
    if (R != nullptr) IntersectRect(area, Offset(*R, m.Left, m.Top), client);
    if (IsRectEmpty(area)) return;
    // Pending areas accumulate as one bounding union, and a single erase request makes the whole
    // pending paint erase.
    FUpdate = FUpdate ? UnionOf(*FUpdate, area) : area;
    FUpdateErase = FUpdateErase || Erase;
}

void TWinControl::InvalidateFrame()
{
    FUpdateFrame = true;
}

void TWinControl::Invalidate()
{
    // Controls with csOpaque skip the background erase.
    InvalidateRect(nullptr, (FControlStyle & csOpaque) == 0);
}

void TWinControl::Update()
{
    TCustomForm* form = TopLevelForm();
    if (form == nullptr) return;
    const TRect painted = PaintPending();
    // Only the area actually repainted is presented to the backend window.
    if (!IsRectEmpty(painted) && form->BackendWindow() != nullptr) form->BackendWindow()->Present(form->Surface(), painted);
}

void TWinControl::Repaint()
{
    InvalidateRect(nullptr, true);
    Update();
}

TRect TWinControl::PaintPending()
{
    TCustomForm* form = TopLevelForm();
    // Nothing is painted without a form, while hidden, or before the form's surface has a width.
    if (form == nullptr || !IsVisibleInForm() || form->Surface().Width() == 0) return TRect{};
    TRect painted{};
    if (HasPendingPaint()) {
        // What the parents leave visible of this window, in form coordinates.
        const TRect m = NonClientMargins();
        const TPoint co = ClientOriginInForm();
        // The whole window, frame included, in form coordinates.
        const TRect win = Bounds(co.X - m.Left, co.Y - m.Top, FWidth, FHeight);
        TRect visible = win;
        for (TWinControl* p = FParent; p != nullptr; p = p->Parent()) {
            const TPoint o = p->ClientOriginInForm();
            // Clipped by each ancestor's client area, so parts scrolled or sized out of view are
            // left alone.
            IntersectRect(visible, visible, Bounds(o.X, o.Y, p->ClientWidth(), p->ClientHeight()));
        }
        if (!IsRectEmpty(visible)) {
            TCanvas canvas(&form->Surface().Surface());
            PaintWindowArea(canvas.Handle(), Point(win.Left, win.Top), visible);
            painted = visible;
        } else {
            // Fully hidden: the pending state is dropped so it does not stay pending for ever.
            FUpdate.reset();
            FUpdateFrame = FUpdateErase = false;
        }
    }
    // Windowed children paint after their parent, so they end up on top; the union of everything
    // painted is returned.
    for (TControl* c : std::vector<TControl*>(FControls))
        if (auto* w = dynamic_cast<TWinControl*>(c)) painted = UnionOf(painted, w->PaintPending());
    return painted;
}

void TWinControl::PaintWindowArea(HDC DC, const TPoint& Origin, const TRect& Visible)
{
    // The caret is kept off the surface while this window paints, for the guard's lifetime.
    const TCaretPaintGuard caretOff;
    const std::optional<TRect> update = FUpdate;
    const bool erase = FUpdateErase, frame = FUpdateFrame;
    // Pending state is taken and cleared before painting, so invalidations made during WM_PAINT
    // wait for the next pass.
    FUpdate.reset();
    FUpdateErase = FUpdateFrame = false;
    const TRect m = NonClientMargins();
    const TRect visibleHere = Offset(Visible, -Origin.X, -Origin.Y);  // window coordinates
    // The frame is painted only if it was invalidated and the window has nonzero margins.
    if (frame && (m.Left | m.Top | m.Right | m.Bottom) != 0) {
        SaveDC(DC);
        SetViewportOrgEx(DC, Origin.X, Origin.Y, nullptr);
        SelectClipRgn(DC, nullptr);
        IntersectClipRect(DC, visibleHere.Left, visibleHere.Top, visibleHere.Right, visibleHere.Bottom);
        Perform(WM_NCPAINT, reinterpret_cast<WPARAM>(DC), 0);
        RestoreDC(DC, -1);
    }
    if (!update) return;
    TRect area;
    // Both rectangles are in window coordinates here; the area is moved to client coordinates just
    // below.
    IntersectRect(area, *update, visibleHere);
    if (IsRectEmpty(area)) return;
    OffsetRect(area, -m.Left, -m.Top);  // client coordinates
    SaveDC(DC);
    SetViewportOrgEx(DC, Origin.X + m.Left, Origin.Y + m.Top, nullptr);
    SelectClipRgn(DC, nullptr);
    IntersectClipRect(DC, area.Left, area.Top, area.Right, area.Bottom);
    // Windowed children are excluded from the clip because they paint themselves in their own
    // PaintPending pass.
    for (TControl* c : FControls)
        if (dynamic_cast<TWinControl*>(c) != nullptr && c->Visible())
            ExcludeClipRect(DC, c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height());
    if (erase) Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
    Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    RestoreDC(DC, -1);
}

void TWinControl::PaintHandler(TMessage& Message)
{
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    // Without a DC the message means paint now, which Update does for the whole form.
    if (dc == nullptr) {
        Update();
        return;
    }
    PaintWindow(dc);
    // Graphic children are drawn after the window's own content, so they appear on top of it.
    PaintControls(dc, nullptr);
}

void TWinControl::PaintWindow(HDC) {}

void TWinControl::PaintControls(HDC DC, TControl* First)
{
    // A First that is not a child leaves the iterator at end, so nothing is painted.
    auto it = First == nullptr ? FControls.begin() : std::find(FControls.begin(), FControls.end(), First);
    TRect clip;
    GetClipBox(DC, &clip);
    for (; it != FControls.end(); ++it) {
        TControl* c = *it;
        // Only visible graphic children are drawn; windowed ones paint themselves.
        if (dynamic_cast<TWinControl*>(c) != nullptr || !c->Visible()) continue;
        TRect overlap;
        if (!IntersectRect(overlap, c->BoundsRect(), clip)) continue;
        SaveDC(DC);
        // The origin moves to the child's corner and clipping is limited to its bounds, so the
        // child draws in its own coordinates.
        OffsetViewportOrgEx(DC, c->Left(), c->Top(), nullptr);
        IntersectClipRect(DC, 0, 0, c->Width(), c->Height());
        c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
        RestoreDC(DC, -1);
    }
}

void TWinControl::FontChanged()
{
    TControl::FontChanged();
}

// ---------------------------------------------------------------------------------------
// Mouse messages for graphic children

bool TWinControl::IsControlMouseMsg(TMessage& Message)
{
    // The wheel belongs to windowed controls: an unhandled turn climbs to the parent, so
    // handing it down to a graphic child (one holding the capture, say) would bounce
    // between the two for ever.
    if (Message.Msg == WM_MOUSEWHEEL) return false;
    TControl* control = nullptr;
    TControl* capture = Mouse->Capture();
    const TPoint pos = Point(LParamX(Message.LParam), LParamY(Message.LParam));
    // While this control holds the capture it handles the message itself.
    if (capture == this) return false;
    if (capture != nullptr) {
        // A capture held by anything other than a direct child is not routed through this control.
        if (capture->Parent() != this) return false;
        control = capture;
    } else {
        control = ControlAtPos(pos, false);
    }
    if (control == nullptr) return false;
    // The point is translated into the child's coordinates, and the child's result is returned as
    // this message's result.
    Message.Result = control->Perform(Message.Msg, Message.WParam,
                                      PointToLParam(pos.X - control->Left(), pos.Y - control->Top()));
    return true;
}

// ---------------------------------------------------------------------------------------
// Message handlers

void TWinControl::WndProc(TMessage& Message)
{
    // Only mouse messages are offered to graphic children first; everything else goes straight to
    // TControl.
    if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && IsControlMouseMsg(Message)) return;
    TControl::WndProc(Message);
}

void TWinControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_PAINT:
        PaintHandler(Message);
        return;
    case WM_ERASEBKGND: {
        // The brush color is refreshed from Color on each erase, so a color change shows without
        // extra bookkeeping.
        FBrush.SetColor(Color());
        const TRect r = ClientRect();
        FillRect(reinterpret_cast<HDC>(Message.WParam), &r, FBrush.Handle());
        Message.Result = 1;
        return;
    }
    case WM_NCCALCSIZE: {
        auto* r = reinterpret_cast<TRect*>(Message.LParam);
        TCreateParams p;
        CreateParams(p);
        // Applies the same border-to-client-edge conversion as CreateWnd, recomputed from
        // CreateParams, so margins follow current state even before a handle exists.
        if (FCtl3D && (p.Style & WS_BORDER) != 0) p.ExStyle |= WS_EX_CLIENTEDGE, p.Style &= ~WS_BORDER;
        // A client edge takes 2 pixels on each side, a plain border 1, and no border 0.
        const Integer edge = (p.ExStyle & WS_EX_CLIENTEDGE) != 0 ? 2 : (p.Style & WS_BORDER) != 0 ? 1 : 0;
        InflateRect(*r, -edge, -edge);
        return;
    }
    case WM_NCPAINT: {
        HDC dc = reinterpret_cast<HDC>(Message.WParam);
        TRect r = Rect(0, 0, FWidth, FHeight);
        const TRect m = NonClientMargins();
        // The left margin decides the frame: 2 or more draws a sunken edge, 1 a black frame, 0
        // nothing.
        if (m.Left >= 2)
            DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
        else if (m.Left == 1)
            FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return;
    }
    case WM_SETFOCUS:
        if (TCustomForm* form = GetParentForm(this)) form->SetFocusedControl(this);
        Invalidate();
        return;
    case WM_KILLFOCUS:
        Invalidate();
        return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: {
        // Result starts at 1 and stays so only if the form handles the key as a dialog key.
        Message.Result = 1;
        const Word key = static_cast<Word>(Message.WParam);
        uint32_t mask = 0;
        switch (key) {
        case VK_TAB: mask = DLGC_WANTTAB; break;
        case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: mask = DLGC_WANTARROWS; break;
        case VK_RETURN: case VK_EXECUTE: case VK_ESCAPE: case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
        default: break;
        }
        // Tab, arrows, Enter and Escape go to the form only when the control claims them neither
        // by CM_WANTSPECIALKEY nor by its dialog code. Example: Tab in a control without
        // DLGC_WANTTAB reaches the form's CM_DIALOGKEY.
        if (mask != 0 && Perform(CM_WANTSPECIALKEY, key, 0) == 0 && (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0) {
            TCustomForm* form = GetParentForm(this);
            if (form != nullptr && form->Perform(CM_DIALOGKEY, key, Message.LParam) != 0) return;
        }
        Message.Result = 0;
        return;
    }
    case CN_CHAR:
    case CN_SYSCHAR: {
        Message.Result = 1;
        const bool wantsChars = (Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) != 0;
        // System characters are always offered to the form; plain characters only when the control
        // does not want characters.
        if (Message.Msg == CN_SYSCHAR || !wantsChars) {
            TCustomForm* form = GetParentForm(this);
            if (form != nullptr && form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0) return;
        }
        Message.Result = 0;
        return;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (DoKeyDown(Message)) Message.Result = 1;
        return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (DoKeyUp(Message)) Message.Result = 1;
        return;
    case WM_CHAR:
        if (DoKeyPress(Message)) Message.Result = 1;
        return;
    case WM_GETDLGCODE:
        // By default a windowed control claims no special keys or characters.
        Message.Result = 0;
        return;
    case CM_ENTER:
        DoEnter();
        return;
    case CM_EXIT:
        DoExit();
        return;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
    case CM_FOCUSCHANGED:
        // Passed to the children until one sets a nonzero result.
        Broadcast(Message);
        return;
    case CM_COLORCHANGED:
        Invalidate();
        NotifyControls(CM_PARENTCOLORCHANGED);
        return;
    case CM_FONTCHANGED:
        Invalidate();
        NotifyControls(CM_PARENTFONTCHANGED);
        return;
    case CM_SHOWHINTCHANGED:
        NotifyControls(CM_PARENTSHOWHINTCHANGED);
        return;
    case CM_CTL3DCHANGED:
        RecreateWnd();
        InvalidateFrame();
        InvalidateRect(nullptr, true);
        NotifyControls(CM_PARENTCTL3DCHANGED);
        return;
    case CM_PARENTCTL3DCHANGED:
        // Only a control following its parent copies the value. FCtl3D is written directly instead
        // of through SetCtl3D, which would clear FParentCtl3D.
        if (FParentCtl3D && FParent != nullptr) {
            const bool v = FParent->Ctl3D();
            if (v != FCtl3D) {
                FCtl3D = v;
                Perform(CM_CTL3DCHANGED, 0, 0);
            }
            FParentCtl3D = true;
        }
        return;
    case CM_ENABLEDCHANGED:
        // A disabled child gives up focus.
        if (!Enabled() && FParent != nullptr) RemoveFocus(false);
        Invalidate();
        return;
    case CM_VISIBLECHANGED: {
        // A hidden child gives up focus, and the show or hide is reported as WM_WINDOWPOSCHANGED
        // with the matching flag.
        if (!Visible() && FParent != nullptr) RemoveFocus(false);
        InvalidateFrame();
        InvalidateRect(nullptr, true);
        TWindowPos pos{FHandle, FLeft, FTop, FWidth, FHeight,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (Visible() ? SWP_SHOWWINDOW : SWP_HIDEWINDOW)};
        Perform(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
        return;
    }
    default:
        TControl::Dispatch(Message);
    }
}

void TWinControl::DefaultHandler(TMessage& Message)
{
    TControl::DefaultHandler(Message);
}

const TPropTable& TWinControl::PublishedProperties() const
{
    static const TPropTable table{
        &TControl::PublishedProperties(),
        {
            IntProp("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder, std::nullopt),
            BoolProp("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, false),
            [] {
                TPropInfo p = BoolProp("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D, std::nullopt);
                // Ctl3D is written to a form description only when the control does not take it
                // from its parent.
                p.Stored = [](const TObject* o) { return !dynamic_cast<const TWinControl*>(o)->ParentCtl3D(); };
                return p;
            }(),
            BoolProp("ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D, true),
        }};
    return table;
}

// ---------------------------------------------------------------------------------------
// TCustomControl

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}

TCanvas& TCustomControl::Canvas()
{
    // Rebound to the control only while no paint holds the lock; during Paint the canvas stays on
    // the paint DC.
    if (FCanvas.LockCount() == 0) FCanvas.BindToControl();
    return FCanvas;
}

void TCustomControl::PaintWindow(HDC DC)
{
    // Bound to the paint DC and locked for Paint, so a Canvas() call inside Paint does not rebind
    // it; the lock is released even when Paint throws.
    FCanvas.BindTo(DC);
    FCanvas.Lock();
    try {
        Paint();
    } catch (...) {
        FCanvas.Unlock();
        throw;
    }
    FCanvas.Unlock();
}
