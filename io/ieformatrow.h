// One registration row per file format: what the format table lists about it, where its
// tests sit in content detection, and the procedures the I/O component runs for it. A
// codec declares its row in its own folder; codecs/codecrows.cpp lists every built-in row
// in table order, and the table, detection, frame counting and the per-format operations
// are all derived from that list.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "io/iefileformats.h"
#include "platform/gfx/color.h"

class TIEBitmap;
class TIEMask;
class TIOParamsVals;
class TStream;
struct TIEProgressRecord;

// Reads one image from the stream's position; a transparency mask comes back in
// AlphaMask. Bad data sets the progress record's abort flag.
using TIERowReader = void (*)(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TIEProgressRecord& Progress,
                              std::unique_ptr<TIEMask>& AlphaMask);
// Fills only the parameter record (size, pixel layout, resolution) of one image.
using TIERowParamsReader = void (*)(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params,
                                    TIEProgressRecord& Progress);
// Writes one image; a failed write sets the abort flag.
using TIERowWriter = void (*)(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TIEProgressRecord& Progress);
// True when the data at the stream's position are of the format; the position is restored.
using TIERowContentTest = bool (*)(TStream& Stream);
// The pages or frames of a file of the format.
using TIERowFrameCounter = int32_t (*)(const std::string& FileName);
// The component's background handed to the reader before a file load, and the background
// the reader found handed back to the component after a load.
using TIERowBackgroundIn = void (*)(TIOParamsVals& Params, TColor Background);
using TIERowBackgroundOut = TColor (*)(const TIOParamsVals& Params);

// Places in content detection. Tests run in rising rank, the first that recognises the
// data wins. A row's ranks sit among these steps of the I/O layer itself, which have no
// row of their own. The built-in rows use multiples of 100; a new format takes a free
// rank between the tests it must follow and those it must precede.
inline constexpr int32_t kRankShortPCXHeader = 400;    // "PCX" and a zero byte, the old 4-byte header
inline constexpr int32_t kRankAVI = 1800;              // video data: a code, but no table entry
inline constexpr int32_t kRankRegisteredTests = 2700;  // the registered formats' tests, in table order

// Which dispatch operations lead to the format's own load and save operations. Where a
// route is off, that operation treats the code as one without an operation of its own.
struct TIEFormatRoutes {
    bool LoadFileByExtension = true;  // LoadFromFileByExtension
    bool LoadFileByCode = true;       // LoadFromFileFormat, with a file name
    bool LoadStreamByContent = true;  // LoadFromStreamByContent
    bool LoadStreamByCode = true;     // LoadFromStreamFormat
    bool SaveStreamByCode = false;    // SaveToStreamFormat
};

// How the per-format operations treat the format.
struct TIEFormatHandling {
    // The file load opens the file itself, with Aborting set until it opened; otherwise it
    // opens the file and runs the stream load, which finishes the work.
    bool OwnFileLoad = false;
    // An own file load that cannot open its file still runs DoFinishWork.
    bool FinishWhenOpenFails = false;
    // Saves bring the image to ie24RGB unless it is ie24RGB or ie1g.
    bool Saves24Or1 = false;
    // A stream load skips the format's stream header (StreamHeader) when the data begin
    // with one, whatever StreamHeaders says, and leaves the stream behind the data it
    // announces.
    bool LoadSkipsStreamHeader = false;
};

struct TIEFormatRow {
    // What the format table lists.
    TIEFileFormatCode Code = 0;
    const char* FullName = "";
    const char* Extensions = "";  // without dots, ";"-separated, the first the default
    TIOPreviewsPages DialogPages = 0;
    // What the format offers; the table entry has its read or write placeholder where
    // the library can also do it (io/iefileformats.cpp).
    bool Readable = false;
    bool Writable = false;
    // The table has an entry only while the library can read the format.
    bool ListedOnlyWithReader = false;
    // Extensions (as above) SaveToFileByExtension saves under with this format.
    const char* SaveExtensions = "";

    // Content detection.
    TIERowContentTest ContentTest = nullptr;
    int32_t DetectRank = 0;
    int64_t DetectAbove = 0;  // tested only when more bytes than this follow; 0: always
    // The 4-byte magic of the format's 12-byte stream header, and the rank of its test;
    // the test needs more than 12 bytes.
    const char* StreamHeader = nullptr;
    int32_t HeaderRank = 0;

    // Procedures; nil while the format's codec is not part of the library.
    TIERowReader Read = nullptr;
    TIERowParamsReader ReadParams = nullptr;
    TIERowWriter Write = nullptr;
    TIERowFrameCounter CountFrames = nullptr;  // nil: one image per file
    TIERowBackgroundIn BackgroundIn = nullptr;
    TIERowBackgroundOut BackgroundOut = nullptr;

    TIEFormatRoutes Routes = {};
    TIEFormatHandling Handling = {};
};

// Every built-in row, in table order (codecs/codecrows.cpp).
std::span<const TIEFormatRow* const> FormatRows();
// The built-in row of a format code; nil for codes without one.
const TIEFormatRow* FindFormatRow(TIEFileFormatCode Code);
// The built-in row of a format code, or a row without procedures for codes without one.
const TIEFormatRow& FormatRowOf(TIEFileFormatCode Code);

// Appends a registered (not built-in) format made from a row to the format table and
// returns its index. Its entry reads through Read (ReadParams for previews), writes
// through Write and is tested by ContentTest after the built-in tests, each when
// present; the table flags, save extensions, ranks, routes and handling of built-in
// rows do not apply to it.
int32_t RegisterFormatRow(const TIEFormatRow& Row);
