/*
 * Tests TListBox and a descendant on a 300 by 240 form: SetUp places a 150 by 100 list at (10, 10)
 * and counts its OnClick and OnDblClick calls into fixture fields that tests compare. Mouse input
 * goes in as form coordinates: ClickRow turns an item rectangle into a point through FormPointOf.
 * Tests call Advance(1000) between separate clicks so that they are not paired into a double
 * click. TSpyListBox records list messages and owner-draw data before passing them to the base
 * Dispatch, so tests can check which messages each item change produces. Pixel checks show the
 * form first.
 */
#include <memory>

#include "platform/ui/listbox.h"
#include "platform/ui/sysmetrics.h"
#include "tests/platform/ui/uitest.h"

namespace {
class ListBoxTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form.reset(new TForm(Application));
        form->SetBounds(100, 50, 300, 240);
        list = new TListBox(form.get());
        list->SetParent(form.get());
        list->SetBounds(10, 10, 150, 100);
        // The handlers capture the fixture, which lives as long as the form it owns.
        list->OnClick = [this](TObject*) { ++clicks; };
        list->OnDblClick = [this](TObject*) { ++dblClicks; };
    }
    void TearDown() override
    {
        form.reset();
        UiTest::TearDown();
    }
    void Fill(int N)
    {
        // The bracket batches the adds; the last test shows that repainting waits for the matching
        // EndUpdate.
        list->Items().BeginUpdate();
        for (int i = 0; i < N; ++i) list->Items().Add("item " + std::to_string(i));
        list->Items().EndUpdate();
    }
    // A click in the middle of a row (form coordinates).
    void ClickRow(int Index, TShiftState Shift = 0)
    {
        const TRect r = list->ItemRect(Index);
        // x = 20 lies inside the row's text area, and y is the vertical middle of the item
        // rectangle, both in list client coordinates.
        const TPoint p = FormPointOf(list, 20, (r.Top + r.Bottom) / 2);
        ClickAt(form.get(), p.X, p.Y, mbLeft, Shift);
    }
    std::vector<int> SelectedRows() const
    {
        std::vector<int> rows;
        for (int i = 0; i < list->Count(); ++i)
            if (list->Selected(i)) rows.push_back(i);
        return rows;
    }
    std::unique_ptr<TForm> form;
    TListBox* list = nullptr;
    int clicks = 0;
    int dblClicks = 0;
};

// Records what passes through the window procedure, as a descendant that follows item
// changes would see it.
class TSpyListBox : public TCustomListBox {
public:
    using TCustomListBox::TCustomListBox;
    std::vector<std::string> Log;
    std::vector<TDrawItemStruct> Draws;
    // Records each message before the base handles it, so the log shows the message order even for
    // changes made through Items().
    void Dispatch(TMessage& Message) override
    {
        switch (Message.Msg) {
        // For add and insert, LParam points at the item's text; for insert, WParam is printed
        // through intptr_t as a signed index.
        case LB_ADDSTRING: Log.push_back(std::string("add ") + reinterpret_cast<const char*>(Message.LParam)); break;
        case LB_INSERTSTRING:
            Log.push_back("insert " + std::to_string(static_cast<intptr_t>(Message.WParam)) + " " +
                          reinterpret_cast<const char*>(Message.LParam));
            break;
        case LB_DELETESTRING: Log.push_back("delete " + std::to_string(Message.WParam)); break;
        case LB_RESETCONTENT: Log.push_back("reset"); break;
        // Copied by value, so the record stays readable after the call returns.
        case CN_DRAWITEM: Draws.push_back(*reinterpret_cast<TDrawItemStruct*>(Message.LParam)); break;
        default: break;
        }
        TCustomListBox::Dispatch(Message);
    }
};
}  // namespace

