// TCustomListBox: the items and the selection, kept behind the LB_* messages.
#include <algorithm>

#include "platform/rtl/sysutils.h"
#include "platform/ui/listbox.h"

// ---------------------------------------------------------------------------------------
// Items and selection as properties

Integer TCustomListBox::Count() const { return FList.Count(); }

void TCustomListBox::SetCount(Integer Value)
{
    // Only virtual lists take a count; a negative value is sent as 0, and the message itself is
    // handled by LBSetCount.
    if (IsVirtual()) Perform(LB_SETCOUNT, static_cast<WPARAM>(std::max(Value, 0)), 0);
}

std::string TCustomListBox::ItemText(Integer Index) const
{
    const TListItem* item = FList.At(Index);
    // An index outside the list gives an empty string, even for virtual lists.
    if (item == nullptr) return {};
    if (IsVirtual()) {
        std::string s;
        // Virtual rows have no stored text: OnData fills it, and without a handler the text stays
        // empty.
        if (OnData) OnData(const_cast<TCustomListBox*>(this), Index, s);
        return s;
    }
    return item->Text;
}

Integer TCustomListBox::ItemIndex() const
{
    // In multi-select the caret stands for the index; in single-select it is the selected row.
    return FMultiSelect ? FCaret : FCurSel;
}

void TCustomListBox::SetItemIndex(Integer Value)
{
    // While loading, the value is only stored in FLoadedIndex and no message is sent.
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
    // Unlike the LB_* handlers, which answer LB_ERR, the property throws for an index outside the
    // list.
    if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
    return FMultiSelect ? FList[Index].Selected : Index == FCurSel;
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
    // -1 marks that single-select has no selection count, matching LBGetSelCount's LB_ERR.
    if (!FMultiSelect) return -1;
    return static_cast<Integer>(std::count_if(FList.begin(), FList.end(), [](const TListItem& i) { return i.Selected; }));
}

void TCustomListBox::ClearSelection()
{
    // An index of -1 in LB_SETSEL applies to every item (see SetSel).
    if (FMultiSelect)
        Perform(LB_SETSEL, 0, -1);
    else
        SetItemIndex(-1);
}

void TCustomListBox::SelectAll()
{
    if (FMultiSelect) Perform(LB_SETSEL, 1, -1);
}

Integer TCustomListBox::FindString(const std::string& Prefix, Integer StartAfter) const
{
    // Text comes through ItemText, so the search also covers virtual rows supplied by OnData.
    return FindItem(Count(), [this](Integer i) { return ItemText(i); }, Prefix, StartAfter, imPrefix);
}

Integer TCustomListBox::FindStringExact(const std::string& Text, Integer StartAfter) const
{
    return FindItem(Count(), [this](Integer i) { return ItemText(i); }, Text, StartAfter, imExact);
}

// ---------------------------------------------------------------------------------------
// The item store

