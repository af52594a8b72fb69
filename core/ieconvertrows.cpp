/*
 * Holds one row converter for each supported pair of pixel formats, plus the lookup that picks it.
 * Each converter reads one source row and writes one destination row of w pixels. It receives the
 * row index for dithering and a context carrying grey weights, the source palette, the display
 * range and a quantizer. Conversions to ie1g use ordered dithering through DitherRow and the 8x8
 * matrix. CMYK and L*a*b* pixels go through the single-pixel routines, and words and floats are
 * read and written through native-order helpers.
 */
#include "core/ieconvertrows.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/ieconvertcmyk.h"
#include "core/ieconvertpixel.h"
#include "platform/rtl/byteorder.h"
#include "processing/iequantizer.h"

// Bayer ordered-dither matrix holding each value 0 to 63 once. DitherRow reads it with the pixel's
// offset inside its byte picking the group of eight and y & 7 picking the entry within that group.
const uint8_t IEDitherMatrix[64] = {
    0,  32, 8,  40, 2,  34, 10, 42,  //
    48, 16, 56, 24, 50, 18, 58, 26,  //
    12, 44, 4,  36, 14, 46, 6,  38,  //
    60, 28, 52, 20, 62, 30, 54, 22,  //
    3,  35, 11, 43, 1,  33, 9,  41,  //
    51, 19, 59, 27, 49, 17, 57, 25,  //
    15, 47, 7,  39, 13, 45, 5,  37,  //
    63, 31, 55, 23, 61, 29, 53, 21,
};

namespace {

using Ctx = TIERowConversionContext;

// Rows need not be aligned for words and floats (RowAlignment may be 8 bits).
constexpr auto LoadWord = LoadNative<uint16_t>;
constexpr auto StoreWord = StoreNative<uint16_t>;
constexpr auto LoadFloat = LoadNative<float>;
// Stores as float, so the double is rounded to single precision.
inline void StoreFloat(uint8_t* p, double v) { StoreNative(p, static_cast<float>(v)); }

// Float grey values are not clamped: the truncated value keeps only its low bits. Values
// too large for any integer saturate (and NaN gives 0) so that no conversion is undefined.
inline int64_t TruncSaturated(double v) {
    // NaN is the only value not equal to itself.
    if (!(v == v)) return 0;
    // Both bounds lie inside the int64 range (about 9.22e18), so the final cast is defined.
    if (v >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (v <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}
// Going through uint64 keeps the low bits for negatives too: 306 gives 50, -1 gives 255.
inline uint8_t LowByte(int64_t v) { return static_cast<uint8_t>(static_cast<uint64_t>(v)); }
inline uint16_t LowWord(int64_t v) { return static_cast<uint16_t>(static_cast<uint64_t>(v)); }

// Weights are percentages taken from the context; when they sum to 100, bytes 0..255 give 0..255.
inline int32_t Gray8(int32_t r, int32_t g, int32_t b, const Ctx& c) {
    return (r * c.WeightR + g * c.WeightG + b * c.WeightB) / 100;
}
inline int32_t Gray16(int32_t r, int32_t g, int32_t b) {
    // The weights sum to 257000, so this is the 8-bit grey times 257: white 255 gives 65535.
    return (r * 54484 + g * 183241 + b * 19275) / 1000;
}
inline double GrayFloat(int32_t r, int32_t g, int32_t b) {
    // The weights sum to 1, so white maps to 1.0.
    return (r * 0.2126 + g * 0.7152 + b * 0.0722) / 255;
}

// Bit 7 of each byte is the leftmost pixel.
inline bool Bit(const uint8_t* row, int32_t x) { return (row[x >> 3] & (0x80 >> (x & 7))) != 0; }

inline void Put3(uint8_t* d, uint8_t v) { d[0] = d[1] = d[2] = v; }
inline void Put4(uint8_t* d, uint8_t v) {
    d[0] = d[1] = d[2] = v;
    // Writes the grey into blue, green and red, with alpha fully opaque.
    d[3] = 255;
}
inline void Put3Words(uint8_t* d, uint16_t w) {
    StoreWord(d, w);
    StoreWord(d + 2, w);
    StoreWord(d + 4, w);
}

// Bit x of the row is set (white) when the matrix value at (x, y) is below level(x).
template <typename Level>
void DitherRow(uint8_t* dst, int32_t width, int32_t y, Level level) {
    // Thresholds for the eight pixels of one destination byte, taken once per row.
    int32_t threshold[8];
    for (int32_t i = 0; i < 8; ++i) threshold[i] = IEDitherMatrix[i * 8 + (y & 7)];
    for (int32_t x = 0; x < width; x += 8) {
        uint8_t bits = 0;
        // The last byte may cover fewer than eight pixels; its unused low bits stay 0.
        const int32_t n = std::min<int32_t>(8, width - x);
        // Level 0 never sets a bit, and level 63 sets all but the cell holding 63, so white from
        // 8-bit grey (255 / 4 = 63) leaves one pixel in 64 black.
        for (int32_t i = 0; i < n; ++i)
            if (threshold[i] < level(x + i)) bits |= static_cast<uint8_t>(0x80 >> i);
        dst[x >> 3] = bits;
    }
}

// ---- from ie1g
void G1To8p(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    // Indexes 0 and 1 match the black and white palette that ConvertPixels gives an ie8p
    // destination made from ie1g.
    for (int32_t x = 0; x < w; ++x) d[x] = Bit(s, x) ? 1 : 0;
}
void G1To8g(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x) d[x] = Bit(s, x) ? 255 : 0;
}
void G1To16g(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x) StoreWord(d + 2 * x, Bit(s, x) ? 65535 : 0);
}
void G1To32f(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x) StoreFloat(d + 4 * x, Bit(s, x) ? 1.0 : 0.0);
}
void G1To24(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x) Put3(d + 3 * x, Bit(s, x) ? 255 : 0);
}
void G1To48(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x) Put3Words(d + 6 * x, Bit(s, x) ? 65535 : 0);
}
void G1To32(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x) Put4(d + 4 * x, Bit(s, x) ? 255 : 0);
}

