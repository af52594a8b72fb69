// A plain push button: focusable, clicked by the mouse, by Space, by Enter when it is
// the active default button, by Escape when it is the cancel button, and by the
// accelerator letter of its caption. A click hands ModalResult to the parent form (a
// modal form closes with it). Drawn in the classic look: a raised two-pixel edge, a
// black frame while it is the button Enter presses, a shadow frame with the caption moved
// by one pixel while pushed, the dotted focus rectangle 4 pixels inside, and etched text
// when disabled.
#pragma once

#include "platform/ui/forms.h"

class TButton : public TCustomControl {
public:
    explicit TButton(TComponent* AOwner);

    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    // Reacts to Enter: the focused button, or the default one while no button is focused.
    bool Active() const { return FActive; }

    void Click() override;
    void Dispatch(TMessage& Message) override;
    const TPropTable& PublishedProperties() const override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;

private:
    bool FDefault = false;
    bool FCancel = false;
    bool FActive = false;
    bool FPressed = false;      // drawn pushed in
    bool FTracking = false;     // the left button went down on it and is held
    bool FKeyPressed = false;   // Space went down on it
    TModalResult FModalResult = mrNone;
};

// Whether Key is the accelerator of Caption: the letter after a single '&',
// compared case-insensitively.
bool IsAccel(char32_t Key, const std::string& Caption);
