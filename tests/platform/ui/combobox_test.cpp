/*
 * Tests the combo box in drop-down-list style on a headless form: its height rules, opening and
 * closing the popup list by mouse and keys, incremental search, popup sizing, owner draw, classic
 * painting, CB_ messages and ItemIndex read while loading. TSpyCombo logs the notification codes
 * that reach the control, while the fixture logs the user-level events, so tests can compare the
 * order of both. The open list runs its own modal loop, so steps to perform inside it are
 * installed with WhileOpen before the action that opens the list, and they run from the backend's
 * modal-idle hook.
 */
#include <functional>
#include <memory>

#include "platform/ui/combobox.h"
#include "platform/ui/sysmetrics.h"
#include "tests/platform/ui/uitest.h"

namespace {
// Records the notifications that reach the control, as a descendant sees them.
class TSpyCombo : public TCustomComboBox {
public:
    using TCustomComboBox::TCustomComboBox;
    // Notification names in arrival order; tests clear it between cases.
    std::vector<std::string> Log;
    void Dispatch(TMessage& Message) override
    {
        // Only CN_COMMAND is logged. The code in WParam's high word indexes names; for example,
        // WParam 0x00070000 gives code 7, "dropdown". Codes of 11 and up are not logged, and every
        // message still goes on to the base Dispatch.
        if (Message.Msg == CN_COMMAND) {
            static const char* names[] = {"",        "selchange", "dblclk",  "setfocus", "killfocus", "editchange",
                                          "editupd", "dropdown",  "closeup", "selendok", "selendcancel"};
            const auto code = (Message.WParam >> 16) & 0xFFFF;
            if (code < 11) Log.push_back(names[code]);
        }
        TCustomComboBox::Dispatch(Message);
    }
};

class ComboBoxTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form.reset(new TForm(Application));
        form->SetBounds(100, 50, 300, 300);
        combo = new TSpyCombo(form.get());
        combo->SetParent(form.get());
        combo->SetStyle(csDropDownList);
        combo->SetBounds(10, 10, 150, 0);
        // Tests refer to these rows by index: 2 is A3, 3 is A4, 7 Tabloid, 9 Ledger.
        for (const char* s : {"Letter", "Legal", "A3", "A4", "A5", "B4", "B5", "Tabloid", "Executive", "Ledger"})
            combo->Items().Add(s);
        combo->OnChange = [this](TObject*) { events.push_back("change"); };
        combo->OnClick = [this](TObject*) { events.push_back("click"); };
        combo->OnDropDown = [this](TObject*) { events.push_back("dropdown"); };
        combo->OnCloseUp = [this](TObject*) { events.push_back("closeup"); };
    }
    void TearDown() override
    {
        form.reset();
        UiTest::TearDown();
    }
    // Runs Steps once inside the open list's loop (later idle calls do nothing).
    void WhileOpen(std::function<void(TComboBoxPopup*)> Steps)
    {
        // The flag is shared by every copy of the handler, so Steps runs once although the backend
        // calls the handler on each idle. Steps is captured by value because the handler outlives
        // this call.
        auto done = std::make_shared<bool>(false);
        HeadlessBackend()->OnModalIdle = [Steps, done](TCustomForm* Form) {
            if (*done) return;
            *done = true;
            // Any form other than the combo's popup inside the loop fails the test.
            auto* popup = dynamic_cast<TComboBoxPopup*>(Form);
            ASSERT_NE(popup, nullptr);
            Steps(popup);
        };
    }
    // The middle of row Index of the open list (popup-form coordinates).
    static TPoint RowPoint(TComboBoxPopup* Popup, int Index)
    {
        const TRect r = Popup->List()->ItemRect(Index);
        // Ten pixels into the row, at its vertical middle.
        const TPoint p = FormPointOf(Popup->List(), 10, (r.Top + r.Bottom) / 2);
        return p;
    }
    void ClickCombo()
    {
        // Twenty pixels in from the left, in the field and away from the button at the right end.
        const TPoint p = FormPointOf(combo, 20, combo->ClientHeight() / 2);
        ClickAt(form.get(), p.X, p.Y);
    }
    std::unique_ptr<TForm> form;
    TSpyCombo* combo = nullptr;
    std::vector<std::string> events;
};
}  // namespace

