// The PNG reader called directly. Option byte: bit 0 preview.
#include "codecs/png/pngcodec.h"
#include "core/iebitmap.h"
#include "core/iestreams.h"
#include "fuzz/fuzzsupport.h"
#include "io/ioparams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFuzzInput input(data, size);
    // The first byte only selects options; the stream sees just the bytes after it.
    const uint8_t options = input.Byte();
    TIEMemStream stream(input.Data(), input.Size32());
    TIEBitmap bitmap;
    TIOParamsVals params;
    TFuzzProgress progress;
    // The bitmap, params and progress record are dropped afterwards: the read itself is all that
    // runs.
    ReadPNGStream(stream, bitmap, params, progress.Record, {.Preview = (options & 1) != 0});
    return 0;
}
