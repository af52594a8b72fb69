// The run-time table of file formats: which format an extension names, whether it can be
// read or written, its display name and extensions; and detection of a stream's or a
// file's format by its content, in a fixed order of tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ieprogress.h"
#include "platform/rtl/classes.h"

class TIEBitmap;
class TIOParamsVals;

using TIEFileFormatCode = int32_t;
inline constexpr TIEFileFormatCode ffTIFF = 1, ffGIF = 2, ffJPEG = 3, ffPCX = 4, ffBMP = 5, ffICO = 6, ffCUR = 7,
                                   ffPNG = 8, ffWMF = 9, ffEMF = 10, ffTGA = 11, ffPXM = 12, ffJP2 = 13, ffJ2K = 14,
                                   ffAVI = 15, ffWBMP = 16, ffPS = 17, ffPDF = 18, ffDCX = 19, ffCameraRAW = 20,
                                   ffRawPixels = 21, ffPSD = 24, ffIEV = 25, ffLYR = 26, ffALL = 27, ffDICOM = 28,
                                   ffHDPhoto = 29;

// Pages of the save-parameters dialog (bit values of DialogPages).
using TIOPreviewsPages = uint16_t;
inline constexpr TIOPreviewsPages ppAuto = 2, ppJPEG = 4, ppTIFF = 8, ppGIF = 16, ppBMP = 32, ppPCX = 64,
                                  ppPNG = 128, ppTGA = 256, ppJ2000 = 512;

using TIEReadImageStream = std::function<void(TStream& Stream, TIEBitmap* Bitmap, TIOParamsVals& IOParams,
                                              bool Preview, TIEProgressRecord& Progress)>;
using TIEWriteImageStream =
    std::function<void(TStream& Stream, TIEBitmap* Bitmap, TIOParamsVals& IOParams, TIEProgressRecord& Progress)>;
using TIETestImageStream = std::function<bool(TStream& Stream, int32_t FileType)>;

class TIEFileFormatInfo : public TObject {
public:
    TIEFileFormatCode FileType = 0;
    std::string FullName;
    std::string Extensions;  // without dots, ";"-separated, the first the default
    bool InternalFormat = false;
    TIOPreviewsPages DialogPages = 0;
    TIEReadImageStream ReadProc;    // empty: cannot be read
    TIEWriteImageStream WriteProc;  // empty: cannot be written
    TIETestImageStream TestProc;    // content test of a registered format
};

// The table in insertion order; built on first use (or by BuildFileFormatTable). A
// built-in entry has its read or write placeholder only when the library can decode or
// encode that format now: a format whose codec is not part of the library is listed but
// neither readable nor writable, and HD Photo has no entry without its codec.
std::vector<std::unique_ptr<TIEFileFormatInfo>>& FileFormatTable();
void BuildFileFormatTable();
void FreeFileFormatTable();
// Appends an entry, which the table owns from then on; returns its index.
int32_t RegisterFileFormat(std::unique_ptr<TIEFileFormatInfo> Info);
// Removes the first entry of that code; nothing when there is none.
void UnregisterFileFormat(TIEFileFormatCode FileType);

TIEFileFormatInfo* FindFileFormat(TIEFileFormatCode FileType);
std::string GetFileFormatExtension(TIEFileFormatCode FileType, int32_t Index);
int32_t GetFileFormatExtensionCount(TIEFileFormatCode FileType);
// Ext lower-cased, one leading "." removed; first equal extension in table order.
TIEFileFormatInfo* FindFileFormatByExtension(const std::string& Ext);
TIEFileFormatCode FindFileFormatCodeByExtension(const std::string& Ext);
// The GIF entry can read while a default GIF LZW decoder is set (and write while an
// encoder is), provided the GIF codec is part of the library.
void UpdateGifFormatProcs();
// The extension has an entry that can be read; never for PS, EPS, PDF or no extension.
bool IsReadableFileExtension(const std::string& FileName);

// Pages or frames of the file (1 for single-image formats); 0 when the format's codec
// that would count them is not part of the library, or for an extension outside the table.
int32_t CountFileFrames(const std::string& FileName);

// The format of the data at the stream's position; the position is restored. The
// formats' content tests run in the order of their detection ranks (io/ieformatrow.h).
TIEFileFormatCode DetectStreamFormat(TStream& Stream);
// The content's format, checked against the file's extension with CheckExtension.
TIEFileFormatCode DetectFileFormat(const std::string& FileName, bool CheckExtension);

// "RIFF", a size and "AVI " at the position; the position is restored. Video data have a
// code of their own but no table entry.
bool IsAVIStream(TStream& Stream);
