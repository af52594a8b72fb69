// Straightforward reference forms of the neighbourhood operations, written for the tests
// only: direct sums with clamped indices, no tables, no padding, no strips.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/iebitmap.h"

namespace blurref {

// The used bytes of every row of an 8-bit-per-sample image, channels interleaved.
struct Plane {
    int32_t w = 0, h = 0, bpp = 1;
    std::vector<uint8_t> px;
    uint8_t& at(int32_t x, int32_t y, int32_t c = 0) { return px[(size_t(y) * w + x) * bpp + c]; }
    uint8_t at(int32_t x, int32_t y, int32_t c = 0) const { return px[(size_t(y) * w + x) * bpp + c]; }
    bool operator==(const Plane&) const = default;
};

inline Plane Read(TIEBitmap& b) {
    Plane p{b.GetWidth(), b.GetHeight(), b.GetPixelFormat() == ie24RGB ? 3 : 1, {}};
    for (int32_t y = 0; y < p.h; ++y) {
        const auto* row = static_cast<const uint8_t*>(b.GetScanline(y));
        p.px.insert(p.px.end(), row, row + size_t(p.w) * p.bpp);
    }
    return p;
}

inline void Write(TIEBitmap& b, const Plane& p) {
    for (int32_t y = 0; y < p.h; ++y)
        std::memcpy(b.GetScanline(y), &p.px[size_t(y) * p.w * p.bpp], size_t(p.w) * p.bpp);
}

// An image of the format filled with a deterministic jumble of values.
inline void Jumble(TIEBitmap& b, uint32_t seed) {
    Plane p{b.GetWidth(), b.GetHeight(), b.GetPixelFormat() == ie24RGB ? 3 : 1, {}};
    p.px.resize(size_t(p.w) * p.h * p.bpp);
    for (uint8_t& v : p.px) {
        seed = seed * 1103515245u + 12345u;
        v = uint8_t(seed >> 23);
    }
    Write(b, p);
}

// Integer Gaussian weights for offsets -100..100 (index k + 100) and the effective radius.
struct Kernel {
    std::vector<int64_t> w = std::vector<int64_t>(201);
    int32_t R = 100;
};

inline Kernel GaussKernel(double sigma) {
    Kernel k;
    long double sum = 0;
    std::vector<long double> d(201);
    for (int32_t i = -100; i <= 100; ++i) {
        d[i + 100] = static_cast<double>(std::exp(-0.5L * (i / (long double)sigma) * (i / (long double)sigma)));
        sum += d[i + 100];
    }
    for (int32_t i = 0; i < 201; ++i) k.w[i] = std::llrint(d[i] * 65536 / sum);  // halves to even
    while (k.R > 1 && k.w[100 - k.R] == 0 && k.w[100 + k.R] == 0) --k.R;
    return k;
}

// One line of n samples, `stride` apart, blurred with the edge samples repeated.
inline void BlurLine(const Kernel& k, uint8_t* first, int32_t n, int32_t stride) {
    std::vector<uint8_t> in(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) in[i] = first[size_t(i) * stride];
    for (int32_t x = 0; x < n; ++x) {
        uint64_t sum = 32768;
        for (int32_t t = -k.R; t <= k.R; ++t) sum += uint64_t(k.w[t + 100]) * in[std::clamp(x + t, 0, n - 1)];
        first[size_t(x) * stride] = uint8_t(sum >> 16);
    }
}

// Rows first, then columns, of the rectangle x0..x1-1, y0..y1-1, every channel alone.
inline void Blur(Plane& p, double sigma, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const Kernel k = GaussKernel(sigma);
    for (int32_t c = 0; c < p.bpp; ++c) {
        for (int32_t y = y0; y < y1; ++y) BlurLine(k, &p.at(x0, y, c), x1 - x0, p.bpp);
        for (int32_t x = x0; x < x1; ++x) BlurLine(k, &p.at(x, y0, c), y1 - y0, p.w * p.bpp);
    }
}

inline void Blur(Plane& p, double sigma) { Blur(p, sigma, 0, 0, p.w, p.h); }

// 3 by 3 convolution of the area with neighbours clamped into the plane.
inline Plane Convolve(const Plane& p, const int32_t (&k)[10], int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    Plane out = p;
    const int32_t div = k[9] == 0 ? 1 : k[9];
    for (int32_t c = 0; c < p.bpp; ++c)
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) {
                int32_t sum = 0;
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx)
                        sum += k[(dy + 1) * 3 + dx + 1] *
                               p.at(std::clamp(x + dx, 0, p.w - 1), std::clamp(y + dy, 0, p.h - 1), c);
                out.at(x, y, c) = uint8_t(std::clamp(std::abs(sum) / div, 0, 255));
            }
    return out;
}

}  // namespace blurref
