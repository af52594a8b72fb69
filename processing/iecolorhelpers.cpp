// Framework colours as pixel records.
#include "core/iepixelhelpers.h"
#include "platform/gfx/color.h"

// Both converters first resolve the framework colour to its red, green and blue bytes; the packed
// form passes blue, green, red, then alpha to PackFourBytes.
TIERGBPixel TColorToRGBPixel(TColor color) {
    const TColorRef c = ColorToRGB(color);
    return MakeRGBPixel(GetRValue(c), GetGValue(c), GetBValue(c));
}

uint32_t TColorToARGB(TColor color, uint8_t alpha) {
    const TColorRef c = ColorToRGB(color);
    return PackFourBytes(GetBValue(c), GetGValue(c), GetRValue(c), alpha);
}
