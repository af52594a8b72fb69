// Converting pixel rows between the colour layouts readers and writers meet (RGB, BGR,
// CMYK, L*a*b*, grey, 16-bit RGB, YCbCr): through the parameter record's embedded
// profile into the standard sRGB profile when colour management is on, else by fixed
// arithmetic.
#pragma once

#include <cstdint>

#include "core/ieicc.h"

class TIOParamsVals;

// Applies embedded ICC profiles in row conversion; off unless a caller switches it on.
extern bool ColorManagementEnabled;

// Converts count pixels from source (sourceLayout) into dest (destLayout). Without a
// rule for the pair dest stays untouched. A layout 3 (CMYK) source is inverted in place.
void ConvertPixelRowByLayout(void* source, TIEColorLayout sourceLayout, void* dest, TIEColorLayout destLayout,
                             int32_t count, TIOParamsVals* params);

using TIEConvertPixelRowProc = void (*)(void* source, TIEColorLayout sourceLayout, void* dest,
                                        TIEColorLayout destLayout, int32_t count, TIOParamsVals* params);
// The row-conversion hook the readers and writers call; the start-up sets it to
// ConvertPixelRowByLayout, which it also holds before.
extern TIEConvertPixelRowProc ConvertPixelRow;