// ---- from ie8p (c = the palette entry of the index)
void P8To1g(const uint8_t* s, uint8_t* d, int32_t w, int32_t y, const Ctx& c) {
    // ConvertPixels fills SourcePalette only when the source is ie8p. Each index is looked up,
    // turned into weighted grey and divided by 4 onto the matrix's 0..63 levels.
    const TIERGBPixel* pal = c.SourcePalette;
    DitherRow(d, w, y, [&](int32_t x) {
        const TIERGBPixel& p = pal[s[x]];
        return Gray8(p.r, p.g, p.b, c) / 4;
    });
}
void P8To8g(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx& c) {
    for (int32_t x = 0; x < w; ++x) {
        const TIERGBPixel& p = c.SourcePalette[s[x]];
        d[x] = static_cast<uint8_t>(Gray8(p.r, p.g, p.b, c));
    }
}
void P8To16g(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx& c) {
    for (int32_t x = 0; x < w; ++x) {
        const TIERGBPixel& p = c.SourcePalette[s[x]];
        StoreWord(d + 2 * x, static_cast<uint16_t>(Gray16(p.r, p.g, p.b)));
    }
}
void P8To24(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx& c) {
    for (int32_t x = 0; x < w; ++x) {
        const TIERGBPixel& p = c.SourcePalette[s[x]];
        d[3 * x] = p.b;
        d[3 * x + 1] = p.g;
        d[3 * x + 2] = p.r;
    }
}
void P8To32(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx& c) {
    for (int32_t x = 0; x < w; ++x) {
        const TIERGBPixel& p = c.SourcePalette[s[x]];
        d[4 * x] = p.b;
        d[4 * x + 1] = p.g;
        d[4 * x + 2] = p.r;
        d[4 * x + 3] = 255;
    }
}
void P8To32f(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx& c) {
    for (int32_t x = 0; x < w; ++x) {
        const TIERGBPixel& p = c.SourcePalette[s[x]];
        StoreFloat(d + 4 * x, GrayFloat(p.r, p.g, p.b));
    }
}
void P8To48(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx& c) {
    for (int32_t x = 0; x < w; ++x) {
        const TIERGBPixel& p = c.SourcePalette[s[x]];
        // Multiplying by 257 repeats the byte in both halves of the word, so 255 becomes 65535;
        // words go red, green, blue.
        StoreWord(d + 6 * x, static_cast<uint16_t>(p.r * 257));
        StoreWord(d + 6 * x + 2, static_cast<uint16_t>(p.g * 257));
        StoreWord(d + 6 * x + 4, static_cast<uint16_t>(p.b * 257));
    }
}

