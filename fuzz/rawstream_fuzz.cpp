// The raw container stream: a dump of an image with its palette, display settings, rows
// and alpha channel, read from a stream (a memory dump has no length to check against).
#include "core/iebitmap.h"
#include "core/iestreams.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFuzzInput input(data, size);
    TIEMemStream stream(input.Data(), input.Size32());
    TIEBitmap image;
    image.LoadRawFromStream(&stream);
    TIEBitmap fromBuffer;
    fromBuffer.LoadRawFromStream(input.Data(), input.Size());
    return 0;
}
