// Single-pixel conversions between RGB and the inverted CMYK bytes of ieCMYK images
// (255 = no ink). This is the plain arithmetic; the colour-profile path of the
// colour-layout row conversion is to take these names over.
#pragma once

#include <cstdint>

#include "processing/iepixelhelpers.h"

// Four bytes C, M, Y, K in inverted form, in this memory order (C is the lowest byte).
#pragma pack(push, 1)
struct TCMYK {
    uint8_t c;
    uint8_t m;
    uint8_t y;
    uint8_t k;
};
#pragma pack(pop)
static_assert(sizeof(TCMYK) == 4);

// RGB is $00RRGGBB. K' is the largest channel (1 for black), each of C', M', Y' its
// channel x 255 div K'.
TCMYK RGBToCMYKPixel(int32_t RGB);
// red = C' x K' div 255, green = M' x K' div 255, blue = Y' x K' div 255.
void CMYKToRGBPixel(const TCMYK& CMYK, TIERGBPixel& RGB);
