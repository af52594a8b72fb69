// TCustomListBox: row geometry, scrolling and the scroll bars in the border.
#include <algorithm>

#include "platform/ui/forms.h"
#include "platform/ui/listbox.h"
#include "platform/ui/sysmetrics.h"

// ---------------------------------------------------------------------------------------
// Geometry

void TCustomListBox::SetTopIndex(Integer Value)
{
    // Only negative values are clamped here. LBTopIndex reads the index back from the message,
    // clamps it to MaxTopIndex and skips the repaint when the top row is unchanged.
    Perform(LB_SETTOPINDEX, static_cast<WPARAM>(std::max(Value, 0)), 0);
}

Integer TCustomListBox::ItemHeight() const
{
    // Standard and virtual styles take the height from the current text on every call, and ignore
    // FItemHeight. The const_cast is there because ItemTextHeight is not const.
    return FStyle == lbStandard || FStyle == lbVirtual ? const_cast<TCustomListBox*>(this)->ItemTextHeight()
                                                       : FItemHeight;
}

void TCustomListBox::SetItemHeight(Integer Value)
{
    // Zero, negative and unchanged values are ignored.
    if (Value <= 0 || Value == FItemHeight) return;
    FItemHeight = Value;
    // For standard and virtual styles the value is only stored, because ItemHeight does not read
    // it in those styles.
    if (IsOwnerDraw()) {
        // The variable style overwrites every per-item height, so heights set earlier through
        // LB_SETITEMHEIGHT for single items are lost.
        if (FStyle == lbOwnerDrawVariable)
            for (TListItem& item : FList) item.Height = Value;
        UpdateScrollBars();
        Invalidate();
    }
}

Integer TCustomListBox::RowHeight(Integer Index) const
{
    if (FStyle == lbOwnerDrawVariable) {
        // At returns null for an index outside the list. That case, and a non-positive stored
        // height, falls back to FItemHeight.
        const TListItem* item = FList.At(Index);
        return item != nullptr && item->Height > 0 ? item->Height : FItemHeight;
    }
    return ItemHeight();
}

Integer TCustomListBox::VisibleRows() const
{
    const Integer h = ClientHeight();
    // Counts the whole rows that fit, at least 1. For example, a client height of 100 with
    // 16-pixel rows gives 6. The inner max keeps a zero height from dividing by zero.
    if (FStyle != lbOwnerDrawVariable) return std::max(1, h / std::max(1, ItemHeight()));
    Integer rows = 0, y = 0;
    // Counts only the rows that are fully visible from FTopIndex. A partly shown last row is not
    // counted.
    for (Integer i = FTopIndex; i < Count(); ++i) {
        y += RowHeight(i);
        if (y > h) break;
        ++rows;
    }
    return std::max(rows, 1);
}

Integer TCustomListBox::MaxTopIndex() const
{
    const Integer h = ClientHeight();
    // For fixed rows this is the count minus one page. For example, 20 items with 6 rows per page
    // gives 14, and the result is never negative.
    if (FStyle != lbOwnerDrawVariable) return std::max(0, Count() - std::max(1, h / std::max(1, ItemHeight())));
    // Walks back from the end while the previous row still fits, so i ends at the first row of the
    // last full page. For example, heights 10, 20, 30 in a 45-pixel client stop at i = 2, since 30
    // + 20 is more than 45.
    Integer y = 0, i = Count();
    while (i > 0 && y + RowHeight(i - 1) <= h) y += RowHeight(--i);
    // When even the last row is taller than the client, i stays at Count(), which this caps to the
    // last index. An empty list gives 0.
    return std::min(i, std::max(Count() - 1, 0));
}

