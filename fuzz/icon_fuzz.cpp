// The platform's icon reader (TIcon), and the drawing of what it read.
#include "fuzz/fuzzsupport.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/icon.h"
#include "platform/rtl/classes.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFuzzInput input(data, size);
    TMemoryStream stream;
    stream.WriteBuffer(input.Data(), input.Size32());
    stream.SetPosition(0);
    TIcon icon;
    try {
        icon.LoadFromStream(stream);
    } catch (const Exception&) {
        return 0;
    }
    TBitmap target;
    target.SetSize(8, 8);
    icon.Draw(target.Canvas(), TRect{0, 0, 8, 8});
    return 0;
}
