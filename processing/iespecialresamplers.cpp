/*
 * Resamples TIEBitmaps of fixed pixel formats: nearest-neighbour copying, fast linear or
 * box-averaged scaling of 24-, 8- and 1-bit images, averaging 1-bit blocks into grey, projecting
 * 1-bit or 24-bit images onto 1-bit so that any winning pixel in a block sets its bit, and
 * area-weighted linear or bicubic interpolation of 8- and 16-bit samples, plus a clamped cubic
 * interpolation of four values. Each image routine returns early on an empty image or a pixel
 * format it does not handle. The fast linear body scales rows into a work bitmap and then its
 * columns into the destination; the area body walks source and destination boundaries along both
 * axes at once.
 */
#include "processing/iespecialresamplers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/ieaccessscope.h"
#include "core/iebits.h"
#include "core/ieworkbitmap.h"

namespace {

// Fixed-point fractions are kept in units of 1 / 2^17; kFracOne is 2^17 and must match kFracBits.
constexpr int32_t kFracBits = 17;
constexpr double kFracOne = 131072.0;

inline bool BitAt(const uint8_t* row, int32_t x) { return ReadBufferBit(row, x) != 0; }

inline void SetBit(uint8_t* row, int32_t x, bool value) { WriteBufferBit(row, x, value); }

inline int32_t BytesPerPixel(TIEPixelFormat format) { return IEBytesPerPixel(format); }

// Linear step of the fast linear routines: a + (b - a) x frac / 2^17, rounded down.
inline int32_t Lerp17(int32_t a, int32_t b, int32_t frac)
{
    // Example: a = 10, b = 20 and frac 65536 (one half) give 10 + (10 × 65536 >> 17) = 15.
    return a + static_cast<int32_t>((static_cast<int64_t>(b - a) * frac) >> kFracBits);
}

// Per destination column: Q the source column it starts in, Frac its position within Q in 1 / 2^17
// units, and Last the final source column averaged when the row shrinks.
struct TFastLinearColumn {
    int32_t Q;
    int32_t Frac;
    int32_t Last;
};

std::vector<TFastLinearColumn> FastLinearColumns(int32_t sourceWidth, int32_t destWidth, double xs)
{
    std::vector<TFastLinearColumn> cols(destWidth);
    for (int32_t j = 0; j < destWidth; ++j) {
        const double f = j / xs;
        const int32_t q = static_cast<int32_t>(f);
        const int32_t frac = static_cast<int32_t>((f - q) * kFracOne);
        // Last reaches to where the next destination column starts; the 1e-10 lifts a quotient
        // that lands just under a whole number before truncation. With 10 source and 4 destination
        // columns, j = 1 gives Q 2, Frac 65536 and Last 5.
        int32_t last = static_cast<int32_t>(std::min(j + 1, destWidth - 1) / xs + 1e-10);
        cols[j] = {std::min(q, sourceWidth - 1), frac, std::clamp(last, q, sourceWidth - 1)};
    }
    return cols;
}

// The source row as samples of `channels` bytes per pixel: a copy for 8/24 bits, the
// bits expanded to 0/255 for 1-bit rows.
void FetchSamples(TIEBitmap* source, int32_t y, bool oneBit, int32_t channels, std::vector<uint8_t>& out)
{
    const uint8_t* row = RowOf(source, y);
    const int32_t width = source->GetWidth();
    if (!oneBit) {
        // out must hold width × channels bytes; a 1-bit row fills only width of them.
        std::memcpy(out.data(), row, static_cast<size_t>(width) * channels);
        return;
    }
    for (int32_t x = 0; x < width; ++x) out[x] = BitAt(row, x) ? 255 : 0;
}

// Shared body of the three fast linear routines. channels = bytes per work pixel of the
// source samples (1 or 3); a 1-bit source is read as one grey channel and written as
// grey 24-bit pixels; `interpolateAlways` selects linear steps whatever the ratio.
void FastLinear(TIEBitmap* source, TIEBitmap* dest, int32_t channels, bool oneBit,
                bool interpolateAlways, const TIEProgressEvent& onProgress, TObject* sender)
{
    const int32_t sw = source->GetWidth(), sh = source->GetHeight();
    const int32_t dw = dest->GetWidth(), dh = dest->GetHeight();
    const double xs = static_cast<double>(dw) / sw;
    const double ys = static_cast<double>(dh) / sh;
    const int32_t outChannels = oneBit ? 3 : channels;
    const int32_t sampleChannels = oneBit ? 1 : channels;

    TIEResampleProgress progress(onProgress, sender);
    // Both passes report on one 0..100 scale, the horizontal pass over the first sh rows and the
    // vertical pass over the next dh.
    const double factor = 100.0 / (sh + dh + 0.5);
    const std::vector<TFastLinearColumn> cols = FastLinearColumns(sw, dw, xs);
    // The work bitmap has the destination width but the source height: rows are scaled first, then
    // columns are scaled from it.
    TIEWorkBitmap work(dw, sh, 8 * sampleChannels);
    std::vector<uint8_t> samples(static_cast<size_t>(sw) * sampleChannels);

    // Linear steps when enlarging; when shrinking or keeping the width, each output is the integer
    // mean of source columns Q..Last.
    const bool linearX = interpolateAlways || xs > 1.0;
    for (int32_t y = 0; y < sh; ++y) {
        FetchSamples(source, y, oneBit, sampleChannels, samples);
        uint8_t* out = work.GetScanline(y);
        for (int32_t j = 0; j < dw; ++j) {
            const TFastLinearColumn& c = cols[j];
            for (int32_t ch = 0; ch < sampleChannels; ++ch) {
                int32_t v;
                if (linearX) {
                    const int32_t a = samples[c.Q * sampleChannels + ch];
                    // At the last column the right neighbour repeats Q.
                    const int32_t b = samples[std::min(c.Q + 1, sw - 1) * sampleChannels + ch];
                    v = Lerp17(a, b, c.Frac);
                } else {
                    int32_t sum = 0;
                    for (int32_t x = c.Q; x <= c.Last; ++x) sum += samples[x * sampleChannels + ch];
                    v = sum / (c.Last - c.Q + 1);
                }
                out[j * sampleChannels + ch] = static_cast<uint8_t>(std::clamp(v, 0, 255));
            }
        }
        progress.Report(static_cast<int32_t>(y * factor));
    }

    const bool linearY = interpolateAlways || ys > 1.0;
    std::vector<int32_t> acc(static_cast<size_t>(dw) * sampleChannels);
    for (int32_t k = 0; k < dh; ++k) {
        uint8_t* out = RowOf(dest, k);
        const uint8_t* work0;
        if (linearY) {
            const double g = k / ys;
            const int32_t r0 = std::min(static_cast<int32_t>(g), sh - 1);
            // Example: 3 source and 6 destination rows give ys 2; k = 3 maps to g 1.5, so rows 1
            // and 2 are mixed half and half.
            const int32_t frac = static_cast<int32_t>((g - r0) * kFracOne);
            const int32_t r1 = r0 + 1 < sh ? r0 + 1 : r0;
            const uint8_t* a = work.GetScanline(r0);
            const uint8_t* b = work.GetScanline(r1);
            for (int32_t i = 0; i < dw * sampleChannels; ++i) acc[i] = Lerp17(a[i], b[i], frac);
        } else {
            const int32_t first = std::min(static_cast<int32_t>(k / ys), sh - 1);
            // Rows first..last are averaged the way the columns were, last held to at least first.
            const int32_t last = std::clamp(static_cast<int32_t>(std::min(k + 1, dh - 1) / ys), first, sh - 1);
            std::fill(acc.begin(), acc.end(), 0);
            for (int32_t r = first; r <= last; ++r) {
                work0 = work.GetScanline(r);
                for (int32_t i = 0; i < dw * sampleChannels; ++i) acc[i] += work0[i];
            }
            const int32_t n = last - first + 1;
            for (int32_t& v : acc) v /= n;
        }
        if (outChannels == sampleChannels) {
            for (int32_t i = 0; i < dw * sampleChannels; ++i) out[i] = static_cast<uint8_t>(std::clamp(acc[i], 0, 255));
        } else {
            // A 1-bit source has one grey sample per pixel, copied into all three bytes of the
            // 24-bit destination.
            for (int32_t i = 0; i < dw; ++i)
                out[3 * i] = out[3 * i + 1] = out[3 * i + 2] = static_cast<uint8_t>(std::clamp(acc[i], 0, 255));
        }
        progress.Report(static_cast<int32_t>((sh + k) * factor));
    }
}

bool AnyEmpty(TIEBitmap* a, TIEBitmap* b)
{
    return a->GetWidth() == 0 || a->GetHeight() == 0 || b->GetWidth() == 0 || b->GetHeight() == 0;
}

bool SameScale(TIEBitmap* source, TIEBitmap* dest)
{
    // An exact ratio of 1 in both directions means equal sizes, so the callers copy with Assign
    // instead of resampling.
    return static_cast<double>(dest->GetWidth()) / source->GetWidth() == 1.0 &&
           static_cast<double>(dest->GetHeight()) / source->GetHeight() == 1.0;
}

}  // namespace

