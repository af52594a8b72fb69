#include "io/ieexifblock.h"

#include <cstring>

bool IsEXIFBlock(const void* data, int32_t length)
{
    return data && length >= 5 && std::memcmp(data, "Exif\0", 5) == 0;
}
