#include "platform/ui/combobox.h"

#include <algorithm>

#include "platform/rtl/sysutils.h"
#include "platform/ui/input.h"
#include "platform/ui/sysmetrics.h"
#include "platform/ui/timers.h"

namespace {
bool StartsWithNoCase(const std::string& Text, const std::string& Prefix)
{
    return Text.size() >= Prefix.size() && CompareText(std::string_view(Text).substr(0, Prefix.size()), Prefix) == 0;
}

void FillSolid(HDC DC, const TRect& R, TColor Color)
{
    HBRUSH brush = CreateSolidBrush(ColorToRGB(Color));
    FillRect(DC, &R, brush);
    DeleteObject(brush);
}

// The classic drop-down arrow: a solid triangle 7 pixels wide, tip down, centred.
void PaintDownArrow(HDC DC, const TRect& R, TColor Color)
{
    const Integer cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2 - 1;
    for (Integer k = 0; k < 4; ++k) FillSolid(DC, Rect(cx - 3 + k, cy + k, cx + 4 - k, cy + k + 1), Color);
}
}  // namespace

// ---------------------------------------------------------------------------------------
// TComboBoxStrings

TComboBoxStrings::TComboBoxStrings(TCustomComboBox* Combo)
    : TItemStrings(Combo,
                   {CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_FINDSTRINGEXACT, CB_GETITEMDATA,
                    CB_SETITEMDATA},
                   "combo box"),
      FCombo(Combo)
{
}

Integer TComboBoxStrings::Count() const { return static_cast<Integer>(FCombo->FList.size()); }

std::string TComboBoxStrings::Get(Integer Index) const
{
    CheckIndex(Index);
    return FCombo->ItemText(Index);
}

Integer TComboBoxStrings::SelectedIndex() const { return FCombo->ItemIndex(); }
void TComboBoxStrings::SetSelectedIndex(Integer Index) { FCombo->SetItemIndex(Index); }

void TComboBoxStrings::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0) FCombo->Invalidate();
}

// ---------------------------------------------------------------------------------------
// The popup and its list

TComboListBox::TComboListBox(TComponent* AOwner, TCustomComboBox* Combo) : TCustomListBox(AOwner), FCombo(Combo)
{
    FHotTrackSelect = true;
    // The combo box keeps the input; the list captures only to drag its scroll bar.
    FControlStyle &= ~csCaptureMouse;
    SetTabStop(false);
    SetBorderStyle(bsNone);
}

void TComboListBox::MoveHighlight(Integer Index)
{
    if (Count() == 0) return;
    SetItemIndex(std::clamp(Index, 0, Count() - 1));
    MakeVisible(ItemIndex());
}

void TComboListBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_DRAWITEM:
        if (FCombo != nullptr && FCombo->IsOwnerDraw()) {
            auto* ds = reinterpret_cast<TDrawItemStruct*>(Message.LParam);
            ds->CtlType = ODT_COMBOBOX;
            ds->hwndItem = FCombo->Handle();
            FCombo->Perform(CN_DRAWITEM, 0, Message.LParam);
            return;
        }
        break;
    case CN_MEASUREITEM:
        if (FCombo != nullptr) {
            reinterpret_cast<TMeasureItemStruct*>(Message.LParam)->CtlType = ODT_COMBOBOX;
            FCombo->Perform(CN_MEASUREITEM, 0, Message.LParam);
        }
        return;
    case CN_COMMAND: return;  // the combo box reports choices itself
    default: break;
    }
    TCustomListBox::Dispatch(Message);
}

TComboBoxPopup::TComboBoxPopup(TComponent* AOwner, TCustomComboBox* Combo) : TCustomForm(AOwner)
{
    SetBorderStyle(bsNone);
    FList = new TComboListBox(this, Combo);
    FList->SetParent(this);
    FList->SetAlign(alClient);
}

