// TCustomForm: the top-level window with its surface, focus inside it and modal runs.
#include <algorithm>

#include "platform/ui/forms.h"
#include "platform/ui/headlessbackend.h"
#include "platform/ui/input.h"
#include "platform/ui/timers.h"

namespace {
// Names for the published enum properties, listed in the order of the enum values they stand for;
// the position and window-state lists follow the order of TPosition and TWindowState, so a new
// value there needs its name added at the same place.
const std::vector<std::string> kBorderStyleNames{"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow",
                                                 "bsSizeToolWin"};
const std::vector<std::string> kPositionNames{"poDesigned",     "poDefault",        "poDefaultPosOnly",
                                              "poDefaultSizeOnly", "poScreenCenter", "poDesktopCenter",
                                              "poMainFormCenter",  "poOwnerFormCenter"};
const std::vector<std::string> kWindowStateNames{"wsNormal", "wsMinimized", "wsMaximized"};
}  // namespace

// A form starts hidden with its own button-face colour and font, accepts child controls and
// registers itself with Screen before its first show.
TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner)
{
    FVisible = false;
    FColor = clBtnFace;
    SetParentColor(false);
    SetParentFont(false);
    FControlStyle |= csAcceptsControls;
    FSurface.SetPixelFormat(pf32bit);
    // In the constructor this call runs TCustomForm::SetBounds, so the off-screen surface is sized
    // to 320x240 along with the bounds.
    SetBounds(0, 0, 320, 240);
    Screen->AddForm(this);
}

TCustomForm::~TCustomForm()
{
    Destroying();
    if (OnDestroy) {
        // An exception from OnDestroy goes to the application's handler instead of leaving the
        // destructor.
        try {
            OnDestroy(this);
        } catch (...) {
            Application->HandleException(this);
        }
    }
    if (FVisible && FWindow) FWindow->SetVisible(false);
    Screen->RemoveForm(this);
    if (Application->MainForm() == this) Application->SetMainForm(nullptr);
    // Taking the form out of the released list means the list is never left holding a pointer to a
    // form already destroyed.
    auto& released = Application->FReleased;
    released.erase(std::remove(released.begin(), released.end(), this), released.end());
}

void TCustomForm::DoCreate()
{
    // The FCreated flag makes OnCreate run at most once, even if DoCreate is called again.
    if (FCreated) return;
    FCreated = true;
    if (OnCreate) OnCreate(this);
}

void TCustomForm::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // The surface follows the form's size; only a real size change resizes it and repaints
    // everything. For example, going from 320x240 to 400x300 resizes and invalidates, while a pure
    // move only updates the backend window.
    if (FSurface.Width() != FWidth || FSurface.Height() != FHeight) {
        FSurface.SetSize(FWidth, FHeight);
        InvalidateRect(nullptr, true);
        InvalidateFrame();
    }
    if (FWindow) FWindow->SetBounds(BoundsRect());
}

void TCustomForm::ApplyPosition()
{
    // Positioning happens once per form, on its first show, so a later move by the user or by code
    // is not undone by a second show.
    if (FPositioned) return;
    FPositioned = true;
    const TSize screen = UIBackend().ScreenSize();
    switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
        // Integer centring: a 320x240 form on a 1920x1080 screen lands at (800, 420); a form
        // larger than the screen gets negative coordinates.
        SetBounds((screen.cx - FWidth) / 2, (screen.cy - FHeight) / 2, FWidth, FHeight);
        break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
        TCustomForm* center = Application->MainForm();
        // The owner is used only when it is itself a form; otherwise the main form is the centre,
        // and with no such form (or the form centring on itself) it falls back to the screen.
        if (FPosition == poOwnerFormCenter)
            if (auto* owner = dynamic_cast<TCustomForm*>(Owner())) center = owner;
        if (center != nullptr && center != this)
            SetBounds(center->Left() + (center->Width() - FWidth) / 2, center->Top() + (center->Height() - FHeight) / 2,
                      FWidth, FHeight);
        else
            SetBounds((screen.cx - FWidth) / 2, (screen.cy - FHeight) / 2, FWidth, FHeight);
        break;
    }
    default:
        break;
    }
}

