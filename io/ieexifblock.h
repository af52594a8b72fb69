// Recognising EXIF blocks in APP1 marker data.
#pragma once

#include <cstdint>

// True when the data begin with "Exif" and a zero byte.
bool IsEXIFBlock(const void* data, int32_t length);
