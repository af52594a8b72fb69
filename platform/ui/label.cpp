/*
 * Draws and sizes the windowless caption control. Setters store a value, then either re-measure
 * through AdjustBounds or only repaint through Invalidate, depending on whether the value can
 * change the text's size. Painting and sizing both go through DoDrawText. Paint calls it once with
 * DT_CALCRECT to find the text height for centre or bottom layout, then again to draw, while
 * AdjustBounds measures on a screen DC. Sizing waits while the component is loading and runs from
 * Loaded instead.
 */
#include "platform/ui/label.h"

#include "platform/gfx/text.h"
#include "platform/ui/button.h"
#include "platform/ui/typinfo.h"
#include "platform/ui/windc.h"

namespace {

const std::vector<std::string> kAlignmentNames{"taLeftJustify", "taRightJustify", "taCenter"};
const std::vector<std::string> kLayoutNames{"tlTop", "tlCenter", "tlBottom"};

// Any alignment other than right or centre gives DT_LEFT.
constexpr uint32_t AlignmentFlag(TAlignment a)
{
    return a == taRightJustify ? DT_RIGHT : a == taCenter ? DT_CENTER : DT_LEFT;
}

}  // namespace

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FControlStyle |= csOpaque | csReplicatable;
    SetBounds(0, 0, 65, 17);
}

void TCustomLabel::SetAutoSize(bool Value)
{
    if (FAutoSize == Value) return;
    FAutoSize = Value;
    // AdjustBounds does nothing when AutoSize is off, so turning it off keeps the current size.
    AdjustBounds();
}

