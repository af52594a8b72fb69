/*
 * Tests the single-line edit on a form whose one edit is created and focused in SetUp. Tests type
 * and press keys into the form, send edit messages through Perform, and check text, selection,
 * undo, the clipboard, caret position and drawn pixels. Expected x positions come from Extent,
 * which measures with the edit's font through a screen DC, plus LeftMargin. This way a layout
 * error inside the edit cannot also shift the expected value. Pixel checks read the form's image
 * through At or ClientPixels, in coordinates relative to the control.
 */
#include <algorithm>
#include <memory>

#include "platform/ui/beep.h"
#include "platform/ui/caret.h"
#include "platform/ui/clipbrd.h"
#include "platform/ui/edit.h"
#include "platform/ui/windc.h"
#include "tests/platform/ui/uitest.h"

namespace {
// The background and caret colours the pixel checks expect in the default look.
constexpr TColorRef White = 0xFFFFFF;
constexpr TColorRef Black = 0x000000;

class EditTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form.reset(new TForm(Application));
        form->SetBounds(0, 0, 320, 160);
        edit = AddEdit(10, 10, 120);
        form->Show();
        edit->SetFocus();
    }
    void TearDown() override
    {
        form.reset();
        UiTest::TearDown();
    }
    // Keeps the edit's own height, so its auto-sized height is not overridden.
    TEdit* AddEdit(Integer X, Integer Y, Integer W)
    {
        auto* e = new TEdit(form.get());
        e->SetParent(form.get());
        e->SetBounds(X, Y, W, e->Height());
        return e;
    }
    // Width of a text in the edit's font, measured here rather than by the edit.
    static Integer Extent(TCustomEdit* E, const std::string& S)
    {
        HDC dc = GetDC(0);
        HGDIOBJ old = SelectObject(dc, E->Font().Handle());
        TSize size;
        GetTextExtentPoint32(dc, S, &size);
        SelectObject(dc, old);
        ReleaseDC(0, dc);
        return size.cx;
    }
    // Converts control-client coordinates to the form's and reads the form's pixel there.
    TColorRef At(TControl* C, Integer X, Integer Y)
    {
        const TPoint p = FormPointOf(C, X, Y);
        return form->PixelAt(p.X, p.Y);
    }
    // The client-area pixels of an edit, row by row.
    std::vector<TColorRef> ClientPixels(TCustomEdit* E)
    {
        std::vector<TColorRef> out;
        for (Integer y = 0; y < E->ClientHeight(); ++y)
            for (Integer x = 0; x < E->ClientWidth(); ++x) out.push_back(At(E, x, y));
        return out;
    }
    static bool HasDarkPixelIn(const std::vector<TColorRef>& Pixels)
    {
        // Tests only the lowest byte of each colour: the white background (0xFF) fails the test
        // and black text passes it.
        return std::any_of(Pixels.begin(), Pixels.end(), [](TColorRef c) { return (c & 0xFF) < 0x80; });
    }
    std::unique_ptr<TForm> form;
    TEdit* edit = nullptr;
};

// One scripted input for the table below; Shift is used only by key steps.
struct TStep {
    Word Key;  // 0: type Text
    TShiftState Shift;
    const char* Text;
};
}  // namespace