void TCustomForm::SetVisible(bool Value)
{
    if (FVisible == Value) return;
    if (Value) {
        // Positioning runs before the backend window is created, so the window gets the final
        // bounds.
        ApplyPosition();
        // The backend window is created on the first show and kept across hides.
        if (!FWindow) FWindow = UIBackend().CreateWindow(this);
        FVisible = true;
        HandleNeeded();
        InvalidateRect(nullptr, true);
        InvalidateFrame();
        Screen->BringToFront(this);
        Perform(WM_SHOWWINDOW, 1, 0);
        FWindow->SetBounds(BoundsRect());
        FWindow->SetTitle(Caption());
        FWindow->SetRegion(FRegion.get());
        FWindow->SetVisible(true);
        Perform(CM_VISIBLECHANGED, 1, 0);
        if (OnShow) OnShow(this);
        // FVisible is checked again because an OnShow handler may already have hidden the form.
        if (TakesActivation() && FVisible) Activate(true);
    } else {
        Perform(WM_SHOWWINDOW, 0, 0);
        // OnHide runs while the form still counts as visible.
        if (OnHide) OnHide(this);
        FVisible = false;
        if (FWindow) FWindow->SetVisible(false);
        Perform(CM_VISIBLECHANGED, 0, 0);
        // This form is already marked hidden, so the reverse scan from the topmost form skips it
        // and passes the activation to the next eligible form.
        if (FActive) {
            Activate(false);
            // The topmost visible form that takes activation becomes active.
            for (auto it = Screen->FForms.rbegin(); it != Screen->FForms.rend(); ++it)
                if ((*it)->Visible() && (*it)->TakesActivation() && !(*it)->FWindowDisabled) {
                    (*it)->Activate(true);
                    break;
                }
        }
    }
}

void TCustomForm::Show()
{
    SetVisible(true);
    // SetVisible returns early for a form already visible, so this call is what raises an already
    // shown form to the top.
    Screen->BringToFront(this);
}

void TCustomForm::Hide()
{
    SetVisible(false);
}

void TCustomForm::Activate(bool Value)
{
    if (Value) {
        // Only one form is active at a time: the previous one is deactivated first, even when this
        // form is already active.
        if (Screen->FActiveForm != nullptr && Screen->FActiveForm != this) Screen->FActiveForm->Activate(false);
        if (FActive) return;
        FActive = true;
        Screen->FActiveForm = this;
        Perform(CM_ACTIVATE, 0, 0);
        if (OnActivate) OnActivate(this);
        // With no remembered control, FindNextControl picks one to receive the focus; if none is
        // found the form itself takes the window focus.
        if (FActiveControl == nullptr) FActiveControl = FindNextControl(nullptr, true, true, false);
        SetWindowFocus();
    } else {
        if (!FActive) return;
        FActive = false;
        if (Screen->FActiveForm == this) Screen->FActiveForm = nullptr;
        Perform(CM_DEACTIVATE, 0, 0);
        if (OnDeactivate) OnDeactivate(this);
        // Window focus is dropped only when it lies inside this form, so a focus already moved to
        // another form stays put.
        if (Screen->FFocusedWindow != nullptr && GetParentForm(Screen->FFocusedWindow) == this)
            Screen->FocusWindow(nullptr);
    }
}

void TCustomForm::SetWindowFocus()
{
    Screen->FocusWindow(FActiveControl != nullptr ? FActiveControl : this);
}

