// PNG codec entry points.
#pragma once

class TIEBitmap;
class TIEMask;
class TIOParamsVals;
class TStream;
struct TIEProgressRecord;

// How ReadPNGStream reads.
struct TPNGReadOptions {
    bool Preview = false;  // parameters only, Bitmap untouched
};

// Reads one PNG image from the stream's position into Bitmap. Failures set the abort flag;
// no exception leaves the reader; the bitmap keeps the rows read so far.
void ReadPNGStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& IOParams, TIEProgressRecord& Progress,
                   const TPNGReadOptions& Options);
// Writes Bitmap as PNG; AlphaMask (8-bit opacities, may be nil) gives transparency. libpng
// errors raise EInvalidGraphic "Error on creating PNG"; a failing stream sets the abort flag.
void WritePNGStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& IOParams, TIEProgressRecord& Progress,
                    TIEMask* AlphaMask);
// True when the data start with 89 50 4E 47; the position is kept.
bool IsPNGStream(TStream& Stream);