void ResampleNearest(TIEBitmap* Source, TIEBitmap* Dest, TObject* Sender,
                     const TIEProgressEvent& OnProgress)
{
    TIEAccessScope readSource(Source, iedRead);
    TIEAccessScope writeDest(Dest, iedWrite);
    const int32_t sw = Source->GetWidth(), sh = Source->GetHeight();
    const int32_t dw = Dest->GetWidth(), dh = Dest->GetHeight();
    if (sw == 0 || sh == 0 || dw == 0 || dh == 0) return;
    const TIEPixelFormat format = Source->GetPixelFormat();
    // Pixels are copied whole: a destination of another format would get rows of the
    // wrong length.
    if (Dest->GetPixelFormat() != format) return;

    const double rx = static_cast<double>(sw) / dw;
    const double ry = static_cast<double>(sh) / dh;
    std::vector<int32_t> cols(dw);
    // Each destination column takes source column floor(i × sw / dw): 5 source and 2 destination
    // columns give 0 and 2.
    for (int32_t i = 0; i < dw; ++i) cols[i] = std::min(static_cast<int32_t>(rx * i), sw - 1);

    TIEResampleProgress progress(OnProgress, Sender);
    const int32_t bpp = BytesPerPixel(format);
    std::vector<uint8_t> line(Source->GetRowLength());
    for (int32_t j = 0; j < dh; ++j) {
        const int32_t sy = std::min(static_cast<int32_t>(ry * j), sh - 1);
        std::memcpy(line.data(), RowOf(Source, sy), line.size());
        uint8_t* out = RowOf(Dest, j);
        if (format == ie1g) {
            for (int32_t i = 0; i < dw; ++i) SetBit(out, i, BitAt(line.data(), cols[i]));
        } else if (bpp > 0) {
            for (int32_t i = 0; i < dw; ++i)
                std::memcpy(out + static_cast<size_t>(i) * bpp, line.data() + static_cast<size_t>(cols[i]) * bpp, bpp);
        }
        progress.ReportChanged(static_cast<int32_t>(j * 100 / (dh + 0.5)));
    }
    // ie8p pixels are palette indices, so the palette goes along with them.
    if (format == ie8p) Source->CopyPaletteTo(Dest);
}

