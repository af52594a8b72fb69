#include "platform/ui/listbox.h"

#include <algorithm>

#include "platform/rtl/sysutils.h"
#include "platform/ui/forms.h"
#include "platform/ui/sysmetrics.h"

namespace {
bool StartsWithNoCase(const std::string& Text, const std::string& Prefix)
{
    return Text.size() >= Prefix.size() && CompareText(std::string_view(Text).substr(0, Prefix.size()), Prefix) == 0;
}

template <class F>
auto WithScratchCanvas(const TFont& Font, F Fn)
{
    TBitmap scratch;
    scratch.SetSize(1, 1);
    scratch.Canvas().Font().Assign(Font);
    return Fn(scratch.Canvas());
}
}  // namespace

// ---------------------------------------------------------------------------------------
// TListBoxStrings

TListBoxStrings::TListBoxStrings(TCustomListBox* ListBox)
    : TItemStrings(ListBox,
                   {LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_FINDSTRINGEXACT, LB_GETITEMDATA,
                    LB_SETITEMDATA},
                   "list box"),
      FListBox(ListBox)
{
}

Integer TListBoxStrings::Count() const { return FListBox->Count(); }

std::string TListBoxStrings::Get(Integer Index) const
{
    CheckIndex(Index);
    return FListBox->ItemText(Index);
}

Integer TListBoxStrings::SelectedIndex() const { return FListBox->ItemIndex(); }
void TListBoxStrings::SetSelectedIndex(Integer Index) { FListBox->SetItemIndex(Index); }

void TListBoxStrings::Exchange(Integer Index1, Integer Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    if (Index1 == Index2) return;
    BeginUpdate();
    const std::string s1 = Get(Index1), s2 = Get(Index2);
    TObject* o1 = GetObject(Index1);
    TObject* o2 = GetObject(Index2);
    Put(Index1, s2);
    PutObject(Index1, o2);
    Put(Index2, s1);
    PutObject(Index2, o1);
    EndUpdate();
}

void TListBoxStrings::Move(Integer CurIndex, Integer NewIndex)
{
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    if (CurIndex == NewIndex) return;
    BeginUpdate();
    const std::string s = Get(CurIndex);
    TObject* o = GetObject(CurIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, s, o);
    EndUpdate();
}

void TListBoxStrings::BeginUpdate()
{
    if (FUpdateCount++ == 0) FListBox->Perform(WM_SETREDRAW, 0, 0);
}

void TListBoxStrings::EndUpdate()
{
    if (FUpdateCount == 0) return;
    if (--FUpdateCount == 0) FListBox->Perform(WM_SETREDRAW, 1, 0);
}

// ---------------------------------------------------------------------------------------
// TCustomListBox: construction and properties

TCustomListBox::TCustomListBox(TComponent* AOwner) : TWinControl(AOwner)
{
    FItems = std::make_unique<TListBoxStrings>(this);
    FControlStyle = csCaptureMouse | csSetCaption | csDoubleClicks | csOpaque;
    SetBounds(0, 0, 121, 97);
    SetColor(clWindow);
    SetTabStop(true);
}

TCustomListBox::~TCustomListBox()
{
    Destroying();
}

bool TCustomListBox::CanFocus() const { return TWinControl::CanFocus(); }

TCanvas& TCustomListBox::Canvas()
{
    if (FCanvas.LockCount() == 0) FCanvas.BindToControl();
    return FCanvas;
}

void TCustomListBox::Loaded()
{
    TWinControl::Loaded();
    if (FLoadedIndex >= 0) SetItemIndex(FLoadedIndex);
    FLoadedIndex = -1;
}

void TCustomListBox::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.Style |= LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
    if (FBorderStyle == bsSingle) Params.Style |= WS_BORDER;
    if (FSorted) Params.Style |= LBS_SORT;
    if (FUseTabStops) Params.Style |= LBS_USETABSTOPS;
    if (FMultiSelect) Params.Style |= FExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
    if (FStyle == lbOwnerDrawFixed || FStyle == lbVirtualOwnerDraw) Params.Style |= LBS_OWNERDRAWFIXED;
    if (FStyle == lbOwnerDrawVariable) Params.Style |= LBS_OWNERDRAWVARIABLE;
    if (IsVirtual()) Params.Style |= LBS_NODATA;
}

Integer TCustomListBox::Count() const { return static_cast<Integer>(FList.size()); }
Integer TCustomListBox::NativeCount() const { return Count(); }

void TCustomListBox::SetCount(Integer Value)
{
    if (IsVirtual()) Perform(LB_SETCOUNT, static_cast<WPARAM>(std::max(Value, 0)), 0);
}

TCustomListBox::TItem* TCustomListBox::ItemPtr(Integer Index)
{
    return Index >= 0 && Index < Count() ? &FList[static_cast<size_t>(Index)] : nullptr;
}

const TCustomListBox::TItem* TCustomListBox::ItemPtr(Integer Index) const
{
    return Index >= 0 && Index < Count() ? &FList[static_cast<size_t>(Index)] : nullptr;
}

std::string TCustomListBox::ItemText(Integer Index) const
{
    const TItem* item = ItemPtr(Index);
    if (item == nullptr) return {};
    if (IsVirtual()) {
        std::string s;
        if (OnData) OnData(const_cast<TCustomListBox*>(this), Index, s);
        return s;
    }
    return item->Text;
}

Integer TCustomListBox::ItemIndex() const
{
    return FMultiSelect ? FCaret : FCurSel;
}

