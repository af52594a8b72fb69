// Pixel-format conversion of TIEBitmap images in memory and in temporary files.
#include <algorithm>
#include <cstring>
#include <memory>

#include "core/ieaccessscope.h"
#include "core/iebitmap.h"
#include "core/ieconvertframework.h"
#include "core/ieconvertrows.h"
#include "processing/iequantizer.h"
#include "processing/iecolorreduction.h"

namespace {

void SetGrayRampPalette(TIEBitmap& image) {
    for (int32_t i = 0; i < 256; ++i) {
        const auto v = static_cast<uint8_t>(i);
        image.SetPaletteColor(i, TIERGBPixel{v, v, v});
    }
}

// Entry 0 black, entry 1 white; the others are cleared so that no undefined bytes remain.
void SetBlackWhitePalette(TIEBitmap& image) {
    for (int32_t i = 0; i < 256; ++i) {
        const uint8_t v = i == 1 ? 255 : 0;
        image.SetPaletteColor(i, TIERGBPixel{v, v, v});
    }
}

// Runs `convert` over every row; the destination's rows are only written, never read
// back from a temporary file.
void ConvertRows(TIEBitmap& source, TIEBitmap& dest, TIERowConverter convert,
                 const TIERowConversionContext& ctx) {
    // A row written into the source and not yet stored must reach its file before the
    // source turns read-only.
    source.ReleaseFileRows();
    TIEAccessScope reading(&source, iedRead);
    TIEAccessScope writing(&dest, iedWrite);
    const int32_t width = dest.GetWidth();
    const int32_t height = dest.GetHeight();
    for (int32_t y = 0; y < height; ++y) {
        const auto* src = static_cast<const uint8_t*>(source.GetScanline(y));
        auto* dst = static_cast<uint8_t*>(dest.GetScanline(y));
        convert(src, dst, width, y, ctx);
    }
    dest.ReleaseFileRows();
}

// Same format: the rows (and an ie8p palette) are copied as they are.
void CopySameFormat(TIEBitmap& source, TIEBitmap& dest) {
    // A row written into the source and not yet stored must reach its file before the
    // source turns read-only.
    source.ReleaseFileRows();
    {
        TIEAccessScope reading(&source, iedRead);
        TIEAccessScope writing(&dest, iedWrite);
        const int32_t length = std::min(source.GetRowLength(), dest.GetRowLength());
        for (int32_t y = 0; y < dest.GetHeight(); ++y)
            std::memcpy(dest.GetScanline(y), source.GetScanline(y), static_cast<size_t>(length));
        dest.ReleaseFileRows();
    }
    if (dest.GetPixelFormat() == ie8p)
        for (int32_t i = 0; i < 256; ++i) dest.SetPaletteColor(i, source.GetPaletteColor(i));
}

bool ThresholdReads(TIEPixelFormat format) {
    return format == ie8p || format == ie8g || format == ie16g || format == ie24RGB || format == ie32f;
}

void ConvertPixels(TIEBitmap& source, TIEBitmap& dest) {
    const TIEPixelFormat from = source.GetPixelFormat();
    const TIEPixelFormat to = dest.GetPixelFormat();
    if (from == ieNoFormat || to == ieNoFormat || source.IsEmpty() || dest.IsEmpty()) return;
    if (from == to) {
        CopySameFormat(source, dest);
        return;
    }
    const bool threshold = to == ie1g && dest.MonoConversion != 0;
    const TIERowConverter convert = FindRowConverter(from, to);
    if (threshold ? !ThresholdReads(from) : convert == nullptr) {
        // The source itself becomes ie24RGB, then converts from there.
        source.ConvertToPixelFormat(ie24RGB);
        if (source.GetPixelFormat() == ie24RGB) ConvertPixels(source, dest);
        return;
    }
    if (threshold) {
        ThresholdToBW(&source, &dest, -1);
        return;
    }

    TIERowConversionContext ctx;
    ctx.WeightR = IEGrayWeightR;
    ctx.WeightG = IEGrayWeightG;
    ctx.WeightB = IEGrayWeightB;
    ctx.DisplayRangeMin = dest.DisplayRangeMin;
    ctx.DisplayRangeMax = dest.DisplayRangeMax;
    TIERGBPixel sourcePalette[256] = {};
    if (from == ie8p) {
        for (int32_t i = 0; i < 256; ++i) sourcePalette[i] = source.GetPaletteColor(i);
        ctx.SourcePalette = sourcePalette;
    }
    std::unique_ptr<TIEQuantizer> quantizer;
    if (to == ie8p) {
        if (from == ie1g) {
            SetBlackWhitePalette(dest);
        } else if (from == ie24RGB) {
            TIERGBPixel palette[256] = {};
            // The palette holds 256 entries whatever PaletteUsed claims.
            const int32_t colours = dest.PaletteUsed >= 1 && dest.PaletteUsed <= 256 ? dest.PaletteUsed : 256;
            quantizer = std::make_unique<TIEQuantizer>(&source, palette, colours);
            for (int32_t i = 0; i < 256; ++i) dest.SetPaletteColor(i, palette[i]);
            ctx.Quantizer = quantizer.get();
        } else {
            SetGrayRampPalette(dest);
        }
    }
    ConvertRows(source, dest, convert, ctx);
}

}  // namespace

void TIEBitmap::CopyConvertingPixelFormat(TIEBitmap* source) {
    if (source == this || Location == ieTBitmap || source->GetWidth() != GetWidth() || source->GetHeight() != GetHeight())
        return;
    ConvertPixels(*source, *this);
    if (source->HasAlphaBitmap()) {
        if (TIEBitmap* alpha = GetAlphaBitmap()) alpha->Assign(source->AlphaBitmap.get());
    }
    UpdateTBitmapPalette();
}

void TIEBitmap::ConvertToPixelFormat(TIEPixelFormat format) {
    if (Location == ieTBitmap) {
        ConvertFrameworkBitmapFormat(*this, format);
        return;
    }
    auto temporary = std::make_unique<TIEBitmap>();
    MoveStorageTo(temporary.get());
    Allocate(temporary->Width, temporary->Height, format);
    if (!temporary->IsEmpty()) CopyConvertingPixelFormat(temporary.get());
}

void TIEBitmap::SetPixelFormat(TIEPixelFormat format) {
    if (format != GetPixelFormat()) ConvertToPixelFormat(format);
}