void ResampleFastLinear24(TIEBitmap* Source, TIEBitmap* Dest, const TIEProgressEvent& OnProgress,
                          TObject* Sender)
{
    if (AnyEmpty(Source, Dest) || Source->GetBitCount() != 24 || Dest->GetBitCount() != 24) return;
    if (SameScale(Source, Dest)) {
        Dest->Assign(Source);
        return;
    }
    FastLinear(Source, Dest, 3, false, false, OnProgress, Sender);
}

void ResampleFastLinear8(TIEBitmap* Source, TIEBitmap* Dest, const TIEProgressEvent& OnProgress,
                         TObject* Sender)
{
    if (AnyEmpty(Source, Dest) || Source->GetBitCount() != 8 || Dest->GetBitCount() != 8) return;
    if (SameScale(Source, Dest)) {
        Dest->Assign(Source);
        return;
    }
    FastLinear(Source, Dest, 1, false, false, OnProgress, Sender);
}

void ResampleFastLinear1Bit(TIEBitmap* Source, TIEBitmap* Dest, const TIEProgressEvent& OnProgress,
                            TObject* Sender)
{
    if (AnyEmpty(Source, Dest) || Source->GetPixelFormat() != ie1g) return;
    if (SameScale(Source, Dest)) {
        Dest->Assign(Source);
        return;
    }
    const double xs = static_cast<double>(Dest->GetWidth()) / Source->GetWidth();
    const double ys = static_cast<double>(Dest->GetHeight()) / Source->GetHeight();
    if (Dest->GetPixelFormat() != ie24RGB) return;
    // Enlarging along either axis uses linear steps on both axes; shrinking on both averages
    // blocks of bits into grey over the whole image.
    if (xs >= 1.0 || ys >= 1.0)
        FastLinear(Source, Dest, 1, true, true, OnProgress, Sender);
    else
        ResampleBWToGray24(Source, 0, 0, Source->GetWidth() - 1, Source->GetHeight() - 1, Dest);
}

