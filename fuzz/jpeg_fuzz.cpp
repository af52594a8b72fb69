// The JPEG reader called directly, with the scanners that look for a JPEG stream's start,
// its length and its ICC profile. Option byte: bit 0 preview, 1 raw YCbCr, 2 no metadata,
// 3 invert CMYK, 4 no ICC, 5 native pixel format, 6 stop after 8 rows.
#include "codecs/jpeg/jpegcodec.h"
#include "core/iebitmap.h"
#include "core/iestreams.h"
#include "fuzz/fuzzsupport.h"
#include "io/ioparams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFuzzInput input(data, size);
    const uint8_t options = input.Byte();
    TIEMemStream stream(input.Data(), input.Size32());
    FindJPEGStreamStart(stream, true);
    GetJPEGStreamLength(stream);
    TIEBitmap bitmap;
    TIOParamsVals params;
    ReadJPEGICCProfile(stream, params);
    TFuzzProgress progress;
    const bool withICC = !(options & 16);
    const TJPEGReadOptions how{.Preview = (options & 1) != 0,
                               .RawYCbCr = (options & 2) != 0,
                               .ReadMetadata = !(options & 4),
                               .InvertCMYK = (options & 8) != 0,
                               .ApplyICC = withICC,
                               .ReadICC = withICC,
                               .RowLimit = (options & 64) ? 8 : -1,
                               .NativePixelFormat = (options & 32) != 0};
    ReadJPEGStream(stream, nullptr, bitmap, params, progress.Record, how);
    return 0;
}
