// A dialog put together the way the program's own windows are (labels with accelerators,
// an edit, a drop-down list, a list box, OK and Cancel), run modally and answered like a
// user would: every control has to share the keyboard, the mouse and the clock with the
// others.
#include <memory>
#include <random>

#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edit.h"
#include "platform/ui/label.h"
#include "platform/ui/listbox.h"
#include "platform/ui/menus.h"
#include "platform/ui/timers.h"
#include "tests/platform/ui/uitest.h"

namespace {
class DialogFormTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        dialog.reset(new TForm(Application));
        dialog->SetBounds(200, 100, 320, 240);
        dialog->SetCaption("Document");
        TLabel* titleLabel = AddLabel("&Title:", 12);
        title = new TEdit(dialog.get());
        title->SetParent(dialog.get());
        title->SetBounds(80, 10, 200, title->Height());
        titleLabel->SetFocusControl(title);

        TLabel* paperLabel = AddLabel("&Paper:", 42);
        paper = new TComboBox(dialog.get());
        paper->SetParent(dialog.get());
        paper->SetStyle(csDropDownList);
        paper->SetBounds(80, 40, 200, 0);
        for (const char* s : {"A3", "A4", "A5", "Letter", "Legal", "Ledger"}) paper->Items().Add(s);
        paper->SetItemIndex(1);
        paperLabel->SetFocusControl(paper);

        list = new TListBox(dialog.get());
        list->SetParent(dialog.get());
        list->SetBounds(80, 72, 200, 80);
        for (const char* s : {"RLE", "G3Fax", "G4Fax", "Jpeg"}) list->Items().Add(s);
        list->OnDblClick = [this](TObject*) { dblClicked = list->ItemIndex(); };

        ok = AddButton("OK", 120, mrOk);
        ok->SetDefault(true);
        cancel = AddButton("Cancel", 210, mrCancel);
        cancel->SetCancel(true);
    }
    void TearDown() override
    {
        dialog.reset();
        UiTest::TearDown();
    }
    TLabel* AddLabel(const char* Caption, Integer Top)
    {
        auto* l = new TLabel(dialog.get());
        l->SetParent(dialog.get());
        l->SetCaption(Caption);
        l->SetBounds(10, Top, 60, 16);
        return l;
    }
    TButton* AddButton(const char* Caption, Integer Left, TModalResult Result)
    {
        auto* b = new TButton(dialog.get());
        b->SetParent(dialog.get());
        b->SetCaption(Caption);
        b->SetBounds(Left, 180, 80, 25);
        b->SetModalResult(Result);
        return b;
    }
    // Answers the dialog's own loop once with DialogSteps; a drop-down list opened on the
    // way is answered by ListSteps.
    void Answer(std::function<void()> DialogSteps, std::function<void(TComboBoxPopup*)> ListSteps = nullptr)
    {
        auto done = std::make_shared<bool>(false);
        HeadlessBackend()->OnModalIdle = [=, this](TCustomForm* Form) {
            if (auto* popup = dynamic_cast<TComboBoxPopup*>(Form)) {
                if (ListSteps) ListSteps(popup);
                return;
            }
            if (Form != dialog.get() || *done) return;
            *done = true;
            DialogSteps();
        };
    }
    void Click(TControl* Control, Integer X, Integer Y, TShiftState Shift = 0)
    {
        const TPoint p = FormPointOf(Control, X, Y);
        ClickAt(dialog.get(), p.X, p.Y, mbLeft, Shift);
    }
    TPoint RowPoint(Integer Index) const
    {
        const TRect r = list->ItemRect(Index);
        return FormPointOf(list, 20, (r.Top + r.Bottom) / 2);
    }

    std::unique_ptr<TForm> dialog;
    TEdit* title = nullptr;
    TComboBox* paper = nullptr;
    TListBox* list = nullptr;
    TButton* ok = nullptr;
    TButton* cancel = nullptr;
    Integer dblClicked = -1;
};
}  // namespace

