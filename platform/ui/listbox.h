// The list box: a scrolling list of strings with item data, single or multiple
// selection (extended with Shift and Ctrl), keyboard and mouse navigation, classic
// scroll bars in its border, owner drawing (fixed or variable heights) dispatched as
// CN_DRAWITEM so descendants can take it over, tab stops in dialog units, a horizontal
// extent and prefix search. Item changes travel as LB_* messages through the window
// procedure, so a descendant sees every add, insert, delete and reset.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/ui/controls.h"
#include "platform/ui/itemstrings.h"
#include "platform/ui/scrollbar.h"

// List-box messages (LParam of the string messages: a NUL-terminated UTF-8 text).
enum : UINT {
    LB_ADDSTRING = 0x0180,
    LB_INSERTSTRING = 0x0181,
    LB_DELETESTRING = 0x0182,
    LB_RESETCONTENT = 0x0184,
    LB_SETSEL = 0x0185,
    LB_SETCURSEL = 0x0186,
    LB_GETSEL = 0x0187,
    LB_GETCURSEL = 0x0188,
    LB_GETTEXT = 0x0189,  // LParam: a std::string* receiving the text
    LB_GETTEXTLEN = 0x018A,
    LB_GETCOUNT = 0x018B,
    LB_SELECTSTRING = 0x018C,
    LB_GETTOPINDEX = 0x018E,
    LB_FINDSTRING = 0x018F,
    LB_GETSELCOUNT = 0x0190,
    LB_SETTABSTOPS = 0x0192,  // WParam: count, LParam: const int32_t* stops in dialog units
    LB_GETHORIZONTALEXTENT = 0x0193,
    LB_SETHORIZONTALEXTENT = 0x0194,
    LB_SETTOPINDEX = 0x0197,
    LB_GETITEMRECT = 0x0198,  // LParam: TRect*
    LB_GETITEMDATA = 0x0199,
    LB_SETITEMDATA = 0x019A,
    LB_SELITEMRANGE = 0x019B,  // WParam: select, LParam: first in the low 16 bits, last in the high
    LB_SETANCHORINDEX = 0x019C,
    LB_GETANCHORINDEX = 0x019D,
    LB_SETCARETINDEX = 0x019E,
    LB_GETCARETINDEX = 0x019F,
    LB_SETITEMHEIGHT = 0x01A0,
    LB_GETITEMHEIGHT = 0x01A1,
    LB_FINDSTRINGEXACT = 0x01A2,
    LB_SETCOUNT = 0x01A7,
    LB_ITEMFROMPOINT = 0x01A9,  // answer: index in the low 16 bits, 1 in the high ones when outside
};
inline constexpr LRESULT LB_ERR = -1;

// Notifications (the high 16 bits of a CN_COMMAND's WParam).
enum : uint16_t { LBN_SELCHANGE = 1, LBN_DBLCLK = 2, LBN_SELCANCEL = 3, LBN_SETFOCUS = 4, LBN_KILLFOCUS = 5 };

// List-box window styles.
enum : uint32_t {
    LBS_NOTIFY = 0x0001,
    LBS_SORT = 0x0002,
    LBS_OWNERDRAWFIXED = 0x0010,
    LBS_OWNERDRAWVARIABLE = 0x0020,
    LBS_HASSTRINGS = 0x0040,
    LBS_USETABSTOPS = 0x0080,
    LBS_NOINTEGRALHEIGHT = 0x0100,
    LBS_MULTIPLESEL = 0x0008,
    LBS_EXTENDEDSEL = 0x0800,
    LBS_NODATA = 0x2000,
};

// Owner drawing: the measuring and drawing messages and their records.
enum : UINT { WM_MEASUREITEM = 0x002C };
inline constexpr UINT CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;
enum : uint32_t { ODT_LISTBOX = 2, ODT_COMBOBOX = 3 };
enum : uint32_t { ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4 };
enum : uint32_t { ODS_SELECTED = 0x1, ODS_GRAYED = 0x2, ODS_DISABLED = 0x4, ODS_CHECKED = 0x8, ODS_FOCUS = 0x10,
                  ODS_DEFAULT = 0x20, ODS_HOTLIGHT = 0x40, ODS_INACTIVE = 0x80, ODS_NOACCEL = 0x100,
                  ODS_NOFOCUSRECT = 0x200, ODS_COMBOBOXEDIT = 0x1000 };

