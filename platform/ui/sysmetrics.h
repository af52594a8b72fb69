// Sizes of the classic window elements (scroll bars, edges, borders) that controls lay
// themselves out with; the classic scheme at 96 DPI.
#pragma once

#include <cstdint>

enum : int32_t {
    SM_CXSCREEN = 0,
    SM_CYSCREEN = 1,
    SM_CXVSCROLL = 2,
    SM_CYHSCROLL = 3,
    SM_CXBORDER = 5,
    SM_CYBORDER = 6,
    SM_CYVTHUMB = 9,
    SM_CXHTHUMB = 10,
    SM_CYVSCROLL = 20,
    SM_CXHSCROLL = 21,
    SM_CXEDGE = 45,
    SM_CYEDGE = 46,
};

// The size asked for; 0 for an index this layer does not know.
int32_t GetSystemMetrics(int32_t Index);
