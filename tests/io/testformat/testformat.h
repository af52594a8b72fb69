// A tiny registered format for the dispatch and asynchronous tests, added the way a codec
// adds its format: this folder declares the format's row, and one call registers it.
// "TST1", width and height as little-endian words, then one grey byte per pixel. The
// reader reports progress per row and sets the abort flag on short or foreign data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "io/ieformatrow.h"

inline constexpr int32_t kTestFormat = 130;

extern const TIEFormatRow TestFormatRow;

// Registers the format (extension "TST") once per process.
void RegisterTestFormat();
std::vector<uint8_t> TestFormatBytes(uint16_t Width, uint16_t Height);
