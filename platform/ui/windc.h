// Handle-level calls of the window layer: finding a control by its handle, device
// contexts of a window (client or whole window) and of the screen, invalidation and
// redrawing by handle, capture, focus, visibility, placement and shape by handle.
#pragma once

#include <cstdint>

#include "platform/gfx/dc.h"
#include "platform/gfx/region.h"
#include "platform/ui/controls.h"

// The windowed control owning a handle, or nil.
TWinControl* FindControl(HWND Handle);

// A DC on the window's client area (origin at its top-left, clipped to what is
// visible); Wnd 0: a screen DC, good for measuring text. Give it back with ReleaseDC,
// which also shows what was drawn.
HDC GetDC(HWND Wnd);
// A DC on the whole window including its border (origin at the window's top-left).
HDC GetWindowDC(HWND Wnd);
int32_t ReleaseDC(HWND Wnd, HDC DC);

enum : uint32_t { RDW_INVALIDATE = 0x1, RDW_INTERNALPAINT = 0x2, RDW_ERASE = 0x4, RDW_VALIDATE = 0x8,
                  RDW_NOINTERNALPAINT = 0x10, RDW_NOERASE = 0x20, RDW_NOCHILDREN = 0x40, RDW_ALLCHILDREN = 0x80,
                  RDW_UPDATENOW = 0x100, RDW_ERASENOW = 0x200, RDW_FRAME = 0x400, RDW_NOFRAME = 0x800 };
// R in client coordinates; nil: the whole client area.
bool InvalidateRect(HWND Wnd, const TRect* R, bool Erase);
// R (or the box of Region) in client coordinates; RDW_FRAME includes the border.
bool RedrawWindow(HWND Wnd, const TRect* R, HRGN Region, uint32_t Flags);
bool UpdateWindow(HWND Wnd);

bool GetClientRect(HWND Wnd, TRect* R);
// Screen coordinates.
bool GetWindowRect(HWND Wnd, TRect* R);
bool ClientToScreen(HWND Wnd, TPoint* P);
bool ScreenToClient(HWND Wnd, TPoint* P);
bool GetCursorPos(TPoint* P);

HWND GetCapture();
HWND SetCapture(HWND Wnd);
bool ReleaseCapture();
HWND GetFocus();
// The window-level focus (the form's own focus bookkeeping follows).
HWND SetFocus(HWND Wnd);
bool IsWindowVisible(HWND Wnd);
bool IsWindowEnabled(HWND Wnd);
bool EnableWindow(HWND Wnd, bool Enable);

enum : int32_t { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3, SW_SHOWNOACTIVATE = 4,
                 SW_SHOW = 5, SW_MINIMIZE = 6, SW_SHOWNA = 8, SW_RESTORE = 9 };
bool ShowWindow(HWND Wnd, int32_t Cmd);
bool SetWindowPos(HWND Wnd, HWND InsertAfter, int32_t X, int32_t Y, int32_t CX, int32_t CY, uint32_t Flags);
// The window's shape (a copy of Region is kept; nil: rectangular). Forms only.
int32_t SetWindowRgn(HWND Wnd, HRGN Region, bool Redraw);

// Kept by the controls: the handle table behind FindControl.
void AddControlHandle(HWND Handle, TWinControl* Control);
void RemoveControlHandle(HWND Handle);
