/*
 * Implements the single TScreen, which holds the forms in z order (the last is topmost), a table
 * of custom cursors and the focused window. The cursor shown comes from the screen's own cursor or
 * else from the capturing or hovered control and its parents. FormAtPoint hit-tests the forms, and
 * FocusWindow sends the kill and set focus messages.
 */
#include <algorithm>

#include "platform/ui/cursors.h"
#include "platform/ui/forms.h"

namespace {
TScreen* MakeScreen()
{
    static TScreen* screen = new TScreen(nullptr);  // lives until exit
    return screen;
}
}  // namespace

// Created during static initialisation through MakeScreen.
TScreen* const Screen = MakeScreen();

Integer TScreen::Width() const { return UIBackend().ScreenSize().cx; }
Integer TScreen::Height() const { return UIBackend().ScreenSize().cy; }

HCURSOR TScreen::Cursors(Integer Index)
{
    auto it = FCursors.find(Index);
    // A custom cursor overrides the standard one with the same index.
    if (it != FCursors.end()) return it->second;
    HCURSOR standard = StandardCursor(static_cast<TCursor>(Index));
    // An index with no standard cursor falls back to the arrow.
    return standard != nullptr ? standard : StandardCursor(crArrow);
}

void TScreen::SetCursors(Integer Index, HCURSOR Cursor)
{
    // crDefault stays reserved, because CurrentCursor reads it as "ask the parent".
    if (Index == crDefault) return;
    if (Cursor == nullptr)
        FCursors.erase(Index);
    else
        FCursors[Index] = Cursor;
    // Reapplied so that a replaced cursor shows at once if it is the current one.
    UpdateCursor();
}

void TScreen::SetCursor(TCursor Value)
{
    if (FCursor == Value) return;
    FCursor = Value;
    UpdateCursor();
}

TCursor TScreen::CurrentCursor() const
{
    if (FCursor != crDefault) return FCursor;
    // The capturing control wins over the hovered one. Example: a crDefault button on a
    // crHandPoint panel yields the hand.
    const TControl* c = Mouse->Capture() != nullptr ? Mouse->Capture() : Mouse->MouseControl();
    for (; c != nullptr; c = c->Parent())
        if (c->Cursor() != crDefault) return c->Cursor();
    return crDefault;
}

void TScreen::UpdateCursor()
{
    TCustomForm* form = FormAtPoint(Mouse->CursorPos());
    if (form == nullptr || form->BackendWindow() == nullptr) return;
    const TCursor cursor = CurrentCursor();
    form->BackendWindow()->SetCursor(Cursors(cursor == crDefault ? static_cast<TCursor>(crArrow) : cursor));
}

TCustomForm* TScreen::FormAtPoint(const TPoint& P) const
{
    // Walks from the end, topmost first, because AddForm and BringToFront append.
    for (auto it = FForms.rbegin(); it != FForms.rend(); ++it) {
        TCustomForm* f = *it;
        if (!f->Visible() || !PtInRect(f->BoundsRect(), P)) continue;
        // A layered window that lets the pointer through (a shadow) is never hit.
        if ((f->ExStyle() & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) == (WS_EX_LAYERED | WS_EX_TRANSPARENT)) continue;
        // The region is tested in form-relative coordinates.
        if (const TRegion* r = f->WindowRegion(); r != nullptr && !r->Contains(P.X - f->Left(), P.Y - f->Top())) continue;
        return f;
    }
    return nullptr;
}

void TScreen::FocusWindow(TWinControl* Control)
{
    if (FFocusedWindow == Control) return;
    TWinControl* old = FFocusedWindow;
    FFocusedWindow = Control;
    if (old != nullptr) old->Perform(WM_KILLFOCUS, Control != nullptr ? Control->Handle() : 0, 0);
    // The WM_KILLFOCUS handler may have called FocusWindow itself, and then WM_SETFOCUS for
    // Control is skipped.
    if (FFocusedWindow != Control) return;  // the handler moved the focus
    if (Control != nullptr) Control->Perform(WM_SETFOCUS, old != nullptr ? old->Handle() : 0, 0);
}

void TScreen::AddForm(TCustomForm* Form)
{
    FForms.push_back(Form);
}

void TScreen::RemoveForm(TCustomForm* Form)
{
    FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
    if (FActiveForm == Form) FActiveForm = nullptr;
    // Clears the references that point into the removed form, so no pointer into it is kept.
    if (FFocusedWindow != nullptr && (FFocusedWindow == Form || Form->ContainsControl(FFocusedWindow)))
        FFocusedWindow = nullptr;
    if (FActiveControl != nullptr && (FActiveControl == Form || Form->ContainsControl(FActiveControl)))
        FActiveControl = nullptr;
}

void TScreen::BringToFront(TCustomForm* Form)
{
    auto it = std::find(FForms.begin(), FForms.end(), Form);
    if (it == FForms.end()) return;
    // Moving the form to the end makes it topmost for FormAtPoint.
    FForms.erase(it);
    FForms.push_back(Form);
}
