// TControl, TGraphicControl, TControlCanvas and the mouse state.
#include <algorithm>

#include "platform/ui/controls.h"
#include "platform/ui/drag.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"

namespace {
// The mouse object is created once, on the first call; the global Mouse is initialised from it.
TMouse* MakeMouse()
{
    static TMouse* mouse = new TMouse();  // lives until exit
    return mouse;
}

// These names are used by the Align and Anchors published properties to convert values to and from
// text.
const std::vector<std::string> kAlignNames{"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"};
const std::vector<std::string> kAnchorNames{"akLeft", "akTop", "akRight", "akBottom"};
}  // namespace

TMouse* const Mouse = MakeMouse();

// ---------------------------------------------------------------------------------------
// TControlCanvas

void TControlCanvas::BindTo(HDC DC)
{
    // The canvas draws on DC's surface with DC's viewport origin, clip and transform. The saved
    // list is cleared so nothing from an earlier binding remains.
    SelectSurface(DC->Surface());
    HDC mine = Handle();
    mine->state.ViewportOrg = DC->state.ViewportOrg;
    mine->state.Clip = DC->state.Clip;
    mine->state.Transform = DC->state.Transform;
    mine->saved.clear();
}

bool TControlCanvas::BindToControl()
{
    TCustomForm* form = FControl->TopLevelForm();
    // Without a form, or with a zero-width form surface, there is nothing to bind to, and the
    // canvas keeps its previous target.
    if (form == nullptr || form->Surface().Width() == 0) return false;
    SelectSurface(&form->Surface().Surface());
    HDC mine = Handle();
    mine->saved.clear();
    // The transform is reset and any existing clip is removed, so the clip built below starts from
    // nothing.
    mine->state.Transform = XFORM{};
    const TPoint origin = FControl->ClientOriginInForm();
    SetViewportOrgEx(mine, origin.X, origin.Y, nullptr);
    SelectClipRgn(mine, nullptr);
    // Only the part of the client area that its parents leave visible.
    TRect visible = Bounds(origin.X, origin.Y, FControl->ClientWidth(), FControl->ClientHeight());
    for (TWinControl* p = FControl->Parent(); p != nullptr; p = p->Parent()) {
        const TPoint o = p->ClientOriginInForm();
        IntersectRect(visible, visible, Bounds(o.X, o.Y, p->ClientWidth(), p->ClientHeight()));
    }
    IntersectClipRect(mine, visible.Left - origin.X, visible.Top - origin.Y, visible.Right - origin.X,
                      visible.Bottom - origin.Y);
    return true;
}

// ---------------------------------------------------------------------------------------
// TMouse

void TMouse::SetCapture(TControl* Control)
{
    // The old holder gets WM_CAPTURECHANGED after FCapture already names the new one.
    if (FCapture == Control) return;
    TControl* old = FCapture;
    FCapture = Control;
    if (old != nullptr) old->Perform(WM_CAPTURECHANGED, 0, 0);
}

void TMouse::SetMouseControl(TControl* Control)
{
    if (FMouseControl == Control) return;
    TControl* old = FMouseControl;
    FMouseControl = Control;
    // The old control is told it was left only after FMouseControl has changed.
    if (old != nullptr) old->Perform(CM_MOUSELEAVE, 0, 0);
    // The leave handler may have moved things; enter only what is still current.
    if (FMouseControl == Control && Control != nullptr) Control->Perform(CM_MOUSEENTER, 0, 0);
}

void TMouse::ControlDestroyed(TControl* Control)
{
    // Called from the TControl destructor, so neither pointer outlives its control.
    if (FCapture == Control) FCapture = nullptr;
    if (FMouseControl == Control) FMouseControl = nullptr;
}

TControl* GetCaptureControl() { return Mouse->Capture(); }
void SetCaptureControl(TControl* Control) { Mouse->SetCapture(Control); }

TCustomForm* GetParentForm(const TControl* Control)
{
    return Control == nullptr ? nullptr : Control->TopLevelForm();
}

