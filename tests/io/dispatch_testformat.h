// A tiny registered format for the dispatch and asynchronous tests: "TST1", width and
// height as little-endian words, then one grey byte per pixel. The reader reports
// progress per row and sets the abort flag on short or foreign data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "io/iefileformats.h"

inline constexpr int32_t kTestFormat = 130;

// Registers the format (extension "TST") once per process.
void RegisterTestFormat();
std::vector<uint8_t> TestFormatBytes(uint16_t width, uint16_t height);
