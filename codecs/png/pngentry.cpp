/*
 * Connects the PNG codec to the format table: the row lists PNG's names and detection test and
 * points at thin wrappers around ReadPNGStream and WritePNGStream. Reading fills the bitmap and
 * its alpha channel, then fixes the alpha flag and clears the rows an abort left unread. Writing
 * hands the alpha channel over as a separate mask. The background hooks move the colour between
 * TColor and the record.
 */
#include "codecs/png/pngentry.h"

#include <cstring>

#include "codecs/png/pngcodec.h"
#include "core/iebitmap.h"
#include "core/iemask.h"
#include "core/ieprogress.h"
#include "io/ioparams.h"
#include "core/iepixelhelpers.h"

namespace {

void ReadPNG(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TIEProgressRecord& Progress,
             std::unique_ptr<TIEMask>&)
{
    // The PNG reader fills the container's alpha channel itself.
    ReadPNGStream(Stream, Bitmap, Params, Progress, {});
    // The alpha channel's own flag must say whether it holds anything but 255, or the
    // writers drop the transparency.
    if (Bitmap.HasAlphaBitmap()) Bitmap.GetAlphaBitmap()->UpdateAlphaFull();
    // Rows the reader never reached must not show what the storage held before.
    if (Progress.Aborting() && !Bitmap.IsEmpty()) {
        // Rows from Progress.Counter onward are zeroed; a negative counter clears the bitmap from
        // the top.
        const int32_t from = Progress.Counter < 0 ? 0 : Progress.Counter;
        for (int32_t y = from; y < Bitmap.GetHeight(); ++y)
            std::memset(Bitmap.GetScanline(y), 0, static_cast<size_t>(Bitmap.GetRowLength()));
    }
}

void ReadPNGParams(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TIEProgressRecord& Progress)
{
    ReadPNGStream(Stream, Bitmap, Params, Progress, {.Preview = true});
}

void WritePNG(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TIEProgressRecord& Progress)
{
    // The alpha channel travels as a TIEMask copy owned here; without an alpha channel
    // WritePNGStream gets null.
    std::unique_ptr<TIEMask> alpha;
    if (Bitmap.HasAlphaBitmap()) {
        alpha = std::make_unique<TIEMask>();
        Bitmap.GetAlphaBitmap()->CopyToTIEMask(alpha.get());
    }
    WritePNGStream(Stream, Bitmap, Params, Progress, alpha.get());
}

// The file's background colour, when it names one, replaces the component's.
void BackgroundToReader(TIOParamsVals& Params, TColor Background)
{
    Params.PNGBackground = TColorToRGBPixel(Background);
}

TColor BackgroundFromReader(const TIOParamsVals& Params)
{
    const TIERGBPixel& p = Params.PNGBackground;
    // Red goes into the low byte, then green, then blue: red 0x12, green 0x34 and blue 0x56 give
    // 0x563412.
    return static_cast<TColor>(p.r | p.g << 8 | p.b << 16);
}

}  // namespace

// Reading and writing both go through the wrappers above; the content test reads the signature and
// restores the position.
constinit const TIEFormatRow PNGFormatRow{.Code = ffPNG,
                                          .FullName = "Portable Network Graphics",
                                          .Extensions = "PNG",
                                          .DialogPages = ppPNG,
                                          .Readable = true,
                                          .Writable = true,
                                          .SaveExtensions = "PNG",
                                          .ContentTest = IsPNGStream,
                                          .DetectRank = 1000,
                                          .DetectAbove = 8,
                                          .Read = ReadPNG,
                                          .ReadParams = ReadPNGParams,
                                          .Write = WritePNG,
                                          .BackgroundIn = BackgroundToReader,
                                          .BackgroundOut = BackgroundFromReader,
                                          .Routes = {.SaveStreamByCode = true},
                                          .Handling = {.OwnFileLoad = true, .FinishWhenOpenFails = true}};
