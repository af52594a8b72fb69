/*
 * Tests the drag-and-drop engine on a bare form of probe controls. Each test places named TProbe
 * controls with Add and hooks their drag events with Watch, so that every OnDragOver, OnDragDrop
 * and OnEndDrag call appends one line to log. Move and Button then drive the pointer in the
 * control's own client coordinates. The tests compare the log, the drag state, mouse capture and
 * the screen cursor with expected values. SetUp builds a fresh form for each test, and TearDown
 * cancels any drag still under way before the form and its controls are freed.
 */
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/drag.h"
#include "tests/platform/ui/uitest.h"

namespace {
// Gives the log name of a sender, source or target. It returns "nil" for a null object or one that
// is not a TComponent, and end events log "nil" when no control took the drop.
std::string Name(TObject* O)
{
    auto* c = dynamic_cast<TComponent*>(O);
    return c == nullptr ? "nil" : c->Name();
}

// Any state other than enter or leave is logged as "move".
const char* StateName(TDragState S) { return S == dsDragEnter ? "enter" : S == dsDragLeave ? "leave" : "move"; }

class DragTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form.reset(new TForm(Application));
        form->SetBounds(100, 50, 300, 200);
    }
    void TearDown() override
    {
        CancelDrag();
        form.reset();
        UiTest::TearDown();
    }
    // Names matter here: log lines and FindComponent identify controls by them. Bounds are in
    // form-client coordinates, 80 by 40 unless given.
    TProbe* Add(const std::string& Name, int X, int Y, int W = 80, int H = 40)
    {
        auto* p = new TProbe(form.get());
        p->SetName(Name);
        p->SetParent(form.get());
        p->SetBounds(X, Y, W, H);
        return p;
    }
    // Records every drag event of a control; OnDragOver accepts what Accepts says.
    void Watch(TControl* C, std::function<bool(TObject* Source, int X, int Y)> Accepts = nullptr)
    {
        // Without Accepts, OnDragOver stays unset, and the tests expect such a control to refuse
        // drops (crNoDrop) and log no over lines. OnDragDrop and OnEndDrag are set in every case.
        if (Accepts)
            C->OnDragOver = [this, Accepts](TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State,
                                            bool& Accept) {
                // Accept is set before the line is written, so the log records the answer the
                // engine will see.
                Accept = Accepts(Source, X, Y);
                log.push_back(Name(Sender) + " over " + StateName(State) + " " + std::to_string(X) + "," +
                              std::to_string(Y) + (Accept ? " yes" : " no"));
            };
        // Drop coordinates are in the target's client space; for example, "B drop from A 20,30"
        // follows Move(b, 20, 30).
        C->OnDragDrop = [this](TObject* Sender, TObject* Source, Integer X, Integer Y) {
            log.push_back(Name(Sender) + " drop from " + Name(Source) + " " + std::to_string(X) + "," + std::to_string(Y));
        };
        // A drag that ends on nothing reports a null target at 0,0, which logs as "nil 0,0".
        C->OnEndDrag = [this](TObject* Sender, TObject* Target, Integer X, Integer Y) {
            log.push_back(Name(Sender) + " end on " + Name(Target) + " " + std::to_string(X) + "," + std::to_string(Y));
        };
    }
    // Converts a point in C's client area to form coordinates, so Move(b, 3, 4) with B at left 100
    // moves the pointer to form point 103,4.
    void Move(TControl* C, int X, int Y)
    {
        const TPoint p = FormPointOf(C, X, Y);
        InputMouseMove(form.get(), p.X, p.Y);
    }
    void Button(TControl* C, int X, int Y, bool Down)
    {
        const TPoint p = FormPointOf(C, X, Y);
        InputMouseButton(form.get(), mbLeft, Down, p.X, p.Y);
    }
    std::unique_ptr<TForm> form;
    std::vector<std::string> log;
};
}  // namespace