// ---- from ie8g (v)
void G8To1g(const uint8_t* s, uint8_t* d, int32_t w, int32_t y, const Ctx&) {
    // Dividing by 4 maps 0..255 onto the 0..63 levels of the matrix.
    DitherRow(d, w, y, [&](int32_t x) { return s[x] / 4; });
}
// Indexes are copied as they are; ConvertPixels gives an ie8p destination a grey-ramp palette, so
// index v shows grey v.
void G8To8p(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) { std::memcpy(d, s, w); }
void G8To16g(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x) StoreWord(d + 2 * x, static_cast<uint16_t>(s[x] * 257));
}
void G8To32f(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x) StoreFloat(d + 4 * x, s[x] / 255.0);
}
void G8To24(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x) Put3(d + 3 * x, s[x]);
}
void G8To48(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x) Put3Words(d + 6 * x, static_cast<uint16_t>(s[x] * 257));
}
void G8To32(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x) Put4(d + 4 * x, s[x]);
}

// ---- from ie16g (w)
void G16To1g(const uint8_t* s, uint8_t* d, int32_t w, int32_t y, const Ctx&) {
    // The top six bits give the 0..63 level.
    DitherRow(d, w, y, [&](int32_t x) { return LoadWord(s + 2 * x) >> 10; });
}
// Keeps the high byte; serves both ie8g and ie8p, the latter through the grey-ramp palette.
void G16To8(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x) d[x] = static_cast<uint8_t>(LoadWord(s + 2 * x) >> 8);
}
void G16To24(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx& c) {
    const double span = c.DisplayRangeMax - c.DisplayRangeMin;
    // A zero span, where both ends of the range are equal, falls back to the high byte.
    if (span == 0) {
        for (int32_t x = 0; x < w; ++x) Put3(d + 3 * x, static_cast<uint8_t>(LoadWord(s + 2 * x) >> 8));
        return;
    }
    const int64_t lo = TruncSaturated(c.DisplayRangeMin);
    const int64_t hi = TruncSaturated(c.DisplayRangeMax);
    for (int32_t x = 0; x < w; ++x) {
        int64_t v = LoadWord(s + 2 * x);
        // Example with range 1000 to 3000: word 2000 gives 1000 / 2000 x 255 = 127.5, truncated to
        // 127. Word 500 is first raised to 1000 and gives 0, and 4000 is lowered to 3000 and gives
        // 255.
        if (v < lo)
            v = lo;
        else if (v > hi)
            v = hi;
        // A fractional or reversed range can put the scaled value just outside 0..255;
        // it is clamped rather than wrapped, so that the brightest grey never turns black.
        const int64_t grey = TruncSaturated(static_cast<double>(v - lo) / span * 255);
        Put3(d + 3 * x, static_cast<uint8_t>(std::clamp<int64_t>(grey, 0, 255)));
    }
}
void G16To32f(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    // Divides by 65535 so that full white is 1.0.
    for (int32_t x = 0; x < w; ++x) StoreFloat(d + 4 * x, LoadWord(s + 2 * x) / 65535.0);
}
void G16To48(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x) Put3Words(d + 6 * x, LoadWord(s + 2 * x));
}
void G16To32(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x) Put4(d + 4 * x, static_cast<uint8_t>(LoadWord(s + 2 * x) >> 8));
}