void TCustomListBox::SetItemIndex(Integer Value)
{
    if ((ComponentState() & csLoading) != 0) {
        FLoadedIndex = Value;
        return;
    }
    if (ItemIndex() == Value) return;
    if (FMultiSelect)
        Perform(LB_SETCARETINDEX, static_cast<WPARAM>(Value), 0);
    else
        Perform(LB_SETCURSEL, static_cast<WPARAM>(Value), 0);
}

bool TCustomListBox::Selected(Integer Index) const
{
    if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
    return FMultiSelect ? FList[static_cast<size_t>(Index)].Selected : Index == FCurSel;
}

void TCustomListBox::SetSelected(Integer Index, bool Value)
{
    if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
    if (FMultiSelect)
        Perform(LB_SETSEL, Value ? 1 : 0, Index);
    else if (Value)
        SetItemIndex(Index);
    else if (FCurSel == Index)
        SetItemIndex(-1);
}

Integer TCustomListBox::SelCount() const
{
    if (!FMultiSelect) return -1;
    return static_cast<Integer>(std::count_if(FList.begin(), FList.end(), [](const TItem& i) { return i.Selected; }));
}

void TCustomListBox::ClearSelection()
{
    if (FMultiSelect)
        Perform(LB_SETSEL, 0, -1);
    else
        SetItemIndex(-1);
}

void TCustomListBox::SelectAll()
{
    if (FMultiSelect) Perform(LB_SETSEL, 1, -1);
}

void TCustomListBox::SetTopIndex(Integer Value)
{
    Perform(LB_SETTOPINDEX, static_cast<WPARAM>(std::max(Value, 0)), 0);
}

Integer TCustomListBox::ItemTextHeight()
{
    return WithScratchCanvas(Font(), [](TCanvas& c) { return c.TextHeight("Ag"); });
}

Integer TCustomListBox::AverageCharWidth()
{
    const Integer cx = WithScratchCanvas(
        Font(), [](TCanvas& c) { return c.TextWidth("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"); });
    return std::max<Integer>(1, static_cast<Integer>(Round(cx / 52.0L)));
}

Integer TCustomListBox::ItemHeight() const
{
    return FStyle == lbStandard || FStyle == lbVirtual ? const_cast<TCustomListBox*>(this)->ItemTextHeight()
                                                       : FItemHeight;
}

void TCustomListBox::SetItemHeight(Integer Value)
{
    if (Value <= 0 || Value == FItemHeight) return;
    FItemHeight = Value;
    if (IsOwnerDraw()) {
        if (FStyle == lbOwnerDrawVariable)
            for (TItem& item : FList) item.Height = Value;
        UpdateScrollBars();
        Invalidate();
    }
}

void TCustomListBox::SetStyle(TListBoxStyle Value)
{
    if (FStyle == Value) return;
    const bool wasVirtual = IsVirtual();
    FStyle = Value;
    if (wasVirtual != IsVirtual()) Perform(LB_RESETCONTENT, 0, 0);
    for (Integer i = 0; i < Count(); ++i) {
        FList[static_cast<size_t>(i)].Height = FItemHeight;
        if (FStyle == lbOwnerDrawVariable) MeasureItem(i, FList[static_cast<size_t>(i)].Height);
    }
    RecreateWnd();
    UpdateScrollBars();
    Invalidate();
}

void TCustomListBox::SetMultiSelect(bool Value)
{
    if (FMultiSelect == Value) return;
    FMultiSelect = Value;
    for (TItem& item : FList) item.Selected = false;
    if (Value && FCurSel >= 0) FList[static_cast<size_t>(FCurSel)].Selected = true;
    FCaret = FAnchor = FCurSel;
    if (!Value) FCurSel = -1;
    RecreateWnd();
    Invalidate();
}

void TCustomListBox::SetExtendedSelect(bool Value)
{
    if (FExtendedSelect == Value) return;
    FExtendedSelect = Value;
    RecreateWnd();
}

void TCustomListBox::SetSorted(bool Value)
{
    if (FSorted == Value) return;
    FSorted = Value;
    if (Value && !IsVirtual()) {
        std::stable_sort(FList.begin(), FList.end(),
                         [](const TItem& a, const TItem& b) { return CompareText(a.Text, b.Text) < 0; });
        FCurSel = FCaret = FAnchor = -1;
        Invalidate();
    }
    RecreateWnd();
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    RecreateWnd();
    InvalidateFrame();
    UpdateScrollBars();
    Invalidate();
}

void TCustomListBox::SetUseTabStops(bool Value)
{
    if (FUseTabStops == Value) return;
    FUseTabStops = Value;
    RecreateWnd();
    Invalidate();
}

void TCustomListBox::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    const bool resized = AWidth != Width() || AHeight != Height();
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (resized) {
        UpdateScrollBars();
        InvalidateFrame();
    }
}

void TCustomListBox::FontChanged()
{
    TWinControl::FontChanged();
    UpdateScrollBars();
    Invalidate();
}

// ---------------------------------------------------------------------------------------
// Geometry and scrolling

Integer TCustomListBox::RowHeight(Integer Index) const
{
    if (FStyle == lbOwnerDrawVariable) {
        const TItem* item = ItemPtr(Index);
        return item != nullptr && item->Height > 0 ? item->Height : FItemHeight;
    }
    return ItemHeight();
}