void ResampleBWToGray24(TIEBitmap* Source, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                        TIEBitmap* Dest)
{
    if (AnyEmpty(Source, Dest) || Source->GetPixelFormat() != ie1g || Dest->GetPixelFormat() != ie24RGB) return;
    const int32_t sw = Source->GetWidth(), sh = Source->GetHeight();
    const int32_t dw = Dest->GetWidth(), dh = Dest->GetHeight();
    const double xr = static_cast<double>(X2 - X1 + 1) / dw;
    const double yr = static_cast<double>(Y2 - Y1 + 1) / dh;

    std::vector<int32_t> colFirst(dw), colLast(dw);
    for (int32_t j = 0; j < dw; ++j) {
        // Window of source columns centred on j × xr, offset by X1 and clamped. Example: an 8 by 8
        // image to 2 by 2 gives xr 4, columns 0..2 for j = 0 and 2..6 for j = 1.
        colFirst[j] = std::clamp(X1 + static_cast<int32_t>(j * xr - xr / 2), 0, sw - 1);
        colLast[j] = std::clamp(X1 + static_cast<int32_t>(j * xr + xr / 2), 0, sw - 1);
    }
    std::vector<int32_t> ones(dw);
    for (int32_t i = 0; i < dh; ++i) {
        const int32_t r0 = std::clamp(static_cast<int32_t>(i * yr - yr / 2), 0, sh - 1);
        // Rows i × yr - yr / 2 through i × yr + trunc(yr) / 2, counted inside the rectangle; with
        // yr 4, i = 0 covers rows 0..2 and i = 1 rows 2..6.
        const int32_t r1 = std::clamp(static_cast<int32_t>(i * yr + std::trunc(yr) / 2), 0, sh - 1);
        std::fill(ones.begin(), ones.end(), 0);
        for (int32_t r = r0; r <= r1; ++r) {
            // The rows are counted inside the rectangle; the row read never leaves the image.
            const uint8_t* row = RowOf(Source, std::min(r + Y1, sh - 1));
            for (int32_t j = 0; j < dw; ++j)
                for (int32_t x = colFirst[j]; x <= colLast[j]; ++x) ones[j] += BitAt(row, x) ? 1 : 0;
        }
        uint8_t* out = RowOf(Dest, i);
        for (int32_t j = 0; j < dw; ++j) {
            const int32_t count = (r1 - r0 + 1) * std::max(colLast[j] - colFirst[j] + 1, 1);
            // Fraction of set bits scaled to 0..255: 3 set bits in a 3 by 3 window give 255 × 3 /
            // 9 = 85.
            const uint8_t v = static_cast<uint8_t>(255 * ones[j] / count);
            out[3 * j] = out[3 * j + 1] = out[3 * j + 2] = v;
        }
    }
}