TEST_F(ListBoxTest, ItemChangesPassThroughTheWindowProcedureAndKeepTheSelectionInPlace)
{
    auto* spy = new TSpyListBox(form.get());
    spy->SetParent(form.get());
    spy->Items().Add("b");
    spy->Items().Insert(0, "a");
    // 42 is stored as opaque item data through a pointer cast and is only compared, never used as
    // an object.
    spy->Items().AddObject("c", reinterpret_cast<TObject*>(uintptr_t{42}));
    spy->SetItemIndex(2);
    spy->Items().Delete(0);
    // Deleting index 0 moves "c" from index 2 to index 1, and the selection follows it.
    EXPECT_EQ(spy->ItemIndex(), 1);  // "c" moved up one
    EXPECT_EQ(spy->Items()[1], "c");
    EXPECT_EQ(reinterpret_cast<uintptr_t>(spy->Items().Objects(1)), 42u);
    // In the log the replacement appears as "delete 1" followed by "insert 1 C2", yet the item
    // data and the selection survive it.
    spy->Items().SetStrings(1, "C2");  // replacing keeps data and selection
    EXPECT_EQ(reinterpret_cast<uintptr_t>(spy->Items().Objects(1)), 42u);
    EXPECT_EQ(spy->ItemIndex(), 1);
    spy->Items().Clear();
    EXPECT_EQ(spy->Count(), 0);
    EXPECT_EQ(spy->ItemIndex(), -1);
    // AddObject shows as a plain add, and Clear shows as one reset instead of one delete per item.
    const std::vector<std::string> expected{"add b", "insert 0 a", "add c", "delete 0", "delete 1", "insert 1 C2",
                                            "reset"};
    EXPECT_EQ(spy->Log, expected);
    // Delete on an empty list and Insert past the count both throw.
    EXPECT_THROW(spy->Items().Delete(0), EListError);
    EXPECT_THROW(spy->Items().Insert(3, "x"), EListError);
}

TEST_F(ListBoxTest, SortedListInsertsInCaseInsensitiveOrder)
{
    list->SetSorted(true);
    for (const char* s : {"pear", "Apple", "banana", "apple2"}) list->Items().Add(s);
    // Text ends each item with "\n". "Apple" sorts before "apple2" because, ignoring case, it is a
    // prefix of it.
    EXPECT_EQ(list->Items().Text(), "Apple\napple2\nbanana\npear\n");
    EXPECT_EQ(list->Items().IndexOf("BANANA"), 2);
    // IndexOf ignores case but matches whole items, so a prefix finds nothing.
    EXPECT_EQ(list->Items().IndexOf("banan"), -1);
}

TEST_F(ListBoxTest, PrefixSearchIsCaseInsensitiveStartsAfterTheIndexAndWraps)
{
    // Indices: Alpha 0, beta 1, Alpine 2, gamma 3, ALP 4.
    for (const char* s : {"Alpha", "beta", "Alpine", "gamma", "ALP"}) list->Items().Add(s);
    struct Case {
        const char* Text;
        Integer After;
        Integer Prefix;
        Integer Exact;
    } cases[] = {
        {"alp", -1, 0, 4},    // from the top: the first item beginning with it; exact finds ALP
        {"alp", 0, 2, 4},     // after Alpha: Alpine
        {"alp", 4, 0, 4},     // after the last: wraps to the top
        {"ALPHA", -1, 0, 0},  //
        {"B", 3, 1, -1},      // wraps past the end
        {"delta", -1, -1, -1},
        {"", -1, 0, -1},  // an empty prefix matches the first item
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " after " + std::to_string(c.After));
        // The search starts after the index in WParam, with -1 meaning from the top. For "B" after
        // 3 it checks ALP, then wraps to Alpha and finds beta at 1. The exact search compares
        // whole items, ignoring case.
        EXPECT_EQ(list->Perform(LB_FINDSTRING, static_cast<WPARAM>(c.After), reinterpret_cast<LPARAM>(c.Text)),
                  c.Prefix);
        EXPECT_EQ(list->Perform(LB_FINDSTRINGEXACT, static_cast<WPARAM>(c.After), reinterpret_cast<LPARAM>(c.Text)),
                  c.Exact);
    }
}