// Each case starts from Start, runs its steps, and checks the text and selection, with positions
// counted in characters. For example, "hello" with Home and Shift+Right twice selects "he", and
// typing J replaces it, giving "Jllo" with the caret at 1.
TEST_F(EditTest, KeysMoveSelectAndEditByCharacters)
{
    struct TCase {
        const char* Start;
        std::vector<TStep> Steps;
        const char* Text;
        Integer SelStart, SelLength;
    };
    // In the non-ASCII case the text has 11 characters: End and three Lefts put the caret at 8,
    // and Backspace removes character 7, leaving it at 7. In the next case Shift+Left selects the
    // second of two characters, and the typed character replaces it, leaving two characters and
    // the caret at 2.
    const std::vector<TCase> cases{
        {"abc", {{VK_END, 0, ""}, {VK_LEFT, 0, ""}, {VK_LEFT, 0, ""}, {0, 0, "X"}}, "aXbc", 2, 0},
        {"hello", {{VK_HOME, 0, ""}, {VK_RIGHT, ssShift, ""}, {VK_RIGHT, ssShift, ""}, {0, 0, "J"}}, "Jllo", 1, 0},
        {"abc", {{VK_END, 0, ""}, {VK_HOME, ssShift, ""}}, "abc", 0, 3},
        {"abc", {{VK_END, 0, ""}, {VK_HOME, ssShift, ""}, {VK_RIGHT, 0, ""}}, "abc", 3, 0},
        {"abcd", {{VK_HOME, 0, ""}, {VK_DELETE, 0, ""}, {VK_END, 0, ""}, {VK_BACK, 0, ""}}, "bc", 2, 0},
        {"hello world", {{VK_HOME, 0, ""}, {VK_RIGHT, ssCtrl, ""}}, "hello world", 6, 0},
        {"hello world", {{VK_HOME, 0, ""}, {VK_RIGHT, ssCtrl, ""}, {VK_RIGHT, ssCtrl, ""}}, "hello world", 11, 0},
        {"one two", {{VK_END, 0, ""}, {VK_LEFT, ssCtrl | ssShift, ""}}, "one two", 4, 3},
        {"a.b c", {{VK_END, 0, ""}, {VK_LEFT, ssCtrl, ""}, {VK_LEFT, ssCtrl, ""}}, "a.b c", 2, 0},
        {"abc", {{VK_HOME, 0, ""}, {VK_DOWN, 0, ""}, {VK_DOWN, ssShift, ""}, {VK_UP, 0, ""}}, "abc", 1, 0},
        {"abc", {{'A', ssCtrl, ""}}, "abc", 0, 3},
        {"abc", {{'A', ssCtrl, ""}, {0, 0, "z"}}, "z", 1, 0},
        {"abc", {{VK_HOME, 0, ""}, {VK_BACK, 0, ""}, {VK_END, 0, ""}, {VK_DELETE, 0, ""}}, "abc", 3, 0},
        {"one two", {{VK_HOME, 0, ""}, {VK_DELETE, ssCtrl, ""}}, "two", 0, 0},
        // Non-ASCII characters are one position each.
        {"h\xC3\xA9llo w\xC3\xB6rld", {{VK_END, 0, ""}, {VK_LEFT, 0, ""}, {VK_LEFT, 0, ""}, {VK_LEFT, 0, ""},
                                          {VK_BACK, 0, ""}}, "h\xC3\xA9llo wrld", 7, 0},
        {"\xE6\x97\xA5\xE6\x9C\xAC", {{VK_END, 0, ""}, {VK_LEFT, ssShift, ""}, {0, 0, "\xF0\x9F\x98\x80"}},
         "\xE6\x97\xA5\xF0\x9F\x98\x80", 2, 0},
        // Tab and Enter are not text; the form uses them.
        {"ab", {{VK_END, 0, ""}, {VK_RETURN, 0, ""}}, "ab", 2, 0},
    };
    // All cases share one edit; SetText replaces its text before each.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Start);
        edit->SetText(c.Start);
        for (const TStep& s : c.Steps) {
            // Key 0 means the step types its Text; any other key is pressed with its Shift state.
            if (s.Key == 0)
                TypeText(form.get(), s.Text);
            else
                PressKey(form.get(), s.Key, s.Shift);
        }
        EXPECT_EQ(edit->Text(), c.Text);
        EXPECT_EQ(edit->SelStart(), c.SelStart);
        EXPECT_EQ(edit->SelLength(), c.SelLength);
    }
}

TEST_F(EditTest, SelectionPropertiesAndMessagesAgree)
{
    edit->SetText("h\xC3\xA9llo world");
    edit->SetSelStart(1);
    edit->SetSelLength(4);
    // Positions count characters, so start 1 with length 4 covers the two-byte character and
    // "llo".
    EXPECT_EQ(edit->SelText(), "\xC3\xA9llo");
    Integer start = -1, end = -1;
    // EM_GETSEL writes start and end (end = start + length = 5) and returns them packed, with
    // start in the low 16 bits: 1 | (5 << 16).
    const LRESULT r = edit->Perform(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 5);
    EXPECT_EQ(r, 1 | (5 << 16));
    // Replacing the four selected characters with "ey" leaves the caret after the insertion at 1 +
    // 2 = 3.
    edit->SetSelText("ey");
    EXPECT_EQ(edit->Text(), "hey world");
    EXPECT_EQ(edit->SelStart(), 3);
    EXPECT_TRUE(edit->Modified());

    // EM_SETSEL: anchor and caret; the caret end may come first; -1 as end means all.
    edit->Perform(EM_SETSEL, 7, 4);
    EXPECT_EQ(edit->SelStart(), 4);
    EXPECT_EQ(edit->SelLength(), 3);
    EXPECT_EQ(edit->CaretPosition(), 4);
    // 0 to -1 covers all 9 characters of "hey world".
    edit->Perform(EM_SETSEL, 0, -1);
    EXPECT_EQ(edit->SelLength(), 9);
    // A start of -1 removes the selection.
    edit->Perform(EM_SETSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(edit->SelLength(), 0);
    edit->Perform(EM_SETSEL, 50, 60);  // beyond the end: clamped
    EXPECT_EQ(edit->SelStart(), 9);
    edit->Perform(EM_SETSEL, 0, 3);
    // wParam 1 makes the replacement undoable; the replacement with wParam 0 below leaves nothing
    // to undo.
    edit->Perform(EM_REPLACESEL, 1, reinterpret_cast<LPARAM>("bye"));
    EXPECT_EQ(edit->Text(), "bye world");
    EXPECT_EQ(edit->Perform(EM_CANUNDO, 0, 0), 1);
    edit->Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("!"));
    EXPECT_EQ(edit->Text(), "bye! world");
    EXPECT_EQ(edit->Perform(EM_CANUNDO, 0, 0), 0);
}