// CN_DRAWITEM's LParam. itemID is -1 for an empty list or an empty combo field.
struct TDrawItemStruct {
    uint32_t CtlType = 0;
    uint32_t CtlID = 0;
    int32_t itemID = -1;
    uint32_t itemAction = ODA_DRAWENTIRE;
    uint32_t itemState = 0;
    HWND hwndItem = 0;
    HDC hDC = nullptr;
    TRect rcItem;
    uintptr_t itemData = 0;
};

// CN_MEASUREITEM's LParam.
struct TMeasureItemStruct {
    uint32_t CtlType = 0;
    uint32_t CtlID = 0;
    int32_t itemID = 0;
    uint32_t itemWidth = 0;
    uint32_t itemHeight = 0;
    uintptr_t itemData = 0;
};

enum TOwnerDrawStateBits : uint16_t {
    odSelected = 0x1, odGrayed = 0x2, odDisabled = 0x4, odChecked = 0x8, odFocused = 0x10, odDefault = 0x20,
    odHotLight = 0x40, odInactive = 0x80, odNoAccel = 0x100, odNoFocusRect = 0x200, odComboBoxEdit = 0x1000
};
using TOwnerDrawState = uint16_t;  // the ODS_* bits as they arrive
using TDrawItemEvent = std::function<void(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, Integer Index, Integer& Height)>;
using TLBGetDataEvent = std::function<void(TWinControl* Control, Integer Index, std::string& Data)>;

enum TListBoxStyle : uint8_t { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw };

class TCustomListBox;

// The standard drawing of one item of an owner-drawn list: the control's font and colour,
// highlight colours when selected, the item by DrawItem (an empty row filled), then the
// focus rectangle. Shared by list and combo boxes.
void PaintOwnerDrawItem(TControlCanvas& Canvas, const TFont& Font, TColor Color, TDrawItemStruct& Draw,
                        const std::function<void(Integer, const TRect&, TOwnerDrawState)>& DrawItem);
// Sends Draw to Control as CN_DRAWITEM, its DC clipped to the item's rectangle meanwhile.
void PerformDrawItem(TWinControl& Control, TDrawItemStruct& Draw);
// Answers a CN_MEASUREITEM through MeasureItem (the height it leaves is at least 1).
void MeasureOwnerDrawItem(TMeasureItemStruct& Measure, const std::function<void(Integer, Integer&)>& MeasureItem);
// The default drawing of an owner-drawn item's text: one line, vertically centred, two
// pixels in from the left; Flags adds DT_* flags.
void DrawItemText(TCanvas& Canvas, const std::string& Text, const TRect& Rect, uint32_t Flags = 0);

// The items of a list box (LB_* messages); BeginUpdate/EndUpdate hold back repainting
// with WM_SETREDRAW.
class TListBoxStrings : public TItemStrings {
public:
    explicit TListBoxStrings(TCustomListBox* ListBox);
    void Exchange(Integer Index1, Integer Index2);
    void Move(Integer CurIndex, Integer NewIndex);

protected:
    void SetSelectedIndex(Integer Index) override;

private:
    TCustomListBox* FListBox;
};

class TCustomListBox : public TWinControl {
public:
    explicit TCustomListBox(TComponent* AOwner);
    ~TCustomListBox() override;

    TListBoxStrings& Items() { return *FItems; }
    const TListBoxStrings& Items() const { return *FItems; }
    void SetItems(const TStrings& Value) { FItems->Assign(&Value); }
    Integer Count() const;
    // Virtual styles: the number of rows (their texts come from OnData).
    void SetCount(Integer Value);

    // The selected item (single selection) or the caret item (multiple selection); -1: none.
    Integer ItemIndex() const;
    void SetItemIndex(Integer Value);
    bool Selected(Integer Index) const;
    void SetSelected(Integer Index, bool Value);
    Integer SelCount() const;
    void ClearSelection();
    // Selects every item of a multi-select list (nothing otherwise).
    void SelectAll();

    Integer TopIndex() const { return FTopIndex; }
    void SetTopIndex(Integer Value);
    Integer ItemHeight() const;
    void SetItemHeight(Integer Value);
    TListBoxStyle Style() const { return FStyle; }
    void SetStyle(TListBoxStyle Value);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    bool ExtendedSelect() const { return FExtendedSelect; }
    void SetExtendedSelect(bool Value);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    bool IntegralHeight() const { return FIntegralHeight; }
    void SetIntegralHeight(bool Value) { FIntegralHeight = Value; }
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool UseTabStops() const { return FUseTabStops; }
    // LBS_USETABSTOPS: tabs in item texts expand to the stops of LB_SETTABSTOPS.
    void SetUseTabStops(bool Value);
    Integer HorizontalExtent() const { return FHorzExtent; }
    void SetHorizontalExtent(Integer Value) { Perform(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(Value), 0); }