// ---------------------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner)
{
    // WindowProc starts out routing to WndProc. Perform calls it, so replacing it intercepts every
    // message.
    WindowProc = [this](TMessage& m) { WndProc(m); };
    // Every change to the font object reaches FontChanged.
    FFont.OnChange = [this](TGraphicsObject*) { FontChanged(); };
}

TControl::~TControl()
{
    // The control is flagged as destroying first, so InvalidateInParent calls on children see the
    // flag. The control is then dropped from the application, mouse and drag state, and from its
    // popup menu's watcher list, before it leaves its parent.
    Destroying();
    Application->ControlDestroyed(this);
    Mouse->ControlDestroyed(this);
    DragControlDestroyed(this);
    if (FPopupMenu != nullptr) FPopupMenu->RemoveFreeNotification(this);
    if (FParent != nullptr) FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* AParent)
{
    if (FParent == AParent) return;
    // Only the control itself is refused as parent. The old parent's RemoveControl runs before the
    // new parent's InsertControl.
    if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    if (FParent != nullptr) FParent->RemoveControl(this);
    if (AParent != nullptr) AParent->InsertControl(this);
}

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // Negative sizes are clamped to 0; SetBounds(0,0,-5,10) stores width 0. The unchanged check
    // runs after clamping.
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    const TRect old = BoundsRect();
    const bool resized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (FVisible && FParent != nullptr) {
        // Both the old and the new rectangle are invalidated in the parent, so the vacated area is
        // repainted as well.
        InvalidateInParent(old, true);
        InvalidateInParent(BoundsRect(), true);
    }
    // Resize fires only when the size changes, not on a move. Aligned controls always ask the
    // parent to realign.
    if (resized) Resize();
    if (FAlign != alNone) RequestAlign();
}

void TControl::SetClientSize(Integer W, Integer H)
{
    const TRect c = ClientRect();
    // The gap between the outer size and the client size is kept. With width 100 and a client
    // width of 96, asking for 200 gives width 204.
    SetBounds(FLeft, FTop, FWidth + W - c.Width(), FHeight + H - c.Height());
}

TPoint TControl::ClientOriginInForm() const
{
    // This is the sum of Left and Top up the parent chain, with a parentless control at (0,0). A
    // control at (3,4) inside a parent at (10,5) gives (13,9).
    if (FParent == nullptr) return Point(0, 0);
    const TPoint p = FParent->ClientOriginInForm();
    return Point(p.X + FLeft, p.Y + FTop);
}