TEST_F(ListBoxTest, KeyboardMovesTheSelectionScrollsAndClicksOnlyOnChange)
{
    Fill(20);
    form->Show();
    list->SetFocus();
    // Counts only the rows that fit fully, for example 96 / 16 = 6.
    const int rows = list->ClientHeight() / list->ItemHeight();
    ASSERT_GT(rows, 2);
    // With no selection, the first Down selects item 0 rather than item 1.
    PressKey(form.get(), VK_DOWN);
    EXPECT_EQ(list->ItemIndex(), 0);
    PressKey(form.get(), VK_DOWN);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(clicks, 2);
    PressKey(form.get(), VK_END);
    EXPECT_EQ(list->ItemIndex(), 19);
    // End puts item 19 on the bottom row, so with 6 rows TopIndex is 14.
    EXPECT_EQ(list->TopIndex(), 20 - rows);  // the last row shows at the bottom
    PressKey(form.get(), VK_END);
    // The third click came from End moving the selection from 1 to 19.
    EXPECT_EQ(clicks, 3);  // no change, no click
    PressKey(form.get(), VK_PRIOR);
    // PageUp moves one row less than a page: 19 - 5 = 14 with 6 rows.
    EXPECT_EQ(list->ItemIndex(), 19 - (rows - 1));
    PressKey(form.get(), VK_HOME);
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(list->TopIndex(), 0);
    PressKey(form.get(), VK_NEXT);
    EXPECT_EQ(list->ItemIndex(), rows - 1);
    // A typed letter steps to the next item starting with it.
    list->Items().SetStrings(5, "xylophone");
    list->Items().SetStrings(7, "Xerxes");
    list->SetItemIndex(0);
    TypeText(form.get(), "x");
    EXPECT_EQ(list->ItemIndex(), 5);
    TypeText(form.get(), "x");
    EXPECT_EQ(list->ItemIndex(), 7);
    TypeText(form.get(), "x");
    // Each typed letter searches after the current item and wraps, so from 7 it returns to 5.
    EXPECT_EQ(list->ItemIndex(), 5);
}

TEST_F(ListBoxTest, MouseClickSelectsAndDoubleClickNotifies)
{
    Fill(5);
    form->Show();
    ClickRow(2);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_TRUE(list->Focused());
    EXPECT_EQ(clicks, 1);
    // Advances time by 1000 so that the next press is not paired with the earlier click.
    Advance(1000);
    ClickRow(3);
    ClickRow(3);  // the second press within the time and box is a double click
    EXPECT_EQ(list->ItemIndex(), 3);
    EXPECT_EQ(dblClicks, 1);
    // A click below the last item changes nothing.
    const int before = clicks;
    // A point near the bottom of the client area, below the five rows.
    const TPoint below = FormPointOf(list, 20, list->ClientHeight() - 2);
    Advance(1000);
    ClickAt(form.get(), below.X, below.Y);
    EXPECT_EQ(list->ItemIndex(), 3);
    EXPECT_EQ(clicks, before);
}

