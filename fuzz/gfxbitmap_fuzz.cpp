// The platform's BMP reader (TBitmap), and the drawing of what it read.
#include "fuzz/fuzzgraphic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzLoadAndDraw<TBitmap>(data, size); }
