// Message boxes: a modal form with an icon, the text (line breaks kept) and the buttons
// the flags ask for. Enter presses the default button, Escape the Cancel button (or OK
// when it is the only one). Unanswered in a headless run, a box gives its Escape answer,
// or the default button where Escape has none.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/forms.h"

enum : uint32_t {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5, MB_TYPEMASK = 0xF,
    MB_ICONHAND = 0x10, MB_ICONSTOP = 0x10, MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40, MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON1 = 0x000, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_DEFMASK = 0xF00,
};
enum : Integer { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Runs a message box and returns the ID of the button chosen.
Integer ShowMessageBox(const std::string& Text, const std::string& Caption, uint32_t Flags);
// The same for callers that name an owner window (which is not otherwise used).
Integer MessageBox(HWND Owner, const std::string& Text, const std::string& Caption, uint32_t Flags);
// The caption of a message-box button (IDOK ... IDNO); programs in other languages set
// their own.
std::string MessageBoxButtonCaption(Integer ID);
void SetMessageBoxButtonCaption(Integer ID, const std::string& Caption);

// The form a message box runs (tests find its buttons among its controls).
class TMessageForm : public TForm {
public:
    TMessageForm(TComponent* AOwner, const std::string& Text, const std::string& Caption, uint32_t Flags);
    const std::string& MessageText() const { return FText; }
    TModalResult HeadlessCancelResult() const override { return FCancelResult; }

protected:
    void Paint() override;

private:
    std::string FText;
    HICON FIcon = nullptr;
    TRect FTextRect;
    TModalResult FCancelResult = mrCancel;
};
