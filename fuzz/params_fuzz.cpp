// Parameters-only reads through the I/O component, which must never raise.
#include "core/iestreams.h"
#include "fuzz/fuzzsupport.h"
#include "io/pixaio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFuzzInput input(data, size);
    TIEMemStream stream(input.Data(), input.Size32());
    TPixaIO io;
    io.ReadParamsFromStream(stream);
    return 0;
}
