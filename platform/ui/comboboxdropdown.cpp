// TCustomComboBox: the drop-down list, a list box in a popup form that tracks modally
// while the combo box holds the input grab.
#include <algorithm>

#include "platform/ui/combobox.h"
#include "platform/ui/headlessbackend.h"
#include "platform/ui/input.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/timers.h"

namespace {
// The open list's loop: messages, timers and idle work until the popup has an answer.
// Headless, a loop with nothing left to do ends unchosen once the test had its turn.
void TrackPopup(TComboBoxPopup* Popup)
{
    // Each pass handles one queued message if there is one. Only when none is waiting does it run
    // idle work and, outside headless mode, wait up to 50 ms for events. The key and mouse
    // handlers dispatched here call CloseList, which sets the modal result that ends the loop.
    while (Popup->ModalResult() == mrNone) {
        if (Application->Terminated()) break;
        if (Application->ProcessMessage()) continue;
        Application->Idle();
        // Idle work can close the list as well, so the result is checked again before waiting or
        // giving up.
        if (Popup->ModalResult() != mrNone) break;
        if (!UIBackend().IsHeadless()) {
            UIBackend().WaitForEvents(50);
            continue;
        }
        if (THeadlessBackend* headless = HeadlessBackend(); headless != nullptr && headless->OnModalIdle)
            headless->OnModalIdle(Popup);
        // Headless, the test hook runs first. If it left the result unset and no posted message or
        // due timer remains, nothing could ever close the list, so it is cancelled as Escape would
        // cancel it.
        const auto due = NextTimerDue();
        if (Popup->ModalResult() == mrNone && !PostedMessagePending() && !(due && *due <= UIBackend().Now()))
            Popup->SetModalResult(mrCancel);
    }
}
}  // namespace

// ---------------------------------------------------------------------------------------
// The popup and its list

TComboListBox::TComboListBox(TComponent* AOwner, TCustomComboBox* Combo) : TCustomListBox(AOwner), FCombo(Combo)
{
    // Hot tracking lets the highlight follow the pointer over the rows, as the list's description
    // says.
    FHotTrackSelect = true;
    // The combo box keeps the input; the list captures only to drag its scroll bar.
    FControlStyle &= ~csCaptureMouse;
    // The list never takes focus: keys stay with the combo box, which moves the highlight through
    // MoveHighlight.
    SetTabStop(false);
    SetBorderStyle(bsNone);
}

void TComboListBox::MoveHighlight(Integer Index)
{
    // An empty list keeps no highlight. Otherwise the index is clamped before scrolling it into
    // view: in a 5-item list, 12 highlights item 4 and -3 highlights item 0.
    if (Count() == 0) return;
    SetItemIndex(std::clamp(Index, 0, Count() - 1));
    MakeVisible(ItemIndex());
}

void TComboListBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_DRAWITEM:
        if (FCombo != nullptr && FCombo->IsOwnerDraw()) {
            // The draw record is retagged as a combo box item carrying the combo's handle, so the
            // combo box's drawing code sees itself as the source rather than the list.
            auto* ds = reinterpret_cast<TDrawItemStruct*>(Message.LParam);
            ds->CtlType = ODT_COMBOBOX;
            ds->hwndItem = FCombo->Handle();
            FCombo->Perform(CN_DRAWITEM, 0, Message.LParam);
            return;
        }
        break;
    // Measuring goes to the combo box in every style whenever one is set. It never reaches the
    // list box's own handling, even with no combo box.
    case CN_MEASUREITEM:
        if (FCombo != nullptr) {
            reinterpret_cast<TMeasureItemStruct*>(Message.LParam)->CtlType = ODT_COMBOBOX;
            FCombo->Perform(CN_MEASUREITEM, 0, Message.LParam);
        }
        return;
    // The list's own notifications are dropped; RunDropDown and ReportCloseUp send the combo
    // box's.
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
    // The client area is the window shrunk by one pixel on each side. WM_NCPAINT then fills the
    // whole window with the frame colour, and only that one-pixel rim stays visible.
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
// Opening and closing

void TCustomComboBox::SetDroppedDown(bool Value)
{
    // Going through CB_SHOWDROPDOWN lets descendants intercept the request. Opening does not
    // return until the list has closed again.
    Perform(CB_SHOWDROPDOWN, Value ? 1 : 0, 0);
}

void TCustomComboBox::CloseList(bool Accept)
{
    // Only the first close counts: once the popup has a result, later calls (such as WM_KILLFOCUS
    // after Escape) change nothing. With no popup open this does nothing.
    if (FPopup != nullptr && FPopup->ModalResult() == mrNone) FPopup->SetModalResult(Accept ? mrOk : mrCancel);
}

