// The BMP format's row: what the format table lists and the procedures the I/O component
// runs for Windows bitmaps.
#pragma once

#include "io/ieformatrow.h"

extern const TIEFormatRow BMPFormatRow;