TRect TCustomListBox::ItemRect(Integer Index) const
{
    // Indexes below 0 or past the end give an empty rect. The one exception is index 0 on an empty
    // list, which still gets a row-sized rect at the top.
    if (Index < 0 || (Index >= Count() && !(Index == 0 && Count() == 0))) return TRect{};
    Integer y = 0;
    if (FStyle == lbOwnerDrawVariable) {
        // Sums the row heights between the top row and Index. Rows above the top row get a
        // negative y.
        for (Integer i = FTopIndex; i < Index; ++i) y += RowHeight(i);
        for (Integer i = Index; i < FTopIndex; ++i) y -= RowHeight(i);
    } else {
        // For example, index 5 with top row 2 and 16-pixel rows gives y = 48.
        y = (Index - FTopIndex) * ItemHeight();
    }
    // The row is as wide as the horizontal extent when that exceeds the client, and is shifted
    // left by the horizontal scroll offset.
    const Integer width = std::max(ClientWidth(), FHorzExtent);
    return Rect(-FHorzPos, y, width - FHorzPos, y + RowHeight(Index));
}

Integer TCustomListBox::ItemAtPos(const TPoint& Pos, bool Existing) const
{
    if (PtInRect(ClientRect(), Pos)) {
        Integer y = 0;
        // Walks the visible rows, adding heights, until it reaches the row that contains the
        // point.
        for (Integer i = FTopIndex; i < Count(); ++i) {
            y += RowHeight(i);
            if (Pos.Y < y) return i;
        }
    }
    // A point outside the client, or below the last row, gives -1 when Existing is true, and
    // Count() otherwise.
    return Existing ? -1 : Count();
}

void TCustomListBox::MakeVisible(Integer Index)
{
    if (Index < 0 || Index >= Count()) return;
    Integer top = FTopIndex;
    // When the item is above the view, scrolling up puts it at the top.
    if (Index < top) {
        top = Index;
    } else {
        const Integer h = ClientHeight();
        Integer y = 0;
        // When scrolling down, sums the heights from the top row through Index, then drops rows
        // off the top until the rest fits. A row taller than the client ends up as the top row.
        for (Integer i = top; i <= Index; ++i) y += RowHeight(i);
        while (y > h && top < Index) y -= RowHeight(top++);
    }
    // SetTopIndex and the top-index handler apply the MaxTopIndex limit.
    if (top != FTopIndex) SetTopIndex(top);
}

void TCustomListBox::UpdateScrollBars()
{
    TRect border = Rect(0, 0, Width(), Height());
    // The base-class call, which WMNCCalcSize also makes before it subtracts the bars, gives the
    // area inside the border with no scroll bars taken off.
    TMessage calc{WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&border), 0};
    TWinControl::Dispatch(calc);
    const Integer innerW = std::max(0, border.Width()), innerH = std::max(0, border.Height());
    Integer content = 0;
    if (FStyle == lbOwnerDrawVariable)
        for (Integer i = 0; i < Count(); ++i) content += RowHeight(i);
    else
        content = Count() * ItemHeight();
    // The vertical bar's width is used as the thickness of both bars.
    const Integer sb = GetSystemMetrics(SM_CXVSCROLL);
    bool v = false, h = false;
    // Two passes are needed because each bar takes space from the other. For example, a horizontal
    // bar can shorten the height enough that vertical scrolling becomes needed.
    for (int pass = 0; pass < 2; ++pass) {
        v = content > innerH - (h ? sb : 0);
        h = FHorzExtent > innerW - (v ? sb : 0);
    }
    if (v != FVScrollVisible || h != FHScrollVisible) {
        FVScrollVisible = v;
        FHScrollVisible = h;
        InvalidateFrame();
        Invalidate();
    }
    // Re-clamps the top row and the horizontal offset to the current limits, for example after
    // items were removed or rows shrank.
    FTopIndex = std::clamp(FTopIndex, 0, MaxTopIndex());
    FHorzPos = std::clamp(FHorzPos, 0, std::max(0, FHorzExtent - ClientWidth()));
    LayoutScrollBars();
    InvalidateFrame();
}

