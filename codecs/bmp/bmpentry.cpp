#include "codecs/bmp/bmpentry.h"

#include <cstdint>

#include "codecs/bmp/bmp.h"
#include "core/iemask.h"
#include "io/ioparams.h"
#include "platform/rtl/classes.h"

namespace {

void ReadBMP(TStream& stream, TIEBitmap& bitmap, TIOParamsVals& params, TIEProgressRecord& progress,
             std::unique_ptr<TIEMask>& alpha)
{
    // A full load lets the reader find the data's extent.
    ReadBMPStream(&stream, &bitmap, 0, params, progress, false, false, alpha, params.BMPHandleAlpha == 0);
}

void ReadBMPParams(TStream& stream, TIEBitmap& bitmap, TIOParamsVals& params, TIEProgressRecord& progress)
{
    // A parameters-only read knows the data's extent: the rest of the stream.
    const int64_t left = stream.Size() - stream.Position();
    const int32_t dataSize = left > INT32_MAX ? INT32_MAX : static_cast<int32_t>(left < 0 ? 0 : left);
    std::unique_ptr<TIEMask> alpha;
    ReadBMPStream(&stream, &bitmap, dataSize, params, progress, true, false, alpha, true);
}

void WriteBMP(TStream& stream, TIEBitmap& bitmap, TIOParamsVals& params, TIEProgressRecord& progress)
{
    WriteBMPStream(&stream, &bitmap, params, progress, params.BMPHandleAlpha != 0);
}

bool IsBMP(TStream& stream) { return IsBMPStream(&stream); }

}  // namespace

constinit const TIEFormatRow BMPFormatRow{
    .Code = ffBMP, .FullName = "Windows Bitmap", .Extensions = "BMP;DIB;RLE", .DialogPages = ppBMP,
    .Readable = true, .Writable = true, .SaveExtensions = "BMP;DIB;RLE",
    .ContentTest = IsBMP, .DetectRank = 500, .DetectAbove = 14,
    .Read = ReadBMP, .ReadParams = ReadBMPParams, .Write = WriteBMP,
    .Routes = {.SaveStreamByCode = true}};