namespace {

// Shared body of both projections; `isHit` tells whether a source pixel wins its block.
template <typename HitFn>
void Project(TIEBitmap* source, TIEBitmap* dest, bool whiteWins, const TIEProgressEvent& onProgress,
             TObject* sender, HitFn isHit)
{
    // The destination is reallocated as ie1g when it has another format, before the access scopes
    // open.
    if (dest->GetPixelFormat() != ie1g) dest->Allocate(dest->GetWidth(), dest->GetHeight(), ie1g);
    TIEAccessScope readSource(source, iedRead);
    TIEAccessScope writeDest(dest, iedWrite);
    const int32_t sw = source->GetWidth(), sh = source->GetHeight();
    const int32_t dw = dest->GetWidth(), dh = dest->GetHeight();
    if (sw == 0 || sh == 0 || dw == 0 || dh == 0) return;

    std::vector<int32_t> p(dw);
    // Column boundaries floor(i × sw / dw): destination column k covers source columns
    // p[k-1]..p[k] inclusive, and column 0 only source column 0. With 8 source and 4 destination
    // columns p is 0, 2, 4, 6, so k = 2 reads columns 2..4.
    for (int32_t i = 0; i < dw; ++i) p[i] = std::min(static_cast<int32_t>(static_cast<double>(sw) / dw * i), sw - 1);
    const double l = static_cast<double>(sh) / dh;

    TIEResampleProgress progress(onProgress, sender);
    std::vector<uint8_t> hit(dw);
    std::vector<uint8_t> line(source->GetRowLength());
    std::vector<uint8_t> out(dest->GetRowLength());
    for (int32_t j = 0; j < dh; ++j) {
        // Rows follow the same scheme: with l = 2, j = 1 reads rows 0..2 and j = 3 rows 4..6;
        // neighbouring blocks share their edge row and column.
        const int32_t r0 = j == 0 ? 0 : std::min(static_cast<int32_t>(l * (j - 1)), sh - 1);
        const int32_t r1 = j == 0 ? 0 : std::min(static_cast<int32_t>(l * j), sh - 1);
        std::fill(hit.begin(), hit.end(), 0);
        for (int32_t r = r0; r <= r1; ++r) {
            std::memcpy(line.data(), RowOf(source, r), line.size());
            for (int32_t k = 0; k < dw; ++k) {
                // Once a block has a winning pixel, no further rows or columns of it are read.
                if (hit[k]) continue;
                const int32_t c0 = k == 0 ? 0 : p[k - 1];
                const int32_t c1 = k == 0 ? 0 : p[k];
                for (int32_t x = c0; x <= c1; ++x)
                    if (isHit(line.data(), x)) {
                        hit[k] = 1;
                        break;
                    }
            }
        }
        // Every bit starts as the opposite of whiteWins, and each hit block's bit is then set to
        // whiteWins.
        std::fill(out.begin(), out.end(), whiteWins ? 0 : 255);
        for (int32_t k = 0; k < dw; ++k)
            if (hit[k]) SetBit(out.data(), k, whiteWins);
        std::memcpy(RowOf(dest, j), out.data(), out.size());
        progress.Report(static_cast<int32_t>(j * 100 / (dh + 0.5)));
    }
}

}  // namespace

void Project1BitTo1Bit(TIEBitmap* Source, TIEBitmap* Dest, bool WhiteWins,
                       const TIEProgressEvent& OnProgress, TObject* Sender)
{
    if (Source->GetPixelFormat() != ie1g) return;
    Project(Source, Dest, WhiteWins, OnProgress, Sender,
            [WhiteWins](const uint8_t* row, int32_t x) { return BitAt(row, x) == WhiteWins; });
}

