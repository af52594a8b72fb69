// TCustomListBox: painting the rows and the scroll bars, owner drawing, tab stops.
#include <algorithm>

#include "platform/rtl/sysutils.h"
#include "platform/ui/listbox.h"

// ---------------------------------------------------------------------------------------
// Painting

Integer TCustomListBox::ItemTextHeight() { return ItemTextExtent(Font(), "Ag").cy; }

Integer TCustomListBox::AverageCharWidth()
{
    // The width of all 52 letters divided by 52 gives the average, at least 1: 364 pixels gives 7.
    const Integer cx = ItemTextExtent(Font(), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").cx;
    return std::max<Integer>(1, static_cast<Integer>(Round(cx / 52.0L)));
}

std::vector<int32_t> TCustomListBox::TabStopPixels()
{
    // Dialog units are quarters of the average character width.
    const Integer avg = AverageCharWidth();
    std::vector<int32_t> pixels;
    // Each stop is scaled by the average width over 4, with a 64-bit product: a stop of 32 at
    // average 7 gives 56 pixels.
    for (int32_t stop : FTabStops) pixels.push_back(static_cast<int32_t>(static_cast<int64_t>(stop) * avg / 4));
    return pixels;
}

void TCustomListBox::PaintWindow(HDC DC)
{
    PaintItems(DC);
}

uint32_t TCustomListBox::RowState(Integer Index, bool Focused) const
{
    // With no current index, the focus mark goes on row 0.
    const Integer focusIndex = ItemIndex() >= 0 ? ItemIndex() : 0;
    uint32_t state = 0;
    if (FMultiSelect ? FList[Index].Selected : Index == FCurSel) state |= ODS_SELECTED;
    if (Focused && Index == focusIndex) state |= ODS_FOCUS;
    if (!Enabled()) state |= ODS_DISABLED;
    return state;
}

void TCustomListBox::PaintItems(HDC DC)
{
    const TRect client = ClientRect();
    const bool focused = Focused();
    Integer y = 0;
    // Rows are drawn from the top visible row until one reaches past the client's bottom edge.
    for (Integer i = FTopIndex; i < Count() && y < client.Bottom; ++i) {
        const TRect r = ItemRect(i);
        y = r.Bottom;
        PaintRow(DC, i, r, RowState(i, focused));
    }
    // Any space below the last row is filled with the control's background color.
    if (y < client.Bottom) {
        FCanvas.BindTo(DC);
        FCanvas.Brush().SetColor(Color());
        FCanvas.Brush().SetStyle(bsSolid);
        FCanvas.FillRect(Rect(0, y, client.Right, client.Bottom));
    }
    // An empty focused list still shows a focus mark the height of one row; owner drawing receives
    // it as item -1.
    if (Count() == 0 && focused) {
        const TRect r = Rect(0, 0, client.Right, ItemHeight());
        if (IsOwnerDraw()) {
            PaintRow(DC, -1, r, ODS_FOCUS);
        } else {
            FCanvas.BindTo(DC);
            FCanvas.DrawFocusRect(r);
        }
    }
}

void TCustomListBox::PaintRow(HDC DC, Integer Index, const TRect& R, uint32_t State)
{
    if (IsOwnerDraw()) {
        const TListItem* item = FList.At(Index);
        TDrawItemStruct ds{.CtlType = ODT_LISTBOX, .itemID = Index, .itemState = State, .hwndItem = Handle(),
                           .hDC = DC, .rcItem = R, .itemData = item != nullptr ? item->Data : 0};
        PerformDrawItem(*this, ds);
        return;
    }
    // Clipping to the row keeps long text from spilling into the next row; RestoreDC(-1) undoes
    // the matching SaveDC.
    SaveDC(DC);
    IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
    PaintStandardRow(DC, Index, R, State);
    RestoreDC(DC, -1);
}

void TCustomListBox::PaintStandardRow(HDC DC, Integer Index, const TRect& R, uint32_t State)
{
    FCanvas.BindTo(DC);
    const bool selected = (State & ODS_SELECTED) != 0;
    FCanvas.Font().Assign(Font());
    FCanvas.Brush().SetStyle(bsSolid);
    FCanvas.Brush().SetColor(selected ? clHighlight : Color());
    FCanvas.FillRect(R);
    // Disabled rows use gray text whether or not they are selected.
    FCanvas.Font().SetColor((State & ODS_DISABLED) != 0 ? clGrayText : selected ? clHighlightText : Font().Color());
    // The clear brush draws the text over the fill without a background box; the solid style is
    // restored afterwards.
    FCanvas.Brush().SetStyle(bsClear);
    const std::string text = ItemText(Index);
    if (FUseTabStops) {
        const std::vector<int32_t> stops = TabStopPixels();
        // The text is indented 2 pixels; tabs are expanded from the row's left edge, and no stops
        // gives a null array.
        TabbedTextOut(FCanvas.Handle(), R.Left + 2, R.Top, text, stops.empty() ? nullptr : stops.data(),
                      static_cast<int32_t>(stops.size()), R.Left);
    } else {
        FCanvas.TextOut(R.Left + 2, R.Top, text);
    }
    FCanvas.Brush().SetStyle(bsSolid);
    if ((State & ODS_FOCUS) != 0) FCanvas.DrawFocusRect(R);
}

void TCustomListBox::PaintScrollBars(HDC DC)
{
    LayoutScrollBars();
    FVScroll.Paint(DC);
    FHScroll.Paint(DC);
    // Where both bars show, the square where they meet is filled with the button face color.
    if (FVScrollVisible && FHScrollVisible) {
        const TRect corner = Rect(FVScroll.Bounds.Left, FHScroll.Bounds.Top, FVScroll.Bounds.Right,
                                  FHScroll.Bounds.Bottom);
        FillSolid(DC, corner, clBtnFace);
    }
}

// ---------------------------------------------------------------------------------------
// Owner drawing

void PaintOwnerDrawItem(TControlCanvas& Canvas, const TFont& Font, TColor Color, TDrawItemStruct& Draw,
                        const std::function<void(Integer, const TRect&, TOwnerDrawState)>& DrawItem)
{
    Canvas.BindTo(Draw.hDC);
    // The lock is released on every path, and a thrown exception is passed on after unlocking.
    Canvas.Lock();
    Canvas.Font().Assign(Font);
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(Color);
    if ((Draw.itemState & ODS_SELECTED) != 0) {
        Canvas.Brush().SetColor(clHighlight);
        Canvas.Font().SetColor(clHighlightText);
    }
    try {
        // A negative item ID, such as the focus row of an empty list, just gets the background
        // filled.
        if (Draw.itemID >= 0)
            DrawItem(Draw.itemID, Draw.rcItem, static_cast<TOwnerDrawState>(Draw.itemState));
        else
            Canvas.FillRect(Draw.rcItem);
        if ((Draw.itemState & ODS_FOCUS) != 0) DrawFocusRect(Canvas.Handle(), &Draw.rcItem);
    } catch (...) {
        Canvas.Unlock();
        throw;
    }
    Canvas.Unlock();
}

void PerformDrawItem(TWinControl& Control, TDrawItemStruct& Draw)
{
    SaveDC(Draw.hDC);
    // Clips drawing to the item's rectangle so a handler cannot paint outside its row.
    IntersectClipRect(Draw.hDC, Draw.rcItem.Left, Draw.rcItem.Top, Draw.rcItem.Right, Draw.rcItem.Bottom);
    Control.Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&Draw));
    RestoreDC(Draw.hDC, -1);
}

