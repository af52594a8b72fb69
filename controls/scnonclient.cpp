#include "controls/scnonclient.h"

#include "platform/ui/windc.h"

void RedrawNonClientFrame(HWND Handle, const TRect& Bounds)
{
    HDC dc = GetWindowDC(Handle);
    if (dc == nullptr) return;
    TRect box;
    const int32_t kind = GetClipBox(dc, &box);
    // A window outside any form has no surface: its DC is not one the window layer keeps.
    if (ReleaseDC(Handle, dc) == 0) DeleteDC(dc);
    if (kind == NULLREGION || kind == ERROR_REGION) return;
    RedrawWindow(Handle, &Bounds, nullptr, RDW_FRAME | RDW_INVALIDATE);
}