TEST_F(ListBoxTest, ExtendedSelectionByMouseAndKeys)
{
    list->SetMultiSelect(true);
    Fill(8);
    form->Show();
    ClickRow(1);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1}));
    Advance(1000);
    // Shift extends from the anchor set by the last plain click, which is row 1.
    ClickRow(4, ssShift);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 2, 3, 4}));
    Advance(1000);
    ClickRow(6, ssCtrl);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 2, 3, 4, 6}));
    Advance(1000);
    ClickRow(2, ssCtrl);  // Ctrl toggles one item off
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 3, 4, 6}));
    // The caret moves to the toggled item even though that item is now deselected.
    EXPECT_EQ(list->ItemIndex(), 2);  // the caret
    Advance(1000);
    ClickRow(0);  // a plain click starts afresh
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0}));
    // Dragging with the button held extends from the anchor.
    const TRect r0 = list->ItemRect(0), r3 = list->ItemRect(3);
    Advance(1000);
    // Press on row 0, move to row 3 with the button down, then release.
    InputMouseButton(form.get(), mbLeft, true, FormPointOf(list, 20, r0.Top + 2).X, FormPointOf(list, 20, r0.Top + 2).Y);
    InputMouseMove(form.get(), FormPointOf(list, 20, r3.Top + 2).X, FormPointOf(list, 20, r3.Top + 2).Y);
    InputMouseButton(form.get(), mbLeft, false, FormPointOf(list, 20, r3.Top + 2).X,
                     FormPointOf(list, 20, r3.Top + 2).Y);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1, 2, 3}));
    // Keys: Shift+Down extends, Ctrl+Down moves the caret only, Ctrl+Space toggles.
    list->SetFocus();
    // The caret is at 3 after the drag, and Shift+Down extends the range from anchor 0 to 4.
    PressKey(form.get(), VK_DOWN, ssShift);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1, 2, 3, 4}));
    PressKey(form.get(), VK_DOWN, ssCtrl);
    PressKey(form.get(), VK_DOWN, ssCtrl);
    EXPECT_EQ(list->ItemIndex(), 6);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1, 2, 3, 4}));
    PressKey(form.get(), VK_SPACE, ssCtrl);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1, 2, 3, 4, 6}));
    // A plain Down clears the selection and selects only the new caret item, 7.
    PressKey(form.get(), VK_DOWN);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{7}));
    // Messages of multiple selection.
    list->Perform(LB_SELITEMRANGE, 1, (5 << 16) | 3);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{3, 4, 5, 7}));
    EXPECT_EQ(list->SelCount(), 4);
    list->SelectAll();
    EXPECT_EQ(list->SelCount(), 8);
    list->ClearSelection();
    EXPECT_EQ(list->SelCount(), 0);
    // LB_SETCURSEL is refused with LB_ERR while multiple selection is on.
    EXPECT_EQ(list->Perform(LB_SETCURSEL, 1, 0), LB_ERR);
}

TEST_F(ListBoxTest, PlainMultipleSelectionTogglesOnClickAndSpace)
{
    // ExtendedSelect is off, so each click toggles one item instead of replacing the selection.
    list->SetExtendedSelect(false);
    list->SetMultiSelect(true);
    Fill(4);
    form->Show();
    ClickRow(1);
    Advance(1000);
    ClickRow(3);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 3}));
    Advance(1000);
    ClickRow(1);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{3}));
    // The caret is at 1, the last item clicked, and Up moves it to 0.
    PressKey(form.get(), VK_UP);  // moves the caret only
    EXPECT_EQ(SelectedRows(), (std::vector<int>{3}));
    PressKey(form.get(), VK_SPACE);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 3}));
}

