/*
 * Connects the BMP reader and writer to the format table. Four small adapters turn the table's
 * reference-taking callbacks into calls of IsBMPStream, ReadBMPStream and WriteBMPStream.
 * BMPFormatRow lists these adapters with the format's names, extensions and detection rank.
 * Params.BMPHandleAlpha decides both whether a full read fills the alpha mask and whether a write
 * puts alpha into 32-bit pixels.
 */
#include "codecs/bmp/bmpentry.h"

#include <cstdint>

#include "codecs/bmp/bmp.h"
#include "core/iemask.h"
#include "io/ioparams.h"
#include "platform/rtl/classes.h"

namespace {

void ReadBMP(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TIEProgressRecord& Progress,
             std::unique_ptr<TIEMask>& Alpha)
{
    // A full load lets the reader find the data's extent.
    ReadBMPStream(&Stream, &Bitmap, 0, Params, Progress, Alpha, {.IgnoreAlpha = Params.BMPHandleAlpha == 0});
}

void ReadBMPParams(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TIEProgressRecord& Progress)
{
    // A parameters-only read knows the data's extent: the rest of the stream.
    const int64_t left = Stream.Size() - Stream.Position();
    // A position past the end gives 0 and more than INT32_MAX bytes gives INT32_MAX. A size of 0
    // would make ReadBMPStream fall back on the file header's own size.
    const int32_t dataSize = left > INT32_MAX ? INT32_MAX : static_cast<int32_t>(left < 0 ? 0 : left);
    std::unique_ptr<TIEMask> alpha;
    // The mask is local and thrown away: a preview returns before any pixels or alpha are read.
    ReadBMPStream(&Stream, &Bitmap, dataSize, Params, Progress, alpha, {.Preview = true, .IgnoreAlpha = true});
}

void WriteBMP(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TIEProgressRecord& Progress)
{
    WriteBMPStream(&Stream, &Bitmap, Params, Progress, {.WithAlpha = Params.BMPHandleAlpha != 0});
}

bool IsBMP(TStream& Stream)
{
    return IsBMPStream(&Stream);
}

}  // namespace

// constinit makes the row a constant-initialised object, so tables built during other static
// initialisation can refer to it without depending on initialisation order.
constinit const TIEFormatRow BMPFormatRow{.Code = ffBMP,
                                          .FullName = "Windows Bitmap",
                                          .Extensions = "BMP;DIB;RLE",
                                          .DialogPages = ppBMP,
                                          .Readable = true,
                                          .Writable = true,
                                          .SaveExtensions = "BMP;DIB;RLE",
                                          .ContentTest = IsBMP,
                                          .DetectRank = 500,
                                          .DetectAbove = 14,
                                          .Read = ReadBMP,
                                          .ReadParams = ReadBMPParams,
                                          .Write = WriteBMP,
                                          .Routes = {.SaveStreamByCode = true}};