TEST_F(DragTest, ReorderWithinOneControlAsTheThumbnailViewDoes)
{
    // Four cells of 20 pixels; the one pressed is selected and dragged to another cell.
    std::vector<std::string> items = {"a", "b", "c", "d"};
    // -1 until a press picks a cell; the accept rule refuses while it is negative.
    int selected = -1;
    auto* strip = Add("Strip", 10, 10);
    // Cells are 20 pixels wide, so a press at X = 5 selects cell 0.
    strip->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer X, Integer) { selected = X / 20; };
    strip->OnMouseMove = [&](TObject*, TShiftState Shift, Integer, Integer) {
        // BeginDrag(true, -1) starts the drag at once on the first move with the left button held.
        // The Dragging check keeps later moves from starting it again.
        if ((Shift & ssLeft) != 0 && !strip->Dragging()) strip->BeginDrag(true, -1);
    };
    // Accepts only the strip's own drag, and only over a cell other than the pressed one.
    Watch(strip, [&](TObject* Source, int X, int) { return Source == strip && selected >= 0 && X / 20 != selected; });
    // Replaces Watch's drop handler, which is why no drop line appears in the log. Worked example:
    // selected 0 ("a"), drop at X = 45 gives cell 2; after the erase the list is b,c,d, and
    // inserting at min(2, 3) yields b,c,a,d.
    strip->OnDragDrop = [&](TObject*, TObject*, Integer X, Integer) {
        const std::string moved = items[static_cast<size_t>(selected)];
        items.erase(items.begin() + selected);
        items.insert(items.begin() + std::min<int>(X / 20, static_cast<int>(items.size())), moved);
    };
    form->Show();

    Move(strip, 5, 5);
    Button(strip, 5, 5, true);
    // The first move is also the enter event at 6,5. That point is over cell 0, the selected cell,
    // so the drag is refused there.
    Move(strip, 6, 5);  // the handler starts the drag at once
    EXPECT_TRUE(strip->Dragging());
    EXPECT_NE(DragObject(), nullptr);
    // The drag holds the capture, not the source.
    EXPECT_NE(Mouse->Capture(), nullptr);
    EXPECT_NE(Mouse->Capture(), strip);
    EXPECT_EQ(Screen->Cursor(), crNoDrop);  // over the selected cell itself
    // 45 / 20 = 2, which is not 0, so the drag is accepted and the cursor turns to crDrag.
    Move(strip, 45, 5);
    EXPECT_EQ(Screen->Cursor(), crDrag);
    Button(strip, 45, 5, false);

    EXPECT_EQ(items, (std::vector<std::string>{"b", "c", "a", "d"}));
    // Before the end, the target gets a leave event at the drop point. The replaced drop handler
    // adds nothing, and the source then hears that it ended on itself.
    EXPECT_EQ(log, (std::vector<std::string>{"Strip over enter 6,5 no", "Strip over move 45,5 yes",
                                             "Strip over leave 45,5 yes", "Strip end on Strip 45,5"}));
    EXPECT_FALSE(strip->Dragging());
    EXPECT_EQ(DragControl(), nullptr);
    EXPECT_EQ(Mouse->Capture(), nullptr);
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(DragTest, AutomaticDragBetweenTwoControlsStartsPastTheThreshold)
{
    auto* a = Add("A", 0, 0);
    auto* b = Add("B", 100, 0);
    auto* c = Add("C", 200, 0);
    // In automatic mode a left press already makes Dragging true, but the drag object only appears
    // once the pointer moves past the threshold.
    a->SetDragMode(dmAutomatic);
    int clicks = 0;
    a->OnClick = [&](TObject*) { ++clicks; };
    Watch(a);
    Watch(b, [&](TObject* Source, int, int) { return Source == a; });
    Watch(c, [](TObject*, int, int) { return false; });
    form->Show();

    // A press and release that stays within the threshold is a click, not a drag.
    Move(a, 10, 10);
    Button(a, 10, 10, true);
    EXPECT_TRUE(a->Dragging());
    EXPECT_EQ(DragObject(), nullptr);
    Move(a, 14, 14);  // 4 pixels: still below the default threshold of 5
    EXPECT_EQ(DragObject(), nullptr);
    Button(a, 14, 14, false);
    // A release within the threshold counts as a click, and no drag event reaches any handler.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(a->Dragging());
    EXPECT_TRUE(log.empty());

    Advance(1000);  // no double click
    Button(a, 10, 10, true);
    Move(a, 15, 10);  // 5 pixels: the drag starts where the button went down
    ASSERT_NE(DragObject(), nullptr);
    EXPECT_EQ(Screen->Cursor(), crNoDrop);  // A has no OnDragOver: it refuses
    Move(b, 3, 4);
    EXPECT_EQ(Screen->Cursor(), crDrag);
    Move(b, 7, 8);
    // Moving from B to C gives B its leave event first.
    Move(c, 1, 1);
    EXPECT_EQ(Screen->Cursor(), crNoDrop);
    Move(b, 20, 30);
    Button(b, 20, 30, false);
    EXPECT_EQ(clicks, 1);
    // Leave events carry the new pointer position in the old target's coordinates: form 201,1 seen
    // from B at left 100 is 101,1, and form 120,30 seen from C at left 200 is -80,30. On release
    // the order is leave, drop on the target, then end on the source.
    EXPECT_EQ(log, (std::vector<std::string>{"B over enter 3,4 yes", "B over move 7,8 yes", "B over leave 101,1 yes",
                                             "C over enter 1,1 no", "C over leave -80,30 no", "B over enter 20,30 yes",
                                             "B over leave 20,30 yes", "B drop from A 20,30", "A end on B 20,30"}));

    // Released over a control that refuses: no drop, and the source hears of no target.
    log.clear();
    // Waits again so this press is not taken as a double click with the last one.
    Advance(1000);
    Button(a, 10, 10, true);
    // A single move from A to C crosses the threshold, so the drag starts and enters C in the same
    // step.
    Move(c, 5, 5);
    Button(c, 5, 5, false);
    // A refused release gives the target enter and leave only. The source's end event then reports
    // no target at 0,0.
    EXPECT_EQ(log, (std::vector<std::string>{"C over enter 5,5 no", "C over leave 5,5 no", "A end on nil 0,0"}));
    EXPECT_EQ(Mouse->Capture(), nullptr);
}

