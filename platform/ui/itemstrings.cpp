#include "platform/ui/itemstrings.h"

#include "platform/rtl/sysutils.h"

void TItemStrings::CheckIndex(Integer Index) const
{
    if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
}

void TItemStrings::Put(Integer Index, const std::string& S)
{
    CheckIndex(Index);
    const Integer selected = SelectedIndex();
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
    return static_cast<Integer>(
        Send(FMessages.FindStringExact, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(S.c_str())));
}
