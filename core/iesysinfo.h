// Questions to the system: processor cores, the version family, MMX, and the clipboard.
#pragma once

#include <functional>

#include "platform/rtl/types.h"

// The result of GetProcessorCoreCount; -1 until first computed (start-up resets it).
extern Integer ProcessorCoreCountCache;
// Physical processor cores, counted once and cached; 1 when the system does not say.
Integer GetProcessorCoreCount();

// The version family of the original platform: 0..2 the old consumer line, 3..8 the NT
// line up to its seventh release, 9 anything newer. This platform answers 9, as a
// current NT-line system does, so every NT-only path (wide names, the larger dialog
// record) is taken. Start-up copies the answer into WindowsVersionKind.
Byte GetWindowsVersionKind();
extern Byte WindowsVersionKind;
extern bool IsNTPlatform;  // WindowsVersionKind > 2

// True when the processor reports MMX (never off x86).
bool CpuHasMMX();

// Opens the clipboard with up to 10 tries, 20 ms apart after each failure; true as soon
// as one try succeeds (the caller closes it). A try is IEClipboardOpener, which the user
// interface layer installs; without one the in-process clipboard is always free.
bool OpenClipboardRetry();
extern std::function<bool()> IEClipboardOpener;
