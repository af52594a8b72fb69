// JPEG codec entry points that other parts of the library call.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/sysutils.h"

class TIEBitmap;
class TIOParamsVals;
class TStream;
struct TIEProgressRecord;

// A fatal libjpeg error; the message is libjpeg's text with "?" for each argument.
class EIEJpegException : public Exception {
public:
    explicit EIEJpegException(const std::string& message) : Exception(message) {}
};

// What ReadJPEGStream does besides decoding; the defaults are those of a plain load.
struct TJPEGReadOptions {
    bool Preview = false;            // parameters only: no pixels, the full size in Width and Height
    bool RawYCbCr = false;           // YCbCr samples as coded, not converted
    bool ReadMetadata = true;        // IPTC, EXIF and XMP after decoding
    bool InvertCMYK = false;         // CMYK samples inverted before they become 24 bits
    bool ApplyICC = true;            // drop the profile markers when the pixels went through the profile
    bool ReadICC = true;             // collect the embedded ICC profile first
    int32_t RowLimit = -1;           // rows to decode, -1 for all
    bool NativePixelFormat = false;  // grey and CMYK images keep their own pixel formats
};

// Reads one JPEG image from the stream's position into Bitmap and returns the rows decoded
// (0 in a preview). TablesStream (may be nil) holds tables only. Failures set the abort
// flag; no exception leaves the reader.
int32_t ReadJPEGStream(TStream& Stream, TStream* TablesStream, TIEBitmap& Bitmap, TIOParamsVals& IOParams,
                       TIEProgressRecord& Progress, const TJPEGReadOptions& Options);

// Writes one complete JPEG file of Bitmap at the stream's position, with the record's JPEG
// options (JPEGColorSpace 1 gives a single grey component) and its saved markers; reports
// progress through Progress; raises EIEJpegException on a fatal library error. Write
// failures of the stream only set the abort flag.
void WriteJPEGStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& IOParams, TIEProgressRecord& Progress);

// With Scan, the absolute position of the first FF D8 FF within 150 bytes of the current
// position, else -1; without Scan 0 when the data starts with it, else -1. The position is kept.
int64_t FindJPEGStreamStart(TStream& Stream, bool Scan);
// Bytes from the current position up to and including EOI (or the end of the data).
int32_t GetJPEGStreamLength(TStream& Stream);
// Fills IOParams.InputICC from complete, consistent "ICC_PROFILE" APP2 chunks.
void ReadJPEGICCProfile(TStream& Stream, TIOParamsVals& IOParams);
