// Sets the readers' pixel limit for one test and puts the previous one back.
#pragma once

#include <cstdint>

#include "core/iepixellimit.h"

class PixelLimitScope {
public:
    explicit PixelLimitScope(int64_t Pixels) : Saved(IEMaxImagePixels.exchange(Pixels)) {}
    ~PixelLimitScope() { IEMaxImagePixels = Saved; }
    PixelLimitScope(const PixelLimitScope&) = delete;
    PixelLimitScope& operator=(const PixelLimitScope&) = delete;

private:
    int64_t Saved;
};
