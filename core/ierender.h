// Types of the scaled drawing of one image into a 24-bit image: the caches a caller may
// keep between draws and the arguments every row renderer receives.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ieblendops.h"

class TIEBitmap;

// Row addresses of a destination (row 0 = top).
using TIERowCache = std::vector<uint8_t*>;
// Source column (or row) of each destination column (or row), indexed by the destination
// coordinate itself.
using TIEPositionTable = std::vector<int32_t>;

struct TIERenderParams {
    // The destination's row addresses, or nullptr when its rows are fetched one at a time
    // (a destination stored in a temporary file).
    const TIERowCache* DestRows = nullptr;
    TIEBitmap* Dest = nullptr;
    uint8_t BlendOperation = iboNormal;
    bool CopyEqualRows = false;
    int64_t YStep = 16384;  // 16.14 fixed point, 16384 = one source pixel per destination pixel
    int64_t XStep = 16384;
    int32_t LastRow = -1;
    int32_t FirstRow = 0;
    int32_t LastColumn = -1;
    int32_t FirstColumn = 0;
    int32_t DestX = 0;
    int32_t DestY = 0;
    int32_t SourceX = 0;
    int32_t SourceY = 0;
    // nullptr when no tables were built (24-bit unscaled copy of row pieces).
    const TIEPositionTable* RowTable = nullptr;
    const TIEPositionTable* ColumnTable = nullptr;
    // Transparent forms only.
    bool UseAlpha = false;
    int32_t Transparency = 255;
};
