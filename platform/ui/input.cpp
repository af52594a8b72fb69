/*
 * Routes synthesized mouse and keyboard input into controls as messages. Entry points turn form
 * points into screen points, update a shared table of held keys and buttons, and pick a target.
 * Mouse input goes to the grab window, the capture holder, or the deepest enabled window under the
 * point; keys and wheel go to the grab or the form's focused window. Each button down is compared
 * with the last recorded one to produce double-click messages. Exceptions raised by handlers go to
 * Application->HandleException and never reach the caller.
 */
#include "platform/ui/input.h"

#include <array>
#include <cstdlib>

namespace {
// Holds the held state of all 256 virtual keys, mouse buttons included, and the last button down
// used for double-click detection.
struct TInputState {
    std::array<bool, 256> Keys{};
    TWinControl* LastDownWindow = nullptr;
    TMouseButton LastDownButton = mbLeft;
    uint32_t LastDownTime = 0;
    TPoint LastDownPos;
    bool LastDownValid = false;
};

// Set by SetInputGrab. It takes mouse input while no capture is held, and all keyboard and wheel
// input.
TWinControl* GGrab = nullptr;

TInputState& State()
{
    // Created on first use; ResetInputState replaces it as a whole.
    static TInputState state;
    return state;
}

// The deepest visible, enabled windowed control at a screen point.
TWinControl* WindowAt(TWinControl* Window, const TPoint& At, bool AllowDisabled)
{
    const TPoint p = Window->ScreenToClient(At);
    // Children are scanned from last to first, so among overlapping siblings the later one is
    // chosen. Recursion continues until no child contains the point.
    for (Integer i = Window->ControlCount() - 1; i >= 0; --i) {
        auto* child = dynamic_cast<TWinControl*>(Window->Controls(i));
        if (child == nullptr || !child->Visible() || (!child->Enabled() && !AllowDisabled)) continue;
        if (PtInRect(child->BoundsRect(), p)) return WindowAt(child, At, AllowDisabled);
    }
    return Window;
}

// The control (windowed or graphic) under a screen point, disabled ones included.
TControl* ControlAt(TCustomForm* Form, const TPoint& At)
{
    if (Form == nullptr) return nullptr;
    TWinControl* window = WindowAt(Form, At, true);
    // Inside the deepest window, a graphic control at the point is preferred over the window
    // itself.
    if (TControl* graphic = window->ControlAtPos(window->ScreenToClient(At), true)) return graphic;
    return window;
}

bool InputAllowed(TCustomForm* Form)
{
    // A nil form, or one whose window is disabled, drops the input.
    return Form != nullptr && !Form->WindowDisabled();
}

UINT ButtonMessage(TMouseButton Button, bool Down)
{
    switch (Button) {
    case mbRight: return Down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case mbMiddle: return Down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    // Any button other than right or middle maps to the left button's messages.
    default: return Down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    }
}

Word ButtonKey(TMouseButton Button)
{
    return Button == mbRight ? VK_RBUTTON : Button == mbMiddle ? VK_MBUTTON : VK_LBUTTON;
}

TShiftState WithButtons(TShiftState Shift)
{
    const TInputState& s = State();
    // Only the modifier bits of the caller's Shift are kept. Button bits are rebuilt from the held
    // table, and held modifier keys are added, so a held VK_SHIFT reports ssShift even when Shift
    // is empty.
    TShiftState r = Shift & (ssShift | ssAlt | ssCtrl);
    if (s.Keys[VK_LBUTTON]) r |= ssLeft;
    if (s.Keys[VK_RBUTTON]) r |= ssRight;
    if (s.Keys[VK_MBUTTON]) r |= ssMiddle;
    if (s.Keys[VK_SHIFT]) r |= ssShift;
    if (s.Keys[VK_CONTROL]) r |= ssCtrl;
    if (s.Keys[VK_MENU]) r |= ssAlt;
    return r;
}

// Sends a mouse message to the capture holder or the window under the point.
void RouteMouse(TCustomForm* Form, UINT Msg, const TPoint& At, WPARAM WParam)
{
    TWinControl* target = nullptr;
    // The grab applies only while nobody holds the capture; a capture outranks it.
    if (GGrab != nullptr && Mouse->Capture() == nullptr) {
        target = GGrab;
    } else if (TControl* capture = Mouse->Capture()) {
        target = dynamic_cast<TWinControl*>(capture);
        // A graphic control holding the capture receives messages through its parent window. With
        // no parent, the capture is released and the message dropped.
        if (target == nullptr) target = capture->Parent();
        if (target == nullptr) {
            Mouse->SetCapture(nullptr);
            return;
        }
    } else {
        // Without grab or capture, the form under the point takes precedence over Form, which is
        // used only when no form is there.
        TCustomForm* form = Screen->FormAtPoint(At);
        if (form == nullptr) form = Form;
        if (!InputAllowed(form)) return;
        target = WindowAt(form, At, false);
    }
    const TPoint p = target->ScreenToClient(At);
    const HWND wnd = target->Handle();
    if (Msg == WM_LBUTTONDOWN || Msg == WM_RBUTTONDOWN || Msg == WM_MBUTTONDOWN) {
        TInputState& s = State();
        const TMouseButton button = Msg == WM_LBUTTONDOWN ? mbLeft : Msg == WM_RBUTTONDOWN ? mbRight : mbMiddle;
        const uint32_t now = UIBackend().Now();
        // Example: a left down on the same window 300 ms after the last one and 2 pixels away
        // (half the 4-pixel box) becomes WM_LBUTTONDBLCLK. At 600 ms, or 3 pixels away, it stays a
        // down and becomes the remembered one.
        const bool dbl = s.LastDownValid && s.LastDownWindow == target && s.LastDownButton == button &&
                         now - s.LastDownTime <= DoubleClickTime &&
                         std::abs(At.X - s.LastDownPos.X) <= DoubleClickBox / 2 &&
                         std::abs(At.Y - s.LastDownPos.Y) <= DoubleClickBox / 2 &&
                         (target->WindowClassStyle() & CS_DBLCLKS) != 0;
        if (dbl) {
            // The double-click message sits at the same offset from the down message for the left,
            // right and middle buttons. Clearing the memory makes a third click start a new pair.
            Msg += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
            s.LastDownValid = false;
        } else {
            // Keeps the key table and records this down as the one to compare against.
            s = TInputState{s.Keys, target, button, now, At, true};
        }
    }
    try {
        if (IsWindow(wnd)) target->Perform(Msg, WParam, PointToLParam(p.X, p.Y));
    } catch (...) {
        Application->HandleException(nullptr);
    }
}

void TrackPointer(TCustomForm* Form, const TPoint& At)
{
    TCustomForm* form = Screen->FormAtPoint(At);
    if (form == nullptr) form = Form;
    // Enter and leave tracking gets no control when the form under the point is missing, hidden or
    // disabled.
    Mouse->SetMouseControl(form != nullptr && form->Visible() && InputAllowed(form) ? ControlAt(form, At) : nullptr);
    Screen->UpdateCursor();
}

TPoint ToScreen(TCustomForm* Form, Integer X, Integer Y)
{
    // Adds the form's Left and Top. With a nil Form the point is taken as a screen point.
    return Form != nullptr ? Point(Form->Left() + X, Form->Top() + Y) : Point(X, Y);
}

TWinControl* KeyTarget(TCustomForm* Form)
{
    if (GGrab != nullptr) return GGrab;
    if (Form == nullptr) Form = Screen->ActiveForm();
    if (Form == nullptr || !InputAllowed(Form)) return nullptr;
    TWinControl* focused = Screen->FocusedWindow();
    // Focus held by a window of another form is ignored, and the form itself receives the key.
    if (focused != nullptr && GetParentForm(focused) == Form) return focused;
    return Form;
}

void AppendUtf8Chars(const std::string& Text, std::vector<char32_t>& Out)
{
    for (size_t i = 0; i < Text.size();) {
        const auto c = static_cast<unsigned char>(Text[i]);
        // The lead byte sets the length: 0xxxxxxx is 1 byte, 110xxxxx is 2, 1110xxxx is 3 and
        // 11110xxx is 4. Any other byte counts as one and is passed as its own value. Example:
        // 0xC3 0xA9 gives (0x03<<6)|0x29 = 0xE9.
        const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        // Continuation bytes past the end of Text are not read; the code point is built from those
        // present.
        for (int k = 1; k < n && i + k < Text.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(Text[i + k]) & 0x3F);
        Out.push_back(cp);
        i += static_cast<size_t>(n);
    }
}
}  // namespace

