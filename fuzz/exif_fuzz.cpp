// EXIF blocks (with their maker notes and thumbnails) and XMP packets as APP1 data, and
// the search for a TIFF header in raw camera data.
#include "core/iestreams.h"
#include "fuzz/fuzzsupport.h"
#include "io/ieexifblock.h"
#include "io/ioparams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFuzzInput input(data, size);
    TIOParamsVals params;
    ParseEXIFBlock(input.Data(), input.Size32(), params);
    TIOParamsVals copy;
    CopyEXIFParams(params, copy);
    ReadXmpPacket(input.Data(), input.Size32(), params);
    TIEMemStream stream(input.Data(), input.Size32());
    FindTIFFHeaderInRaw(stream);
    return 0;
}
