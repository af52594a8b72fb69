// The signature that opens an EXIF block in an APP1 marker, apart from the EXIF reader so
// that the marker list and the parameter record can test for it without depending on it.
#pragma once

#include <cstdint>
#include <cstring>

// True when the data begin with "Exif" and a zero byte.
inline bool IsEXIFBlock(const void* data, int32_t length)
{
    return data && length >= 5 && std::memcmp(data, "Exif\0", 5) == 0;
}