TEST_F(EditTest, TextMessagesNeverSplitACharacter)
{
    // Three characters in four bytes: the middle one takes two.
    edit->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("a\xC3\xA9z"));
    EXPECT_EQ(edit->Text(), "a\xC3\xA9z");
    EXPECT_EQ(edit->Perform(WM_GETTEXTLENGTH, 0, 0), 4);  // bytes
    EXPECT_EQ(edit->GetTextLen(), 3);                    // characters
    char buffer[8];
    // The buffer holds the whole text; the result counts the bytes copied, without the terminating
    // zero.
    EXPECT_EQ(edit->Perform(WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 4);
    EXPECT_STREQ(buffer, "a\xC3\xA9z");
    // Room for two bytes and the zero: the second character does not fit whole.
    EXPECT_EQ(edit->Perform(WM_GETTEXT, 3, reinterpret_cast<LPARAM>(buffer)), 1);
    EXPECT_STREQ(buffer, "a");
    // A size of 0 copies nothing and returns 0.
    EXPECT_EQ(edit->Perform(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 0);
    // A null lParam empties the text.
    edit->Perform(WM_SETTEXT, 0, 0);
    EXPECT_EQ(edit->Text(), "");
}

TEST_F(EditTest, OnChangeFiresForEveryChangeAndOnlyThen)
{
    int changes = 0;
    edit->OnChange = [&](TObject* Sender) {
        EXPECT_EQ(Sender, edit);
        ++changes;
    };
    // One change event per typed character.
    TypeText(form.get(), "abc");
    EXPECT_EQ(changes, 3);
    edit->SetText("abc");  // the same text
    EXPECT_EQ(changes, 3);
    edit->SetText("xyz");
    EXPECT_EQ(changes, 4);
    EXPECT_FALSE(edit->Modified());  // set by the program
    PressKey(form.get(), VK_HOME);
    // Shift+End from Home selects all three characters, and a single Backspace deletes them as one
    // change.
    PressKey(form.get(), VK_END, ssShift);
    PressKey(form.get(), VK_BACK);
    EXPECT_EQ(changes, 5);
    PressKey(form.get(), VK_BACK);  // nothing left to delete
    PressKey(form.get(), VK_DELETE);
    EXPECT_EQ(changes, 5);
    // Modified is set by user edits, not by SetText.
    EXPECT_TRUE(edit->Modified());
    // Undo also counts as a change and fires OnChange.
    edit->Undo();
    EXPECT_EQ(edit->Text(), "xyz");
    EXPECT_EQ(changes, 6);
}

TEST_F(EditTest, UndoTakesBackATypingRunAndUndoesItself)
{
    edit->SetText("ab");
    PressKey(form.get(), VK_END);
    // The three typed characters form one run, so Ctrl+Z removes all of them and puts the caret
    // back at 2, where the run began.
    TypeText(form.get(), "cde");
    EXPECT_TRUE(edit->CanUndo());
    PressKey(form.get(), 'Z', ssCtrl);
    EXPECT_EQ(edit->Text(), "ab");
    EXPECT_EQ(edit->SelStart(), 2);
    edit->Perform(EM_UNDO, 0, 0);  // undo of the undo
    EXPECT_EQ(edit->Text(), "abcde");
    PressKey(form.get(), VK_LEFT);
    TypeText(form.get(), "X");  // a caret move starts a new run
    // Only the "X" run is taken back.
    edit->Perform(WM_UNDO, 0, 0);
    EXPECT_EQ(edit->Text(), "abcde");
    // After the buffer is emptied, there is nothing left to undo.
    edit->Perform(EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_FALSE(edit->CanUndo());
}

TEST_F(EditTest, ClipboardRoundTripByKeysAndMessages)
{
    edit->SetText("hello world");
    // Selects characters 6 to 11, "world".
    edit->SetSelStart(6);
    edit->SetSelLength(5);
    PressKey(form.get(), 'C', ssCtrl);
    EXPECT_EQ(Clipboard()->AsText(), "world");
    PressKey(form.get(), 'X', ssCtrl);
    EXPECT_EQ(edit->Text(), "hello ");
    PressKey(form.get(), VK_HOME);
    // Pasted at Home; the caret ends after the five inserted characters.
    PressKey(form.get(), 'V', ssCtrl);
    EXPECT_EQ(edit->Text(), "worldhello ");
    EXPECT_EQ(edit->SelStart(), 5);

    // The Insert and Delete forms.
    edit->Perform(EM_SETSEL, 0, 5);
    PressKey(form.get(), VK_DELETE, ssShift);  // cut
    EXPECT_EQ(edit->Text(), "hello ");
    PressKey(form.get(), VK_END);
    PressKey(form.get(), VK_INSERT, ssShift);  // paste
    EXPECT_EQ(edit->Text(), "hello world");
    edit->Perform(EM_SETSEL, 0, 5);
    PressKey(form.get(), VK_INSERT, ssCtrl);  // copy
    EXPECT_EQ(Clipboard()->AsText(), "hello");

    // The messages.
    edit->Perform(EM_SETSEL, 5, 11);
    edit->Perform(WM_CUT, 0, 0);
    EXPECT_EQ(edit->Text(), "hello");
    EXPECT_EQ(Clipboard()->AsText(), " world");
    // After the cut the caret stands at the end, so each paste appends.
    edit->Perform(WM_PASTE, 0, 0);
    edit->Perform(WM_PASTE, 0, 0);
    EXPECT_EQ(edit->Text(), "hello world world");
    edit->Perform(EM_SETSEL, 0, 6);
    edit->Perform(WM_COPY, 0, 0);
    EXPECT_EQ(Clipboard()->AsText(), "hello ");
    // WM_CLEAR deletes the selection "hello ".
    edit->Perform(WM_CLEAR, 0, 0);
    EXPECT_EQ(edit->Text(), "world world");

    // One line only: a pasted text ends at its first line break.
    Clipboard()->SetAsText("first\r\nsecond");
    edit->SelectAll();
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->Text(), "first");

    // A password does not leave the edit.
    edit->SetPasswordChar('*');
    edit->SelectAll();
    edit->Perform(WM_COPY, 0, 0);
    edit->Perform(WM_CUT, 0, 0);
    EXPECT_EQ(Clipboard()->AsText(), "first\r\nsecond");
    EXPECT_EQ(edit->Text(), "first");
}

TEST_F(EditTest, MaxLengthLimitsWhatTheUserAddsButNotTheProgram)
{
    edit->SetMaxLength(5);
    // Baseline beep count: each of the two characters refused past the limit of 5 beeps once.
    const uint32_t beeps = MessageBeepCount();
    TypeText(form.get(), "abcdefg");
    EXPECT_EQ(edit->Text(), "abcde");
    EXPECT_EQ(MessageBeepCount(), beeps + 2);
    // A paste takes what fits in place of the selection.
    Clipboard()->SetAsText("WXYZ");
    // Selecting "bc" leaves 3 characters, so 2 of the 4 pasted fit: "WX" goes in, giving "aWXde".
    edit->Perform(EM_SETSEL, 1, 3);
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->Text(), "aWXde");
    // Text set by the program is not cut to MaxLength.
    edit->SetText("longer than five");
    EXPECT_EQ(edit->Text(), "longer than five");
    // A limit of 0 means no limit; MaxLength then reads 0.
    edit->Perform(EM_LIMITTEXT, 0, 0);  // no limit
    EXPECT_EQ(edit->MaxLength(), 0);
    PressKey(form.get(), VK_END);
    TypeText(form.get(), "!");
    EXPECT_EQ(edit->Text(), "longer than five!");
    edit->Perform(EM_LIMITTEXT, 3, 0);
    EXPECT_EQ(edit->Perform(EM_GETLIMITTEXT, 0, 0), 3);
}

