// Run-length coding of 4-bit and 8-bit bitmap rows (BMP compressions 2 and 1).
#pragma once

#include <cstdint>

#include "core/iepixelhelpers.h"

class TIEBitmap;
struct TIEProgressRecord;

// Colour table of the file: Count entries blue, green, red; indices at or past Count
// give black.
struct TBMPColorTable {
    const TIERGBPixel* Entries = nullptr;
    int32_t Count = 0;
    TIERGBPixel operator[](uint32_t index) const { return index < uint32_t(Count) ? Entries[index] : TIERGBPixel{0, 0, 0}; }
};

// Decode Data (DataLen bytes) into an allocated image: ie24RGB through the colour table
// (the ...ToRGB forms) or ie8p, one index per byte (the ...ToIndex forms). FirstRow is 0
// for bottom-up data and height - 1 for top-down data. Pixels the data never reach are
// left as they were. Pixels past the right edge are dropped, so writes never leave the
// image. Progress is reported at each end of line, and its abort flag ends the decoding.
// False when the data ran out before the image ended (an end-of-bitmap code, an end of
// line or delta past the last row, or the last row filled to its end).
bool DecodeRLE8ToRGB(TIEBitmap* Bitmap, const uint8_t* Data, int64_t DataLen, int32_t FirstRow,
                     TIEProgressRecord& Progress, const TBMPColorTable& Colors);
bool DecodeRLE8ToIndex(TIEBitmap* Bitmap, const uint8_t* Data, int64_t DataLen, int32_t FirstRow,
                       TIEProgressRecord& Progress);
bool DecodeRLE4ToRGB(TIEBitmap* Bitmap, const uint8_t* Data, int64_t DataLen, int32_t FirstRow,
                     TIEProgressRecord& Progress, const TBMPColorTable& Colors);
bool DecodeRLE4ToIndex(TIEBitmap* Bitmap, const uint8_t* Data, int64_t DataLen, int32_t FirstRow,
                       TIEProgressRecord& Progress);

// Encode one row of Count indices (one per byte; 0..15 for RLE4) into Out, which holds
// at least 2 x Count + 2 bytes; the row ends with the end-of-line code 0, 0. Returns the
// number of bytes written.
int32_t EncodeRLE8Row(const uint8_t* Row, int32_t Count, uint8_t* Out);
int32_t EncodeRLE4Row(const uint8_t* Row, int32_t Count, uint8_t* Out);

// The room EncodeRLE8Row and EncodeRLE4Row need for a row of Count pixels.
inline int64_t BMPRLERowBound(int32_t Count) { return 2 * static_cast<int64_t>(Count) + 4; }