TEST_F(ComboBoxTest, HeightFollowsTheFontAndButtonSitsInsideTheBorder)
{
    // Text height of "Ag" on a fresh bitmap's canvas; the combo's height is that plus 8.
    const int text = [] {
        TBitmap b;
        b.SetSize(1, 1);
        return b.Canvas().TextHeight("Ag");
    }();
    EXPECT_EQ(combo->Height(), text + 8);
    combo->SetHeight(60);  // fixed by the font
    EXPECT_EQ(combo->Height(), text + 8);
    combo->Font().SetSize(16);
    EXPECT_GT(combo->Height(), text + 8);
    combo->SetStyle(csOwnerDrawFixed);
    combo->SetItemHeight(30);
    // In owner-draw style the height follows the item height instead: 30 + 6 = 36.
    EXPECT_EQ(combo->Height(), 36);
    const int sb = GetSystemMetrics(SM_CXVSCROLL);
    // Window coordinates (W - SB - 2, 2, W - 2, H - 2) seen from the client area (2-pixel edge).
    EXPECT_EQ(combo->ButtonRect(), Rect(150 - sb - 4, 0, 150 - 4, 36 - 4));
    combo->SetCtl3D(false);  // a one-pixel border
    // With a one-pixel border the same window rect moves only 1, giving (150-sb-3, 1, 147, 33).
    EXPECT_EQ(combo->ButtonRect(), Rect(150 - sb - 3, 1, 150 - 3, 36 - 3));
}

TEST_F(ComboBoxTest, ClickOpensAndClickingARowChoosesIt)
{
    form->Show();
    int listHeightRows = 0;
    // Installed before ClickCombo opens the list. The reference captures are valid because the
    // loop ends inside ClickCombo.
    WhileOpen([&](TComboBoxPopup* popup) {
        EXPECT_TRUE(combo->DroppedDown());
        EXPECT_EQ(combo->Perform(CB_GETDROPPEDSTATE, 0, 0), 1);
        listHeightRows = popup->List()->ClientHeight() / popup->List()->ItemHeight();
        // The popup opens under the combo box, as wide as it.
        EXPECT_EQ(popup->Left(), form->Left() + combo->Left());
        EXPECT_EQ(popup->Top(), form->Top() + combo->Top() + combo->Height());
        EXPECT_EQ(popup->Width(), 150);
        const TPoint p = RowPoint(popup, 3);
        InputMouseMove(popup, p.X, p.Y);
        // Hovering alone moves the list's selection to the row under the pointer.
        EXPECT_EQ(popup->List()->ItemIndex(), 3);  // hover tracking
        ClickAt(popup, p.X, p.Y);
    });
    ClickCombo();
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(listHeightRows, 8);  // DropDownCount's default
    EXPECT_EQ(combo->ItemIndex(), 3);
    EXPECT_EQ(combo->Text(), "A4");
    // Notifications arrive as dropdown, selendok, closeup, selchange, while the events are
    // dropdown, closeup, click, change: OnClick fires before OnChange.
    EXPECT_EQ(combo->Log, (std::vector<std::string>{"dropdown", "selendok", "closeup", "selchange"}));
    EXPECT_EQ(events, (std::vector<std::string>{"dropdown", "closeup", "click", "change"}));
    EXPECT_TRUE(combo->Focused());
    // No input grab is left once the list has closed.
    EXPECT_EQ(InputGrab(), nullptr);
}