TEST_F(EditTest, ReadOnlyRefusesChangesButMovesAndCopies)
{
    edit->SetText("fixed");
    // wParam 1 turns read-only on.
    edit->Perform(EM_SETREADONLY, 1, 0);
    EXPECT_TRUE(edit->ReadOnly());
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    Clipboard()->SetAsText("pasted");
    PressKey(form.get(), VK_END);
    TypeText(form.get(), "x");
    PressKey(form.get(), VK_BACK);
    // Shift+Home from End selects all five characters. The refused Delete, paste and cut that
    // follow leave that selection in place.
    PressKey(form.get(), VK_HOME, ssShift);
    PressKey(form.get(), VK_DELETE);
    PressKey(form.get(), 'V', ssCtrl);
    PressKey(form.get(), 'X', ssCtrl);
    EXPECT_EQ(edit->Text(), "fixed");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(edit->SelLength(), 5);
    // Copying still works in read-only mode.
    PressKey(form.get(), 'C', ssCtrl);
    EXPECT_EQ(Clipboard()->AsText(), "fixed");
    edit->SetText("by program");  // the program may still set it
    EXPECT_EQ(edit->Text(), "by program");
}

TEST_F(EditTest, CharCaseFoldsTypedSetAndExistingText)
{
    edit->SetCharCase(ecUpperCase);
    // Typed text is folded, including the two-byte character.
    TypeText(form.get(), "a\xC3\xA9z");
    EXPECT_EQ(edit->Text(), "A\xC3\x89Z");
    edit->SetText("mixed Case");
    EXPECT_EQ(edit->Text(), "MIXED CASE");
    // Switching the case rewrites the existing text.
    edit->SetCharCase(ecLowerCase);
    EXPECT_EQ(edit->Text(), "mixed case");
    // With ecNormal, the existing text stays as it is and new typing goes in unchanged, at the
    // front where the caret stands.
    edit->SetCharCase(ecNormal);
    TypeText(form.get(), "Q");
    EXPECT_EQ(edit->Text(), "Qmixed case");
}