void InputMouseMove(TCustomForm* Form, Integer X, Integer Y, TShiftState Shift)
{
    const TPoint screen = ToScreen(Form, X, Y);
    Mouse->SetCursorPos(screen);
    RouteMouse(Form, WM_MOUSEMOVE, screen, WithButtons(Shift));
    // Pointer tracking runs after the message, so it sees the form layout as the handler left it.
    TrackPointer(Form, screen);
}

void InputMouseButton(TCustomForm* Form, TMouseButton Button, bool Down, Integer X, Integer Y, TShiftState Shift)
{
    const TPoint screen = ToScreen(Form, X, Y);
    Mouse->SetCursorPos(screen);
    if (Down) Application->CancelHint();
    // The table is updated before WithButtons runs, so a down reports its own button in the shift
    // state and an up no longer does.
    State().Keys[ButtonKey(Button)] = Down;
    TShiftState shift = WithButtons(Shift);
    RouteMouse(Form, ButtonMessage(Button, Down), screen, shift);
    TrackPointer(Form, screen);
}

void InputMouseWheel(TCustomForm* Form, Integer Delta, Integer X, Integer Y, TShiftState Shift)
{
    const TPoint screen = ToScreen(Form, X, Y);
    Mouse->SetCursorPos(screen);
    // The wheel goes to the focused window, as on the original platform.
    TWinControl* target = KeyTarget(Form);
    if (target == nullptr) return;
    const TPoint p = target->ScreenToClient(screen);
    // The high word carries Delta as signed 16 bits and the low word the shift bits. For example,
    // Delta -120 puts 0xFF88 in the high word.
    const WPARAM w = (static_cast<WPARAM>(static_cast<uint16_t>(static_cast<int16_t>(Delta))) << 16) | WithButtons(Shift);
    try {
        target->Perform(WM_MOUSEWHEEL, w, PointToLParam(p.X, p.Y));
    } catch (...) {
        Application->HandleException(target);
    }
}

