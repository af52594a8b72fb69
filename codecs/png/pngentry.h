// The PNG format's row: what the format table lists and the procedures the I/O component
// runs for Portable Network Graphics.
#pragma once

#include "io/ieformatrow.h"

extern const TIEFormatRow PNGFormatRow;