Integer TCustomListBox::VisibleRows() const
{
    const Integer h = ClientHeight();
    if (FStyle != lbOwnerDrawVariable) return std::max(1, h / std::max(1, ItemHeight()));
    Integer rows = 0, y = 0;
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
    if (FStyle != lbOwnerDrawVariable) return std::max(0, Count() - std::max(1, h / std::max(1, ItemHeight())));
    Integer y = 0, i = Count();
    while (i > 0 && y + RowHeight(i - 1) <= h) y += RowHeight(--i);
    return std::min(i, std::max(Count() - 1, 0));
}

TRect TCustomListBox::ItemRect(Integer Index) const
{
    if (Index < 0 || (Index >= Count() && !(Index == 0 && Count() == 0))) return TRect{};
    Integer y = 0;
    if (FStyle == lbOwnerDrawVariable) {
        for (Integer i = FTopIndex; i < Index; ++i) y += RowHeight(i);
        for (Integer i = Index; i < FTopIndex; ++i) y -= RowHeight(i);
    } else {
        y = (Index - FTopIndex) * ItemHeight();
    }
    const Integer width = std::max(ClientWidth(), FHorzExtent);
    return Rect(-FHorzPos, y, width - FHorzPos, y + RowHeight(Index));
}

Integer TCustomListBox::ItemAtPos(const TPoint& Pos, bool Existing) const
{
    if (PtInRect(ClientRect(), Pos)) {
        Integer y = 0;
        for (Integer i = FTopIndex; i < Count(); ++i) {
            y += RowHeight(i);
            if (Pos.Y < y) return i;
        }
    }
    return Existing ? -1 : Count();
}

void TCustomListBox::MakeVisible(Integer Index)
{
    if (Index < 0 || Index >= Count()) return;
    Integer top = FTopIndex;
    if (Index < top) {
        top = Index;
    } else {
        const Integer h = ClientHeight();
        Integer y = 0;
        for (Integer i = top; i <= Index; ++i) y += RowHeight(i);
        while (y > h && top < Index) y -= RowHeight(top++);
    }
    if (top != FTopIndex) SetTopIndex(top);
}

void TCustomListBox::UpdateScrollBars()
{
    TRect border = Rect(0, 0, Width(), Height());
    TMessage calc{WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&border), 0};
    TWinControl::Dispatch(calc);
    const Integer innerW = std::max(0, border.Width()), innerH = std::max(0, border.Height());
    Integer content = 0;
    if (FStyle == lbOwnerDrawVariable)
        for (Integer i = 0; i < Count(); ++i) content += RowHeight(i);
    else
        content = Count() * ItemHeight();
    const Integer sb = GetSystemMetrics(SM_CXVSCROLL);
    bool v = false, h = false;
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
    FTopIndex = std::clamp(FTopIndex, 0, MaxTopIndex());
    FHorzPos = std::clamp(FHorzPos, 0, std::max(0, FHorzExtent - ClientWidth()));
    LayoutScrollBars();
    InvalidateFrame();
}

void TCustomListBox::LayoutScrollBars()
{
    const TRect m = NonClientMargins();
    const Integer sb = GetSystemMetrics(SM_CXVSCROLL);
    const TRect client = Rect(m.Left, m.Top, Width() - m.Right, Height() - m.Bottom);
    FVScroll.Bounds = FVScrollVisible ? Rect(client.Right, client.Top, client.Right + sb, client.Bottom) : TRect{};
    FHScroll.Bounds = FHScrollVisible ? Rect(client.Left, client.Bottom, client.Right, client.Bottom + sb) : TRect{};
    FVScroll.Range = Count();
    FVScroll.Page = Count() - MaxTopIndex();
    FVScroll.Position = FTopIndex;
    FHScroll.Range = FHorzExtent;
    FHScroll.Page = std::max(1, ClientWidth());
    FHScroll.Position = FHorzPos;
    FHScroll.LineStep = AverageCharWidth();
}

void TCustomListBox::PaintScrollBars(HDC DC)
{
    LayoutScrollBars();
    FVScroll.Paint(DC);
    FHScroll.Paint(DC);
    if (FVScrollVisible && FHScrollVisible) {
        const TRect corner = Rect(FVScroll.Bounds.Left, FHScroll.Bounds.Top, FVScroll.Bounds.Right,
                                  FHScroll.Bounds.Bottom);
        HBRUSH brush = CreateSolidBrush(ColorToRGB(clBtnFace));
        FillRect(DC, &corner, brush);
        DeleteObject(brush);
    }
}

// ---------------------------------------------------------------------------------------
// Item store (reached through the window procedure)