// ---- from ie24RGB (bytes blue, green, red)
void C24To1g(const uint8_t* s, uint8_t* d, int32_t w, int32_t y, const Ctx& c) {
    DitherRow(d, w, y, [&](int32_t x) {
        const uint8_t* p = s + 3 * x;
        // Bytes are blue, green, red, so p[2] is red.
        return Gray8(p[2], p[1], p[0], c) / 4;
    });
}
void C24To8p(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx& c) {
    for (int32_t x = 0; x < w; ++x) {
        const TIERGBPixel p{s[3 * x], s[3 * x + 1], s[3 * x + 2]};
        // Needs ctx.Quantizer, which ConvertPixels sets only for ie24RGB to ie8p. The pixel is
        // built in the row's byte order.
        d[x] = static_cast<uint8_t>(c.Quantizer->ColorIndex(p));
    }
}
void C24To8g(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx& c) {
    // Same sum as Gray8, with the weights read once per row.
    const int32_t wr = c.WeightR, wg = c.WeightG, wb = c.WeightB;
    for (int32_t x = 0; x < w; ++x, s += 3)
        d[x] = static_cast<uint8_t>((s[2] * wr + s[1] * wg + s[0] * wb) / 100);
}
void C24To16g(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x, s += 3) StoreWord(d + 2 * x, static_cast<uint16_t>(Gray16(s[2], s[1], s[0])));
}
void C24To32f(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x, s += 3) StoreFloat(d + 4 * x, GrayFloat(s[2], s[1], s[0]));
}
void C24ToCMYK(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x, s += 3) {
        // Packs the pixel as $00RRGGBB and converts it alone, through the profiles or the
        // arithmetic fallback of RGBToCMYKPixel.
        const TCMYK k = RGBToCMYKPixel(static_cast<int32_t>((s[2] << 16) | (s[1] << 8) | s[0]));
        std::memcpy(d + 4 * x, &k, 4);
    }
}
void C24To48(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x, s += 3) {
        // Output words go red, green, blue, the reverse of the input bytes.
        StoreWord(d + 6 * x, static_cast<uint16_t>(s[2] * 257));
        StoreWord(d + 6 * x + 2, static_cast<uint16_t>(s[1] * 257));
        StoreWord(d + 6 * x + 4, static_cast<uint16_t>(s[0] * 257));
    }
}
void C24ToLab(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x, s += 3) {
        TIECIELabPixel lab;
        ConvertRGBToCIELab(lab, TIERGBPixel{s[0], s[1], s[2]});
        std::memcpy(d + 3 * x, &lab, 3);
    }
}
void C24To32(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x, s += 3, d += 4) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = 255;
    }
}

// ---- from ie32f (f)
inline int64_t FloatTo8(const uint8_t* p) { return TruncSaturated(LoadFloat(p) * 255.0); }
void F32To1g(const uint8_t* s, uint8_t* d, int32_t w, int32_t y, const Ctx&) {
    // The level is the float grey on the 0..63 scale of the other formats, unwrapped:
    // values above white stay white, values below black stay black.
    DitherRow(d, w, y, [&](int32_t x) { return FloatTo8(s + 4 * x) / 4; });
}
// Float grey times 255, truncated, then wrapped to a byte: 1.0 gives 255, 1.5 gives 382 and so
// 126, and -0.1 gives -25 and so 231.
void F32To8(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x) d[x] = LowByte(FloatTo8(s + 4 * x));
}
void F32To16g(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    // The same wrap on the 16-bit scale, where 1.0 gives 65535.
    for (int32_t x = 0; x < w; ++x) StoreWord(d + 2 * x, LowWord(TruncSaturated(LoadFloat(s + 4 * x) * 65535.0)));
}
void F32To24(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x) Put3(d + 3 * x, LowByte(FloatTo8(s + 4 * x)));
}
void F32To48(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x) Put3Words(d + 6 * x, LowWord(TruncSaturated(LoadFloat(s + 4 * x) * 65535.0)));
}
void F32To32(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x) Put4(d + 4 * x, LowByte(FloatTo8(s + 4 * x)));
}

