// Painting behind transparent styled controls: the parent's own background and paint are
// drawn into the control's device context at the control's offset, and a container that
// changes its look asks its transparent children to repaint.
#pragma once

#include "platform/gfx/canvas.h"
#include "platform/gfx/dc.h"
#include "platform/ui/controls.h"

// The parent erases and paints itself (graphic children included) into DC, shifted so that
// the control's top-left falls on DC's origin and clipped to the parent's client area.
// With InvalidateParent, a parent that is neither a custom control nor a form is
// invalidated afterwards (outside design mode). A call for a control whose parent
// background is already being painted (the parent painting that control again) does
// nothing.
void PaintParentBackground(TControl* Control, HDC DC, bool InvalidateParent);
void PaintParentBackground(TControl* Control, TCanvas& Canvas, bool InvalidateParent);

// Invalidates every child of Container that publishes "Transparent" as True.
void InvalidateTransparentChildren(TWinControl* Container);
