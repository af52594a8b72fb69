// BMP codec: reads and writes Windows bitmap streams (file format code 5: "BMP", "DIB",
// "RLE"), uncompressed or run-length coded, and decodes the bare device-independent
// bitmaps that icon and cursor files hold.
#pragma once

#include <cstdint>
#include <memory>

class TStream;
class TIEBitmap;
class TIEMask;
class TIOParamsVals;
struct TIEProgressRecord;

// A stream whose next two bytes are "BM"; the position is restored.
bool IsBMPStream(TStream* Stream);

// How ReadBMPStream reads.
struct TBMPReadOptions {
    bool Preview = false;       // IOParams only (the colour table is still read)
    bool NoFileHeader = false;  // the stream begins with the information header
    bool IgnoreAlpha = false;   // leave AlphaMask alone, also for 32-bit images
};

// Reads one bitmap from the current position of Stream into Bitmap and IOParams.
// DataSize: the bytes the bitmap occupies from there, 0 when unknown. The alpha of a
// 32-bit image goes into AlphaMask (created when empty; dropped again when the file's
// alpha bytes are all 0 or all 255) unless Options.IgnoreAlpha. Bad data sets the progress
// record's abort flag. Pixel data that end before the image does are no failure: the
// rows (or run-length pixels) read stay, the rest is 0, and IOParams.BMPDataShort says so.
void ReadBMPStream(TStream* Stream, TIEBitmap* Bitmap, int32_t DataSize, TIOParamsVals& IOParams,
                   TIEProgressRecord& Progress, std::unique_ptr<TIEMask>& AlphaMask, const TBMPReadOptions& Options);

// How WriteBMPStream writes beyond the choices of IOParams.
struct TBMPWriteOptions {
    bool WithAlpha = false;  // the alpha channel goes into the fourth byte of 32-bit pixels
};

// Writes Bitmap at the current position of Stream with the bit depth, header kind
// (BMPVersion) and run-length choice (BMPCompression) of IOParams. A failed write sets
// the abort flag.
void WriteBMPStream(TStream* Stream, TIEBitmap* Bitmap, TIOParamsVals& IOParams, TIEProgressRecord& Progress,
                    const TBMPWriteOptions& Options);
