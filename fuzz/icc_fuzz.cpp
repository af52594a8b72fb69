// ICC profiles: opened with their description and copyright texts read, then used to
// convert a small image of the profile's kind into the standard RGB space.
#include "core/iebitmap.h"
#include "core/ieicc.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFuzzInput input(data, size);
    TIEICC profile;
    profile.LoadFromBuffer(input.Data(), input.Size32());
    if (!profile.HasProfile()) return 0;
    profile.ColorType();
    static TIEICC standard;
    if (!standard.HasProfile()) standard.LoadStandardRGB();
    for (TIEPixelFormat format : {ie24RGB, ie8g, ieCMYK, ieCIELab}) {
        TIEBitmap image;
        image.Allocate(4, 2, format);
        image.Fill(128);
        profile.ConvertBitmap(image, ie24RGB, standard);
    }
    return 0;
}
