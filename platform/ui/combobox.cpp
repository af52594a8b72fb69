// TCustomComboBox: construction, properties, events and the message map. The handlers
// live by concern in comboboxitems.cpp, comboboxdropdown.cpp, comboboxpaint.cpp and
// comboboxinput.cpp.
#include "platform/ui/combobox.h"

#include <algorithm>

#include "platform/ui/input.h"
#include "platform/ui/messagemap.h"
#include "platform/ui/sysmetrics.h"

// ---------------------------------------------------------------------------------------
// TComboBoxStrings

TComboBoxStrings::TComboBoxStrings(TCustomComboBox* Combo)
    : TItemStrings(Combo,
                   {.AddString = CB_ADDSTRING,
                    .InsertString = CB_INSERTSTRING,
                    .DeleteString = CB_DELETESTRING,
                    .ResetContent = CB_RESETCONTENT,
                    .FindStringExact = CB_FINDSTRINGEXACT,
                    .GetItemData = CB_GETITEMDATA,
                    .SetItemData = CB_SETITEMDATA,
                    .GetCount = CB_GETCOUNT,
                    .GetText = CB_GETLBTEXT,
                    .GetCurSel = CB_GETCURSEL},
                   "combo box"),
      FCombo(Combo)
{
}

// Selection from the strings list goes through the combo's SetItemIndex, so the loading and
// same-index rules apply.
void TComboBoxStrings::SetSelectedIndex(Integer Index) { FCombo->SetItemIndex(Index); }

void TComboBoxStrings::SetUpdateState(bool Updating)
{
    // Only the end of an update repaints; starting one does nothing here.
    if (!Updating) FCombo->Invalidate();
}

// ---------------------------------------------------------------------------------------
// Construction and properties

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TWinControl(AOwner)
{
    FItems = std::make_unique<TComboBoxStrings>(this);
    FControlStyle = csSetCaption | csDoubleClicks | csFixedHeight;
    SetColor(clWindow);
    SetTabStop(true);
    // The height passed here matters only for csSimple, since SetBounds replaces it with
    // ComboHeight for every other style.
    SetBounds(0, 0, 145, 0);
}

TCustomComboBox::~TCustomComboBox()
{
    // The component is marked as destroying, and the shared alive flag is then cleared, so
    // anything holding that flag sees the combo as gone before the popup is cancelled.
    Destroying();
    *FAlive = false;
    // The input grab is released only if this combo holds it.
    if (InputGrab() == this) SetInputGrab(nullptr);
    if (FPopup != nullptr) {
        // The popup list loses its pointer to the combo before the popup is cancelled, so the list
        // no longer reaches this object.
        FPopup->List()->FCombo = nullptr;
        FPopup->SetModalResult(mrCancel);
    }
}

void TCustomComboBox::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    // The table is indexed by FStyle, so its order must stay csDropDown, csSimple, csDropDownList,
    // csOwnerDrawFixed, csOwnerDrawVariable, the same order as the Style property's names.
    static const uint32_t kinds[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                                     CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE};
    Params.Style |= WS_BORDER | WS_VSCROLL | CBS_HASSTRINGS | CBS_AUTOHSCROLL | kinds[FStyle];
    if (FSorted) Params.Style |= CBS_SORT;
}

std::string TCustomComboBox::Text() const
{
    // Editable styles keep their own text. List-only styles report the text of the selected item.
    if (FStyle == csDropDown || FStyle == csSimple) return TControl::Text();
    return ItemText(FItemIndex);
}

void TCustomComboBox::SetText(const std::string& Value)
{
    if (FStyle == csDropDown || FStyle == csSimple) {
        // FSettingText is true only during the inherited set, which marks the change as coming
        // from SetText.
        FSettingText = true;
        TControl::SetText(Value);
        FSettingText = false;
        // FItemIndex is set straight to the index IndexOf returns, without sending CB_SETCURSEL.
        FItemIndex = FItems->IndexOf(Value);
        return;
    }
    // List-only styles can only show items, so setting the text selects the item whose text
    // matches.
    SetItemIndex(FItems->IndexOf(Value));
}

void TCustomComboBox::SetItemIndex(Integer Value)
{
    // While loading, the index is held until Loaded, when the items are present.
    if ((ComponentState() & csLoading) != 0) {
        FLoadedIndex = Value;
        return;
    }
    // A value of -1 is always passed on, so clearing the selection is sent again even when nothing
    // is selected.
    if (Value == FItemIndex && Value != -1) return;
    Perform(CB_SETCURSEL, static_cast<WPARAM>(Value), 0);
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value)
{
    if (FStyle == Value) return;
    FStyle = Value;
    RecreateWnd();
    // Resizing to the current bounds recomputes the height for the new style.
    SetBounds(Left(), Top(), Width(), Height());
    Invalidate();
}

