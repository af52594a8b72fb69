/*
 * Implements the item store shared by list and combo boxes, free helpers for searching, index
 * bookkeeping, key navigation and message decoding, and TItemStrings. TItemStrings is a TStrings
 * whose every operation is sent as a message to the control, so it never touches an item store
 * directly. Failures appear as EListError, either from index checks or from negative answers to
 * add and insert messages.
 */
#include "platform/ui/itemstrings.h"

#include <algorithm>

#include "platform/rtl/sysutils.h"

// ---------------------------------------------------------------------------------------
// TItemList and the shared rules

std::optional<Integer> TItemList::PositionFor(const TMessage& Message, bool Add, bool Sorted) const
{
    // upper_bound places the new text after every equal one. Example: with items a, b, B, c,
    // adding "b" gives index 3, after B.
    if (Add && Sorted) {
        const auto follows = [](const std::string& text, const TListItem& item) { return CompareText(text, item.Text) < 0; };
        const auto at = std::upper_bound(FItems.begin(), FItems.end(), MessageText(Message), follows);
        return static_cast<Integer>(at - FItems.begin());
    }
    // An insert takes its index from WParam. With Count 3, index 3 and any negative index give 3,
    // and index 4 gives nothing.
    const Integer index = Add ? -1 : MessageIndex(Message);
    if (index > Count()) return std::nullopt;
    return index < 0 ? Count() : index;
}

Integer TItemList::Insert(Integer Index, TListItem Item)
{
    if (Index < 0 || Index > Count()) Index = Count();
    FItems.insert(FItems.begin() + Index, std::move(Item));
    return Index;
}

// No check here; the message handler has already validated Index.
void TItemList::Delete(Integer Index) { FItems.erase(FItems.begin() + Index); }

void TItemList::Sort()
{
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const TListItem& a, const TListItem& b) { return CompareText(a.Text, b.Text) < 0; });
}

Integer FindItem(Integer Count, const std::function<std::string(Integer)>& TextOf, const std::string& Text,
                 Integer StartAfter, TItemMatch Match)
{
    const auto matches = [&](const std::string& item) {
        if (Match == imExact) return CompareText(item, Text) == 0;
        // A prefix match needs the item to be at least as long as Text before its start is
        // compared.
        return item.size() >= Text.size() && CompareText(std::string_view(item).substr(0, Text.size()), Text) == 0;
    };
    // Example with Count 5 and StartAfter 3: the scan visits 4, 0, 1, 2, 3, so the start item is
    // tried last. With Count 0 the loop never runs.
    const Integer start = StartAfter < 0 || StartAfter >= Count ? 0 : StartAfter + 1;
    for (Integer k = 0; k < Count; ++k) {
        const Integer i = (start + k) % Count;
        if (matches(TextOf(i))) return i;
    }
    return -1;
}

void ShiftForInsert(Integer& Index, Integer At)
{
    // Example: a remembered 4 becomes 5 after an insert at 2, and stays 4 after an insert at 5.
    if (Index >= At) ++Index;
}

void ShiftForDelete(Integer& Index, Integer At)
{
    if (Index == At)
        Index = -1;
    else if (Index > At)
        --Index;
}

std::optional<Integer> NavigationTarget(Word Key, Integer Current, Integer Page, Integer Count)
{
    Integer to = 0;
    switch (Key) {
    case VK_UP:
    case VK_LEFT: to = Current - 1; break;
    case VK_DOWN:
    case VK_RIGHT: to = Current + 1; break;
    case VK_PRIOR: to = Current - Page; break;
    case VK_NEXT: to = Current + Page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = Count - 1; break;
    default: return std::nullopt;
    }
    // With no current item, every key except End goes to the first item. For example, Current -1
    // with VK_NEXT and Page 10 gives 0, not 9.
    if (Current < 0 && Key != VK_END) to = 0;
    // Example: Current 8, Page 5, Count 10 gives 13, which is clamped to 9. An empty list answers
    // 0.
    return std::clamp(to, 0, std::max(Count - 1, 0));
}

