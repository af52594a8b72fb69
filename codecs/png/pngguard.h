// Leaving libpng on an error: the error callback longjmps back to PNGGuardedCall, whose
// only callee frames are the call itself and libpng's; those own no C++ objects.
#pragma once

#include <png.h>

bool PNGGuardedCall(png_structp Png, void (*Call)(void*), void* Context);
template <class F>
bool PNGGuarded(png_structp Png, F&& Call)
{
    return PNGGuardedCall(Png, [](void* C) { (*static_cast<F*>(C))(); }, &Call);
}
