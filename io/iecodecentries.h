// The codec entry points of the built-in formats as the I/O component calls them: one
// reader and one writer per format code, each empty while the format's codec is not
// part of the library.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class TIEBitmap;
class TIEMask;
class TIOParamsVals;
class TStream;
struct TIEProgressRecord;

// Reads one image (Preview: parameters only); a transparency mask comes back in
// AlphaMask. Bad data sets the progress record's abort flag.
using TIECodecReader = std::function<void(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params,
                                          TIEProgressRecord& Progress, bool Preview,
                                          std::unique_ptr<TIEMask>& AlphaMask)>;
// Writes one image; a failed write sets the abort flag.
using TIECodecWriter =
    std::function<void(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TIEProgressRecord& Progress)>;

struct TIECodecEntry {
    TIECodecReader Read;
    TIECodecWriter Write;
    // The image is brought to ie24RGB before writing unless it is ie24RGB or ie1g.
    bool Needs24Or1 = false;
    // The file load sets Aborting before opening the file and runs DoFinishWork when
    // the open fails (the other file loads go through their stream load).
    bool SelfContainedFileLoad = false;
};

// The entry of a built-in format code; readers and writers stay empty for formats whose
// codec is not built.
TIECodecEntry GetCodecEntry(int32_t FileType);
