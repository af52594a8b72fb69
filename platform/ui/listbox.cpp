// TCustomListBox: construction, properties and the message map. The handlers live by
// concern in listboxitems.cpp, listboxscroll.cpp, listboxpaint.cpp and listboxinput.cpp.
#include "platform/ui/listbox.h"

#include "platform/rtl/sysutils.h"
#include "platform/ui/messagemap.h"

// ---------------------------------------------------------------------------------------
// TListBoxStrings

TListBoxStrings::TListBoxStrings(TCustomListBox* ListBox)
    : TItemStrings(ListBox,
                   {.AddString = LB_ADDSTRING,
                    .InsertString = LB_INSERTSTRING,
                    .DeleteString = LB_DELETESTRING,
                    .ResetContent = LB_RESETCONTENT,
                    .FindStringExact = LB_FINDSTRINGEXACT,
                    .GetItemData = LB_GETITEMDATA,
                    .SetItemData = LB_SETITEMDATA,
                    .GetCount = LB_GETCOUNT,
                    .GetText = LB_GETTEXT,
                    .GetCurSel = LB_GETCURSEL},
                   "list box"),
      FListBox(ListBox)
{
}

// Goes through the list box's ItemIndex setter, so it follows the same path as setting the
// property.
void TListBoxStrings::SetSelectedIndex(Integer Index) { FListBox->SetItemIndex(Index); }

void TListBoxStrings::Exchange(Integer Index1, Integer Index2)
{
    // Both indices are checked before anything changes; equal ones then do nothing.
    CheckIndex(Index1);
    CheckIndex(Index2);
    if (Index1 == Index2) return;
    BeginUpdate();
    // Both texts and both objects are read before any write, since the first Put overwrites
    // Index1.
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
    // Captured before Delete. NewIndex then counts in the shorter list, so moving 0 to 2 in a, b,
    // c gives b, c, a.
    const std::string s = Get(CurIndex);
    TObject* o = GetObject(CurIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, s, o);
    EndUpdate();
}

// ---------------------------------------------------------------------------------------
// Construction and properties

TCustomListBox::TCustomListBox(TComponent* AOwner) : TWinControl(AOwner)
{
    FItems = std::make_unique<TListBoxStrings>(this);
    // Assigned rather than or-ed, so this set replaces any style flags the base constructor set.
    FControlStyle = csCaptureMouse | csSetCaption | csDoubleClicks | csOpaque;
    SetBounds(0, 0, 121, 97);
    SetColor(clWindow);
    SetTabStop(true);
}

TCustomListBox::~TCustomListBox()
{
    // Called in the body, so it runs before any member, FItems included, is destroyed.
    Destroying();
}

bool TCustomListBox::CanFocus() const { return TWinControl::CanFocus(); }

TCanvas& TCustomListBox::Canvas()
{
    // A locked canvas keeps the DC it is bound to; otherwise it is rebound to the control first.
    if (FCanvas.LockCount() == 0) FCanvas.BindToControl();
    return FCanvas;
}

void TCustomListBox::Loaded()
{
    TWinControl::Loaded();
    // An ItemIndex stored before the items existed is applied once they are loaded, then
    // forgotten.
    if (FLoadedIndex >= 0) SetItemIndex(FLoadedIndex);
    FLoadedIndex = -1;
}

void TCustomListBox::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    // The remaining bits follow the properties, and each setter that changes one recreates the
    // window so it takes effect.
    Params.Style |= LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
    if (FBorderStyle == bsSingle) Params.Style |= WS_BORDER;
    if (FSorted) Params.Style |= LBS_SORT;
    if (FUseTabStops) Params.Style |= LBS_USETABSTOPS;
    // ExtendedSelect matters only with MultiSelect on.
    if (FMultiSelect) Params.Style |= FExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
    // lbVirtualOwnerDraw is drawn at a fixed height; plain lbVirtual stays standard drawn.
    if (FStyle == lbOwnerDrawFixed || FStyle == lbVirtualOwnerDraw) Params.Style |= LBS_OWNERDRAWFIXED;
    if (FStyle == lbOwnerDrawVariable) Params.Style |= LBS_OWNERDRAWVARIABLE;
    // Both virtual styles get LBS_NODATA, and their row texts come from OnData.
    if (IsVirtual()) Params.Style |= LBS_NODATA;
}

void TCustomListBox::SetStyle(TListBoxStyle Value)
{
    if (FStyle == Value) return;
    const bool wasVirtual = IsVirtual();
    FStyle = Value;
    // Crossing between stored and virtual items clears the list through the message, which
    // descendants also see.
    if (wasVirtual != IsVirtual()) Perform(LB_RESETCONTENT, 0, 0);
    // Each row gets FItemHeight back, and only the variable style re-measures it.
    for (Integer i = 0; i < Count(); ++i) {
        FList[i].Height = FItemHeight;
        if (FStyle == lbOwnerDrawVariable) MeasureItem(i, FList[i].Height);
    }
    // Recreated after the heights are set; the scroll range and rows then follow the new style.
    RecreateWnd();
    UpdateScrollBars();
    Invalidate();
}