TEST_F(DragTest, EscapeAndTheRightButtonCancel)
{
    auto* a = Add("A", 0, 0);
    auto* b = Add("B", 100, 0);
    auto* edit = Add("Edit", 200, 0);
    Watch(a);
    Watch(b, [](TObject*, int, int) { return true; });
    form->Show();
    // The focus sits on a third control so the last check can show that neither way of canceling
    // moves it.
    edit->SetFocus();

    // Runs the same drag twice: first canceled by Escape, then by a right-button press and release
    // over the accepting target.
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "escape" : "right button");
        log.clear();
        Move(a, 10, 10);
        // BeginDrag(true) starts at once, with no threshold to cross.
        a->BeginDrag(true);
        Move(b, 10, 10);
        if (byEscape) {
            PressKey(form.get(), VK_ESCAPE);
        } else {
            const TPoint p = FormPointOf(b, 10, 10);
            InputMouseButton(form.get(), mbRight, true, p.X, p.Y);
            InputMouseButton(form.get(), mbRight, false, p.X, p.Y);
        }
        // A cancel looks like a release over nothing: B still gets its leave event, there is no
        // drop, and the end event names no target.
        EXPECT_EQ(log, (std::vector<std::string>{"B over enter 10,10 yes", "B over leave 10,10 yes", "A end on nil 0,0"}));
        EXPECT_EQ(DragControl(), nullptr);
        EXPECT_EQ(Mouse->Capture(), nullptr);
        EXPECT_EQ(InputGrab(), nullptr);
        EXPECT_EQ(Screen->Cursor(), crDefault);
        Button(b, 10, 10, true);  // input reaches the controls again
        Button(b, 10, 10, false);
    }
    EXPECT_TRUE(edit->Focused());
}