LRESULT TCustomListBox::InsertString(Integer Index, const std::string& Text)
{
    if (IsVirtual()) return LB_ERR;
    if (Index < 0 || Index > Count()) Index = Count();
    TItem item{Text, 0, false, FItemHeight};
    FList.insert(FList.begin() + Index, item);
    if (FCurSel >= Index) ++FCurSel;
    if (FCaret >= Index && FMultiSelect) ++FCaret;
    if (FAnchor >= Index) ++FAnchor;
    if (FStyle == lbOwnerDrawVariable) {
        TMeasureItemStruct mis{ODT_LISTBOX, 0, Index, static_cast<uint32_t>(ClientWidth()),
                               static_cast<uint32_t>(FItemHeight), 0};
        Perform(CN_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
        FList[static_cast<size_t>(Index)].Height = static_cast<Integer>(mis.itemHeight);
    }
    ItemsChanged();
    return Index;
}

void TCustomListBox::DeleteString(Integer Index)
{
    FList.erase(FList.begin() + Index);
    auto shift = [Index](Integer& v) {
        if (v == Index) v = -1;
        else if (v > Index) --v;
    };
    shift(FCurSel);
    if (FMultiSelect) {
        if (FCaret > Index || (FCaret == Index && FCaret >= Count())) --FCaret;
    } else {
        FCaret = FCurSel;
    }
    shift(FAnchor);
    ItemsChanged();
}

void TCustomListBox::ResetContent()
{
    FList.clear();
    FCurSel = FCaret = FAnchor = -1;
    FTopIndex = 0;
    ItemsChanged();
}

void TCustomListBox::ItemsChanged()
{
    if (FItems->UpdateCount() > 0) return;
    UpdateScrollBars();
    Invalidate();
}

void TCustomListBox::SetCurSel(Integer Index)
{
    if (Index < -1 || Index >= Count()) Index = -1;
    if (Index != FCurSel) {
        FCurSel = Index;
        Invalidate();
    }
    FCaret = Index;
    MakeVisible(Index);
}

void TCustomListBox::SetSel(bool Select, Integer Index)
{
    if (Index == -1) {
        for (TItem& item : FList) item.Selected = Select;
    } else if (TItem* item = ItemPtr(Index)) {
        item->Selected = Select;
    }
    Invalidate();
}

void TCustomListBox::SelectRange(Integer From, Integer To, bool Select)
{
    if (From > To) std::swap(From, To);
    for (Integer i = std::max(From, 0); i <= std::min(To, Count() - 1); ++i)
        FList[static_cast<size_t>(i)].Selected = Select;
    Invalidate();
}

void TCustomListBox::SetTabStops(Integer Count, const int32_t* Stops)
{
    FTabStops.assign(Stops, Stops + std::max(Count, 0));
    Invalidate();
}

std::vector<int32_t> TCustomListBox::TabStopPixels()
{
    // Dialog units are quarters of the average character width.
    const Integer avg = AverageCharWidth();
    std::vector<int32_t> pixels;
    for (int32_t stop : FTabStops) pixels.push_back(static_cast<int32_t>(static_cast<int64_t>(stop) * avg / 4));
    return pixels;
}

void TCustomListBox::SetHorzExtentInternal(Integer Value)
{
    FHorzExtent = std::max(Value, 0);
    UpdateScrollBars();
    Invalidate();
}

Integer TCustomListBox::FindString(const std::string& Prefix, Integer StartAfter) const
{
    const Integer n = Count();
    if (n == 0) return static_cast<Integer>(LB_ERR);
    const Integer start = StartAfter < 0 || StartAfter >= n ? 0 : StartAfter + 1;
    for (Integer k = 0; k < n; ++k) {
        const Integer i = (start + k) % n;
        if (StartsWithNoCase(ItemText(i), Prefix)) return i;
    }
    return static_cast<Integer>(LB_ERR);
}

Integer TCustomListBox::FindStringExact(const std::string& Text, Integer StartAfter) const
{
    const Integer n = Count();
    if (n == 0) return static_cast<Integer>(LB_ERR);
    const Integer start = StartAfter < 0 || StartAfter >= n ? 0 : StartAfter + 1;
    for (Integer k = 0; k < n; ++k) {
        const Integer i = (start + k) % n;
        if (CompareText(ItemText(i), Text) == 0) return i;
    }
    return static_cast<Integer>(LB_ERR);
}

// ---------------------------------------------------------------------------------------
// Painting

void TCustomListBox::PaintWindow(HDC DC)
{
    PaintItems(DC);
}

void TCustomListBox::PaintItems(HDC DC)
{
    const TRect client = ClientRect();
    const Integer focusIndex = ItemIndex() >= 0 ? ItemIndex() : 0;
    const bool focused = Focused();
    Integer y = 0;
    for (Integer i = FTopIndex; i < Count() && y < client.Bottom; ++i) {
        const TRect r = ItemRect(i);
        y = r.Bottom;
        uint32_t state = 0;
        if (FMultiSelect ? FList[static_cast<size_t>(i)].Selected : i == FCurSel) state |= ODS_SELECTED;
        if (focused && i == focusIndex) state |= ODS_FOCUS;
        if (!Enabled()) state |= ODS_DISABLED;
        PaintRow(DC, i, r, state);
    }
    if (y < client.Bottom) {
        FCanvas.BindTo(DC);
        FCanvas.Brush().SetColor(Color());
        FCanvas.Brush().SetStyle(bsSolid);
        FCanvas.FillRect(Rect(0, y, client.Right, client.Bottom));
    }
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
    SaveDC(DC);
    IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
    if (IsOwnerDraw()) {
        TDrawItemStruct ds;
        ds.CtlType = ODT_LISTBOX;
        ds.itemID = Index;
        ds.itemState = State;
        ds.hwndItem = Handle();
        ds.hDC = DC;
        ds.rcItem = R;
        if (const TItem* item = ItemPtr(Index)) ds.itemData = item->Data;
        Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&ds));
    } else {
        PaintStandardRow(DC, Index, R, State);
    }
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
    FCanvas.Font().SetColor((State & ODS_DISABLED) != 0 ? clGrayText : selected ? clHighlightText : Font().Color());
    FCanvas.Brush().SetStyle(bsClear);
    const std::string text = ItemText(Index);
    if (FUseTabStops) {
        const std::vector<int32_t> stops = TabStopPixels();
        TabbedTextOut(FCanvas.Handle(), R.Left + 2, R.Top, text, stops.empty() ? nullptr : stops.data(),
                      static_cast<int32_t>(stops.size()), R.Left);
    } else {
        FCanvas.TextOut(R.Left + 2, R.Top, text);
    }
    FCanvas.Brush().SetStyle(bsSolid);
    if ((State & ODS_FOCUS) != 0) FCanvas.DrawFocusRect(R);
}

