// TIEQuantizer: a palette of at most N colours for an image, and the mapping of colours
// to its indices. A palette image gives its own palette, a grey image a ramp, a colour
// image with no more than N colours exactly those; others go through the NeuQuant network
// or the variance-split box quantizer, as IEQuantizerMethod chooses.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/iepixelhelpers.h"

class TIEBitmap;
struct TNeuQuantState;
struct TVarQuantState;

// -1 automatic, 0 NeuQuant, 1 variance split (set at start-up to -1).
extern int32_t IEQuantizerMethod;
// -1: the NeuQuant sampling factor follows the pixel count; 0..100 a quality.
extern int32_t IEQuantizerQuality;

class TIEQuantizer {
public:
    // Fills Palette (room for N entries) and prepares ColorIndex.
    TIEQuantizer(TIEBitmap* Bitmap, TIERGBPixel* Palette, int32_t N);
    ~TIEQuantizer();
    TIEQuantizer(const TIEQuantizer&) = delete;
    TIEQuantizer& operator=(const TIEQuantizer&) = delete;

    // The palette index of a colour; -1 for a colour outside an exact palette.
    int32_t ColorIndex(const TIERGBPixel& Color) const;

    TIEBitmap* Bitmap;
    int32_t NumColors;
    bool IsGray;
    int32_t Method = 0;  // 0 NeuQuant, 1 variance split
    // The state of the method that built the palette (one of them, or none).
    std::unique_ptr<TNeuQuantState> State;
    std::unique_ptr<TVarQuantState> VarState;
    // The distinct colours of the image in order of first appearance, when they fit.
    std::vector<TIERGBPixel> ExactPalette;

private:
    bool CollectExactPalette();
    std::unordered_map<uint32_t, int32_t> exactIndex_;
    std::vector<TIERGBPixel> ownPalette_;  // of an ie8p image, searched by ColorIndex
};

// The NeuQuant sampling factor: 1 below 2000 pixels, else (pixels - 2000) x 13 / 148000 + 2
// rounded, within 1..30; a quality q in 0..100 gives 1 + Trunc((100 - q) / 100 x 29).
int32_t NeuQuantSampleFactor(int64_t pixels, int32_t quality);

// The stride (in pixels) of NeuQuant's walk through an image of `pixels` pixels whose
// learning phases last `delta` samples: the first of the primes 499, 491, 487 that does
// not divide the byte length, else 503. When one pass at that stride would outlast a
// phase (large images), each phase would train on one band of rows only and the network
// would forget the rest: a stride of about 0.618 of the image, sharing no factor with it,
// spreads every phase over the whole picture instead.
int64_t NeuQuantSampleStep(int64_t pixels, int64_t delta);