void Project24BitTo1Bit(TIEBitmap* Source, TIEBitmap* Dest, bool WhiteWins,
                        const TIEProgressEvent& OnProgress, TObject* Sender)
{
    if (Source->GetPixelFormat() != ie24RGB) return;
    Project(Source, Dest, WhiteWins, OnProgress, Sender, [WhiteWins](const uint8_t* row, int32_t x) {
        const uint8_t* px = row + 3 * x;
        // A pixel wins only when all three channels lie on its side of 128; a channel of exactly
        // 128 never wins either way.
        if (WhiteWins) return px[0] > 128 && px[1] > 128 && px[2] > 128;
        return px[0] < 128 && px[1] < 128 && px[2] < 128;
    });
}

double CubicInterpolate(int32_t V0, int32_t V1, int32_t V2, int32_t V3, double T, double Low,
                        double High)
{
    // Cubic convolution with a = -1: inner weighs the two nearest samples, outer the two beyond.
    // At T = 0.5 the weights are -0.125, 0.625, 0.625, -0.125, so 0, 100, 100, 0 give 125 before
    // the clamp; at T = 0 only V1 counts.
    auto outer = [](double d) { return -d * d * d + 5.0 * d * d - 8.0 * d + 4.0; };
    auto inner = [](double d) { return d * d * d - 2.0 * d * d + 1.0; };
    const double w0 = outer(std::fabs(T + 1.0));
    const double w1 = inner(std::fabs(T));
    const double w2 = inner(std::fabs(T - 1.0));
    const double w3 = outer(std::fabs(T - 2.0));
    double r = V0 * w0 + V1 * w1 + V2 * w2 + V3 * w3;
    if (r < Low) r = Low;
    if (r > High) r = High;
    return r;
}

