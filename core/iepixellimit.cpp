#include "core/iepixellimit.h"

std::atomic<int64_t> IEMaxImagePixels{kIEDefaultMaxImagePixels};

bool IEImageSizeAllowed(int64_t Width, int64_t Height)
{
    if (Width <= 0 || Height <= 0) return false;
    const int64_t Limit = IEMaxImagePixels.load(std::memory_order_relaxed);
    if (Limit <= 0) return true;
    // Width alone beyond the limit also keeps the product from overflowing.
    return Width <= Limit && Height <= Limit / Width;
}