void PaintOwnerDrawItem(TControlCanvas& Canvas, const TFont& Font, TColor Color, TDrawItemStruct& Draw,
                        const std::function<void(Integer, const TRect&, TOwnerDrawState)>& DrawItem)
{
    Canvas.BindTo(Draw.hDC);
    Canvas.Lock();
    Canvas.Font().Assign(Font);
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(Color);
    if ((Draw.itemState & ODS_SELECTED) != 0) {
        Canvas.Brush().SetColor(clHighlight);
        Canvas.Font().SetColor(clHighlightText);
    }
    try {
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

void TCustomListBox::DefaultOwnerDraw(TDrawItemStruct& Draw)
{
    PaintOwnerDrawItem(FCanvas, Font(), Color(), Draw,
                       [this](Integer Index, const TRect& R, TOwnerDrawState State) { DrawItem(Index, R, State); });
}

void TCustomListBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State)
{
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    FCanvas.FillRect(Rect);
    if (Index < Count()) {
        TRect r = Rect;
        r.Left += 2;
        FCanvas.Brush().SetStyle(bsClear);
        uint32_t flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
        if (FUseTabStops) flags |= DT_EXPANDTABS;
        DrawText(FCanvas.Handle(), ItemText(Index), &r, flags);
        FCanvas.Brush().SetStyle(bsSolid);
    }
}

void TCustomListBox::MeasureItem(Integer Index, Integer& Height)
{
    if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

// ---------------------------------------------------------------------------------------
// Selection by the user

void TCustomListBox::Notify(uint16_t Code)
{
    Perform(CN_COMMAND, static_cast<WPARAM>(Code) << 16, static_cast<LPARAM>(Handle()));
}

void TCustomListBox::MoveCaretByKey(Integer Index, TShiftState Shift)
{
    if (Count() == 0) return;
    Index = std::clamp(Index, 0, Count() - 1);
    if (!FMultiSelect) {
        const bool changed = Index != FCurSel;
        SetCurSel(Index);
        if (changed) Notify(LBN_SELCHANGE);
        return;
    }
    FCaret = Index;
    MakeVisible(Index);
    Invalidate();
    if (!FExtendedSelect || ((Shift & ssCtrl) != 0 && (Shift & ssShift) == 0)) return;
    std::vector<bool> before;
    for (const TItem& item : FList) before.push_back(item.Selected);
    if ((Shift & ssShift) != 0) {
        if (FAnchor < 0) FAnchor = Index;
        if ((Shift & ssCtrl) == 0)
            for (TItem& item : FList) item.Selected = false;
        SelectRange(FAnchor, Index, true);
    } else {
        for (TItem& item : FList) item.Selected = false;
        FList[static_cast<size_t>(Index)].Selected = true;
        FAnchor = Index;
    }
    bool changed = false;
    for (size_t i = 0; i < FList.size(); ++i) changed = changed || before[i] != FList[i].Selected;
    if (changed) Notify(LBN_SELCHANGE);
}

void TCustomListBox::SelectByMouse(Integer Index, TShiftState Shift, bool Dragging)
{
    if (Index < 0 || Index >= Count()) return;
    if (!FMultiSelect) {
        if (Index != FCurSel) FTrackChanged = true;
        SetCurSel(Index);
        return;
    }
    if (!FExtendedSelect) {
        if (!Dragging) {
            FList[static_cast<size_t>(Index)].Selected = !FList[static_cast<size_t>(Index)].Selected;
            FTrackChanged = true;
        }
        FCaret = Index;
        MakeVisible(Index);
        Invalidate();
        return;
    }
    if (!Dragging) {
        FTrackBase.assign(FList.size(), false);
        if ((Shift & ssCtrl) != 0)
            for (size_t i = 0; i < FList.size(); ++i) FTrackBase[i] = FList[i].Selected;
        if ((Shift & ssShift) == 0 || FAnchor < 0) FAnchor = Index;
    }
    // The anchor's item decides whether the range is selected or cleared.
    const bool select = (Shift & ssCtrl) != 0 && (Shift & ssShift) == 0 && !Dragging
                            ? !FTrackBase[static_cast<size_t>(Index)]
                            : (Dragging || (Shift & ssShift) != 0 ? FTrackAnchorSelect : true);
    if (!Dragging) FTrackAnchorSelect = select;
    const Integer lo = std::min(FAnchor, Index), hi = std::max(FAnchor, Index);
    for (Integer i = 0; i < Count(); ++i) {
        const bool v = i >= lo && i <= hi ? select : static_cast<bool>(FTrackBase[static_cast<size_t>(i)]);
        if (FList[static_cast<size_t>(i)].Selected != v) FTrackChanged = true;
        FList[static_cast<size_t>(i)].Selected = v;
    }
    FCaret = Index;
    MakeVisible(Index);
    Invalidate();
}

bool TCustomListBox::ScrollBarMouse(TMessage& Message)
{
    const TRect m = NonClientMargins();
    const TPoint p = Point(LParamX(Message.LParam) + m.Left, LParamY(Message.LParam) + m.Top);  // window
    if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) {
        LayoutScrollBars();
        TClassicScrollBar* bar = FVScrollVisible && PtInRect(FVScroll.Bounds, p)   ? &FVScroll
                                 : FHScrollVisible && PtInRect(FHScroll.Bounds, p) ? &FHScroll
                                                                                   : nullptr;
        if (bar == nullptr) return false;
        const Integer pos = bar->MouseDown(p);
        FScrollTracking = bar;
        if (bar == &FVScroll)
            SetTopIndex(pos);
        else
            Perform(WM_HSCROLL, 0, pos);
        SetMouseCapture(true);
        InvalidateFrame();
        return true;
    }
    if (FScrollTracking == nullptr) return false;
    if (Message.Msg == WM_MOUSEMOVE && FScrollTracking->TrackingPart() == TClassicScrollBar::spThumb) {
        const Integer pos = FScrollTracking->MouseMove(p);
        if (FScrollTracking == &FVScroll)
            SetTopIndex(pos);
        else
            Perform(WM_HSCROLL, 0, pos);
    } else if (Message.Msg == WM_LBUTTONUP) {
        FScrollTracking->MouseUp();
        FScrollTracking = nullptr;
        SetMouseCapture(false);
        InvalidateFrame();
    }
    return true;
}

void TCustomListBox::HandleMouseDown(TMessage& Message)
{
    const TShiftState shift = static_cast<TShiftState>(Message.WParam);
    if (CanFocus() && !Focused() && !FHotTrackSelect) SetFocus();
    const Integer index = ItemAtPos(Point(LParamX(Message.LParam), LParamY(Message.LParam)), true);
    FTracking = true;
    FTrackClicked = index >= 0;
    FTrackChanged = false;
    FTrackLast = index;
    SelectByMouse(index, shift, false);
    if (Message.Msg == WM_LBUTTONDBLCLK && index >= 0) {
        if (FTrackChanged) Notify(LBN_SELCHANGE);
        FTrackChanged = false;
        FTrackClicked = false;
        Notify(LBN_DBLCLK);
    }
}

void TCustomListBox::HandleMouseMove(TMessage& Message)
{
    const TPoint p = Point(LParamX(Message.LParam), LParamY(Message.LParam));
    if (FTracking && (Message.WParam & ssLeft) != 0 && Count() > 0) {
        Integer index = ItemAtPos(p, true);
        if (index < 0) {
            // Outside the rows: step towards the pointer so a drag scrolls.
            if (p.Y < 0)
                index = std::max(FTopIndex - 1, 0);
            else if (p.Y >= ClientHeight() || index < 0)
                index = std::min(FTopIndex + VisibleRows(), Count() - 1);
        }
        if (index != FTrackLast) {
            FTrackLast = index;
            SelectByMouse(index, static_cast<TShiftState>(Message.WParam), true);
        }
    } else if (FHotTrackSelect) {
        const Integer index = ItemAtPos(p, true);
        if (index >= 0 && index != ItemIndex()) SetCurSel(index);
    }
}

void TCustomListBox::HandleMouseUp(TMessage&)
{
    if (!FTracking) return;
    FTracking = false;
    if (FTrackClicked || FTrackChanged) Notify(LBN_SELCHANGE);
}

// ---------------------------------------------------------------------------------------
// Keys

void TCustomListBox::KeyDown(Word& Key, TShiftState Shift)
{
    TWinControl::KeyDown(Key, Shift);
    if (Key == 0 || Count() == 0) return;
    const Integer cur = ItemIndex();
    const Integer page = std::max(1, VisibleRows() - 1);
    switch (Key) {
    case VK_UP:
    case VK_LEFT: MoveCaretByKey(cur < 0 ? 0 : cur - 1, Shift); break;
    case VK_DOWN:
    case VK_RIGHT: MoveCaretByKey(cur < 0 ? 0 : cur + 1, Shift); break;
    case VK_HOME: MoveCaretByKey(0, Shift); break;
    case VK_END: MoveCaretByKey(Count() - 1, Shift); break;
    case VK_PRIOR: MoveCaretByKey(cur < 0 ? 0 : cur - page, Shift); break;
    case VK_NEXT: MoveCaretByKey(cur < 0 ? 0 : cur + page, Shift); break;
    case VK_SPACE:
        if (FMultiSelect && (!FExtendedSelect || (Shift & ssCtrl) != 0) && cur >= 0) {
            FList[static_cast<size_t>(cur)].Selected = !FList[static_cast<size_t>(cur)].Selected;
            FAnchor = cur;
            Invalidate();
            Notify(LBN_SELCHANGE);
        }
        break;
    default: break;
    }
}

void TCustomListBox::KeyPress(char32_t& Key)
{
    TWinControl::KeyPress(Key);
    if (Key < 32 || Key == 127 || (FMultiSelect && Key == ' ')) return;
    StartSearchOrStep(Key);
}

void TCustomListBox::StartSearchOrStep(char32_t Key)
{
    // A typed character moves to the next item starting with it, wrapping round.
    std::string prefix;
    if (Key < 0x80) {
        prefix.push_back(static_cast<char>(Key));
    } else {
        return;
    }
    const Integer found = FindString(prefix, ItemIndex());
    if (found >= 0) MoveCaretByKey(found, 0);
}

// ---------------------------------------------------------------------------------------
// The window procedure

void TCustomListBox::Dispatch(TMessage& Message)
{
    auto text = [&Message]() { return std::string(Message.LParam != 0 ? reinterpret_cast<const char*>(Message.LParam) : ""); };
    const auto index = static_cast<Integer>(static_cast<intptr_t>(Message.WParam));
    switch (Message.Msg) {
    case LB_ADDSTRING: {
        Integer at = Count();
        if (FSorted) {
            const std::string s = text();
            at = static_cast<Integer>(std::upper_bound(FList.begin(), FList.end(), s,
                                                       [](const std::string& v, const TItem& item) {
                                                           return CompareText(v, item.Text) < 0;
                                                       }) -
                                      FList.begin());
        }
        Message.Result = InsertString(at, text());
        return;
    }
    case LB_INSERTSTRING:
        Message.Result = index > Count() ? LB_ERR : InsertString(index < 0 ? Count() : index, text());
        return;
    case LB_DELETESTRING:
        if (index < 0 || index >= Count() || IsVirtual()) {
            Message.Result = LB_ERR;
            return;
        }
        DeleteString(index);
        Message.Result = Count();
        return;
    case LB_RESETCONTENT:
        ResetContent();
        return;
    case LB_SETCOUNT:
        if (!IsVirtual()) {
            Message.Result = LB_ERR;
            return;
        }
        FList.assign(Message.WParam, TItem{});
        FCurSel = FCaret = FAnchor = -1;
        ItemsChanged();
        return;
    case LB_GETCOUNT: Message.Result = Count(); return;
    case LB_GETTEXT:
        if (ItemPtr(index) == nullptr) {
            Message.Result = LB_ERR;
            return;
        }
        *reinterpret_cast<std::string*>(Message.LParam) = ItemText(index);
        Message.Result = static_cast<LRESULT>(ItemText(index).size());
        return;
    case LB_GETTEXTLEN:
        Message.Result = ItemPtr(index) != nullptr ? static_cast<LRESULT>(ItemText(index).size()) : LB_ERR;
        return;
    case LB_GETITEMDATA:
        Message.Result = ItemPtr(index) != nullptr ? static_cast<LRESULT>(ItemPtr(index)->Data) : LB_ERR;
        return;
    case LB_SETITEMDATA:
        if (TItem* item = ItemPtr(index)) {
            item->Data = static_cast<uintptr_t>(Message.LParam);
            Message.Result = 0;
        } else {
            Message.Result = LB_ERR;
        }
        return;
    case LB_SETCURSEL:
        if (FMultiSelect) {
            Message.Result = LB_ERR;
            return;
        }
        SetCurSel(index);
        Message.Result = FCurSel < 0 && index != -1 ? LB_ERR : FCurSel;
        return;
    case LB_GETCURSEL: Message.Result = FMultiSelect ? FCaret : FCurSel; return;
    case LB_SETSEL: {
        const auto at = static_cast<Integer>(Message.LParam);
        if (!FMultiSelect || at < -1 || at >= Count()) {
            Message.Result = LB_ERR;
            return;
        }
        SetSel(Message.WParam != 0, at);
        if (at >= 0 && Message.WParam != 0) {
            FCaret = FAnchor = at;
            MakeVisible(at);
        }
        return;
    }
    case LB_GETSEL:
        Message.Result = ItemPtr(index) == nullptr ? LB_ERR
                         : FMultiSelect           ? (ItemPtr(index)->Selected ? 1 : 0)
                                                   : (index == FCurSel ? 1 : 0);
        return;
    case LB_GETSELCOUNT: Message.Result = FMultiSelect ? SelCount() : LB_ERR; return;
    case LB_SELITEMRANGE: {
        if (!FMultiSelect) {
            Message.Result = LB_ERR;
            return;
        }
        const auto first = static_cast<Integer>(Message.LParam & 0xFFFF);
        const auto last = static_cast<Integer>((Message.LParam >> 16) & 0xFFFF);
        SelectRange(first, last, Message.WParam != 0);
        return;
    }
    case LB_SETCARETINDEX:
        if (index < 0 || index >= Count()) {
            Message.Result = LB_ERR;
            return;
        }
        if (FMultiSelect) {
            FCaret = index;
            MakeVisible(index);
            Invalidate();
        } else {
            SetCurSel(index);
        }
        return;
    case LB_GETCARETINDEX: Message.Result = FMultiSelect ? FCaret : FCurSel; return;
    case LB_SETANCHORINDEX: FAnchor = index; return;
    case LB_GETANCHORINDEX: Message.Result = FAnchor; return;
    case LB_GETTOPINDEX: Message.Result = FTopIndex; return;
    case LB_SETTOPINDEX: {
        const Integer top = std::clamp(index, 0, MaxTopIndex());
        if (top != FTopIndex) {
            FTopIndex = top;
            LayoutScrollBars();
            InvalidateFrame();
            Invalidate();
        }
        return;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
        const std::string s = text();
        const Integer found = Message.Msg == LB_FINDSTRINGEXACT ? FindStringExact(s, index) : FindString(s, index);
        if (Message.Msg == LB_SELECTSTRING && found >= 0) SetItemIndex(found);
        Message.Result = found;
        return;
    }
    case LB_SETTABSTOPS:
        SetTabStops(static_cast<Integer>(Message.WParam), reinterpret_cast<const int32_t*>(Message.LParam));
        Message.Result = 1;
        return;
    case LB_SETHORIZONTALEXTENT: SetHorzExtentInternal(index); return;
    case LB_GETHORIZONTALEXTENT: Message.Result = FHorzExtent; return;
    case WM_HSCROLL: {
        const Integer pos = std::clamp(static_cast<Integer>(Message.LParam), 0, std::max(0, FHorzExtent - ClientWidth()));
        if (pos != FHorzPos) {
            FHorzPos = pos;
            LayoutScrollBars();
            InvalidateFrame();
            Invalidate();
        }
        return;
    }
    case LB_GETITEMRECT:
        if (ItemPtr(index) == nullptr) {
            Message.Result = LB_ERR;
            return;
        }
        *reinterpret_cast<TRect*>(Message.LParam) = ItemRect(index);
        Message.Result = 1;
        return;
    case LB_ITEMFROMPOINT: {
        const TPoint p = Point(LParamX(Message.LParam), LParamY(Message.LParam));
        const Integer i = ItemAtPos(p, true);
        Message.Result = i >= 0 ? i : (static_cast<LRESULT>(1) << 16) | std::max(0, Count() - 1);
        return;
    }
    case LB_SETITEMHEIGHT: {
        const auto h = static_cast<Integer>(Message.LParam & 0xFFFF);
        if (h <= 0 || h > 255) {
            Message.Result = LB_ERR;
            return;
        }
        if (FStyle == lbOwnerDrawVariable && index >= 0) {
            if (TItem* item = ItemPtr(index)) item->Height = h;
            UpdateScrollBars();
            Invalidate();
        } else {
            SetItemHeight(h);
        }
        return;
    }
    case LB_GETITEMHEIGHT: Message.Result = FStyle == lbOwnerDrawVariable ? RowHeight(index) : ItemHeight(); return;
    case WM_SETREDRAW:
        if (Message.WParam != 0) {
            UpdateScrollBars();
            Invalidate();
        }
        return;
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_NCCALCSIZE: {
        TWinControl::Dispatch(Message);
        auto* r = reinterpret_cast<TRect*>(Message.LParam);
        const Integer sb = GetSystemMetrics(SM_CXVSCROLL);
        if (FVScrollVisible) r->Right = std::max(r->Left, r->Right - sb);
        if (FHScrollVisible) r->Bottom = std::max(r->Top, r->Bottom - sb);
        return;
    }
    case WM_NCPAINT:
        TWinControl::Dispatch(Message);
        PaintScrollBars(reinterpret_cast<HDC>(Message.WParam));
        return;
    case CN_DRAWITEM: DefaultOwnerDraw(*reinterpret_cast<TDrawItemStruct*>(Message.LParam)); return;
    case CN_MEASUREITEM: {
        auto* mis = reinterpret_cast<TMeasureItemStruct*>(Message.LParam);
        Integer h = static_cast<Integer>(mis->itemHeight);
        MeasureItem(mis->itemID, h);
        mis->itemHeight = static_cast<uint32_t>(std::max(h, 1));
        return;
    }
    case CN_COMMAND:
        switch ((Message.WParam >> 16) & 0xFFFF) {
        case LBN_SELCHANGE: Click(); break;
        case LBN_DBLCLK: DblClick(); break;
        default: break;
        }
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (ScrollBarMouse(Message)) return;
        if (Enabled()) HandleMouseDown(Message);
        break;
    case WM_MOUSEMOVE:
        if (ScrollBarMouse(Message)) return;
        HandleMouseMove(Message);
        break;
    case WM_LBUTTONUP:
        if (ScrollBarMouse(Message)) return;
        HandleMouseUp(Message);
        break;
    case WM_MOUSEWHEEL: {
        TControl::Dispatch(Message);
        if (Message.Result == 0) {
            const Integer delta = static_cast<int16_t>((Message.WParam >> 16) & 0xFFFF);
            SetTopIndex(FTopIndex - delta / WHEEL_DELTA * Mouse->WheelScrollLines());
            Message.Result = 1;
        }
        return;
    }
    case WM_KILLFOCUS:
    case WM_CANCELMODE:
        FTracking = false;
        break;
    default: break;
    }
    TWinControl::Dispatch(Message);
}

const TPropTable& TCustomListBox::PublishedProperties() const
{
    static const TPropTable table{
        &TWinControl::PublishedProperties(),
        {
            EnumProp("Style", "TListBoxStyle",
                     {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable", "lbVirtual", "lbVirtualOwnerDraw"},
                     &TCustomListBox::Style, &TCustomListBox::SetStyle, lbStandard),
            BoolProp("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect, false),
            BoolProp("ExtendedSelect", &TCustomListBox::ExtendedSelect, &TCustomListBox::SetExtendedSelect, true),
            BoolProp("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted, false),
            BoolProp("IntegralHeight", &TCustomListBox::IntegralHeight, &TCustomListBox::SetIntegralHeight, false),
            IntProp("ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight, std::nullopt),
            EnumProp("BorderStyle", "TBorderStyle", {"bsNone", "bsSingle"}, &TCustomListBox::BorderStyle,
                     &TCustomListBox::SetBorderStyle, bsSingle),
            IntProp("TopIndex", &TCustomListBox::TopIndex, &TCustomListBox::SetTopIndex, 0),
            ClassProp<TCustomListBox>("Items", "TStrings", [](TCustomListBox& c) -> TPersistent* { return &c.Items(); }),
            IntProp("ItemIndex", &TCustomListBox::ItemIndex, &TCustomListBox::SetItemIndex, -1),
        }};
    return table;
}
