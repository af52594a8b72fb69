// The input router: where a backend (or a test) delivers mouse and keyboard input. Points
// are in the form's own coordinates (its surface's pixels). The router finds the window
// under the pointer or holding the capture, synthesises double clicks (same button,
// window and spot within 500 ms and a 4-pixel box, for windows of the CS_DBLCLKS class),
// pointer enter and leave, and sends keys to the focused window after offering dialog
// keys and characters to the form. Input to a form disabled by a modal one is dropped.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/forms.h"

inline constexpr uint32_t DoubleClickTime = 500;
inline constexpr Integer DoubleClickBox = 4;

void InputMouseMove(TCustomForm* Form, Integer X, Integer Y, TShiftState Shift = 0);
void InputMouseButton(TCustomForm* Form, TMouseButton Button, bool Down, Integer X, Integer Y, TShiftState Shift = 0);
// Delta in multiples of WHEEL_DELTA; positive away from the user.
void InputMouseWheel(TCustomForm* Form, Integer Delta, Integer X, Integer Y, TShiftState Shift = 0);
// Form nil: the active form.
void InputKey(TCustomForm* Form, Word Key, bool Down, TShiftState Shift = 0);
void InputChar(TCustomForm* Form, char32_t Ch, TShiftState Shift = 0);

// A window that takes all mouse and keyboard input while set (a tracking popup menu),
// wherever the pointer is; nil releases.
void SetInputGrab(TWinControl* Window);
TWinControl* InputGrab();

// The state of a key or button as input left it: bit 15 set while held.
int16_t GetKeyState(int32_t VirtKey);
int16_t GetAsyncKeyState(int32_t VirtKey);
// Forgets held keys and buttons and the double-click memory.
void ResetInputState();

// Conveniences for tests and scripted use: a move, press and release at one point; a
// key press with the character it types (Tab, Enter, Escape, Backspace, space, letters
// and digits); UTF-8 text as characters.
void ClickAt(TCustomForm* Form, Integer X, Integer Y, TMouseButton Button = mbLeft, TShiftState Shift = 0);
void PressKey(TCustomForm* Form, Word Key, TShiftState Shift = 0);
void TypeText(TCustomForm* Form, const std::string& Utf8);
// The point (form coordinates) of a control's client point.
TPoint FormPointOf(const TControl* Control, Integer X, Integer Y);
