// TCustomEdit: text, selection, editing operations, properties and messages.
#include "platform/ui/edit.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/beep.h"
#include "platform/ui/caret.h"
#include "platform/ui/clipbrd.h"
#include "platform/ui/edittext.h"
#include "platform/ui/forms.h"

namespace {
// Packs the values into the low and high 16 bits, each truncated; (3, 7) gives 0x00070003.
LRESULT MakeLong(Integer Low, Integer High)
{
    return static_cast<LRESULT>((static_cast<uint32_t>(static_cast<uint16_t>(High)) << 16) |
                                static_cast<uint16_t>(Low));
}

// Each list is indexed by the enum's value, so it must keep the enum's order.
const std::vector<std::string> kCharCaseNames{"ecNormal", "ecUpperCase", "ecLowerCase"};
const std::vector<std::string> kBorderStyleNames{"bsNone", "bsSingle"};
const std::vector<std::string> kAlignmentNames{"taLeftJustify", "taRightJustify", "taCenter"};
}  // namespace

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    FControlStyle = csClickEvents | csSetCaption | csDoubleClicks | csFixedHeight | csCaptureMouse | csOpaque;
    SetColor(clWindow);
    SetTabStop(true);
    SetCursor(crIBeam);
    // 121 pixels wide, with the height taken from PreferredHeight.
    SetBounds(0, 0, 121, PreferredHeight());
}

TCustomEdit::~TCustomEdit()
{
    // The handle goes in the base destructor, where this class no longer answers.
    if (HandleAllocated() && CaretOwner() == Handle()) DestroyCaret();
}

void TCustomEdit::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    // Indexed by FAlignment in the order taLeftJustify, taRightJustify, taCenter, as in
    // kAlignmentNames.
    static constexpr uint32_t alignStyle[3] = {ES_LEFT, ES_RIGHT, ES_CENTER};
    Params.Style |= ES_AUTOHSCROLL | alignStyle[FAlignment];
    if (FBorderStyle == bsSingle) Params.Style |= WS_BORDER;
    if (FReadOnly) Params.Style |= ES_READONLY;
    if (!FHideSelection) Params.Style |= ES_NOHIDESEL;
    if (FOEMConvert) Params.Style |= ES_OEMCONVERT;
    if (FPasswordChar != 0) Params.Style |= ES_PASSWORD;
    if (FCharCase == ecUpperCase) Params.Style |= ES_UPPERCASE;
    if (FCharCase == ecLowerCase) Params.Style |= ES_LOWERCASE;
}

TAlignment TCustomEdit::EffectiveAlignment()
{
    // Read back from the window style, so it is the alignment the window was created with; with no
    // handle it is left.
    const uint32_t style = Handle() != 0 ? Style() : 0;
    if ((style & ES_RIGHT) != 0) return taRightJustify;
    if ((style & ES_CENTER) != 0) return taCenter;
    return taLeftJustify;
}

// ---------------------------------------------------------------------------------------
// Text and selection

Integer TCustomEdit::CharCount()
{
    // Starts has one entry per character plus the end offset, so the count is its size minus one.
    return static_cast<Integer>(Layout().Starts.size()) - 1;
}

Integer TCustomEdit::GetTextLen() const
{
    // Counts characters, not bytes, straight from the text, without the layout.
    return static_cast<Integer>(Utf8CharStarts(Text()).size()) - 1;
}

size_t TCustomEdit::ByteOffset(Integer CharIndex)
{
    const auto& starts = Layout().Starts;
    // Indices clamp: a negative one gives byte 0, and one past the end gives the text length.
    return starts[static_cast<size_t>(std::clamp<Integer>(CharIndex, 0, static_cast<Integer>(starts.size()) - 1))];
}

// The anchor is where the selection began and the caret where it ends; either may be the lower.
Integer TCustomEdit::SelStart() const { return std::min(FAnchor, FCaret); }
Integer TCustomEdit::SelLength() const { return std::abs(FCaret - FAnchor); }

void TCustomEdit::SetSelStart(Integer Value)
{
    SetSelection(Value, Value);
}