void MeasureOwnerDrawItem(TMeasureItemStruct& Measure, const std::function<void(Integer, Integer&)>& MeasureItem)
{
    Integer h = static_cast<Integer>(Measure.itemHeight);
    MeasureItem(Measure.itemID, h);
    // A measured height below 1 is raised to 1, so every row keeps some height.
    Measure.itemHeight = static_cast<uint32_t>(std::max(h, 1));
}

void DrawItemText(TCanvas& Canvas, const std::string& Text, const TRect& Rect, uint32_t Flags)
{
    TRect r = Rect;
    r.Left += 2;
    Canvas.Brush().SetStyle(bsClear);
    // Single-line and vertically centered; DT_NOPREFIX shows '&' as it is instead of as an
    // underline marker.
    DrawText(Canvas.Handle(), Text, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | Flags);
    Canvas.Brush().SetStyle(bsSolid);
}

void TCustomListBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State)
{
    // A handler takes over drawing completely: the default fill and text are skipped.
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    FCanvas.FillRect(Rect);
    // Rows at or beyond Count, such as in a virtual list being reset, get only the fill.
    if (Index < Count()) DrawItemText(FCanvas, ItemText(Index), Rect, FUseTabStops ? DT_EXPANDTABS : 0u);
}

void TCustomListBox::MeasureItem(Integer Index, Integer& Height)
{
    if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

// ---------------------------------------------------------------------------------------
// Painting messages

void TCustomListBox::LBSetTabStops(TMessage& Message)
{
    // A negative count is treated as 0, and the stops are copied so the caller's array need not
    // outlive the call.
    const auto count = std::max(static_cast<Integer>(Message.WParam), 0);
    const auto* stops = reinterpret_cast<const int32_t*>(Message.LParam);
    FTabStops.assign(stops, stops + count);
    Invalidate();
    Message.Result = 1;
}

void TCustomListBox::WMNCPaint(TMessage& Message)
{
    TWinControl::Dispatch(Message);
    // The base class paints the frame first; the scroll bars are then drawn into the DC passed in
    // WParam.
    PaintScrollBars(reinterpret_cast<HDC>(Message.WParam));
}

void TCustomListBox::CNDrawItem(TMessage& Message)
{
    // Connects CN_DRAWITEM to DrawItem, with the canvas already set up in the control's font and
    // colors.
    PaintOwnerDrawItem(FCanvas, Font(), Color(), *reinterpret_cast<TDrawItemStruct*>(Message.LParam),
                       [this](Integer Index, const TRect& R, TOwnerDrawState State) { DrawItem(Index, R, State); });
}

void TCustomListBox::CNMeasureItem(TMessage& Message)
{
    // Connects CN_MEASUREITEM to MeasureItem; the height starts at the value already in the
    // struct.
    MeasureOwnerDrawItem(*reinterpret_cast<TMeasureItemStruct*>(Message.LParam),
                         [this](Integer Index, Integer& Height) { MeasureItem(Index, Height); });
}
