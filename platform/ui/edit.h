// The single-line edit: text kept as UTF-8 in the control's Text, positions counted in
// characters (code points), a caret, a selection, keyboard and mouse editing, the
// clipboard, one level of undo, a length limit, read-only and password modes, case
// folding, left/right/centre alignment with horizontal scrolling, margins that leave room
// for child windows inside the edit, and the classic paint. TCustomMaskEdit is the base
// of the styled edits: it keeps an edit mask and the validation-error step, without a
// mask engine (an empty mask makes it a plain edit).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/sysutils.h"
#include "platform/ui/controls.h"

// Edit messages. EM_GETSEL answers start | end << 16 and stores both in the Integer
// pointers of WParam and LParam when given; EM_SETSEL(anchor, caret) with -1 as anchor
// removes the selection and with 0, -1 selects all; EM_REPLACESEL takes a zero-terminated
// UTF-8 string in LParam (WParam non-zero: undoable); EM_SETMARGINS takes EC_ flags in
// WParam and left | right << 16 in LParam (EC_USEFONTINFO: the default); EM_GETMARGINS
// answers left | right << 16; EM_POSFROMCHAR answers the client point of a character as
// x | y << 16, EM_CHARFROMPOS the character nearest to the client point in LParam.
enum : UINT {
    EM_GETSEL = 0x00B0,
    EM_SETSEL = 0x00B1,
    EM_GETRECT = 0x00B2,
    EM_SCROLLCARET = 0x00B7,
    EM_GETMODIFY = 0x00B8,
    EM_SETMODIFY = 0x00B9,
    EM_REPLACESEL = 0x00C2,
    EM_LIMITTEXT = 0x00C5,
    EM_CANUNDO = 0x00C6,
    EM_UNDO = 0x00C7,
    EM_SETPASSWORDCHAR = 0x00CC,
    EM_EMPTYUNDOBUFFER = 0x00CD,
    EM_SETREADONLY = 0x00CF,
    EM_GETPASSWORDCHAR = 0x00D2,
    EM_SETMARGINS = 0x00D3,
    EM_GETMARGINS = 0x00D4,
    EM_GETLIMITTEXT = 0x00D5,
    EM_POSFROMCHAR = 0x00D6,
    EM_CHARFROMPOS = 0x00D7,
};
inline constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
enum : uint32_t { EC_LEFTMARGIN = 1, EC_RIGHTMARGIN = 2, EC_USEFONTINFO = 0xFFFF };

// Edit styles (CreateParams). The text alignment follows ES_RIGHT / ES_CENTER of the
// style the window was made with, so descendants may set them in CreateParams.
enum : uint32_t {
    ES_LEFT = 0x0000, ES_CENTER = 0x0001, ES_RIGHT = 0x0002, ES_MULTILINE = 0x0004, ES_UPPERCASE = 0x0008,
    ES_LOWERCASE = 0x0010, ES_PASSWORD = 0x0020, ES_AUTOHSCROLL = 0x0080, ES_NOHIDESEL = 0x0100,
    ES_OEMCONVERT = 0x0400, ES_READONLY = 0x0800
};

enum TEditCharCase : uint8_t { ecNormal, ecUpperCase, ecLowerCase };
using TLeftRight = TAlignment;

class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* AOwner);
    ~TCustomEdit() override;

    // Selection and caret, in characters. The caret stands at one end of the selection.
    Integer SelStart() const;
    void SetSelStart(Integer Value);
    Integer SelLength() const;
    void SetSelLength(Integer Value);
    std::string SelText() const;
    // Replaces the selection (an edit like typing: undoable, Modified, OnChange).
    void SetSelText(const std::string& Value);
    Integer CaretPosition() const { return FCaret; }
    void SelectAll();
    void ClearSelection();
    void Clear() { SetText(""); }
    // The text length in characters.
    Integer GetTextLen() const;

    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    bool CanUndo() const { return FCanUndo; }
    void Undo();
    void ClearUndo() { FCanUndo = false; }

    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    bool ReadOnly() const { return FReadOnly; }
    virtual void SetReadOnly(bool Value);
    // 0: no limit. Text set by program is never cut.
    Integer MaxLength() const { return FMaxLength; }
    void SetMaxLength(Integer Value);
    // 0: the text shows as it is.
    char32_t PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(char32_t Value);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase Value);
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool Value) { FAutoSelect = Value; }
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value);
    // Kept for the form data; case and characters are never converted.
    bool OEMConvert() const { return FOEMConvert; }
    void SetOEMConvert(bool Value) { FOEMConvert = Value; }
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TAlignment Alignment() const { return FAlignment; }
    virtual void SetAlignment(TAlignment Value);

    // Pixels kept free of text inside the client area at the left and right.
    Integer LeftMargin() const { return FLeftMargin; }
    Integer RightMargin() const { return FRightMargin; }
    // The first pixel column of the text (negative when scrolled), relative to the client.
    Integer TextLeft();
    // The client point of the caret and its height.
    TPoint CaretPoint();
    Integer LineHeight();
    // The character boundary nearest to client x.
    Integer CharFromX(Integer X);
    // The height AutoSize gives for the font and border.
    Integer PreferredHeight();

    TNotifyEvent OnChange;

    void Dispatch(TMessage& Message) override;
    const TPropTable& PublishedProperties() const override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void DoEnter() override;
    void PaintWindow(HDC DC) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    // Fires OnChange; called after every change of the text.
    virtual void Change();
    // The alignment the window was made with (its ES_ style bits).
    TAlignment EffectiveAlignment();

