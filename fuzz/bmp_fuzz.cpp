// The BMP reader called directly. Option byte: bit 0 preview, bit 1 no file header (as
// icons and cursors hold their bitmaps), bit 2 ignore alpha, bit 3 the data size known.
#include <memory>

#include "codecs/bmp/bmp.h"
#include "core/iebitmap.h"
#include "core/iemask.h"
#include "core/iestreams.h"
#include "fuzz/fuzzsupport.h"
#include "io/ioparams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFuzzInput input(data, size);
    const uint8_t options = input.Byte();
    TIEMemStream stream(input.Data(), input.Size32());
    TIEBitmap bitmap;
    TIOParamsVals params;
    TFuzzProgress progress;
    std::unique_ptr<TIEMask> alpha;
    const TBMPReadOptions how{.Preview = (options & 1) != 0, .NoFileHeader = (options & 2) != 0,
                              .IgnoreAlpha = (options & 4) != 0};
    ReadBMPStream(&stream, &bitmap, (options & 8) ? input.Size32() : 0, params, progress.Record, alpha, how);
    return 0;
}