void TCustomListBox::SetMultiSelect(bool Value)
{
    if (FMultiSelect == Value) return;
    FMultiSelect = Value;
    // Changing mode clears every item's selection. Turning it on keeps the single selection as the
    // one selected item, with caret and anchor on it, so FCurSel 3 selects item 3. Turning it off
    // leaves nothing selected.
    for (TListItem& item : FList) item.Selected = false;
    if (Value && FCurSel >= 0) FList[FCurSel].Selected = true;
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
        // Sorting reorders rows, so old indices no longer name the same items, and selection,
        // caret and anchor are dropped. Virtual lists keep their order.
        FList.Sort();
        FCurSel = FCaret = FAnchor = -1;
        Invalidate();
    }
    // Recreated in both directions so LBS_SORT matches the property.
    RecreateWnd();
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    RecreateWnd();
    // A border change moves the client area, so the frame, the scroll bars in the border and the
    // rows all refresh.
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
    // Compared before the base call changes Width and Height; a pure move skips the scroll-bar and
    // frame update.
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
    // Standard rows follow the font, so the scroll range is recomputed.
    UpdateScrollBars();
    Invalidate();
}

// ---------------------------------------------------------------------------------------
// The window procedure

void TCustomListBox::Dispatch(TMessage& Message)
{
    using M = TMessageMap<TCustomListBox>;
    // Each entry maps one message, or an inclusive range of consecutive ones, to a handler;
    // several messages share a handler, as noted at their declarations.
    static constexpr M::TEntry map[] = {
        M::OnRange(LB_ADDSTRING, LB_INSERTSTRING, &TCustomListBox::LBAddString),
        M::On(LB_DELETESTRING, &TCustomListBox::LBDeleteString),
        M::On(LB_RESETCONTENT, &TCustomListBox::LBResetContent),
        M::On(LB_SETCOUNT, &TCustomListBox::LBSetCount),
        M::On(LB_GETCOUNT, &TCustomListBox::LBGetCount),
        M::OnRange(LB_GETTEXT, LB_GETTEXTLEN, &TCustomListBox::LBGetText),
        M::OnRange(LB_GETITEMDATA, LB_SETITEMDATA, &TCustomListBox::LBItemData),
        M::On(LB_FINDSTRING, &TCustomListBox::LBFindString),
        M::On(LB_FINDSTRINGEXACT, &TCustomListBox::LBFindString),
        M::On(LB_SELECTSTRING, &TCustomListBox::LBFindString),
        M::On(LB_SETCURSEL, &TCustomListBox::LBSetCurSel),
        M::On(LB_GETCURSEL, &TCustomListBox::LBGetCurSel),
        M::On(LB_GETCARETINDEX, &TCustomListBox::LBGetCurSel),
        M::On(LB_SETSEL, &TCustomListBox::LBSetSel),
        M::On(LB_GETSEL, &TCustomListBox::LBGetSel),
        M::On(LB_GETSELCOUNT, &TCustomListBox::LBGetSelCount),
        M::On(LB_SELITEMRANGE, &TCustomListBox::LBSelItemRange),
        M::On(LB_SETCARETINDEX, &TCustomListBox::LBSetCaretIndex),
        M::OnRange(LB_SETANCHORINDEX, LB_GETANCHORINDEX, &TCustomListBox::LBAnchorIndex),
        M::On(LB_GETTOPINDEX, &TCustomListBox::LBTopIndex),
        M::On(LB_SETTOPINDEX, &TCustomListBox::LBTopIndex),
        M::OnRange(LB_GETHORIZONTALEXTENT, LB_SETHORIZONTALEXTENT, &TCustomListBox::LBHorizontalExtent),
        M::On(WM_HSCROLL, &TCustomListBox::WMHScroll),
        M::On(LB_GETITEMRECT, &TCustomListBox::LBGetItemRect),
        M::On(LB_ITEMFROMPOINT, &TCustomListBox::LBItemFromPoint),
        M::OnRange(LB_SETITEMHEIGHT, LB_GETITEMHEIGHT, &TCustomListBox::LBItemHeight),
        M::On(WM_SETREDRAW, &TCustomListBox::WMSetRedraw),
        M::On(WM_NCCALCSIZE, &TCustomListBox::WMNCCalcSize),
        M::On(WM_MOUSEWHEEL, &TCustomListBox::WMMouseWheel),
        M::On(LB_SETTABSTOPS, &TCustomListBox::LBSetTabStops),
        M::On(WM_NCPAINT, &TCustomListBox::WMNCPaint),
        M::On(CN_DRAWITEM, &TCustomListBox::CNDrawItem),
        M::On(CN_MEASUREITEM, &TCustomListBox::CNMeasureItem),
        M::On(CN_COMMAND, &TCustomListBox::CNCommand),
        M::On(WM_GETDLGCODE, &TCustomListBox::WMGetDlgCode),
        M::On(WM_LBUTTONDOWN, &TCustomListBox::WMLButtonDown),
        M::On(WM_LBUTTONDBLCLK, &TCustomListBox::WMLButtonDown),
        M::On(WM_MOUSEMOVE, &TCustomListBox::WMMouseMove),
        M::On(WM_LBUTTONUP, &TCustomListBox::WMLButtonUp),
        M::On(WM_KILLFOCUS, &TCustomListBox::WMCancelTracking),
        M::On(WM_CANCELMODE, &TCustomListBox::WMCancelTracking),
    };
    // Checked at compile time, so a table that Valid rejects fails the build.
    static_assert(M::Valid(map));
    // Messages without an entry go to TWinControl's handling.
    if (!M::Dispatch(map, *this, Message)) TWinControl::Dispatch(Message);
}

const TPropTable& TCustomListBox::PublishedProperties() const
{
    // Built once and chained to TWinControl's table. Each entry ends with its default, ItemHeight
    // has none, and Items is published through the strings object itself with no setter.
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
