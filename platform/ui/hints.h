// The hint window: a small popup with the hint text on the hint colour, shown by the
// application's hint system after the pointer rests on a control.
#pragma once

#include <string>

#include "platform/ui/forms.h"

class THintWindow : public TCustomForm {
public:
    explicit THintWindow(TComponent* AOwner);
    // Shows Hint in Rect (screen coordinates) without taking the activation.
    virtual void ActivateHint(const TRect& R, const std::string& Hint);
    // The rectangle (origin 0, 0) that fits Hint wrapped at MaxWidth.
    virtual TRect CalcHintRect(Integer MaxWidth, const std::string& Hint);
    void ReleaseHandle() { Hide(); }
    bool TakesActivation() const override { return false; }

protected:
    void Paint() override;
    void CreateParams(TCreateParams& Params) override;
    void Dispatch(TMessage& Message) override;
};
