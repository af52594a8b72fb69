// The combo box: a selection field with a drop-down button and a popup list. The list
// is a list box in a borderless popup form that tracks modally (like a popup menu)
// while the combo box holds the input grab: keys reach the combo box, which moves the
// list's highlight, and mouse input over the list is handed on to it. Choosing closes
// the list with CBN_SELENDOK, CBN_CLOSEUP and (on a change) CBN_SELCHANGE; Escape or a
// click elsewhere closes it with CBN_SELENDCANCEL and CBN_CLOSEUP, keeping the
// selection. Items, selection and the list live behind CB_* messages so descendants can
// intercept them; owner drawing arrives as CN_DRAWITEM (ODS_COMBOBOXEDIT for the field).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/forms.h"
#include "platform/ui/listbox.h"

enum : UINT {
    CB_GETEDITSEL = 0x0140,
    CB_LIMITTEXT = 0x0141,
    CB_SETEDITSEL = 0x0142,
    CB_ADDSTRING = 0x0143,
    CB_DELETESTRING = 0x0144,
    CB_GETCOUNT = 0x0146,
    CB_GETCURSEL = 0x0147,
    CB_GETLBTEXT = 0x0148,  // LParam: a std::string* receiving the text
    CB_GETLBTEXTLEN = 0x0149,
    CB_INSERTSTRING = 0x014A,
    CB_RESETCONTENT = 0x014B,
    CB_FINDSTRING = 0x014C,
    CB_SELECTSTRING = 0x014D,
    CB_SETCURSEL = 0x014E,
    CB_SHOWDROPDOWN = 0x014F,
    CB_GETITEMDATA = 0x0150,
    CB_SETITEMDATA = 0x0151,
    CB_GETDROPPEDCONTROLRECT = 0x0152,  // LParam: TRect* (screen)
    CB_SETITEMHEIGHT = 0x0153,          // WParam -1: the selection field
    CB_GETITEMHEIGHT = 0x0154,
    CB_GETDROPPEDSTATE = 0x0157,
    CB_FINDSTRINGEXACT = 0x0158,
    CB_GETTOPINDEX = 0x015B,
    CB_SETTOPINDEX = 0x015C,
    CB_GETDROPPEDWIDTH = 0x015F,
    CB_SETDROPPEDWIDTH = 0x0160,
};
inline constexpr LRESULT CB_ERR = -1;

// Notifications (the high 16 bits of a CN_COMMAND's WParam).
enum : uint16_t { CBN_SELCHANGE = 1, CBN_DBLCLK = 2, CBN_SETFOCUS = 3, CBN_KILLFOCUS = 4, CBN_EDITCHANGE = 5,
                  CBN_EDITUPDATE = 6, CBN_DROPDOWN = 7, CBN_CLOSEUP = 8, CBN_SELENDOK = 9, CBN_SELENDCANCEL = 10 };

enum : uint32_t { CBS_SIMPLE = 0x1, CBS_DROPDOWN = 0x2, CBS_DROPDOWNLIST = 0x3, CBS_OWNERDRAWFIXED = 0x10,
                  CBS_OWNERDRAWVARIABLE = 0x20, CBS_AUTOHSCROLL = 0x40, CBS_SORT = 0x100, CBS_HASSTRINGS = 0x200 };