LRESULT TCustomListBox::InsertString(Integer Index, const std::string& Text)
{
    // Virtual lists hold no strings of their own, so inserting is refused.
    if (IsVirtual()) return LB_ERR;
    Index = FList.Insert(Index, TListItem{Text, 0, false, FItemHeight});
    // The stored indices are passed along with the new row's position so they can be moved to
    // follow the row they referred to.
    ShiftForInsert(FCurSel, Index);
    if (FMultiSelect) ShiftForInsert(FCaret, Index);
    ShiftForInsert(FAnchor, Index);
    // Variable-height owner drawing asks for each new row's height, starting from FItemHeight;
    // CNMeasureItem raises any result below 1 to 1.
    if (FStyle == lbOwnerDrawVariable) {
        TMeasureItemStruct mis{ODT_LISTBOX, 0, Index, static_cast<uint32_t>(ClientWidth()),
                               static_cast<uint32_t>(FItemHeight), 0};
        Perform(CN_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
        FList[Index].Height = static_cast<Integer>(mis.itemHeight);
    }
    ItemsChanged();
    return Index;
}

void TCustomListBox::DeleteString(Integer Index)
{
    FList.Delete(Index);
    ShiftForDelete(FCurSel, Index);
    if (FMultiSelect) {
        // The caret moves up if it stood after the deleted row, or on it when that was the last
        // row: with 5 items and the caret on 4, deleting 4 leaves the caret on 3.
        if (FCaret > Index || (FCaret == Index && FCaret >= Count())) --FCaret;
    } else {
        // In single-select the caret always follows the selected row.
        FCaret = FCurSel;
    }
    ShiftForDelete(FAnchor, Index);
    ItemsChanged();
}

void TCustomListBox::ResetContent()
{
    FList.Clear();
    // Every index is cleared and the view scrolls back to the top.
    FCurSel = FCaret = FAnchor = -1;
    FTopIndex = 0;
    ItemsChanged();
}

void TCustomListBox::ItemsChanged()
{
    // While an update is open on FItems, scroll bars and repainting are put off.
    if (FItems->UpdateCount() > 0) return;
    UpdateScrollBars();
    Invalidate();
}

void TCustomListBox::SetCurSel(Integer Index)
{
    // Any index outside the list, -2 included, clears the selection.
    if (Index < -1 || Index >= Count()) Index = -1;
    if (Index != FCurSel) {
        FCurSel = Index;
        Invalidate();
    }
    // The caret is set and scrolled into view even when the selection did not change.
    FCaret = Index;
    MakeVisible(Index);
}

void TCustomListBox::SetSel(bool Select, Integer Index)
{
    // -1 means every item; any other index outside the list is ignored, but the control is still
    // repainted.
    if (Index == -1) {
        for (TListItem& item : FList) item.Selected = Select;
    } else if (TListItem* item = FList.At(Index)) {
        item->Selected = Select;
    }
    Invalidate();
}

void TCustomListBox::SelectRange(Integer From, Integer To, bool Select)
{
    if (From > To) std::swap(From, To);
    // Reversed ends are swapped and the range is clipped to the list: 7 to 2 with 5 items selects
    // 2 through 4.
    for (Integer i = std::max(From, 0); i <= std::min(To, Count() - 1); ++i) FList[i].Selected = Select;
    Invalidate();
}

// ---------------------------------------------------------------------------------------
// Item messages

void TCustomListBox::LBAddString(TMessage& Message)
{
    const std::optional<Integer> at = FList.PositionFor(Message, Message.Msg == LB_ADDSTRING, FSorted);
    // When PositionFor gives no position the string is rejected with LB_ERR.
    Message.Result = at ? InsertString(*at, MessageText(Message)) : LB_ERR;
}

void TCustomListBox::LBDeleteString(TMessage& Message)
{
    const Integer index = MessageIndex(Message);
    if (FList.At(index) == nullptr || IsVirtual()) {
        Message.Result = LB_ERR;
        return;
    }
    DeleteString(index);
    // On success the result is the number of items left.
    Message.Result = Count();
}

void TCustomListBox::LBResetContent(TMessage&) { ResetContent(); }

void TCustomListBox::LBSetCount(TMessage& Message)
{
    if (!IsVirtual()) {
        Message.Result = LB_ERR;
        return;
    }
    // The list is rebuilt with WParam rows, and every stored index is cleared.
    FList.Reset(Message.WParam);
    FCurSel = FCaret = FAnchor = -1;
    ItemsChanged();
}

void TCustomListBox::LBGetCount(TMessage& Message) { Message.Result = Count(); }

void TCustomListBox::LBGetText(TMessage& Message)
{
    const Integer index = MessageIndex(Message);
    if (FList.At(index) == nullptr) {
        Message.Result = LB_ERR;
        return;
    }
    const std::string text = ItemText(index);
    // Only LB_GETTEXT copies the text into the std::string that LParam points to; the other
    // message returns only the length.
    if (Message.Msg == LB_GETTEXT) *reinterpret_cast<std::string*>(Message.LParam) = text;
    Message.Result = static_cast<LRESULT>(text.size());
}

void TCustomListBox::LBItemData(TMessage& Message)
{
    TListItem* item = FList.At(MessageIndex(Message));
    if (item == nullptr) {
        Message.Result = LB_ERR;
    } else if (Message.Msg == LB_GETITEMDATA) {
        Message.Result = static_cast<LRESULT>(item->Data);
    } else {
        item->Data = static_cast<uintptr_t>(Message.LParam);
        Message.Result = 0;
    }
}

void TCustomListBox::LBFindString(TMessage& Message)
{
    const std::string text = MessageText(Message);
    const Integer index = MessageIndex(Message);
    const Integer found = Message.Msg == LB_FINDSTRINGEXACT ? FindStringExact(text, index) : FindString(text, index);
    // LB_SELECTSTRING also selects the match through SetItemIndex, which moves only the caret in
    // multi-select.
    if (Message.Msg == LB_SELECTSTRING && found >= 0) SetItemIndex(found);
    Message.Result = found;
}

// ---------------------------------------------------------------------------------------
// Selection messages

void TCustomListBox::LBSetCurSel(TMessage& Message)
{
    if (FMultiSelect) {
        Message.Result = LB_ERR;
        return;
    }
    const Integer index = MessageIndex(Message);
    SetCurSel(index);
    // -1 is a valid request to clear. An index outside the list also clears, but answers LB_ERR:
    // asking for 20 with 5 items leaves FCurSel at -1 and fails.
    Message.Result = FCurSel < 0 && index != -1 ? LB_ERR : FCurSel;
}

void TCustomListBox::LBGetCurSel(TMessage& Message) { Message.Result = FMultiSelect ? FCaret : FCurSel; }

void TCustomListBox::LBSetSel(TMessage& Message)
{
    const auto at = static_cast<Integer>(Message.LParam);
    if (!FMultiSelect || at < -1 || at >= Count()) {
        Message.Result = LB_ERR;
        return;
    }
    SetSel(Message.WParam != 0, at);
    if (at >= 0 && Message.WParam != 0) {
        // Selecting a single row moves the caret and the anchor to it; deselecting, or using -1,
        // leaves them where they are.
        FCaret = FAnchor = at;
        MakeVisible(at);
    }
}

void TCustomListBox::LBGetSel(TMessage& Message)
{
    const Integer index = MessageIndex(Message);
    const TListItem* item = FList.At(index);
    if (item == nullptr)
        Message.Result = LB_ERR;
    else
        Message.Result = (FMultiSelect ? item->Selected : index == FCurSel) ? 1 : 0;
}

void TCustomListBox::LBGetSelCount(TMessage& Message) { Message.Result = FMultiSelect ? SelCount() : LB_ERR; }

void TCustomListBox::LBSelItemRange(TMessage& Message)
{
    if (!FMultiSelect) {
        Message.Result = LB_ERR;
        return;
    }
    // The first row is packed in the low 16 bits of LParam and the last in the high 16, so only
    // rows 0 to 65535 can be reached.
    const auto first = static_cast<Integer>(Message.LParam & 0xFFFF);
    const auto last = static_cast<Integer>((Message.LParam >> 16) & 0xFFFF);
    SelectRange(first, last, Message.WParam != 0);
}

void TCustomListBox::LBSetCaretIndex(TMessage& Message)
{
    const Integer index = MessageIndex(Message);
    if (FList.At(index) == nullptr) {
        Message.Result = LB_ERR;
        return;
    }
    if (FMultiSelect) {
        FCaret = index;
        MakeVisible(index);
        Invalidate();
    } else {
        // In single-select, moving the caret also selects the row.
        SetCurSel(index);
    }
}

void TCustomListBox::LBAnchorIndex(TMessage& Message)
{
    if (Message.Msg == LB_SETANCHORINDEX)
        FAnchor = MessageIndex(Message);
    else
        Message.Result = FAnchor;
}