namespace {

// One step of the walk along a row: the source column it lies in, the destination pixel
// it adds to, its width, and where it ends on a destination boundary the fraction t.
struct TAreaStep {
    int32_t X;
    int32_t DestIndex;
    double Width;
    double T;
};

// Merges the source column boundaries (whole numbers) with the destination boundaries (multiples
// of g) into one ordered walk; each step is the stretch between two neighbouring boundaries, and
// steps past the last destination pixel are dropped.
std::vector<TAreaStep> AreaSteps(int32_t sourceWidth, int32_t destWidth, double g)
{
    std::vector<TAreaStep> steps;
    steps.reserve(static_cast<size_t>(sourceWidth) + destWidth);
    int32_t x = 0;
    int32_t destIndex = 0;
    double boundary = g;
    double previousEnd = 0.0;
    for (int32_t k = 0; k < sourceWidth + destWidth; ++k) {
        double end;
        // A destination boundary within 0.0001 of the next column boundary counts as reached
        // first. Example: sw 3, dw 2, g 1.5 gives steps (x 0, dest 0, width 1, T 1), (1, 0, 0.5,
        // 0.5), (1, 1, 0.5, 1), (2, 1, 1, 1); each destination pixel's widths add up to g.
        if (x + 1 + 0.0001 >= boundary) {
            end = boundary;
            if (destIndex < destWidth) steps.push_back({x, destIndex, end - previousEnd, boundary - x});
            boundary += g;
            ++destIndex;
        } else {
            end = x + 1;
            if (destIndex < destWidth) steps.push_back({x, destIndex, end - previousEnd, 1.0});
            ++x;
        }
        previousEnd = end;
    }
    return steps;
}

// Weights of the cubic convolution (a = -1) at position t between V1 and V2.
struct TCubicWeights {
    double w[4];
};

TCubicWeights CubicWeights(double t)
{
    auto outer = [](double d) { return -d * d * d + 5.0 * d * d - 8.0 * d + 4.0; };
    auto inner = [](double d) { return d * d * d - 2.0 * d * d + 1.0; };
    return {{outer(std::fabs(t + 1.0)), inner(std::fabs(t)), inner(std::fabs(t - 1.0)), outer(std::fabs(t - 2.0))}};
}

inline double Cubic(const TCubicWeights& k, double v0, double v1, double v2, double v3, double high)
{
    double r = v0 * k.w[0] + v1 * k.w[1] + v2 * k.w[2] + v3 * k.w[3];
    if (r < 0.0) r = 0.0;
    if (r > high) r = high;
    return r;
}

// Area-weighted interpolation over samples of type T (uint8_t or uint16_t) with
// `channels` samples per pixel and the given maximum sample value.
//
// The horizontal part of every value depends only on the source row and the step of the
// walk along the row, so it is computed once per source row ("row values") and the bands
// of the vertical walk combine the row values of their rows. The sums per destination
// pixel keep the order of the walk.
template <typename T>
void AreaInterpolate(TIEBitmap* source, TIEBitmap* dest, int32_t channels, double maxValue, bool bicubic,
                     const TIEProgressEvent& onProgress, TObject* sender)
{
    const int32_t sw = source->GetWidth(), sh = source->GetHeight();
    const int32_t dw = dest->GetWidth(), dh = dest->GetHeight();
    if (sw == 0 || sh == 0 || dw == 0 || dh == 0) return;
    // g and h are source pixels per destination pixel; below 1 means that axis is enlarged and
    // interpolated.
    const double g = static_cast<double>(sw) / dw;
    const double h = static_cast<double>(sh) / dh;
    const int mode = (g < 1.0 ? 0 : 2) + (h < 1.0 ? 0 : 1);  // 0, 1 (rows only), 2 (columns only), 3
    const std::vector<TAreaStep> steps = AreaSteps(sw, dw, g);
    const size_t stepCount = steps.size();
    std::vector<TCubicWeights> stepWeights(stepCount);
    for (size_t i = 0; i < stepCount; ++i) stepWeights[i] = CubicWeights(steps[i].T);

    // The horizontal value of each step for one source row, per channel.
    const bool alongRows = mode == 0 || mode == 1;
    // Row and column indices are clamped, so edge samples repeat beyond the image; without
    // horizontal interpolation a step takes its column's value as is.
    auto rowValues = [&](int32_t y, std::vector<double>& out) {
        const auto* row = reinterpret_cast<const T*>(RowOf(source, std::clamp(y, 0, sh - 1)));
        auto P = [&](int32_t x, int32_t ch) -> double {
            return row[static_cast<size_t>(std::clamp(x, 0, sw - 1)) * channels + ch];
        };
        double* o = out.data();
        for (size_t i = 0; i < stepCount; ++i) {
            const TAreaStep& s = steps[i];
            for (int32_t ch = 0; ch < channels; ++ch, ++o) {
                if (!alongRows) {
                    *o = P(s.X, ch);
                } else if (!bicubic) {
                    *o = (1 - s.T) * P(s.X, ch) + s.T * P(s.X + 1, ch);
                } else {
                    const double v = Cubic(stepWeights[i], P(s.X - 1, ch), P(s.X, ch), P(s.X + 1, ch), P(s.X + 2, ch),
                                           maxValue);
                    // Across rows the bicubic value combines rounded row values.
                    *o = mode == 0 ? std::nearbyint(v) : v;
                }
            }
        }
    };

    // Row values of the source rows y - 1 .. y + 2 (edge rows repeated).
    const size_t samples = stepCount * channels;
    std::vector<std::vector<double>> rows(4, std::vector<double>(samples));
    // Starts with rows -1..2, row -1 clamped to row 0.
    for (int r = 0; r < 4; ++r) rowValues(r - 1, rows[r]);
    int32_t y = 0;

    std::vector<double> acc(static_cast<size_t>(dw) * channels, 0.0);
    std::vector<T> out(static_cast<size_t>(dw) * channels);
    TIEResampleProgress progress(onProgress, sender);
    // Step widths of one destination pixel add to g and its band heights to h, so dividing by g ×
    // h gives the weighted mean: a flat area of value 100 sums to 100 × g × h.
    const double area = g * h;
    int32_t destRow = 0;
    double boundaryY = h;
    double previousEndY = 0.0;
    const bool acrossRows = mode == 0 || mode == 2;

    // The vertical walk mirrors AreaSteps: each band ends either at the next destination boundary,
    // completing a row, or at the next source row; y < sh + dh bounds the walk.
    while (destRow < dh && y < sh + dh) {
        double bandEnd, H;
        const bool completes = y + 1 + 0.0001 >= boundaryY;
        if (completes) {
            bandEnd = boundaryY;
            // H is how far the band reaches into row y, the t for mixing rows y and y + 1; a band
            // ending on a row boundary has H 1.
            H = boundaryY - y;
        } else {
            bandEnd = y + 1;
            H = 1.0;
        }
        // J is the band's height, the vertical share of each step's weight.
        const double J = bandEnd - previousEndY;
        previousEndY = bandEnd;
        const TCubicWeights kh = CubicWeights(H);

        const double* r0 = rows[0].data();
        const double* r1 = rows[1].data();
        const double* r2 = rows[2].data();
        const double* r3 = rows[3].data();
        size_t k = 0;
        for (size_t i = 0; i < stepCount; ++i) {
            // Each step adds value × width × band height to the sum of its destination pixel.
            const double weight = steps[i].Width * J;
            double* a = &acc[static_cast<size_t>(steps[i].DestIndex) * channels];
            for (int32_t ch = 0; ch < channels; ++ch, ++k) {
                double v;
                if (!acrossRows)
                    v = r1[k];
                else if (!bicubic)
                    v = (1 - H) * r1[k] + H * r2[k];
                else
                    v = Cubic(kh, r0[k], r1[k], r2[k], r3[k], maxValue);
                a[ch] += weight * v;
            }
        }

        if (completes) {
            for (size_t i = 0; i < acc.size(); ++i) {
                const double v = std::nearbyint(acc[i] / area);
                out[i] = static_cast<T>(std::clamp(v, 0.0, maxValue));
                acc[i] = 0.0;
            }
            std::memcpy(RowOf(dest, destRow), out.data(), out.size() * sizeof(T));
            ++destRow;
            boundaryY += h;
            progress.Report(static_cast<int32_t>(static_cast<double>(destRow) / dh * 100.0));
        } else {
            // The band ended on a source row boundary: rotate in row y + 3.
            std::rotate(rows.begin(), rows.begin() + 1, rows.end());
            ++y;
            rowValues(y + 2, rows[3]);
        }
    }
}

}  // namespace

void ResampleAreaInterpolate(TIEBitmap* Source, TIEBitmap* Dest, bool Bicubic,
                             const TIEProgressEvent& OnProgress, TObject* Sender)
{
    const TIEPixelFormat format = Source->GetPixelFormat();
    if ((format != ie8g && format != ie24RGB) || Dest->GetPixelFormat() != format) return;
    // 8-bit grey has one sample per pixel and 24-bit RGB three, each 0..255.
    AreaInterpolate<uint8_t>(Source, Dest, format == ie24RGB ? 3 : 1, 255.0, Bicubic, OnProgress, Sender);
}

void ResampleAreaInterpolate16(TIEBitmap* Source, TIEBitmap* Dest, bool Bicubic,
                               const TIEProgressEvent& OnProgress, TObject* Sender)
{
    const TIEPixelFormat format = Source->GetPixelFormat();
    if ((format != ie16g && format != ieRGB48) || Dest->GetPixelFormat() != format) return;
    // 16-bit grey and 48-bit RGB use uint16_t samples up to 65535.
    AreaInterpolate<uint16_t>(Source, Dest, format == ieRGB48 ? 3 : 1, 65535.0, Bicubic, OnProgress, Sender);
}
