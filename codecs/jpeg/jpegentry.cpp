#include "codecs/jpeg/jpegentry.h"

#include "codecs/jpeg/jpegcodec.h"
#include "io/ioparams.h"

namespace {

void ReadJPEG(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TIEProgressRecord& Progress,
              std::unique_ptr<TIEMask>&)
{
    ReadJPEGStream(Stream, nullptr, Bitmap, Params, Progress, {.NativePixelFormat = Params.NativePixelFormat != 0});
}

void ReadJPEGParams(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TIEProgressRecord& Progress)
{
    ReadJPEGStream(Stream, nullptr, Bitmap, Params, Progress,
                   {.Preview = true, .NativePixelFormat = Params.NativePixelFormat != 0});
}

// The start of a JPEG at the position or within the following 150 bytes.
bool HasJPEGStart(TStream& Stream)
{
    return FindJPEGStreamStart(Stream, true) >= 0;
}

}  // namespace

// The stream header is tested before anything else; the scan for the start bytes comes
// after every other built-in test, since other formats may hold those bytes early on.
constinit const TIEFormatRow JPEGFormatRow{
    .Code = ffJPEG,
    .FullName = "JPEG Bitmap",
    .Extensions = "JPG;JPEG;JPE;JIF",
    .DialogPages = ppJPEG,
    .Readable = true,
    .Writable = true,
    .SaveExtensions = "JPG;JPEG;JPE;JIF",
    .ContentTest = HasJPEGStart,
    .DetectRank = 2600,
    .StreamHeader = "JFIF",
    .HeaderRank = 100,
    .Read = ReadJPEG,
    .ReadParams = ReadJPEGParams,
    .Write = WriteJPEGStream,
    .Routes = {.SaveStreamByCode = true},
    .Handling = {.OwnFileLoad = true, .FinishWhenOpenFails = true, .Saves24Or1 = true, .LoadSkipsStreamHeader = true}};