void TCustomForm::SetActiveControl(TWinControl* Control)
{
    if (FActiveControl == Control) return;
    // The control must belong to this form and not be the form itself; while loading, CanFocus is
    // not asked, so a streamed ActiveControl can be set before its controls are shown.
    if (Control != nullptr &&
        !(Control != this && GetParentForm(Control) == this &&
          ((ComponentState() & csLoading) != 0 || Control->CanFocus())))
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    FActiveControl = Control;
    // An inactive or loading form only remembers the control; the window focus moves when the form
    // is next activated.
    if ((ComponentState() & csLoading) == 0 && FActive) SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* Control)
{
    const bool wasActive = FActive;
    SetActiveControl(Control);
    // A form that was not active and can take activation becomes active, which then focuses the
    // new active control.
    if (!wasActive && FVisible && TakesActivation() && !FWindowDisabled) Activate(true);
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing)
{
    // When a subtree is removed, the focused chain is cut back to its parent so FFocusedControl
    // never points into it.
    if (Removing && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
    if (Control->ContainsControl(FActiveControl)) {
        FActiveControl = nullptr;
        // Focus falls back to the form itself, since SetWindowFocus uses the form when no active
        // control is set.
        if (FActive && (ComponentState() & csDestroying) == 0) SetWindowFocus();
    }
}

bool TCustomForm::SetFocusedControl(TWinControl* Control)
{
    // Each call bumps FFocusCount; when a CM_EXIT or CM_ENTER handler starts another focus change,
    // the count differs and this older call stops and returns False.
    const Integer count = ++FFocusCount;
    FActiveControl = Control != this ? Control : nullptr;
    Screen->FActiveControl = Control;
    Screen->FActiveForm = this;
    // A second request for a control already being focused returns False at once; the bookkeeping
    // above is done either way.
    if ((Control->ControlState() & csFocusing) != 0) return false;
    Control->SetControlState(Control->ControlState() | csFocusing);
    // The lambda clears csFocusing on every return path once the flag is set.
    auto done = [Control](bool result) {
        Control->SetControlState(Control->ControlState() & ~csFocusing);
        return result;
    };
    // Leave the old chain up to the common parent, then enter down to the new control.
    while (FFocusedControl != nullptr && !FFocusedControl->ContainsControl(Control)) {
        TWinControl* leaving = FFocusedControl;
        FFocusedControl = leaving->Parent();
        leaving->Perform(CM_EXIT, 0, 0);
        if (FFocusCount != count) return done(false);
    }
    while (FFocusedControl != Control) {
        TWinControl* next = Control;
        while (next->Parent() != FFocusedControl && next->Parent() != nullptr) next = next->Parent();
        FFocusedControl = next;
        next->Perform(CM_ENTER, 0, 0);
        if (FFocusCount != count) return done(false);
    }
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
    return done(true);
}

bool TCustomForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close()
{
    // A modal form only ends its loop here; RunModalLoop then asks CloseQuery and OnClose.
    if (FModal) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) return;
    // Closing the main form hides it and ends the application whatever action OnClose chose,
    // except caNone.
    if (Application->MainForm() == this) {
        Hide();
        Application->Terminate();
    } else if (action == caHide) {
        Hide();
    } else if (action == caMinimize) {
        SetWindowState(wsMinimized);
    } else {
        // caFree, and any action value not handled above, releases the form.
        Release();
    }
}

void TCustomForm::Release()
{
    // The form is freed only after the messages already posted are handled; Dispatch records it
    // once in the released list.
    PostMessage(Handle(), CM_RELEASE, 0, 0);
}

void TCustomForm::SetWindowState(TWindowState Value)
{
    if (FWindowState == Value) return;
    // The state is stored even before a backend window exists; any state other than wsMinimized
    // restores the window.
    FWindowState = Value;
    if (!FWindow) return;
    if (Value == wsMinimized) {
        FWindow->Minimize();
        Perform(WM_SHOWWINDOW, 0, 0);
    } else {
        FWindow->Restore();
        Perform(WM_SHOWWINDOW, 1, 0);
    }
}

void TCustomForm::SetWindowRegion(const TRegion* Region)
{
    // The region is copied, so the caller keeps ownership of its own.
    FRegion = Region != nullptr ? std::make_unique<TRegion>(*Region) : nullptr;
    if (FWindow) FWindow->SetRegion(FRegion.get());
}

TModalResult TCustomForm::ShowModal()
{
    if (FVisible || !Enabled() || FModal) throw EInvalidOperation("Cannot make a visible window modal");
    TCustomForm* previous = Screen->ActiveForm();
    std::vector<TCustomForm*> disabled;
    // Only forms not yet disabled are disabled and remembered, so a nested modal form re-enables
    // just the ones it disabled itself.
    for (TCustomForm* f : Screen->FForms)
        if (f != this && !f->FWindowDisabled) {
            f->FWindowDisabled = true;
            disabled.push_back(f);
        }
    // Releasing the mouse capture keeps a control of another form from receiving the pointer
    // during the modal run.
    Mouse->SetCapture(nullptr);
    FModal = true;
    FModalResult = mrNone;
    try {
        Show();
        RunModalLoop();
    } catch (...) {
        FModal = false;
        for (TCustomForm* f : disabled)
            if (std::find(Screen->FForms.begin(), Screen->FForms.end(), f) != Screen->FForms.end())
                f->FWindowDisabled = false;
        throw;
    }
    for (TCustomForm* f : disabled)
        if (std::find(Screen->FForms.begin(), Screen->FForms.end(), f) != Screen->FForms.end())
            f->FWindowDisabled = false;
    Hide();
    FModal = false;
    // The form active before the modal run is reactivated only if it still exists and is visible.
    if (previous != nullptr && previous != this &&
        std::find(Screen->FForms.begin(), Screen->FForms.end(), previous) != Screen->FForms.end() &&
        previous->Visible())
        previous->Activate(true);
    return FModalResult;
}

