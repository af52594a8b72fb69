#include "core/ieconvertcmyk.h"

#include <algorithm>

TCMYK RGBToCMYKPixel(int32_t RGB) {
    const uint32_t r = (static_cast<uint32_t>(RGB) >> 16) & 0xFF;
    const uint32_t g = (static_cast<uint32_t>(RGB) >> 8) & 0xFF;
    const uint32_t b = static_cast<uint32_t>(RGB) & 0xFF;
    uint32_t k = std::max({r, g, b});
    if (k == 0) k = 1;
    return TCMYK{static_cast<uint8_t>(r * 255 / k), static_cast<uint8_t>(g * 255 / k),
                 static_cast<uint8_t>(b * 255 / k), static_cast<uint8_t>(k)};
}

void CMYKToRGBPixel(const TCMYK& CMYK, TIERGBPixel& RGB) {
    RGB.r = static_cast<uint8_t>(CMYK.c * CMYK.k / 255);
    RGB.g = static_cast<uint8_t>(CMYK.m * CMYK.k / 255);
    RGB.b = static_cast<uint8_t>(CMYK.y * CMYK.k / 255);
}