TEST_F(ListBoxTest, VerticalScrollBarAppearsWhenNeededAndScrollsByArrowPageThumbAndWheel)
{
    Fill(3);
    form->Show();
    const int sb = GetSystemMetrics(SM_CXVSCROLL);
    // 150 minus 2 border pixels on each side.
    EXPECT_EQ(list->ClientWidth(), 150 - 4);  // a sunken 2-pixel border, no bar
    // These adds go after the three items already there, giving 40.
    Fill(37);                                 // 40 items
    EXPECT_EQ(list->ClientWidth(), 150 - 4 - sb);
    const int h = list->ItemHeight();
    const int rows = list->ClientHeight() / h;
    // Highest TopIndex that still fills the view; with 6 rows this is 34.
    const int maxTop = 40 - rows;
    // Window coordinates of the bar: x from 150 - 2 - sb, y from 2 to 98.
    auto atBar = [&](int y) { return Point(list->Left() + 150 - 2 - sb / 2, list->Top() + y); };
    TPoint p = atBar(2 + sb / 2);  // the down arrow is at the bottom, the up arrow at the top
    TPoint down = atBar(98 - sb / 2);
    ClickAt(form.get(), down.X, down.Y);
    EXPECT_EQ(list->TopIndex(), 1);
    ClickAt(form.get(), p.X, p.Y);
    EXPECT_EQ(list->TopIndex(), 0);
    // A page click below the thumb moves by a page of rows.
    TPoint page = atBar(98 - sb - 3);
    ClickAt(form.get(), page.X, page.Y);
    EXPECT_EQ(list->TopIndex(), rows);
    // Dragging the thumb to the end of the track shows the last rows.
    list->SetTopIndex(0);
    // Lets the bar catch up with TopIndex 0, so the thumb sits at the top of the track.
    Application->ProcessMessages();
    TPoint thumb = atBar(2 + sb + 3);
    InputMouseButton(form.get(), mbLeft, true, thumb.X, thumb.Y);
    // A drag past the end of the track clamps to maxTop.
    InputMouseMove(form.get(), thumb.X, thumb.Y + 200, ssLeft);
    EXPECT_EQ(list->TopIndex(), maxTop);
    InputMouseMove(form.get(), thumb.X, thumb.Y, ssLeft);
    EXPECT_EQ(list->TopIndex(), 0);
    InputMouseButton(form.get(), mbLeft, false, thumb.X, thumb.Y);
    EXPECT_EQ(list->ItemIndex(), -1);  // scrolling selects nothing
    EXPECT_EQ(Mouse->Capture(), nullptr);
    // The wheel scrolls three rows per notch.
    list->SetFocus();
    // One notch down scrolls 3 rows, and two notches up would scroll -6, which clamps at 0.
    InputMouseWheel(form.get(), -WHEEL_DELTA, 50, 50);
    EXPECT_EQ(list->TopIndex(), 3);
    InputMouseWheel(form.get(), 2 * WHEEL_DELTA, 50, 50);
    EXPECT_EQ(list->TopIndex(), 0);
    // The bar's pixels: the arrow button face and the thumb.
    const TPoint face = FormPointOf(list, list->ClientWidth() + 3, 3);
    EXPECT_EQ(form->PixelAt(face.X, face.Y), ColorToRGB(clBtnFace));
}

TEST_F(ListBoxTest, HorizontalExtentShowsAHorizontalBarAndShiftsTheRows)
{
    Fill(2);
    form->Show();
    const int fullHeight = list->ClientHeight();
    // An extent wider than the client area adds a horizontal bar, which takes its height from the
    // client area.
    list->SetHorizontalExtent(400);
    EXPECT_EQ(list->ClientHeight(), fullHeight - GetSystemMetrics(SM_CYHSCROLL));
    EXPECT_EQ(list->ItemRect(0).Left, 0);
    // LParam carries the target offset here: the rows shift left by 50 and stay 400 wide, so Right
    // is -50 + 400 = 350.
    list->Perform(WM_HSCROLL, 0, 50);
    EXPECT_EQ(list->ItemRect(0).Left, -50);
    EXPECT_EQ(list->ItemRect(0).Right, 350);
    list->Perform(WM_HSCROLL, 0, 10000);  // clamped to extent - client width
    EXPECT_EQ(list->ItemRect(0).Left, -(400 - list->ClientWidth()));
    list->SetHorizontalExtent(0);
    EXPECT_EQ(list->ClientHeight(), fullHeight);
    EXPECT_EQ(list->ItemRect(0).Left, 0);
}

