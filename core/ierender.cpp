// Scaled drawing of a TIEBitmap into a 24-bit TIEBitmap or a framework TBitmap: clipping,
// the filtered detour through the resamplers, position tables and the row renderers with
// transparency, alpha, display adjustments and blend operations.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/ieaccessscope.h"
#include "core/iebitmap.h"
#include "core/ieconvertcmyk.h"
#include "core/ieconvertpixel.h"
#include "core/ierender.h"
#include "processing/ieresample.h"
#include "processing/iespecialresamplers.h"

namespace {

// Saturates a 64-bit intermediate into a byte. For example, -5 becomes 0 and 300 becomes 255. The
// contrast formula in RenderRows can leave the 0..255 range in either direction.
inline uint8_t ClampToByte(int64_t v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// d + floor((v - d) x a / 256) for each channel.
inline void Mix(uint8_t* d, const uint8_t* v, int32_t a)
{
    // Only blue, green and red are mixed. `a` is the opacity from 0 to 255. For example, d=100,
    // v=200, a=128 gives diff=12800, shifted to 50, so the result is 150. With d=200 and v=100 the
    // shift gives -50, and the result is also 150.
    for (int c = 0; c < 3; ++c) {
        // (v - d) lies in -255..255 and a is at most 255, so the product fits easily in 32 bits.
        const int32_t diff = (v[c] - d[c]) * a;
        d[c] = static_cast<uint8_t>(d[c] + (diff >> 8));  // >> rounds toward minus infinity
    }
}

// Contrast factor of the display settings in 16.16 fixed point.
double ContrastFactor(int32_t contrast)
{
    // Contrast 0 gives 1.0 and contrast 10 gives 2.0. Contrast -25 gives 1 - 5/10 = 0.5. Contrast
    // -100 gives 0, which in RenderRows flattens every channel to 128. Callers that need fixed
    // point multiply the result by 65536 themselves.
    return contrast >= 0 ? 1.0 + contrast / 10.0 : 1.0 - std::sqrt(static_cast<double>(-contrast)) / 10.0;
}

// The display range mapping of one value (already in the image's own units).
struct TRangeMap {
    // Map is only called while Active is set. MakeRange then guarantees Min < Max, so the division
    // in Map is defined.
    bool Active = false;
    double Min = 0, Max = 0;
    uint8_t Map(double v) const
    {
        v = std::clamp(v, Min, Max);
        // Clamps, then scales linearly and truncates. For example, with Min=100 and Max=200, v=150
        // gives 0.5 x 255 = 127.5, which becomes 127. Values at or below Min give 0, and values at
        // or above Max give 255.
        return static_cast<uint8_t>(static_cast<int32_t>((v - Min) / (Max - Min) * 255.0));
    }
};

// With integerFormat the bounds are truncated toward zero, so 10.7..20.2 becomes 10..20. Reversed
// bounds such as 200..100 are reordered and behave as 100..200.
TRangeMap MakeRange(const TIEBitmap* image, bool integerFormat)
{
    TRangeMap r;
    // Equal raw bounds mean no range mapping at all.
    if (image->DisplayRangeMin == image->DisplayRangeMax) return r;
    r.Active = true;
    r.Min = integerFormat ? std::trunc(image->DisplayRangeMin) : image->DisplayRangeMin;
    r.Max = integerFormat ? std::trunc(image->DisplayRangeMax) : image->DisplayRangeMax;
    // Truncation can collapse a range, for example 3.2..3.9 becomes 3..3. Such a range stays
    // inactive, which avoids a zero division in Map.
    if (r.Min == r.Max) r.Active = false;
    if (r.Min > r.Max) std::swap(r.Min, r.Max);
    return r;
}

// What a renderer does after reading the opaque value of a pixel.
struct TRenderMode {
    bool Transparent = false;
    bool Adjust = false;       // offsets and contrast (8-bit form)
    bool Range = false;        // display range after the adjustment (opaque 24-bit only)
    bool Blend = false;        // blend operation with the destination pixel
    // Lets RenderRows copy the previous destination row when consecutive destination rows map to
    // the same source row.
    bool CopyEqualRows = false;
};

// The shared row loop. `read(sourceRow, column, out)` writes the opaque value of one
// source pixel as blue, green, red.
template <typename Read>
void RenderRows(TIEBitmap* source, const TIERenderParams& p, const TRenderMode& mode, Read read)
{
    // Draws nothing for an empty span or when either position table is missing. Only
    // Render24RGBRows handles the table-less case, and it does so before calling this.
    if (p.LastRow < p.FirstRow || p.LastColumn < p.FirstColumn || !p.RowTable || !p.ColumnTable) return;
    TIEBitmap* dest = p.Dest;
    const TIEPositionTable& rows = *p.RowTable;
    const TIEPositionTable& cols = *p.ColumnTable;
    const int32_t x0 = p.FirstColumn, x1 = p.LastColumn;
    // Byte length of the drawn piece of one row, with inclusive columns. For example, x0=10 and
    // x1=19 give 30 bytes.
    const size_t span = static_cast<size_t>(x1 - x0 + 1) * 3;

    // Alpha is only read in the transparent forms, and only when the caller enabled it and the
    // source has an alpha bitmap.
    TIEBitmap* alpha = (mode.Transparent && p.UseAlpha && source->HasAlphaBitmap()) ? source->GetAlphaBitmap() : nullptr;
    // Holds one alpha row. It is indexed by source column, one byte per pixel.
    std::vector<uint8_t> alphaLine(alpha ? alpha->GetRowLength() : 0);
    std::vector<uint8_t> previous(span);
    // The contrast factor as 16.16 fixed point. For example, contrast 10 gives factor 2.0 and
    // k=131072.
    const int64_t k = static_cast<int64_t>(ContrastFactor(source->DisplayContrast) * 65536.0);
    // Stored in blue, green, red order so that offsets[c] lines up with v[c] as written by the
    // readers.
    const int32_t offsets[3] = {source->DisplayOffsetBlue, source->DisplayOffsetGreen, source->DisplayOffsetRed};
    const TRangeMap range = MakeRange(source, true);
    const bool rangeActive = mode.Range && range.Active;
    // Row reuse is switched off whenever the range mapping is active, and otherwise follows the
    // caller's CopyEqualRows.
    const bool copyRows = mode.CopyEqualRows && !(mode.Range && range.Active);

    int32_t lastSourceRow = -1;
    for (int32_t y = p.FirstRow; y <= p.LastRow; ++y) {
        // Points at the first drawn column. Without a row cache, each row is fetched through
        // GetScanline, as for a file-stored destination.
        uint8_t* out = (p.DestRows ? (*p.DestRows)[y] : static_cast<uint8_t*>(dest->GetScanline(y))) + 3 * x0;
        // Both tables are indexed by the destination coordinate itself, not by the offset from
        // FirstRow or FirstColumn.
        const int32_t sy = rows[y];
        // The reused row overwrites this destination row with the previous row's final pixels. In
        // the transparent and blend forms, the row's own prior content is therefore not mixed in.
        if (copyRows && sy == lastSourceRow) {
            std::memcpy(out, previous.data(), span);
            continue;
        }
        // Updated only when a row is actually rendered. The initial -1 never equals a table entry
        // built here, since those are clamped to 0 or more, so the first row is always rendered.
        lastSourceRow = sy;
        if (alpha) std::memcpy(alphaLine.data(), alpha->GetScanline(sy), alphaLine.size());
        const uint8_t* in = static_cast<const uint8_t*>(source->GetScanline(sy));
        uint8_t* d = out;
        for (int32_t x = x0; x <= x1; ++x, d += 3) {
            const int32_t sx = cols[x];
            uint8_t v[3];
            read(in, sx, v);
            if (mode.Adjust) {
                for (int c = 0; c < 3; ++c)
                    v[c] = ClampToByte(k * (v[c] + offsets[c] - 128) / 65536 + 128);
            }
            // Runs after the adjustment, mapping the already adjusted 0..255 values through the
            // display range.
            if (rangeActive)
                for (int c = 0; c < 3; ++c) v[c] = range.Map(v[c]);
            if (!mode.Transparent) {
                // The opaque form either blends with the destination pixel or overwrites it. The
                // destination row index y is passed along to the blend operation.
                if (mode.Blend)
                    BlendPixelBGR(v, d, p.BlendOperation, y);
                else
                    std::memcpy(d, v, 3);
                continue;
            }
            // The opacity is the lower of Transparency and the alpha at the source column. For
            // example, Transparency 200 and alpha 80 give 80.
            const int32_t a = alpha ? std::min<int32_t>(p.Transparency, alphaLine[sx]) : p.Transparency;
            if (mode.Blend) {
                // The blend result is formed in a copy of the destination pixel, so the opacity
                // can then mix it over the untouched original.
                uint8_t blended[3] = {d[0], d[1], d[2]};
                BlendPixelBGR(v, blended, p.BlendOperation, y);
                Mix(d, blended, a);
            } else {
                Mix(d, v, a);
            }
        }
        // Keeps the finished row so that the next destination row with the same source row can be
        // copied.
        if (copyRows) std::memcpy(previous.data(), out, span);
    }
}

inline bool BitAt(const uint8_t* row, int32_t x)
{
    // Bits run from the most significant bit first. For example, x=10 reads byte 1 with mask
    // 0x80>>2 = 0x20.
    return (row[x >> 3] & (0x80 >> (x & 7))) != 0;
}

inline void Grey(uint8_t* out, uint8_t g)
{
    out[0] = out[1] = out[2] = g;
}

}  // namespace

// ---- row renderers

void TIEBitmap::Render24RGBRows(const TIERenderParams& p)
{
    // Any display adjustment, contrast, blend operation or active display range rules out the
    // plain copy.
    const bool adjusted = DisplayAdjust || DisplayContrast != 0 || p.BlendOperation != 0 ||
                          DisplayRangeMin != DisplayRangeMax;
    // Tables are left null by DrawOntoBitmapEx only for its unit-step plain copy, so this path
    // copies whole row pieces without scaling.
    if (!adjusted && !p.RowTable) {
        // Unscaled plain copy of row pieces.
        const size_t span = static_cast<size_t>(p.LastColumn - p.FirstColumn + 1) * 3;
        for (int32_t y = p.FirstRow; y <= p.LastRow; ++y) {
            // Source rows follow destination rows with a fixed shift. For example, with y=15,
            // DestY=10 and SourceY=3, source row 8 is read.
            const uint8_t* in = static_cast<const uint8_t*>(GetScanline(y + p.SourceY - p.DestY));
            uint8_t* out = p.DestRows ? (*p.DestRows)[y] : static_cast<uint8_t*>(p.Dest->GetScanline(y));
            std::memcpy(out + 3 * p.FirstColumn, in + 3 * (p.FirstColumn + p.SourceX - p.DestX), span);
        }
        return;
    }
    TRenderMode mode;
    // A range-only or blend-only draw also sets Adjust. With zero offsets and contrast 0 that step
    // leaves values unchanged.
    mode.Adjust = adjusted;
    // The display range is applied through RenderRows only here. The grey formats apply their own
    // range inside the reader.
    mode.Range = true;
    mode.Blend = p.BlendOperation != 0;
    mode.CopyEqualRows = p.CopyEqualRows;
    RenderRows(this, p, mode, [](const uint8_t* in, int32_t x, uint8_t* v) { std::memcpy(v, in + 3 * x, 3); });
}

void TIEBitmap::Render24RGBRowsTransparent(const TIERenderParams& p)
{
    TRenderMode mode;
    mode.Transparent = true;
    // The transparent 24-bit form never sets Range, so the display range has no effect on it.
    mode.Adjust = DisplayAdjust || DisplayContrast != 0 || p.BlendOperation != 0;
    mode.Blend = p.BlendOperation != 0;
    mode.CopyEqualRows = p.CopyEqualRows;
    RenderRows(this, p, mode, [](const uint8_t* in, int32_t x, uint8_t* v) { std::memcpy(v, in + 3 * x, 3); });
}

void TIEBitmap::Render32RGBRows(const TIERenderParams& p)
{
    TRenderMode mode;
    mode.Adjust = DisplayAdjust || DisplayContrast != 0 || p.BlendOperation != 0 ||
                  (p.XStep == 16384 && p.YStep == 16384);
    mode.Blend = p.BlendOperation != 0;
    mode.CopyEqualRows = p.CopyEqualRows;
    // Reads the first three of each four bytes. The fourth byte of the pixel is ignored.
    RenderRows(this, p, mode, [](const uint8_t* in, int32_t x, uint8_t* v) { std::memcpy(v, in + 4 * x, 3); });
}

void TIEBitmap::Render32RGBRowsTransparent(const TIERenderParams& p)
{
    TRenderMode mode;
    mode.Transparent = true;
    mode.Adjust = DisplayAdjust || DisplayContrast != 0 || p.BlendOperation != 0;
    mode.Blend = p.BlendOperation != 0;
    mode.CopyEqualRows = p.CopyEqualRows;
    RenderRows(this, p, mode, [](const uint8_t* in, int32_t x, uint8_t* v) { std::memcpy(v, in + 4 * x, 3); });
}

namespace {

// A set bit is white (255) and a clear bit is black. Adjust and Blend stay off, so display
// offsets, contrast and BlendOperation have no effect on 1-bit images.
void Render1g(TIEBitmap* image, const TIERenderParams& p, bool transparent)
{
    TRenderMode mode;
    mode.Transparent = transparent;
    mode.CopyEqualRows = p.CopyEqualRows;
    RenderRows(image, p, mode, [](const uint8_t* in, int32_t x, uint8_t* v) { Grey(v, BitAt(in, x) ? 255 : 0); });
}

// The range is applied directly to the stored byte in the reader. CopyEqualRows is not set, so
// every row is rendered.
void Render8g(TIEBitmap* image, const TIERenderParams& p, bool transparent)
{
    TRenderMode mode;
    mode.Transparent = transparent;
    const TRangeMap range = MakeRange(image, true);
    RenderRows(image, p, mode, [range](const uint8_t* in, int32_t x, uint8_t* v) {
        Grey(v, range.Active ? range.Map(in[x]) : in[x]);
    });
}

void Render8p(TIEBitmap* image, const TIERenderParams& p, bool transparent)
{
    // An image without a palette draws nothing.
    if (image->GetPaletteLength() == 0 || !image->GetPalette()) return;
    TRenderMode mode;
    mode.Transparent = transparent;
    const TIERGBPixel* palette = image->GetPalette();
    const int32_t length = image->GetPaletteLength();
    RenderRows(image, p, mode, [palette, length](const uint8_t* in, int32_t x, uint8_t* v) {
        // Indices past the palette end draw black. For example, index 20 in a 16-entry palette is
        // black.
        const TIERGBPixel c = in[x] < length ? palette[in[x]] : TIERGBPixel{0, 0, 0};
        v[0] = c.b;
        v[1] = c.g;
        v[2] = c.r;
    });
}

// Without a range the high byte is used, so 0xABCD gives 0xAB. With a range the full word is
// mapped. For example, Min 1000 and Max 3000 map 2000 to 127.
void Render16g(TIEBitmap* image, const TIERenderParams& p, bool transparent)
{
    TRenderMode mode;
    mode.Transparent = transparent;
    const TRangeMap range = MakeRange(image, true);
    RenderRows(image, p, mode, [range](const uint8_t* in, int32_t x, uint8_t* v) {
        uint16_t w;
        // The word is read through memcpy in native byte order, with no alignment requirement on
        // the row.
        std::memcpy(&w, in + 2 * x, 2);
        Grey(v, range.Active ? range.Map(w) : static_cast<uint8_t>(w >> 8));
    });
}

void Render32f(TIEBitmap* image, const TIERenderParams& p, bool transparent)
{
    TRenderMode mode;
    mode.Transparent = transparent;
    // Float bounds are not truncated, so fractional display ranges are kept.
    const TRangeMap range = MakeRange(image, false);
    RenderRows(image, p, mode, [range](const uint8_t* in, int32_t x, uint8_t* v) {
        float f;
        std::memcpy(&f, in + 4 * x, 4);
        if (range.Active) {
            // NaN is treated as Min and therefore draws black.
            Grey(v, range.Map(std::isnan(f) ? range.Min : f));
            return;
        }
        // Not clamped: the grey byte is the low byte of the truncated value.
        const double scaled = static_cast<double>(f) * 255.0;
        // For example, f=0.5 gives 127.5, which becomes 127. f=1.2 gives 306, whose low byte is
        // 50. Infinities and NaN become 0. The clamp keeps the conversion within the 64-bit range.
        const int64_t t = std::isfinite(scaled) ? static_cast<int64_t>(std::clamp(scaled, -1e15, 1e15)) : 0;
        Grey(v, static_cast<uint8_t>(t));
    });
}

void RenderCMYK(TIEBitmap* image, const TIERenderParams& p, bool transparent)
{
    TRenderMode mode;
    mode.Transparent = transparent;
    RenderRows(image, p, mode, [](const uint8_t* in, int32_t x, uint8_t* v) {
        TCMYK k;
        // Each pixel is four bytes, converted by CMYKToRGBPixel into the zero-initialised pixel.
        std::memcpy(&k, in + 4 * x, 4);
        TIERGBPixel c{};
        CMYKToRGBPixel(k, c);
        v[0] = c.b;
        v[1] = c.g;
        v[2] = c.r;
    });
}

void RenderCIELab(TIEBitmap* image, const TIERenderParams& p, bool transparent)
{
    TRenderMode mode;
    mode.Transparent = transparent;
    RenderRows(image, p, mode, [](const uint8_t* in, int32_t x, uint8_t* v) {
        TIECIELabPixel lab;
        // Each pixel is three bytes, converted by ConvertCIELabToRGB.
        std::memcpy(&lab, in + 3 * x, 3);
        TIERGBPixel c{};
        ConvertCIELabToRGB(c, lab);
        v[0] = c.b;
        v[1] = c.g;
        v[2] = c.r;
    });
}

// The adjustment runs here in 16-bit units, not in RenderRows, since mode.Adjust stays off. An
// offset of 256 here moves the output by one 8-bit step.
void RenderRGB48(TIEBitmap* image, const TIERenderParams& p, bool transparent)
{
    TRenderMode mode;
    mode.Transparent = transparent;
    mode.Blend = p.BlendOperation != 0;
    const bool adjusted = image->DisplayAdjust || image->DisplayContrast != 0 || p.BlendOperation != 0;
    const double f = ContrastFactor(image->DisplayContrast);
    // Offsets in red, green, blue order of the stored words.
    const int32_t offsets[3] = {image->DisplayOffsetRed, image->DisplayOffsetGreen, image->DisplayOffsetBlue};
    RenderRows(image, p, mode, [adjusted, f, offsets](const uint8_t* in, int32_t x, uint8_t* v) {
        uint16_t w[3];
        std::memcpy(w, in + 6 * x, 6);
        for (int c = 0; c < 3; ++c) {
            int32_t channel = w[c] >> 8;
            if (adjusted) {
                const double u = static_cast<double>(w[c]) + offsets[c] - 32768.0;
                // For example, w=40000 with factor 1.5 gives u=7232, then 10848+32768 = 43616, and
                // 43616/256 = 170. Without adjustment the same word gives 40000>>8 = 156.
                const int64_t t = static_cast<int64_t>(u * f + 32768.0);
                channel = static_cast<int32_t>(std::clamp<int64_t>(t / 256, 0, 255));
            }
            // The words are stored red, green, blue, and v[2 - c] reverses them into blue, green,
            // red.
            v[2 - c] = static_cast<uint8_t>(channel);
        }
    });
}

}  // namespace

// Each pair differs only in the transparent flag, which selects mixing by opacity and alpha
// instead of overwriting.
void TIEBitmap::Render1gRows(const TIERenderParams& p) { Render1g(this, p, false); }
void TIEBitmap::Render1gRowsTransparent(const TIERenderParams& p) { Render1g(this, p, true); }
void TIEBitmap::Render8gRows(const TIERenderParams& p) { Render8g(this, p, false); }
void TIEBitmap::Render8gRowsTransparent(const TIERenderParams& p) { Render8g(this, p, true); }
void TIEBitmap::Render8pRows(const TIERenderParams& p) { Render8p(this, p, false); }
void TIEBitmap::Render8pRowsTransparent(const TIERenderParams& p) { Render8p(this, p, true); }
void TIEBitmap::Render16gRows(const TIERenderParams& p) { Render16g(this, p, false); }
void TIEBitmap::Render16gRowsTransparent(const TIERenderParams& p) { Render16g(this, p, true); }
void TIEBitmap::Render32fRows(const TIERenderParams& p) { Render32f(this, p, false); }
void TIEBitmap::Render32fRowsTransparent(const TIERenderParams& p) { Render32f(this, p, true); }
void TIEBitmap::RenderCMYKRows(const TIERenderParams& p) { RenderCMYK(this, p, false); }
void TIEBitmap::RenderCMYKRowsTransparent(const TIERenderParams& p) { RenderCMYK(this, p, true); }
void TIEBitmap::RenderCIELabRows(const TIERenderParams& p) { RenderCIELab(this, p, false); }
void TIEBitmap::RenderCIELabRowsTransparent(const TIERenderParams& p) { RenderCIELab(this, p, true); }
void TIEBitmap::RenderRGB48Rows(const TIERenderParams& p) { RenderRGB48(this, p, false); }
void TIEBitmap::RenderRGB48RowsTransparent(const TIERenderParams& p) { RenderRGB48(this, p, true); }

namespace {

// The filtered detour of DrawOntoBitmapEx: scale into a temporary image, draw that unscaled.
void DrawFiltered(TIEBitmap* self, TIEBitmap* Dest, std::unique_ptr<TIERowCache>& RowCache, const TRect* Clip, int32_t dx,
                             int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                             bool UseAlpha, bool CopyEqualRows, int32_t Transparency, TResampleFilter Filter,
                             bool FreeTables, uint8_t BlendOperation)
{
    const TIEPixelFormat format = self->GetPixelFormat();
    // Projection filters force the general path and keep a 1-bit result for a 1-bit source.
    const bool project = Filter == rfProjectBW || Filter == rfProjectWB;
    std::unique_ptr<TIEBitmap> scaled;
    // The general path copies the source rectangle and resamples it. Only a shrinking 1-bit draw
    // without alpha or projection uses ResampleBWToGray24, which reads the rectangle in place and
    // yields grey 24-bit.
    if (dw > sw || format != ie1g || (UseAlpha && self->HasAlphaBitmap()) || project) {
        auto part = std::make_unique<TIEBitmap>();
        // A failed allocation ends the draw without touching the destination.
        if (!part->Allocate(sw, sh, format)) return;
        self->CopyRectangleTo(part.get(), sx, sy, 0, 0, sw, sh);
        if (UseAlpha && self->HasAlphaBitmap()) {
            TIEBitmap* pa = part->GetAlphaBitmap();
            self->AlphaBitmap->CopyRectangleTo(pa, sx, sy, 0, 0, sw, sh);
            pa->AlphaFull = self->AlphaBitmap->AlphaFull;
        }
        scaled = std::make_unique<TIEBitmap>();
        // The result is 1-bit only for a 1-bit source with a projection filter. Every other case
        // yields 24-bit.
        if (!scaled->Allocate(dw, dh, format == ie1g && project ? ie1g : ie24RGB)) return;
        if (format == ie1g)
            Resample1Bit(part.get(), scaled.get(), Filter);
        else
            ResampleFiltered(part.get(), scaled.get(), Filter, TIEProgressEvent(), nullptr);
        // The alpha is resampled separately with the same filter, so it stays aligned with the
        // scaled colour.
        if (part->HasAlphaBitmap()) {
            TIEBitmap* pa = part->GetAlphaBitmap();
            TIEBitmap* da = scaled->GetAlphaBitmap();
            ResampleGray8(pa, da, Filter);
            da->AlphaFull = pa->AlphaFull;
        }
    } else {
        scaled = std::make_unique<TIEBitmap>();
        if (!scaled->Allocate(dw, dh, ie24RGB)) return;
        ResampleBWToGray24(self, sx, sy, sx + sw - 1, sy + sh - 1, scaled.get());
    }
    // The display offsets, the adjust flag and the contrast carry over, so the second pass still
    // applies them.
    scaled->DisplayOffsetRed = self->DisplayOffsetRed;
    scaled->DisplayOffsetGreen = self->DisplayOffsetGreen;
    scaled->DisplayOffsetBlue = self->DisplayOffsetBlue;
    scaled->DisplayAdjust = self->DisplayAdjust;
    scaled->DisplayContrast = self->DisplayContrast;
    // Fresh local tables are used, so the caller's tables are neither used nor changed by a
    // filtered draw.
    std::unique_ptr<TIEPositionTable> columns, rows;
    // The source rectangle now matches the destination size and Filter is rfNone, so this call
    // takes the unfiltered path and cannot recurse.
    scaled->DrawOntoBitmapEx(Dest, RowCache, columns, rows, Clip, dx, dy, dw, dh, 0, 0, dw, dh, UseAlpha,
                             CopyEqualRows, Transparency, rfNone, FreeTables, BlendOperation);
}

}  // namespace

// ---- drawing

void TIEBitmap::DrawOntoBitmapEx(TIEBitmap* Dest, std::unique_ptr<TIERowCache>& RowCache,
                                 std::unique_ptr<TIEPositionTable>& ColumnTable,
                                 std::unique_ptr<TIEPositionTable>& RowTable_, const TRect* Clip, int32_t dx,
                                 int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                                 bool UseAlpha, bool CopyEqualRows, int32_t Transparency, TResampleFilter Filter,
                                 bool FreeTables, uint8_t BlendOperation)
{
    // Holds read access to this image for the whole draw, including early returns.
    TIEAccessScope access(this, iedRead);
    // The renderers write 3-byte pixels: other destinations are refused.
    if (Dest->GetPixelFormat() != ie24RGB || IsEmpty()) return;
    const int32_t destW = Dest->GetWidth(), destH = Dest->GetHeight();
    const int32_t srcW = GetWidth(), srcH = GetHeight();
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0 || dy > destH - 1 || dx > destW - 1) return;