void TComboBoxPopup::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_NCCALCSIZE: InflateRect(*reinterpret_cast<TRect*>(Message.LParam), -1, -1); return;
    case WM_NCPAINT: {
        const TRect r = Rect(0, 0, Width(), Height());
        FillSolid(reinterpret_cast<HDC>(Message.WParam), r, clWindowFrame);
        return;
    }
    default: TCustomForm::Dispatch(Message);
    }
}

// ---------------------------------------------------------------------------------------
// TCustomComboBox: construction and properties

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TWinControl(AOwner)
{
    FItems = std::make_unique<TComboBoxStrings>(this);
    FControlStyle = csSetCaption | csDoubleClicks | csFixedHeight;
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 145, 0);
}

TCustomComboBox::~TCustomComboBox()
{
    Destroying();
    *FAlive = false;
    if (InputGrab() == this) SetInputGrab(nullptr);
    if (FPopup != nullptr) {
        FPopup->List()->FCombo = nullptr;
        FPopup->SetModalResult(mrCancel);
    }
}

void TCustomComboBox::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    static const uint32_t kinds[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                                     CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE};
    Params.Style |= WS_BORDER | WS_VSCROLL | CBS_HASSTRINGS | CBS_AUTOHSCROLL | kinds[FStyle];
    if (FSorted) Params.Style |= CBS_SORT;
}

std::string TCustomComboBox::ItemText(Integer Index) const
{
    return Index >= 0 && Index < static_cast<Integer>(FList.size()) ? FList[static_cast<size_t>(Index)].Text
                                                                     : std::string();
}

std::string TCustomComboBox::Text() const
{
    if (FStyle == csDropDown || FStyle == csSimple) return TControl::Text();
    return ItemText(FItemIndex);
}

void TCustomComboBox::SetText(const std::string& Value)
{
    if (FStyle == csDropDown || FStyle == csSimple) {
        FSettingText = true;
        TControl::SetText(Value);
        FSettingText = false;
        FItemIndex = FItems->IndexOf(Value);
        return;
    }
    SetItemIndex(FItems->IndexOf(Value));
}

void TCustomComboBox::SetItemIndex(Integer Value)
{
    if ((ComponentState() & csLoading) != 0) {
        FLoadedIndex = Value;
        return;
    }
    if (Value == FItemIndex && Value != -1) return;
    Perform(CB_SETCURSEL, static_cast<WPARAM>(Value), 0);
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value)
{
    if (FStyle == Value) return;
    FStyle = Value;
    RecreateWnd();
    SetBounds(Left(), Top(), Width(), Height());
    Invalidate();
}

void TCustomComboBox::SetSorted(bool Value)
{
    if (FSorted == Value) return;
    FSorted = Value;
    if (Value) {
        const std::string current = ItemText(FItemIndex);
        std::stable_sort(FList.begin(), FList.end(),
                         [](const TItem& a, const TItem& b) { return CompareText(a.Text, b.Text) < 0; });
        if (FItemIndex >= 0) FItemIndex = FItems->IndexOf(current);
        Invalidate();
    }
    RecreateWnd();
}

Integer TCustomComboBox::TextHeight()
{
    TBitmap scratch;
    scratch.SetSize(1, 1);
    scratch.Canvas().Font().Assign(Font());
    return scratch.Canvas().TextHeight("Ag");
}

Integer TCustomComboBox::ItemHeight() const
{
    return IsOwnerDraw() ? FItemHeight : const_cast<TCustomComboBox*>(this)->TextHeight();
}

void TCustomComboBox::SetItemHeight(Integer Value)
{
    if (Value <= 0 || Value == FItemHeight) return;
    FItemHeight = Value;
    if (IsOwnerDraw()) {
        RecreateWnd();
        SetBounds(Left(), Top(), Width(), Height());
        Invalidate();
    }
}

Integer TCustomComboBox::ComboHeight()
{
    // The selection field is one item high (plus a pixel above and below for the
    // text styles), inside a 3-pixel frame.
    return IsOwnerDraw() ? FItemHeight + 6 : TextHeight() + 8;
}

