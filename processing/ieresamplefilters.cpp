/*
 * Defines the kernel functions, a table of each filter's kernel and support radius, and the
 * builder of integer contribution lists for one axis. BuildContributionLists maps every
 * destination index to a centre in source coordinates and evaluates the kernel over the span the
 * support covers, stretching the kernel when reducing. It stores weights scaled by 256, with
 * source indices mirrored at the edges. Filters outside rfTriangle..rfLinear have no kernel and
 * get empty lists.
 */
#include "processing/ieresamplefilters.h"

#include <cmath>
#include <numbers>

double TriangleFilter(double x)
{
    const double a = std::fabs(x);
    return a < 1.0 ? 1.0 - a : 0.0;
}

double HermiteFilter(double x)
{
    const double a = std::fabs(x);
    return a < 1.0 ? (2.0 * a - 3.0) * a * a + 1.0 : 0.0;
}

double BellFilter(double x)
{
    const double a = std::fabs(x);
    if (a < 0.5) return 0.75 - a * a;
    if (a < 1.5) return 0.5 * (a - 1.5) * (a - 1.5);
    return 0.0;
}

double BSplineFilter(double x)
{
    const double a = std::fabs(x);
    if (a < 1.0) return a * a * a / 2.0 - a * a + 2.0 / 3.0;
    if (a < 2.0) {
        const double t = 2.0 - a;
        return t * t * t / 6.0;
    }
    return 0.0;
}

double Sinc(double x)
{
    if (x == 0.0) return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double Lanczos3Filter(double x)
{
    const double a = std::fabs(x);
    return a < 3.0 ? Sinc(a) * Sinc(a / 3.0) : 0.0;
}

double MitchellFilter(double x)
{
    const double a = std::fabs(x);
    const double a2 = a * a;
    const double a3 = a2 * a;
    // The Mitchell–Netravali cubic with B = C = 1/3, as two polynomial pieces divided by 6.
    if (a < 1.0) return (7.0 * a3 - 12.0 * a2 + 16.0 / 3.0) / 6.0;
    if (a < 2.0) return (-(7.0 / 3.0) * a3 + 12.0 * a2 - 20.0 * a + 32.0 / 3.0) / 6.0;
    return 0.0;
}

double NearestFilter(double x)
{
    // Half-open, so a point exactly midway between two samples counts for only one of them.
    return (x > -0.5 && x <= 0.5) ? 1.0 : 0.0;
}

double LinearFilter(double x)
{
    if (x >= -1.0 && x < 0.0) return x + 1.0;
    if (x >= 0.0 && x < 1.0) return 1.0 - x;
    return 0.0;
}

// Entries must stay in TResampleFilter order. Support is the kernel radius in source pixels at
// scale 1 or more, widened by 1 / scale when reducing.
const TResampleFilterEntry ResampleFilterTable[14] = {
    {nullptr, 0.0},          // rfNone
    {TriangleFilter, 1.0},   // rfTriangle
    {HermiteFilter, 1.0},    // rfHermite
    {BellFilter, 1.5},       // rfBell
    {BSplineFilter, 2.0},    // rfBSpline
    {Lanczos3Filter, 3.0},   // rfLanczos3
    {MitchellFilter, 2.0},   // rfMitchell
    {NearestFilter, 1.0},    // rfNearest
    {LinearFilter, 1.0},     // rfLinear
    {nullptr, 0.0},          // rfFastLinear
    {nullptr, 0.0},          // rfBilinear
    {nullptr, 0.0},          // rfBicubic
    {nullptr, 0.0},          // rfProjectBW
    {nullptr, 0.0},          // rfProjectWB
};

bool IsKernelFilter(TResampleFilter filter)
{
    // Relies on the kernel filters being contiguous from rfTriangle to rfLinear in the
    // enumeration.
    return filter >= rfTriangle && filter <= rfLinear;
}

namespace {

// Integer part toward minus / plus infinity, as the pixel helpers define them.
int32_t FloorToInt(double x)
{
    return static_cast<int32_t>(std::floor(x));
}

int32_t CeilToInt(double x)
{
    return static_cast<int32_t>(std::ceil(x));
}

int32_t RoundHalfEven(double x)
{
    // Under the default rounding mode, halves round to even: 0.5 gives 0 and 1.5 gives 2, so a
    // weight of exactly half a unit is dropped.
    return static_cast<int32_t>(std::nearbyint(x));
}

int32_t MirrorIndex(int32_t j, int32_t length)
{
    // Reflects off each end without repeating the edge sample, then clamps. With length 5, j = -2
    // gives 2, j = 6 gives 3, and j = -7 gives 7, clamped to 4.
    int32_t k = j;
    if (j < 0)
        k = -j;
    else if (j >= length)
        k = 2 * length - 1 - j;
    if (k < 0) k = 0;
    if (k > length - 1) k = length - 1;
    return k;
}

}  // namespace

std::vector<TIEContributionList> BuildContributionLists(int32_t sourceLength, int32_t destLength,
                                                        TResampleFilter filter)
{
    // There is one list per destination index even when nothing is built, so callers may index
    // every destination row or column.
    std::vector<TIEContributionList> lists(destLength > 0 ? destLength : 0);
    if (!IsKernelFilter(filter) || sourceLength < 1 || destLength < 1) return lists;
    const TResampleKernel kernel = ResampleFilterTable[filter].Kernel;
    const double support = ResampleFilterTable[filter].Support;

    // With S or D of 1 the plain ratio; otherwise the ends of both axes meet exactly.
    const double scale = (sourceLength == 1 || destLength == 1)
                             ? static_cast<double>(destLength) / sourceLength
                             : static_cast<double>(destLength - 1) / (sourceLength - 1);
    // With S = 4 and D = 7 the scale is 6 / 3 = 2, so destination 6 centres on source 3, the last
    // one.
    const bool reducing = scale < 1.0;
    // When reducing, the kernel is stretched by f = 1 / scale and its values are multiplied by
    // scale, so the weights still sum near 256. For the triangle from 5 to 3, scale is 0.5, f is 2
    // and width is 2; destination 1 centres on source 2 and gets weights 64, 128 and 64 on sources
    // 1 to 3.
    const double width = reducing ? support / scale : support;
    const double f = 1.0 / scale;

    for (int32_t i = 0; i < destLength; ++i) {
        TIEContributionList& list = lists[i];
        list.reserve(static_cast<size_t>(2.0 * width + 3.0));
        const double center = i / scale;
        const int32_t left = FloorToInt(center - width);
        const int32_t right = CeilToInt(center + width);
        for (int32_t j = left; j <= right; ++j) {
            const int32_t weight = reducing ? RoundHalfEven(kernel((center - j) / f) * 256.0 / f)
                                            : RoundHalfEven(kernel(center - j) * 256.0);
            // Enlarging from 2 to 3 with the triangle gives centre 0.5 for destination 1, with
            // weights 128 on sources 0 and 1. Its outer candidates -1 and 2 weigh 0 and are
            // skipped.
            if (weight == 0) continue;
            list.push_back({MirrorIndex(j, sourceLength), weight});
        }
    }
    return lists;
}
