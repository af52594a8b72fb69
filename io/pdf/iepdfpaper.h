// A page is white paper: pictures with transparency become pages as they look on it.
#pragma once

#include <memory>

class TIEBitmap;

// Nil when Bitmap (ie1g or ie24RGB) is opaque: it has no alpha channel, or every alpha
// value is 255. Otherwise a copy without alpha channel composited over white: ie24RGB
// pixels blend toward white by their transparency, ie1g pixels less than half opaque
// turn white. Bitmap itself is not changed.
std::unique_ptr<TIEBitmap> PDFCompositeOverWhite(TIEBitmap& Bitmap);
