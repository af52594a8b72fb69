// Maker notes: read from inside an EXIF-like stream, copied and written back. Option
// bytes: bit 0 of the first little-endian by default; the second, where in the data the
// note starts (offsets of a note count from the data's start, as from a TIFF header).
#include "fuzz/fuzzsupport.h"
#include "io/ietagshandler.h"
#include "platform/rtl/classes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFuzzInput input(data, size);
    const bool little = input.Byte() & 1;
    const uint8_t start = input.Byte();
    TMemoryStream stream;
    stream.WriteBuffer(input.Data(), input.Size32());
    const int32_t at = start < input.Size32() ? start : 0;
    stream.SetPosition(at);
    TIETagsHandler handler;
    handler.ReadFromStream(stream, input.Size32() - at, little);
    TIETagsHandler copy;
    copy.Assign(handler);
    TMemoryStream written;
    written.WriteBuffer("\0\0\0\0", 4);  // the note rarely starts a stream
    WriteMakerNoteBlock(copy, written);
    return 0;
}
