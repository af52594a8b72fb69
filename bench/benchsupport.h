// Pieces the side-by-side benchmarks share: a test picture, writing it as PPM for the
// command-line tools, and timing.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/iebitmap.h"

namespace bench {

inline double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Smooth gradients, hard edges and some noise, so that no operation meets only flat areas.
// The bitmap must be 24-bit RGB.
inline void PaintTestPicture(TIEBitmap& b)
{
    const int width = b.GetWidth();
    const int height = b.GetHeight();
    uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        auto* row = static_cast<uint8_t*>(b.GetScanline(y));
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = static_cast<int>(state >> 28);
            const bool stripe = ((x / 37) + (y / 53)) % 2 == 0;
            row[3 * x] = static_cast<uint8_t>((x * 255 / width + noise) & 255);
            row[3 * x + 1] = static_cast<uint8_t>(stripe ? 230 : 20);
            row[3 * x + 2] = static_cast<uint8_t>((y * 255 / height + noise * 3) & 255);
        }
    }
}

// A 24-bit bitmap (blue, green, red rows) as a binary PPM.
inline void WritePPM(TIEBitmap& b, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << b.GetWidth() << " " << b.GetHeight() << "\n255\n";
    std::vector<char> rgb(static_cast<size_t>(b.GetWidth()) * 3);
    for (int y = 0; y < b.GetHeight(); ++y) {
        const auto* row = static_cast<const uint8_t*>(b.GetScanline(y));
        for (int x = 0; x < b.GetWidth(); ++x) {
            rgb[3 * x] = static_cast<char>(row[3 * x + 2]);
            rgb[3 * x + 1] = static_cast<char>(row[3 * x + 1]);
            rgb[3 * x + 2] = static_cast<char>(row[3 * x]);
        }
        out.write(rgb.data(), static_cast<std::streamsize>(rgb.size()));
    }
}

// Wall time of a shell command, or -1 when it fails.
inline double TimeCommand(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    const int rc = std::system((command + " >/dev/null 2>&1").c_str());
    const double t = Seconds(start);
    return rc == 0 ? t : -1.0;
}

} // namespace bench