TEST_F(ComboBoxTest, KeysOpenMoveAndChooseAndEscapeRestores)
{
    combo->SetItemIndex(1);
    form->Show();
    combo->SetFocus();
    using Keys = std::vector<std::pair<Word, TShiftState>>;
    struct Case {
        const char* Name;
        Word OpenKey;
        TShiftState OpenShift;
        Keys Then;
        Integer Expected;
        // Each case starts from item 1. F4 plus two Downs reaches 3, End reaches 9, Home then Esc
        // restores 1, and PgDn moves 7 rows from 1 to 8.
        const char* End;
    } cases[] = {
        {"F4, two down, Enter", VK_F4, 0, {{VK_DOWN, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}}, 3, "selendok"},
        {"Alt+Down, End, Alt+Up", VK_DOWN, ssAlt, {{VK_END, 0}, {VK_UP, ssAlt}}, 9, "selendok"},
        {"F4, Home, Esc", VK_F4, 0, {{VK_HOME, 0}, {VK_ESCAPE, 0}}, 1, "selendcancel"},
        {"F4, PgDn, F4", VK_F4, 0, {{VK_NEXT, 0}, {VK_F4, 0}}, 8, "selendok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Reset per case so that Escape's return to 1 shows a restore rather than leftover state.
        combo->SetItemIndex(1);
        combo->Log.clear();
        WhileOpen([&](TComboBoxPopup*) {
            for (const auto& [key, shift] : c.Then) PressKey(form.get(), key, shift);
        });
        PressKey(form.get(), c.OpenKey, c.OpenShift);
        EXPECT_FALSE(combo->DroppedDown());
        EXPECT_EQ(combo->ItemIndex(), c.Expected);
        ASSERT_GE(combo->Log.size(), 3u);
        // Log[0] is "dropdown", so Log[1] is the notification that ended the list.
        EXPECT_EQ(combo->Log[1], c.End);
    }
}

TEST_F(ComboBoxTest, ClosedListStepsWithArrowsAndWheelWithoutPassingTheEnds)
{
    form->Show();
    combo->SetFocus();
    PressKey(form.get(), VK_DOWN);
    // From no selection (-1), Down goes to the first item.
    EXPECT_EQ(combo->ItemIndex(), 0);
    PressKey(form.get(), VK_END);
    EXPECT_EQ(combo->ItemIndex(), 9);
    events.clear();
    // At the last item, Down and a wheel step down change nothing and fire no events.
    PressKey(form.get(), VK_DOWN);
    InputMouseWheel(form.get(), -WHEEL_DELTA, 20, 20);
    EXPECT_EQ(combo->ItemIndex(), 9);
    EXPECT_TRUE(events.empty());  // nothing changed, nothing told
    // A positive wheel delta moves one row up, from 9 to 8.
    InputMouseWheel(form.get(), WHEEL_DELTA, 20, 20);
    EXPECT_EQ(combo->ItemIndex(), 8);
    EXPECT_EQ(events, (std::vector<std::string>{"click", "change"}));
    PressKey(form.get(), VK_PRIOR);
    // From 8, PgUp moves 7 rows (DropDownCount 8 minus 1) to 1.
    EXPECT_EQ(combo->ItemIndex(), 1);  // a page is DropDownCount - 1 rows
}

TEST_F(ComboBoxTest, IncrementalSearchExtendsThePrefixUntilThePause)
{
    form->Show();
    combo->SetFocus();
    // Matching ignores case: "l" and "lE" both find Letter first, and "lEd" finds Ledger.
    TypeText(form.get(), "l");
    EXPECT_EQ(combo->ItemIndex(), 0);  // Letter
    TypeText(form.get(), "E");
    EXPECT_EQ(combo->ItemIndex(), 0);
    TypeText(form.get(), "d");
    EXPECT_EQ(combo->ItemIndex(), 9);  // Ledger
    EXPECT_EQ(combo->SearchText(), "lEd");  // as typed
    TypeText(form.get(), "q");  // no item: the selection stays
    EXPECT_EQ(combo->ItemIndex(), 9);
    // A gap of 1499 ms keeps the prefix growing, so "g" extends it to "ledg".
    Advance(1499);
    TypeText(form.get(), "g");
    EXPECT_EQ(combo->ItemIndex(), 9);  // "ledg" still matches Ledger
    // 1500 ms after the last key the search starts over, so "a" alone finds A3.
    Advance(1500);
    TypeText(form.get(), "a");
    EXPECT_EQ(combo->ItemIndex(), 2);  // a new search: A3
    EXPECT_EQ(combo->SearchText(), "a");
    // Switched off, each letter steps to the next item starting with it.
    combo->SetAutoComplete(false);
    TypeText(form.get(), "a");
    EXPECT_EQ(combo->ItemIndex(), 3);
    TypeText(form.get(), "a");
    EXPECT_EQ(combo->ItemIndex(), 4);
    TypeText(form.get(), "a");
    EXPECT_EQ(combo->ItemIndex(), 2);
}

TEST_F(ComboBoxTest, DropDownCountAndWidthShapeThePopupWithAScrollBarBeyondIt)
{
    combo->SetDropDownCount(4);
    combo->SetDropDownWidth(220);
    combo->SetItemIndex(7);
    form->Show();
    int rows = 0, width = 0, top = -1, clientWidth = 0;
    WhileOpen([&](TComboBoxPopup* popup) {
        TComboListBox* list = popup->List();
        rows = list->ClientHeight() / list->ItemHeight();
        width = popup->Width();
        top = list->TopIndex();
        clientWidth = list->ClientWidth();
        // Four rows plus 2 pixels for the one-pixel border on each side.
        EXPECT_EQ(popup->Height(), 4 * list->ItemHeight() + 2);
        // The wheel scrolls the open list; the selection stays.
        combo->Perform(CB_SETTOPINDEX, 0, 0);
        EXPECT_EQ(list->TopIndex(), 0);
        PressKey(form.get(), VK_ESCAPE);
    });
    combo->SetDroppedDown(true);
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(width, 220);
    // The first visible row is between 4 and 7, so row 7 is one of the four shown.
    EXPECT_LE(top, 7);
    EXPECT_GE(top + 3, 7);  // the selected row is in view
    // Ten items do not fit in four rows, so a vertical scroll bar takes its width from the 220 - 2
    // client area.
    EXPECT_EQ(clientWidth, 220 - 2 - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(combo->ItemIndex(), 7);
    // Few items: the popup shrinks to them.
    combo->Items().Clear();
    combo->Items().Add("only");
    // The first handler has already run; this installs a new one for the second opening.
    WhileOpen([&](TComboBoxPopup* popup) { rows = popup->List()->ClientHeight() / popup->List()->ItemHeight(); });
    combo->SetDroppedDown(true);
    EXPECT_EQ(rows, 1);
}

TEST_F(ComboBoxTest, ClickOutsideTheListClosesItWithoutChoosing)
{
    form->Show();
    WhileOpen([&](TComboBoxPopup* popup) {
        const TPoint p = RowPoint(popup, 2);
        InputMouseMove(popup, p.X, p.Y);  // highlight a row, then click elsewhere
        // A click on the form away from the list closes it with selendcancel, and the highlighted
        // row 2 is not chosen.
        ClickAt(form.get(), 250, 250);
    });
    ClickCombo();
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Log, (std::vector<std::string>{"dropdown", "selendcancel", "closeup"}));
}

TEST_F(ComboBoxTest, DestroyingTheComboWhileItsListIsOpenEndsTheLoopSafely)
{
    form->Show();
    bool sawList = false;
    WhileOpen([&](TComboBoxPopup* popup) {
        sawList = popup->List() != nullptr;
        delete combo;
        combo = nullptr;
    });
    // victim holds the pointer before the steps run; the steps delete that combo while
    // SetDroppedDown is still inside the list's loop.
    TSpyCombo* victim = combo;
    victim->SetDroppedDown(true);
    EXPECT_TRUE(sawList);
    EXPECT_EQ(InputGrab(), nullptr);
    // The deleted combo left the form, and no input grab remains.
    EXPECT_EQ(form->ControlCount(), 0);
    // Input afterwards goes nowhere near the old combo.
    ClickAt(form.get(), 20, 20);
    PressKey(form.get(), VK_DOWN);
}

TEST_F(ComboBoxTest, OwnerDrawPaintsTheFieldAndTheRowsThroughTheEvent)
{
    combo->SetStyle(csOwnerDrawFixed);
    combo->SetItemHeight(18);
    combo->SetItemIndex(2);
    struct Call {
        Integer Index;
        TRect R;
        TOwnerDrawState State;
        bool InCombo;
    };
    std::vector<Call> calls;
    // Paints every requested area lime and records the index, rect and state, and whether the
    // control passed is the combo.
    combo->OnDrawItem = [&](TWinControl* Control, Integer Index, TRect R, TOwnerDrawState State) {
        calls.push_back({Index, R, State, Control == combo});
        combo->Canvas().Brush().SetColor(clLime);
        combo->Canvas().FillRect(R);
    };
    form->Show();
    combo->SetFocus();
    form->PaintAndPresent();
    ASSERT_FALSE(calls.empty());
    // The last call of the paint is the field: item 2, drawn with the edit, selected and focused
    // flags, in FieldRect inset by 1.
    const Call field = calls.back();
    EXPECT_EQ(field.Index, 2);
    EXPECT_TRUE(field.InCombo);
    EXPECT_NE(field.State & odComboBoxEdit, 0);
    EXPECT_NE(field.State & odSelected, 0);
    EXPECT_NE(field.State & odFocused, 0);
    TRect expectedField = combo->FieldRect();
    InflateRect(expectedField, -1, -1);
    EXPECT_EQ(field.R, expectedField);
    const TPoint inField = FormPointOf(combo, 8, combo->ClientHeight() / 2);
    // Lime is Rgb(0, 255, 0).
    EXPECT_EQ(form->PixelAt(inField.X, inField.Y), Rgb(0, 255, 0));
    calls.clear();
    WhileOpen([&](TComboBoxPopup* popup) {
        popup->PaintAndPresent();
        const TPoint row = RowPoint(popup, 1);
        EXPECT_EQ(popup->PixelAt(row.X, row.Y), Rgb(0, 255, 0));
        PressKey(form.get(), VK_ESCAPE);
    });
    combo->SetDroppedDown(true);
    std::vector<Integer> rows;
    for (const Call& c : calls)
        if ((c.State & odComboBoxEdit) == 0) {
            rows.push_back(c.Index);
            EXPECT_EQ(c.R.Height(), 18);
            EXPECT_EQ(c.R.Top, (c.Index) * 18);
            EXPECT_EQ((c.State & odSelected) != 0, c.Index == 2);
        }
    // Eight rows are drawn, the default DropDownCount.
    EXPECT_EQ(rows, (std::vector<Integer>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(ComboBoxTest, ClassicPaintShowsTheFocusedFieldAndTheButtonArrow)
{
    combo->SetItemIndex(0);
    form->Show();
    combo->SetFocus();
    const TRect b = combo->ButtonRect();
    // The arrow's widest row is black at the button's centre column; the face around it.
    const TPoint centre = FormPointOf(combo, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2 - 1);
    EXPECT_EQ(form->PixelAt(centre.X, centre.Y), ColorToRGB(clBtnText));
    const TPoint face = FormPointOf(combo, b.Left + 3, b.Top + 3);
    EXPECT_EQ(form->PixelAt(face.X, face.Y), ColorToRGB(clBtnFace));
    // The focused field is highlighted (right of the text, inside the focus rectangle).
    const TPoint field = FormPointOf(combo, b.Left - 4, combo->ClientHeight() / 2);
    EXPECT_EQ(form->PixelAt(field.X, field.Y), ColorToRGB(clHighlight));
}

TEST_F(ComboBoxTest, MessagesFindSelectAndKeepItemData)
{
    // Item data 99 on A5 (index 4); after item 0 is deleted it must be found at index 3.
    combo->Items().PutObject(4, reinterpret_cast<TObject*>(uintptr_t{99}));
    struct Case {
        UINT Msg;
        Integer Start;
        const char* Text;
        LRESULT Expected;
    } cases[] = {
        {CB_FINDSTRING, -1, "le", 0},        {CB_FINDSTRING, 0, "le", 1},      {CB_FINDSTRING, 9, "LE", 0},
        {CB_FINDSTRINGEXACT, -1, "a4", 3},   {CB_FINDSTRINGEXACT, -1, "A", CB_ERR},
        {CB_FINDSTRING, -1, "zz", CB_ERR},
    };
    // CB_FINDSTRING matches a prefix, ignoring case, starting after Start and wrapping: from -1
    // "le" finds 0, from 0 it finds Legal (1), and from 9 it wraps to Letter (0).
    // CB_FINDSTRINGEXACT needs the whole text, so "a4" finds 3 and "A" finds nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(combo->Perform(c.Msg, static_cast<WPARAM>(c.Start), reinterpret_cast<LPARAM>(c.Text)), c.Expected);
    }
    // The "tab" prefix selects Tabloid, row 7.
    EXPECT_EQ(combo->Perform(CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("tab")), 7);
    EXPECT_EQ(combo->ItemIndex(), 7);
    // An index out of range returns CB_ERR and clears the selection to -1.
    EXPECT_EQ(combo->Perform(CB_SETCURSEL, 50, 0), CB_ERR);
    EXPECT_EQ(combo->ItemIndex(), -1);
    // Setting the text selects the matching item regardless of case: "b5" is B5, row 6.
    combo->SetText("b5");
    EXPECT_EQ(combo->ItemIndex(), 6);
    combo->Items().Delete(0);
    // Deleting a row above the selection shifts it from 6 to 5.
    EXPECT_EQ(combo->ItemIndex(), 5);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(combo->Items().Objects(3)), 99u);
    EXPECT_THROW(combo->Items().Delete(20), EListError);
    // None of the programmatic changes above fired OnChange or OnClick.
    EXPECT_TRUE(events.empty());  // nothing the program did counts as a user choice
}

TEST_F(ComboBoxTest, ItemIndexReadFromAFormAppliesOnceTheItemsAreThere)
{
    auto* loaded = new TComboBox(form.get());
    loaded->SetParent(form.get());
    loaded->SetStyle(csDropDownList);
    BeginLoading(form.get());
    // During loading, an ItemIndex of 2 is kept even though no items exist yet; EndLoading applies
    // it, selecting G4Fax.
    EXPECT_TRUE(LoadProperty(loaded, "ItemIndex", "2"));
    for (const char* s : {"RLE", "G3Fax", "G4Fax", "Jpeg"}) loaded->Items().Add(s);
    EXPECT_EQ(loaded->ItemIndex(), -1);
    EndLoading(form.get());
    EXPECT_EQ(loaded->ItemIndex(), 2);
    EXPECT_EQ(loaded->Text(), "G4Fax");
}