TEST_F(EditTest, MouseDragSelectsWithCaptureAndDoubleClickSelectsAWord)
{
    edit->SetText("abcdefgh");
    PressKey(form.get(), VK_HOME);
    const Integer y = edit->ClientHeight() / 2;
    // The x position of the gap after a prefix: the left margin plus the measured width of the
    // prefix.
    auto boundary = [&](const std::string& prefix) { return edit->LeftMargin() + Extent(edit, prefix); };
    // The edit's own answer about where characters stand agrees with an independent measure.
    EXPECT_EQ(LParamX(edit->Perform(EM_POSFROMCHAR, 3, 0)), boundary("abc"));
    // The press is at the gap after "a" (position 1) and the move ends at the gap after "abcde"
    // (position 5), giving start 1 and length 4.
    const TPoint down = FormPointOf(edit, boundary("a"), y);
    const TPoint over = FormPointOf(edit, boundary("abcde"), y);
    InputMouseMove(form.get(), down.X, down.Y);
    InputMouseButton(form.get(), mbLeft, true, down.X, down.Y);
    EXPECT_TRUE(edit->MouseCapture());
    InputMouseMove(form.get(), over.X, over.Y, ssLeft);
    EXPECT_EQ(edit->SelStart(), 1);
    EXPECT_EQ(edit->SelLength(), 4);
    // Captured: far outside the edit the selection runs to the end.
    InputMouseMove(form.get(), 300, over.Y, ssLeft);
    EXPECT_EQ(edit->SelLength(), 7);
    // A point left of the edit moves the caret to 0, so the selection runs from 0 to the anchor at
    // 1.
    InputMouseMove(form.get(), 0, over.Y, ssLeft);
    EXPECT_EQ(edit->SelStart(), 0);
    EXPECT_EQ(edit->SelLength(), 1);
    EXPECT_EQ(edit->CaretPosition(), 0);
    InputMouseButton(form.get(), mbLeft, false, 0, over.Y);
    EXPECT_FALSE(edit->MouseCapture());
    InputMouseMove(form.get(), over.X, over.Y);  // no button: no selecting
    EXPECT_EQ(edit->SelLength(), 1);
    // Shift+click extends from the anchor.
    ClickAt(form.get(), over.X, over.Y, mbLeft, ssShift);
    EXPECT_EQ(edit->SelStart(), 1);
    EXPECT_EQ(edit->SelLength(), 4);

    edit->SetText("alpha beta.gamma");
    Advance(1000);  // no double click with the clicks before
    // A point one pixel into the character after "alpha b". The double click selects "beta" alone,
    // because the dot ends the word.
    const TPoint inBeta = FormPointOf(edit, boundary("alpha b") + 1, y);
    ClickAt(form.get(), inBeta.X, inBeta.Y);
    ClickAt(form.get(), inBeta.X, inBeta.Y);
    EXPECT_EQ(edit->SelText(), "beta");
}

