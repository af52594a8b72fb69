// Access flags of TIEBaseBitmap::Access and of TIEFileBuffer pieces: with read, a row
// fetched from a file is filled from it; with write, it is written back when released.
#pragma once

#include <cstdint>

using TIEDataAccess = uint8_t;
constexpr TIEDataAccess iedRead = 1;
constexpr TIEDataAccess iedWrite = 2;
