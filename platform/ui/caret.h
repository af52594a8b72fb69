// The text caret: one per UI thread, owned by a window (normally the focused one). It is
// drawn by inverting its rectangle (or XOR-ing its bitmap) in the owner's form surface,
// and blinks on the UI timer clock while shown. Hiding is counted: a new caret starts
// hidden once, and each HideCaret needs its ShowCaret. Window painting takes the caret
// off the surface before it draws and puts it back afterwards, so paints never leave a
// half-inverted caret behind.
#pragma once

#include <cstdint>

#include "platform/gfx/graphics.h"
#include "platform/ui/messages.h"

// Bitmap nil: a solid caret of Width x Height (0 means 1 pixel); CaretGrayBitmap: a grey
// caret of that size; another bitmap: its pixels XOR-ed onto the screen, its own size
// (the caret keeps a copy).
// Replaces (destroys) any caret that exists. False for an unknown window.
inline const HBITMAP CaretGrayBitmap = reinterpret_cast<HBITMAP>(1);
bool CreateCaret(HWND Wnd, HBITMAP Bitmap, int32_t Width, int32_t Height);
// False when there is no caret.
bool DestroyCaret();
// Wnd must be the owner (0: whatever window owns it). ShowCaret undoes one HideCaret;
// the caret is seen only when every hide is undone.
bool ShowCaret(HWND Wnd);
bool HideCaret(HWND Wnd);
// In the owner's client coordinates; moving makes the caret seen at once (blink restarts).
bool SetCaretPos(int32_t X, int32_t Y);
bool GetCaretPos(TPoint* P);
// Milliseconds between blink phases (500 unless set).
uint32_t GetCaretBlinkTime();
bool SetCaretBlinkTime(uint32_t Milliseconds);

// The caret's owner (0: none), whether it is shown (no hide pending) and whether its
// pixels are on the surface at this moment of the blink.
HWND CaretOwner();
bool CaretShown();
bool CaretDrawn();

// Called by window painting around its drawing into a form surface.
void CaretPaintBegin();
void CaretPaintEnd();
struct TCaretPaintGuard {
    TCaretPaintGuard() { CaretPaintBegin(); }
    ~TCaretPaintGuard() { CaretPaintEnd(); }
    TCaretPaintGuard(const TCaretPaintGuard&) = delete;
    TCaretPaintGuard& operator=(const TCaretPaintGuard&) = delete;
};
