// Separable Gaussian blur with integer weights (16 fractional bits) of grey and 24-bit
// images, of rectangles of grey images, and of single rows.
#pragma once

#include <cstdint>

#include "core/ieprogress.h"

class TIEBitmap;
class TObject;

struct GaussianKernel {
    // Effective radius 1..100: the taps run from -R to +R.
    uint8_t R = 1;
    // Offsets -100..100 at indices 0..200.
    double Weights[201] = {};
    // The same weights scaled to a sum of about 65536.
    int32_t IntWeights[201] = {};
};

// Weights exp(-(k/sigma)^2 / 2); a sigma that is not above 0 gives the identity kernel.
void BuildGaussianKernel(GaussianKernel& kernel, double sigma);

// One-dimensional blur of count bytes, or count 3-byte pixels (each channel alone); the
// edge pixels repeat beyond the ends. Source and dest may be the same buffer.
void BlurRow8(const GaussianKernel& kernel, const uint8_t* source, uint8_t* dest, int32_t count);
void BlurRow24(const GaussianKernel& kernel, const uint8_t* source, uint8_t* dest, int32_t count);

// Blurs a whole ie8g or ie24RGB image (other formats and sigma <= 0 are left as they are),
// reporting progress per row of the first pass and per column of the second.
void GaussianBlur(TIEBitmap* image, TObject* sender, const TIEProgressEvent& onProgress, double sigma);

// Blurs the inclusive rectangle of an ie8g image, clamped into it, as a picture of its own
// (its border pixels repeat beyond it).
void GaussianBlurGray8(TIEBitmap* image, int32_t left, int32_t top, int32_t right, int32_t bottom, double sigma);
