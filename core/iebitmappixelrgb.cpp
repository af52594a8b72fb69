// Any pixel of a TIEBitmap as a 24-bit colour.
#include <cmath>
#include <cstring>

#include "core/iebitmap.h"
#include "core/iebits.h"
#include "core/ieconvertcmyk.h"
#include "core/ieconvertpixel.h"

namespace {

// The low byte of trunc(v x 255); values outside 0..1 are not clamped.
uint8_t FloatGreyByte(float v) {
    // The range check keeps the conversion to int64_t defined, and a NaN fails both comparisons
    // and gives 0. For example, 0.5 scales to 127.5 and truncates to 127, while 1.2 scales to 306
    // and keeps only its low byte, 50.
    const double scaled = double(v) * 255;
    if (!(scaled > -9.2e18 && scaled < 9.2e18)) return 0;
    return static_cast<uint8_t>(static_cast<int64_t>(scaled));
}

}  // namespace

// Each case reads the pixel at its format's stride: 1 bit, or 1, 2, 3, 4 or 6 bytes. Grey formats
// spread one value over all three channels, and 16-bit channels keep only their high byte.
TIERGBPixel TIEBitmap::GetPixelRGB(int32_t x, int32_t y) {
    const auto* row = static_cast<const uint8_t*>(GetScanline(y));
    switch (PixelFormat) {
        case ie1g: {
            const uint8_t v = ReadBufferBit(row, x) ? 255 : 0;
            return TIERGBPixel{v, v, v};
        }
        case ie8p:
            return GetPaletteColor(row[x]);
        case ie8g:
            return TIERGBPixel{row[x], row[x], row[x]};
        case ie16g: {
            const uint8_t v = row[int64_t(x) * 2 + 1];  // high byte of the little-endian word
            return TIERGBPixel{v, v, v};
        }
        case ie24RGB: {
            TIERGBPixel p;
            std::memcpy(&p, row + int64_t(x) * 3, 3);
            return p;
        }
        case ie32f: {
            float f;
            std::memcpy(&f, row + int64_t(x) * 4, 4);
            const uint8_t v = FloatGreyByte(f);
            return TIERGBPixel{v, v, v};
        }
        case ieCMYK: {
            TCMYK cmyk;
            std::memcpy(&cmyk, row + int64_t(x) * 4, 4);
            TIERGBPixel p;
            CMYKToRGBPixel(cmyk, p);
            return p;
        }
        case ieRGB48: {
            const uint8_t* w = row + int64_t(x) * 6;
            // The odd bytes are the high bytes of the three little-endian 16-bit channels, so a
            // channel of 0x1234 gives 0x12.
            return MakeRGBPixel(w[1], w[3], w[5]);
        }
        case ieCIELab: {
            TIECIELabPixel lab;
            std::memcpy(&lab, row + int64_t(x) * 3, 3);
            TIERGBPixel p;
            ConvertCIELabToRGB(p, lab);
            return p;
        }
        case ie32RGB: {
            TIERGBPixel p;
            // Only the first three of the four bytes are copied, and the fourth byte is ignored.
            std::memcpy(&p, row + int64_t(x) * 4, 3);
            return p;
        }
        default:
            // Any other format reads as black.
            return TIERGBPixel{0, 0, 0};
    }
}