    // Client coordinates of an item's row (empty for an index outside the list).
    TRect ItemRect(Integer Index) const;
    // The item at a client point; -1 (Existing) or the index past the end when the
    // point lies below the last item.
    Integer ItemAtPos(const TPoint& Pos, bool Existing) const;
    // Pixel positions of the tab stops (from x = 0 of the client area) for the font.
    std::vector<int32_t> TabStopPixels();
    Integer AverageCharWidth();

    // The first item starting with Prefix (case-insensitive) after StartAfter,
    // wrapping round; -1 starts from the top. LB_ERR when none.
    Integer FindString(const std::string& Prefix, Integer StartAfter = -1) const;
    Integer FindStringExact(const std::string& Text, Integer StartAfter = -1) const;

    // The canvas of owner drawing; outside painting it draws on the control's area.
    TCanvas& Canvas();
    bool CanFocus() const override;
    void Dispatch(TMessage& Message) override;
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    const TPropTable& PublishedProperties() const override;

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;
    TLBGetDataEvent OnData;

protected:
    void CreateParams(TCreateParams& Params) override;
    void PaintWindow(HDC DC) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void FontChanged() override;
    void Loaded() override;
    // Owner drawing: the framework's default fills the row and writes the text.
    virtual void DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State);
    virtual void MeasureItem(Integer Index, Integer& Height);
    // Tells the owner that the user changed the selection (LBN_*) as CN_COMMAND.
    void Notify(uint16_t Code);
    // The whole selection logic for a press on Index (mouse) with the shift state.
    void SelectByMouse(Integer Index, TShiftState Shift, bool Dragging);
    // Makes Index the caret (and selection in single mode) as a key would, scrolling to it.
    void MoveCaretByKey(Integer Index, TShiftState Shift);
    void MakeVisible(Integer Index);
    void UpdateScrollBars();
    Integer ItemTextHeight();
    std::string ItemText(Integer Index) const;
    bool IsOwnerDraw() const { return FStyle == lbOwnerDrawFixed || FStyle == lbOwnerDrawVariable || FStyle == lbVirtualOwnerDraw; }
    bool IsVirtual() const { return FStyle == lbVirtual || FStyle == lbVirtualOwnerDraw; }
    Integer RowHeight(Integer Index) const;
    // Items that fit in the client area from the top index (at least 1).
    Integer VisibleRows() const;
    Integer MaxTopIndex() const;
    // Scroll bars shown in the border (set by UpdateScrollBars).
    bool VScrollVisible() const { return FVScrollVisible; }
    bool HScrollVisible() const { return FHScrollVisible; }
    // Hover tracking (a drop-down list): the highlight follows the pointer.
    bool FHotTrackSelect = false;