void TCustomEdit::SetSelLength(Integer Value)
{
    const Integer start = SelStart();
    // A negative length collapses the selection to a caret at its start.
    SetSelection(start, start + std::max<Integer>(Value, 0));
}

std::string TCustomEdit::SelText() const
{
    const auto starts = Utf8CharStarts(Text());
    const auto n = static_cast<Integer>(starts.size()) - 1;
    // Both ends clamp, so stale positions never read past the text.
    const auto a = static_cast<size_t>(std::clamp(SelStart(), 0, n));
    const auto b = static_cast<size_t>(std::clamp(SelStart() + SelLength(), 0, n));
    return Text().substr(starts[a], starts[b] - starts[a]);
}

void TCustomEdit::SetSelText(const std::string& Value)
{
    // Typing is false, so each replacement is its own undo step.
    ReplaceRange(SelStart(), SelStart() + SelLength(), Value, false);
}

void TCustomEdit::SelectAll()
{
    SetSelection(0, CharCount());
}

void TCustomEdit::ClearSelection()
{
    if (FReadOnly || SelLength() == 0) return;
    DeleteSelection();
}

void TCustomEdit::SetSelection(Integer Anchor, Integer Caret)
{
    const Integer n = CharCount();
    // Both ends clamp to 0..CharCount; (-3, 99) on a 5-character text gives (0, 5).
    Anchor = std::clamp(Anchor, 0, n);
    Caret = std::clamp(Caret, 0, n);
    // An unchanged selection means no scroll, no repaint, and typing stays grouped for undo.
    if (Anchor == FAnchor && Caret == FCaret) return;
    const bool hadSelection = FAnchor != FCaret;
    FAnchor = Anchor;
    FCaret = Caret;
    // Any selection change ends the run of typing merged into one undo step.
    FUndoTyping = false;
    ScrollCaretIntoView();
    // Repaint only when a selection was or is shown; a plain caret move just moves the caret.
    if (hadSelection || Anchor != Caret) Invalidate();
    UpdateCaret();
}

void TCustomEdit::MoveCaret(Integer To, bool Extend)
{
    SetSelection(Extend ? FAnchor : To, To);
}

std::string TCustomEdit::FoldCase(const std::string& S) const
{
    switch (FCharCase) {
    case ecUpperCase: return Utf8UpperCase(S);
    case ecLowerCase: return Utf8LowerCase(S);
    default: return S;
    }
}

void TCustomEdit::SetTextInternal(const std::string& Value)
{
    // FInternalText tells the CM_TEXTCHANGED handler that the edit made this change itself, so
    // caret and undo are not reset. The flag is cleared even when SetText throws.
    FInternalText = true;
    try {
        TControl::SetText(Value);
    } catch (...) {
        FInternalText = false;
        throw;
    }
    FInternalText = false;
}

// Replaces characters From..To with Insert as an edit of the user: the limit applies,
// the change is undoable and marks the text modified.
void TCustomEdit::ReplaceRange(Integer From, Integer To, std::string Insert, bool Typing)
{
    const Integer n = CharCount();
    From = std::clamp(From, 0, n);
    // To is never below From, so a reversed range becomes empty at From.
    To = std::clamp(To, From, n);
    // The insert is folded to CharCase before its length is counted.
    Insert = FoldCase(Insert);
    auto insertStarts = Utf8CharStarts(Insert);
    Integer insertLen = static_cast<Integer>(insertStarts.size()) - 1;
    if (FMaxLength > 0) {
        // Room is the limit minus the characters that stay. With a limit of 10, 8 characters and 2
        // replaced, room is 4, so inserting 6 beeps and keeps the first 4.
        const Integer room = std::max<Integer>(FMaxLength - (n - (To - From)), 0);
        if (insertLen > room) {
            MessageBeep(0);
            insertLen = room;
            // The cut falls at a character start, so no partial UTF-8 sequence stays.
            Insert.resize(insertStarts[static_cast<size_t>(room)]);
        }
    }
    // With nothing to insert or delete there is no undo step and no change event.
    if (insertLen == 0 && From == To) return;
    // Consecutive typing keeps the snapshot from before its first keystroke, so one Undo removes
    // the whole run.
    if (!(Typing && FUndoTyping && FCanUndo)) {
        FUndoText = Text();
        FUndoAnchor = FAnchor;
        FUndoCaret = FCaret;
        FCanUndo = true;
    }
    // Byte offsets come from the layout of the old text, before it changes.
    const size_t a = ByteOffset(From), b = ByteOffset(To);
    std::string text = Text();
    text.replace(a, b - a, Insert);
    SetTextInternal(text);
    // The caret goes after the inserted text, with no selection.
    FAnchor = FCaret = From + insertLen;
    FUndoTyping = Typing;
    FModified = true;
    ScrollCaretIntoView();
    Invalidate();
    UpdateCaret();
    Change();
}