void TCustomComboBox::SetSorted(bool Value)
{
    if (FSorted == Value) return;
    FSorted = Value;
    // Turning sorting on sorts FList and finds the selected item again by its text. With items C,
    // A, B and B selected at 2, B ends up at 1. Turning sorting off keeps the current order.
    if (Value) {
        const std::string current = ItemText(FItemIndex);
        FList.Sort();
        if (FItemIndex >= 0) FItemIndex = FItems->IndexOf(current);
        Invalidate();
    }
    RecreateWnd();
}

// The line height is the extent of "Ag", which spans a capital letter and a descender.
Integer TCustomComboBox::TextHeight() { return ItemTextExtent(Font(), "Ag").cy; }

Integer TCustomComboBox::ItemHeight() const
{
    // The const_cast is needed because TextHeight is not const. Only owner-draw styles use the
    // stored FItemHeight.
    return IsOwnerDraw() ? FItemHeight : const_cast<TCustomComboBox*>(this)->TextHeight();
}

void TCustomComboBox::SetItemHeight(Integer Value)
{
    // Zero, negative and unchanged values are ignored. Outside owner-draw the value is stored but
    // takes effect only after a switch to an owner-draw style.
    if (Value <= 0 || Value == FItemHeight) return;
    FItemHeight = Value;
    if (IsOwnerDraw()) {
        RecreateWnd();
        SetBounds(Left(), Top(), Width(), Height());
        Invalidate();
    }
}

// A 13-pixel text height gives 21, and an owner-draw item height of 16 gives 22.
Integer TCustomComboBox::ComboHeight()
{
    // The selection field is one item high (plus a pixel above and below for the
    // text styles), inside a 3-pixel frame.
    return IsOwnerDraw() ? FItemHeight + 6 : TextHeight() + 8;
}

void TCustomComboBox::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // Every style except csSimple ignores the requested height, so those combo boxes cannot be
    // stretched vertically.
    if (FStyle != csSimple) AHeight = ComboHeight();
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TCustomComboBox::FontChanged()
{
    TWinControl::FontChanged();
    // A new font changes TextHeight, so the height is recomputed.
    SetBounds(Left(), Top(), Width(), Height());
}

bool TCustomComboBox::Focused() const { return TWinControl::Focused(); }

TCanvas& TCustomComboBox::Canvas()
{
    // The canvas is bound to the control only while nobody holds a lock on it, so a locked canvas
    // keeps its current binding.
    if (FCanvas.LockCount() == 0) FCanvas.BindToControl();
    return FCanvas;
}

void TCustomComboBox::Loaded()
{
    TWinControl::Loaded();
    // The index saved during loading is applied, and the marker is reset to -1. A saved -1 selects
    // nothing.
    if (FLoadedIndex >= 0) SetItemIndex(FLoadedIndex);
    FLoadedIndex = -1;
}

TRect TCustomComboBox::ButtonRect() const
{
    const TRect m = NonClientMargins();
    const Integer sb = GetSystemMetrics(SM_CXVSCROLL);
    // The button is one scroll-bar width wide at the right, inset 2 pixels, and is shifted by the
    // non-client margins into client coordinates. With width 145, SM_CXVSCROLL 17 and a left
    // margin of 2, its left edge is 126 - 2 = 124.
    TRect r = Rect(Width() - sb - 2, 2, Width() - 2, Height() - 2);  // window coordinates
    OffsetRect(r, -m.Left, -m.Top);
    return r;
}

TRect TCustomComboBox::FieldRect() const
{
    const TRect b = ButtonRect();
    // The field is everything left of the button, clamped so a very narrow combo never gets a
    // negative width.
    return Rect(0, 0, std::max(b.Left, 0), ClientHeight());
}

// ---------------------------------------------------------------------------------------
// Events and notifications

void TCustomComboBox::Notify(uint16_t Code)
{
    // The notification code goes in the high word of WParam and the handle in LParam, and the
    // message is routed to this control's own CN_COMMAND handler.
    Perform(CN_COMMAND, static_cast<WPARAM>(Code) << 16, static_cast<LPARAM>(Handle()));
}

void TCustomComboBox::Change()
{
    if (OnChange) OnChange(this);
}