TEST_F(DragTest, ControlsFreedDuringADrag)
{
    auto* a = Add("A", 0, 0);
    auto* b = Add("B", 100, 0);
    Watch(a);
    Watch(b, [](TObject*, int, int) { return true; });
    form->Show();

    // The source goes: the drag ends at once, the target hears the pointer leave.
    Move(a, 10, 10);
    a->BeginDrag(true);
    Move(b, 10, 10);
    // Freeing the source mid-drag ends the drag, restores capture and cursor, and sends B its
    // leave event.
    a->Free();
    EXPECT_EQ(DragControl(), nullptr);
    EXPECT_EQ(Mouse->Capture(), nullptr);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    // With the drag gone, these events reach no drag handler; the log keeps only the two lines
    // from the free.
    Move(b, 12, 12);
    Button(b, 12, 12, false);
    EXPECT_EQ(log, (std::vector<std::string>{"B over enter 10,10 yes", "B over leave 10,10 yes"}));

    // The target goes while the pointer is over it; released back over the source,
    // which refuses.
    auto* s = Add("S", 0, 0);
    Watch(s);
    log.clear();
    Move(s, 10, 10);
    s->BeginDrag(true);
    Move(b, 10, 10);
    // The freed target gets no leave line. The release lands over S, which has no OnDragOver and
    // so refuses, and the end event reports nil.
    b->Free();
    Button(s, 10, 10, false);
    EXPECT_EQ(log, (std::vector<std::string>{"B over enter 10,10 yes", "S end on nil 0,0"}));

    // A drop handler frees the source: it is not told of the end.
    auto* t = Add("T", 100, 0);
    Watch(t, [](TObject*, int, int) { return true; });
    // Freeing the source inside the drop handler means no "S end" line follows, and the form no
    // longer holds a component named S.
    t->OnDragDrop = [&](TObject*, TObject*, Integer, Integer) {
        log.push_back("T drop");
        s->Free();
    };
    log.clear();
    Move(s, 10, 10);
    s->BeginDrag(true);
    Move(t, 5, 5);
    Button(t, 5, 5, false);
    EXPECT_EQ(log, (std::vector<std::string>{"T over enter 5,5 yes", "T over leave 5,5 yes", "T drop"}));
    EXPECT_EQ(form->FindComponent("S"), nullptr);

    // A source that frees itself when told of the end.
    auto* u = Add("U", 0, 0);
    // U frees itself while being told of the end; the drag state must still clear afterwards.
    u->OnEndDrag = [&](TObject*, TObject*, Integer, Integer) { u->Free(); };
    // Replaces the handler that freed S, since S no longer exists.
    t->OnDragDrop = [](TObject*, TObject*, Integer, Integer) {};
    Move(u, 10, 10);
    u->BeginDrag(true);
    Move(t, 5, 5);
    Button(t, 5, 5, false);
    EXPECT_EQ(form->FindComponent("U"), nullptr);
    EXPECT_EQ(DragControl(), nullptr);
    EXPECT_EQ(Mouse->Capture(), nullptr);
}

TEST_F(DragTest, CursorFollowsAccept)
{
    auto* a = Add("A", 0, 0);
    auto* b = Add("B", 100, 0);
    bool accept = false;
    Watch(b, [&](TObject*, int, int) { return accept; });
    form->Show();
    const struct {
        bool Accept;
        TCursor DragCursor;
        TCursor Expected;
    } cases[] = {{false, crDrag, crNoDrop}, {true, crDrag, crDrag}, {true, crMultiDrag, crMultiDrag},
                 {false, crMultiDrag, crNoDrop}};
    // Sets a cursor that is not a drag cursor, so the check after the drag can tell whether the
    // original cursor is restored.
    Screen->SetCursor(crHourGlass);
    Move(a, 1, 1);
    a->BeginDrag(true);
    for (const auto& c : cases) {
        accept = c.Accept;
        // A DragCursor changed mid-drag takes effect at the next move. A refused drop shows
        // crNoDrop whatever the DragCursor is.
        a->SetDragCursor(c.DragCursor);
        Move(b, 10, 10);
        EXPECT_EQ(Screen->Cursor(), c.Expected);
    }
    // Ends without a drop; the cursor returns to the hourglass set before BeginDrag.
    a->EndDrag(false);
    EXPECT_EQ(Screen->Cursor(), crHourGlass);  // the cursor from before the drag
    // Resets the cursor so that tests run after this one start from crDefault.
    Screen->SetCursor(crDefault);
}
