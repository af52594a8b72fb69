/*
 * Implements the push button's input and drawing. Mouse, Space, dialog keys and accelerator
 * characters each end in Click, which hands FModalResult to the parent form before the inherited
 * click runs. FPressed drives the pushed look and can be set by mouse tracking or by Space.
 * FTracking and FKeyPressed record which of the two started the press, so each release clicks only
 * for its own press. FActive is kept up to date by CM_FOCUSCHANGED and decides both Enter handling
 * and the outer frame.
 */
#include "platform/ui/button.h"

#include <cctype>

bool IsAccel(char32_t Key, const std::string& Caption)
{
    // The loop stops one character short of the end, so a trailing '&' has no letter and is
    // ignored. Only the first single '&' counts: in "Save && &Exit" the pair is skipped and 'E' or
    // 'e' matches.
    for (size_t i = 0; i + 1 < Caption.size(); ++i) {
        if (Caption[i] != '&') continue;
        if (Caption[i + 1] == '&') {
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(Caption[i + 1]);
        // Keys of 128 and above never match, so the case-insensitive compare only ever sees ASCII
        // codes.
        return Key < 128 && std::toupper(c) == std::toupper(static_cast<int>(Key));
    }
    return false;
}

TButton::TButton(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle = csSetCaption | csDoubleClicks | csOpaque;
    SetBounds(0, 0, 75, 25);
    SetColor(clBtnFace);
    SetTabStop(true);
}

void TButton::SetDefault(bool Value)
{
    // An unchanged value returns early, so there is no focus rerun and no repaint.
    if (FDefault == Value) return;
    FDefault = Value;
    // Rerun the focus-change rule so the default look follows at once.
    if (TCustomForm* form = GetParentForm(this))
        if (form->ActiveControl() != nullptr)
            form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form->ActiveControl()));
    Invalidate();
}

void TButton::Click()
{
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
    TCustomControl::Click();
}

void TButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (Button == mbLeft && Enabled()) {
        if (CanFocus()) SetFocus();
        FPressed = FTracking = true;
        // Capture keeps MouseMove and MouseUp coming here after the pointer leaves the button, so
        // the pushed look can follow the pointer and a release outside can cancel the click.
        SetMouseCapture(true);
        Invalidate();
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TButton::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (FTracking) {
        const bool inside = PtInRect(ClientRect(), Point(X, Y));
        // Only a crossing of the edge repaints. Dragging out clears FPressed, and dragging back in
        // sets it again.
        if (inside != FPressed) {
            FPressed = inside;
            Invalidate();
        }
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (Button == mbLeft && FTracking) {
        FTracking = false;
        SetMouseCapture(false);
        const bool inside = PtInRect(ClientRect(), Point(X, Y));
        FPressed = false;
        Invalidate();
        // The inherited MouseUp runs before Click, so mouse-up handlers see the release before any
        // click handler or modal result.
        TCustomControl::MouseUp(Button, Shift, X, Y);
        // A release outside ClientRect ends tracking without a click.
        if (inside) Click();
        return;
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TButton::KeyDown(Word& Key, TShiftState Shift)
{
    // Alt+Space is left to the base class. Repeated KeyDowns while Space is held do nothing,
    // because FKeyPressed is already set.
    if (Key == VK_SPACE && (Shift & ssAlt) == 0 && !FKeyPressed) {
        FKeyPressed = FPressed = true;
        Invalidate();
    }
    TCustomControl::KeyDown(Key, Shift);
}

void TButton::KeyUp(Word& Key, TShiftState Shift)
{
    // Only a press that Space started ends in a click here (not one the mouse holds).
    if (Key == VK_SPACE && FKeyPressed) {
        FKeyPressed = FPressed = false;
        Invalidate();
        Click();
    }
    TCustomControl::KeyUp(Key, Shift);
}

void TButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_DIALOGKEY: {
        // Enter and Escape count only when Shift, Ctrl and Alt are all up.
        const bool plain = (KeyDataToShiftState(Message.LParam) & (ssShift | ssCtrl | ssAlt)) == 0;
        if (plain && ((Message.WParam == VK_RETURN && FActive) || (Message.WParam == VK_ESCAPE && FCancel)) &&
            CanFocus()) {
            Click();
            // A nonzero Result reports the key as used. Returning without calling the base class
            // ends the message's handling here.
            Message.Result = 1;
        }
        return;
    }
    case CM_DIALOGCHAR:
        if (IsAccel(static_cast<char32_t>(Message.WParam), Caption()) && CanFocus()) {
            Click();
            Message.Result = 1;
        }
        return;
    case CM_FOCUSCHANGED: {
        auto* sender = reinterpret_cast<TWinControl*>(Message.LParam);
        // If the newly focused control is a button, only that button is active. Any other control,
        // or a null sender, makes only the default button active. For example, focus on an edit
        // activates the Default button, and focus on another button deactivates it.
        const bool active = dynamic_cast<TButton*>(sender) != nullptr ? sender == this : FDefault;
        if (active != FActive) {
            FActive = active;
            Invalidate();
        }
        return;
    }
    case WM_KILLFOCUS:
        // Losing focus drops a Space press without a click. A mouse press keeps FTracking, since
        // only FPressed and FKeyPressed are reset here.
        FPressed = FKeyPressed = false;
        break;
    default:
        break;
    }
    TCustomControl::Dispatch(Message);
}

void TButton::Paint()
{
    TCanvas& c = Canvas();
    TRect r = ClientRect();
    // The button that Enter would press, the focused one and a held one carry a frame.
    if (FActive || Focused() || FPressed) {
        c.Brush().SetColor(clWindowFrame);
        c.FrameRect(r);
        InflateRect(r, -1, -1);
    }
    // Pushed: a second, shadow-coloured frame inside the first and a flat fill with no raised
    // edge.
    if (FPressed) {
        c.Brush().SetColor(clBtnShadow);
        c.FrameRect(r);
        InflateRect(r, -1, -1);
        c.Brush().SetColor(Color());
        c.FillRect(r);
    } else {
        c.Brush().SetColor(Color());
        c.FillRect(r);
        // DrawEdge works on a copy, so r stays as filled.
        TRect edge = r;
        DrawEdge(c.Handle(), &edge, EDGE_RAISED, BF_RECT);
    }
    TRect text = ClientRect();
    // The text rectangle starts from the full ClientRect rather than r, so the caption stays
    // centred whatever frames were drawn.
    if (FPressed) OffsetRect(text, 1, 1);
    c.Font().Assign(Font());
    // A clear brush keeps DrawText from painting a background over the button fill.
    c.Brush().SetStyle(bsClear);
    const uint32_t flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (Enabled()) {
        DrawText(c.Handle(), Caption(), &text, flags);
    } else {
        // Etched: a light copy one pixel down and right, the shadow colour in place.
        OffsetRect(text, 1, 1);
        c.Font().SetColor(clBtnHighlight);
        DrawText(c.Handle(), Caption(), &text, flags);
        OffsetRect(text, -1, -1);
        c.Font().SetColor(clBtnShadow);
        DrawText(c.Handle(), Caption(), &text, flags);
    }
    // The solid brush is restored for later fills.
    c.Brush().SetStyle(bsSolid);
    if (Focused()) {
        TRect f = ClientRect();
        // An inset of 4 keeps the dotted rectangle inside the frames and the two-pixel raised
        // edge.
        InflateRect(f, -4, -4);
        c.DrawFocusRect(f);
    }
}

const TPropTable& TButton::PublishedProperties() const
{
    // The table is built once and chained to TWinControl's. The last argument of each entry
    // matches the member's initial value in the class.
    static const TPropTable table{
        &TWinControl::PublishedProperties(),
        {
            BoolProp("Default", &TButton::Default, &TButton::SetDefault, false),
            BoolProp("Cancel", &TButton::Cancel, &TButton::SetCancel, false),
            IntProp("ModalResult", &TButton::ModalResult, &TButton::SetModalResult, mrNone, "TModalResult"),
        }};
    return table;
}