void TCustomLabel::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value) return;
    FAlignment = Value;
    Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value)
{
    if (FLayout == Value) return;
    FLayout = Value;
    Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value)
{
    if (FWordWrap == Value) return;
    FWordWrap = Value;
    // Wrapping changes the measured height; with it on, the current width is the wrap width.
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value)
{
    if (FShowAccelChar == Value) return;
    FShowAccelChar = Value;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetTransparent(bool Value)
{
    // Transparency is only the absence of csOpaque; there is no field of its own.
    if (Transparent() == Value) return;
    if (Value)
        FControlStyle &= ~csOpaque;
    else
        FControlStyle |= csOpaque;
    // Erasing: what was painted behind (or over) the old look must go.
    if (Visible()) InvalidateInParent(BoundsRect(), true);
}

void TCustomLabel::SetFocusControl(TWinControl* Value)
{
    if (FFocusControl == Value) return;
    if (FFocusControl != nullptr) FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    // Registered so Notification hears opRemove when Value is freed and drops the pointer.
    if (Value != nullptr) Value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent != nullptr && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::Loaded()
{
    TGraphicControl::Loaded();
    // Setters run while loading skipped AdjustBounds, so sizing is applied once here.
    AdjustBounds();
}

std::string TCustomLabel::GetLabelText() const
{
    return Caption();
}

uint32_t TCustomLabel::DrawTextFlags() const
{
    return DT_EXPANDTABS | (FWordWrap ? uint32_t{DT_WORDBREAK} : 0u) | AlignmentFlag(FAlignment);
}

void TCustomLabel::DoDrawText(TRect& Rect, uint32_t Flags)
{
    std::string text = GetLabelText();
    // An empty caption (or a lone prefix) still measures one line high.
    if ((Flags & DT_CALCRECT) != 0 && (text.empty() || (FShowAccelChar && text == "&"))) text += ' ';
    // With accelerators off, '&' is drawn literally instead of underlining the next character.
    if (!FShowAccelChar) Flags |= DT_NOPREFIX;
    TCanvas& canvas = Canvas();
    canvas.Font().Assign(Font());
    // Measuring skips the etched path, so a disabled label measures like an enabled one.
    if (Enabled() || (Flags & DT_CALCRECT) != 0) {
        DrawText(canvas.Handle(), text, &Rect, Flags);
        return;
    }
    // The etched look of disabled text: a light copy one pixel down and right, the
    // shadow colour in place.
    OffsetRect(Rect, 1, 1);
    canvas.Font().SetColor(clBtnHighlight);
    DrawText(canvas.Handle(), text, &Rect, Flags);
    OffsetRect(Rect, -1, -1);
    canvas.Font().SetColor(clBtnShadow);
    DrawText(canvas.Handle(), text, &Rect, Flags);
}

void TCustomLabel::Paint()
{
    TCanvas& canvas = Canvas();
    if (!Transparent()) {
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(Color());
        canvas.FillRect(ClientRect());
    }
    canvas.Brush().SetStyle(bsClear);
    TRect r = ClientRect();
    const uint32_t flags = DrawTextFlags();
    if (FLayout != tlTop) {
        TRect calc = r;
        DoDrawText(calc, flags | DT_CALCRECT);
        // Example: a label 40 high with text 16 high leaves a spare of 24, so tlBottom moves the
        // text down 24 and tlCenter moves it 12.
        const Integer spare = Height() - calc.Bottom;
        OffsetRect(r, 0, FLayout == tlBottom ? spare : spare / 2);
    }
    DoDrawText(r, flags);
    canvas.Brush().SetStyle(bsSolid);
}

void TCustomLabel::AdjustBounds()
{
    if ((ComponentState() & (csLoading | csReading)) != 0 || !FAutoSize) return;
    TRect r = ClientRect();
    // Measured on the screen: the label needs no form for its size.
    auto& canvas = static_cast<TControlCanvas&>(Canvas());
    HDC screen = GetDC(0);
    canvas.BindTo(screen);
    // Locked so the canvas stays on the screen DC while DoDrawText measures.
    canvas.Lock();
    try {
        DoDrawText(r, DT_EXPANDTABS | DT_CALCRECT | (FWordWrap ? uint32_t{DT_WORDBREAK} : 0u));
    } catch (...) {
        canvas.Unlock();
        ReleaseDC(0, screen);
        canvas.BindToControl();
        throw;
    }
    canvas.Unlock();
    ReleaseDC(0, screen);
    canvas.BindToControl();
    Integer x = Left();
    // Right-justified labels keep their right edge: left 10, width 65 and text 40 wide give x =
    // 35.
    if (FAlignment == taRightJustify) x += Width() - r.Right;
    // The client rectangle starts at 0,0, so the measured Right and Bottom are the new width and
    // height.
    SetBounds(x, Top(), r.Right, r.Bottom);
}

void TCustomLabel::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_TEXTCHANGED:
        Invalidate();
        AdjustBounds();
        return;
    case CM_FONTCHANGED:
        // The base class takes the new font first, so AdjustBounds measures with it.
        TGraphicControl::Dispatch(Message);
        AdjustBounds();
        return;
    case CM_DIALOGCHAR:
        // Only an enabled label with ShowAccelChar and a focusable FocusControl takes the key, and
        // Result 1 marks it handled. Otherwise Result is left alone and the base class does not
        // see the message.
        if (FFocusControl != nullptr && Enabled() && FShowAccelChar &&
            IsAccel(static_cast<char32_t>(Message.WParam), GetLabelText()) && FFocusControl->CanFocus()) {
            FFocusControl->SetFocus();
            Message.Result = 1;
        }
        return;
    default:
        TGraphicControl::Dispatch(Message);
    }
}

const TPropTable& TCustomLabel::PublishedProperties() const
{
    // Built once and chained to TControl's table so inherited properties come too; each entry ends
    // with its default.
    static const TPropTable table{
        &TControl::PublishedProperties(),
        {
            EnumProp("Alignment", "TAlignment", kAlignmentNames, &TCustomLabel::Alignment,
                     &TCustomLabel::SetAlignment, taLeftJustify),
            BoolProp("AutoSize", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize, true),
            EnumProp("Layout", "TTextLayout", kLayoutNames, &TCustomLabel::Layout, &TCustomLabel::SetLayout, tlTop),
            BoolProp("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar, true),
            BoolProp("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent, false),
            BoolProp("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap, false),
        }};
    return table;
}
