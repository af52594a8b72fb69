// JPEG codec entry points that other parts of the library call.
#pragma once

class TIEBitmap;
class TIOParamsVals;
class TStream;
struct TIEProgressRecord;

// Writes one complete JPEG file of a 24-bit or 1-bit image at the stream's position, with
// the record's JPEG options (JPEGColorSpace 1 gives a single grey component) and its saved
// markers; reports progress through Progress; raises on a fatal library error.
void WriteJPEGStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& IOParams, TIEProgressRecord& Progress);