    // Source pixels per destination pixel in each direction.
    const double ry = static_cast<double>(sh) / dh;
    const double rx = static_cast<double>(sw) / dw;
    if (dy < 0) {
        // Cuts off the part above the destination. For example, dy=-10, sh=200 and dh=100 give
        // ry=2 and v=20, leaving dh=90, sh=180, sy raised by 20 and dy=0.
        const int32_t v = static_cast<int32_t>(std::nearbyint(-dy * ry));
        dh += dy;
        sh -= v;
        sy += v;
        dy = 0;
    }
    if (dx < 0) {
        const int32_t v = static_cast<int32_t>(std::nearbyint(-dx * rx));
        dw += dx;
        sw -= v;
        sx += v;
        dx = 0;
    }
    // Cuts off the part below the destination. For example, destH=50, dy=0 and dh=90 give e=40,
    // dh=50 and sh reduced by 80.
    if (dy + dh > destH) {
        const int32_t e = dy + dh - destH;
        dh -= e;
        sh -= static_cast<int32_t>(e * ry);
    }
    if (dx + dw > destW) {
        const int32_t e = dx + dw - destW;
        dw -= e;
        sw -= static_cast<int32_t>(e * rx);
    }
    // Final clamps keep every rectangle inside its image, even when the trimming above rounded
    // unevenly.
    dx = std::clamp(dx, 0, destW - 1);
    dy = std::clamp(dy, 0, destH - 1);
    dw = std::clamp(dw, 0, destW);
    dh = std::clamp(dh, 0, destH);
    sx = std::clamp(sx, 0, srcW - 1);
    sy = std::clamp(sy, 0, srcH - 1);
    sw = std::clamp(sw, 0, srcW);
    sh = std::clamp(sh, 0, srcH);
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return;

