// Drawing packed device-independent bitmaps at any depth into a device context, as the
// video drawing library offers it: open a handle, draw (converting depth and scaling),
// close. Palette realisation has nothing to do on full-colour surfaces.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gfx/dc.h"
#include "platform/gfx/dib.h"

struct TDrawDibObject;
using HDRAWDIB = TDrawDibObject*;

HDRAWDIB DrawDibOpen();
bool DrawDibClose(HDRAWDIB handle);
// A destination or source width of -1 stands for the DIB's own width (height likewise).
// The colour table and the bit-field masks are those of info. Returns false for a DIB
// that cannot be drawn.
bool DrawDibDraw(HDRAWDIB handle, HDC dc, int32_t xDst, int32_t yDst, int32_t dxDst, int32_t dyDst,
                 const BITMAPINFO* info, const void* bits, int32_t xSrc, int32_t ySrc, int32_t dxSrc, int32_t dySrc,
                 uint32_t flags);
uint32_t DrawDibRealize(HDRAWDIB handle, HDC dc, bool background);

// Reads the header, colour table and masks of a packed DIB (as stored in memory and in
// files: a 40-byte or larger header, then the table). Returns the offset of the pixels,
// or 0 when the block is too short or not a DIB.
size_t ParsePackedDIB(const void* packed, size_t size, BITMAPINFO& info);