TEST_F(DialogFormTest, KeyboardAloneFillsEveryControlAndEnterAccepts)
{
    std::vector<std::string> focusTrail;
    auto noteFocus = [&] {
        for (TWinControl* c : {static_cast<TWinControl*>(title), static_cast<TWinControl*>(paper),
                               static_cast<TWinControl*>(list), static_cast<TWinControl*>(ok),
                               static_cast<TWinControl*>(cancel)})
            if (c->Focused()) focusTrail.push_back(c == title ? "title" : c == paper ? "paper" : c == list ? "list" : c->Caption());
    };
    Answer([&] {
        noteFocus();  // the first control of the tab order takes the focus
        TypeText(dialog.get(), "Holiday");
        PressKey(dialog.get(), VK_TAB);
        noteFocus();
        TypeText(dialog.get(), "led");  // incremental search in the closed list
        PressKey(dialog.get(), VK_TAB);
        noteFocus();
        TypeText(dialog.get(), "g");  // prefix search in the list box
        PressKey(dialog.get(), VK_DOWN);
        PressKey(dialog.get(), VK_TAB);
        noteFocus();
        PressKey(dialog.get(), VK_TAB);
        noteFocus();
        PressKey(dialog.get(), VK_TAB);  // round to the start
        noteFocus();
        PressKey(dialog.get(), VK_TAB, ssShift);
        noteFocus();
        // Alt with a label's letter jumps to its control; plain letters are typed.
        PressKey(dialog.get(), 'P', ssAlt);
        noteFocus();
        PressKey(dialog.get(), 'T', ssAlt);
        noteFocus();
        PressKey(dialog.get(), VK_END);
        TypeText(dialog.get(), " 2026");
        PressKey(dialog.get(), VK_RETURN);  // the edit leaves Enter to the default button
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_EQ(focusTrail, (std::vector<std::string>{"title", "paper", "list", "OK", "Cancel", "title", "Cancel",
                                                    "paper", "title"}));
    EXPECT_EQ(title->Text(), "Holiday 2026");
    EXPECT_EQ(paper->Text(), "Ledger");
    EXPECT_EQ(list->ItemIndex(), 2);  // "g" found G3Fax, Down moved on to G4Fax
    EXPECT_FALSE(dialog->Visible());
}

TEST_F(DialogFormTest, MouseDropsDownPicksDoubleClicksAndDragsWhileTheClockRuns)
{
    int ticks = 0;
    auto* timer = new TTimer(dialog.get());
    timer->SetInterval(100);
    timer->SetOnTimer([&](TObject*) { ++ticks; });
    timer->SetEnabled(true);
    title->SetText("Holiday pictures");
    ok->SetHint("Write the document");
    ok->SetShowHint(true);

    Answer(
        [&] {
            // Open the list by its button and pick a row (answered below).
            Click(paper, paper->ClientWidth() - 5, paper->ClientHeight() / 2);
            EXPECT_FALSE(paper->DroppedDown());
            EXPECT_TRUE(paper->Focused());
            // Double click a row of the list box.
            const TPoint row = RowPoint(3);
            ClickAt(dialog.get(), row.X, row.Y);
            ClickAt(dialog.get(), row.X, row.Y);
            // A drag that starts in the edit keeps selecting past its right edge: the edit
            // holds the capture.
            const TPoint start = FormPointOf(title, 2, 5);
            InputMouseMove(dialog.get(), start.X, start.Y);
            InputMouseButton(dialog.get(), mbLeft, true, start.X, start.Y);
            InputMouseMove(dialog.get(), 315, start.Y);
            EXPECT_EQ(Mouse->Capture(), title);
            InputMouseButton(dialog.get(), mbLeft, false, 315, start.Y);
            EXPECT_EQ(Mouse->Capture(), nullptr);
            // The clock drives the form's timer and the button's hint inside the loop.
            const TPoint over = FormPointOf(ok, 10, 10);
            InputMouseMove(dialog.get(), over.X, over.Y);
            Advance(static_cast<uint32_t>(Application->HintPause()) + 50);
            EXPECT_TRUE(Application->HintShowing());
            // Escape goes to the cancel button even from the edit.
            title->SetFocus();
            PressKey(dialog.get(), VK_ESCAPE);
        },
        [&](TComboBoxPopup* popup) {
            const TRect r = popup->List()->ItemRect(3);
            const TPoint p = FormPointOf(popup->List(), 10, (r.Top + r.Bottom) / 2);
            ClickAt(popup, p.X, p.Y);
        });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_EQ(paper->Text(), "Letter");
    EXPECT_EQ(dblClicked, 3);
    EXPECT_EQ(list->ItemIndex(), 3);
    EXPECT_EQ(title->SelStart(), 0);
    EXPECT_EQ(title->SelText(), "Holiday pictures");
    EXPECT_GE(ticks, 5);
    EXPECT_FALSE(Application->HintShowing());  // the hint goes with the dialog
}

TEST_F(DialogFormTest, ClassicLookShowsTheFocusedEditTheDefaultButtonAndTheListSelection)
{
    list->SetItemIndex(1);
    dialog->Show();
    title->SetFocus();
    const TColorRef face = static_cast<TColorRef>(ColorToRGB(clBtnFace));
    const TColorRef window = static_cast<TColorRef>(ColorToRGB(clWindow));
    const TColorRef highlight = static_cast<TColorRef>(ColorToRGB(clHighlight));
    // The form's face around the controls, the edit's window colour inside its border.
    EXPECT_EQ(dialog->PixelAt(5, 5), face);
    const TPoint inEdit = FormPointOf(title, title->ClientWidth() - 3, 3);
    EXPECT_EQ(dialog->PixelAt(inEdit.X, inEdit.Y), window);
    // The selected row of the list box is highlighted to its right end.
    const TRect r = list->ItemRect(1);
    const TPoint sel = FormPointOf(list, r.Right - 3, (r.Top + r.Bottom) / 2);
    EXPECT_EQ(dialog->PixelAt(sel.X, sel.Y), highlight);
    // The default button has the window-frame line around its edge; Cancel has none.
    const TColorRef frame = static_cast<TColorRef>(ColorToRGB(clWindowFrame));
    EXPECT_EQ(dialog->PixelAt(ok->Left() + 20, ok->Top()), frame);
    EXPECT_NE(dialog->PixelAt(cancel->Left() + 20, cancel->Top()), frame);
}

namespace {
// Random but repeatable input: keys with and without modifiers, typed characters, pointer
// moves, presses and releases anywhere (outside the form too), the wheel, and the clock.
class TMonkey {
public:
    explicit TMonkey(uint32_t Seed) : FRandom(Seed) {}
    int Left = 0;

    void Act(TCustomForm* Form)
    {
        --Left;
        const TShiftState shift = Pick<TShiftState>({0, 0, ssShift, ssCtrl, ssAlt});
        switch (Below(6)) {
        case 0:
            PressKey(Form, Pick<Word>({VK_TAB, VK_RETURN, VK_ESCAPE, VK_BACK, VK_SPACE, VK_LEFT, VK_RIGHT, VK_UP,
                                       VK_DOWN, VK_HOME, VK_END, VK_PRIOR, VK_NEXT, VK_DELETE, VK_INSERT, VK_F4,
                                       'A', 'C', 'P', 'T', 'V', 'X', 'Z'}),
                     shift);
            break;
        case 1: TypeText(Form, Pick<std::string>({"a", "L", "é", "g", " ", "\xe2\x82\xac", "Jp"})); break;
        case 2: InputMouseMove(Form, Coordinate(), Coordinate(), shift); break;
        case 3:
            InputMouseButton(Form, Pick<TMouseButton>({mbLeft, mbLeft, mbRight}), Below(2) == 0, Coordinate(), Coordinate(), shift);
            break;
        case 4: InputMouseWheel(Form, Below(2) == 0 ? 1 : -1, Coordinate(), Coordinate(), shift); break;
        default: HeadlessBackend()->AdvanceClock(static_cast<uint32_t>(Below(700))); break;
        }
    }

private:
    int Below(int N) { return std::uniform_int_distribution<int>(0, N - 1)(FRandom); }
    Integer Coordinate() { return Below(360) - 20; }
    template <class T>
    T Pick(std::initializer_list<T> Values)
    {
        return *(Values.begin() + Below(static_cast<int>(Values.size())));
    }
    std::mt19937 FRandom;
};
}  // namespace

TEST_F(DialogFormTest, RandomInputNeverBreaksTheDialogItsListsMenusOrMessageBoxes)
{
    // The list box's menu opens a message box from one of its items: three loops deep.
    auto* menu = new TPopupMenu(dialog.get());
    for (const char* caption : {"&Remove", "&Properties"}) {
        auto* item = new TMenuItem(menu);
        item->SetCaption(caption);
        item->OnClick = [](TObject*) { Application->MessageBox("Sure?", "Menu", MB_YESNOCANCEL); };
        menu->Items()->Add(item);
    }
    list->SetPopupMenu(menu);
    TMonkey monkey(20261210);
    monkey.Left = 4000;
    HeadlessBackend()->OnModalIdle = [&](TCustomForm* Form) {
        // Drop-down lists, menus and message boxes get a few events, then Escape, so
        // their loops always end.
        const bool popup = Form != dialog.get();
        for (int i = 0; i < (popup ? 5 : 50) && monkey.Left > 0; ++i) monkey.Act(Form);
        if (popup) PressKey(Form, VK_ESCAPE);
    };
    int runs = 0;
    while (monkey.Left > 0 && runs < 500) {
        const TModalResult r = dialog->ShowModal();
        EXPECT_TRUE(r == mrOk || r == mrCancel) << r;
        ++runs;
        ResetInputState();
        Mouse->SetCapture(nullptr);
        EXPECT_GE(paper->ItemIndex(), -1);
        EXPECT_LT(paper->ItemIndex(), paper->Items().Count());
        EXPECT_LT(list->ItemIndex(), list->Count());
        EXPECT_LE(title->SelStart() + title->SelLength(), static_cast<Integer>(title->Text().size()));
    }
    EXPECT_GT(runs, 1);
}
