// TCustomComboBox: keys (the open list's too), typed search, mouse and notifications.
#include <algorithm>

#include "platform/ui/combobox.h"

// ---------------------------------------------------------------------------------------
// Keys and typing

bool TCustomComboBox::HandleDroppedKey(Word Key, TShiftState Shift)
{
    TComboListBox* list = DropList();
    // Returns whether the key was used. With no open list it returns false and does nothing.
    if (list == nullptr) return false;
    const bool alt = (Shift & ssAlt) != 0;
    // Escape cancels. Enter, F4 and Alt+Up or Alt+Down close the list choosing the highlighted
    // row.
    if (Key == VK_ESCAPE || Key == VK_RETURN || Key == VK_F4 || (alt && (Key == VK_UP || Key == VK_DOWN))) {
        CloseList(Key != VK_ESCAPE);
        return true;
    }
    // The page step is one less than the visible rows, with a minimum of 1: 8 visible rows page by
    // 7.
    const auto to = NavigationTarget(Key, list->ItemIndex(), std::max(1, list->VisibleRows() - 1), list->Count());
    if (!to) return false;
    list->MoveHighlight(*to);
    // With AutoCloseUp, any navigation key also closes the list and chooses the row it reached.
    if (FAutoCloseUp) CloseList(true);
    return true;
}

void TCustomComboBox::KeyDown(Word& Key, TShiftState Shift)
{
    TWinControl::KeyDown(Key, Shift);
    // The base handler (OnKeyDown) runs first; a handler that zeroed the key stops everything
    // here.
    if (Key == 0) return;
    if (FDroppedDown) {
        // While the list is open, keys go only to the list; a key it does not use is not handled
        // as closed navigation either.
        if (HandleDroppedKey(Key, Shift)) Key = 0;
        return;
    }
    const bool alt = (Shift & ssAlt) != 0;
    if (Key == VK_F4 || (alt && (Key == VK_DOWN || Key == VK_UP))) {
        Key = 0;
        SetDroppedDown(true);
        return;
    }
    if (FList.Empty()) return;
    // Closed, navigation changes the selection directly, paging by DropDownCount-1, and resets the
    // typed prefix.
    const auto to = NavigationTarget(Key, FItemIndex, std::max(1, FDropDownCount - 1), FList.Count());
    if (!to) return;
    SelectByUser(*to);
    FSearch.clear();
}

void TCustomComboBox::KeyPress(char32_t& Key)
{
    TWinControl::KeyPress(Key);
    // Escape, Enter and Tab never search or open the list; Backspace (8) searches nothing and
    // opens nothing.
    if (Key == 0 || Key == 27 || Key == 13 || Key == 9) return;
    const std::shared_ptr<bool> alive = FAlive;
    if (Key >= 32) TypeToSearch(Key);
    // AutoDropDown opens the list after the search, and only if the control survived the search's
    // notifications.
    if (*alive && FAutoDropDown && !FDroppedDown && Key != 8) SetDroppedDown(true);
}

void TCustomComboBox::TypeToSearch(char32_t Key)
{
    // Only ASCII characters take part in the search.
    if (Key >= 0x80) return;
    const char c = static_cast<char>(Key);
    const uint32_t now = UIBackend().Now();
    Integer found = -1;
    if (FAutoComplete) {
        // The prefix is kept for characters typed within ComboSearchResetMs of the last one: "a"
        // then "b" 400 ms later searches "ab", but 2 seconds later only "b". A character that
        // matches nothing is not added.
        if (now - FSearchTime >= ComboSearchResetMs) FSearch.clear();
        FSearchTime = now;
        found = static_cast<Integer>(Perform(CB_FINDSTRING, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>((FSearch + c).c_str())));
        if (found >= 0) FSearch += c;
    } else {
        // The search starts from the current row, so typing the same letter again steps through
        // the items starting with it.
        const Integer from = DropList() != nullptr ? DropList()->ItemIndex() : FItemIndex;
        found = static_cast<Integer>(
            Perform(CB_FINDSTRING, static_cast<WPARAM>(from), reinterpret_cast<LPARAM>(std::string(1, c).c_str())));
    }
    if (found < 0) return;
    // While the list is open only the highlight moves; the choice waits for the list to close.
    if (FDroppedDown && DropList() != nullptr)
        DropList()->MoveHighlight(found);
    else
        SelectByUser(found);
}

// ---------------------------------------------------------------------------------------
// Input messages

void TCustomComboBox::CNCommand(TMessage& Message)
{
    switch ((Message.WParam >> 16) & 0xFFFF) {
    case CBN_SELCHANGE: {
        const std::shared_ptr<bool> alive = FAlive;
        // The item's text is shown in the edit styles, then Click fires, then Select fires unless
        // Click destroyed the control.
        ShowSelectedText();
        Click();
        if (*alive) Select();
        break;
    }
    case CBN_DROPDOWN: DropDown(); break;
    case CBN_CLOSEUP: CloseUp(); break;
    case CBN_EDITCHANGE: Change(); break;
    default: break;
    }
}

void TCustomComboBox::WMGetDlgCode(TMessage& Message)
{
    // While the list is open the control asks for all keys, so keys such as Enter and Escape reach
    // HandleDroppedKey.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (FDroppedDown ? DLGC_WANTALLKEYS : 0u);
}

void TCustomComboBox::WMLButtonDown(TMessage& Message)
{
    if (Enabled()) {
        if (CanFocus() && !Focused()) SetFocus();
        const TPoint p = Point(LParamX(Message.LParam), LParamY(Message.LParam));
        const bool onButton = PtInRect(ButtonRect(), p);
        // In csDropDown only the button opens the list. In the other list styles a press anywhere
        // in the client area opens it.
        if (FStyle != csSimple && (onButton || (FStyle != csDropDown && PtInRect(ClientRect(), p)))) {
            const std::shared_ptr<bool> alive = FAlive;
            // The base handler runs first so OnMouseDown fires before the blocking drop-down loop.
            TWinControl::Dispatch(Message);  // OnMouseDown first
            if (*alive && !FDroppedDown) SetDroppedDown(true);
            return;
        }
    }
    TWinControl::Dispatch(Message);
}

void TCustomComboBox::WMMouseWheel(TMessage& Message)
{
    const std::shared_ptr<bool> alive = FAlive;
    TControl::Dispatch(Message);
    // A handler that set a nonzero result has taken the wheel message.
    if (!*alive || Message.Result != 0) return;
    const Integer steps = WheelNotches(Message);
    // Open, the list scrolls by notches times wheel lines: one notch with 3 lines moves the top
    // index by 3. Closed, the selection moves one item per notch, clamped to the list, so moving
    // up from item 0 stays at 0.
    if (TComboListBox* list = DropList())
        list->SetTopIndex(list->TopIndex() - steps * Mouse->WheelScrollLines());
    else if (steps != 0 && !FList.Empty())
        SelectByUser(std::clamp(FItemIndex - steps, 0, FList.Count() - 1));
    Message.Result = 1;
}

void TCustomComboBox::WMKillFocus(TMessage& Message)
{
    // Losing focus closes an open list, choosing the highlighted row.
    CloseList(true);
    FSearch.clear();
    TWinControl::Dispatch(Message);
}