void TCustomComboBox::Select()
{
    // Without an OnSelect handler, a selection fires OnChange instead.
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

void TCustomComboBox::DropDown()
{
    if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp()
{
    if (OnCloseUp) OnCloseUp(this);
}

// ---------------------------------------------------------------------------------------
// The window procedure

void TCustomComboBox::WndProc(TMessage& Message)
{
    // While the list is dropped down, mouse messages go first to HandleDroppedMouse. Only those it
    // declines reach normal processing.
    if (FDroppedDown && Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && HandleDroppedMouse(Message))
        return;
    TWinControl::WndProc(Message);
}

void TCustomComboBox::Dispatch(TMessage& Message)
{
    using M = TMessageMap<TCustomComboBox>;
    // Each OnRange entry covers every message number between its two ends. CB_INSERTSTRING and
    // WM_LBUTTONDBLCLK share handlers with CB_ADDSTRING and WM_LBUTTONDOWN.
    static constexpr M::TEntry map[] = {
        M::On(CB_ADDSTRING, &TCustomComboBox::CBAddString),
        M::On(CB_INSERTSTRING, &TCustomComboBox::CBAddString),
        M::On(CB_DELETESTRING, &TCustomComboBox::CBDeleteString),
        M::On(CB_RESETCONTENT, &TCustomComboBox::CBResetContent),
        M::On(CB_GETCOUNT, &TCustomComboBox::CBGetCount),
        M::OnRange(CB_GETLBTEXT, CB_GETLBTEXTLEN, &TCustomComboBox::CBGetLBText),
        M::OnRange(CB_GETITEMDATA, CB_SETITEMDATA, &TCustomComboBox::CBItemData),
        M::On(CB_SETCURSEL, &TCustomComboBox::CBSetCurSel),
        M::On(CB_GETCURSEL, &TCustomComboBox::CBGetCurSel),
        M::OnRange(CB_FINDSTRING, CB_SELECTSTRING, &TCustomComboBox::CBFindString),
        M::On(CB_FINDSTRINGEXACT, &TCustomComboBox::CBFindString),
        M::On(CB_LIMITTEXT, &TCustomComboBox::CBLimitText),
        M::On(CM_TEXTCHANGED, &TCustomComboBox::CMTextChanged),
        M::On(CB_SHOWDROPDOWN, &TCustomComboBox::CBShowDropDown),
        M::On(CB_GETDROPPEDSTATE, &TCustomComboBox::CBGetDroppedState),
        M::On(CB_GETDROPPEDCONTROLRECT, &TCustomComboBox::CBGetDroppedControlRect),
        M::OnRange(CB_GETDROPPEDWIDTH, CB_SETDROPPEDWIDTH, &TCustomComboBox::CBDroppedWidth),
        M::OnRange(CB_GETTOPINDEX, CB_SETTOPINDEX, &TCustomComboBox::CBTopIndex),
        M::On(WM_CANCELMODE, &TCustomComboBox::WMCancelMode),
        M::On(CM_CANCELMODE, &TCustomComboBox::WMCancelMode),
        M::OnRange(CB_SETITEMHEIGHT, CB_GETITEMHEIGHT, &TCustomComboBox::CBItemHeight),
        M::On(CN_DRAWITEM, &TCustomComboBox::CNDrawItem),
        M::On(CN_MEASUREITEM, &TCustomComboBox::CNMeasureItem),
        M::On(CN_COMMAND, &TCustomComboBox::CNCommand),
        M::On(WM_GETDLGCODE, &TCustomComboBox::WMGetDlgCode),
        M::On(WM_LBUTTONDOWN, &TCustomComboBox::WMLButtonDown),
        M::On(WM_LBUTTONDBLCLK, &TCustomComboBox::WMLButtonDown),
        M::On(WM_MOUSEWHEEL, &TCustomComboBox::WMMouseWheel),
        M::On(WM_KILLFOCUS, &TCustomComboBox::WMKillFocus),
    };
    static_assert(M::Valid(map));
    // Messages that the map does not handle fall through to TWinControl.
    if (!M::Dispatch(map, *this, Message)) TWinControl::Dispatch(Message);
}

const TPropTable& TCustomComboBox::PublishedProperties() const
{
    // The table is built once and chained to TWinControl's. The Style names must stay in the same
    // order as the TComboBoxStyle values and the kinds table in CreateParams.
    static const TPropTable table{
        &TWinControl::PublishedProperties(),
        {
            EnumProp("Style", "TComboBoxStyle",
                     {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"},
                     &TCustomComboBox::Style, &TCustomComboBox::SetStyle, csDropDown),
            BoolProp("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted, false),
            IntProp("MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength, 0),
            IntProp("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount, 8),
            BoolProp("AutoDropDown", &TCustomComboBox::AutoDropDown, &TCustomComboBox::SetAutoDropDown, false),
            BoolProp("AutoCloseUp", &TCustomComboBox::AutoCloseUp, &TCustomComboBox::SetAutoCloseUp, false),
            BoolProp("AutoComplete", &TCustomComboBox::AutoComplete, &TCustomComboBox::SetAutoComplete, true),
            IntProp("ItemHeight", &TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight, std::nullopt),
            ClassProp<TCustomComboBox>("Items", "TStrings",
                                       [](TCustomComboBox& c) -> TPersistent* { return &c.Items(); }),
            IntProp("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex, -1),
        }};
    return table;
}
