/*
 * Implements a picture control and a container panel. TImage points its TPicture's change callback
 * at PictureChanged. That method resizes for AutoSize, pushes the Transparent setting into the
 * graphic, sets csOpaque only when the picture covers the client area, and invalidates the parent;
 * Paint stretches the graphic into DestRect. TCustomPanel's setters store a value, then realign
 * and/or repaint. AdjustClientRect narrows the area children are aligned in by the border and
 * bevels, AdjustSize grows an AutoSize panel to fit its visible children, and Paint draws outer
 * bevel, border, inner bevel, fill and caption in that order.
 */
#include "platform/ui/extctrls.h"

#include <algorithm>

#include "platform/gfx/text.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/typinfo.h"

namespace {

// Each name sits at its enum value's position (bvNone 0 through bvSpace 3 for the bevels); the
// property table uses these lists to turn enumerated properties into text and back.
const std::vector<std::string> kAlignmentNames{"taLeftJustify", "taRightJustify", "taCenter"};
const std::vector<std::string> kBevelNames{"bvNone", "bvLowered", "bvRaised", "bvSpace"};
const std::vector<std::string> kBorderStyleNames{"bsNone", "bsSingle"};

constexpr uint32_t AlignmentFlag(TAlignment a)
{
    // Any alignment other than right or centre draws left-justified.
    return a == taRightJustify ? DT_RIGHT : a == taCenter ? DT_CENTER : DT_LEFT;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TImage

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FControlStyle |= csReplicatable;
    // Every change to the picture comes back here, so any new display setting must also be applied
    // in PictureChanged.
    FPicture.OnChange = [this](TPicture*) { PictureChanged(); };
    SetBounds(0, 0, 105, 105);
}

TImage::~TImage()
{
    // Cleared before the members are destroyed, so a change raised while FPicture is torn down no
    // longer calls into this control.
    FPicture.OnChange = nullptr;
}

TCanvas& TImage::Canvas()
{
    // An empty picture first gets a bitmap the size of the control, so there is a surface to draw
    // on.
    if (FPicture.Graphic() == nullptr) {
        TBitmap bitmap;
        bitmap.SetSize(Width(), Height());
        FPicture.SetGraphic(&bitmap);
    }
    auto* bitmap = dynamic_cast<TBitmap*>(FPicture.Graphic());
    // Any graphic that is not a TBitmap, an icon for instance, has no canvas to hand out here.
    if (bitmap == nullptr) throw EInvalidOperation("Can only modify an image if it contains a bitmap");
    return bitmap->Canvas();
}

void TImage::SetAutoSize(bool Value)
{
    // Each display flag goes through PictureChanged, which works out size, transparency and
    // opacity again and repaints.
    if (FAutoSize == Value) return;
    FAutoSize = Value;
    PictureChanged();
}

void TImage::SetCenter(bool Value)
{
    if (FCenter == Value) return;
    FCenter = Value;
    PictureChanged();
}

void TImage::SetStretch(bool Value)
{
    if (FStretch == Value) return;
    FStretch = Value;
    PictureChanged();
}

void TImage::SetProportional(bool Value)
{
    if (FProportional == Value) return;
    FProportional = Value;
    PictureChanged();
}

void TImage::SetTransparent(bool Value)
{
    if (FTransparent == Value) return;
    FTransparent = Value;
    PictureChanged();
}

TRect TImage::DestRect() const
{
    // Starts at the picture's own size. Stretch always fills the client area, while Proportional
    // alone only scales down a picture that is larger than the client.
    Integer w = FPicture.Width(), h = FPicture.Height();
    const Integer cw = ClientWidth(), ch = ClientHeight();
    if (FStretch || (FProportional && (w > cw || h > ch))) {
        if (FProportional && w > 0 && h > 0) {
            // Fit along the longer side first, then along the other if that overflows.
            const double aspect = static_cast<double>(w) / h;
            // A 200x100 picture in a 100x100 client gives aspect 2, so w = 100 and h = 50. In a
            // 100x40 client h would be 50 > 40, so h = 40 and w = 80.
            if (w > h) {
                w = cw;
                h = static_cast<Integer>(cw / aspect);
                if (h > ch) {
                    h = ch;
                    w = static_cast<Integer>(ch * aspect);
                }
            } else {
                h = ch;
                w = static_cast<Integer>(ch * aspect);
                if (w > cw) {
                    w = cw;
                    h = static_cast<Integer>(cw / aspect);
                }
            }
        } else {
            // Stretch without Proportional, or a picture with a zero side, simply takes the whole
            // client area.
            w = cw;
            h = ch;
        }
    }
    TRect r = Rect(0, 0, w, h);
    // Centring splits the spare space evenly; a picture wider than the client gets a negative
    // offset, e.g. 300 wide in 100 moves by -100.
    if (FCenter) OffsetRect(r, (cw - w) / 2, (ch - h) / 2);
    return r;
}

void TImage::PictureChanged()
{
    // AutoSize adopts the picture's size only for a picture with both sides above zero, and keeps
    // the position.
    if (FAutoSize && FPicture.Width() > 0 && FPicture.Height() > 0)
        SetBounds(Left(), Top(), FPicture.Width(), FPicture.Height());
    TGraphic* graphic = FPicture.Graphic();
    bool opaque = false;
    if (graphic != nullptr) {
        // Icons are left out of both the transparency sync and the opacity test.
        const bool icon = dynamic_cast<TIcon*>(graphic) != nullptr;
        // Setting the flag notifies again; the second round finds it set.
        if (!icon && graphic->Transparent() != FTransparent) {
            graphic->SetTransparent(FTransparent);
            return;
        }
        const TRect d = DestRect();
        // A stretched or oversized non-transparent picture counts as opaque; a smaller or centred
        // one with margins around it does not.
        opaque = !icon && !graphic->Transparent() && !graphic->Empty() && d.Left <= 0 && d.Top <= 0 &&
                 d.Right >= ClientWidth() && d.Bottom >= ClientHeight();
    }
    if (opaque)
        FControlStyle |= csOpaque;
    else
        FControlStyle &= ~csOpaque;
    // Erase: a smaller or see-through picture must not leave the old one behind.
    if (!FDrawing && Visible()) InvalidateInParent(BoundsRect(), true);
}

void TImage::Paint()
{
    TGraphic* graphic = FPicture.Graphic();
    if (graphic == nullptr || graphic->Empty()) return;
    // FDrawing is cleared on both the normal and the exception path, so a failing draw cannot
    // leave invalidation turned off.
    FDrawing = true;
    try {
        // The control's own canvas is used; TImage::Canvas would return the picture's bitmap
        // instead.
        TGraphicControl::Canvas().StretchDraw(DestRect(), graphic);
    } catch (...) {
        FDrawing = false;
        throw;
    }
    FDrawing = false;
}

const TPropTable& TImage::PublishedProperties() const
{
    // Built once on first use and chained to TControl's table; each default matches the member's
    // initial value.
    static const TPropTable table{
        &TControl::PublishedProperties(),
        {
            BoolProp("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize, false),
            BoolProp("Center", &TImage::Center, &TImage::SetCenter, false),
            ClassProp<TImage>("Picture", "TPicture", [](TImage& i) -> TPersistent* { return &i.Picture(); }),
            BoolProp("Proportional", &TImage::Proportional, &TImage::SetProportional, false),
            BoolProp("Stretch", &TImage::Stretch, &TImage::SetStretch, false),
            BoolProp("Transparent", &TImage::Transparent, &TImage::SetTransparent, false),
        }};
    return table;
}

// ---------------------------------------------------------------------------------------
// Panels

void Frame3D(TCanvas& Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width)
{
    // Right and Bottom are decremented so that the lines run along the last column and row inside
    // Rect, then incremented after the loop so the interior keeps the caller's convention.
    Canvas.Pen().SetWidth(1);
    Canvas.Pen().SetStyle(psSolid);
    --Rect.Right;
    --Rect.Bottom;
    // Each pass draws one ring and shrinks the rectangle by a pixel on every side: Width 2 on
    // (0,0,10,10) leaves (2,2,8,8). A Width of 0 or less draws nothing and leaves Rect unchanged.
    for (Integer i = 0; i < Width; ++i) {
        Canvas.Pen().SetColor(TopColor);
        Canvas.Polyline({Point(Rect.Left, Rect.Bottom), Point(Rect.Left, Rect.Top), Point(Rect.Right, Rect.Top)});
        Canvas.Pen().SetColor(BottomColor);
        Canvas.Polyline(
            {Point(Rect.Right, Rect.Top), Point(Rect.Right, Rect.Bottom), Point(Rect.Left - 1, Rect.Bottom)});
        InflateRect(Rect, -1, -1);
    }
    ++Rect.Right;
    ++Rect.Bottom;
}

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner)
{
    // Assigns the whole set of style flags, replacing the inherited ones.
    FControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csOpaque | csDoubleClicks |
                    csReplicatable | csParentBackground;
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}

void TCustomPanel::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value) return;
    FAlignment = Value;
    Invalidate();
}

