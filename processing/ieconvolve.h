// 3 by 3 convolution of grey images (ie8g, also every alpha channel) and the nine
// predefined kernels built at the library's start-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/classes.h"

class TIEBitmap;

// The nine weights row by row (upper-left first), then the divisor.
using FilterKernel3x3 = std::array<int32_t, 10>;

// Copies of the predefined kernels and their names, index for index: "None", "Blur",
// "Edges", "Emboss", "High Pass 1" .. "High Pass 3", "Low Pass 1", "Low Pass 2".
// Empty until BuildPredefinedFilters and again after FreePredefinedFilters.
extern std::vector<FilterKernel3x3> PredefinedFilters;
extern TStringList PredefinedFilterNames;
void BuildPredefinedFilters();
void FreePredefinedFilters();

// The kernel of PredefinedFilters' index `index` from the built-in table, whether or not
// the lists are built; false for an index outside 0..8.
bool GetPredefinedFilter(int32_t index, FilterKernel3x3& kernel);

// Convolves columns left..rightLimit-1 and rows top..bottomLimit-1 (limits cut to the
// image) of an ie8g image: |sum| div divisor (0 counts as 1), clamped to 0..255;
// neighbours outside the image repeat the edge pixels. Other formats are left alone.
void Convolve3x3(TIEBitmap* image, const FilterKernel3x3& kernel, int32_t left, int32_t top, int32_t rightLimit,
                 int32_t bottomLimit);
