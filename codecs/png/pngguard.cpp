#include "codecs/png/pngguard.h"

#include <csetjmp>

// Returns false when libpng longjmps back out of Call.
bool PNGGuardedCall(png_structp Png, void (*Call)(void*), void* Context)
{
    if (setjmp(png_jmpbuf(Png)) != 0) return false;
    Call(Context);
    return true;
}
