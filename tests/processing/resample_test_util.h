// Moving test pictures between plain sample planes and TIEBitmap rows.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "core/iebitmap.h"
#include "tests/processing/resample_reference.h"

namespace resampletest {

// A deterministic picture with edges and gradients: every channel differs.
inline resampleref::Plane Pattern(int w, int h, int channels, int seed = 1)
{
    resampleref::Plane p = resampleref::MakePlane(w, h, channels);
    uint32_t state = 2463534242u + static_cast<uint32_t>(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                // Mix of hard edges (0/255) and mid values so clamping is exercised.
                const int kind = static_cast<int>(state % 4);
                p.at(x, y, c) = kind == 0 ? 0 : (kind == 1 ? 255 : static_cast<int>((state >> 8) % 256));
            }
    return p;
}

// ie24RGB (3 channels) or ie8g (1 channel) image of the plane.
inline std::unique_ptr<TIEBitmap> ToBitmap(const resampleref::Plane& p, TIEPixelFormat format)
{
    auto b = std::make_unique<TIEBitmap>(p.w, p.h, format);
    for (int y = 0; y < p.h; ++y) {
        auto* row = static_cast<uint8_t*>(b->GetScanline(y));
        for (int x = 0; x < p.w; ++x)
            for (int c = 0; c < p.channels; ++c) row[x * p.channels + c] = static_cast<uint8_t>(p.at(x, y, c));
    }
    return b;
}

inline resampleref::Plane FromBitmap(TIEBitmap& b, int channels)
{
    resampleref::Plane p = resampleref::MakePlane(b.GetWidth(), b.GetHeight(), channels);
    for (int y = 0; y < p.h; ++y) {
        auto* row = static_cast<uint8_t*>(b.GetScanline(y));
        for (int x = 0; x < p.w; ++x)
            for (int c = 0; c < channels; ++c) p.at(x, y, c) = row[x * channels + c];
    }
    return p;
}

inline void SetAlphaPlane(TIEBitmap& b, const resampleref::Plane& alpha)
{
    TIEBitmap* a = b.GetAlphaBitmap();
    for (int y = 0; y < alpha.h; ++y) {
        auto* row = static_cast<uint8_t*>(a->GetScanline(y));
        for (int x = 0; x < alpha.w; ++x) row[x] = static_cast<uint8_t>(alpha.at(x, y, 0));
    }
    a->AlphaFull = false;
}

}  // namespace resampletest
