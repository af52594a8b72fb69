/*
 * Turns images into black and white, fewer colours or other bit depths, and compares two images
 * row by row. RowGreyReader gives one grey level per pixel for any format, and both GrayHistogram
 * and ThresholdToBW read rows through it. The grey histogram feeds the maximum-entropy threshold.
 * The in-place reductions build a separate ie1g image and assign it back only when it is complete.
 * ConvertRowBitDepth chooses its case from the source and destination bit counts. SameRows copies
 * each row of the first image before it fetches the row of the second.
 */
#include "processing/iecolorreduction.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/ieaccessscope.h"
#include "core/iebitmap.h"
#include "core/ieconvertrows.h"
#include "processing/ieaveragecolor.h"
#include "processing/iequantizer.h"

namespace {

// Trunc(value x 255) of a float grey; NaN gives 0 and huge values saturate.
int64_t FloatGrey(const uint8_t* p) {
    // Copying the four bytes into a float reads the value even when the row bytes are not aligned
    // for a float.
    float f;
    std::memcpy(&f, p, sizeof f);
    const double v = f * 255.0;
    // Only NaN compares unequal to itself.
    if (!(v == v)) return 0;
    // Clamping before the cast keeps infinities and huge values inside the int64 range, so they
    // become plus or minus 1e15.
    return static_cast<int64_t>(std::clamp(v, -1e15, 1e15));
}

// The grey level of every pixel of one row: grey formats by their value (the high byte of
// ie16g, Trunc(value x 255) of ie32f, unclamped), colour formats by the grey weights of
// their 24-bit colour (CMYK and CIE L*a*b* converted first).
class RowGreyReader {
public:
    // The palette copy and the converter lookup are done once per image; rgb_ holds one converted
    // row of width x 3 bytes and is reused for every row.
    explicit RowGreyReader(TIEBitmap& image)
        : format_(image.GetPixelFormat()), width_(image.GetWidth()), rgb_(static_cast<size_t>(width_) * 3) {
        ctx_.WeightR = IEGrayWeightR;
        ctx_.WeightG = IEGrayWeightG;
        ctx_.WeightB = IEGrayWeightB;
        if (format_ == ie8p) {
            for (int32_t i = 0; i < 256; ++i) palette_[i] = image.GetPaletteColor(i);
            ctx_.SourcePalette = palette_;
        }
        // This can be null for a format without a converter to 24-bit, and then Read gives grey 0
        // for every pixel.
        toRGB_ = FindRowConverter(format_, ie24RGB);
    }