void TCustomEdit::DeleteSelection()
{
    ReplaceRange(SelStart(), SelStart() + SelLength(), "", false);
}

// Text set from outside (SetText, WM_SETTEXT, a property): caret to the start, no
// selection, not modified, nothing to undo, then the change event.
void TCustomEdit::ExternalTextChanged()
{
    // Text set from outside is folded to CharCase too.
    const std::string folded = FoldCase(Text());
    if (folded != Text()) SetTextInternal(folded);
    FAnchor = FCaret = 0;
    FScroll = 0;
    FModified = false;
    FCanUndo = FUndoTyping = false;
    Invalidate();
    UpdateCaret();
    Change();
}

void TCustomEdit::Change()
{
    if (OnChange) OnChange(this);
}

void TCustomEdit::Undo()
{
    if (!FCanUndo) return;
    // Undo swaps states: the current text and selection become the undo state, so a second Undo
    // redoes.
    const std::string redoText = Text();
    const Integer redoAnchor = FAnchor, redoCaret = FCaret;
    SetTextInternal(FUndoText);
    FUndoText = redoText;
    FAnchor = FUndoAnchor;
    FCaret = FUndoCaret;
    FUndoAnchor = redoAnchor;
    FUndoCaret = redoCaret;
    FUndoTyping = false;
    FModified = true;
    // The restored selection clamps to the restored text.
    const Integer n = CharCount();
    FAnchor = std::clamp(FAnchor, 0, n);
    FCaret = std::clamp(FCaret, 0, n);
    ScrollCaretIntoView();
    Invalidate();
    UpdateCaret();
    Change();
}

// ---------------------------------------------------------------------------------------
// Clipboard

void TCustomEdit::CopyToClipboard()
{
    // A password never leaves the edit.
    if (FPasswordChar != 0 || SelLength() == 0) return;
    Clipboard()->SetAsText(SelText());
}

void TCustomEdit::CutToClipboard()
{
    // A cut from a read-only edit beeps and copies nothing.
    if (FPasswordChar != 0 || SelLength() == 0) return;
    if (FReadOnly) {
        MessageBeep(0);
        return;
    }
    Clipboard()->SetAsText(SelText());
    DeleteSelection();
}

void TCustomEdit::PasteFromClipboard()
{
    if (FReadOnly) {
        MessageBeep(0);
        return;
    }
    std::string text = Clipboard()->AsText();
    // One line: what follows a line break stays out.
    const size_t brk = text.find_first_of("\r\n");
    if (brk != std::string::npos) text.resize(brk);
    // An empty paste with no selection changes nothing and leaves the undo state alone.
    if (text.empty() && SelLength() == 0) return;
    ReplaceRange(SelStart(), SelStart() + SelLength(), text, false);
}

// ---------------------------------------------------------------------------------------
// Properties

void TCustomEdit::SetReadOnly(bool Value)
{
    if (FReadOnly == Value) return;
    FReadOnly = Value;
    Invalidate();
}

void TCustomEdit::SetMaxLength(Integer Value)
{
    // Negative values become 0, which means no limit.
    FMaxLength = std::max<Integer>(Value, 0);
}

void TCustomEdit::SetPasswordChar(char32_t Value)
{
    if (FPasswordChar == Value) return;
    FPasswordChar = Value;
    // The layout measures the characters shown, which change with the password character.
    InvalidateLayout();
    ScrollCaretIntoView();
    Invalidate();
    UpdateCaret();
}