private:
    // Message handlers. listboxitems.cpp: the items and the selection.
    void LBAddString(TMessage& Message);  // and LB_INSERTSTRING
    void LBDeleteString(TMessage& Message);
    void LBResetContent(TMessage& Message);
    void LBSetCount(TMessage& Message);
    void LBGetCount(TMessage& Message);
    void LBGetText(TMessage& Message);     // and LB_GETTEXTLEN
    void LBItemData(TMessage& Message);    // LB_GETITEMDATA, LB_SETITEMDATA
    void LBFindString(TMessage& Message);  // and LB_FINDSTRINGEXACT, LB_SELECTSTRING
    void LBSetCurSel(TMessage& Message);
    void LBGetCurSel(TMessage& Message);  // and LB_GETCARETINDEX
    void LBSetSel(TMessage& Message);
    void LBGetSel(TMessage& Message);
    void LBGetSelCount(TMessage& Message);
    void LBSelItemRange(TMessage& Message);
    void LBSetCaretIndex(TMessage& Message);
    void LBAnchorIndex(TMessage& Message);  // LB_SETANCHORINDEX, LB_GETANCHORINDEX
    // listboxscroll.cpp: geometry and scrolling.
    void LBTopIndex(TMessage& Message);          // LB_GETTOPINDEX, LB_SETTOPINDEX
    void LBHorizontalExtent(TMessage& Message);  // LB_SETHORIZONTALEXTENT, LB_GETHORIZONTALEXTENT
    void WMHScroll(TMessage& Message);
    void LBGetItemRect(TMessage& Message);
    void LBItemFromPoint(TMessage& Message);
    void LBItemHeight(TMessage& Message);  // LB_SETITEMHEIGHT, LB_GETITEMHEIGHT
    void WMSetRedraw(TMessage& Message);
    void WMNCCalcSize(TMessage& Message);
    void WMMouseWheel(TMessage& Message);
    // listboxpaint.cpp: painting and owner drawing.
    void LBSetTabStops(TMessage& Message);
    void WMNCPaint(TMessage& Message);
    void CNDrawItem(TMessage& Message);
    void CNMeasureItem(TMessage& Message);
    // listboxinput.cpp: mouse, keys and notifications.
    void CNCommand(TMessage& Message);
    void WMGetDlgCode(TMessage& Message);
    void WMLButtonDown(TMessage& Message);  // and WM_LBUTTONDBLCLK
    void WMMouseMove(TMessage& Message);
    void WMLButtonUp(TMessage& Message);
    void WMCancelTracking(TMessage& Message);  // WM_KILLFOCUS, WM_CANCELMODE

    LRESULT InsertString(Integer Index, const std::string& Text);
    void DeleteString(Integer Index);
    void ResetContent();
    void SetCurSel(Integer Index);
    void SetSel(bool Select, Integer Index);
    void SelectRange(Integer From, Integer To, bool Select);
    // After a scroll: the bars follow and the rows repaint.
    void Scrolled();
    void PaintItems(HDC DC);
    // The ODS_* state of the row Index (Focused: the control has the focus).
    uint32_t RowState(Integer Index, bool Focused) const;
    void PaintRow(HDC DC, Integer Index, const TRect& R, uint32_t State);
    void PaintStandardRow(HDC DC, Integer Index, const TRect& R, uint32_t State);
    void PaintScrollBars(HDC DC);
    void LayoutScrollBars();
    void ItemsChanged();
    void HandleMouseDown(TMessage& Message);
    void HandleMouseMove(TMessage& Message);
    void HandleMouseUp();
    // Mouse input on the scroll bars in the border; False when it is not theirs.
    bool ScrollBarMouse(TMessage& Message);
    // A press at P (window coordinates): on a bar, starts tracking it.
    bool ScrollBarPress(const TPoint& P);
    void ScrollBarTo(const TClassicScrollBar& Bar, Integer Pos);
    // Extended selection: Shift selects from the anchor (keeping the rest with Ctrl), a
    // plain key the caret item alone. True when the selection changed.
    bool ExtendSelectionByKey(Integer Index, TShiftState Shift);
    // Extended selection by a press (or a drag on from it) on Index.
    void SelectRangeByMouse(Integer Index, TShiftState Shift, bool Dragging);
    void StartSearchOrStep(char32_t Key);

    std::unique_ptr<TListBoxStrings> FItems;
    TItemList FList;
    TControlCanvas FCanvas{this};
    TListBoxStyle FStyle = lbStandard;
    bool FMultiSelect = false;
    bool FExtendedSelect = true;
    bool FSorted = false;
    bool FIntegralHeight = false;
    bool FUseTabStops = false;
    TBorderStyle FBorderStyle = bsSingle;
    Integer FItemHeight = 16;  // owner-draw height (standard rows follow the font)
    Integer FTopIndex = 0;
    Integer FCurSel = -1;       // single selection
    Integer FCaret = -1;        // multiple selection: focus item
    Integer FAnchor = -1;
    Integer FHorzExtent = 0;
    Integer FHorzPos = 0;
    std::vector<int32_t> FTabStops;  // dialog units
    bool FVScrollVisible = false;
    bool FHScrollVisible = false;
    TClassicScrollBar FVScroll{true};
    TClassicScrollBar FHScroll{false};
    TClassicScrollBar* FScrollTracking = nullptr;
    bool FTracking = false;       // a mouse selection in progress
    bool FTrackClicked = false;   // the press hit an item
    bool FTrackChanged = false;
    Integer FTrackLast = -1;
    bool FTrackAnchorSelect = true;
    std::vector<bool> FTrackBase;  // selection before a Ctrl/Shift drag started
    Integer FLoadedIndex = -1;     // ItemIndex read from a form before its items
};

class TListBox : public TCustomListBox {
public:
    using TCustomListBox::TCustomListBox;
};
