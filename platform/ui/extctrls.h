// The picture control (TImage) and the container panel (TCustomPanel, TPanel).
#pragma once

#include <cstdint>

#include "platform/gfx/graphics.h"
#include "platform/ui/controls.h"

// A picture painted into its parent: at its own size from the top left, centred,
// stretched to the control or fitted proportionally; a transparent bitmap leaves out
// the pixels of its transparent colour (the bottom-left pixel unless set).
class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;

    TPicture& Picture() { return FPicture; }
    void SetPicture(const TPicture& Value) { FPicture.Assign(&Value); }
    // The bitmap's canvas, for drawing onto the picture: an empty picture first becomes a
    // bitmap of the control's size. EInvalidOperation when the picture holds another
    // kind of graphic.
    TCanvas& Canvas();

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    // Fits the picture in the control keeping its aspect (only shrinks unless Stretch).
    bool Proportional() const { return FProportional; }
    void SetProportional(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);

    // Where the picture goes in the client area.
    TRect DestRect() const;

    const TPropTable& PublishedProperties() const override;

protected:
    void Paint() override;
    virtual void PictureChanged();

private:
    TPicture FPicture;
    bool FAutoSize = false;
    bool FCenter = false;
    bool FStretch = false;
    bool FProportional = false;
    bool FTransparent = false;
    bool FDrawing = false;
};

enum TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
using TPanelBevel = TBevelCut;
using TBevelWidth = Integer;
using TBorderWidth = Integer;

// Draws Width nested one-pixel frames inside Rect, top and left in TopColor, bottom and
// right in BottomColor, and leaves Rect as the area inside them.
void Frame3D(TCanvas& Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width);

// A container with an outer and an inner bevel, a border between them and a one-line
// caption in the middle of its height. Children are aligned inside the bevels and the
// border.
class TCustomPanel : public TCustomControl {
public:
    explicit TCustomPanel(TComponent* AOwner);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TPanelBevel BevelInner() const { return FBevelInner; }
    void SetBevelInner(TPanelBevel Value);
    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel Value);
    TBevelWidth BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(TBevelWidth Value);
    TBorderWidth BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(TBorderWidth Value);
    // bsSingle adds a window border (sunken 2-pixel edge with Ctl3D, else 1 pixel).
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool FullRepaint() const { return FFullRepaint; }
    void SetFullRepaint(bool Value) { FFullRepaint = Value; }
    bool Locked() const { return FLocked; }
    void SetLocked(bool Value) { FLocked = Value; }
    // Whether the parent's background would show instead of Color under visual styles;
    // visual styles are off, so the panel always fills with Color.
    bool ParentBackground() const { return (FControlStyle & csParentBackground) != 0; }
    void SetParentBackground(bool Value);
    // Sized so that the visible children fit inside the bevels and the border.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    void AdjustSize();

    void AdjustClientRect(TRect& Rect) override;
    void AlignControls(TControl* AControl, TRect& Rect) override;
    const TPropTable& PublishedProperties() const override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;

private:
    TAlignment FAlignment = taCenter;
    TPanelBevel FBevelInner = bvNone;
    TPanelBevel FBevelOuter = bvRaised;
    TBevelWidth FBevelWidth = 1;
    TBorderWidth FBorderWidth = 0;
    TBorderStyle FBorderStyle = bsNone;
    bool FFullRepaint = true;
    bool FLocked = false;
    bool FAutoSize = false;
    bool FSizing = false;
};

class TPanel : public TCustomPanel {
public:
    using TCustomPanel::TCustomPanel;
};
