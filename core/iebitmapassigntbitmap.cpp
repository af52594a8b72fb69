// Assign from a framework bitmap: the import of the pixel-format conversion.
#include "core/iebitmap.h"

void TIEBitmap::Assign(TBitmap* source) {
    ReallocPending = true;
    if (source) ImportFromTBitmap(source);
}