// ---- from ieCMYK
void CMYKTo24(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x) {
        TCMYK k;
        // TCMYK is packed to four bytes, so memcpy reads the pixel whatever the row's alignment.
        std::memcpy(&k, s + 4 * x, 4);
        TIERGBPixel p;
        CMYKToRGBPixel(k, p);
        // Copies three bytes of the result: blue, green, red.
        std::memcpy(d + 3 * x, &p, 3);
    }
}
void CMYKTo32(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x) {
        TCMYK k;
        std::memcpy(&k, s + 4 * x, 4);
        TIERGBPixel p;
        CMYKToRGBPixel(k, p);
        std::memcpy(d + 4 * x, &p, 3);
        d[4 * x + 3] = 255;
    }
}

// ---- from ieRGB48 (words red, green, blue)
void C48To1g(const uint8_t* s, uint8_t* d, int32_t w, int32_t y, const Ctx& c) {
    DitherRow(d, w, y, [&](int32_t x) {
        const uint8_t* p = s + 6 * x;
        // Each word is cut to its high byte before the context weights apply, then divided by 4
        // onto 0..63.
        return Gray8(LoadWord(p) / 256, LoadWord(p + 2) / 256, LoadWord(p + 4) / 256, c) / 4;
    });
}
void C48To8g(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx& c) {
    for (int32_t x = 0; x < w; ++x, s += 6)
        d[x] = static_cast<uint8_t>(Gray8(LoadWord(s) / 256, LoadWord(s + 2) / 256, LoadWord(s + 4) / 256, c));
}
// Fixed weights summing to 1000 keep white at 65535, and the largest sum, 65535 x 1000, fits an
// int32.
void C48To16g(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x, s += 6)
        StoreWord(d + 2 * x,
                  static_cast<uint16_t>((LoadWord(s) * 212 + LoadWord(s + 2) * 713 + LoadWord(s + 4) * 75) / 1000));
}
void C48To24(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x, s += 6) {
        // Input words are red, green, blue; each output byte is a word's high byte, written blue
        // first.
        d[3 * x] = static_cast<uint8_t>(LoadWord(s + 4) >> 8);
        d[3 * x + 1] = static_cast<uint8_t>(LoadWord(s + 2) >> 8);
        d[3 * x + 2] = static_cast<uint8_t>(LoadWord(s) >> 8);
    }
}
void C48To32(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x, s += 6) {
        d[4 * x] = static_cast<uint8_t>(LoadWord(s + 4) >> 8);
        d[4 * x + 1] = static_cast<uint8_t>(LoadWord(s + 2) >> 8);
        d[4 * x + 2] = static_cast<uint8_t>(LoadWord(s) >> 8);
        d[4 * x + 3] = 255;
    }
}
void C48To32f(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    // On the 16-bit scale (over 65535) so that white is 1.0, as from every other format.
    for (int32_t x = 0; x < w; ++x, s += 6)
        StoreFloat(d + 4 * x, (LoadWord(s) * 0.2126 + LoadWord(s + 2) * 0.7152 + LoadWord(s + 4) * 0.0722) / 65535);
}

// ---- from ieCIELab
void LabTo24(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x) {
        TIECIELabPixel lab;
        std::memcpy(&lab, s + 3 * x, 3);
        TIERGBPixel p;
        ConvertCIELabToRGB(p, lab);
        std::memcpy(d + 3 * x, &p, 3);
    }
}
void LabTo32(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x) {
        TIECIELabPixel lab;
        std::memcpy(&lab, s + 3 * x, 3);
        TIERGBPixel p;
        ConvertCIELabToRGB(p, lab);
        std::memcpy(d + 4 * x, &p, 3);
        // Lab pixels carry no alpha, so the result is fully opaque.
        d[4 * x + 3] = 255;
    }
}

// ---- from ie32RGB
void C32To24(const uint8_t* s, uint8_t* d, int32_t w, int32_t, const Ctx&) {
    for (int32_t x = 0; x < w; ++x, s += 4, d += 3) {
        // Drops the fourth byte of each pixel.
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
    }
}

// Switch key; it is unique for every pair whose format values are below 16.
constexpr int Pair(TIEPixelFormat from, TIEPixelFormat to) { return from * 16 + to; }

}  // namespace