void TCustomComboBox::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    if (FStyle != csSimple) AHeight = ComboHeight();
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TCustomComboBox::FontChanged()
{
    TWinControl::FontChanged();
    SetBounds(Left(), Top(), Width(), Height());
}

bool TCustomComboBox::Focused() const { return TWinControl::Focused(); }

TCanvas& TCustomComboBox::Canvas()
{
    if (FCanvas.LockCount() == 0) FCanvas.BindToControl();
    return FCanvas;
}

void TCustomComboBox::Loaded()
{
    TWinControl::Loaded();
    if (FLoadedIndex >= 0) SetItemIndex(FLoadedIndex);
    FLoadedIndex = -1;
}

TRect TCustomComboBox::ButtonRect() const
{
    const TRect m = NonClientMargins();
    const Integer sb = GetSystemMetrics(SM_CXVSCROLL);
    TRect r = Rect(Width() - sb - 2, 2, Width() - 2, Height() - 2);  // window coordinates
    OffsetRect(r, -m.Left, -m.Top);
    return r;
}

TRect TCustomComboBox::FieldRect() const
{
    const TRect b = ButtonRect();
    return Rect(0, 0, std::max(b.Left, 0), ClientHeight());
}

// ---------------------------------------------------------------------------------------
// Items

LRESULT TCustomComboBox::InsertString(Integer Index, const std::string& Text)
{
    if (Index < 0 || Index > static_cast<Integer>(FList.size())) Index = static_cast<Integer>(FList.size());
    FList.insert(FList.begin() + Index, TItem{Text, 0});
    if (FItemIndex >= Index) ++FItemIndex;
    if (FItems->UpdateCount() == 0) Invalidate();
    return Index;
}

// ---------------------------------------------------------------------------------------
// Events and notifications

void TCustomComboBox::Notify(uint16_t Code)
{
    Perform(CN_COMMAND, static_cast<WPARAM>(Code) << 16, static_cast<LPARAM>(Handle()));
}

void TCustomComboBox::Change()
{
    if (OnChange) OnChange(this);
}

