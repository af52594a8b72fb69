// Interim: no image lives in a framework bitmap yet (allocations there fail), so there is
// nothing to convert or import; the bitmap's content is read once platform/gfx stands.
#include "core/ieconvertframework.h"

void ConvertFrameworkBitmapFormat(TIEBitmap&, TIEPixelFormat) {}

void TIEBitmap::ImportFromTBitmap(TBitmap*) {
    AlphaFull = false;
}
