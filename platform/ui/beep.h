// The system beep of refused input. Headless it only counts; a display backend may
// sound it through OnMessageBeep.
#pragma once

#include <cstdint>
#include <functional>

bool MessageBeep(uint32_t Type);
// Beeps since the program started.
uint32_t MessageBeepCount();
extern std::function<void(uint32_t Type)> OnMessageBeep;