TEST_F(ListBoxTest, OwnerDrawGetsTheRowRectanglesAndStates)
{
    auto* spy = new TSpyListBox(form.get());
    spy->SetParent(form.get());
    spy->SetBounds(10, 10, 150, 100);
    // Fixed owner drawing with 20-pixel rows, so row i spans y 20i to 20i + 20.
    spy->SetStyle(lbOwnerDrawFixed);
    spy->SetItemHeight(20);
    for (const char* s : {"a", "b", "c"}) spy->Items().Add(s);
    spy->Items().Objects(0);
    spy->Items().PutObject(1, reinterpret_cast<TObject*>(uintptr_t{7}));
    spy->SetItemIndex(1);
    std::vector<std::pair<Integer, TRect>> drawn;
    spy->OnDrawItem = [&](TWinControl* Control, Integer Index, TRect R, TOwnerDrawState) {
        drawn.push_back({Index, R});
        // Paint the row in a colour only owner drawing would use.
        static_cast<TCustomListBox*>(Control)->Canvas().Brush().SetColor(clRed);
        static_cast<TCustomListBox*>(Control)->Canvas().FillRect(R);
    };
    form->Show();
    spy->SetFocus();
    // Drops the records from the Show paint, so only the explicit paint is counted.
    spy->Draws.clear();
    drawn.clear();
    form->PaintAndPresent();
    ASSERT_EQ(spy->Draws.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const TDrawItemStruct& d = spy->Draws[static_cast<size_t>(i)];
        EXPECT_EQ(d.itemID, i);
        EXPECT_EQ(d.CtlType, ODT_LISTBOX);
        // Width 146 is the list width minus both 2-pixel borders.
        EXPECT_EQ(d.rcItem, Rect(0, 20 * i, 146, 20 * i + 20));
        // Only row 1, which is selected and focused, gets state flags.
        EXPECT_EQ(d.itemState, i == 1 ? (ODS_SELECTED | ODS_FOCUS) : 0u);
    }
    // itemData carries the value stored with PutObject.
    EXPECT_EQ(spy->Draws[1].itemData, 7u);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[2].second, Rect(0, 40, 146, 60));
    // The framework's focus rectangle goes over the focused row (dotted: not all red).
    const TPoint corner = FormPointOf(spy, 0, 20);
    const TPoint inside = FormPointOf(spy, 5, 25);
    // Within row 1 the fill is red, but its top edge among the first 10 pixels has non-red dots
    // from the focus rectangle.
    EXPECT_EQ(form->PixelAt(inside.X, inside.Y), Rgb(255, 0, 0));
    const TPoint row0 = FormPointOf(spy, 0, 0);
    EXPECT_EQ(form->PixelAt(row0.X, row0.Y), Rgb(255, 0, 0));  // no focus rectangle on row 0
    int notRed = 0;
    for (int x = 0; x < 10; ++x)
        if (form->PixelAt(corner.X + x, corner.Y) != Rgb(255, 0, 0)) ++notRed;
    EXPECT_GT(notRed, 0);
    // Below the rows: the list's colour.
    const TPoint empty = FormPointOf(spy, 5, 80);
    // y 80 is below the three 20-pixel rows, so it shows the list colour.
    EXPECT_EQ(form->PixelAt(empty.X, empty.Y), ColorToRGB(clWindow));
}

TEST_F(ListBoxTest, VariableHeightsComeFromMeasureItem)
{
    list->SetStyle(lbOwnerDrawVariable);
    // Heights 10, 15, 20 and 25 give tops 0, 10, 25 and 45, ending at 70.
    list->OnMeasureItem = [](TWinControl*, Integer Index, Integer& Height) { Height = 10 + 5 * Index; };
    Fill(4);
    EXPECT_EQ(list->ItemRect(0), Rect(0, 0, list->ClientWidth(), 10));
    EXPECT_EQ(list->ItemRect(2), Rect(0, 25, list->ClientWidth(), 45));
    EXPECT_EQ(list->ItemAtPos(Point(5, 30), true), 2);
    // y 90 is past the last row: the exact lookup gives -1, and the other gives 4, the item count.
    EXPECT_EQ(list->ItemAtPos(Point(5, 90), true), -1);
    EXPECT_EQ(list->ItemAtPos(Point(5, 90), false), 4);
}

