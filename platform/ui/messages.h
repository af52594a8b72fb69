// Numeric window messages posted from any thread. Each window handle has a queue; a
// handle made with a window method is a UI window, whose messages the application's
// loop takes in posting order across all such windows and hands to that method on the
// UI thread. Plain handles (no method) are drained by their owner with PeekMessage or
// WaitMessage. No window system is involved.
#pragma once

#include <cstdint>
#include <functional>

using HWND = uintptr_t;
using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

inline constexpr UINT WM_USER = 0x0400;

struct TMsg {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// A message as a window method receives it; the handler stores its answer in Result.
struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

using TWndMethod = std::function<void(TMessage& Message)>;

// A new window handle with an empty queue; never 0.
HWND AllocateHWnd();
// A new UI window handle whose messages go to Method (sent at once, posted through the
// application's loop).
HWND AllocateHWnd(TWndMethod Method);
// Drops the handle and its pending messages; later posts to it fail, sends answer 0.
void DeallocateHWnd(HWND Wnd);
// True while the handle is allocated.
bool IsWindow(HWND Wnd);
// Appends a message to the handle's queue; False for an unknown handle.
bool PostMessage(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Takes the oldest pending message of the handle (Remove) or only looks at it; False
// when none is pending.
bool PeekMessage(TMsg& Msg, HWND Wnd, bool Remove = true);
// Waits up to TimeoutMs milliseconds for a message and takes it; False on time-out or
// for an unknown handle.
bool WaitMessage(TMsg& Msg, HWND Wnd, uint32_t TimeoutMs);

// Calls the window method of a UI handle at once (on the calling thread) and returns
// its Result; 0 for an unknown handle or one without a method.
LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Takes the oldest message posted to any UI handle; False when none is pending.
bool GetPostedMessage(TMsg& Msg);
// Hands a message taken by GetPostedMessage to its window method; 0 when the window is
// gone by now.
LRESULT DispatchMessage(const TMsg& Msg);
// True when a UI handle has a message waiting.
bool PostedMessagePending();
// Waits up to TimeoutMs milliseconds until a UI handle has a message waiting.
bool WaitPostedMessage(uint32_t TimeoutMs);
// Called after each message posted to a UI window, on the posting thread: a display
// backend wakes its event wait with it. Nil removes it.
void SetPostWakeup(void (*Wakeup)());
