/*
 * Adapts the JPEG, PNG and BMP codec calls to the TIECodecReader and TIECodecWriter signatures and
 * hands them out by format code with two handling flags. Each wrapper turns the preview flag and
 * the params' format options into its codec's option struct. The PNG reader also refreshes the
 * alpha flag and blanks unread rows after an abort. GetCodecEntry fills flags and functions in
 * separate switches, so a code can get flags with no functions.
 */
#include "io/iecodecentries.h"

#include <cstring>

#include "codecs/bmp/bmp.h"
#include "codecs/jpeg/jpegcodec.h"
#include "codecs/png/pngcodec.h"
#include "core/iebitmap.h"
#include "core/iemask.h"
#include "io/iefileformats.h"
#include "io/ieprogress.h"
#include "io/ioparams.h"
#include "platform/rtl/classes.h"

namespace {

void ReadJPEG(TStream& stream, TIEBitmap& bitmap, TIOParamsVals& params, TIEProgressRecord& progress,
              bool preview, std::unique_ptr<TIEMask>&)
{
    // The alpha mask argument goes unused here, and the integer params.NativePixelFormat becomes a
    // bool option.
    ReadJPEGStream(stream, nullptr, bitmap, params, progress,
                   {.Preview = preview, .NativePixelFormat = params.NativePixelFormat != 0});
}

void WriteJPEG(TStream& stream, TIEBitmap& bitmap, TIOParamsVals& params, TIEProgressRecord& progress)
{
    WriteJPEGStream(stream, bitmap, params, progress);
}

void ReadPNG(TStream& stream, TIEBitmap& bitmap, TIOParamsVals& params, TIEProgressRecord& progress, bool preview,
             std::unique_ptr<TIEMask>&)
{
    // The PNG reader fills the container's alpha channel itself.
    ReadPNGStream(stream, bitmap, params, progress, {.Preview = preview});
    // The alpha channel's own flag must say whether it holds anything but 255, or the
    // writers drop the transparency.
    if (!preview && bitmap.HasAlphaBitmap()) bitmap.GetAlphaBitmap()->UpdateAlphaFull();
    // Rows the reader never reached must not show what the storage held before.
    if (!preview && progress.Aborting() && !bitmap.IsEmpty()) {
        // A negative counter blanks from row 0. For example, with a height of 100 and a Counter of
        // 40, rows 40 to 99 are zeroed; a counter at or past the height zeroes none.
        const int32_t from = progress.Counter < 0 ? 0 : progress.Counter;
        for (int32_t y = from; y < bitmap.GetHeight(); ++y)
            std::memset(bitmap.GetScanline(y), 0, static_cast<size_t>(bitmap.GetRowLength()));
    }
}

void WritePNG(TStream& stream, TIEBitmap& bitmap, TIOParamsVals& params, TIEProgressRecord& progress)
{
    // Stays null when there is no alpha bitmap, so the writer then gets a null mask; otherwise the
    // copy is freed when this function returns.
    std::unique_ptr<TIEMask> alpha;
    if (bitmap.HasAlphaBitmap()) {
        alpha = std::make_unique<TIEMask>();
        bitmap.GetAlphaBitmap()->CopyToTIEMask(alpha.get());
    }
    WritePNGStream(stream, bitmap, params, progress, alpha.get());
}

void ReadBMP(TStream& stream, TIEBitmap& bitmap, TIOParamsVals& params, TIEProgressRecord& progress, bool preview,
             std::unique_ptr<TIEMask>& alpha)
{
    // Parameters-only reads know the data's extent; full loads let the reader find it.
    const int64_t left = preview ? stream.Size() - stream.Position() : 0;
    // Clamped to 0..INT32_MAX. For example, size 5000 at position 1000 gives 4000, and a position
    // past the end gives 0.
    const int32_t dataSize = left > INT32_MAX ? INT32_MAX : static_cast<int32_t>(left < 0 ? 0 : left);
    ReadBMPStream(&stream, &bitmap, dataSize, params, progress, alpha,
                  {.Preview = preview, .IgnoreAlpha = preview || params.BMPHandleAlpha == 0});
}

void WriteBMP(TStream& stream, TIEBitmap& bitmap, TIOParamsVals& params, TIEProgressRecord& progress)
{
    WriteBMPStream(&stream, &bitmap, params, progress, {.WithAlpha = params.BMPHandleAlpha != 0});
}

}  // namespace

TIECodecEntry GetCodecEntry(int32_t FileType)
{
    TIECodecEntry entry;
    // Codes in no case keep the defaults: both flags false and Read and Write empty. Only JPEG,
    // PNG and BMP get functions.
    switch (FileType) {
    case ffJPEG: case ffPNG: case ffTGA: case ffDICOM: case ffPXM: case ffWBMP: case ffJP2: case ffJ2K:
    case ffICO: case ffCUR:
        entry.SelfContainedFileLoad = true;
        break;
    default:
        break;
    }
    switch (FileType) {
    case ffJPEG: case ffPCX: case ffICO: case ffTGA: case ffWBMP: case ffJP2: case ffJ2K: case ffPXM:
        entry.Needs24Or1 = true;
        break;
    default:
        break;
    }
    switch (FileType) {
    case ffJPEG:
        entry.Read = ReadJPEG;
        entry.Write = WriteJPEG;
        break;
    case ffPNG:
        entry.Read = ReadPNG;
        entry.Write = WritePNG;
        break;
    case ffBMP:
        entry.Read = ReadBMP;
        entry.Write = WriteBMP;
        break;
    default:
        break;
    }
    return entry;
}