enum TComboBoxStyle : uint8_t { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// Typed characters that follow each other within this time extend the search prefix.
inline constexpr uint32_t ComboSearchResetMs = 1500;

class TCustomComboBox;

// The items of a combo box (CB_* messages); the end of an update repaints the control.
class TComboBoxStrings : public TItemStrings {
public:
    explicit TComboBoxStrings(TCustomComboBox* Combo);

protected:
    void SetSelectedIndex(Integer Index) override;
    void SetUpdateState(bool Updating) override;

private:
    TCustomComboBox* FCombo;
};

// The list inside the popup: follows the pointer, hands owner drawing and measuring to
// its combo box and tells it nothing else.
class TComboListBox : public TCustomListBox {
public:
    TComboListBox(TComponent* AOwner, TCustomComboBox* Combo);
    // Moves the highlight as a key would (scrolling to it).
    void MoveHighlight(Integer Index);
    using TCustomListBox::VisibleRows;
    using TCustomListBox::RowHeight;
    void Dispatch(TMessage& Message) override;

private:
    friend class TCustomComboBox;
    TCustomComboBox* FCombo;
};

// The popup form holding the list (a one-pixel frame round it).
class TComboBoxPopup : public TCustomForm {
public:
    TComboBoxPopup(TComponent* AOwner, TCustomComboBox* Combo);
    bool TakesActivation() const override { return false; }
    TComboListBox* List() const { return FList; }
    void Dispatch(TMessage& Message) override;

private:
    TComboListBox* FList;
};

class TCustomComboBox : public TWinControl {
public:
    explicit TCustomComboBox(TComponent* AOwner);
    ~TCustomComboBox() override;

    TComboBoxStrings& Items() { return *FItems; }
    const TComboBoxStrings& Items() const { return *FItems; }
    void SetItems(const TStrings& Value) { FItems->Assign(&Value); }
    Integer ItemIndex() const { return FItemIndex; }
    void SetItemIndex(Integer Value);
    // In the list styles the text is the selected item's; setting it selects the item
    // with that text (none when no item has it).
    std::string Text() const;
    void SetText(const std::string& Value);

    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle Value);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    Integer MaxLength() const { return FMaxLength; }
    void SetMaxLength(Integer Value) { FMaxLength = std::max(Value, 0); }
    Integer DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(Integer Value) { FDropDownCount = std::max(Value, 1); }
    Integer DropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(Integer Value) { Perform(CB_SETDROPPEDWIDTH, static_cast<WPARAM>(Value), 0); }
    bool AutoDropDown() const { return FAutoDropDown; }
    void SetAutoDropDown(bool Value) { FAutoDropDown = Value; }
    bool AutoCloseUp() const { return FAutoCloseUp; }
    void SetAutoCloseUp(bool Value) { FAutoCloseUp = Value; }
    // Typed characters select the first item starting with what was typed (reset after
    // ComboSearchResetMs without typing); off: each character steps to the next item
    // starting with it.
    bool AutoComplete() const { return FAutoComplete; }
    void SetAutoComplete(bool Value) { FAutoComplete = Value; }
    // Owner-drawn styles only; the others follow the font.
    Integer ItemHeight() const;
    void SetItemHeight(Integer Value);

    // Opening runs the popup list until it closes; closing ends that loop.
    bool DroppedDown() const { return FDroppedDown; }
    void SetDroppedDown(bool Value);
    // While the list is open: its popup form and list (else nil).
    TComboBoxPopup* ListWindow() const { return FPopup; }
    TComboListBox* DropList() const { return FPopup != nullptr ? FPopup->List() : nullptr; }

    // Client coordinates of the drop-down button (SM_CXVSCROLL wide, 2 pixels inside
    // the window's right, top and bottom edges) and of the selection field.
    TRect ButtonRect() const;
    TRect FieldRect() const;
    // The search prefix typed so far (AutoComplete).
    const std::string& SearchText() const { return FSearch; }

    // The canvas of owner drawing; outside painting it draws on the control's area.
    TCanvas& Canvas();
    bool Focused() const override;
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    const TPropTable& PublishedProperties() const override;

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

protected:
    void CreateParams(TCreateParams& Params) override;
    void PaintWindow(HDC DC) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void FontChanged() override;
    void Loaded() override;
    virtual void Change();
    virtual void Select();
    virtual void DropDown();
    virtual void CloseUp();
    virtual void DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State);
    virtual void MeasureItem(Integer Index, Integer& Height);
    // Sends a CBN_* notification to the control itself as CN_COMMAND.
    void Notify(uint16_t Code);
    // Closes an open list, choosing the highlighted item (Accept) or not.
    void CloseList(bool Accept);
    bool IsOwnerDraw() const { return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable; }
    Integer ComboHeight();