TEST_F(EditTest, CaretLivesWhileTheEditHasTheFocus)
{
    auto* other = AddEdit(10, 60, 120);
    // The edit focused in SetUp owns the caret.
    EXPECT_EQ(CaretOwner(), edit->Handle());
    EXPECT_TRUE(CaretShown());
    other->SetFocus();
    EXPECT_EQ(CaretOwner(), other->Handle());
    auto* probe = new TProbe(form.get());
    probe->SetParent(form.get());
    probe->SetBounds(200, 10, 20, 20);
    probe->SetFocus();
    // A probe is not an edit, so while it has the focus no window owns the caret.
    EXPECT_EQ(CaretOwner(), HWND{0});
    other->SetFocus();
    other->SetEnabled(false);  // the focus goes without a kill-focus message
    EXPECT_EQ(CaretOwner(), HWND{0});
    // The caret follows the text: it stands after the last character, on the text line.
    edit->SetText("abc");
    edit->SetFocus();
    PressKey(form.get(), VK_END);
    TPoint p;
    ASSERT_TRUE(GetCaretPos(&p));
    // The caret stands at the left margin plus the width of "abc".
    EXPECT_EQ(p.X, edit->LeftMargin() + Extent(edit, "abc"));
    // A freshly shown caret is black, two pixels below its top. After one blink period it is
    // hidden and the background shows.
    EXPECT_EQ(At(edit, p.X, p.Y + 2), Black);
    Advance(GetCaretBlinkTime());
    EXPECT_EQ(At(edit, p.X, p.Y + 2), White);
}

TEST_F(EditTest, AutoSelectOnTabButNotOnClick)
{
    auto* second = AddEdit(10, 60, 120);
    second->SetText("select me");
    // Tab moves to the second edit, and AutoSelect (on by default) selects all 9 characters of
    // "select me".
    PressKey(form.get(), VK_TAB);
    ASSERT_TRUE(second->Focused());
    EXPECT_EQ(second->SelLength(), 9);
    edit->SetText("click");
    const TPoint p = FormPointOf(edit, edit->LeftMargin() + Extent(edit, "cl"), 5);
    // A click between "cl" and "ick" gives focus without selecting and leaves the caret at 2.
    ClickAt(form.get(), p.X, p.Y);
    ASSERT_TRUE(edit->Focused());
    EXPECT_EQ(edit->SelLength(), 0);
    EXPECT_EQ(edit->SelStart(), 2);
    // With AutoSelect off, focus by Tab leaves the selection empty.
    second->SetAutoSelect(false);
    second->SetSelStart(0);
    PressKey(form.get(), VK_TAB);
    EXPECT_EQ(second->SelLength(), 0);
}

TEST_F(EditTest, PasswordCharDrawsMaskCharactersInPlaceOfTheText)
{
    auto* plain = AddEdit(10, 60, 120);
    // A reference edit of the same width showing three literal asterisks.
    plain->SetText("***");
    edit->SetText("abc");
    edit->SetPasswordChar('*');
    auto* elsewhere = new TProbe(form.get());
    elsewhere->SetParent(form.get());
    elsewhere->SetBounds(200, 10, 20, 20);
    elsewhere->SetFocus();  // neither edit shows a caret or a selection
    EXPECT_EQ(edit->Text(), "abc");
    EXPECT_EQ(edit->Perform(EM_GETPASSWORDCHAR, 0, 0), '*');
    // The masked edit draws exactly the reference's image, while its Text remains "abc".
    const auto masked = ClientPixels(edit);
    EXPECT_EQ(masked, ClientPixels(plain));
    EXPECT_TRUE(HasDarkPixelIn(masked));
    // With the mask removed, the real characters are drawn and the images differ.
    edit->SetPasswordChar(0);
    EXPECT_NE(ClientPixels(edit), ClientPixels(plain));
}

