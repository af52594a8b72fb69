// TCustomEdit: keys, typed characters, words and the mouse.
#include <algorithm>

#include "platform/ui/beep.h"
#include "platform/ui/edit.h"
#include "platform/ui/edittext.h"

namespace {
// Word navigation sorts characters into three classes, and a change of class marks a word
// boundary: spaces and tabs, word characters, and everything else as punctuation.
enum TCharClass { ccSpace, ccWord, ccPunct };

// From and To are the byte bounds of one character in Text, so From must lie inside Text. A
// multi-byte UTF-8 character counts as a word character, so "é" joins the letters around it.
TCharClass ClassOf(const std::string& Text, size_t From, size_t To)
{
    const auto c = static_cast<unsigned char>(Text[From]);
    if (To - From > 1 || c >= 0x80) return ccWord;  // letters of other scripts
    if (c == ' ' || c == '\t') return ccSpace;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return ccWord;
    return ccPunct;
}

// Control characters of the edit shortcuts, as the keyboard types them with Ctrl.
enum : char32_t { CtrlA = 1, CtrlC = 3, CtrlV = 22, CtrlX = 24, CtrlZ = 26 };
}  // namespace

// This is the Ctrl+Left target. It steps back over spaces, then back over the run sharing the
// class of the character before. In "ab, cd" from 4 the space is skipped to 3, then the comma's
// run ends at 2.
Integer TCustomEdit::WordStartBefore(Integer Pos)
{
    const auto& l = Layout();
    auto cls = [&](Integer i) {
        return ClassOf(l.Text, l.Starts[static_cast<size_t>(i)], l.Starts[static_cast<size_t>(i) + 1]);
    };
    // Capping at CharCount keeps the Starts lookups inside the layout.
    Integer i = std::min(Pos, CharCount());
    while (i > 0 && cls(i - 1) == ccSpace) --i;
    if (i == 0) return 0;
    const TCharClass c = cls(i - 1);
    while (i > 0 && cls(i - 1) == c) --i;
    return i;
}

// This is the Ctrl+Right target. It leaves the run at Pos (unless that run is spaces), then skips
// the spaces after it. In "ab, cd" from 0 it stops at 2, the comma; from 2 it ends at 4.
Integer TCustomEdit::WordStartAfter(Integer Pos)
{
    const auto& l = Layout();
    const Integer n = CharCount();
    auto cls = [&](Integer i) {
        return ClassOf(l.Text, l.Starts[static_cast<size_t>(i)], l.Starts[static_cast<size_t>(i) + 1]);
    };
    Integer i = std::max(Pos, 0);
    if (i >= n) return n;
    const TCharClass c = cls(i);
    if (c != ccSpace)
        while (i < n && cls(i) == c) ++i;
    while (i < n && cls(i) == ccSpace) ++i;
    return i;
}

// Selects the whole run of one class containing Pos, so a run of spaces or punctuation is selected
// just like a word. Empty text leaves the selection as it is.
void TCustomEdit::SelectWordAt(Integer Pos)
{
    const auto& l = Layout();
    const Integer n = CharCount();
    if (n == 0) return;
    auto cls = [&](Integer i) {
        return ClassOf(l.Text, l.Starts[static_cast<size_t>(i)], l.Starts[static_cast<size_t>(i) + 1]);
    };
    // The character under the point, or the one before it at the end.
    const Integer at = std::clamp(Pos, 0, n - 1);
    const TCharClass c = cls(at);
    Integer a = at, b = at + 1;
    while (a > 0 && cls(a - 1) == c) --a;
    while (b < n && cls(b) == c) ++b;
    SetSelection(a, b);
}

