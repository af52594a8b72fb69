/*
 * Counts every beep atomically and passes its type on to OnMessageBeep when a handler is set.
 */
#include "platform/ui/beep.h"

#include <atomic>

namespace {
std::atomic<uint32_t> GBeeps{0};
}

std::function<void(uint32_t Type)> OnMessageBeep;

bool MessageBeep(uint32_t Type)
{
    ++GBeeps;
    if (OnMessageBeep) OnMessageBeep(Type);
    return true;
}

uint32_t MessageBeepCount() { return GBeeps.load(); }
