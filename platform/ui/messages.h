// Numeric window messages posted from any thread: each window handle has a queue that
// its owner drains on its own thread. Enough for components that notify a view from a
// worker thread; no window system is involved.
#pragma once

#include <cstdint>

using HWND = uintptr_t;
using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;

inline constexpr UINT WM_USER = 0x0400;

struct TMsg {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// A new window handle with an empty queue; never 0.
HWND AllocateHWnd();
// Drops the handle and its pending messages; later posts to it fail.
void DeallocateHWnd(HWND Wnd);
// Appends a message to the handle's queue; False for an unknown handle.
bool PostMessage(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Takes the oldest pending message of the handle (Remove) or only looks at it; False
// when none is pending.
bool PeekMessage(TMsg& Msg, HWND Wnd, bool Remove = true);
// Waits up to TimeoutMs milliseconds for a message and takes it; False on time-out or
// for an unknown handle.
bool WaitMessage(TMsg& Msg, HWND Wnd, uint32_t TimeoutMs);
