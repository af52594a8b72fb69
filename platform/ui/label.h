// The caption control without a window: text drawn by DrawText into its parent's
// surface, optionally sized to its text, placed by alignment and layout, with the '&'
// accelerator underlined and handing the focus to its FocusControl. A transparent label
// lets the parent (and any picture under it) show through.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/controls.h"

enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };

class TCustomLabel : public TGraphicControl {
public:
    explicit TCustomLabel(TComponent* AOwner);

    // Sized to the caption: the width and height DrawText measures on the screen DC. A
    // right-justified label keeps its right edge; a word-wrapped one keeps its width as
    // the wrapping width and grows down.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TTextLayout Layout() const { return FLayout; }
    virtual void SetLayout(TTextLayout Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    // '&' underlines the next character ("&&" is a literal '&') and makes it the
    // accelerator; off, the caption is drawn as it stands.
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);
    // No background fill: the control stops being opaque and the parent paints behind it.
    bool Transparent() const { return (FControlStyle & csOpaque) == 0; }
    void SetTransparent(bool Value);
    // The control the accelerator focuses (forgotten when it is freed).
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* Value);

    void Dispatch(TMessage& Message) override;
    const TPropTable& PublishedProperties() const override;

protected:
    // The text drawn and measured (the caption).
    virtual std::string GetLabelText() const;
    // Draws (or with DT_CALCRECT measures into Rect) the label text with the label's font
    // on the canvas; a disabled label draws the etched look.
    virtual void DoDrawText(TRect& Rect, uint32_t Flags);
    // Applies AutoSize (not while loading).
    virtual void AdjustBounds();
    void Paint() override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The flags for the alignment and word wrap (DT_EXPANDTABS always).
    uint32_t DrawTextFlags() const;

private:
    bool FAutoSize = true;
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FWordWrap = false;
    bool FShowAccelChar = true;
    TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
public:
    using TCustomLabel::TCustomLabel;
};