TEST_F(ListBoxTest, TabStopsInDialogUnitsPlaceColumnsAtTheirPixelColumn)
{
    list->SetUseTabStops(true);
    list->SetColor(clWhite);
    list->Font().SetColor(clBlack);
    list->Items().Add("\tW");
    const int32_t stops[] = {28};
    list->Perform(LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops));
    const int avg = list->AverageCharWidth();
    // Tab stops are in quarter average-character widths, so 28 becomes 7 character widths, or 49
    // pixels when the average is 7.
    const int column = 28 * avg / 4;
    EXPECT_EQ(list->TabStopPixels(), (std::vector<int32_t>{column}));
    form->Show();
    // The first ink of "W" lies at or just after the stop, none before it.
    int first = -1;
    // Inside the row's focus rectangle.
    for (int x = 1; x < list->ClientWidth() - 1 && first < 0; ++x)
        for (int y = 1; y < list->ItemHeight() - 1 && first < 0; ++y) {
            const TPoint p = FormPointOf(list, x, y);
            if (form->PixelAt(p.X, p.Y) != Rgb(255, 255, 255)) first = x;
        }
    EXPECT_GE(first, column);
    EXPECT_LE(first, column + 3);
    // Zero stops clear the list.
    list->Perform(LB_SETTABSTOPS, 0, 0);
    EXPECT_TRUE(list->TabStopPixels().empty());
}

TEST_F(ListBoxTest, SelectedStandardRowIsHighlightedAndFocusedRowFramed)
{
    list->SetColor(clWhite);
    Fill(3);
    list->SetItemIndex(1);
    form->Show();
    const int h = list->ItemHeight();
    // Near the right end of row 1, past its text, the highlight colour shows.
    const TPoint sel = FormPointOf(list, list->ClientWidth() - 3, h + h / 2);
    EXPECT_EQ(form->PixelAt(sel.X, sel.Y), ColorToRGB(clHighlight));
    const TPoint other = FormPointOf(list, list->ClientWidth() - 3, h / 2);
    EXPECT_EQ(form->PixelAt(other.X, other.Y), Rgb(255, 255, 255));
    // The sunken border's outer shadow line.
    EXPECT_EQ(form->PixelAt(list->Left(), list->Top() + 5), ColorToRGB(clBtnShadow));
}

TEST_F(ListBoxTest, VirtualStyleTakesTextsFromOnData)
{
    list->SetStyle(lbVirtual);
    // Texts are produced on demand from the index.
    list->OnData = [](TWinControl*, Integer Index, std::string& Data) { Data = "row " + std::to_string(Index); };
    list->SetCount(1000);
    EXPECT_EQ(list->Count(), 1000);
    EXPECT_EQ(list->Items()[999], "row 999");
    // Searches from index 13 for a case-insensitive prefix; rows 13 to 119 do not start with "row
    // 12", so 120 is the first match.
    EXPECT_EQ(list->FindString("ROW 12", 12), 120);
    // Virtual lists hold no strings of their own, so Add throws.
    EXPECT_THROW(list->Items().Add("x"), EListError);
}

TEST_F(ListBoxTest, UpdateBracketDefersRepaintingUntilTheEnd)
{
    Fill(2);
    form->Show();
    // Flushes the paint from Show, so no paint is pending before the bracket opens.
    Application->ProcessMessages();
    list->Items().BeginUpdate();
    list->Items().BeginUpdate();
    list->Items().Add("x");
    EXPECT_EQ(list->Items().UpdateCount(), 2);
    EXPECT_FALSE(list->HasPendingPaint());
    list->Items().EndUpdate();
    // The inner EndUpdate leaves the count at 1, so repainting is still deferred until the outer
    // one.
    EXPECT_FALSE(list->HasPendingPaint());
    list->Items().EndUpdate();
    EXPECT_TRUE(list->HasPendingPaint());
    EXPECT_EQ(list->Count(), 3);
}
