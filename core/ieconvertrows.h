// Row conversions behind TIEBitmap::CopyConvertingPixelFormat: one source row into one
// destination row of another pixel format, for the pairs that convert directly.
#pragma once

#include <cstdint>

#include "core/iebitmap.h"
#include "core/iepixelhelpers.h"

class TIEQuantizer;

// What a row conversion needs beside the two rows; filled once per image conversion.
struct TIERowConversionContext {
    const TIERGBPixel* SourcePalette = nullptr;  // the 256 entries of an ie8p source
    int32_t WeightR = 21, WeightG = 71, WeightB = 8;  // grey weights, read once per image
    double DisplayRangeMin = 0, DisplayRangeMax = 0;  // of an ie24RGB destination of ie16g
    const TIEQuantizer* Quantizer = nullptr;          // ie24RGB -> ie8p
};

// src and dst are rows of width pixels; y is the row number (the dither pattern needs it).
using TIERowConverter = void (*)(const uint8_t* src, uint8_t* dst, int32_t width, int32_t y,
                                 const TIERowConversionContext& ctx);

// The direct conversion from one format to another, or nullptr when the pair goes through
// ie24RGB (or does not convert). Conversions to ie1g are the ordered dither.
TIERowConverter FindRowConverter(TIEPixelFormat from, TIEPixelFormat to);

// The 8 x 8 ordered-dither matrix, values 0..63, indexed [(x mod 8) x 8 + (y mod 8)].
extern const uint8_t IEDitherMatrix[64];
