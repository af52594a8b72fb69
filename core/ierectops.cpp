// Rectangle operations of TIEBitmap: filling the whole image.
#include <cmath>
#include <cstring>
#include <vector>

#include "core/iebitmap.h"

namespace {

int64_t TruncValue(double value) {
    if (!(value > -9.2e18 && value < 9.2e18)) return 0;
    return static_cast<int64_t>(value);
}

// Writes `pixel` (bytes per pixel `step`) into every pixel of a row buffer.
std::vector<uint8_t> PatternRow(int32_t width, const void* pixel, size_t step) {
    std::vector<uint8_t> row(static_cast<size_t>(width) * step);
    for (size_t i = 0; i < row.size(); i += step) std::memcpy(&row[i], pixel, step);
    return row;
}

}  // namespace

void TIEBitmap::Fill(double value) {
    if (IsEmpty()) return;
    const TIEDataAccess access = Access;
    const int64_t v = TruncValue(value);
    std::vector<uint8_t> pattern;
    bool wholeRow = false;  // the pattern covers the whole row length, alignment bytes included
    switch (PixelFormat) {
        case ie1g:
            pattern.assign(static_cast<size_t>(RowLength), v != 0 ? 255 : 0);
            wholeRow = true;
            AlphaFull = v != 0;
            break;
        case ie8p:
        case ie8g:
            pattern.assign(static_cast<size_t>(RowLength), static_cast<uint8_t>(v));
            wholeRow = true;
            AlphaFull = v == 255;
            break;
        case ie16g: {
            auto w = static_cast<uint16_t>(v);
            pattern = PatternRow(Width, &w, 2);
            AlphaFull = w == 65535;
            break;
        }
        case ie32f: {
            auto f = static_cast<float>(value);
            pattern = PatternRow(Width, &f, 4);
            AlphaFull = value == 1.0;
            break;
        }
        case ie24RGB: {
            TIERGBPixel c = TColorToRGBPixel(static_cast<TColor>(v));
            pattern = PatternRow(Width, &c, 3);
            AlphaFull = c.r == 255 && c.g == 255 && c.b == 255;
            break;
        }
        case ieRGB48: {
            TIERGBPixel c = TColorToRGBPixel(static_cast<TColor>(v));
            TIERGB48Pixel w{uint16_t(c.r * 257), uint16_t(c.g * 257), uint16_t(c.b * 257)};
            pattern = PatternRow(Width, &w, 6);
            AlphaFull = c.r == 255 && c.g == 255 && c.b == 255;
            break;
        }
        case ie32RGB: {
            // The fourth byte keeps its value: rows are read and written.
            TIERGBPixel c = TColorToRGBPixel(static_cast<TColor>(v));
            for (int32_t y = 0; y < Height; ++y) {
                auto* p = static_cast<uint8_t*>(GetScanline(y));
                for (int32_t x = 0; x < Width; ++x, p += 4) std::memcpy(p, &c, 3);
            }
            ReleaseFileRows();
            AlphaFull = c.r == 255 && c.g == 255 && c.b == 255;
            return;
        }
        default:
            // ieCMYK and ieCIELab take the colour through the colour-model conversions.
            return;
    }
    Access = iedWrite;
    const size_t bytes = wholeRow ? static_cast<size_t>(RowLength) : pattern.size();
    for (int32_t y = 0; y < Height; ++y) std::memcpy(GetScanline(y), pattern.data(), bytes);
    ReleaseFileRows();
    Access = access;
}
