// Framework colours as pixel records.
#include "processing/iepixelhelpers.h"

namespace {

// $00BBGGRR of a colour; system colours are taken by their low bytes for now.
uint32_t ResolveColor(TColor color) {
    return static_cast<uint32_t>(color) & 0xFFFFFF;
}

}  // namespace

TIERGBPixel TColorToRGBPixel(TColor color) {
    const uint32_t c = ResolveColor(color);
    return MakeRGBPixel(uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16));
}

uint32_t TColorToARGB(TColor color, uint8_t alpha) {
    const uint32_t c = ResolveColor(color);
    return (uint32_t(alpha) << 24) | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
