// Base64 with the alphabet and padding of RFC 4648, written as text lines.
#pragma once

#include <ostream>

#include "platform/rtl/classes.h"

// Four characters from three bytes; the third is "=" when Count < 2, the fourth when
// Count < 3. Bytes beyond Count must be zero.
void EncodeBase64Group(const Byte Three[3], char Four[4], Integer Count);

// Encodes Stream from its position to its end, ceil(LineLength / 4) groups per line,
// each line ended by LF, the last one too.
void WriteBase64Lines(TStream& Stream, std::ostream& TextFile, Integer LineLength);