void TCustomEdit::SetCharCase(TEditCharCase Value)
{
    if (FCharCase == Value) return;
    FCharCase = Value;
    // The existing text is refolded with the selection kept. It is not marked modified and no undo
    // step is taken.
    const std::string folded = FoldCase(Text());
    if (folded != Text()) {
        const Integer anchor = FAnchor, caret = FCaret;
        SetTextInternal(folded);
        FAnchor = anchor;
        FCaret = caret;
        Invalidate();
        Change();
    }
}

void TCustomEdit::SetAutoSize(bool Value)
{
    if (FAutoSize == Value) return;
    FAutoSize = Value;
    // AutoSize and csFixedHeight are set and cleared together.
    if (Value)
        FControlStyle |= csFixedHeight;
    else
        FControlStyle &= ~csFixedHeight;
    ApplyAutoSize();
}

void TCustomEdit::ApplyAutoSize()
{
    // While loading, the height is left as stored.
    if (FAutoSize && (ComponentState() & csLoading) == 0) SetHeight(PreferredHeight());
}

void TCustomEdit::SetHideSelection(bool Value)
{
    if (FHideSelection == Value) return;
    FHideSelection = Value;
    Invalidate();
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value)
{
    // Any value other than bsNone counts as bsSingle.
    Value = Value == bsNone ? bsNone : bsSingle;
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    // The border is a window style from CreateParams, so the window is recreated.
    RecreateWnd();
    InvalidateFrame();
    InvalidateRect(nullptr, true);
    ApplyAutoSize();
    ScrollCaretIntoView();
    UpdateCaret();
}

void TCustomEdit::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value) return;
    FAlignment = Value;
    // Alignment is a window style too, so a new window is needed.
    RecreateWnd();
    ScrollCaretIntoView();
    Invalidate();
    UpdateCaret();
}

void TCustomEdit::SetMargins(uint32_t Which, Integer Left, Integer Right)
{
    // EC_USEFONTINFO gives a 1-pixel margin.
    if ((Which & EC_LEFTMARGIN) != 0) FLeftMargin = Left == static_cast<Integer>(EC_USEFONTINFO) ? 1 : Left;
    if ((Which & EC_RIGHTMARGIN) != 0) FRightMargin = Right == static_cast<Integer>(EC_USEFONTINFO) ? 1 : Right;
    ScrollCaretIntoView();
    Invalidate();
    UpdateCaret();
}

// ---------------------------------------------------------------------------------------
// Focus

void TCustomEdit::DoEnter()
{
    // Entered from the keyboard (not by a click): the whole text is selected.
    if (FAutoSelect && (FControlState & csLButtonDown) == 0) SelectAll();
    TWinControl::DoEnter();
}

void TCustomMaskEdit::ValidateError()
{
    MessageBeep(0);
    // Beeps, then throws, so the calling edit step does not go on.
    throw EDBEditError(SMaskEditErr);
}

void TCustomMaskEdit::DoExit()
{
    // Only a masked, modified edit validates on exit; if validation throws, the base DoExit does
    // not run.
    if (IsMasked() && Modified()) ValidateEdit();
    TCustomEdit::DoExit();
}

// ---------------------------------------------------------------------------------------
// Messages

