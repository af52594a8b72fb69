/*
 * Converts one YCbCr triple to RGB, clamping each channel through TruncClamp.
 */
#include "core/ieycbcr.h"

namespace {

uint8_t TruncClamp(double v) {
    if (v <= 0) return 0;  // truncation toward zero keeps (-1, 0) at 0 as well
    if (v >= 255) return 255;
    return static_cast<uint8_t>(v);
}

}  // namespace

void ConvertYCbCrToRGB(TIERGBPixel& pixel, int32_t Y, int32_t Cb, int32_t Cr) {
    // Example: Y=100, Cr=200 gives 100+1.402*72=200.944, stored as 200.
    pixel.r = TruncClamp(Y + 1.402 * (Cr - 128));
    pixel.g = TruncClamp(Y - 0.34414 * (Cb - 128) - 0.71414 * (Cr - 128));
    pixel.b = TruncClamp(Y + 1.772 * (Cb - 128));
}
