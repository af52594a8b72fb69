/*
 * Lets a transparent control show what lies behind it: its parent erases and paints into the
 * control's device context at the control's offset. A thread-local list blocks the recursion that
 * happens when that paint reaches the control, which asks again. TBackgroundScope saves the DC
 * state and keeps the control listed for exactly the duration of one parent paint, even if the
 * paint throws.
 */
#include "controls/scparentbackground.h"

#include <algorithm>
#include <vector>

#include "platform/ui/forms.h"

namespace {
// The controls whose parent background is being painted on this thread. The parent's
// paint draws its graphic children, so a graphic control calling back from its own paint
// would otherwise recurse without end.
thread_local std::vector<const TControl*> tPainting;

class TBackgroundScope {
public:
    // SaveDC runs before the viewport offset and the clip are changed, so the destructor's
    // RestoreDC undoes both.
    TBackgroundScope(const TControl* Control, HDC DC) : FControl(Control), FDC(DC), FSaved(SaveDC(DC))
    {
        tPainting.push_back(Control);
    }
    ~TBackgroundScope()
    {
        RestoreDC(FDC, FSaved);
        // The control was pushed in the constructor, so find always locates an entry to erase.
        tPainting.erase(std::find(tPainting.begin(), tPainting.end(), FControl));
    }
    TBackgroundScope(const TBackgroundScope&) = delete;
    TBackgroundScope& operator=(const TBackgroundScope&) = delete;

private:
    const TControl* FControl;
    HDC FDC;
    int32_t FSaved;
};

bool IsPainting(const TControl* Control)
{
    return std::find(tPainting.begin(), tPainting.end(), Control) != tPainting.end();
}

// Design is passed in so that only design-time failures are dropped.
void SendToParent(TWinControl* Parent, UINT Msg, HDC DC, bool Designing)
{
    try {
        // The DC is passed as the message's WPARAM, as both the erase and paint handlers read it
        // there.
        Parent->Perform(Msg, reinterpret_cast<WPARAM>(DC), 0);
    } catch (...) {
        // At run time the exception propagates once the scope's destructor has restored the DC and
        // unlisted the control.
        if (!Designing) throw;
    }
}
}  // namespace

void PaintParentBackground(TControl* Control, HDC DC, bool InvalidateParent)
{
    if (Control == nullptr || DC == nullptr) return;
    TWinControl* parent = Control->Parent();
    // A control without a parent has no background to borrow, and a control already listed is
    // being painted by its own parent's paint.
    if (parent == nullptr || IsPainting(Control)) return;
    const bool designing = (Control->ComponentState() & csDesigning) != 0;
    {
        TBackgroundScope scope(Control, DC);
        // Example: a control at (10, 20) shifts the origin by (-10, -20), so the parent's point
        // (10, 20) lands on the DC's (0, 0).
        OffsetViewportOrgEx(DC, -Control->Left(), -Control->Top(), nullptr);
        IntersectClipRect(DC, 0, 0, parent->ClientWidth(), parent->ClientHeight());
        SendToParent(parent, WM_ERASEBKGND, DC, designing);
        SendToParent(parent, WM_PAINT, DC, designing);
    }
    // This runs after the scope has closed, so the DC is already restored when the parent is
    // invalidated.
    if (InvalidateParent && !designing && dynamic_cast<TCustomControl*>(parent) == nullptr &&
        dynamic_cast<TCustomForm*>(parent) == nullptr)
        parent->Invalidate();
}

void PaintParentBackground(TControl* Control, TCanvas& Canvas, bool InvalidateParent)
{
    PaintParentBackground(Control, Canvas.Handle(), InvalidateParent);
}

void InvalidateTransparentChildren(TWinControl* Container)
{
    if (Container == nullptr) return;
    for (Integer i = 0; i < Container->ControlCount(); ++i) {
        TControl* child = Container->Controls(i);
        const TPropInfo* info = GetPropInfo(child, "Transparent");
        // Only ordinal properties that have a getter are read; a nonzero value counts as True.
        if (info == nullptr || (info->Kind != tkEnumeration && info->Kind != tkInteger) || !info->GetOrd) continue;
        if (info->GetOrd(child) != 0) child->Invalidate();
    }
}
