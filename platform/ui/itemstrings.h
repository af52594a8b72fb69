// The items of the list and combo boxes: the store both controls keep, the search and
// navigation rules they share, and the TStrings view of them reached through the
// control's messages.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/ui/controls.h"

// One item: its text and data, and what a list box keeps beside them.
struct TListItem {
    std::string Text;
    uintptr_t Data = 0;
    bool Selected = false;  // multiple selection
    Integer Height = 0;     // variable row heights
};

// The items of one control in their order. Indices are checked by the callers (the
// message handlers), except At, which answers nil outside the list.
class TItemList {
public:
    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    bool Empty() const { return FItems.empty(); }
    TListItem* At(Integer Index) { return Index >= 0 && Index < Count() ? &FItems[static_cast<size_t>(Index)] : nullptr; }
    const TListItem* At(Integer Index) const { return const_cast<TItemList*>(this)->At(Index); }
    TListItem& operator[](Integer Index) { return FItems[static_cast<size_t>(Index)]; }
    const TListItem& operator[](Integer Index) const { return FItems[static_cast<size_t>(Index)]; }
    auto begin() { return FItems.begin(); }
    auto end() { return FItems.end(); }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

    // Where the text of an add (Add) or insert message goes. An added item goes to the
    // end or, Sorted, after every item whose text does not follow it in case-insensitive
    // order; an inserted one to its index, the end for -1, nowhere past the end.
    std::optional<Integer> PositionFor(const TMessage& Message, bool Add, bool Sorted) const;
    // Inserts at Index (the end when outside) and answers where.
    Integer Insert(Integer Index, TListItem Item);
    void Delete(Integer Index);
    void Clear() { FItems.clear(); }
    // Count empty items (the rows of a list whose texts come from elsewhere).
    void Reset(size_t Count) { FItems.assign(Count, TListItem{}); }
    // Case-insensitive order, items of equal text keeping theirs.
    void Sort();

private:
    std::vector<TListItem> FItems;
};

enum TItemMatch : uint8_t { imPrefix, imExact };

// The first of Count items after StartAfter, wrapping round (-1 or an index outside:
// from the top), whose text (TextOf) starts with or equals Text, case-insensitively;
// -1 when none does.
Integer FindItem(Integer Count, const std::function<std::string(Integer)>& TextOf, const std::string& Text,
                 Integer StartAfter, TItemMatch Match);

// Keeps a remembered index on its item when an item is inserted at At.
void ShiftForInsert(Integer& Index, Integer At);
// As ShiftForInsert for a deletion at At; the deleted item's index becomes -1.
void ShiftForDelete(Integer& Index, Integer At);

// The item a navigation key moves to from Current (-1: none yet, which moves to the
// first), clamped to the Count items; Page items a page. Nothing for other keys.
std::optional<Integer> NavigationTarget(Word Key, Integer Current, Integer Page, Integer Count);
// The index in an item message's WParam (-1 arrives as all bits set) and the text its
// LParam points to (none: empty).
Integer MessageIndex(const TMessage& Message);
std::string MessageText(const TMessage& Message);
// Whole notches of a WM_MOUSEWHEEL, positive away from the user.
Integer WheelNotches(const TMessage& Message);
// The size of Text written in Font (measured off screen).
TSize ItemTextExtent(const TFont& Font, const std::string& Text);

// The message numbers through which one kind of control keeps its items.
struct TItemMessages {
    uint32_t AddString, InsertString, DeleteString, ResetContent, FindStringExact, GetItemData, SetItemData;
    uint32_t GetCount, GetText, GetCurSel;  // GetText: LParam a std::string* receiving the text
};

// Every read and change is a message to the control, so the control (or a descendant
// watching its messages) sees each one. BeginUpdate and EndUpdate hold back repainting.
class TItemStrings : public TStrings {
public:
    // ControlKind names the control in the errors ("list box").
    TItemStrings(TWinControl* Control, const TItemMessages& Messages, const char* ControlKind)
        : FControl(Control), FMessages(Messages), FKind(ControlKind)
    {
    }
    Integer Count() const override;
    std::string Get(Integer Index) const override;
    void Put(Integer Index, const std::string& S) override;
    TObject* GetObject(Integer Index) const override;
    void PutObject(Integer Index, TObject* AObject) override;
    void Insert(Integer Index, const std::string& S) override;
    void Delete(Integer Index) override;
    void Clear() override;
    Integer Add(const std::string& S) override;
    // Exact (case-insensitive) match.
    Integer IndexOf(const std::string& S) const override;

    // Counted: only the outermost pair tells the control (SetUpdateState).
    void BeginUpdate();
    void EndUpdate();
    Integer UpdateCount() const { return FUpdateCount; }

protected:
    void CheckIndex(Integer Index) const;
    // The selection that replacing an item restores.
    virtual void SetSelectedIndex(Integer Index) = 0;
    // The first BeginUpdate (Updating) and the last EndUpdate; WM_SETREDRAW by default.
    virtual void SetUpdateState(bool Updating);
    TWinControl* Control() const { return FControl; }

private:
    LRESULT Send(uint32_t Msg, WPARAM W, LPARAM L) const { return FControl->Perform(Msg, W, L); }
    TWinControl* FControl;
    TItemMessages FMessages;
    const char* FKind;
    Integer FUpdateCount = 0;
};