TCustomForm* TControl::TopLevelForm() const
{
    const TControl* c = this;
    while (c->FParent != nullptr) c = c->FParent;
    // The root of the chain is returned only if it is a TCustomForm; otherwise the result is null.
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

TPoint TControl::ClientToScreen(const TPoint& P) const
{
    const TPoint o = ClientOriginInForm();
    TPoint r = Point(P.X + o.X, P.Y + o.Y);
    // Screen coordinates add the form's Left and Top. Without a form, the result stays in root
    // coordinates.
    if (const TCustomForm* f = TopLevelForm()) r = Point(r.X + f->Left(), r.Y + f->Top());
    return r;
}

TPoint TControl::ScreenToClient(const TPoint& P) const
{
    // This is the inverse of ClientToScreen: the screen position of client (0,0) is subtracted.
    const TPoint zero = ClientToScreen(Point(0, 0));
    return Point(P.X - zero.X, P.Y - zero.Y);
}

void TControl::SetAlign(TAlign Value)
{
    if (FAlign == Value) return;
    FAlign = Value;
    RequestAlign();
}

void TControl::RequestAlign()
{
    if (FParent != nullptr) FParent->Realign();
}

void TControl::SetVisible(bool Value)
{
    if (FVisible == Value) return;
    FVisible = Value;
    // The old area is invalidated before the message and realign, while BoundsRect is still valid
    // for the change.
    if (FParent != nullptr) InvalidateInParent(BoundsRect(), true);
    Perform(CM_VISIBLECHANGED, Value ? 1 : 0, 0);
    RequestAlign();
}

bool TControl::IsVisibleInForm() const
{
    const TControl* c = this;
    for (; c != nullptr; c = c->FParent)
        if (!c->FVisible) return false;
    // Every control up the chain must be visible, and the root must be a form.
    return TopLevelForm() != nullptr;
}

void TControl::SetEnabled(bool Value)
{
    if (FEnabled == Value) return;
    FEnabled = Value;
    Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetColor(TColor Value)
{
    // Setting the same colour while ParentColor is on still goes through, so setting the inherited
    // colour explicitly detaches it from the parent.
    if (FColor == Value && !FParentColor) return;
    FColor = Value;
    FParentColor = false;
    Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool Value)
{
    if (FParentColor == Value) return;
    FParentColor = Value;
    // Turning the flag on pulls the parent's value at once; turning it off keeps the current
    // value.
    if (Value && FParent != nullptr) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value)
{
    if (FParentFont == Value) return;
    FParentFont = Value;
    if (Value && FParent != nullptr) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::FontChanged()
{
    // While the parent font is copied in, FFontUpdating suppresses this, so the copy does not
    // clear ParentFont.
    if (FFontUpdating) return;
    FParentFont = false;
    Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetText(const std::string& Value)
{
    if (FText == Value) return;
    FText = Value;
    Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetShowHint(bool Value)
{
    // Any explicit call clears ParentShowHint, even when the value is unchanged.
    FParentShowHint = false;
    if (FShowHint == Value) return;
    FShowHint = Value;
    Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool Value)
{
    if (FParentShowHint == Value) return;
    FParentShowHint = Value;
    if (Value && FParent != nullptr) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor Value)
{
    if (FCursor == Value) return;
    FCursor = Value;
    Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetPopupMenu(TPopupMenu* Value)
{
    if (FPopupMenu == Value) return;
    // The old menu's watcher link is dropped and the new one's is added, so freeing the menu
    // reaches Notification, which nulls FPopupMenu.
    if (FPopupMenu != nullptr) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = Value;
    if (Value != nullptr) Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent != nullptr && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TControl::InvalidateInParent(const TRect& R, bool Erase)
{
    // A parent that is being destroyed is not invalidated.
    if (FParent == nullptr || (FParent->ComponentState() & csDestroying) != 0) return;
    FParent->InvalidateRect(&R, Erase);
}

void TControl::Invalidate()
{
    // Hidden controls invalidate nothing. Opaque controls skip the erase.
    if (FVisible) InvalidateInParent(BoundsRect(), (FControlStyle & csOpaque) == 0);
}

void TControl::Update()
{
    if (FParent != nullptr) FParent->Update();
}

void TControl::Repaint()
{
    if (FParent == nullptr || !IsVisibleInForm()) return;
    // A non-opaque control goes through the normal invalidate-and-update path.
    if ((FControlStyle & csOpaque) == 0) {
        Invalidate();
        Update();
        return;
    }
    // Opaque: draw this control and those above it at once, nothing erased.
    TCustomForm* form = TopLevelForm();
    const TPoint po = FParent->ClientOriginInForm();
    // The area starts as the control's bounds in form coordinates and is clipped to each
    // ancestor's client area. If nothing is left, nothing is drawn.
    TRect area = Bounds(po.X + FLeft, po.Y + FTop, FWidth, FHeight);
    for (TWinControl* p = FParent; p != nullptr; p = p->Parent()) {
        const TPoint o = p->ClientOriginInForm();
        IntersectRect(area, area, Bounds(o.X, o.Y, p->ClientWidth(), p->ClientHeight()));
    }
    if (IsRectEmpty(area)) return;
    TCanvas canvas(&form->Surface().Surface());
    HDC dc = canvas.Handle();
    // The origin is the parent's client origin, so the clip is shifted from form coordinates into
    // parent coordinates.
    SetViewportOrgEx(dc, po.X, po.Y, nullptr);
    IntersectClipRect(dc, area.Left - po.X, area.Top - po.Y, area.Right - po.X, area.Bottom - po.Y);
    FParent->PaintControls(dc, this);
    // Only the painted area is presented, and only when the form has a backend window.
    if (TBackendWindow* w = form->BackendWindow()) w->Present(form->Surface(), area);
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam)
{
    // Result starts at 0, which is what callers get when no handler sets it.
    TMessage message{Msg, WParam, LParam, 0};
    if (WindowProc)
        WindowProc(message);
    else
        WndProc(message);
    return message.Result;
}

void TControl::WndProc(TMessage& Message)
{
    if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
        // Without csDoubleClicks, a double-click becomes the matching down message. For example,
        // WM_LBUTTONDBLCLK (0x203) becomes WM_LBUTTONDOWN (0x201); the offset of 2 is the same for
        // the right and middle buttons.
        if ((FControlStyle & csDoubleClicks) == 0 &&
            (Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_RBUTTONDBLCLK || Message.Msg == WM_MBUTTONDBLCLK))
            Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
        if (Message.Msg == WM_MOUSEMOVE)
            Application->HintMouseMessage(this, Point(LParamX(Message.LParam), LParamY(Message.LParam)));
        // csLButtonDown is tracked before handlers run, so they already see the new state.
        if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) FControlState |= csLButtonDown;
        if (Message.Msg == WM_LBUTTONUP) FControlState &= ~csLButtonDown;
    }
    Dispatch(Message);
    // An automatic drag starts after the handlers, unless the control is being destroyed or is
    // already dragging.
    if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && FDragMode == dmAutomatic &&
        (ComponentState() & csDestroying) == 0 && !Dragging())
        BeginDrag(false, -1);
}

void TControl::Dispatch(TMessage& Message)
{
    // Mouse messages go to HandleMouse; everything else goes to HandleDefaultControlMessage.
    if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
        HandleMouse(Message);
        return;
    }
    HandleDefaultControlMessage(Message);
}

void TControl::HandleDefaultControlMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_MOUSEENTER:
        if (OnMouseEnter) OnMouseEnter(this);
        return;
    case CM_MOUSELEAVE:
        if (OnMouseLeave) OnMouseLeave(this);
        return;
    case CM_ENABLEDCHANGED:
    case CM_VISIBLECHANGED:
    case CM_TEXTCHANGED:
        Invalidate();
        return;
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
        Invalidate();
        return;
    case CM_PARENTCOLORCHANGED:
        // The parent's colour is copied and announced. FParentColor is set back to true
        // afterwards, so the link survives a handler that cleared it.
        if (FParentColor && FParent != nullptr) {
            FColor = FParent->Color();
            Perform(CM_COLORCHANGED, 0, 0);
            FParentColor = true;
        }
        return;
    case CM_PARENTFONTCHANGED:
        if (FParentFont && FParent != nullptr) {
            // The flag keeps the font's change callback from clearing ParentFont during the copy.
            FFontUpdating = true;
            FFont.Assign(FParent->Font());
            FFontUpdating = false;
            Perform(CM_FONTCHANGED, 0, 0);
        }
        return;
    case CM_PARENTSHOWHINTCHANGED:
        if (FParentShowHint && FParent != nullptr) {
            FShowHint = FParent->ShowHint();
            Perform(CM_SHOWHINTCHANGED, 0, 0);
        }
        return;
    case CM_CURSORCHANGED:
        Screen->UpdateCursor();
        return;
    case CM_DRAG:
        DragMessage(Message);
        return;
    case CM_HITTEST:
        // The point is in control coordinates; the result is HTCLIENT or HTNOWHERE.
        Message.Result = HitTest(LParamX(Message.LParam), LParamY(Message.LParam)) ? HTCLIENT : HTNOWHERE;
        return;
    case WM_CANCELMODE:
        // Capture is released only if this control holds it.
        if (Mouse->Capture() == this) SetMouseCapture(false);
        return;
    default:
        DefaultHandler(Message);
    }
}

void TControl::DefaultHandler(TMessage&) {}

bool TControl::HitTest(Integer X, Integer Y) const
{
    // Right and bottom are exclusive: with width 10, x = 0..9 hits.
    return X >= 0 && Y >= 0 && X < FWidth && Y < FHeight;
}

void TControl::HandleMouse(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
        MouseMove(static_cast<TShiftState>(Message.WParam), LParamX(Message.LParam), LParamY(Message.LParam));
        return;
    case WM_LBUTTONDOWN:
        // With csCaptureMouse, the control keeps getting mouse messages until the button comes up.
        // csClicked records that the press began here.
        if ((FControlStyle & csCaptureMouse) != 0) SetMouseCapture(true);
        if ((FControlStyle & csClickEvents) != 0) FControlState |= csClicked;
        DoMouseDown(Message, mbLeft, 0);
        return;
    case WM_LBUTTONDBLCLK:
        if ((FControlStyle & csCaptureMouse) != 0) SetMouseCapture(true);
        // A double-click fires DblClick and does not set csClicked, so the following button-up
        // fires no Click.
        if ((FControlStyle & csClickEvents) != 0) DblClick();
        DoMouseDown(Message, mbLeft, ssDouble);
        return;
    case WM_LBUTTONUP:
        if ((FControlStyle & csCaptureMouse) != 0) SetMouseCapture(false);
        if ((FControlState & csClicked) != 0) {
            FControlState &= ~csClicked;
            // Click fires only when the press began here and the release lands inside the client
            // rectangle.
            if (PtInRect(ClientRect(), Point(LParamX(Message.LParam), LParamY(Message.LParam)))) Click();
        }
        DoMouseUp(Message, mbLeft);
        return;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        DoMouseDown(Message, Message.Msg == WM_RBUTTONDOWN ? mbRight : mbMiddle, 0);
        return;
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        DoMouseDown(Message, Message.Msg == WM_RBUTTONDBLCLK ? mbRight : mbMiddle, ssDouble);
        return;
    case WM_RBUTTONUP: {
        DoMouseUp(Message, mbRight);
        // The popup opens after the MouseUp handlers, at the release point in screen coordinates.
        if (FPopupMenu != nullptr && FPopupMenu->AutoPopup()) {
            const TPoint p = ClientToScreen(Point(LParamX(Message.LParam), LParamY(Message.LParam)));
            FPopupMenu->SetPopupComponent(this);
            FPopupMenu->Popup(p.X, p.Y);
        }
        return;
    }
    case WM_MBUTTONUP:
        DoMouseUp(Message, mbMiddle);
        return;
    case WM_MOUSEWHEEL: {
        const TPoint p = Point(LParamX(Message.LParam), LParamY(Message.LParam));
        // The high word of WParam is read as a signed 16-bit delta, so 0xFF88 gives -120. The low
        // word holds the shift state.
        const Integer delta = static_cast<int16_t>((Message.WParam >> 16) & 0xFFFF);
        if (DoMouseWheel(static_cast<TShiftState>(Message.WParam & 0xFFFF), delta, ClientToScreen(p)))
            Message.Result = 1;
        else if (FParent != nullptr) {
            const TPoint pp = FParent->ScreenToClient(ClientToScreen(p));
            Message.Result = FParent->Perform(WM_MOUSEWHEEL, Message.WParam, PointToLParam(pp.X, pp.Y));
        }
        return;
    }
    default:
        DefaultHandler(Message);
    }
}