    const TIEPixelFormat format = GetPixelFormat();
    // Filtering applies only to 1-bit and 24-bit sources and only when the size actually changes.
    // Every other case is drawn by nearest position.
    if (Filter != rfNone && (sw != dw || sh != dh) && (format == ie1g || format == ie24RGB)) {
        DrawFiltered(this, Dest, RowCache, Clip, dx, dy, dw, dh, sx, sy, sw, sh, UseAlpha, CopyEqualRows, Transparency,
                     Filter, FreeTables, BlendOperation);
        return;
    }

    std::unique_ptr<TIERowCache> builtCache;
    std::unique_ptr<TIEPositionTable> builtColumns, builtRows;
    try {
        // Rows of a file-stored destination are valid one at a time: no cache for them.
        const TIERowCache* destRows = nullptr;
        if (Dest->Location != ieFile) {
            if (!RowCache) {
                // Addresses of every destination row, built when the caller supplied none. A
                // supplied cache is used as is and must belong to this destination.
                builtCache = std::make_unique<TIERowCache>(destH);
                for (int32_t y = 0; y < destH; ++y) (*builtCache)[y] = static_cast<uint8_t*>(Dest->GetScanline(y));
                destRows = builtCache.get();
            } else {
                destRows = RowCache.get();
            }
        }

        TIERenderParams p;
        p.DestRows = destRows;
        p.Dest = Dest;
        p.BlendOperation = BlendOperation;
        p.CopyEqualRows = CopyEqualRows;
        // 16.14 fixed-point steps. For example, sh=200 and dh=100 give 32768.
        p.YStep = static_cast<int64_t>(static_cast<double>(sh) / dh * 16384.0);
        p.XStep = static_cast<int64_t>(static_cast<double>(sw) / dw * 16384.0);
        int32_t x0 = dx, x1 = dx + dw - 1, y0 = dy, y1 = dy + dh - 1;
        // Clip bounds are treated as inclusive on every side.
        if (Clip) {
            x0 = std::max(Clip->Left, x0);
            x1 = std::min(Clip->Right, x1);
            y0 = std::max(Clip->Top, y0);
            y1 = std::min(Clip->Bottom, y1);
        }
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, destW - 1);
        y1 = std::min(y1, destH - 1);
        // Trailing columns of a supplied table whose source index lies outside the image are
        // dropped. Trimming stops at the first valid entry.
        if (ColumnTable && static_cast<int32_t>(ColumnTable->size()) > x1)
            while (x1 >= x0 && (*ColumnTable)[x1] >= srcW) --x1;
        if (RowTable_ && static_cast<int32_t>(RowTable_->size()) > y1)
            while (y1 >= y0 && (*RowTable_)[y1] >= srcH) --y1;

