/*
 * Builds and runs message boxes. The flags choose three things: the button IDs (low four bits),
 * the icon (next four bits) and the default button index (bits 8 to 11). The constructor measures
 * the text on a scratch bitmap and lays out the icon, the text and a centred row of 75 x 23
 * buttons. It also records the answer a headless run gives. Paint draws the icon and text into the
 * rectangles the constructor computed. Button captions come from a shared table that
 * SetMessageBoxButtonCaption changes for every box built afterwards.
 */
#include "platform/ui/dialogs.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/ui/button.h"

namespace {
// A function-local static, so the table exists on first use and every box reads the same captions.
std::map<Integer, std::string>& Captions()
{
    static std::map<Integer, std::string> captions{{IDOK, "OK"},        {IDCANCEL, "Cancel"}, {IDABORT, "&Abort"},
                                                   {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}, {IDYES, "&Yes"},
                                                   {IDNO, "&No"}};
    return captions;
}

std::vector<Integer> ButtonsOf(uint32_t Flags)
{
    // Any type value not listed, MB_OK included, gives a lone OK button, so the list is never
    // empty.
    switch (Flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

HICON IconOf(uint32_t Flags)
{
    // Without one of the four icon flags there is no icon, and the layout then leaves out the icon
    // column.
    switch (Flags & MB_ICONMASK) {
    case MB_ICONHAND: return LoadIcon(nullptr, IDI_HAND);
    case MB_ICONQUESTION: return LoadIcon(nullptr, IDI_QUESTION);
    case MB_ICONEXCLAMATION: return LoadIcon(nullptr, IDI_EXCLAMATION);
    case MB_ICONASTERISK: return LoadIcon(nullptr, IDI_ASTERISK);
    default: return nullptr;
    }
}

// Text lines end with LF or CR LF; the box shows them as they are.
std::string WithoutCarriageReturns(const std::string& Text)
{
    // Every CR byte is dropped, so "a\r\nb" becomes "a\nb" and a lone CR vanishes.
    std::string s;
    for (char c : Text)
        if (c != '\r') s += c;
    return s;
}
}  // namespace

std::string MessageBoxButtonCaption(Integer ID)
{
    auto it = Captions().find(ID);
    // An ID with no entry gives an empty caption, so its button shows no text.
    return it == Captions().end() ? std::string() : it->second;
}

void SetMessageBoxButtonCaption(Integer ID, const std::string& Caption)
{
    Captions()[ID] = Caption;
}

TMessageForm::TMessageForm(TComponent* AOwner, const std::string& Text, const std::string& Caption, uint32_t Flags)
    : TForm(AOwner), FText(WithoutCarriageReturns(Text)), FIcon(IconOf(Flags))
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetCaption(Caption);
    const std::vector<Integer> ids = ButtonsOf(Flags);
    // Measure the text (wrapped at 400 pixels) to size the box.
    TBitmap scratch;
    scratch.SetSize(1, 1);
    scratch.Canvas().Font().Assign(Font());
    TRect text = Rect(0, 0, 400, 0);
    // DT_CALCRECT only measures. The right edge stays at most 400 and the bottom grows to the
    // height of the wrapped text.
    DrawText(scratch.Canvas().Handle(), FText, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    const Integer iconW = FIcon != nullptr ? 32 + 12 : 0;
    const Integer left = 12 + iconW;
    // With an icon, text shorter than the 32-pixel icon is centred beside it: a 14-pixel line
    // starts at 12 + 9 = 21. Taller text, or no icon, starts at 12.
    FTextRect = Bounds(left, 12 + std::max(0, (32 - text.Height()) / 2) * (FIcon != nullptr ? 1 : 0), text.Width(),
                       text.Height());
    // Three buttons take 3 * 75 + 2 * 6 = 237 pixels. The list is never empty, so ids.size() - 1
    // cannot wrap.
    const Integer buttonsW = static_cast<Integer>(ids.size()) * 75 + static_cast<Integer>(ids.size() - 1) * 6;
    // The button row starts below whichever is lower: the text bottom or the icon bottom (12 +
    // 32).
    const Integer contentH = std::max(FTextRect.Bottom, FIcon != nullptr ? 12 + 32 : 0);
    const Integer width = std::max(left + text.Width() + 12, buttonsW + 24);
    // The height adds a 12-pixel gap, the 23-pixel buttons and a 12-pixel bottom margin. The
    // origin is left to poScreenCenter.
    SetBounds(0, 0, width, contentH + 12 + 23 + 12);
    // MB_DEFBUTTON3 on a two-button box gives index 2, which clamps to 1, the last button.
    const size_t defIndex = std::min<size_t>(((Flags & MB_DEFMASK) >> 8), ids.size() - 1);
    const bool hasCancel = std::find(ids.begin(), ids.end(), IDCANCEL) != ids.end();
    // The headless answer is mrCancel when a Cancel button exists. Otherwise it is the lone
    // button, or else the default one; MB_YESNO | MB_DEFBUTTON2 gives IDNO.
    FCancelResult = hasCancel ? mrCancel : ids.size() == 1 ? ids[0] : ids[defIndex];
    // The row is centred across the form's width.
    Integer x = (width - buttonsW) / 2;
    for (size_t i = 0; i < ids.size(); ++i) {
        auto* b = new TButton(this);
        b->SetName("Button" + std::to_string(ids[i]));
        b->SetParent(this);
        b->SetCaption(MessageBoxButtonCaption(ids[i]));
        b->SetModalResult(ids[i]);
        b->SetBounds(x, contentH + 12, 75, 23);
        b->SetDefault(i == defIndex);
        // Escape presses Cancel, or the only button when there is just one.
        b->SetCancel(ids[i] == IDCANCEL || ids.size() == 1);
        x += 75 + 6;
        if (i == defIndex) b->SetTabOrder(0);  // the default button takes the focus first
    }
}

void TMessageForm::Paint()
{
    TCanvas& c = Canvas();
    if (FIcon != nullptr) DrawIcon(c.Handle(), 12, 12, FIcon);
    c.Font().Assign(Font());
    // A clear brush draws the text straight onto the form without a background box.
    c.Brush().SetStyle(bsClear);
    TRect r = FTextRect;
    DrawText(c.Handle(), FText, &r, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    c.Brush().SetStyle(bsSolid);
}

Integer ShowMessageBox(const std::string& Text, const std::string& Caption, uint32_t Flags)
{
    std::unique_ptr<TMessageForm> form(new TMessageForm(Application, Text, Caption, Flags));
    // The form is deleted as soon as the modal run returns its result.
    return form->ShowModal();
}

Integer MessageBox(HWND, const std::string& Text, const std::string& Caption, uint32_t Flags)
{
    return ShowMessageBox(Text, Caption, Flags);
}