std::unique_ptr<TComboBoxPopup> TCustomComboBox::MakePopup()
{
    std::unique_ptr<TComboBoxPopup> popup(new TComboBoxPopup(Application, this));
    TComboListBox* list = popup->List();
    list->Font().Assign(Font());
    list->SetColor(Color());
    if (IsOwnerDraw()) list->SetStyle(FStyle == csOwnerDrawFixed ? lbOwnerDrawFixed : lbOwnerDrawVariable);
    list->SetItemHeight(ItemHeight());
    // Items are copied with their text and data inside one update, so the list refreshes once.
    list->Items().BeginUpdate();
    for (const TListItem& item : FList) list->Items().AddObject(item.Text, reinterpret_cast<TObject*>(item.Data));
    list->Items().EndUpdate();
    // Bounds are set only after filling, because PopupBounds measures the list's rows.
    popup->SetBoundsRect(PopupBounds(list));
    // The list opens where it was left, scrolled just enough to show the selection.
    list->SetTopIndex(FTopIndex);
    // The remembered top index is restored first, so MoveHighlight scrolls only when the selection
    // lies outside that view.
    if (FItemIndex >= 0) list->MoveHighlight(FItemIndex);
    return popup;
}

TRect TCustomComboBox::PopupBounds(TComboListBox* List)
{
    // As many rows as DropDownCount allows, at least one; the frame adds a pixel a side.
    const Integer count = FList.Count();
    // With 3 items and DropDownCount 8 the list is 3 rows tall; with 20 items it is 8; with none
    // it is one empty row.
    const Integer rows = std::clamp(count, 1, FDropDownCount);
    Integer listHeight = 0;
    // Rows are summed as the list measured them, so variable-height rows count correctly. The
    // empty row of an empty list uses ItemHeight.
    for (Integer i = 0; i < rows; ++i) listHeight += i < count ? List->RowHeight(i) : ItemHeight();
    const Integer width = std::max(FDropDownWidth, Width());
    // Client coordinates are shifted by the non-client margins so the origin is the window's outer
    // bottom-left corner.
    const TPoint origin = ClientToScreen(Point(-NonClientMargins().Left, Height() - NonClientMargins().Top));
    const TSize screen = UIBackend().ScreenSize();
    Integer y = origin.Y;
    // The popup flips above only when it would run off the bottom and there is room above. For
    // example, with a screen height of 768, origin.Y 700, listHeight 128 and a 22-pixel control:
    // 700+130 exceeds 768, so the top becomes 700-22-128-2 = 548.
    if (y + listHeight + 2 > screen.cy && origin.Y - Height() - listHeight - 2 >= 0) y = origin.Y - Height() - listHeight - 2;
    // Horizontally the popup is kept on screen; a popup wider than the screen starts at 0.
    return Bounds(std::clamp(origin.X, 0, std::max(screen.cx - width, 0)), y, width, listHeight + 2);
}

void TCustomComboBox::RunDropDown()
{
    // A request while the list is already open, or any request in the simple style, is ignored.
    if (FDroppedDown || FStyle == csSimple) return;
    // The copy of the shared flag stays readable even if the combo box is destroyed. Each check
    // after a handler or the loop returns at once when it reads false.
    const std::shared_ptr<bool> alive = FAlive;
    Notify(CBN_DROPDOWN);
    // A CBN_DROPDOWN handler may have opened the list itself, in which case this call stops.
    if (!*alive || FDroppedDown) return;

    std::unique_ptr<TComboBoxPopup> popup = MakePopup();
    TComboListBox* list = popup->List();
    FPopup = popup.get();
    // The state is set before the loop so handlers running inside it see DroppedDown and DropList.
    FDroppedDown = true;
    FSearch.clear();
    Invalidate();
    // The previous grab is kept and handed back later. Dropping mouse capture and taking the grab
    // routes every key and mouse message to the combo box, which forwards them through
    // HandleDroppedKey and HandleDroppedMouse.
    TWinControl* previousGrab = InputGrab();
    Mouse->SetCapture(nullptr);
    SetInputGrab(this);
    popup->Show();
    TrackPopup(popup.get());
    // The answer and the highlighted row are read before the popup is hidden and destroyed.
    const bool accepted = popup->ModalResult() == mrOk;
    const Integer chosen = list->ItemIndex();
    popup->Hide();
    if (!*alive) return;  // the combo box went away while its list was open
    // The list may have captured the mouse to drag its scroll bar; that capture is released before
    // the grab goes back.
    if (Mouse->Capture() == list) Mouse->SetCapture(nullptr);
    SetInputGrab(previousGrab);
    // The scroll position is remembered so the next opening starts there.
    FTopIndex = list->TopIndex();
    // FPopup is cleared before the popup is destroyed, and the notifications come only once the
    // control looks closed.
    FPopup = nullptr;
    popup.reset();
    FDroppedDown = false;
    Invalidate();
    ReportCloseUp(accepted, chosen);
}

