// The shared body of the targets for the platform's picture readers: load the bytes into a
// graphic of the given kind, then draw it, so that what the reader kept is used too.
#pragma once

#include "fuzz/fuzzsupport.h"
#include "platform/gfx/bitmap.h"
#include "platform/rtl/classes.h"

template <class TPictureKind>
int FuzzLoadAndDraw(const uint8_t* data, size_t size)
{
    TFuzzInput input(data, size);
    TMemoryStream stream;
    stream.WriteBuffer(input.Data(), input.Size32());
    stream.SetPosition(0);
    TPictureKind picture;
    try {
        picture.LoadFromStream(stream);
    } catch (const Exception&) {
        return 0;
    }
    TBitmap target;
    target.SetSize(8, 8);
    picture.Draw(target.Canvas(), TRect{0, 0, 8, 8});
    return 0;
}
