/*
 * Holds the cached core count, the fixed version answers and the clipboard opener, and retries the
 * opener.
 */
#include "core/iesysinfo.h"

#include "platform/rtl/sysinfo.h"
#include "platform/rtl/sysutils.h"

Integer ProcessorCoreCountCache = -1;
Byte WindowsVersionKind = 9;
bool IsNTPlatform = true;
std::function<bool()> IEClipboardOpener;

Integer GetProcessorCoreCount() {
    if (ProcessorCoreCountCache != -1) return ProcessorCoreCountCache;
    // Set to 1 before asking, so a zero or failed answer leaves 1 cached and the system is asked
    // only once.
    ProcessorCoreCountCache = 1;
    const Integer N = GetPhysicalCoreCount();
    if (N > 0) ProcessorCoreCountCache = N;
    return ProcessorCoreCountCache;
}

Byte GetWindowsVersionKind() { return 9; }

bool CpuHasMMX() { return CpuSupportsMMX(); }

bool OpenClipboardRetry() {
    for (int Try = 0; Try < 10; ++Try) {
        // With no opener installed, the first try succeeds.
        if (!IEClipboardOpener || IEClipboardOpener()) return true;
        Sleep(20);
    }
    return false;
}