TEST_F(EditTest, RightAlignmentPutsTextAndCaretAtTheRightAndScrollsLongText)
{
    edit->SetAlignment(taRightJustify);
    edit->SetFocus();
    TypeText(form.get(), "ab");
    // The right limit of the text area; both the caret and the end of the text stand at right - 1.
    const Integer right = edit->ClientWidth() - edit->RightMargin();
    TPoint p;
    ASSERT_TRUE(GetCaretPos(&p));
    EXPECT_EQ(p.X, right - 1);  // the caret after the last character, inside the right edge
    EXPECT_EQ(At(edit, p.X, p.Y + 3), Black);
    // Nothing drawn in the left part.
    for (Integer x = 0; x < right - Extent(edit, "ab") - 2; ++x) EXPECT_EQ(At(edit, x, p.Y + 5), White) << x;

    // A text wider than the edit: the end stays in view as it grows.
    TypeText(form.get(), std::string(40, 'w'));
    ASSERT_TRUE(GetCaretPos(&p));
    EXPECT_EQ(p.X, right - 1);
    EXPECT_EQ(edit->TextLeft() + Extent(edit, edit->Text()), right - 1);
    // Home shows the start at the left margin.
    PressKey(form.get(), VK_HOME);
    ASSERT_TRUE(GetCaretPos(&p));
    EXPECT_EQ(p.X, edit->LeftMargin());
    EXPECT_EQ(edit->TextLeft(), edit->LeftMargin());
    PressKey(form.get(), VK_END);
    ASSERT_TRUE(GetCaretPos(&p));
    EXPECT_EQ(p.X, right - 1);
    // Shortened again, it returns to the right edge.
    edit->SetText("ab");
    EXPECT_EQ(edit->TextLeft(), right - 1 - Extent(edit, "ab"));
}

TEST_F(EditTest, LeftAlignedLongTextScrollsToKeepTheCaretVisible)
{
    const Integer right = edit->ClientWidth() - edit->RightMargin();
    // 60 characters overflow the edit, so the caret is pinned at right - 1 and the text is
    // scrolled left.
    TypeText(form.get(), std::string(60, 'm'));
    TPoint p;
    ASSERT_TRUE(GetCaretPos(&p));
    EXPECT_EQ(p.X, right - 1);
    EXPECT_LT(edit->TextLeft(), 0);
    // Every step left must keep the caret inside [LeftMargin, right). After 60 steps the caret is
    // at the start and the scroll is undone.
    for (int i = 0; i < 60; ++i) {
        PressKey(form.get(), VK_LEFT);
        ASSERT_TRUE(GetCaretPos(&p));
        ASSERT_GE(p.X, edit->LeftMargin()) << i;
        ASSERT_LT(p.X, right) << i;
    }
    EXPECT_EQ(edit->TextLeft(), edit->LeftMargin());
}

TEST_F(EditTest, MarginsKeepTextAwayFromAChildWindowAtTheRight)
{
    // Only EC_RIGHTMARGIN is given, so the left margin stays 1. EM_GETMARGINS returns both margins
    // packed in the same form as PointToLParam.
    edit->Perform(EM_SETMARGINS, EC_RIGHTMARGIN, PointToLParam(0, 20));
    EXPECT_EQ(edit->Perform(EM_GETMARGINS, 0, 0), PointToLParam(1, 20));
    auto* button = new TProbe(form.get());
    button->SetParent(edit);
    button->SetColor(clRed);
    // The child is 18 pixels wide at the right edge, inside the 20-pixel margin, and starts at
    // right + 2.
    button->SetBounds(edit->ClientWidth() - 18, 0, 18, edit->ClientHeight());
    TypeText(form.get(), std::string(40, 'W'));
    const Integer right = edit->ClientWidth() - 20;
    TPoint p;
    ASSERT_TRUE(GetCaretPos(&p));
    EXPECT_EQ(p.X, right - 1);
    // The text stops at the margin; the child window stays whole above it.
    for (Integer y = 0; y < edit->ClientHeight(); ++y) {
        EXPECT_EQ(At(edit, right, y), White) << y;
        EXPECT_EQ(At(edit, right + 1, y), White) << y;
        EXPECT_EQ(At(button, 5, y), Rgb(255, 0, 0)) << y;
    }
    EXPECT_TRUE(HasDarkPixelIn(ClientPixels(edit)));
    // Clicks on the child are its own.
    const TPoint c = FormPointOf(button, 5, 5);
    const Integer caretBefore = edit->CaretPosition();
    // A click on the child goes to the child and does not move the edit's caret.
    ClickAt(form.get(), c.X, c.Y);
    EXPECT_EQ(edit->CaretPosition(), caretBefore);
    // The left margin taken from font info comes out as 1 here; the right margin takes the 3
    // given.
    edit->Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, PointToLParam(EC_USEFONTINFO, 3));
    EXPECT_EQ(edit->LeftMargin(), 1);
    EXPECT_EQ(edit->RightMargin(), 3);
}

