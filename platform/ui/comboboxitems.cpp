// TCustomComboBox: the items and the selection, kept behind the CB_* messages.
#include <algorithm>

#include "platform/ui/combobox.h"

// ---------------------------------------------------------------------------------------
// The item store and the selection

std::string TCustomComboBox::ItemText(Integer Index) const
{
    // An index outside the list, -1 included, gives empty text.
    const TListItem* item = FList.At(Index);
    return item != nullptr ? item->Text : std::string();
}

LRESULT TCustomComboBox::InsertString(Integer Index, const std::string& Text)
{
    // FList.Insert returns the position actually used. The selection is adjusted against that
    // position, and the message answers with it.
    Index = FList.Insert(Index, TListItem{Text});
    ShiftForInsert(FItemIndex, Index);
    // Inside a BeginUpdate/EndUpdate block, repainting is left to the end of the update.
    if (FItems->UpdateCount() == 0) Invalidate();
    return Index;
}

void TCustomComboBox::ShowSelectedText()
{
    if (FStyle != csDropDown && FStyle != csSimple) return;
    // FSettingText stops CMTextChanged from matching this text again as if it had been typed.
    FSettingText = true;
    TControl::SetText(ItemText(FItemIndex));
    FSettingText = false;
}

// A selection the user made (keys, wheel, search): the framework's notification.
void TCustomComboBox::SelectByUser(Integer Index)
{
    // An invalid index, or the current item again, changes nothing and sends nothing.
    if (FList.At(Index) == nullptr || Index == FItemIndex) return;
    FItemIndex = Index;
    Invalidate();
    Notify(CBN_SELCHANGE);
}

// ---------------------------------------------------------------------------------------
// Item messages

void TCustomComboBox::CBAddString(TMessage& Message)
{
    // PositionFor picks the position from the message, from whether it is an add, and from Sorted.
    // When it gives none, the answer is CB_ERR.
    const std::optional<Integer> at = FList.PositionFor(Message, Message.Msg == CB_ADDSTRING, FSorted);
    Message.Result = at ? InsertString(*at, MessageText(Message)) : CB_ERR;
}

void TCustomComboBox::CBDeleteString(TMessage& Message)
{
    const Integer index = MessageIndex(Message);
    if (FList.At(index) == nullptr) {
        Message.Result = CB_ERR;
        return;
    }
    FList.Delete(index);
    ShiftForDelete(FItemIndex, index);
    Invalidate();
    // The answer is the number of items left.
    Message.Result = FList.Count();
}

void TCustomComboBox::CBResetContent(TMessage&)
{
    FList.Clear();
    FItemIndex = -1;
    FTopIndex = 0;
    Invalidate();
}

void TCustomComboBox::CBGetCount(TMessage& Message) { Message.Result = FList.Count(); }

void TCustomComboBox::CBGetLBText(TMessage& Message)
{
    const TListItem* item = FList.At(MessageIndex(Message));
    if (item == nullptr) {
        Message.Result = CB_ERR;
        return;
    }
    if (Message.Msg == CB_GETLBTEXT) *reinterpret_cast<std::string*>(Message.LParam) = item->Text;
    Message.Result = static_cast<LRESULT>(item->Text.size());
}

void TCustomComboBox::CBItemData(TMessage& Message)
{
    TListItem* item = FList.At(MessageIndex(Message));
    if (item == nullptr)
        Message.Result = CB_ERR;
    else if (Message.Msg == CB_GETITEMDATA)
        Message.Result = static_cast<LRESULT>(item->Data);
    else
        item->Data = static_cast<uintptr_t>(Message.LParam);
}

void TCustomComboBox::CBSetCurSel(TMessage& Message)
{
    // An index outside the list clears the selection (and answers CB_ERR).
    const Integer index = MessageIndex(Message);
    // Unlike SelectByUser, this sends no notification.
    FItemIndex = FList.At(index) != nullptr ? index : -1;
    ShowSelectedText();
    // An open list follows a new selection; a cleared selection leaves the highlight where it was.
    if (DropList() != nullptr && FItemIndex >= 0) DropList()->MoveHighlight(FItemIndex);
    Invalidate();
    Message.Result = FItemIndex < 0 ? CB_ERR : FItemIndex;
}

void TCustomComboBox::CBGetCurSel(TMessage& Message) { Message.Result = FItemIndex; }

void TCustomComboBox::CBFindString(TMessage& Message)
{
    const TItemMatch match = Message.Msg == CB_FINDSTRINGEXACT ? imExact : imPrefix;
    const Integer found = FindItem(
        FList.Count(), [this](Integer i) { return ItemText(i); }, MessageText(Message), MessageIndex(Message), match);
    // CB_SELECTSTRING selects through SetItemIndex; a miss leaves the selection as it was.
    if (Message.Msg == CB_SELECTSTRING && found >= 0) SetItemIndex(found);
    Message.Result = found;
}

void TCustomComboBox::CBLimitText(TMessage& Message) { SetMaxLength(MessageIndex(Message)); }

void TCustomComboBox::CMTextChanged(TMessage& Message)
{
    // In the edit styles, typed text reselects through Items().IndexOf, while text set by
    // ShowSelectedText is skipped.
    if (!FSettingText && (FStyle == csDropDown || FStyle == csSimple)) FItemIndex = FItems->IndexOf(TControl::Text());
    TWinControl::Dispatch(Message);
}
