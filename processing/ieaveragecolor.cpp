/*
 * Averages an image's colour as the mean of its per-row means, each division truncating, so a row
 * of reds 1, 1 and 2 counts as 1. Float and 16-bit grey images give all three channels the same
 * value, and 48-bit RGB is scaled per channel. Other formats go through a row converter to 24-bit
 * RGB, with the palette supplied for ie8p. An empty image gives 0, 0, 0, and a format with no
 * converter gives mid grey.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/iebitmap.h"
#include "core/ieconvertrows.h"
#include "processing/ieaveragecolor.h"

namespace {

// 16-bit samples on the 8-bit scale: w x 255 / 65535, truncated.
inline int64_t WordTo8(const uint8_t* p) {
    uint16_t w;
    std::memcpy(&w, p, sizeof w);
    // 65535 gives 255 and 32768 gives 127, since 32768 x 255 / 65535 is 127.5 before truncation.
    return w * 255 / 65535;
}

// Trunc(value x 255) of a float sample; NaN gives 0 and huge values saturate.
inline int64_t FloatTo8(const uint8_t* p) {
    float f;
    std::memcpy(&f, p, sizeof f);
    const double v = f * 255.0;
    if (!(v == v)) return 0;
    // The cast truncates toward zero, so 0.5 gives 127, and negative samples lower the sum.
    return static_cast<int64_t>(std::clamp(v, -1e12, 1e12));
}

}  // namespace

void ComputeAverageColor(TIEBitmap* Image, int32_t& R, int32_t& G, int32_t& B) {
    R = G = B = 0;
    const int32_t width = Image->GetWidth();
    const int32_t height = Image->GetHeight();
    const TIEPixelFormat format = Image->GetPixelFormat();
    if (width <= 0 || height <= 0) return;
    TIERowConversionContext ctx;
    TIERGBPixel palette[256] = {};
    if (format == ie8p) {
        for (int32_t i = 0; i < 256; ++i) palette[i] = Image->GetPaletteColor(i);
        ctx.SourcePalette = palette;
    }
    const TIERowConverter toRGB = FindRowConverter(format, ie24RGB);
    // The four formats read directly need no converter; only other formats fall back to grey when
    // FindRowConverter finds none.
    if (format != ie24RGB && format != ie16g && format != ieRGB48 && format != ie32f && toRGB == nullptr) {
        R = G = B = 128;  // nothing to read the pixels with
        return;
    }
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * 3);
    int64_t r = 0, g = 0, b = 0;
    for (int32_t y = 0; y < height; ++y) {
        const auto* row = static_cast<const uint8_t*>(Image->GetScanline(y));
        int64_t sr = 0, sg = 0, sb = 0;
        if (format == ie32f) {
            for (int32_t x = 0; x < width; ++x) sr += FloatTo8(row + 4 * x);
            sg = sb = sr;
        } else if (format == ie16g) {
            for (int32_t x = 0; x < width; ++x) sr += WordTo8(row + 2 * x);
            sg = sb = sr;
        } else if (format == ieRGB48) {
            for (int32_t x = 0; x < width; ++x, row += 6) {
                sr += WordTo8(row);
                sg += WordTo8(row + 2);
                sb += WordTo8(row + 4);
            }
        } else {
            const uint8_t* p = row;
            if (format != ie24RGB) {
                toRGB(row, rgb.data(), width, y, ctx);
                p = rgb.data();
            }
            // The 24-bit buffer holds blue first and red last.
            for (int32_t x = 0; x < width; ++x, p += 3) {
                sb += p[0];
                sg += p[1];
                sr += p[2];
            }
        }
        r += sr / width;
        g += sg / width;
        b += sb / width;
    }
    R = static_cast<int32_t>(r / height);
    G = static_cast<int32_t>(g / height);
    B = static_cast<int32_t>(b / height);
}