void TCustomForm::RunModalLoop()
{
    while (true) {
        if (FModalResult == mrNone) {
            if (Application->Terminated()) {
                FModalResult = mrCancel;
            } else if (!Application->ProcessMessage()) {
                Application->Idle();
                if (FModalResult == mrNone) {
                    if (UIBackend().IsHeadless()) {
                        THeadlessBackend* headless = HeadlessBackend();
                        // The headless hook lets a test act on the form; if it set no result and
                        // no posted message or due timer is left, the loop ends with
                        // HeadlessCancelResult so a headless run never blocks.
                        if (headless != nullptr && headless->OnModalIdle) headless->OnModalIdle(this);
                        const auto due = NextTimerDue();
                        const bool work = PostedMessagePending() || (due && *due <= UIBackend().Now());
                        if (FModalResult == mrNone && !work) FModalResult = HeadlessCancelResult();
                    } else {
                        const auto due = NextTimerDue();
                        const uint32_t now = UIBackend().Now();
                        // The wait lasts until the next timer is due, for example 50 ms for a
                        // timer due at 1050 when it is 1000, 0 for one already overdue, and 100 ms
                        // when no timer is set.
                        UIBackend().WaitForEvents(due ? (*due > now ? *due - now : 0) : 100);
                    }
                }
            }
        }
        if (FModalResult != mrNone) {
            TCloseAction action = caHide;
            // A result leaves the loop only if CloseQuery allows it and OnClose does not answer
            // caNone; otherwise it is reset to mrNone and the loop goes on.
            if (!CloseQuery())
                action = caNone;
            else if (OnClose)
                OnClose(this, action);
            if (action != caNone) return;
            FModalResult = mrNone;
        }
    }
}

TCanvas& TCustomForm::Canvas()
{
    // While locked by PaintWindow the canvas stays bound to the paint DC instead of being rebound
    // to the control.
    if (FCanvas.LockCount() == 0) FCanvas.BindToControl();
    return FCanvas;
}

void TCustomForm::Paint()
{
    if (OnPaint) OnPaint(this);
}

void TCustomForm::PaintWindow(HDC DC)
{
    FCanvas.BindTo(DC);
    FCanvas.Lock();
    // The canvas is unlocked on both paths, so an exception from Paint does not leave it locked.
    try {
        Paint();
    } catch (...) {
        FCanvas.Unlock();
        throw;
    }
    FCanvas.Unlock();
}

void TCustomForm::PaintAndPresent()
{
    const TRect painted = PaintPending();
    // Only the painted rectangle is presented; nothing happens when nothing was pending or there
    // is no backend window.
    if (!IsRectEmpty(painted) && FWindow) FWindow->Present(FSurface, painted);
}

TColorRef TCustomForm::PixelAt(Integer X, Integer Y)
{
    PaintAndPresent();
    // The mask drops the top byte of the 32-bit pixel, leaving 0x00BBGGRR.
    return static_cast<TColorRef>(FSurface.Canvas().Pixels(X, Y)) & 0xFFFFFF;
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    // Removed components are cleared from both focus pointers so neither is left pointing at a
    // freed control.
    if (Operation == opRemove && AComponent != nullptr) {
        if (AComponent == FActiveControl) FActiveControl = nullptr;
        if (AComponent == FFocusedControl) FFocusedControl = nullptr;
    }
}

void TCustomForm::CMDialogKey(TMessage& Message)
{
    const TShiftState shift = KeyDataToShiftState(Message.LParam);
    if ((shift & ssAlt) == 0) {
        switch (Message.WParam) {
        case VK_TAB:
            // Tab without Alt or Ctrl moves through the whole form; Shift+Tab goes backwards.
            if ((shift & ssCtrl) == 0) {
                SelectNext(FActiveControl, (shift & ssShift) == 0, true);
                Message.Result = 1;
                return;
            }
            break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            // Arrow keys move among the active control's siblings, Right and Down forwards; they
            // never reach the default handler, even when no control is active, in which case
            // Result stays unset.
            if (FActiveControl != nullptr && FActiveControl->Parent() != nullptr) {
                FActiveControl->Parent()->SelectNext(FActiveControl,
                                                     Message.WParam == VK_RIGHT || Message.WParam == VK_DOWN, false);
                Message.Result = 1;
            }
            return;
        default:
            break;
        }
    }
    TWinControl::Dispatch(Message);
}

void TCustomForm::WndProc(TMessage& Message)
{
    // During a move by mouse, mouse messages skip the inherited window procedure and go straight
    // to this form's Dispatch.
    if (FMoving && Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
        Dispatch(Message);
        return;
    }
    TWinControl::WndProc(Message);
}