void TCustomComboBox::ReportCloseUp(bool Accepted, Integer Chosen)
{
    const std::shared_ptr<bool> alive = FAlive;
    // A change counts only when the choice is accepted, a row is highlighted and it differs from
    // the current item. FItemIndex is updated before any notification, so CBN_SELENDOK handlers
    // already see the new index.
    const bool changed = Accepted && Chosen >= 0 && Chosen != FItemIndex;
    if (changed) FItemIndex = Chosen;
    Notify(Accepted ? CBN_SELENDOK : CBN_SELENDCANCEL);
    // Each handler may destroy the control, so the order is SELENDOK or SELENDCANCEL, then
    // CLOSEUP, then SELCHANGE, each sent only if the control survived the one before.
    if (!*alive) return;
    Notify(CBN_CLOSEUP);
    if (!*alive) return;
    if (changed) Notify(CBN_SELCHANGE);
}

bool TCustomComboBox::HandleDroppedMouse(TMessage& Message)
{
    TComboListBox* list = DropList();
    // Wheel messages are left to WMMouseWheel, which scrolls the open list.
    if (list == nullptr || Message.Msg == WM_MOUSEWHEEL) return false;
    const TPoint screen = ClientToScreen(Point(LParamX(Message.LParam), LParamY(Message.LParam)));
    const TPoint lp = list->ScreenToClient(screen);
    const TRect m = list->NonClientMargins();
    // The pointer is mapped through screen coordinates into the list's client space. The test
    // rectangle covers the list's whole window, its non-client parts included.
    const bool overList = PtInRect(Rect(-m.Left, -m.Top, list->Width() - m.Left, list->Height() - m.Top), lp);
    const bool down = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_RBUTTONDOWN ||
                      Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_RBUTTONDBLCLK ||
                      Message.Msg == WM_MBUTTONDOWN;
    if (overList) {
        const std::shared_ptr<bool> alive = FAlive;
        list->Perform(Message.Msg, Message.WParam, PointToLParam(lp.X, lp.Y));
        // Releasing the left button chooses only inside the client area and on an item. A release
        // on the scroll bar or below the last row leaves the list open.
        if (*alive && Message.Msg == WM_LBUTTONUP && PtInRect(list->ClientRect(), lp) &&
            list->ItemAtPos(lp, true) >= 0)
            CloseList(true);
        return true;
    }
    // A press anywhere else (the combo box itself included) closes the list unchosen.
    if (down) CloseList(false);
    // With the list open, every mouse message counts as handled, so none reaches the combo box's
    // own handling. Releases and moves outside the list do nothing.
    return true;
}

// ---------------------------------------------------------------------------------------
// Drop-down messages

void TCustomComboBox::CBShowDropDown(TMessage& Message)
{
    // A nonzero WParam opens the list and blocks until it closes; zero cancels an open list. The
    // answer is 1 either way.
    if (Message.WParam != 0)
        RunDropDown();
    else
        CloseList(false);
    Message.Result = 1;
}

void TCustomComboBox::CBGetDroppedState(TMessage& Message) { Message.Result = FDroppedDown ? 1 : 0; }

void TCustomComboBox::CBGetDroppedControlRect(TMessage& Message)
{
    // With the list closed, the rectangle is empty, at the control's screen left and at top 0.
    auto* r = reinterpret_cast<TRect*>(Message.LParam);
    *r = FPopup != nullptr ? FPopup->BoundsRect() : Bounds(ClientToScreen(Point(0, 0)).X, 0, 0, 0);
}

void TCustomComboBox::CBDroppedWidth(TMessage& Message)
{
    if (Message.Msg == CB_SETDROPPEDWIDTH) FDropDownWidth = std::max(MessageIndex(Message), 0);
    // The answer is the effective width: a stored 0 on a 120-wide control answers 120. A negative
    // width is stored as 0.
    Message.Result = std::max(FDropDownWidth, Width());
}

void TCustomComboBox::CBTopIndex(TMessage& Message)
{
    if (Message.Msg == CB_GETTOPINDEX) {
        // While the list is open, its live top index is reported; otherwise the remembered one.
        Message.Result = DropList() != nullptr ? DropList()->TopIndex() : FTopIndex;
        return;
    }
    const Integer index = MessageIndex(Message);
    // Index 0 is accepted even with no items, since the bound is at least 1. The value is stored
    // and used at the next opening.
    if (index < 0 || index >= std::max(FList.Count(), 1)) {
        Message.Result = CB_ERR;
        return;
    }
    FTopIndex = index;
    if (DropList() != nullptr) DropList()->SetTopIndex(index);
}

void TCustomComboBox::WMCancelMode(TMessage& Message)
{
    // Cancel mode closes an open list unchosen before the default handling.
    CloseList(false);
    TWinControl::Dispatch(Message);
}