bool TCustomEdit::HandleEditMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETTEXTLENGTH:
        // The length is in bytes, matching what WM_GETTEXT copies.
        Message.Result = static_cast<LRESULT>(Text().size());
        return true;
    case WM_GETTEXT: {
        // Never more than fits with the terminating zero, and never half a character.
        auto* buffer = reinterpret_cast<char*>(Message.LParam);
        const size_t size = Message.WParam;
        if (buffer == nullptr || size == 0) {
            Message.Result = 0;
            return true;
        }
        // One byte is kept for the terminating zero.
        size_t n = std::min(Text().size(), size - 1);
        const auto starts = Utf8CharStarts(Text());
        // Rounded down to a character start. For "aé€" (starts 0, 1, 3, 6), a 5-byte buffer gives
        // n = 4, rounded to 3.
        n = *std::prev(std::upper_bound(starts.begin(), starts.end(), n));
        std::memcpy(buffer, Text().data(), n);
        buffer[n] = '\0';
        Message.Result = static_cast<LRESULT>(n);
        return true;
    }
    case WM_SETTEXT: {
        const auto* text = reinterpret_cast<const char*>(Message.LParam);
        // A null pointer sets an empty text.
        SetText(text != nullptr ? text : "");
        Message.Result = 1;
        return true;
    }
    case EM_GETSEL: {
        if (auto* start = reinterpret_cast<Integer*>(Message.WParam)) *start = SelStart();
        if (auto* end = reinterpret_cast<Integer*>(Message.LParam)) *end = SelStart() + SelLength();
        // The result packs start and end, each truncated to 16 bits.
        Message.Result = MakeLong(SelStart(), SelStart() + SelLength());
        return true;
    }
    case EM_SETSEL: {
        const auto anchor = static_cast<Integer>(static_cast<intptr_t>(Message.WParam));
        const auto caret = static_cast<Integer>(Message.LParam);
        // An anchor of -1 drops the selection and keeps the caret; a negative caret means the end
        // of the text.
        if (anchor == -1)
            SetSelection(FCaret, FCaret);
        else
            SetSelection(anchor, caret < 0 ? CharCount() : caret);
        return true;
    }
    case EM_REPLACESEL: {
        const auto* text = reinterpret_cast<const char*>(Message.LParam);
        SetSelText(text != nullptr ? text : "");
        // WParam 0 means the replacement cannot be undone.
        if (Message.WParam == 0) FCanUndo = false;
        return true;
    }
    case EM_GETMODIFY: Message.Result = FModified ? 1 : 0; return true;
    case EM_SETMODIFY: FModified = Message.WParam != 0; return true;
    case EM_LIMITTEXT: SetMaxLength(static_cast<Integer>(Message.WParam)); return true;
    // With no limit, 0x7FFFFFFE is reported.
    case EM_GETLIMITTEXT: Message.Result = FMaxLength > 0 ? FMaxLength : 0x7FFFFFFE; return true;
    case EM_CANUNDO: Message.Result = FCanUndo ? 1 : 0; return true;
    case EM_UNDO:
    case WM_UNDO:
        // The result says whether there was something to undo before Undo runs.
        Message.Result = FCanUndo ? 1 : 0;
        Undo();
        return true;
    case EM_EMPTYUNDOBUFFER: ClearUndo(); return true;
    case EM_SETREADONLY:
        SetReadOnly(Message.WParam != 0);
        Message.Result = 1;
        return true;
    case EM_SETPASSWORDCHAR: SetPasswordChar(static_cast<char32_t>(Message.WParam)); return true;
    case EM_GETPASSWORDCHAR: Message.Result = static_cast<LRESULT>(FPasswordChar); return true;
    case EM_SETMARGINS:
        // The left and right margins are the low and high 16 bits of LParam.
        SetMargins(static_cast<uint32_t>(Message.WParam), static_cast<uint16_t>(Message.LParam & 0xFFFF),
                   static_cast<uint16_t>((static_cast<uint32_t>(Message.LParam) >> 16) & 0xFFFF));
        return true;
    case EM_GETMARGINS: Message.Result = MakeLong(FLeftMargin, FRightMargin); return true;
    case EM_GETRECT: {
        if (auto* r = reinterpret_cast<TRect*>(Message.LParam))
            *r = Rect(FormatLeft(), TextTop(), FormatRight(), TextTop() + LineHeight());
        return true;
    }
    case EM_SCROLLCARET:
        ScrollCaretIntoView();
        UpdateCaret();
        Message.Result = 1;
        return true;
    case EM_POSFROMCHAR: {
        const auto index = static_cast<Integer>(Message.WParam);
        // CharCount itself is valid: the position after the last character.
        if (index < 0 || index > CharCount()) {
            Message.Result = -1;
            return true;
        }
        Message.Result = MakeLong(TextLeft() + Layout().X[static_cast<size_t>(index)], TextTop());
        return true;
    }
    case EM_CHARFROMPOS: Message.Result = CharFromX(LParamX(Message.LParam)); return true;
    case WM_CUT: CutToClipboard(); return true;
    case WM_COPY: CopyToClipboard(); return true;
    case WM_PASTE: PasteFromClipboard(); return true;
    case WM_CLEAR: ClearSelection(); return true;
    default: return false;
    }
}