        // An alpha bitmap marked full counts as no alpha.
        const bool alphaUsed = UseAlpha && HasAlphaBitmap() && !AlphaBitmap->AlphaFull;
        // The plain copy needs unit steps, a 24-bit source, full opacity and no adjustment, blend
        // or display range. Tables stay null so that Render24RGBRows copies row pieces.
        const bool plainCopy = p.XStep == 16384 && p.YStep == 16384 && format == ie24RGB && Transparency >= 255 &&
                               !alphaUsed && !DisplayAdjust && DisplayContrast == 0 && BlendOperation == 0 &&
                               DisplayRangeMin == 0 && DisplayRangeMax == 0;
        if (plainCopy) {
            // Row pieces are copied: keep them inside the source.
            x0 = std::max(x0, dx - sx);
            x1 = std::min(x1, dx + (srcW - 1 - sx));
            y0 = std::max(y0, dy - sy);
            y1 = std::min(y1, dy + (srcH - 1 - sy));
        } else {
            const TIEPositionTable* cols = ColumnTable.get();
            const TIEPositionTable* rows = RowTable_.get();
            // A supplied table is reused only if it covers the whole destination width. It is not
            // checked against dx, rx or sx, so it must come from a draw with the same geometry.
            if (!cols || static_cast<int32_t>(cols->size()) < destW) {
                builtColumns = std::make_unique<TIEPositionTable>(destW, 0);
                for (int32_t x = std::max(dx, 0); x < std::min(dx + dw, destW); ++x)
                    (*builtColumns)[x] = std::clamp(static_cast<int32_t>((x - dx) * rx + sx), 0, srcW - 1);
                cols = builtColumns.get();
            }
            if (!rows || static_cast<int32_t>(rows->size()) < destH) {
                builtRows = std::make_unique<TIEPositionTable>(destH, 0);
                for (int32_t y = std::max(dy, 0); y < std::min(dy + dh, destH); ++y)
                    (*builtRows)[y] = std::clamp(static_cast<int32_t>((y - dy) * ry + sy), 0, srcH - 1);
                rows = builtRows.get();
            }
            p.ColumnTable = cols;
            p.RowTable = rows;
        }
        p.FirstColumn = x0;
        p.LastColumn = x1;
        p.FirstRow = y0;
        p.LastRow = y1;
        p.DestX = dx;
        p.DestY = dy;
        p.SourceX = sx;
        p.SourceY = sy;
        p.UseAlpha = alphaUsed;
        // The clamped value is what gets mixed. For example, 128 draws halfway, and values of 0 or
        // below leave the destination unchanged.
        p.Transparency = std::clamp(Transparency, 0, 255);

