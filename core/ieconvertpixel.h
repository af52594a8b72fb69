// Single-pixel conversions between sRGB and the CIE L*a*b* pixel of ieCIELab images.
#pragma once

#include <cstdint>

#include "core/iepixelhelpers.h"

// One ieCIELab pixel: L* scaled to 0..255 (L* x 255 / 100), then a* and b* as signed bytes.
#pragma pack(push, 1)
struct TIECIELabPixel {
    uint8_t L;
    int8_t a;
    int8_t b;
};
#pragma pack(pop)
static_assert(sizeof(TIECIELabPixel) == 3);

// sRGB (D65) to L*a*b*; every component is truncated toward zero.
void ConvertRGBToCIELab(TIECIELabPixel& Lab, const TIERGBPixel& Color);
// L*a*b* to sRGB; every channel is rounded (halves to even) and clamped to 0..255.
void ConvertCIELabToRGB(TIERGBPixel& Color, const TIECIELabPixel& Lab);
