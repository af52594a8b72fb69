/*
 * Computes padded row lengths and whole-buffer byte sizes in 64-bit arithmetic where every product
 * and sum is checked, so a size is either exact or -1, and scales a picture to fit a box.
 * IEImageSize builds on CalcRowLength64, which builds on the two checked operations, and
 * CalcRowLength narrows the 64-bit row.
 */
#include "core/iesizes.h"

#include <algorithm>

// Example: 10 pixels of 24 bits with 32-bit alignment give 240 bits, 271 after the padding term, 8
// whole units of 32 bits, so 8 x 4 = 32 bytes.
int64_t CalcRowLength64(int64_t width, int64_t bitsPerPixel, int32_t alignment) {
    if (width < 0 || bitsPerPixel < 0 || alignment <= 0) return -1;
    int64_t bits;
    if (!IECheckedMul(width, bitsPerPixel, bits)) return -1;
    if (!IECheckedAdd(bits, alignment - 1, bits)) return -1;
    int64_t out;
    if (!IECheckedMul(bits / alignment, alignment / 8, out)) return -1;
    return out;
}

int32_t CalcRowLength(int32_t width, int32_t bitsPerPixel, int32_t alignment) {
    int64_t r = CalcRowLength64(width, bitsPerPixel, alignment);
    return (r < 0 || r > INT32_MAX) ? -1 : static_cast<int32_t>(r);
}

bool IECheckedMul(int64_t a, int64_t b, int64_t& out) {
    int64_t r;
    // The builtin computes the wrapped product and reports whether it wrapped, so out is written
    // only with an exact value.
    if (a < 0 || b < 0 || __builtin_mul_overflow(a, b, &r)) return false;
    out = r;
    return true;
}

bool IECheckedAdd(int64_t a, int64_t b, int64_t& out) {
    int64_t r;
    if (a < 0 || b < 0 || __builtin_add_overflow(a, b, &r)) return false;
    out = r;
    return true;
}

int64_t IEImageSize(int64_t width, int64_t height, int64_t bitsPerPixel, int64_t factor,
                    int32_t alignment) {
    int64_t row = CalcRowLength64(width, bitsPerPixel, alignment);
    int64_t size, total;
    if (row < 0 || !IECheckedMul(row, height, size) || !IECheckedMul(size, factor, total))
        return -1;
    return total;
}

void FitSizeKeepAspect(int32_t width, int32_t height, int32_t maxWidth, int32_t maxHeight,
                       int32_t& fittedWidth, int32_t& fittedHeight) {
    if (width == 0 || height == 0) return;
    double fx = static_cast<double>(maxWidth) / width;
    double fy = static_cast<double>(maxHeight) / height;
    // The smaller factor wins so that both sides fit: 400 x 300 into 200 x 200 gives factors 0.5
    // and 0.667, so 200 x 150; a side that truncates to 0 becomes 1.
    double factor = std::min(fx, fy);
    long double w = static_cast<long double>(width) * factor;
    long double h = static_cast<long double>(height) * factor;
    fittedWidth = std::max<int32_t>(1, static_cast<int32_t>(w));
    fittedHeight = std::max<int32_t>(1, static_cast<int32_t>(h));
}