private:
    struct TLayout {
        std::string Text;           // the text it was made for
        std::string Display;        // what is drawn (password characters)
        std::vector<size_t> Starts; // byte offset of each character in Text, then the size
        std::vector<size_t> DisplayStarts;
        std::vector<Integer> X;     // pixel position before each character, then the width
        Integer Height = 0;
        bool Valid = false;
    };
    const TLayout& Layout();
    void InvalidateLayout() { FLayout.Valid = false; }
    size_t ByteOffset(Integer CharIndex);
    Integer CharCount();
    std::string FoldCase(const std::string& S) const;

    // Editing.
    void ReplaceRange(Integer From, Integer To, std::string Insert, bool Typing);
    void SetTextInternal(const std::string& Value);
    void ExternalTextChanged();
    void SetSelection(Integer Anchor, Integer Caret);
    void MoveCaret(Integer To, bool Extend);
    void DeleteSelection();
    Integer WordStartBefore(Integer Pos);
    Integer WordStartAfter(Integer Pos);
    void SelectWordAt(Integer Pos);
    void InsertTyped(char32_t Ch);
    void ApplyAutoSize();
    void SetMargins(uint32_t Which, Integer Left, Integer Right);

    // Keys, characters and messages.
    void EditKeyDown(Word Key, TShiftState Shift);
    void EditChar(char32_t Ch);
    bool HandleEditMessage(TMessage& Message);

    // Painting and caret.
    void ScrollCaretIntoView();
    void UpdateCaret();
    void MakeCaret();
    void DropCaret();
    bool OwnsCaret();
    Integer TextTop();
    Integer FormatLeft() const { return FLeftMargin; }
    Integer FormatRight() const;

    TLayout FLayout;
    Integer FAnchor = 0, FCaret = 0;
    Integer FScroll = 0;
    Integer FLeftMargin = 1, FRightMargin = 1;
    bool FInternalText = false;
    bool FModified = false;
    bool FReadOnly = false;
    Integer FMaxLength = 0;
    char32_t FPasswordChar = 0;
    TEditCharCase FCharCase = ecNormal;
    bool FAutoSelect = true;
    bool FAutoSize = true;
    bool FHideSelection = true;
    bool FOEMConvert = false;
    TBorderStyle FBorderStyle = bsSingle;
    TAlignment FAlignment = taLeftJustify;
    bool FDragging = false;
    bool FWordDrag = false;
    // One level of undo: the text and selection before the last edit; a run of typing
    // counts as one edit.
    bool FCanUndo = false;
    bool FUndoTyping = false;
    std::string FUndoText;
    Integer FUndoAnchor = 0, FUndoCaret = 0;
};

class TEdit : public TCustomEdit {
public:
    using TCustomEdit::TCustomEdit;
};

// The edit-error exception of masked edits (raised by the validation-error step).
class EDBEditError : public Exception {
public:
    using Exception::Exception;
};

class TCustomMaskEdit : public TCustomEdit {
public:
    using TCustomEdit::TCustomEdit;
    const std::string& EditMask() const { return FEditMask; }
    void SetEditMask(const std::string& Value) { FEditMask = Value; }
    bool IsMasked() const { return !FEditMask.empty(); }
    // Checks the text against the mask; there is no mask engine, so every text passes.
    virtual void ValidateEdit() {}

protected:
    // Beeps and raises EDBEditError with the standard message.
    virtual void ValidateError();
    void DoExit() override;

private:
    std::string FEditMask;
};

// The message of the masked edit's validation error.
inline constexpr const char* SMaskEditErr = "Invalid input value.  Use escape key to abandon changes";