void TCustomForm::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_DIALOGKEY:
        CMDialogKey(Message);
        return;
    case WM_CLOSE:
        Close();
        return;
    case CM_RELEASE:
        if (std::find(Application->FReleased.begin(), Application->FReleased.end(), this) == Application->FReleased.end())
            Application->FReleased.push_back(this);
        return;
    case CM_TEXTCHANGED:
        if (FWindow) FWindow->SetTitle(Caption());
        return;
    case WM_NCCALCSIZE:
        return;  // the window manager draws the frame outside the form's surface
    case WM_SYSCOMMAND:
        // The low four bits of a system command are masked off before matching.
        switch (Message.WParam & 0xFFF0) {
        case SC_MOVE: MoveByMouse(); return;
        case SC_MINIMIZE: SetWindowState(wsMinimized); return;
        case SC_MAXIMIZE: SetWindowState(wsMaximized); return;
        case SC_RESTORE: SetWindowState(wsNormal); return;
        case SC_CLOSE: Close(); return;
        default: return;
        }
    case WM_MOUSEMOVE:
        if (FMoving) {
            const TPoint p = Mouse->CursorPos();
            // The new position is the origin plus the pointer's travel; with origin (100,50),
            // start (300,200) and pointer (310,205) the form moves to (110,55).
            SetBounds(FMoveOrigin.X + p.X - FMoveStart.X, FMoveOrigin.Y + p.Y - FMoveStart.Y, Width(), Height());
            return;
        }
        break;
    case WM_LBUTTONUP:
        if (FMoving) {
            FMoving = false;
            return;
        }
        break;
    default:
        break;
    }
    TWinControl::Dispatch(Message);
}

void TCustomForm::MoveByMouse()
{
    // The window follows the pointer until the left button is released.
    if (FMoving || GetKeyState(VK_LBUTTON) >= 0) return;
    // A backend that performs the move itself ends the work here.
    if (FWindow && FWindow->StartMove()) return;
    FMoving = true;
    FMoveStart = Mouse->CursorPos();
    FMoveOrigin = Point(Left(), Top());
    Mouse->SetCapture(nullptr);
    TWinControl* previousGrab = InputGrab();
    // The input grab keeps pointer messages on this form during the move; the previous grab is
    // restored afterwards.
    SetInputGrab(this);
    // The loop ends when the button is released, WM_LBUTTONUP clears FMoving or the application
    // terminates; headless, it also ends once no posted message is left.
    while (FMoving && GetKeyState(VK_LBUTTON) < 0 && !Application->Terminated()) {
        if (Application->ProcessMessage()) continue;
        Application->Idle();
        if (!FMoving) break;
        if (UIBackend().IsHeadless()) {
            if (THeadlessBackend* headless = HeadlessBackend(); headless != nullptr && headless->OnModalIdle)
                headless->OnModalIdle(this);
            if (!PostedMessagePending()) break;
        } else {
            UIBackend().WaitForEvents(50);
        }
    }
    FMoving = false;
    SetInputGrab(previousGrab);
}

const TPropTable& TCustomForm::PublishedProperties() const
{
    // The static table chains to the TWinControl table, so the form's entries extend the inherited
    // properties.
    static const TPropTable table{
        &TWinControl::PublishedProperties(),
        {
            EnumProp("BorderStyle", "TFormBorderStyle", kBorderStyleNames, &TCustomForm::BorderStyle,
                     &TCustomForm::SetBorderStyle, bsSizeable),
            EnumProp("Position", "TPosition", kPositionNames, &TCustomForm::Position, &TCustomForm::SetPosition,
                     poDesigned),
            EnumProp("WindowState", "TWindowState", kWindowStateNames, &TCustomForm::WindowState,
                     &TCustomForm::SetWindowState, wsNormal),
            BoolProp("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview, false),
            IntProp("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth, std::nullopt),
            IntProp("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight, std::nullopt),
            BoolProp("AlphaBlend", &TCustomForm::AlphaBlend, &TCustomForm::SetAlphaBlend, false),
            IntProp("AlphaBlendValue", &TCustomForm::AlphaBlendValue, &TCustomForm::SetAlphaBlendValue, 255, "Byte"),
            BoolProp("TransparentColor", &TCustomForm::TransparentColor, &TCustomForm::SetTransparentColor, false),
            IntProp("TransparentColorValue", &TCustomForm::TransparentColorValue,
                    &TCustomForm::SetTransparentColorValue, 0, "TColor"),
        }};
    return table;
}