void TControl::DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Extra)
{
    // Extra is ORed into the shift state; it is ssDouble for double-clicks.
    MouseDown(Button, static_cast<TShiftState>(Message.WParam | Extra), LParamX(Message.LParam),
              LParamY(Message.LParam));
}

void TControl::DoMouseUp(TMessage& Message, TMouseButton Button)
{
    MouseUp(Button, static_cast<TShiftState>(Message.WParam), LParamX(Message.LParam), LParamY(Message.LParam));
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

bool TControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos)
{
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    return handled;
}

void TControl::Click()
{
    if (OnClick) OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick) OnDblClick(this);
}

void TControl::Resize()
{
    if (OnResize) OnResize(this);
}

bool TControl::MouseCapture() const { return Mouse->Capture() == this; }

void TControl::SetMouseCapture(bool Value)
{
    // Releasing when another control holds the capture returns here and leaves that capture alone.
    if (MouseCapture() == Value) return;
    Mouse->SetCapture(Value ? this : nullptr);
}

void TControl::SetZOrderTop()
{
    if (FParent == nullptr) return;
    auto& list = FParent->FControls;
    // The control moves to the end of its parent's control list and is then invalidated.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
    Invalidate();
}

const TPropTable& TControl::PublishedProperties() const
{
    // This table follows TComponent's. Color and ShowHint get stored rules, so they are written
    // only when not inherited from the parent.
    static const TPropTable table{
        &TComponent::PublishedProperties(),
        {
            IntProp("Left", &TControl::Left, &TControl::SetLeft, std::nullopt),
            IntProp("Top", &TControl::Top, &TControl::SetTop, std::nullopt),
            IntProp("Width", &TControl::Width, &TControl::SetWidth, std::nullopt),
            IntProp("Height", &TControl::Height, &TControl::SetHeight, std::nullopt),
            EnumProp("Align", "TAlign", kAlignNames, &TControl::Align, &TControl::SetAlign, alNone),
            SetProp("Anchors", "TAnchors", kAnchorNames, &TControl::Anchors, &TControl::SetAnchors, AnchorsTopLeft),
            BoolProp("Visible", &TControl::Visible, &TControl::SetVisible, true),
            BoolProp("Enabled", &TControl::Enabled, &TControl::SetEnabled, true),
            [] {
                TPropInfo p = IntProp("Color", &TControl::Color, &TControl::SetColor, std::nullopt, "TColor");
                p.Stored = [](const TObject* o) { return !dynamic_cast<const TControl*>(o)->ParentColor(); };
                return p;
            }(),
            BoolProp("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, true),
            ClassProp<TControl>("Font", "TFont", [](TControl& c) -> TPersistent* { return &c.Font(); }),
            BoolProp("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true),
            StrProp("Caption", &TControl::Caption, &TControl::SetCaption),
            StrProp("Hint", &TControl::Hint, &TControl::SetHint),
            [] {
                TPropInfo p = BoolProp("ShowHint", &TControl::ShowHint, &TControl::SetShowHint, std::nullopt);
                p.Stored = [](const TObject* o) { return !dynamic_cast<const TControl*>(o)->ParentShowHint(); };
                return p;
            }(),
            BoolProp("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint, true),
            IntProp("Cursor", &TControl::Cursor, &TControl::SetCursor, crDefault, "TCursor"),
            IntProp("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor, crDrag, "TCursor"),
            EnumProp("DragMode", "TDragMode", {"dmManual", "dmAutomatic"}, &TControl::DragMode, &TControl::SetDragMode,
                     dmManual),
        }};
    return table;
}

// ---------------------------------------------------------------------------------------
// TGraphicControl

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

TCanvas& TGraphicControl::Canvas()
{
    // Outside painting the canvas draws straight onto the form's surface.
    if (FCanvas.LockCount() == 0) FCanvas.BindToControl();
    return FCanvas;
}

void TGraphicControl::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_PAINT) {
        // WParam carries the DC; a zero WParam paints nothing.
        if (Message.WParam != 0) {
            FCanvas.BindTo(reinterpret_cast<HDC>(Message.WParam));
            // The lock stops Canvas from rebinding during Paint. On an exception, the canvas is
            // unlocked and the exception is re-thrown without rebinding. After a normal Paint, the
            // canvas goes back to the form's surface.
            FCanvas.Lock();
            try {
                Paint();
            } catch (...) {
                FCanvas.Unlock();
                throw;
            }
            FCanvas.Unlock();
            FCanvas.BindToControl();
        }
        return;
    }
    TControl::Dispatch(Message);
}
