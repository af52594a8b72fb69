/*
 * Answers metric queries: screen width and height come from the backend, scroll bars, borders and
 * edges get fixed sizes, and every other index gets 0.
 */
#include "platform/ui/sysmetrics.h"

#include "platform/ui/backend.h"

int32_t GetSystemMetrics(int32_t Index)
{
    switch (Index) {
    case SM_CXSCREEN: return UIBackend().ScreenSize().cx;
    case SM_CYSCREEN: return UIBackend().ScreenSize().cy;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL: return 16;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    default: return 0;
    }
}