void TCustomListBox::LayoutScrollBars()
{
    const TRect m = NonClientMargins();
    const Integer sb = GetSystemMetrics(SM_CXVSCROLL);
    // The bars sit in the margin just right of and just below the client area. The horizontal bar
    // spans only the client width, so the corner stays uncovered.
    const TRect client = Rect(m.Left, m.Top, Width() - m.Right, Height() - m.Bottom);
    FVScroll.Bounds = FVScrollVisible ? Rect(client.Right, client.Top, client.Right + sb, client.Bottom) : TRect{};
    FHScroll.Bounds = FHScrollVisible ? Rect(client.Left, client.Bottom, client.Right, client.Bottom + sb) : TRect{};
    // The vertical bar counts in items, and its page is the size of the last page. For example, 20
    // items with a maximum top of 14 give a page of 6.
    FVScroll.Range = Count();
    FVScroll.Page = Count() - MaxTopIndex();
    FVScroll.Position = FTopIndex;
    // The horizontal bar counts in pixels and steps by one average character width.
    FHScroll.Range = FHorzExtent;
    FHScroll.Page = std::max(1, ClientWidth());
    FHScroll.Position = FHorzPos;
    FHScroll.LineStep = AverageCharWidth();
}

bool TCustomListBox::ScrollBarPress(const TPoint& P)
{
    // Lays the bars out again so that the hit test uses the current bounds.
    LayoutScrollBars();
    TClassicScrollBar* bar = FVScrollVisible && PtInRect(FVScroll.Bounds, P)   ? &FVScroll
                             : FHScrollVisible && PtInRect(FHScroll.Bounds, P) ? &FHScroll
                                                                               : nullptr;
    if (bar == nullptr) return false;
    // MouseDown returns the bar's new position, and the view follows it right away.
    const Integer pos = bar->MouseDown(P);
    FScrollTracking = bar;
    ScrollBarTo(*bar, pos);
    // Captures the mouse so that moves and the release outside the control still arrive here.
    SetMouseCapture(true);
    InvalidateFrame();
    return true;
}

void TCustomListBox::ScrollBarTo(const TClassicScrollBar& Bar, Integer Pos)
{
    // The horizontal position goes through WM_HSCROLL in LParam, which WMHScroll clamps.
    if (&Bar == &FVScroll)
        SetTopIndex(Pos);
    else
        Perform(WM_HSCROLL, 0, Pos);
}

bool TCustomListBox::ScrollBarMouse(TMessage& Message)
{
    const TRect m = NonClientMargins();
    // LParam is in client coordinates. Adding the margins gives window coordinates, which the bar
    // bounds use.
    const TPoint p = Point(LParamX(Message.LParam) + m.Left, LParamY(Message.LParam) + m.Top);  // window
    // Returns false for a press off both bars, so the caller can handle it as a normal press.
    if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) return ScrollBarPress(p);
    if (FScrollTracking == nullptr) return false;
    // Only a drag of the thumb follows the pointer.
    if (Message.Msg == WM_MOUSEMOVE && FScrollTracking->TrackingPart() == TClassicScrollBar::spThumb) {
        ScrollBarTo(*FScrollTracking, FScrollTracking->MouseMove(p));
    } else if (Message.Msg == WM_LBUTTONUP) {
        FScrollTracking->MouseUp();
        FScrollTracking = nullptr;
        SetMouseCapture(false);
        InvalidateFrame();
    }
    // While a bar is tracking, every mouse message is reported as handled.
    return true;
}

// ---------------------------------------------------------------------------------------
// Scrolling messages

void TCustomListBox::Scrolled()
{
    // The shared last steps after the top row or the horizontal offset has changed.
    LayoutScrollBars();
    InvalidateFrame();
    Invalidate();
}

void TCustomListBox::LBTopIndex(TMessage& Message)
{
    if (Message.Msg == LB_GETTOPINDEX) {
        Message.Result = FTopIndex;
        return;
    }
    const Integer top = std::clamp(MessageIndex(Message), 0, MaxTopIndex());
    if (top == FTopIndex) return;
    FTopIndex = top;
    Scrolled();
}