void TCustomEdit::Dispatch(TMessage& Message)
{
    // Edit messages are answered here; the base class never sees them.
    if (HandleEditMessage(Message)) return;
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // The edit keeps arrow keys and characters from dialog navigation.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return;
    case WM_KEYDOWN:
        TWinControl::Dispatch(Message);
        // Editing runs only when the base handling left Result at 0.
        if (Message.Result == 0) EditKeyDown(static_cast<Word>(Message.WParam), KeyDataToShiftState(Message.LParam));
        return;
    case WM_CHAR:
        TWinControl::Dispatch(Message);
        if (Message.Result == 0) EditChar(static_cast<char32_t>(Message.WParam));
        return;
    case WM_LBUTTONDBLCLK:
        TWinControl::Dispatch(Message);
        // A double click selects the word at the point and ends any mouse selection drag.
        SelectWordAt(CharFromX(LParamX(Message.LParam)));
        FDragging = FWordDrag = false;
        return;
    case WM_SETFOCUS:
        TWinControl::Dispatch(Message);
        MakeCaret();
        return;
    case WM_KILLFOCUS:
        TWinControl::Dispatch(Message);
        DropCaret();
        FDragging = false;
        return;
    case WM_CAPTURECHANGED:
        FDragging = false;
        TWinControl::Dispatch(Message);
        return;
    case CM_TEXTCHANGED:
        TWinControl::Dispatch(Message);
        InvalidateLayout();
        // Only text set from outside resets caret, scroll, modified flag and undo.
        if (!FInternalText) ExternalTextChanged();
        return;
    case CM_FONTCHANGED:
        TWinControl::Dispatch(Message);
        InvalidateLayout();
        ApplyAutoSize();
        // The caret is remade so its size follows the new font.
        if (OwnsCaret()) MakeCaret();
        ScrollCaretIntoView();
        return;
    case CM_CTL3DCHANGED:
        TWinControl::Dispatch(Message);
        ApplyAutoSize();
        return;
    case CM_ENABLEDCHANGED:
    case CM_VISIBLECHANGED:
        // Losing the focus this way sends no kill-focus message.
        TWinControl::Dispatch(Message);
        if (!Focused()) DropCaret();
        return;
    case CM_RECREATEWND:
        TWinControl::Dispatch(Message);
        // A window recreated while focused needs its caret made again.
        if (Focused()) MakeCaret();
        return;
    case WM_SIZE:
        TWinControl::Dispatch(Message);
        ScrollCaretIntoView();
        UpdateCaret();
        return;
    default:
        TWinControl::Dispatch(Message);
    }
}

const TPropTable& TCustomEdit::PublishedProperties() const
{
    // Built once, with the base table chained in; enum properties read their names from the lists
    // above.
    static const TPropTable table{
        &TWinControl::PublishedProperties(),
        {
            StrProp("Text", &TControl::Text, &TControl::SetText),
            EnumProp("Alignment", "TAlignment", kAlignmentNames, &TCustomEdit::Alignment, &TCustomEdit::SetAlignment,
                     taLeftJustify),
            BoolProp("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect, true),
            BoolProp("AutoSize", &TCustomEdit::AutoSize, &TCustomEdit::SetAutoSize, true),
            EnumProp("BorderStyle", "TBorderStyle", kBorderStyleNames, &TCustomEdit::BorderStyle,
                     &TCustomEdit::SetBorderStyle, bsSingle),
            EnumProp("CharCase", "TEditCharCase", kCharCaseNames, &TCustomEdit::CharCase, &TCustomEdit::SetCharCase,
                     ecNormal),
            BoolProp("HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection, true),
            IntProp("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength, 0),
            BoolProp("OEMConvert", &TCustomEdit::OEMConvert, &TCustomEdit::SetOEMConvert, false),
            IntProp("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar, 0, "Char"),
            BoolProp("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly, false),
        }};
    return table;
}