// Returns nullptr for pairs not listed, every same-format pair among them. ConvertPixels copies
// same-format rows directly. For any other unlisted pair it first converts the source to ie24RGB
// and looks up again, so ie8g to ieCMYK, for example, goes through ie24RGB. Converters to ie1g are
// used only when ConvertPixels does not threshold.
TIERowConverter FindRowConverter(TIEPixelFormat from, TIEPixelFormat to) {
    switch (Pair(from, to)) {
        case Pair(ie1g, ie8p): return G1To8p;
        case Pair(ie1g, ie8g): return G1To8g;
        case Pair(ie1g, ie16g): return G1To16g;
        case Pair(ie1g, ie32f): return G1To32f;
        case Pair(ie1g, ie24RGB): return G1To24;
        case Pair(ie1g, ieRGB48): return G1To48;
        case Pair(ie1g, ie32RGB): return G1To32;

        case Pair(ie8p, ie1g): return P8To1g;
        case Pair(ie8p, ie8g): return P8To8g;
        case Pair(ie8p, ie16g): return P8To16g;
        case Pair(ie8p, ie24RGB): return P8To24;
        case Pair(ie8p, ie32RGB): return P8To32;
        case Pair(ie8p, ie32f): return P8To32f;
        case Pair(ie8p, ieRGB48): return P8To48;

        case Pair(ie8g, ie1g): return G8To1g;
        case Pair(ie8g, ie8p): return G8To8p;
        case Pair(ie8g, ie16g): return G8To16g;
        case Pair(ie8g, ie32f): return G8To32f;
        case Pair(ie8g, ie24RGB): return G8To24;
        case Pair(ie8g, ieRGB48): return G8To48;
        case Pair(ie8g, ie32RGB): return G8To32;

        case Pair(ie16g, ie1g): return G16To1g;
        case Pair(ie16g, ie8p): return G16To8;
        case Pair(ie16g, ie8g): return G16To8;
        case Pair(ie16g, ie24RGB): return G16To24;
        case Pair(ie16g, ie32f): return G16To32f;
        case Pair(ie16g, ieRGB48): return G16To48;
        case Pair(ie16g, ie32RGB): return G16To32;

        case Pair(ie24RGB, ie1g): return C24To1g;
        case Pair(ie24RGB, ie8p): return C24To8p;
        case Pair(ie24RGB, ie8g): return C24To8g;
        case Pair(ie24RGB, ie16g): return C24To16g;
        case Pair(ie24RGB, ie32f): return C24To32f;
        case Pair(ie24RGB, ieCMYK): return C24ToCMYK;
        case Pair(ie24RGB, ieRGB48): return C24To48;
        case Pair(ie24RGB, ieCIELab): return C24ToLab;
        case Pair(ie24RGB, ie32RGB): return C24To32;

        case Pair(ie32f, ie1g): return F32To1g;
        case Pair(ie32f, ie8p): return F32To8;
        case Pair(ie32f, ie8g): return F32To8;
        case Pair(ie32f, ie16g): return F32To16g;
        case Pair(ie32f, ie24RGB): return F32To24;
        case Pair(ie32f, ieRGB48): return F32To48;
        case Pair(ie32f, ie32RGB): return F32To32;

        case Pair(ieCMYK, ie24RGB): return CMYKTo24;
        case Pair(ieCMYK, ie32RGB): return CMYKTo32;

        case Pair(ieRGB48, ie1g): return C48To1g;
        case Pair(ieRGB48, ie8g): return C48To8g;
        case Pair(ieRGB48, ie16g): return C48To16g;
        case Pair(ieRGB48, ie24RGB): return C48To24;
        case Pair(ieRGB48, ie32RGB): return C48To32;
        case Pair(ieRGB48, ie32f): return C48To32f;

        case Pair(ieCIELab, ie24RGB): return LabTo24;
        case Pair(ieCIELab, ie32RGB): return LabTo32;

        case Pair(ie32RGB, ie24RGB): return C32To24;
        default: return nullptr;
    }
}