void TCustomListBox::LBHorizontalExtent(TMessage& Message)
{
    if (Message.Msg == LB_GETHORIZONTALEXTENT) {
        Message.Result = FHorzExtent;
        return;
    }
    // A negative extent is stored as 0. The bars are recomputed because the horizontal bar may
    // appear or disappear.
    FHorzExtent = std::max(MessageIndex(Message), 0);
    UpdateScrollBars();
    Invalidate();
}

void TCustomListBox::WMHScroll(TMessage& Message)
{
    // LParam holds an absolute pixel offset, limited to the range from 0 to the extent minus the
    // client width.
    const Integer pos = std::clamp(static_cast<Integer>(Message.LParam), 0, std::max(0, FHorzExtent - ClientWidth()));
    if (pos == FHorzPos) return;
    FHorzPos = pos;
    Scrolled();
}

void TCustomListBox::LBGetItemRect(TMessage& Message)
{
    const Integer index = MessageIndex(Message);
    // The index is checked against the list, so the empty-list case in ItemRect is not reached
    // here. LParam must point to a TRect.
    if (FList.At(index) == nullptr) {
        Message.Result = LB_ERR;
        return;
    }
    *reinterpret_cast<TRect*>(Message.LParam) = ItemRect(index);
    Message.Result = 1;
}

void TCustomListBox::LBItemFromPoint(TMessage& Message)
{
    const TPoint p = Point(LParamX(Message.LParam), LParamY(Message.LParam));
    const Integer i = ItemAtPos(p, true);
    // For a point on no row, the high word is 1 and the low word holds the last index, or 0 when
    // the list is empty.
    Message.Result = i >= 0 ? i : (static_cast<LRESULT>(1) << 16) | std::max(0, Count() - 1);
}

void TCustomListBox::LBItemHeight(TMessage& Message)
{
    const Integer index = MessageIndex(Message);
    if (Message.Msg == LB_GETITEMHEIGHT) {
        // Fixed-height styles ignore the index.
        Message.Result = FStyle == lbOwnerDrawVariable ? RowHeight(index) : ItemHeight();
        return;
    }
    // Only the low 16 bits are read, and heights from 1 to 255 are accepted.
    const auto h = static_cast<Integer>(Message.LParam & 0xFFFF);
    if (h <= 0 || h > 255) {
        Message.Result = LB_ERR;
        return;
    }
    // In fixed styles, or with a negative index, this sets the shared height. An index past the
    // end of a variable list changes no height but still recomputes the bars.
    if (FStyle != lbOwnerDrawVariable || index < 0) {
        SetItemHeight(h);
        return;
    }
    if (TListItem* item = FList.At(index)) item->Height = h;
    UpdateScrollBars();
    Invalidate();
}

void TCustomListBox::WMSetRedraw(TMessage& Message)
{
    // A zero WParam does nothing. A non-zero one recomputes the bars and repaints.
    if (Message.WParam == 0) return;
    UpdateScrollBars();
    Invalidate();
}

void TCustomListBox::WMNCCalcSize(TMessage& Message)
{
    TWinControl::Dispatch(Message);
    auto* r = reinterpret_cast<TRect*>(Message.LParam);
    const Integer sb = GetSystemMetrics(SM_CXVSCROLL);
    // Takes off each visible bar's thickness without letting the rect turn inside out.
    if (FVScrollVisible) r->Right = std::max(r->Left, r->Right - sb);
    if (FHScrollVisible) r->Bottom = std::max(r->Top, r->Bottom - sb);
}

void TCustomListBox::WMMouseWheel(TMessage& Message)
{
    TControl::Dispatch(Message);
    // When the base handler already reported the wheel as handled, the list does not scroll. A
    // positive notch count moves the top row up; for example, 1 notch at 3 lines per notch moves
    // it up by 3.
    if (Message.Result != 0) return;
    SetTopIndex(FTopIndex - WheelNotches(Message) * Mouse->WheelScrollLines());
    Message.Result = 1;
}
