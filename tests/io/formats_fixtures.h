// Pictures for the codec-connection, conversion and bad-input tests: drawn by a formula,
// written as PPM and turned into JPEG, PNG or BMP files by ImageMagick, and compared
// with what a load left in a container.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tests/io/pdf_testimages.h"

class TIEBitmap;

namespace formatstest {

using ColorFn = std::function<pdftest::RGB(int32_t, int32_t)>;

// Smooth enough for JPEG to keep every pixel close; distinct per picture by Seed
// (0 to 6, pictures up to 37 x 23).
ColorFn Smooth(int32_t Seed);

// A binary PPM of W x H pixels.
void WritePPM(const std::string& Path, int32_t W, int32_t H, const ColorFn& Color);

// Writes the picture as Path with /usr/bin/convert (the extension, or an ImageMagick
// "FORMAT:" prefix in Target, picks the format); false when the tool failed.
bool ConvertPicture(const std::string& WorkDir, const std::string& Target, int32_t W, int32_t H,
                    const ColorFn& Color);

// The largest channel difference between the container and the picture; a size
// mismatch gives 1000.
int32_t MaxDifference(TIEBitmap& Bitmap, int32_t W, int32_t H, const ColorFn& Color);
int32_t MaxDifference(const pdftest::Raster& Raster, int32_t W, int32_t H, const ColorFn& Color);

}  // namespace formatstest