// Casting through intptr_t turns a WParam with all bits set back into -1.
Integer MessageIndex(const TMessage& Message) { return static_cast<Integer>(static_cast<intptr_t>(Message.WParam)); }

std::string MessageText(const TMessage& Message)
{
    return Message.LParam != 0 ? reinterpret_cast<const char*>(Message.LParam) : "";
}

Integer WheelNotches(const TMessage& Message)
{
    // The high word is read as signed 16 bits and divided by WHEEL_DELTA, truncating toward zero.
    // So -120 gives -1 and 60 gives 0.
    return static_cast<int16_t>((Message.WParam >> 16) & 0xFFFF) / WHEEL_DELTA;
}

TSize ItemTextExtent(const TFont& Font, const std::string& Text)
{
    // The 1×1 bitmap only supplies a canvas that carries the font for measuring.
    TBitmap scratch;
    scratch.SetSize(1, 1);
    scratch.Canvas().Font().Assign(Font);
    return scratch.Canvas().TextExtent(Text);
}

// ---------------------------------------------------------------------------------------
// TItemStrings

void TItemStrings::CheckIndex(Integer Index) const
{
    if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
}

Integer TItemStrings::Count() const { return static_cast<Integer>(Send(FMessages.GetCount, 0, 0)); }

std::string TItemStrings::Get(Integer Index) const
{
    CheckIndex(Index);
    std::string text;
    // The control writes the text into the std::string whose address travels in LParam.
    Send(FMessages.GetText, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&text));
    return text;
}

void TItemStrings::Put(Integer Index, const std::string& S)
{
    CheckIndex(Index);
    // Put replaces an item by deleting and inserting it, which drops its data and can move the
    // selection. Both are read first and restored afterwards.
    const auto selected = static_cast<Integer>(Send(FMessages.GetCurSel, 0, 0));
    const LRESULT data = Send(FMessages.GetItemData, static_cast<WPARAM>(Index), 0);
    Delete(Index);
    Insert(Index, S);
    Send(FMessages.SetItemData, static_cast<WPARAM>(Index), data);
    SetSelectedIndex(selected);
}

TObject* TItemStrings::GetObject(Integer Index) const
{
    CheckIndex(Index);
    return reinterpret_cast<TObject*>(Send(FMessages.GetItemData, static_cast<WPARAM>(Index), 0));
}

void TItemStrings::PutObject(Integer Index, TObject* AObject)
{
    CheckIndex(Index);
    Send(FMessages.SetItemData, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(AObject));
}

void TItemStrings::Insert(Integer Index, const std::string& S)
{
    // Index equal to Count appends. A negative answer from the control means the insert failed.
    if (Index < 0 || Index > Count()) throw EListError(Format("List index out of bounds (%d)", Index));
    if (Send(FMessages.InsertString, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(S.c_str())) < 0)
        throw EListError(Format("Failed to insert a %s item", FKind));
}

Integer TItemStrings::Add(const std::string& S)
{
    const LRESULT r = Send(FMessages.AddString, 0, reinterpret_cast<LPARAM>(S.c_str()));
    if (r < 0) throw EListError(Format("Failed to add a %s item", FKind));
    return static_cast<Integer>(r);
}

void TItemStrings::Delete(Integer Index)
{
    CheckIndex(Index);
    Send(FMessages.DeleteString, static_cast<WPARAM>(Index), 0);
}

void TItemStrings::Clear() { Send(FMessages.ResetContent, 0, 0); }

Integer TItemStrings::IndexOf(const std::string& S) const
{
    // A WParam of -1 searches the whole list from the start, and the control's answer is returned
    // unchanged.
    return static_cast<Integer>(
        Send(FMessages.FindStringExact, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(S.c_str())));
}

void TItemStrings::BeginUpdate()
{
    // Redrawing is turned off only on the transition from 0 to 1 and back on only on 1 to 0. An
    // unmatched EndUpdate is ignored.
    if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TItemStrings::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

// WM_SETREDRAW with 0 stops redrawing and with 1 resumes it.
void TItemStrings::SetUpdateState(bool Updating) { Send(WM_SETREDRAW, Updating ? 0 : 1, 0); }