void InputKey(TCustomForm* Form, Word Key, bool Down, TShiftState Shift)
{
    // The table is indexed by the low byte of Key.
    State().Keys[Key & 0xFF] = Down;
    if (Down) Application->CancelHint();
    TWinControl* target = KeyTarget(Form);
    if (target == nullptr) return;
    const TShiftState shift = WithButtons(Shift);
    const bool alt = (shift & ssAlt) != 0;
    const HWND wnd = target->Handle();
    try {
        if (Down) {
            // The CN_ notification goes first; a nonzero answer consumes the key and no WM_
            // message follows. The handle check skips the second message if the first destroyed
            // the window.
            if (target->Perform(alt ? CN_SYSKEYDOWN : CN_KEYDOWN, Key, shift) != 0) return;
            if (IsWindow(wnd)) target->Perform(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, Key, shift);
        } else {
            // A key up always sends CN_KEYUP first, then WM_SYSKEYUP or WM_KEYUP depending on Alt.
            if (target->Perform(CN_KEYUP, Key, shift) != 0) return;
            if (IsWindow(wnd)) target->Perform(alt ? WM_SYSKEYUP : WM_KEYUP, Key, shift);
        }
    } catch (...) {
        Application->HandleException(target);
    }
}

void InputChar(TCustomForm* Form, char32_t Ch, TShiftState Shift)
{
    TWinControl* target = KeyTarget(Form);
    if (target == nullptr) return;
    const TShiftState shift = WithButtons(Shift);
    const bool alt = (shift & ssAlt) != 0;
    const HWND wnd = target->Handle();
    try {
        if (target->Perform(alt ? CN_SYSCHAR : CN_CHAR, Ch, shift) != 0) return;
        // With Alt held, the character ends after CN_SYSCHAR and no WM_CHAR is sent.
        if (!alt && IsWindow(wnd)) target->Perform(WM_CHAR, Ch, shift);
    } catch (...) {
        Application->HandleException(target);
    }
}

void SetInputGrab(TWinControl* Window) { GGrab = Window; }
TWinControl* InputGrab() { return GGrab; }

int16_t GetKeyState(int32_t VirtKey)
{
    // 0x8000 as int16 is negative, so a caller testing for below zero sees a held key.
    return State().Keys[static_cast<size_t>(VirtKey & 0xFF)] ? static_cast<int16_t>(0x8000) : 0;
}

int16_t GetAsyncKeyState(int32_t VirtKey) { return GetKeyState(VirtKey); }

void ResetInputState()
{
    GGrab = nullptr;
    // Replacing the whole struct releases every key and button and forgets the last down.
    State() = TInputState{};
}

void ClickAt(TCustomForm* Form, Integer X, Integer Y, TMouseButton Button, TShiftState Shift)
{
    // The move routes a WM_MOUSEMOVE and updates pointer tracking before the press.
    InputMouseMove(Form, X, Y, Shift);
    InputMouseButton(Form, Button, true, X, Y, Shift);
    InputMouseButton(Form, Button, false, X, Y, Shift);
}

void PressKey(TCustomForm* Form, Word Key, TShiftState Shift)
{
    InputKey(Form, Key, true, Shift);
    char32_t ch = 0;
    switch (Key) {
    case VK_TAB: ch = 9; break;
    case VK_RETURN: ch = 13; break;
    case VK_ESCAPE: ch = 27; break;
    case VK_BACK: ch = 8; break;
    case VK_SPACE: ch = ' '; break;
    default:
        // Digits type themselves, and letters type lower case unless Shift is given. Ctrl over a
        // letter replaces either with its control code, so Ctrl+C gives 3. Other keys type
        // nothing.
        if (Key >= '0' && Key <= '9') ch = Key;
        if (Key >= 'A' && Key <= 'Z') ch = (Shift & ssShift) != 0 ? Key : Key + ('a' - 'A');
        if ((Shift & ssCtrl) != 0 && Key >= 'A' && Key <= 'Z') ch = Key - 'A' + 1;
    }
    if (ch != 0) InputChar(Form, ch, Shift);
    InputKey(Form, Key, false, Shift);
}

void TypeText(TCustomForm* Form, const std::string& Utf8)
{
    std::vector<char32_t> chars;
    AppendUtf8Chars(Utf8, chars);
    // Each character goes with an empty shift state and without key down or up messages.
    for (char32_t c : chars) InputChar(Form, c);
}

TPoint FormPointOf(const TControl* Control, Integer X, Integer Y)
{
    // Adds the control's client origin within its form to the client point.
    const TPoint o = Control->ClientOriginInForm();
    return Point(o.X + X, o.Y + Y);
}