        if (x0 <= x1 && y0 <= y1) {
            // The transparent forms are chosen from the unclamped Transparency or from active
            // alpha.
            const bool transparent = Transparency < 255 || alphaUsed;
            // Pixel formats not listed draw nothing.
            switch (format) {
            case ie1g: transparent ? Render1gRowsTransparent(p) : Render1gRows(p); break;
            case ie8p: transparent ? Render8pRowsTransparent(p) : Render8pRows(p); break;
            case ie8g: transparent ? Render8gRowsTransparent(p) : Render8gRows(p); break;
            case ie16g: transparent ? Render16gRowsTransparent(p) : Render16gRows(p); break;
            case ie24RGB: transparent ? Render24RGBRowsTransparent(p) : Render24RGBRows(p); break;
            case ie32f: transparent ? Render32fRowsTransparent(p) : Render32fRows(p); break;
            case ieCMYK: transparent ? RenderCMYKRowsTransparent(p) : RenderCMYKRows(p); break;
            case ieRGB48: transparent ? RenderRGB48RowsTransparent(p) : RenderRGB48Rows(p); break;
            case ieCIELab: transparent ? RenderCIELabRowsTransparent(p) : RenderCIELabRows(p); break;
            case ie32RGB: transparent ? Render32RGBRowsTransparent(p) : Render32RGBRows(p); break;
            default: break;
            }
        }
    } catch (...) {
        // A failed draw ends quietly; the destination keeps what was drawn so far.
    }
    // Without FreeTables, anything newly built is handed to the caller for the next draw, and
    // existing caller objects are kept. With FreeTables, built objects are freed on return.
    if (!FreeTables) {
        if (builtCache) RowCache = std::move(builtCache);
        if (builtColumns) ColumnTable = std::move(builtColumns);
        if (builtRows) RowTable_ = std::move(builtRows);
    }
}

