// TCustomComboBox: painting the field and the button, owner drawing.
#include <algorithm>

#include "platform/ui/combobox.h"
#include "platform/ui/scrollbar.h"

namespace {
// The classic drop-down arrow: a solid triangle 7 pixels wide, tip down, centred.
void PaintDownArrow(HDC DC, const TRect& R, TColor Color)
{
    // cy sits one pixel above the centre. Row k runs from cx-3+k to cx+4-k, so the rows are 7, 5,
    // 3 and 1 pixels wide. For example, with cx = 10, row 0 covers x 7..13 and row 3 covers only x
    // 10.
    const Integer cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2 - 1;
    for (Integer k = 0; k < 4; ++k) FillSolid(DC, Rect(cx - 3 + k, cy + k, cx + 4 - k, cy + k + 1), Color);
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Painting

void TCustomComboBox::PaintWindow(HDC DC)
{
    // The whole client area is filled first, with the button face colour when disabled. This
    // colour shows through the one-pixel margin that PaintField leaves around the field; the field
    // and button are then drawn over it.
    const TRect client = ClientRect();
    FillSolid(DC, client, Enabled() ? Color() : clBtnFace);
    PaintField(DC);
    PaintButton(DC);
}

void TCustomComboBox::PaintButton(HDC DC)
{
    // The csSimple style has no button, so nothing is drawn.
    if (FStyle == csSimple) return;
    TRect b = ButtonRect();
    FillSolid(DC, b, clBtnFace);
    // While the list is dropped down, the button is drawn flat: four one-pixel clBtnShadow lines
    // on the top, left, right and bottom edges replace the raised edge.
    const bool pushed = FDroppedDown;
    if (pushed) {
        FillSolid(DC, Rect(b.Left, b.Top, b.Right, b.Top + 1), clBtnShadow);
        FillSolid(DC, Rect(b.Left, b.Top, b.Left + 1, b.Bottom), clBtnShadow);
        FillSolid(DC, Rect(b.Right - 1, b.Top, b.Right, b.Bottom), clBtnShadow);
        FillSolid(DC, Rect(b.Left, b.Bottom - 1, b.Right, b.Bottom), clBtnShadow);
    } else {
        // DrawEdge gets a copy, so b stays as ButtonRect returned it for the arrow below.
        TRect edge = b;
        DrawEdge(DC, &edge, EDGE_RAISED, BF_RECT);
    }
    TRect arrow = b;
    // The pressed look moves the arrow one pixel right and one pixel down.
    if (pushed) OffsetRect(arrow, 1, 1);
    PaintDownArrow(DC, arrow, Enabled() ? clBtnText : clGrayText);
}

void TCustomComboBox::PaintField(HDC DC)
{
    // Shrinking by one pixel on every side leaves a margin of the background that PaintWindow
    // filled.
    TRect field = FieldRect();
    InflateRect(field, -1, -1);
    // The highlighted, focused look is used only for styles other than csDropDown and csSimple,
    // and only while the list is closed.
    const bool focused = Focused() && !FDroppedDown && FStyle != csDropDown && FStyle != csSimple;
    if (IsOwnerDraw()) {
        // When no item comes back, itemData is passed as 0; itemID is FItemIndex either way.
        const TListItem* item = FList.At(FItemIndex);
        // ODS_COMBOBOXEDIT marks this as the edit field rather than a list row. Selected and focus
        // are added together when focused, and disabled when the control is not enabled.
        const uint32_t state =
            ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0u) | (Enabled() ? 0u : ODS_DISABLED);
        TDrawItemStruct ds{.CtlType = ODT_COMBOBOX, .itemID = FItemIndex, .itemState = state, .hwndItem = Handle(),
                           .hDC = DC, .rcItem = field, .itemData = item != nullptr ? item->Data : 0};
        // Owner drawing takes the whole field, so the default fill and text below are skipped.
        PerformDrawItem(*this, ds);
        return;
    }
    // The canvas is bound to the DC passed in, so it shares that DC's surface, origin, clip and
    // transform.
    FCanvas.BindTo(DC);
    FCanvas.Font().Assign(Font());
    FCanvas.Brush().SetStyle(bsSolid);
    // The background is highlight when focused, otherwise the control colour, or the button face
    // when disabled. For the text colour, disabled gray comes before the focused highlight.
    FCanvas.Brush().SetColor(focused ? clHighlight : Enabled() ? Color() : clBtnFace);
    FCanvas.FillRect(field);
    FCanvas.Font().SetColor(!Enabled() ? clGrayText : focused ? clHighlightText : Font().Color());
    // A clear brush stops DrawText from filling behind the glyphs. The brush is set back to solid
    // afterwards for later users of FCanvas.
    FCanvas.Brush().SetStyle(bsClear);
    TRect text = field;
    // The text starts 2 pixels in from the inset field.
    text.Left += 2;
    DrawText(FCanvas.Handle(), Text(), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    FCanvas.Brush().SetStyle(bsSolid);
    // The focus rectangle goes on the same inset rectangle, after the text.
    if (focused) FCanvas.DrawFocusRect(field);
}

// ---------------------------------------------------------------------------------------
// Owner drawing

void TCustomComboBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State)
{
    // A handler replaces the default fill-and-text drawing completely.
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    FCanvas.FillRect(Rect);
    DrawItemText(FCanvas, ItemText(Index), Rect);
}

void TCustomComboBox::MeasureItem(Integer Index, Integer& Height)
{
    // Without a handler, Height keeps the value the caller passed in.
    if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

// ---------------------------------------------------------------------------------------
// Owner-drawing messages

void TCustomComboBox::CBItemHeight(TMessage& Message)
{
    // A set request takes the height from LParam. Any other message routed here is answered with
    // the current ItemHeight in Result.
    if (Message.Msg == CB_SETITEMHEIGHT)
        SetItemHeight(static_cast<Integer>(Message.LParam));
    else
        Message.Result = ItemHeight();
}

void TCustomComboBox::CNDrawItem(TMessage& Message)
{
    // LParam carries the draw-item structure. PaintOwnerDrawItem gets the canvas, font and colour,
    // and calls back into DrawItem through the lambda.
    PaintOwnerDrawItem(FCanvas, Font(), Color(), *reinterpret_cast<TDrawItemStruct*>(Message.LParam),
                       [this](Integer Index, const TRect& R, TOwnerDrawState State) { DrawItem(Index, R, State); });
}

void TCustomComboBox::CNMeasureItem(TMessage& Message)
{
    // LParam carries the measure-item structure, and the height is obtained through MeasureItem.
    MeasureOwnerDrawItem(*reinterpret_cast<TMeasureItemStruct*>(Message.LParam),
                         [this](Integer Index, Integer& Height) { MeasureItem(Index, Height); });
}
