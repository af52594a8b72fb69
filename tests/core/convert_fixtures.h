// Small images for the pixel-format conversion tests, written and read as plain numbers
// in reading order: grey values, R G B (A) triples, C M Y K, L a b, words, floats or bits.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/iebitmap.h"

namespace convert_test {

// The numbers of one pixel in reading order.
inline int ValuesPerPixel(TIEPixelFormat f) {
    switch (f) {
        case ie24RGB: case ieRGB48: case ieCIELab: case ie8p: return 3;  // ie8p: its palette colour
        case ie32RGB: case ieCMYK: return 4;
        default: return 1;
    }
}

// Writes `values` (ValuesPerPixel numbers per pixel, pixels left to right, rows top to
// bottom) into a new image. An ie8p image takes its indices from `values` and its palette
// from `palette` (R G B triples).
inline std::unique_ptr<TIEBitmap> MakeImage(TIEPixelFormat f, int32_t width, int32_t height,
                                            const std::vector<double>& values,
                                            const std::vector<int>& palette = {}) {
    auto image = std::make_unique<TIEBitmap>();
    if (!image->Allocate(width, height, f)) return nullptr;
    const int per = f == ie8p ? 1 : ValuesPerPixel(f);
    for (int32_t y = 0; y < height; ++y) {
        auto* row = static_cast<uint8_t*>(image->GetScanline(y));
        std::memset(row, 0, static_cast<size_t>(image->GetRowLength()));
        for (int32_t x = 0; x < width; ++x) {
            const double* v = &values[static_cast<size_t>((y * width + x) * per)];
            auto word = [&](int i, double w) {
                const auto u = static_cast<uint16_t>(w);
                std::memcpy(row + 6 * x + 2 * i, &u, 2);
            };
            switch (f) {
                case ie1g: if (v[0] != 0) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8)); break;
                case ie8p: case ie8g: row[x] = static_cast<uint8_t>(v[0]); break;
                case ie16g: { const auto u = static_cast<uint16_t>(v[0]); std::memcpy(row + 2 * x, &u, 2); break; }
                case ie32f: { const auto fl = static_cast<float>(v[0]); std::memcpy(row + 4 * x, &fl, 4); break; }
                case ie24RGB:
                    row[3 * x] = static_cast<uint8_t>(v[2]); row[3 * x + 1] = static_cast<uint8_t>(v[1]);
                    row[3 * x + 2] = static_cast<uint8_t>(v[0]); break;
                case ie32RGB:
                    row[4 * x] = static_cast<uint8_t>(v[2]); row[4 * x + 1] = static_cast<uint8_t>(v[1]);
                    row[4 * x + 2] = static_cast<uint8_t>(v[0]); row[4 * x + 3] = static_cast<uint8_t>(v[3]); break;
                case ieCMYK:
                    for (int i = 0; i < 4; ++i) row[4 * x + i] = static_cast<uint8_t>(v[i]);
                    break;
                case ieCIELab:
                    row[3 * x] = static_cast<uint8_t>(v[0]);
                    row[3 * x + 1] = static_cast<uint8_t>(static_cast<int8_t>(v[1]));
                    row[3 * x + 2] = static_cast<uint8_t>(static_cast<int8_t>(v[2])); break;
                case ieRGB48: word(0, v[0]); word(1, v[1]); word(2, v[2]); break;
                default: break;
            }
        }
    }
    for (size_t i = 0; i + 2 < palette.size(); i += 3)
        image->SetPaletteColor(static_cast<int32_t>(i / 3),
                               TIERGBPixel{static_cast<uint8_t>(palette[i + 2]), static_cast<uint8_t>(palette[i + 1]),
                                           static_cast<uint8_t>(palette[i])});
    return image;
}

// Reads every pixel back as numbers (an ie8p pixel as its palette colour R G B).
inline std::vector<double> ReadValues(TIEBitmap& image) {
    std::vector<double> out;
    const TIEPixelFormat f = image.GetPixelFormat();
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        const auto* row = static_cast<const uint8_t*>(image.GetScanline(y));
        for (int32_t x = 0; x < image.GetWidth(); ++x) {
            auto word = [&](int offset) {
                uint16_t u;
                std::memcpy(&u, row + offset, 2);
                return static_cast<double>(u);
            };
            switch (f) {
                case ie1g: out.push_back((row[x / 8] & (0x80 >> (x % 8))) ? 1 : 0); break;
                case ie8g: out.push_back(row[x]); break;
                case ie8p: {
                    const TIERGBPixel c = image.GetPaletteColor(row[x]);
                    out.insert(out.end(), {double(c.r), double(c.g), double(c.b)});
                    break;
                }
                case ie16g: out.push_back(word(2 * x)); break;
                case ie32f: { float fl; std::memcpy(&fl, row + 4 * x, 4); out.push_back(fl); break; }
                case ie24RGB: out.insert(out.end(), {double(row[3 * x + 2]), double(row[3 * x + 1]), double(row[3 * x])}); break;
                case ie32RGB:
                    out.insert(out.end(), {double(row[4 * x + 2]), double(row[4 * x + 1]), double(row[4 * x]), double(row[4 * x + 3])});
                    break;
                case ieCMYK: for (int i = 0; i < 4; ++i) out.push_back(row[4 * x + i]); break;
                case ieCIELab:
                    out.insert(out.end(), {double(row[3 * x]), double(static_cast<int8_t>(row[3 * x + 1])),
                                           double(static_cast<int8_t>(row[3 * x + 2]))});
                    break;
                case ieRGB48: out.insert(out.end(), {word(6 * x), word(6 * x + 2), word(6 * x + 4)}); break;
                default: break;
            }
        }
    }
    return out;
}

// Converts a copy made of `values` to `to` in place and reads it back.
inline std::vector<double> Convert(TIEPixelFormat from, const std::vector<double>& values, TIEPixelFormat to,
                                   int32_t width, int32_t height = 1, const std::vector<int>& palette = {},
                                   int mono = 1) {
    auto image = MakeImage(from, width, height, values, palette);
    image->MonoConversion = static_cast<uint8_t>(mono);
    image->ConvertToPixelFormat(to);
    return ReadValues(*image);
}

// sRGB byte to CIE L*a*b* bytes, written straight from the textbook formulas with the
// library's constants, as an independent reference.
struct LabRef {
    double L, a, b;
};
LabRef ReferenceLab(int r, int g, int b);
// CIE L*a*b* bytes to sRGB bytes (rounded to nearest, clamped).
void ReferenceRGB(int L, int a, int b, int rgb[3]);

}  // namespace convert_test