TEST_F(EditTest, BorderAutoSizeAndClassicColours)
{
    // Font metrics measured apart from the edit, for the height check.
    HDC dc = GetDC(0);
    SelectObject(dc, edit->Font().Handle());
    TTextMetric tm;
    GetTextMetrics(dc, &tm);
    ReleaseDC(0, dc);
    // A 2-pixel sunken border around the client area; the height follows the font.
    EXPECT_EQ(edit->ClientWidth(), edit->Width() - 4);
    EXPECT_EQ(edit->Cursor(), crIBeam);
    // With AutoSize on, the height is the font's tmHeight plus 8.
    EXPECT_EQ(edit->Height(), tm.tmHeight + 8);
    // Client point -2,-2 is the outer corner of the border, drawn in the shadow colour.
    const TPoint corner = FormPointOf(edit, -2, -2);
    EXPECT_EQ(form->PixelAt(corner.X, corner.Y), ColorToRGB(clBtnShadow));
    edit->Font().SetHeight(-20);
    EXPECT_GT(edit->Height(), tm.tmHeight + 8);
    // With no border, the client width equals the whole width.
    edit->SetBorderStyle(bsNone);
    EXPECT_EQ(edit->ClientWidth(), edit->Width());
    // With AutoSize off, a height set by the program is kept.
    edit->SetAutoSize(false);
    edit->SetHeight(50);
    EXPECT_EQ(edit->Height(), 50);

    // Selected text in highlight colours while focused; hidden when the focus goes
    // unless HideSelection is off; grey text when disabled.
    edit->SetText("WWWW");
    edit->SelectAll();
    // Scans every client pixel for one exact colour.
    auto hasColour = [&](TColorRef colour) {
        const auto pixels = ClientPixels(edit);
        return std::find(pixels.begin(), pixels.end(), colour) != pixels.end();
    };
    EXPECT_TRUE(hasColour(ColorToRGB(clHighlight)));
    auto* other = AddEdit(10, 80, 50);
    other->SetFocus();
    // The focus has gone and HideSelection is on by default, so the highlight disappears.
    EXPECT_FALSE(hasColour(ColorToRGB(clHighlight)));
    edit->SetHideSelection(false);
    EXPECT_TRUE(hasColour(ColorToRGB(clHighlight)));
    edit->SetSelLength(0);
    // With no selection, the text is drawn in the window-text colour, until the edit is disabled.
    EXPECT_TRUE(hasColour(ColorToRGB(clWindowText)));
    edit->SetEnabled(false);
    EXPECT_FALSE(hasColour(ColorToRGB(clWindowText)));
    EXPECT_TRUE(hasColour(ColorToRGB(clGrayText)));
}

TEST_F(EditTest, MessagesAfterDestroyAreAnsweredWithNothing)
{
    edit->SetText("gone");
    const HWND h = edit->Handle();
    ASSERT_EQ(CaretOwner(), h);
    // The posted character is still queued when the edit is deleted.
    PostMessage(h, WM_CHAR, 'x', 0);
    delete edit;
    edit = nullptr;
    EXPECT_EQ(CaretOwner(), HWND{0});
    // Messages sent to the handle of the deleted edit return 0, and posting to it fails.
    EXPECT_EQ(SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("again")), 0);
    char buffer[16] = "";
    EXPECT_EQ(SendMessage(h, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_FALSE(PostMessage(h, EM_SETSEL, 0, -1));
    // Delivers the stale queued message, runs the clock, and types with the edit gone. The test
    // passes if these calls simply return.
    Application->ProcessMessages();
    Advance(1000);
    TypeText(form.get(), "typed into nothing");
}

TEST_F(EditTest, MaskEditWithoutMaskIsAPlainEditAndRaisesItsValidationError)
{
    // A local subclass that makes the protected ValidateError callable.
    class TProbeMaskEdit : public TCustomMaskEdit {
    public:
        using TCustomMaskEdit::TCustomMaskEdit;
        void Fail() { ValidateError(); }
    };
    auto* mask = new TProbeMaskEdit(form.get());
    mask->SetParent(form.get());
    mask->SetBounds(10, 60, 100, mask->Height());
    // With no mask the edit acts like a plain one: the typed "12" is kept when the focus leaves.
    EXPECT_FALSE(mask->IsMasked());
    mask->SetFocus();
    TypeText(form.get(), "12");
    PressKey(form.get(), VK_TAB);
    EXPECT_EQ(mask->Text(), "12");
    const uint32_t beeps = MessageBeepCount();
    // ValidateError throws EDBEditError with the SMaskEditErr message and beeps once.
    try {
        mask->Fail();
        FAIL() << "no exception";
    } catch (const EDBEditError& e) {
        EXPECT_EQ(e.Message(), SMaskEditErr);
    }
    EXPECT_EQ(MessageBeepCount(), beeps + 1);
}
