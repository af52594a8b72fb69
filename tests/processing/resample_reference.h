// Straightforward re-statements of the scaling rules, written for the tests from the
// kernel formulas and the integer rules (not from the library's tables), on plain
// vectors of 8-bit samples.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

namespace resampleref {

// Samples are held as int in row-major order with channels interleaved, so (x, y, c) is element (y
// * w + x) * channels + c. For example, (1, 0, 2) in a 2-wide three-channel plane is element 5.
// The size_t cast keeps the product from overflowing int.
struct Plane {
    int w = 0, h = 0, channels = 1;
    std::vector<int> v;  // row-major, channels interleaved
    int& at(int x, int y, int c) { return v[(static_cast<size_t>(y) * w + x) * channels + c]; }
    int at(int x, int y, int c) const { return v[(static_cast<size_t>(y) * w + x) * channels + c]; }
};

inline Plane MakePlane(int w, int h, int channels)
{
    Plane p;
    p.w = w;
    p.h = h;
    p.channels = channels;
    p.v.assign(static_cast<size_t>(w) * h * channels, 0);
    return p;
}

// f gives the kernel value at a distance measured in source pixels. support is the radius that
// Contributions walks on each side of a centre, before it widens that radius for reduction.
struct Kernel {
    std::function<double(double)> f;
    double support;
};

// The kernel functions as their formulas read.
inline Kernel KernelOf(int filter)
{
    const double pi = std::numbers::pi;
    auto sinc = [pi](double x) { return x == 0 ? 1.0 : std::sin(pi * x) / (pi * x); };
    // The numbers are the same integers the tests cast to the library's filter type. Any other
    // value gives a kernel that is 0 everywhere, with support 0.
    switch (filter) {
    case 1: return {[](double x) { double a = std::abs(x); return a < 1 ? 1 - a : 0.0; }, 1.0};
    case 2: return {[](double x) { double a = std::abs(x); return a < 1 ? (2 * a - 3) * a * a + 1 : 0.0; }, 1.0};
    case 3:
        return {[](double x) {
                    double a = std::abs(x);
                    if (a < 0.5) return 0.75 - a * a;
                    if (a < 1.5) return 0.5 * std::pow(a - 1.5, 2);
                    return 0.0;
                },
                1.5};
    case 4:
        return {[](double x) {
                    double a = std::abs(x);
                    if (a < 1) return std::pow(a, 3) / 2 - a * a + 2.0 / 3;
                    if (a < 2) return std::pow(2 - a, 3) / 6;
                    return 0.0;
                },
                2.0};
    case 5: return {[sinc](double x) { double a = std::abs(x); return a < 3 ? sinc(a) * sinc(a / 3) : 0.0; }, 3.0};
    case 6:
        return {[](double x) {
                    double a = std::abs(x);
                    if (a < 1) return (7 * std::pow(a, 3) - 12 * a * a + 16.0 / 3) / 6;
                    if (a < 2) return (-(7.0 / 3) * std::pow(a, 3) + 12 * a * a - 20 * a + 32.0 / 3) / 6;
                    return 0.0;
                },
                2.0};
    // The box is half-open, so x = 0.5 counts and x = -0.5 does not, and a centre exactly between
    // two pixels takes only one of them.
    case 7: return {[](double x) { return (x > -0.5 && x <= 0.5) ? 1.0 : 0.0; }, 1.0};
    case 8:
        return {[](double x) {
                    // This one is also half-open: x = -1 and x = 1 both give 0, and x = 0 gives 1
                    // from the second branch.
                    if (x >= -1 && x < 0) return x + 1;
                    if (x >= 0 && x < 1) return 1 - x;
                    return 0.0;
                },
                1.0};
    default: return {[](double) { return 0.0; }, 0.0};
    }
}

struct Entry {
    int pixel;
    int weight;
};

// For each destination index, builds the list of source pixels it reads and their weights scaled
// by 256. With S and D both above 1 the scale is (D - 1) / (S - 1), which lines up the first and
// last pixels. For example, S = 2 and D = 3 give scale 2, so index 2 centres on source 1.
inline std::vector<std::vector<Entry>> Contributions(int S, int D, const Kernel& k)
{
    std::vector<std::vector<Entry>> lists(D);
    const double scale = (S == 1 || D == 1) ? double(D) / S : double(D - 1) / (S - 1);
    for (int i = 0; i < D; ++i) {
        const double c = i / scale;
        // When reducing, the kernel is widened by 1/scale and its values are divided by 1/scale.
        // For example, S = 9 and D = 4 give scale 0.375, so a triangle reaches 2.67 source pixels
        // on each side.
        const double width = scale < 1 ? k.support / scale : k.support;
        for (int j = int(std::floor(c - width)); j <= int(std::ceil(c + width)); ++j) {
            const double f = 1 / scale;
            double value = scale < 1 ? k.f((c - j) / f) * 256 / f : k.f(c - j) * 256;
            // Weights are rounded to integers and zero weights are dropped, so a destination's
            // list can end up empty.
            int weight = int(std::nearbyint(value));
            if (weight == 0) continue;
            // Indices outside the row are mirrored about the edge (-1 reads 1, S reads S - 1) and
            // then clamped for narrow rows. For example, with S = 2, j = -3 mirrors to 3 and is
            // clamped to 1.
            int src = j < 0 ? -j : (j >= S ? 2 * S - 1 - j : j);
            src = std::min(std::max(src, 0), S - 1);
            lists[i].push_back({src, weight});
        }
    }
    return lists;
}

// Divides by the weight sum, or by 256 when the weights cancel or the list is empty, then clamps
// to 0..255. Integer division truncates, so a sum of -300 over 256 gives -1, which is clamped to
// 0.
inline int DivClamp(long sum, long wsum)
{
    long q = wsum != 0 ? sum / wsum : sum / 256;
    return int(std::min(255L, std::max(0L, q)));
}

// Two kernel passes (horizontal, then vertical), per channel.
inline Plane Kernel2Pass(const Plane& src, int dw, int dh, int filter)
{
    const Kernel k = KernelOf(filter);
    const auto hl = Contributions(src.w, dw, k);
    const auto vl = Contributions(src.h, dh, k);
    Plane mid = MakePlane(dw, src.h, src.channels);
    for (int y = 0; y < src.h; ++y)
        for (int i = 0; i < dw; ++i)
            for (int c = 0; c < src.channels; ++c) {
                long s = 0, ws = 0;
                for (const Entry& e : hl[i]) {
                    s += long(e.weight) * src.at(e.pixel, y, c);
                    ws += e.weight;
                }
                mid.at(i, y, c) = DivClamp(s, ws);
            }
    Plane out = MakePlane(dw, dh, src.channels);
    for (int kk = 0; kk < dh; ++kk)
        for (int i = 0; i < dw; ++i)
            for (int c = 0; c < src.channels; ++c) {
                long s = 0, ws = 0;
                for (const Entry& e : vl[kk]) {
                    s += long(e.weight) * mid.at(i, e.pixel, c);
                    ws += e.weight;
                }
                out.at(i, kk, c) = DivClamp(s, ws);
            }
    return out;
}

// Fast linear scaling with 17 fractional bits; `alwaysLinear` is the 1-bit variant.
inline Plane FastLinear(const Plane& src, int dw, int dh, bool alwaysLinear)
{
    const double xs = double(dw) / src.w, ys = double(dh) / src.h;
    Plane mid = MakePlane(dw, src.h, src.channels);
    for (int y = 0; y < src.h; ++y)
        for (int j = 0; j < dw; ++j) {
            const double f = j / xs;
            const int q = int(f);
            // 131072 is 2 to the 17th, and the fraction is truncated. For example, j = 1 at xs =
            // 1.5 gives f = 0.667, q = 0 and frac = 87381.
            const long frac = long((f - q) * 131072);
            const int last = int(std::min(j + 1, dw - 1) / xs + 1e-10);
            for (int c = 0; c < src.channels; ++c) {
                // When enlarging, or with alwaysLinear, this interpolates between q and q + 1.
                // Otherwise it takes the truncated plain mean of source columns q..last.
                if (alwaysLinear || xs > 1) {
                    const long a = src.at(q, y, c), b = src.at(std::min(q + 1, src.w - 1), y, c);
                    // floor rounds negative steps down. For example, a = 1 and b = 0 at half a
                    // step give floor(-0.5) = -1, so the result is 0.
                    mid.at(j, y, c) = int(a + long(std::floor(double((b - a) * frac) / 131072)));
                } else {
                    long s = 0;
                    for (int x = q; x <= last; ++x) s += src.at(x, y, c);
                    mid.at(j, y, c) = int(s / (last - q + 1));
                }
            }
        }
    Plane out = MakePlane(dw, dh, src.channels);
    for (int k = 0; k < dh; ++k)
        for (int i = 0; i < dw; ++i)
            for (int c = 0; c < src.channels; ++c) {
                if (alwaysLinear || ys > 1) {
                    const double g = k / ys;
                    const int r0 = int(g);
                    const long frac = long((g - r0) * 131072);
                    const int r1 = r0 + 1 < src.h ? r0 + 1 : r0;
                    const long a = mid.at(i, r0, c), b = mid.at(i, r1, c);
                    out.at(i, k, c) = int(a + long(std::floor(double((b - a) * frac) / 131072)));
                } else {
                    const int first = int(k / ys), last = int(std::min(k + 1, dh - 1) / ys);
                    long s = 0;
                    for (int r = first; r <= last; ++r) s += mid.at(i, r, c);
                    out.at(i, k, c) = int(s / (last - first + 1));
                }
            }
    return out;
}

}  // namespace resampleref