    void Read(const uint8_t* row, int64_t* grey) {
        switch (format_) {
            case ie1g:
                // Pixel 0 is bit 7 of byte 0; for example x = 9 tests row[1] & 0x40. The result is
                // 0 or 1, not 0 or 255.
                for (int32_t x = 0; x < width_; ++x) grey[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 1 : 0;
                return;
            case ie8g:
                for (int32_t x = 0; x < width_; ++x) grey[x] = row[x];
                return;
            case ie16g:
                // Each sample takes two bytes, and only byte 2x+1 is kept.
                for (int32_t x = 0; x < width_; ++x) grey[x] = row[2 * x + 1];
                return;
            case ie32f:
                for (int32_t x = 0; x < width_; ++x) grey[x] = FloatGrey(row + 4 * x);
                return;
            default:
                break;
        }
        // ie24RGB rows are read in place in blue, green, red order, so rgb[2] is red.
        const uint8_t* rgb = row;
        if (format_ != ie24RGB) {
            if (toRGB_ == nullptr) {
                std::fill(grey, grey + width_, 0);
                return;
            }
            // The context supplies the palette for ie8p rows; the converted row lands in rgb_.
            toRGB_(row, rgb_.data(), width_, 0, ctx_);
            rgb = rgb_.data();
        }
        // The weights are divided by 100 with integer division, so the grey level is truncated.
        for (int32_t x = 0; x < width_; ++x, rgb += 3)
            grey[x] = (rgb[2] * ctx_.WeightR + rgb[1] * ctx_.WeightG + rgb[0] * ctx_.WeightB) / 100;
    }

private:
    TIEPixelFormat format_;
    int32_t width_;
    std::vector<uint8_t> rgb_;
    // Zero-filled and filled only for ie8p; the context points at it only in that case.
    TIERGBPixel palette_[256] = {};
    TIERowConversionContext ctx_;
    TIERowConverter toRGB_ = nullptr;
};

// Tries every split t from 1 to 255 and keeps the first that gives the highest score. The result
// stays -2 when no split scores above 0, for example when every pixel has the same grey level,
// because then no t divides the pixels.
int32_t MaximumEntropyThreshold(TIEBitmap* image) {
    int32_t histogram[256];
    GrayHistogram(image, histogram);
    const double total = static_cast<double>(image->GetWidth()) * image->GetHeight();
    double p[256];
    double entropyTotal = 0;
    for (int32_t i = 0; i < 256; ++i) {
        // Each bin becomes a share of the w x h pixels, and the entropy of the whole histogram is
        // summed once.
        p[i] = histogram[i] / total;
        if (p[i] > 0) entropyTotal -= p[i] * std::log(p[i]);
    }
    int32_t threshold = -2;
    double best = 0;
    for (int32_t t = 1; t <= 255; ++t) {
        double below = 0;
        double entropyBelow = 0;
        // The share and entropy below t are summed again for each t, which is 255 x 255 steps at
        // most.
        for (int32_t i = 0; i < t; ++i) {
            below += p[i];
            if (p[i] > 0) entropyBelow -= p[i] * std::log(p[i]);
        }
        // Splits with all pixels on one side are skipped; they would take the log of 0 or divide
        // by 0.
        if (below <= 0 || below >= 1) continue;
        // With P the share below t, log(P - P squared) equals log P + log(1 - P).
        const double score = std::log(below - below * below) + entropyBelow / below +
                             (entropyTotal - entropyBelow) / (1 - below);
        if (score > best) {
            best = score;
            threshold = t;
        }
    }
    return threshold;
}

// Trunc(factor x rows) with factor 100 / (height + 0.5), when assigned.
void RowProgress(const TIEProgressEvent& onProgress, TObject* sender, int32_t height, int32_t rows) {
    // With height 99 the factor is 100 / 99.5, so after the last row the call reports
    // Trunc(99.497) = 99. A single row reports 66.
    if (onProgress) onProgress(sender, static_cast<int32_t>(100.0 / (height + 0.5) * rows));
}

}  // namespace

void GrayHistogram(TIEBitmap* Bitmap, int32_t (&Histogram)[256]) {
    // The table is cleared even when the bitmap is empty.
    std::fill(std::begin(Histogram), std::end(Histogram), 0);
    if (Bitmap->IsEmpty()) return;
    RowGreyReader reader(*Bitmap);
    // int64 holds float greys unclamped until they are binned.
    std::vector<int64_t> grey(static_cast<size_t>(Bitmap->GetWidth()));
    for (int32_t y = 0; y < Bitmap->GetHeight(); ++y) {
        reader.Read(static_cast<const uint8_t*>(Bitmap->GetScanline(y)), grey.data());
        // Float greys outside 0..1 land in the end bins rather than outside the table.
        for (int64_t g : grey) ++Histogram[std::clamp<int64_t>(g, 0, 255)];
    }
}

void ThresholdToBW(TIEBitmap* Source, TIEBitmap* Dest, int32_t Threshold, const TIEProgressEvent& OnProgress,
                   TObject* Sender) {
    // An ie1g source is assigned before the emptiness check, so an empty one is copied too.
    if (Source->GetPixelFormat() == ie1g) {
        Dest->AssignImage(Source);
        return;
    }
    if (Source->IsEmpty()) return;
    const int32_t width = Source->GetWidth();
    const int32_t height = Source->GetHeight();
    // Dest is reallocated only when its format or size differs. If allocation fails, Dest is left
    // as it is.
    if (Dest->GetPixelFormat() != ie1g || Dest->GetWidth() != width || Dest->GetHeight() != height)
        if (!Dest->Allocate(width, height, ie1g)) return;

    if (Threshold == -1) {
        int32_t r, g, b;
        ComputeAverageColor(Source, r, g, b);
        // The same weights as the reader, applied to the average colour.
        Threshold = (r * IEGrayWeightR + g * IEGrayWeightG + b * IEGrayWeightB) / 100;
    } else if (Threshold == -2) {
        // This can itself return -2. Every grey level is at least -2, so every pixel then turns
        // white.
        Threshold = MaximumEntropyThreshold(Source);
    }

    RowGreyReader reader(*Source);
    std::vector<int64_t> grey(static_cast<size_t>(width));
    TIEAccessScope writing(Dest, iedWrite);
    for (int32_t y = 0; y < height; ++y) {
        reader.Read(static_cast<const uint8_t*>(Source->GetScanline(y)), grey.data());
        auto* row = static_cast<uint8_t*>(Dest->GetScanline(y));
        // Clearing the row first means only pixels at or above the threshold get a bit, and the
        // padding bits past the width stay 0.
        std::memset(row, 0, static_cast<size_t>((width + 7) / 8));
        for (int32_t x = 0; x < width; ++x)
            if (grey[x] >= Threshold) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        RowProgress(OnProgress, Sender, height, y + 1);
    }
    Dest->ReleaseFileRows();
}

void DitherToBW(TIEBitmap* Bitmap, const TIEProgressEvent& OnProgress, TObject* Sender) {
    if (Bitmap->GetPixelFormat() != ie24RGB || Bitmap->IsEmpty()) return;
    const int32_t width = Bitmap->GetWidth();
    const int32_t height = Bitmap->GetHeight();
    // A separate 1-bit image lets the source rows stay readable until the final assign.
    TIEBitmap bw;
    if (!bw.Allocate(width, height, ie1g)) return;
    const int32_t wr = IEGrayWeightR, wg = IEGrayWeightG, wb = IEGrayWeightB;
    for (int32_t y = 0; y < height; ++y) {
        const auto* src = static_cast<const uint8_t*>(Bitmap->GetScanline(y));
        auto* dst = static_cast<uint8_t*>(bw.GetScanline(y));
        std::memset(dst, 0, static_cast<size_t>((width + 7) / 8));
        for (int32_t x = 0; x < width; ++x, src += 3) {
            // grey shr 2 gives 0..63 for grey 0..255, so a grey of 200 gives level 50. Pixels with
            // all three channels at 251 or more get 64 instead, one above the most that grey shr 2
            // gives for grey 255.
            const int32_t level = src[0] >= 251 && src[1] >= 251 && src[2] >= 251
                                      ? 64
                                      : ((src[2] * wr + src[1] * wg + src[0] * wb) / 100) >> 2;
            // The matrix is indexed with x selecting the group of eight and y the entry within it.
            if (IEDitherMatrix[(x & 7) * 8 + (y & 7)] < level) dst[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        }
        RowProgress(OnProgress, Sender, height, y + 1);
    }
    Bitmap->AssignImage(&bw);
}

void ThresholdBWInPlace(TIEBitmap* Bitmap, int32_t Threshold, const TIEProgressEvent& OnProgress, TObject* Sender) {
    if (Bitmap->GetPixelFormat() != ie24RGB || Bitmap->IsEmpty()) return;
    TIEBitmap bw;
    // If ThresholdToBW cannot allocate, bw stays empty and the bitmap is kept unchanged.
    ThresholdToBW(Bitmap, &bw, Threshold, OnProgress, Sender);
    if (!bw.IsEmpty()) Bitmap->AssignImage(&bw);
}

void QuantizeBitmapColors(TIEBitmap* Bitmap, int32_t N, TIERGBPixel* Palette, const TIEProgressEvent& OnProgress,
                          TObject* Sender) {
    if (Bitmap->GetPixelFormat() != ie24RGB || Bitmap->IsEmpty() || N < 1) return;
    std::vector<TIERGBPixel> own;
    // Without a caller palette, a zeroed buffer of N entries stands in so the quantizer always has
    // one to fill.
    if (Palette == nullptr) {
        own.assign(static_cast<size_t>(N), TIERGBPixel{0, 0, 0});
        Palette = own.data();
    }
    TIEQuantizer quantizer(Bitmap, Palette, N);
    const int32_t width = Bitmap->GetWidth();
    const int32_t height = Bitmap->GetHeight();
    for (int32_t y = 0; y < height; ++y) {
        auto* px = static_cast<TIERGBPixel*>(Bitmap->GetScanline(y));
        for (int32_t x = 0; x < width; ++x) {
            const int32_t i = quantizer.ColorIndex(px[x]);
            // An index outside 0..N-1 leaves the pixel as it was.
            if (i >= 0 && i < N) px[x] = Palette[i];
        }
        RowProgress(OnProgress, Sender, height, y + 1);
    }
    Bitmap->ReleaseFileRows();
}

namespace {

TIERGBPixel PaletteEntry(const TIERGBPixel* palette, int32_t count, int32_t index) {
    // With no palette, or an index at or past count, the entry is black.
    return palette != nullptr && index < count ? palette[index] : TIERGBPixel{0, 0, 0};
}

// The most significant bit comes first: x = 0 is bit 7 and x = 9 is bit 6 of byte 1.
inline int32_t Bit(const uint8_t* row, int32_t x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }
// An even x is the high nibble; for example x = 3 is the low nibble of row[1].
inline int32_t Nibble(const uint8_t* row, int32_t x) { return (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4; }
inline void PutNibble(uint8_t* row, int32_t x, int32_t v) {
    // Nibbles are ORed in, so the destination bytes must be zero first, which the 104 and 2404
    // cases do.
    row[x >> 1] |= static_cast<uint8_t>((x & 1) ? (v & 15) : (v & 15) << 4);
}

int32_t QuantizedIndex(TIEQuantizer* quantizer, const uint8_t* px) {
    if (quantizer == nullptr) return 0;
    // A negative index from the quantizer becomes 0.
    return std::max(0, quantizer->ColorIndex(TIERGBPixel{px[0], px[1], px[2]}));
}

}  // namespace

int32_t ConvertRowBitDepth(const void* Src, void* Dst, uint16_t SrcBitCount, TIEQuantizer* Quantizer,
                           const TIERGBPixel* Palette, int32_t PaletteCount, uint16_t Width, uint16_t DstBitCount) {
    const auto* src = static_cast<const uint8_t*>(Src);
    auto* dst = static_cast<uint8_t*>(Dst);
    const int32_t w = Width;
    auto toRGB = [&](int32_t x, int32_t index) {
        const TIERGBPixel c = PaletteEntry(Palette, PaletteCount, index);
        dst[3 * x] = c.b;
        dst[3 * x + 1] = c.g;
        dst[3 * x + 2] = c.r;
    };
    // For example, 8 to 24 bits is 824 and 24 to 4 bits is 2404. A pair without a case leaves Dst
    // untouched but still returns the destination length.
    const int32_t pair = SrcBitCount * 100 + DstBitCount;
    switch (pair) {
        case 101: std::memcpy(dst, src, static_cast<size_t>((w + 7) / 8)); break;
        case 104:
            std::memset(dst, 0, static_cast<size_t>((w + 1) / 2));
            for (int32_t x = 0; x < w; ++x) PutNibble(dst, x, Bit(src, x));
            break;
        case 108: for (int32_t x = 0; x < w; ++x) dst[x] = static_cast<uint8_t>(Bit(src, x)); break;
        case 124: for (int32_t x = 0; x < w; ++x) toRGB(x, Bit(src, x)); break;
        case 404: std::memcpy(dst, src, static_cast<size_t>((w + 1) / 2)); break;
        case 408: for (int32_t x = 0; x < w; ++x) dst[x] = static_cast<uint8_t>(Nibble(src, x)); break;
        case 424: for (int32_t x = 0; x < w; ++x) toRGB(x, Nibble(src, x)); break;
        case 801:
            std::memset(dst, 0, static_cast<size_t>((w + 7) / 8));
            for (int32_t x = 0; x < w; ++x)
                if (src[x] != 0) dst[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            break;
        case 808: std::memcpy(dst, src, static_cast<size_t>(w)); break;
        case 824: for (int32_t x = 0; x < w; ++x) toRGB(x, src[x]); break;
        case 2404:
            std::memset(dst, 0, static_cast<size_t>((w + 1) / 2));
            for (int32_t x = 0; x < w; ++x) PutNibble(dst, x, QuantizedIndex(Quantizer, src + 3 * x));
            break;
        case 2408:
            for (int32_t x = 0; x < w; ++x) dst[x] = static_cast<uint8_t>(QuantizedIndex(Quantizer, src + 3 * x));
            break;
        case 2424: std::memcpy(dst, src, static_cast<size_t>(w) * 3); break;
        case 3224:
            // The fourth byte of each source pixel is dropped.
            for (int32_t x = 0; x < w; ++x) std::memcpy(dst + 3 * x, src + 4 * x, 3);
            break;
        default: break;
    }
    // The length depends only on DstBitCount. For Width 10 it is 2 bytes at 1 bit, 5 at 4 bits, 10
    // at 8 and 30 at 24; any other count gives 0.
    switch (DstBitCount) {
        case 1: return (w + 7) / 8;
        case 4: return (w + 1) / 2;
        case 8: return w;
        case 24: return w * 3;
        default: return 0;
    }
}

namespace {

bool SameRows(TIEBitmap* a, TIEBitmap* b) {
    // Only the first n bytes of each row are compared, n being the shorter of the two row lengths.
    const int32_t n = std::min(a->GetRowLength(), b->GetRowLength());
    std::vector<uint8_t> row(static_cast<size_t>(n));
    for (int32_t y = 0; y < a->GetHeight(); ++y) {
        // A file-stored image keeps one fetched row at a time: copy before fetching B's.
        std::memcpy(row.data(), a->GetScanline(y), static_cast<size_t>(n));
        if (std::memcmp(row.data(), b->GetScanline(y), static_cast<size_t>(n)) != 0) return false;
    }
    return true;
}

}  // namespace

bool SameBitmaps(TIEBitmap* A, TIEBitmap* B) {
    // The size, format and alpha checks run before any row is fetched.
    if (A->GetWidth() != B->GetWidth() || A->GetHeight() != B->GetHeight() ||
        A->GetPixelFormat() != B->GetPixelFormat() || A->HasAlphaBitmap() != B->HasAlphaBitmap())
        return false;
    if (!SameRows(A, B)) return false;
    // B's alpha is read only when A has one; the check above makes sure B then has one too.
    return !A->HasAlphaBitmap() || SameRows(A->GetAlphaBitmap(), B->GetAlphaBitmap());
}