// A one-shot draw with no clip, alpha enabled, no row reuse and nothing kept between calls.
void TIEBitmap::DrawOntoBitmap(TIEBitmap* Dest, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx,
                               int32_t sy, int32_t sw, int32_t sh, int32_t Transparency, TResampleFilter Filter,
                               uint8_t BlendOperation)
{
    std::unique_ptr<TIERowCache> cache;
    std::unique_ptr<TIEPositionTable> columns, rows;
    DrawOntoBitmapEx(Dest, cache, columns, rows, nullptr, dx, dy, dw, dh, sx, sy, sw, sh, true, false, Transparency,
                     Filter, true, BlendOperation);
}

void TIEBitmap::DrawOntoTBitmapEx(TBitmap* Bitmap, std::unique_ptr<TIERowCache>& RowCache,
                                  std::unique_ptr<TIEPositionTable>& ColumnTable,
                                  std::unique_ptr<TIEPositionTable>& RowTable_, const TRect* Clip, int32_t dx,
                                  int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                                  bool UseAlpha, bool CopyEqualRows, int32_t Transparency, TResampleFilter Filter,
                                  bool FreeTables, uint8_t BlendOperation)
{
    // A null bitmap draws nothing. Otherwise it is drawn through a TIEBitmap wrapper that lives
    // only for this call.
    if (!Bitmap) return;
    TIEBitmap wrapper;
    wrapper.AttachTBitmap(Bitmap, false);
    DrawOntoBitmapEx(&wrapper, RowCache, ColumnTable, RowTable_, Clip, dx, dy, dw, dh, sx, sy, sw, sh, UseAlpha,
                     CopyEqualRows, Transparency, Filter, FreeTables, BlendOperation);
}

// A one-shot form of DrawOntoTBitmapEx with no clip, alpha enabled, no row reuse and nothing kept
// between calls.
void TIEBitmap::DrawOntoTBitmap(TBitmap* Bitmap, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx,
                                int32_t sy, int32_t sw, int32_t sh, int32_t Transparency, TResampleFilter Filter,
                                uint8_t BlendOperation)
{
    std::unique_ptr<TIERowCache> cache;
    std::unique_ptr<TIEPositionTable> columns, rows;
    DrawOntoTBitmapEx(Bitmap, cache, columns, rows, nullptr, dx, dy, dw, dh, sx, sy, sw, sh, true, false,
                      Transparency, Filter, true, BlendOperation);
}
