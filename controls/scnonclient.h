// Repainting the non-client frame of a styled edit, combo box or list box.
#pragma once

#include "platform/rtl/types.h"
#include "platform/ui/messages.h"

// When any part of the window can be drawn, invalidates Bounds (client coordinates) and the
// window's border, so that the next paint sends WM_NCPAINT; a hidden-away window is left
// alone.
void RedrawNonClientFrame(HWND Handle, const TRect& Bounds);
