// Fixtures of the quantizer and colour reduction tests: images with a known number of
// colours, a photo-like image, and the error measures that judge a reduction.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/iebitmap.h"
#include "tests/support/support.h"

namespace quantizetest {

// n distinct colours (none grey), each at least once, in a shuffled order over rows of width w.
inline std::unique_ptr<TIEBitmap> DistinctColours(int32_t n, int32_t w, uint32_t seed) {
    const int32_t h = std::max(2, (n + w - 1) / w + 1);
    std::vector<int32_t> order(size_t(w) * size_t(h));
    for (size_t k = 0; k < order.size(); ++k) order[k] = int32_t(k % size_t(n));
    std::mt19937 rng(seed);
    std::shuffle(order.begin(), order.end(), rng);
    auto b = std::make_unique<TIEBitmap>(w, h, ie24RGB);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t i = order[size_t(y) * size_t(w) + size_t(x)];
            b->SetPixel24(x, y, TIERGBPixel{77, uint8_t((i >> 8) * 50 + 30), uint8_t(i & 255)});
        }
    return b;
}

// A photo-like image: a smooth brightness field (gradients and waves) tinted by slowly
// changing colour casts, with a little noise; thousands of colours in a small part of
// the colour cube, as in a photograph.
inline std::unique_ptr<TIEBitmap> PhotoLike(int32_t w, int32_t h, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> noise(-4, 4);
    auto clamp = [](double v) { return uint8_t(std::clamp(v, 0.0, 255.0)); };
    auto b = std::make_unique<TIEBitmap>(w, h, ie24RGB);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double light = 30 + 190.0 * (x + y) / (w + h) + 25 * std::sin(x / 11.0) * std::cos(y / 7.0);
            const double r = light + 35 * std::sin(x / 23.0) + noise(rng);
            const double g = light + 25 * std::cos(y / 17.0) + noise(rng);
            const double bl = light - 30 * std::sin((x + y) / 29.0) + noise(rng);
            b->SetPixel24(x, y, TIERGBPixel{clamp(bl), clamp(g), clamp(r)});
        }
    return b;
}

inline double Distance(const TIERGBPixel& a, const TIERGBPixel& b) {
    const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

inline int32_t L1(const TIERGBPixel& a, const TIERGBPixel& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Mean distance between the pixels of two images of one size.
inline double MeanError(TIEBitmap& a, TIEBitmap& b) {
    double sum = 0;
    for (int32_t y = 0; y < a.GetHeight(); ++y)
        for (int32_t x = 0; x < a.GetWidth(); ++x) sum += Distance(a.GetPixel24(x, y), b.GetPixel24(x, y));
    return sum / (double(a.GetWidth()) * a.GetHeight());
}

// Mean distance of each pixel to the nearest colour of a uniform 6 x 7 x 6 palette
// (levels 0..255 in 5, 6 and 5 equal steps; on a grid the nearest is per channel).
inline double UniformPaletteError(TIEBitmap& image) {
    auto level = [](int32_t v, int32_t steps) {
        return int32_t(std::lround(std::round(v * steps / 255.0) * 255.0 / steps));
    };
    double sum = 0;
    for (int32_t y = 0; y < image.GetHeight(); ++y)
        for (int32_t x = 0; x < image.GetWidth(); ++x) {
            const TIERGBPixel c = image.GetPixel24(x, y);
            const TIERGBPixel u{uint8_t(level(c.b, 5)), uint8_t(level(c.g, 6)), uint8_t(level(c.r, 5))};
            sum += Distance(c, u);
        }
    return sum / (double(image.GetWidth()) * image.GetHeight());
}

inline int32_t CountColours(TIEBitmap& image) {
    std::set<uint32_t> seen;
    for (int32_t y = 0; y < image.GetHeight(); ++y)
        for (int32_t x = 0; x < image.GetWidth(); ++x) {
            const TIERGBPixel c = image.GetPixel24(x, y);
            seen.insert((uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b);
        }
    return int32_t(seen.size());
}

// The mean error of ImageMagick's own reduction to n colours (no dither); -1 on failure.
inline double ImageMagickError(TIEBitmap& image, int32_t n) {
    testsupport::TempDir dir;
    const int32_t w = image.GetWidth(), h = image.GetHeight();
    std::string header = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    std::vector<uint8_t> bytes(header.begin(), header.end());
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const TIERGBPixel c = image.GetPixel24(x, y);
            bytes.insert(bytes.end(), {c.r, c.g, c.b});
        }
    testsupport::WriteFileBytes(dir.file("in.ppm"), bytes);
    const auto run = testsupport::RunTool("/usr/bin/convert " + testsupport::ShellQuote(dir.file("in.ppm")) +
                                          " +dither -colors " + std::to_string(n) + " " +
                                          testsupport::ShellQuote(dir.file("out.ppm")));
    if (run.exitCode != 0) return -1;
    const std::vector<uint8_t> out = testsupport::ReadFileBytes(dir.file("out.ppm"));
    // "P6", width, height, maxval, one white space, then the samples.
    size_t pos = 2;
    int32_t fields[3] = {};
    for (int32_t& f : fields) {
        while (pos < out.size() && std::isspace(out[pos])) ++pos;
        while (pos < out.size() && std::isdigit(out[pos])) f = f * 10 + (out[pos++] - '0');
    }
    ++pos;
    if (fields[0] != w || fields[1] != h || fields[2] != 255 || out.size() < pos + size_t(w) * h * 3) return -1;
    TIEBitmap reduced(w, h, ie24RGB);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x, pos += 3) reduced.SetPixel24(x, y, TIERGBPixel{out[pos + 2], out[pos + 1], out[pos]});
    return MeanError(image, reduced);
}

}  // namespace quantizetest
