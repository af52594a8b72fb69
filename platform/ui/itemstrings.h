// The items of the list and combo boxes, reached through the control's messages.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/classes.h"
#include "platform/ui/controls.h"

// The message numbers through which one kind of control keeps its items.
struct TItemMessages {
    uint32_t AddString, InsertString, DeleteString, ResetContent, FindStringExact, GetItemData, SetItemData;
};

// Every change is a message to the control, so the control (or a descendant watching its
// messages) sees each one. Count and Get stay with the kind of control.
class TItemStrings : public TStrings {
public:
    // ControlKind names the control in the errors ("list box").
    TItemStrings(TWinControl* Control, const TItemMessages& Messages, const char* ControlKind)
        : FControl(Control), FMessages(Messages), FKind(ControlKind)
    {
    }
    void Put(Integer Index, const std::string& S) override;
    TObject* GetObject(Integer Index) const override;
    void PutObject(Integer Index, TObject* AObject) override;
    void Insert(Integer Index, const std::string& S) override;
    void Delete(Integer Index) override;
    void Clear() override;
    Integer Add(const std::string& S) override;
    // Exact (case-insensitive) match.
    Integer IndexOf(const std::string& S) const override;

protected:
    void CheckIndex(Integer Index) const;
    // The selection that replacing an item keeps in place.
    virtual Integer SelectedIndex() const = 0;
    virtual void SetSelectedIndex(Integer Index) = 0;

private:
    LRESULT Send(uint32_t Msg, WPARAM W, LPARAM L) const { return FControl->Perform(Msg, W, L); }
    TWinControl* FControl;
    TItemMessages FMessages;
    const char* FKind;
};
