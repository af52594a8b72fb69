// The variance-split box quantizer: a 32 x 32 x 32 histogram of the image's colours (5
// bits per channel) is cut into boxes, always splitting the box of largest variance where
// the cut leaves the smallest summed variance; each box's mean is a palette entry and an
// inverse map gives every histogram cell its box.
#pragma once

#include <cstdint>
#include <vector>

#include "core/iepixelhelpers.h"

class TIEBitmap;

constexpr int32_t IEVarQuantMaxBoxes = 256;

struct TVarQuantBox {
    double Variance = 0;
    double Mean[3] = {};      // red, green, blue in 5-bit units
    int32_t Count = 0;
    int32_t Hist[3][32] = {};  // marginal histograms: red, green, blue
    int32_t Lo[3] = {};
    int32_t Hi[3] = {};        // exclusive
};

struct TVarQuantState {
    std::vector<int32_t> Histogram;   // cell (r, g, b) at r x 1024 + g x 32 + b
    std::vector<TVarQuantBox> Boxes;  // room for IEVarQuantMaxBoxes
    std::vector<uint8_t> InverseMap;  // box index per cell
    int64_t PixelCount = 0;
    int32_t NumColors = 0;
    int32_t NumBoxes = 0;
};

// Builds the state of an ie24RGB image (or of one whose rows are 3-byte BGR pixels) and
// writes one palette entry per box; entries beyond the number of boxes stay untouched.
// At most IEVarQuantMaxBoxes boxes are made whatever N asks.
void VarQuantCreate(TVarQuantState& State, TIEBitmap* Bitmap, TIERGBPixel* Palette, int32_t N);
void VarQuantHistogram(TVarQuantState& State, TIEBitmap* Bitmap);
void VarQuantBoxStats(const TVarQuantState& State, TVarQuantBox& Box);
void VarQuantSplitAll(TVarQuantState& State);
void VarQuantBuildInverseMap(TVarQuantState& State);
// Color is 0x00RRGGBB.
int32_t VarQuantColorIndex(const TVarQuantState& State, uint32_t Color);
