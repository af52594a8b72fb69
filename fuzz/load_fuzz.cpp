// Loading by content through the I/O component: format detection, then whichever reader
// the data chose.
#include "core/iestreams.h"
#include "fuzz/fuzzsupport.h"
#include "io/pixaio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFuzzInput input(data, size);
    TIEMemStream stream(input.Data(), input.Size32());
    TPixaIO io;
    try {
        io.LoadFromStreamByContent(stream);
    } catch (const Exception&) {
        // A clear error is a sound answer to bad data.
    }
    return 0;
}
