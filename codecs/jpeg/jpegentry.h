// The JPEG format's row: what the format table lists and the procedures the I/O component
// runs for JPEG files.
#pragma once

#include "io/ieformatrow.h"

extern const TIEFormatRow JPEGFormatRow;
