// Single-pixel conversions between RGB and the inverted CMYK bytes of ieCMYK images
// (255 = no ink). With CMYKThroughICC on (the library start-up switches it on) they go
// through the built-in CMYK profile and the standard sRGB profile; otherwise, or when
// those cannot be had, through plain arithmetic.
#pragma once

#include <cstdint>

#include "core/iepixelhelpers.h"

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

class TIEICC;

// Converts single CMYK pixels through the colour profiles (True after start-up).
extern bool CMYKThroughICC;

// RGB is $00RRGGBB. Arithmetic: K' is the largest channel (1 for black), each of C', M',
// Y' its channel x 255 div K'.
TCMYK RGBToCMYKPixel(int32_t RGB);
// Arithmetic: red = C' x K' div 255, green = M' x K' div 255, blue = Y' x K' div 255.
void CMYKToRGBPixel(const TCMYK& CMYK, TIERGBPixel& RGB);

// Whole rows the way the single-pixel routines convert each pixel, in one pass: inverted
// CMYK to blue, green, red and back. False (nothing written) when the profiles are off or
// cannot be had; the caller then converts pixel by pixel.
bool CMYKRowToBGRThroughProfiles(const void* CMYK, void* BGR, int32_t Count);
bool BGRRowToCMYKThroughProfiles(const void* BGR, void* CMYK, int32_t Count);

// Makes the CMYK and the sRGB profile objects and their two transforms on first use;
// False when the built-in profile cannot be opened (the first time only).
bool InitCMYKTransforms();
// Frees both profile objects (library shut-down); the next use makes them again.
void FreeCMYKTransforms();
// The two profile objects, nil until InitCMYKTransforms made them.
TIEICC* CMYKProfileObject();
TIEICC* RGBProfileObject();