void TCustomComboBox::Select()
{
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

// A selection the user made (keys, wheel, search): the framework's notification.
void TCustomComboBox::SelectByUser(Integer Index)
{
    if (Index < 0 || Index >= static_cast<Integer>(FList.size()) || Index == FItemIndex) return;
    FItemIndex = Index;
    Invalidate();
    Notify(CBN_SELCHANGE);
}

// ---------------------------------------------------------------------------------------
// The drop-down list

void TCustomComboBox::SetDroppedDown(bool Value)
{
    Perform(CB_SHOWDROPDOWN, Value ? 1 : 0, 0);
}

void TCustomComboBox::CloseList(bool Accept)
{
    if (FPopup != nullptr && FPopup->ModalResult() == mrNone) FPopup->SetModalResult(Accept ? mrOk : mrCancel);
}

void TCustomComboBox::RunDropDown()
{
    if (FDroppedDown || FStyle == csSimple) return;
    const std::shared_ptr<bool> alive = FAlive;
    Notify(CBN_DROPDOWN);
    if (!*alive || FDroppedDown) return;

    std::unique_ptr<TComboBoxPopup> popup(new TComboBoxPopup(Application, this));
    TComboListBox* list = popup->List();
    list->Font().Assign(Font());
    list->SetColor(Color());
    if (IsOwnerDraw()) list->SetStyle(FStyle == csOwnerDrawFixed ? lbOwnerDrawFixed : lbOwnerDrawVariable);
    list->SetItemHeight(ItemHeight());
    list->Items().BeginUpdate();
    for (const TItem& item : FList) list->Items().AddObject(item.Text, reinterpret_cast<TObject*>(item.Data));
    list->Items().EndUpdate();

    // As many rows as DropDownCount allows, at least one; the frame adds a pixel a side.
    const Integer count = static_cast<Integer>(FList.size());
    const Integer rows = std::clamp(count, 1, FDropDownCount);
    Integer listHeight = 0;
    for (Integer i = 0; i < rows; ++i) listHeight += i < count ? list->RowHeight(i) : ItemHeight();
    const Integer width = std::max(FDropDownWidth, Width());
    const TPoint origin = ClientToScreen(Point(-NonClientMargins().Left, Height() - NonClientMargins().Top));
    const TSize screen = UIBackend().ScreenSize();
    Integer y = origin.Y;
    if (y + listHeight + 2 > screen.cy && origin.Y - Height() - listHeight - 2 >= 0) y = origin.Y - Height() - listHeight - 2;
    popup->SetBounds(std::clamp(origin.X, 0, std::max(screen.cx - width, 0)), y, width, listHeight + 2);
    // The list opens where it was left, scrolled just enough to show the selection.
    list->SetTopIndex(FTopIndex);
    if (FItemIndex >= 0) list->MoveHighlight(FItemIndex);

    FPopup = popup.get();
    FDroppedDown = true;
    FSearch.clear();
    Invalidate();
    TWinControl* previousGrab = InputGrab();
    Mouse->SetCapture(nullptr);
    SetInputGrab(this);
    popup->Show();
    while (popup->ModalResult() == mrNone) {
        if (Application->Terminated()) break;
        if (Application->ProcessMessage()) continue;
        Application->Idle();
        if (popup->ModalResult() != mrNone) break;
        if (UIBackend().IsHeadless()) {
            if (THeadlessBackend* headless = HeadlessBackend(); headless != nullptr && headless->OnModalIdle)
                headless->OnModalIdle(popup.get());
            const auto due = NextTimerDue();
            if (popup->ModalResult() == mrNone && !PostedMessagePending() && !(due && *due <= UIBackend().Now()))
                popup->SetModalResult(mrCancel);
        } else {
            UIBackend().WaitForEvents(50);
        }
    }
    const bool accepted = popup->ModalResult() == mrOk;
    const Integer chosen = list->ItemIndex();
    popup->Hide();
    if (!*alive) return;  // the combo box went away while its list was open
    if (Mouse->Capture() == list) Mouse->SetCapture(nullptr);
    SetInputGrab(previousGrab);
    FTopIndex = list->TopIndex();
    FPopup = nullptr;
    popup.reset();
    FDroppedDown = false;
    Invalidate();
    const bool changed = accepted && chosen >= 0 && chosen != FItemIndex;
    if (changed) FItemIndex = chosen;
    Notify(accepted ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (!*alive) return;
    Notify(CBN_CLOSEUP);
    if (!*alive) return;
    if (changed) Notify(CBN_SELCHANGE);
}

bool TCustomComboBox::HandleDroppedMouse(TMessage& Message)
{
    TComboListBox* list = DropList();
    if (list == nullptr || Message.Msg == WM_MOUSEWHEEL) return false;
    const TPoint screen = ClientToScreen(Point(LParamX(Message.LParam), LParamY(Message.LParam)));
    const TPoint lp = list->ScreenToClient(screen);
    const TRect m = list->NonClientMargins();
    const bool overList = PtInRect(Rect(-m.Left, -m.Top, list->Width() - m.Left, list->Height() - m.Top), lp);
    const bool down = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_RBUTTONDOWN ||
                      Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_RBUTTONDBLCLK ||
                      Message.Msg == WM_MBUTTONDOWN;
    if (overList) {
        const std::shared_ptr<bool> alive = FAlive;
        list->Perform(Message.Msg, Message.WParam, PointToLParam(lp.X, lp.Y));
        if (*alive && Message.Msg == WM_LBUTTONUP && PtInRect(list->ClientRect(), lp) &&
            list->ItemAtPos(lp, true) >= 0)
            CloseList(true);
        return true;
    }
    // A press anywhere else (the combo box itself included) closes the list unchosen.
    if (down) CloseList(false);
    return true;
}

bool TCustomComboBox::HandleDroppedKey(Word Key, TShiftState Shift)
{
    TComboListBox* list = DropList();
    if (list == nullptr) return false;
    const Integer cur = list->ItemIndex();
    const Integer page = std::max(1, list->VisibleRows() - 1);
    const bool alt = (Shift & ssAlt) != 0;
    Integer to = -2;
    switch (Key) {
    case VK_ESCAPE: CloseList(false); return true;
    case VK_RETURN: CloseList(true); return true;
    case VK_F4: CloseList(true); return true;
    case VK_UP:
    case VK_DOWN:
        if (alt) {
            CloseList(true);
            return true;
        }
        to = cur < 0 ? 0 : cur + (Key == VK_UP ? -1 : 1);
        break;
    case VK_LEFT: to = cur < 0 ? 0 : cur - 1; break;
    case VK_RIGHT: to = cur < 0 ? 0 : cur + 1; break;
    case VK_PRIOR: to = cur < 0 ? 0 : cur - page; break;
    case VK_NEXT: to = cur < 0 ? 0 : cur + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = list->Count() - 1; break;
    default: return false;
    }
    list->MoveHighlight(to);
    if (FAutoCloseUp) CloseList(true);
    return true;
}

// ---------------------------------------------------------------------------------------
// Keys and typing

void TCustomComboBox::KeyDown(Word& Key, TShiftState Shift)
{
    TWinControl::KeyDown(Key, Shift);
    if (Key == 0) return;
    if (FDroppedDown) {
        if (HandleDroppedKey(Key, Shift)) Key = 0;
        return;
    }
    const bool alt = (Shift & ssAlt) != 0;
    if (Key == VK_F4 || (alt && (Key == VK_DOWN || Key == VK_UP))) {
        Key = 0;
        SetDroppedDown(true);
        return;
    }
    if (FList.empty()) return;
    const Integer last = static_cast<Integer>(FList.size()) - 1;
    const Integer page = std::max(1, FDropDownCount - 1);
    const Integer cur = FItemIndex;
    switch (Key) {
    case VK_UP:
    case VK_LEFT: SelectByUser(cur < 0 ? 0 : std::max(cur - 1, 0)); break;
    case VK_DOWN:
    case VK_RIGHT: SelectByUser(cur < 0 ? 0 : std::min(cur + 1, last)); break;
    case VK_PRIOR: SelectByUser(cur < 0 ? 0 : std::max(cur - page, 0)); break;
    case VK_NEXT: SelectByUser(cur < 0 ? 0 : std::min(cur + page, last)); break;
    case VK_HOME: SelectByUser(0); break;
    case VK_END: SelectByUser(last); break;
    default: return;
    }
    FSearch.clear();
}

void TCustomComboBox::KeyPress(char32_t& Key)
{
    TWinControl::KeyPress(Key);
    if (Key == 0 || Key == 27 || Key == 13 || Key == 9) return;
    const std::shared_ptr<bool> alive = FAlive;
    if (Key >= 32) TypeToSearch(Key);
    if (*alive && FAutoDropDown && !FDroppedDown && Key != 8) SetDroppedDown(true);
}

void TCustomComboBox::TypeToSearch(char32_t Key)
{
    if (Key >= 0x80) return;
    const char c = static_cast<char>(Key);
    const uint32_t now = UIBackend().Now();
    Integer found = -1;
    if (FAutoComplete) {
        if (now - FSearchTime >= ComboSearchResetMs) FSearch.clear();
        FSearchTime = now;
        found = static_cast<Integer>(Perform(CB_FINDSTRING, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>((FSearch + c).c_str())));
        if (found >= 0) FSearch += c;
    } else {
        const Integer from = DropList() != nullptr ? DropList()->ItemIndex() : FItemIndex;
        found = static_cast<Integer>(
            Perform(CB_FINDSTRING, static_cast<WPARAM>(from), reinterpret_cast<LPARAM>(std::string(1, c).c_str())));
    }
    if (found < 0) return;
    if (FDroppedDown && DropList() != nullptr)
        DropList()->MoveHighlight(found);
    else
        SelectByUser(found);
}

// ---------------------------------------------------------------------------------------
// Painting

void TCustomComboBox::PaintWindow(HDC DC)
{
    const TRect client = ClientRect();
    FillSolid(DC, client, Enabled() ? Color() : clBtnFace);
    PaintField(DC);
    PaintButton(DC);
}

void TCustomComboBox::PaintButton(HDC DC)
{
    if (FStyle == csSimple) return;
    TRect b = ButtonRect();
    FillSolid(DC, b, clBtnFace);
    const bool pushed = FDroppedDown;
    if (pushed) {
        FillSolid(DC, Rect(b.Left, b.Top, b.Right, b.Top + 1), clBtnShadow);
        FillSolid(DC, Rect(b.Left, b.Top, b.Left + 1, b.Bottom), clBtnShadow);
        FillSolid(DC, Rect(b.Right - 1, b.Top, b.Right, b.Bottom), clBtnShadow);
        FillSolid(DC, Rect(b.Left, b.Bottom - 1, b.Right, b.Bottom), clBtnShadow);
    } else {
        TRect edge = b;
        DrawEdge(DC, &edge, EDGE_RAISED, BF_RECT);
    }
    TRect arrow = b;
    if (pushed) OffsetRect(arrow, 1, 1);
    PaintDownArrow(DC, arrow, Enabled() ? clBtnText : clGrayText);
}

void TCustomComboBox::PaintField(HDC DC)
{
    TRect field = FieldRect();
    InflateRect(field, -1, -1);
    const bool focused = Focused() && !FDroppedDown && FStyle != csDropDown && FStyle != csSimple;
    if (IsOwnerDraw()) {
        SaveDC(DC);
        IntersectClipRect(DC, field.Left, field.Top, field.Right, field.Bottom);
        TDrawItemStruct ds;
        ds.CtlType = ODT_COMBOBOX;
        ds.itemID = FItemIndex;
        ds.itemState = ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0u) | (Enabled() ? 0u : ODS_DISABLED);
        ds.hwndItem = Handle();
        ds.hDC = DC;
        ds.rcItem = field;
        if (FItemIndex >= 0) ds.itemData = FList[static_cast<size_t>(FItemIndex)].Data;
        Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&ds));
        RestoreDC(DC, -1);
        return;
    }
    FCanvas.BindTo(DC);
    FCanvas.Font().Assign(Font());
    FCanvas.Brush().SetStyle(bsSolid);
    FCanvas.Brush().SetColor(focused ? clHighlight : Enabled() ? Color() : clBtnFace);
    FCanvas.FillRect(field);
    FCanvas.Font().SetColor(!Enabled() ? clGrayText : focused ? clHighlightText : Font().Color());
    FCanvas.Brush().SetStyle(bsClear);
    TRect text = field;
    text.Left += 2;
    DrawText(FCanvas.Handle(), Text(), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    FCanvas.Brush().SetStyle(bsSolid);
    if (focused) FCanvas.DrawFocusRect(field);
}

