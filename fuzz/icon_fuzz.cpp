// The platform's icon reader (TIcon), and the drawing of what it read.
#include "fuzz/fuzzgraphic.h"
#include "platform/gfx/icon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzLoadAndDraw<TIcon>(data, size); }
