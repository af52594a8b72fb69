// TCustomListBox: selection by mouse and keys, typed search and the notifications.
#include <algorithm>

#include "platform/ui/forms.h"
#include "platform/ui/listbox.h"

// ---------------------------------------------------------------------------------------
// Selection by the user

void TCustomListBox::Notify(uint16_t Code)
{
    // Puts the code in the high word of WParam and the control's handle in LParam. CNCommand reads
    // that same high word and turns LBN_SELCHANGE into Click and LBN_DBLCLK into DblClick.
    Perform(CN_COMMAND, static_cast<WPARAM>(Code) << 16, static_cast<LPARAM>(Handle()));
}

void TCustomListBox::MoveCaretByKey(Integer Index, TShiftState Shift)
{
    if (Count() == 0) return;
    // Targets past either end land on that end, e.g. with 10 items -3 becomes 0 and 15 becomes 9.
    Index = std::clamp(Index, 0, Count() - 1);
    if (!FMultiSelect) {
        const bool changed = Index != FCurSel;
        SetCurSel(Index);
        // Only a real change notifies, so pressing Down on the last item stays silent.
        if (changed) Notify(LBN_SELCHANGE);
        return;
    }
    // In multi-select a key moves only the caret; the selection itself changes below only in
    // extended mode.
    FCaret = Index;
    MakeVisible(Index);
    Invalidate();
    // Ctrl without Shift moves the caret and leaves the selection as it is, as every key does in
    // simple multi-select.
    if (!FExtendedSelect || ((Shift & ssCtrl) != 0 && (Shift & ssShift) == 0)) return;
    if (ExtendSelectionByKey(Index, Shift)) Notify(LBN_SELCHANGE);
}

bool TCustomListBox::ExtendSelectionByKey(Integer Index, TShiftState Shift)
{
    // Snapshot of every Selected flag, compared at the end so the caller notifies only when some
    // flag really changed.
    std::vector<bool> before;
    for (const TListItem& item : FList) before.push_back(item.Selected);
    if ((Shift & ssShift) != 0) {
        // With no anchor yet, the range starts at the target itself.
        if (FAnchor < 0) FAnchor = Index;
        // Shift alone replaces the selection with the range, while Shift+Ctrl adds the range to
        // what is already selected.
        if ((Shift & ssCtrl) == 0)
            for (TListItem& item : FList) item.Selected = false;
        SelectRange(FAnchor, Index, true);
    } else {
        for (TListItem& item : FList) item.Selected = false;
        FList[Index].Selected = true;
        FAnchor = Index;
    }
    bool changed = false;
    for (Integer i = 0; i < Count(); ++i) changed = changed || before[static_cast<size_t>(i)] != FList[i].Selected;
    return changed;
}

void TCustomListBox::SelectByMouse(Integer Index, TShiftState Shift, bool Dragging)
{
    // A press below the last row comes in as -1 and is ignored here.
    if (Index < 0 || Index >= Count()) return;
    if (!FMultiSelect) {
        // The notification is deferred: FTrackChanged is read on mouse-up or double-click.
        if (Index != FCurSel) FTrackChanged = true;
        SetCurSel(Index);
        return;
    }
    if (FExtendedSelect) {
        SelectRangeByMouse(Index, Shift, Dragging);
    } else if (!Dragging) {
        // Simple multi-select toggles only on the press, so dragging across rows changes nothing.
        FList[Index].Selected = !FList[Index].Selected;
        FTrackChanged = true;
    }
    FCaret = Index;
    MakeVisible(Index);
    Invalidate();
}

void TCustomListBox::SelectRangeByMouse(Integer Index, TShiftState Shift, bool Dragging)
{
    if (!Dragging) {
        // FTrackBase holds what the rows outside the range revert to: their prior state under
        // Ctrl, otherwise cleared.
        FTrackBase.assign(static_cast<size_t>(Count()), false);
        if ((Shift & ssCtrl) != 0)
            for (Integer i = 0; i < Count(); ++i) FTrackBase[static_cast<size_t>(i)] = FList[i].Selected;
        // Shift keeps an existing anchor so the range grows from it.
        if ((Shift & ssShift) == 0 || FAnchor < 0) FAnchor = Index;
    }
    // The anchor's item decides whether the range is selected or cleared.
    const bool select = (Shift & ssCtrl) != 0 && (Shift & ssShift) == 0 && !Dragging
                            ? !FTrackBase[static_cast<size_t>(Index)]
                            : (Dragging || (Shift & ssShift) != 0 ? FTrackAnchorSelect : true);
    // Recorded on the press, so the drag that follows keeps selecting or keeps clearing whatever
    // the rows it crosses held before.
    if (!Dragging) FTrackAnchorSelect = select;
    const Integer lo = std::min(FAnchor, Index), hi = std::max(FAnchor, Index);
    // Rows that leave the range revert to FTrackBase, so shrinking a drag undoes it: anchor 2
    // dragged to 5 and back to 3 restores rows 4 and 5.
    for (Integer i = 0; i < Count(); ++i) {
        const bool v = i >= lo && i <= hi ? select : static_cast<bool>(FTrackBase[static_cast<size_t>(i)]);
        if (FList[i].Selected != v) FTrackChanged = true;
        FList[i].Selected = v;
    }
}