// Up and Down act as Left and Right, since there is only one line.
void TCustomEdit::EditKeyDown(Word Key, TShiftState Shift)
{
    const bool shift = (Shift & ssShift) != 0, ctrl = (Shift & ssCtrl) != 0;
    switch (Key) {
    case VK_LEFT:
    case VK_UP:
        // A plain arrow with a selection collapses it to that end instead of moving one more
        // character.
        if (ctrl)
            MoveCaret(WordStartBefore(FCaret), shift);
        else if (!shift && SelLength() > 0)
            MoveCaret(SelStart(), false);
        else
            MoveCaret(FCaret - 1, shift);
        break;
    case VK_RIGHT:
    case VK_DOWN:
        if (ctrl)
            MoveCaret(WordStartAfter(FCaret), shift);
        else if (!shift && SelLength() > 0)
            MoveCaret(SelStart() + SelLength(), false);
        else
            MoveCaret(FCaret + 1, shift);
        break;
    case VK_HOME: MoveCaret(0, shift); break;
    case VK_END: MoveCaret(CharCount(), shift); break;
    case VK_DELETE:
        // Shift+Delete is checked before FReadOnly, so the cut path runs in read-only mode too.
        if (shift) {
            CutToClipboard();
        } else if (FReadOnly) {
            MessageBeep(0);
        } else if (SelLength() > 0) {
            DeleteSelection();
        } else if (FCaret < CharCount()) {
            // Ctrl+Delete removes up to the start of the next word. Typing is false, so this is
            // not counted as typing.
            ReplaceRange(FCaret, ctrl ? WordStartAfter(FCaret) : FCaret + 1, "", false);
        }
        break;
    // Ctrl+Insert copies and Shift+Insert pastes.
    case VK_INSERT:
        if (ctrl)
            CopyToClipboard();
        else if (shift)
            PasteFromClipboard();
        break;
    default: break;
    }
}

void TCustomEdit::EditChar(char32_t Ch)
{
    // The Ctrl shortcuts arrive as control characters and are handled here, not in EditKeyDown.
    switch (Ch) {
    case CtrlA: SelectAll(); return;
    case CtrlC: CopyToClipboard(); return;
    case CtrlV: PasteFromClipboard(); return;
    case CtrlX: CutToClipboard(); return;
    case CtrlZ: Undo(); return;
    // 8 is Backspace: it removes the selection, or else the character before the caret.
    case 8:
        if (FReadOnly)
            MessageBeep(0);
        else if (SelLength() > 0)
            DeleteSelection();
        else if (FCaret > 0)
            ReplaceRange(FCaret - 1, FCaret, "", false);
        return;
    default:
        // Only printable Unicode scalar values are inserted: no control characters, no DEL, no
        // surrogates and nothing past 0x10FFFF. Other characters are ignored.
        if (Ch >= 32 && Ch != 127 && Ch < 0x110000 && (Ch < 0xD800 || Ch > 0xDFFF)) InsertTyped(Ch);
    }
}

void TCustomEdit::InsertTyped(char32_t Ch)
{
    if (FReadOnly) {
        MessageBeep(0);
        return;
    }
    // Replaces the selection, or inserts at the caret when the selection is empty. Typing true
    // lets a run of characters form one undo step.
    ReplaceRange(SelStart(), SelStart() + SelLength(), EncodeUtf8(Ch), true);
}

void TCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // Double-clicks are skipped here, so the second press does not move the caret. Shift-click
    // extends the selection from the anchor.
    if (Button == mbLeft && (Shift & ssDouble) == 0) {
        if (!Focused() && CanFocus()) SetFocus();
        const Integer at = CharFromX(X);
        MoveCaret(at, (Shift & ssShift) != 0);
        FDragging = true;
    }
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCustomEdit::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    // Dragging extends the selection only while the mouse is still captured.
    if (FDragging && MouseCapture()) MoveCaret(CharFromX(X), true);
    TWinControl::MouseMove(Shift, X, Y);
}

void TCustomEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (Button == mbLeft) FDragging = false;
    TWinControl::MouseUp(Button, Shift, X, Y);
}