private:
    friend class TComboListBox;

    // Message handlers. comboboxitems.cpp: the items and the selection.
    void CBAddString(TMessage& Message);  // and CB_INSERTSTRING
    void CBDeleteString(TMessage& Message);
    void CBResetContent(TMessage& Message);
    void CBGetCount(TMessage& Message);
    void CBGetLBText(TMessage& Message);   // and CB_GETLBTEXTLEN
    void CBItemData(TMessage& Message);    // CB_GETITEMDATA, CB_SETITEMDATA
    void CBSetCurSel(TMessage& Message);
    void CBGetCurSel(TMessage& Message);
    void CBFindString(TMessage& Message);  // and CB_FINDSTRINGEXACT, CB_SELECTSTRING
    void CBLimitText(TMessage& Message);
    void CMTextChanged(TMessage& Message);
    // comboboxdropdown.cpp: the drop-down list.
    void CBShowDropDown(TMessage& Message);
    void CBGetDroppedState(TMessage& Message);
    void CBGetDroppedControlRect(TMessage& Message);
    void CBDroppedWidth(TMessage& Message);  // CB_GETDROPPEDWIDTH, CB_SETDROPPEDWIDTH
    void CBTopIndex(TMessage& Message);      // CB_GETTOPINDEX, CB_SETTOPINDEX
    void WMCancelMode(TMessage& Message);    // and CM_CANCELMODE
    // comboboxpaint.cpp: painting and owner drawing.
    void CBItemHeight(TMessage& Message);  // CB_SETITEMHEIGHT, CB_GETITEMHEIGHT
    void CNDrawItem(TMessage& Message);
    void CNMeasureItem(TMessage& Message);
    // comboboxinput.cpp: mouse, keys and notifications.
    void CNCommand(TMessage& Message);
    void WMGetDlgCode(TMessage& Message);
    void WMLButtonDown(TMessage& Message);  // and WM_LBUTTONDBLCLK
    void WMMouseWheel(TMessage& Message);
    void WMKillFocus(TMessage& Message);

    LRESULT InsertString(Integer Index, const std::string& Text);
    // Shows the selected item's text in the edit styles without taking it as typed.
    void ShowSelectedText();
    void SelectByUser(Integer Index);
    void RunDropDown();
    // The popup with its list filled, placed below the control (above when it does not fit).
    std::unique_ptr<TComboBoxPopup> MakePopup();
    // Screen bounds of the popup holding List.
    TRect PopupBounds(TComboListBox* List);
    // The notifications of a closed list: chosen (Accepted) or not, and a changed selection.
    void ReportCloseUp(bool Accepted, Integer Chosen);
    void PaintField(HDC DC);
    void PaintButton(HDC DC);
    bool HandleDroppedMouse(TMessage& Message);
    bool HandleDroppedKey(Word Key, TShiftState Shift);
    void TypeToSearch(char32_t Key);
    Integer TextHeight();
    std::string ItemText(Integer Index) const;

    std::unique_ptr<TComboBoxStrings> FItems;
    TItemList FList;
    TControlCanvas FCanvas{this};
    TComboBoxStyle FStyle = csDropDown;
    Integer FItemIndex = -1;
    bool FSorted = false;
    Integer FMaxLength = 0;
    Integer FDropDownCount = 8;
    Integer FDropDownWidth = 0;
    bool FAutoDropDown = false;
    bool FAutoCloseUp = false;
    bool FAutoComplete = true;
    Integer FItemHeight = 16;
    Integer FTopIndex = 0;
    bool FDroppedDown = false;
    bool FSettingText = false;
    TComboBoxPopup* FPopup = nullptr;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
    std::string FSearch;
    uint32_t FSearchTime = 0;
    Integer FLoadedIndex = -1;  // ItemIndex read from a form before its items
};

class TComboBox : public TCustomComboBox {
public:
    using TCustomComboBox::TCustomComboBox;
};