// ---------------------------------------------------------------------------------------
// Mouse

void TCustomListBox::HandleMouseDown(TMessage& Message)
{
    const TShiftState shift = static_cast<TShiftState>(Message.WParam);
    // With hot-track select the pointer's position drives the selection, so focus is not taken
    // here.
    if (CanFocus() && !Focused() && !FHotTrackSelect) SetFocus();
    const Integer index = ItemAtPos(Point(LParamX(Message.LParam), LParamY(Message.LParam)), true);
    FTracking = true;
    // A press on a row notifies on mouse-up even when the selection stayed the same.
    FTrackClicked = index >= 0;
    FTrackChanged = false;
    FTrackLast = index;
    SelectByMouse(index, shift, false);
    // Any pending change is sent before LBN_DBLCLK, and both flags are cleared so the following
    // mouse-up does not notify again.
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
    // Tracking only continues while the left button is still held, as reported in WParam, and
    // there are rows.
    if (FTracking && (Message.WParam & ssLeft) != 0 && Count() > 0) {
        Integer index = ItemAtPos(p, true);
        if (index < 0) {
            // Outside the rows: step towards the pointer so a drag scrolls.
            if (p.Y < 0)
                index = std::max(FTopIndex - 1, 0);
            else if (p.Y >= ClientHeight() || index < 0)
                index = std::min(FTopIndex + VisibleRows(), Count() - 1);
        }
        // Skips repeats, so moving within one row does not reselect it.
        if (index != FTrackLast) {
            FTrackLast = index;
            SelectByMouse(index, static_cast<TShiftState>(Message.WParam), true);
        }
    } else if (FHotTrackSelect) {
        const Integer index = ItemAtPos(p, true);
        // Hot tracking moves the selection with the pointer but sends no notification here.
        if (index >= 0 && index != ItemIndex()) SetCurSel(index);
    }
}

void TCustomListBox::HandleMouseUp()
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
    // A page step is one row less than the visible rows, and at least 1: with 10 visible rows it
    // moves 9.
    if (const auto to = NavigationTarget(Key, cur, std::max(1, VisibleRows() - 1), Count())) {
        MoveCaretByKey(*to, Shift);
    } else if (Key == VK_SPACE && FMultiSelect && (!FExtendedSelect || (Shift & ssCtrl) != 0) && cur >= 0) {
        FList[cur].Selected = !FList[cur].Selected;
        FAnchor = cur;
        Invalidate();
        Notify(LBN_SELCHANGE);
    }
}

void TCustomListBox::KeyPress(char32_t& Key)
{
    TWinControl::KeyPress(Key);
    // Control characters and DEL are skipped; in multi-select, space is left to KeyDown's toggle.
    if (Key < 32 || Key == 127 || (FMultiSelect && Key == ' ')) return;
    StartSearchOrStep(Key);
}

void TCustomListBox::StartSearchOrStep(char32_t Key)
{
    // A typed character moves to the next item starting with it, wrapping round.
    if (Key >= 0x80) return;
    // The key becomes a single char, so only code points below 0x80 get here. The search starts
    // from ItemIndex.
    const Integer found = FindString(std::string(1, static_cast<char>(Key)), ItemIndex());
    if (found >= 0) MoveCaretByKey(found, 0);
}

// ---------------------------------------------------------------------------------------
// Input messages

void TCustomListBox::CNCommand(TMessage& Message)
{
    switch ((Message.WParam >> 16) & 0xFFFF) {
    case LBN_SELCHANGE: Click(); break;
    case LBN_DBLCLK: DblClick(); break;
    default: break;
    }
}

// Asks a dialog to pass arrow keys and characters on to the list rather than using them for dialog
// navigation.
void TCustomListBox::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TCustomListBox::WMLButtonDown(TMessage& Message)
{
    // Presses on the drawn scroll bars are consumed there; they neither select nor reach the base
    // class.
    if (ScrollBarMouse(Message)) return;
    // A disabled list still passes the message on but does not select.
    if (Enabled()) HandleMouseDown(Message);
    TWinControl::Dispatch(Message);
}

void TCustomListBox::WMMouseMove(TMessage& Message)
{
    if (ScrollBarMouse(Message)) return;
    HandleMouseMove(Message);
    TWinControl::Dispatch(Message);
}

void TCustomListBox::WMLButtonUp(TMessage& Message)
{
    if (ScrollBarMouse(Message)) return;
    HandleMouseUp();
    TWinControl::Dispatch(Message);
}

void TCustomListBox::WMCancelTracking(TMessage& Message)
{
    // Clears tracking without notifying, so the next button-up returns early in HandleMouseUp.
    FTracking = false;
    TWinControl::Dispatch(Message);
}