void TCustomPanel::SetBevelInner(TPanelBevel Value)
{
    if (FBevelInner == Value) return;
    FBevelInner = Value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelOuter(TPanelBevel Value)
{
    if (FBevelOuter == Value) return;
    FBevelOuter = Value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelWidth(TBevelWidth Value)
{
    if (FBevelWidth == Value) return;
    // The stored bevel width is clamped to at least 1, and the border width below to at least 0.
    FBevelWidth = std::max(Value, 1);
    Realign();
    Invalidate();
}

void TCustomPanel::SetBorderWidth(TBorderWidth Value)
{
    if (FBorderWidth == Value) return;
    FBorderWidth = std::max(Value, 0);
    Realign();
    Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    // The border is a window style, so the window is recreated for CreateParams to apply it; then
    // the frame and client are repainted and the children realigned to the changed client area.
    RecreateWnd();
    InvalidateFrame();
    InvalidateRect(nullptr, true);
    Realign();
}

void TCustomPanel::SetParentBackground(bool Value)
{
    // The flag lives in FControlStyle, not in a field of its own, so the getter and setter work on
    // that bit.
    if (ParentBackground() == Value) return;
    if (Value)
        FControlStyle |= csParentBackground;
    else
        FControlStyle &= ~csParentBackground;
    Invalidate();
}

void TCustomPanel::SetAutoSize(bool Value)
{
    if (FAutoSize == Value) return;
    FAutoSize = Value;
    // Turning AutoSize on fits the panel to its children at once; turning it off keeps the current
    // size.
    AdjustSize();
}

void TCustomPanel::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    if (FBorderStyle == bsSingle) Params.Style |= WS_BORDER;
}

void TCustomPanel::AdjustClientRect(TRect& Rect)
{
    TCustomControl::AdjustClientRect(Rect);
    // Children sit inside everything Paint draws. With BorderWidth 2, a raised outer bevel, no
    // inner bevel and BevelWidth 3, the area shrinks by 5 on each side.
    Integer inset = FBorderWidth;
    if (FBevelOuter != bvNone) inset += FBevelWidth;
    if (FBevelInner != bvNone) inset += FBevelWidth;
    InflateRect(Rect, -inset, -inset);
}

void TCustomPanel::AlignControls(TControl* AControl, TRect& Rect)
{
    TCustomControl::AlignControls(AControl, Rect);
    // Every realignment is followed by a size check, so children moved or resized by alignment
    // also resize an AutoSize panel.
    AdjustSize();
}

void TCustomPanel::AdjustSize()
{
    // FSizing stops re-entry while SetClientSize is resizing, since resizing may realign and come
    // back here through AlignControls.
    if (!FAutoSize || FSizing) return;
    Integer right = 0, bottom = 0;
    bool any = false;
    for (Integer i = 0; i < ControlCount(); ++i) {
        const TControl* c = Controls(i);
        if (!c->Visible()) continue;
        // right and bottom track the furthest edges of the visible children in client coordinates.
        right = std::max(right, c->Left() + c->Width());
        bottom = std::max(bottom, c->Top() + c->Height());
        any = true;
    }
    // With no visible child the size is left alone rather than shrunk to the frame.
    if (!any) return;
    TRect inner = ClientRect();
    AdjustClientRect(inner);
    FSizing = true;
    try {
        // The inset on the right and bottom is added back: a client 100 wide with inset 5 gives
        // inner.Right 95, so children reaching 60 make the client 60 + 100 - 95 = 65.
        SetClientSize(right + ClientWidth() - inner.Right, bottom + ClientHeight() - inner.Bottom);
    } catch (...) {
        FSizing = false;
        throw;
    }
    FSizing = false;
}

void TCustomPanel::Paint()
{
    TCanvas& canvas = Canvas();
    TRect r = ClientRect();
    auto bevel = [&](TPanelBevel cut) {
        if (cut == bvNone) return;
        // Lowered puts shadow at the top-left and highlight at the bottom-right; bvRaised and
        // bvSpace both draw highlight over shadow.
        const bool lowered = cut == bvLowered;
        Frame3D(canvas, r, lowered ? clBtnShadow : clBtnHighlight, lowered ? clBtnHighlight : clBtnShadow,
                FBevelWidth);
    };
    bevel(FBevelOuter);
    // The border is drawn in the panel's own colour, so it shows as plain space between the bevels
    // while still narrowing r.
    Frame3D(canvas, r, Color(), Color(), FBorderWidth);
    bevel(FBevelInner);
    // r is now the area inside the bevels and border, which the background fill covers.
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(Color());
    canvas.FillRect(r);
    if (Caption().empty()) return;
    canvas.Brush().SetStyle(bsClear);
    canvas.Font().Assign(Font());
    // One line in the middle of the height, whatever the alignment.
    const Integer fontHeight = canvas.TextHeight("W");
    // With r from 0 to 41 and a font height of 13: Top = (0 + 41 - 13) / 2 = 14 and Bottom = 27.
    r.Top = (r.Top + r.Bottom - fontHeight) / 2;
    r.Bottom = r.Top + fontHeight;
    DrawText(canvas.Handle(), Caption(), &r, DT_EXPANDTABS | DT_VCENTER | AlignmentFlag(FAlignment));
    // Puts the brush back to solid for whatever paints with this canvas next.
    canvas.Brush().SetStyle(bsSolid);
}

const TPropTable& TCustomPanel::PublishedProperties() const
{
    // Chained to TWinControl's table. Each default agrees with the member initialiser, or for
    // ParentBackground with the style flags the constructor sets.
    static const TPropTable table{
        &TWinControl::PublishedProperties(),
        {
            EnumProp("Alignment", "TAlignment", kAlignmentNames, &TCustomPanel::Alignment, &TCustomPanel::SetAlignment,
                     taCenter),
            BoolProp("AutoSize", &TCustomPanel::AutoSize, &TCustomPanel::SetAutoSize, false),
            EnumProp("BevelInner", "TPanelBevel", kBevelNames, &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner,
                     bvNone),
            EnumProp("BevelOuter", "TPanelBevel", kBevelNames, &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter,
                     bvRaised),
            IntProp("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth, 1, "TBevelWidth"),
            IntProp("BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth, 0, "TBorderWidth"),
            EnumProp("BorderStyle", "TBorderStyle", kBorderStyleNames, &TCustomPanel::BorderStyle,
                     &TCustomPanel::SetBorderStyle, bsNone),
            BoolProp("FullRepaint", &TCustomPanel::FullRepaint, &TCustomPanel::SetFullRepaint, true),
            BoolProp("Locked", &TCustomPanel::Locked, &TCustomPanel::SetLocked, false),
            BoolProp("ParentBackground", &TCustomPanel::ParentBackground, &TCustomPanel::SetParentBackground, true),
        }};
    return table;
}
