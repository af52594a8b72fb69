#include "codecs/png/pngentry.h"

#include <cstring>

#include "codecs/png/pngcodec.h"
#include "core/iebitmap.h"
#include "core/iemask.h"
#include "io/ieprogress.h"
#include "io/ioparams.h"
#include "processing/iepixelhelpers.h"

namespace {

void ReadPNG(TStream& stream, TIEBitmap& bitmap, TIOParamsVals& params, TIEProgressRecord& progress,
             std::unique_ptr<TIEMask>&)
{
    // The PNG reader fills the container's alpha channel itself.
    ReadPNGStream(stream, bitmap, params, progress, false);
    // The alpha channel's own flag must say whether it holds anything but 255, or the
    // writers drop the transparency.
    if (bitmap.HasAlphaBitmap()) bitmap.GetAlphaBitmap()->UpdateAlphaFull();
    // Rows the reader never reached must not show what the storage held before.
    if (progress.Aborting() && !bitmap.IsEmpty()) {
        const int32_t from = progress.Counter < 0 ? 0 : progress.Counter;
        for (int32_t y = from; y < bitmap.GetHeight(); ++y)
            std::memset(bitmap.GetScanline(y), 0, static_cast<size_t>(bitmap.GetRowLength()));
    }
}

void ReadPNGParams(TStream& stream, TIEBitmap& bitmap, TIOParamsVals& params, TIEProgressRecord& progress)
{
    ReadPNGStream(stream, bitmap, params, progress, true);
}

void WritePNG(TStream& stream, TIEBitmap& bitmap, TIOParamsVals& params, TIEProgressRecord& progress)
{
    std::unique_ptr<TIEMask> alpha;
    if (bitmap.HasAlphaBitmap()) {
        alpha = std::make_unique<TIEMask>();
        bitmap.GetAlphaBitmap()->CopyToTIEMask(alpha.get());
    }
    WritePNGStream(stream, bitmap, params, progress, alpha.get());
}

// The file's background colour, when it names one, replaces the component's.
void BackgroundToReader(TIOParamsVals& params, TColor background)
{
    params.PNGBackground = TColorToRGBPixel(background);
}

TColor BackgroundFromReader(const TIOParamsVals& params)
{
    const TIERGBPixel& p = params.PNGBackground;
    return static_cast<TColor>(p.r | p.g << 8 | p.b << 16);
}

}  // namespace

constinit const TIEFormatRow PNGFormatRow{
    .Code = ffPNG, .FullName = "Portable Network Graphics", .Extensions = "PNG", .DialogPages = ppPNG,
    .Readable = true, .Writable = true, .SaveExtensions = "PNG",
    .ContentTest = IsPNGStream, .DetectRank = 1000, .DetectAbove = 8,
    .Read = ReadPNG, .ReadParams = ReadPNGParams, .Write = WritePNG,
    .BackgroundIn = BackgroundToReader, .BackgroundOut = BackgroundFromReader,
    .Routes = {.SaveStreamByCode = true}, .Handling = {.OwnFileLoad = true, .FinishWhenOpenFails = true}};
