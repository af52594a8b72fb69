// Driving the chooser forms like a user through the headless modal hook: clicks on
// controls and list rows, and a modal-idle handler that runs the test's steps on the
// chooser once and answers the message boxes it raises meanwhile.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/listbox.h"
#include "tests/platform/ui/uitest.h"

namespace choosertest {

using Names = std::vector<std::string>;

// A click, then time enough that the next click is not taken for a double click.
inline void ClickControl(TControl* C)
{
    const TPoint p = FormPointOf(C, 4, 4);
    ClickAt(GetParentForm(C), p.X, p.Y);
    HeadlessBackend()->AdvanceClock(DoubleClickTime + 1);
}

inline TPoint RowPoint(TListBox* List, const std::string& Text)
{
    const Integer i = List->Items().IndexOf(Text);
    EXPECT_GE(i, 0) << Text;
    const TRect r = List->ItemRect(i);
    return FormPointOf(List, r.Left + 4, (r.Top + r.Bottom) / 2);
}

inline void ClickRow(TListBox* List, const std::string& Text, TShiftState Shift = 0)
{
    const TPoint p = RowPoint(List, Text);
    ClickAt(GetParentForm(List), p.X, p.Y, mbLeft, Shift);
    HeadlessBackend()->AdvanceClock(DoubleClickTime + 1);
}

inline void DoubleClickRow(TListBox* List, const std::string& Text)
{
    const TPoint p = RowPoint(List, Text);
    ClickAt(GetParentForm(List), p.X, p.Y);
    ClickAt(GetParentForm(List), p.X, p.Y);
    HeadlessBackend()->AdvanceClock(DoubleClickTime + 1);
}

inline Names Rows(const TListBox* List)
{
    Names rows;
    for (Integer i = 0; i < List->Count(); ++i) rows.push_back(List->Items().Get(i));
    return rows;
}

inline bool StillOpen(TCustomForm& Form) { return Form.Visible() && Form.ModalResult() == mrNone; }

// Steps run on the chooser (a T) when its loop first goes idle, and only then; message
// boxes get the button of *Answer (read when each box comes up) and leave their texts
// in *Texts. The flag returned tells whether the steps ran.
template <class T>
std::shared_ptr<bool> DriveModal(std::function<void(T&)> Steps, const Integer* Answer, Names* Texts)
{
    auto ran = std::make_shared<bool>(false);
    HeadlessBackend()->OnModalIdle = [Steps, Answer, Texts, ran](TCustomForm* f) {
        if (auto* box = dynamic_cast<TMessageForm*>(f)) {
            Texts->push_back(box->MessageText());
            for (Integer i = 0; i < box->ControlCount(); ++i)
                if (auto* b = dynamic_cast<TButton*>(box->Controls(i)); b != nullptr && b->ModalResult() == *Answer)
                    return ClickControl(b);
            FAIL() << "no button for " << *Answer;
        }
        auto* chooser = dynamic_cast<T*>(f);
        ASSERT_NE(chooser, nullptr);
        if (*ran) return;
        *ran = true;
        Steps(*chooser);
    };
    return ran;
}

}  // namespace choosertest