void TCustomComboBox::DefaultOwnerDraw(TDrawItemStruct& Draw)
{
    PaintOwnerDrawItem(FCanvas, Font(), Color(), Draw,
                       [this](Integer Index, const TRect& R, TOwnerDrawState State) { DrawItem(Index, R, State); });
}

void TCustomComboBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State)
{
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    FCanvas.FillRect(Rect);
    TRect r = Rect;
    r.Left += 2;
    FCanvas.Brush().SetStyle(bsClear);
    DrawText(FCanvas.Handle(), ItemText(Index), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    FCanvas.Brush().SetStyle(bsSolid);
}

void TCustomComboBox::MeasureItem(Integer Index, Integer& Height)
{
    if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

// ---------------------------------------------------------------------------------------
// The window procedure

void TCustomComboBox::WndProc(TMessage& Message)
{
    if (FDroppedDown && Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && HandleDroppedMouse(Message))
        return;
    TWinControl::WndProc(Message);
}

void TCustomComboBox::Dispatch(TMessage& Message)
{
    auto text = [&Message]() {
        return std::string(Message.LParam != 0 ? reinterpret_cast<const char*>(Message.LParam) : "");
    };
    const auto index = static_cast<Integer>(static_cast<intptr_t>(Message.WParam));
    const Integer count = static_cast<Integer>(FList.size());
    switch (Message.Msg) {
    case CB_ADDSTRING: {
        Integer at = count;
        if (FSorted) {
            const std::string s = text();
            at = static_cast<Integer>(
                std::upper_bound(FList.begin(), FList.end(), s,
                                 [](const std::string& v, const TItem& item) { return CompareText(v, item.Text) < 0; }) -
                FList.begin());
        }
        Message.Result = InsertString(at, text());
        return;
    }
    case CB_INSERTSTRING:
        Message.Result = index > count ? CB_ERR : InsertString(index < 0 ? count : index, text());
        return;
    case CB_DELETESTRING:
        if (index < 0 || index >= count) {
            Message.Result = CB_ERR;
            return;
        }
        FList.erase(FList.begin() + index);
        if (FItemIndex == index)
            FItemIndex = -1;
        else if (FItemIndex > index)
            --FItemIndex;
        Invalidate();
        Message.Result = count - 1;
        return;
    case CB_RESETCONTENT:
        FList.clear();
        FItemIndex = -1;
        FTopIndex = 0;
        Invalidate();
        return;
    case CB_GETCOUNT: Message.Result = count; return;
    case CB_GETLBTEXT:
        if (index < 0 || index >= count) {
            Message.Result = CB_ERR;
            return;
        }
        *reinterpret_cast<std::string*>(Message.LParam) = ItemText(index);
        Message.Result = static_cast<LRESULT>(ItemText(index).size());
        return;
    case CB_GETLBTEXTLEN:
        Message.Result = index >= 0 && index < count ? static_cast<LRESULT>(ItemText(index).size()) : CB_ERR;
        return;
    case CB_GETITEMDATA:
        Message.Result = index >= 0 && index < count ? static_cast<LRESULT>(FList[static_cast<size_t>(index)].Data)
                                                     : CB_ERR;
        return;
    case CB_SETITEMDATA:
        if (index < 0 || index >= count) {
            Message.Result = CB_ERR;
            return;
        }
        FList[static_cast<size_t>(index)].Data = static_cast<uintptr_t>(Message.LParam);
        return;
    case CB_SETCURSEL:
        // An index outside the list clears the selection (and answers CB_ERR).
        FItemIndex = index >= 0 && index < count ? index : -1;
        if (FStyle == csDropDown || FStyle == csSimple) {
            FSettingText = true;
            TControl::SetText(ItemText(FItemIndex));
            FSettingText = false;
        }
        if (DropList() != nullptr && FItemIndex >= 0) DropList()->MoveHighlight(FItemIndex);
        Invalidate();
        Message.Result = FItemIndex < 0 ? CB_ERR : FItemIndex;
        return;
    case CB_GETCURSEL: Message.Result = FItemIndex; return;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING: {
        const std::string s = text();
        Message.Result = CB_ERR;
        if (count == 0) return;
        const Integer start = index < 0 || index >= count ? 0 : index + 1;
        for (Integer k = 0; k < count; ++k) {
            const Integer i = (start + k) % count;
            const bool hit = Message.Msg == CB_FINDSTRINGEXACT ? CompareText(ItemText(i), s) == 0
                                                               : StartsWithNoCase(ItemText(i), s);
            if (hit) {
                Message.Result = i;
                break;
            }
        }
        if (Message.Msg == CB_SELECTSTRING && Message.Result >= 0) SetItemIndex(static_cast<Integer>(Message.Result));
        return;
    }
    case CB_SHOWDROPDOWN:
        if (Message.WParam != 0)
            RunDropDown();
        else
            CloseList(false);
        Message.Result = 1;
        return;
    case CB_GETDROPPEDSTATE: Message.Result = FDroppedDown ? 1 : 0; return;
    case CB_GETDROPPEDCONTROLRECT:
        if (FPopup != nullptr)
            *reinterpret_cast<TRect*>(Message.LParam) = FPopup->BoundsRect();
        else
            *reinterpret_cast<TRect*>(Message.LParam) = Bounds(ClientToScreen(Point(0, 0)).X, 0, 0, 0);
        return;
    case CB_SETDROPPEDWIDTH:
        FDropDownWidth = std::max(index, 0);
        Message.Result = std::max(FDropDownWidth, Width());
        return;
    case CB_GETDROPPEDWIDTH: Message.Result = std::max(FDropDownWidth, Width()); return;
    case CB_GETTOPINDEX: Message.Result = DropList() != nullptr ? DropList()->TopIndex() : FTopIndex; return;
    case CB_SETTOPINDEX:
        if (index < 0 || index >= std::max(count, 1)) {
            Message.Result = CB_ERR;
            return;
        }
        FTopIndex = index;
        if (DropList() != nullptr) DropList()->SetTopIndex(index);
        return;
    case CB_SETITEMHEIGHT:
        SetItemHeight(static_cast<Integer>(Message.LParam));
        return;
    case CB_GETITEMHEIGHT: Message.Result = ItemHeight(); return;
    case CB_LIMITTEXT: SetMaxLength(index); return;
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
        case CBN_SELCHANGE: {
            const std::shared_ptr<bool> alive = FAlive;
            if (FStyle == csDropDown || FStyle == csSimple) {
                FSettingText = true;
                TControl::SetText(ItemText(FItemIndex));
                FSettingText = false;
            }
            Click();
            if (*alive) Select();
            break;
        }
        case CBN_DROPDOWN: DropDown(); break;
        case CBN_CLOSEUP: CloseUp(); break;
        case CBN_EDITCHANGE: Change(); break;
        default: break;
        }
        return;
    case WM_GETDLGCODE:
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (FDroppedDown ? DLGC_WANTALLKEYS : 0u);
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (Enabled()) {
            if (CanFocus() && !Focused()) SetFocus();
            const TPoint p = Point(LParamX(Message.LParam), LParamY(Message.LParam));
            const bool onButton = PtInRect(ButtonRect(), p);
            if (FStyle != csSimple && (onButton || (FStyle != csDropDown && PtInRect(ClientRect(), p)))) {
                const std::shared_ptr<bool> alive = FAlive;
                TWinControl::Dispatch(Message);  // OnMouseDown first
                if (*alive && !FDroppedDown) SetDroppedDown(true);
                return;
            }
        }
        break;
    case WM_MOUSEWHEEL: {
        const std::shared_ptr<bool> alive = FAlive;
        TControl::Dispatch(Message);
        if (!*alive || Message.Result != 0) return;
        const Integer delta = static_cast<int16_t>((Message.WParam >> 16) & 0xFFFF);
        const Integer steps = delta / WHEEL_DELTA;
        if (TComboListBox* list = DropList())
            list->SetTopIndex(list->TopIndex() - steps * Mouse->WheelScrollLines());
        else if (steps != 0 && !FList.empty())
            SelectByUser(std::clamp(FItemIndex - steps, 0, count - 1));
        Message.Result = 1;
        return;
    }
    case WM_KILLFOCUS:
        CloseList(true);
        FSearch.clear();
        break;
    case WM_CANCELMODE:
    case CM_CANCELMODE: CloseList(false); break;
    case CM_TEXTCHANGED:
        if (!FSettingText && (FStyle == csDropDown || FStyle == csSimple)) FItemIndex = FItems->IndexOf(TControl::Text());
        break;
    default: break;
    }
    TWinControl::Dispatch(Message);
}

const TPropTable& TCustomComboBox::PublishedProperties() const
{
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
