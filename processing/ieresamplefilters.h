// Resampling filters: the kernel functions, their support radii and the contribution
// lists (integer weights scaled by 256) that the two-pass kernel resampler sums over.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ieresamplefilter.h"

using TResampleKernel = double (*)(double x);

struct TResampleFilterEntry {
    TResampleKernel Kernel;  // nullptr for the filters that are not kernel filters
    double Support;
};

double TriangleFilter(double x);
double HermiteFilter(double x);
double BellFilter(double x);
double BSplineFilter(double x);
double Lanczos3Filter(double x);
double MitchellFilter(double x);
double NearestFilter(double x);
double LinearFilter(double x);
double Sinc(double x);

// Indexed by TResampleFilter; only rfTriangle..rfLinear have a kernel.
extern const TResampleFilterEntry ResampleFilterTable[14];

bool IsKernelFilter(TResampleFilter filter);

struct TIEContribution {
    int32_t Pixel;   // source index, mirrored at the edges and clamped into the axis
    int32_t Weight;  // kernel value x 256, never 0
};

// The entries of one destination column (or row), in the order of their source positions.
using TIEContributionList = std::vector<TIEContribution>;

// One list per destination index for an axis of sourceLength -> destLength.
std::vector<TIEContributionList> BuildContributionLists(int32_t sourceLength, int32_t destLength,
                                                        TResampleFilter filter);
