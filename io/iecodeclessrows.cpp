/*
 * Constant descriptions of the built-in file formats, one TIEFormatRow per format code. Each row
 * gives the names and extensions shown for loading and saving, a content test with its detection
 * rank, an optional frame counter, and the load and save routes and file-load handling that apply.
 * Every row is constinit, so it is filled in during constant initialisation, before any dynamic
 * initialiser could read it. Fields a row does not name keep TIEFormatRow's own defaults, so a row
 * lists only where it differs. kLoadsAndStreamSave, kOwnFileLoad24Or1 and FramesNotCounted are
 * shared by several rows.
 */
#include "io/iecodeclessrows.h"

#include "io/iecontenttests.h"

namespace {

// The counter of a format that holds several images belongs to its codec; without the
// codec the count is unknown.
int32_t FramesNotCounted(const std::string&)
{
    // Ignores the name it gets and returns 0 for every input, empty included. The TIFF, GIF, ICO,
    // DICOM, DCX and HD Photo rows point here, so each of them reports a count of 0.
    return 0;
}

// Formats whose only operations are the format's own loads and saves.
constexpr TIEFormatRoutes kLoadsAndStreamSave{.SaveStreamByCode = true};
// An own file load that finishes the work when its file cannot be opened, and saves in
// 24-bit or 1-bit.
constexpr TIEFormatHandling kOwnFileLoad24Or1{.OwnFileLoad = true, .FinishWhenOpenFails = true, .Saves24Or1 = true};

}  // namespace

// The save list keeps five of the six load extensions: XIF is read but not offered for saving.
// Only this row and PCX give a StreamHeader with a HeaderRank, 700 here and 300 for PCX, besides
// their DetectRank.
constinit const TIEFormatRow TIFFFormatRow{.Code = ffTIFF,
                                           .FullName = "TIFF Bitmap",
                                           .Extensions = "TIF;TIFF;FAX;G3N;G3F;XIF",
                                           .DialogPages = ppTIFF,
                                           .Readable = true,
                                           .Writable = true,
                                           .SaveExtensions = "TIF;TIFF;FAX;G3F;G3N",
                                           .ContentTest = IsPlainTIFFStream,
                                           .DetectRank = 900,
                                           .StreamHeader = "TIFF",
                                           .HeaderRank = 700,
                                           .CountFrames = FramesNotCounted,
                                           .Routes = kLoadsAndStreamSave};

// At 200, GIF has the smallest DetectRank in this file, below TIFF's 900. CameraRAW's 2800, the
// largest, belongs to the row whose comment calls it tested last of all. DetectAbove is set only
// here (13) and in PCX (128).
constinit const TIEFormatRow GIFFormatRow{.Code = ffGIF,
                                          .FullName = "CompuServe Bitmap",
                                          .Extensions = "GIF",
                                          .DialogPages = ppGIF,
                                          .Readable = true,
                                          .Writable = true,
                                          .SaveExtensions = "GIF",
                                          .ContentTest = HasGIFSignature,
                                          .DetectRank = 200,
                                          .DetectAbove = 13,
                                          .CountFrames = FramesNotCounted,
                                          .Routes = kLoadsAndStreamSave};

// Saves24Or1 is set through Handling alone, without an own file load. This matches ffPCX in
// GetCodecEntry's Needs24Or1 case, while ffPCX gets no SelfContainedFileLoad there. No CountFrames
// is given, unlike the multipage DCX row.
constinit const TIEFormatRow PCXFormatRow{.Code = ffPCX,
                                          .FullName = "PaintBrush",
                                          .Extensions = "PCX",
                                          .DialogPages = ppPCX,
                                          .Readable = true,
                                          .Writable = true,
                                          .SaveExtensions = "PCX",
                                          .ContentTest = HasPCXSignature,
                                          .DetectRank = 600,
                                          .DetectAbove = 128,
                                          .StreamHeader = "PCX2",
                                          .HeaderRank = 300,
                                          .Routes = kLoadsAndStreamSave,
                                          .Handling = {.Saves24Or1 = true}};

// Headerless pixels have no extension and no content to recognise: they are loaded only
// by code, into a container that already has their size and layout.
constinit const TIEFormatRow RawPixelsFormatRow{.Code = ffRawPixels,
                                                .FullName = "Raw Bitmap",
                                                .Readable = true,
                                                .Writable = true,
                                                .Routes = {.LoadFileByExtension = false, .LoadStreamByContent = false}};

// An own file load without FinishWhenOpenFails, which kOwnFileLoad24Or1 would add, so its Handling
// is spelled out field by field. GetCodecEntry's Needs24Or1 for ffICO goes with the Saves24Or1 set
// here.
constinit const TIEFormatRow ICOFormatRow{.Code = ffICO,
                                          .FullName = "Windows Icon",
                                          .Extensions = "ICO",
                                          .Readable = true,
                                          .Writable = true,
                                          .SaveExtensions = "ICO",
                                          .ContentTest = IsICOStream,
                                          .DetectRank = 1200,
                                          .CountFrames = FramesNotCounted,
                                          .Routes = kLoadsAndStreamSave,
                                          .Handling = {.OwnFileLoad = true, .Saves24Or1 = true}};

// The read-only counterpart of the icon row. It has no Writable flag, no SaveExtensions and
// default Routes, and of Handling only OwnFileLoad, so no 24-or-1 conversion is asked for. Its
// DetectRank of 1300 follows ICO's 1200.
constinit const TIEFormatRow CURFormatRow{.Code = ffCUR,
                                          .FullName = "Windows Cursor",
                                          .Extensions = "CUR",
                                          .Readable = true,
                                          .ContentTest = IsCURStream,
                                          .DetectRank = 1300,
                                          .Handling = {.OwnFileLoad = true}};

// Read-only, with kOwnFileLoad24Or1's first two handling flags but not Saves24Or1, since nothing
// here marks it Writable. It has no DialogPages, and its frame count goes through
// FramesNotCounted.
constinit const TIEFormatRow DICOMFormatRow{.Code = ffDICOM,
                                            .FullName = "DICOM Bitmap",
                                            .Extensions = "DCM;DIC;DICOM;V2",
                                            .Readable = true,
                                            .ContentTest = IsDICOMStream,
                                            .DetectRank = 1100,
                                            .CountFrames = FramesNotCounted,
                                            .Handling = {.OwnFileLoad = true, .FinishWhenOpenFails = true}};

// Metafiles are imported from files and by content, never by code from a stream.
constinit const TIEFormatRow WMFFormatRow{.Code = ffWMF,
                                          .FullName = "Windows Metafile",
                                          .Extensions = "WMF",
                                          .Readable = true,
                                          .ContentTest = IsWMFStream,
                                          .DetectRank = 2000,
                                          .Routes = {.LoadStreamByCode = false}};

// Like the WMF row above: readable from files and by content, not writable, with only
// LoadStreamByCode switched off. The two metafile ranks, 2000 and 2100, follow DCX's 1900.
constinit const TIEFormatRow EMFFormatRow{.Code = ffEMF,
                                          .FullName = "Enhanced Windows Metafile",
                                          .Extensions = "EMF",
                                          .Readable = true,
                                          .ContentTest = IsEMFStream,
                                          .DetectRank = 2100,
                                          .Routes = {.LoadStreamByCode = false}};

// The save extensions differ from the load ones: PIX is load-only and WIN save-only, with the
// other five shared. kOwnFileLoad24Or1 gives it an own file load that finishes when the file
// cannot be opened, plus 24-bit or 1-bit saves. PXM, WBMP, JP2 and J2K use the same flags.
constinit const TIEFormatRow TGAFormatRow{.Code = ffTGA,
                                          .FullName = "Targa Bitmap",
                                          .Extensions = "TGA;TARGA;VDA;ICB;VST;PIX",
                                          .DialogPages = ppTGA,
                                          .Readable = true,
                                          .Writable = true,
                                          .SaveExtensions = "TGA;TARGA;VDA;ICB;VST;WIN",
                                          .ContentTest = IsTGAStream,
                                          .DetectRank = 1400,
                                          .Routes = kLoadsAndStreamSave,
                                          .Handling = kOwnFileLoad24Or1};

// The same four extensions for loading and saving, only listed in a different order. ffPXM is
// among GetCodecEntry's SelfContainedFileLoad and Needs24Or1 codes, matching OwnFileLoad and
// Saves24Or1 from kOwnFileLoad24Or1.
constinit const TIEFormatRow PXMFormatRow{.Code = ffPXM,
                                          .FullName = "Portable Pixmap, GrayMap, BitMap",
                                          .Extensions = "PXM;PPM;PGM;PBM",
                                          .Readable = true,
                                          .Writable = true,
                                          .SaveExtensions = "PXM;PBM;PGM;PPM",
                                          .ContentTest = IsPXMStream,
                                          .DetectRank = 1500,
                                          .Routes = kLoadsAndStreamSave,
                                          .Handling = kOwnFileLoad24Or1};

// Nothing recognises wireless bitmaps by content.
constinit const TIEFormatRow WBMPFormatRow{.Code = ffWBMP,
                                           .FullName = "Wireless Bitmap",
                                           .Extensions = "WBMP",
                                           .Readable = true,
                                           .Writable = true,
                                           .SaveExtensions = "WBMP",
                                           .Routes = {.LoadStreamByContent = false, .SaveStreamByCode = true},
                                           .Handling = kOwnFileLoad24Or1};

// Shares DialogPages ppJ2000 with the J2K code-stream row below, while each has its own extensions
// and content test. The WBMP row above carries the same handling but spells out its routes:
// kLoadsAndStreamSave with content loads switched off, as it has no content test.
constinit const TIEFormatRow JP2FormatRow{.Code = ffJP2,
                                          .FullName = "JPEG2000",
                                          .Extensions = "JP2",
                                          .DialogPages = ppJ2000,
                                          .Readable = true,
                                          .Writable = true,
                                          .SaveExtensions = "JP2",
                                          .ContentTest = IsJP2Stream,
                                          .DetectRank = 1600,
                                          .Routes = kLoadsAndStreamSave,
                                          .Handling = kOwnFileLoad24Or1};

// J2K, JPC and J2C are offered alike for loading and saving. A DetectRank of 1700 puts it just
// after JP2's 1600.
constinit const TIEFormatRow J2KFormatRow{.Code = ffJ2K,
                                          .FullName = "JPEG2000 Code Stream",
                                          .Extensions = "J2K;JPC;J2C",
                                          .DialogPages = ppJ2000,
                                          .Readable = true,
                                          .Writable = true,
                                          .SaveExtensions = "J2K;JPC;J2C",
                                          .ContentTest = IsJ2KStream,
                                          .DetectRank = 1700,
                                          .Routes = kLoadsAndStreamSave,
                                          .Handling = kOwnFileLoad24Or1};

// Written only, and not by extension while the PostScript writer is not part of the
// library.
constinit const TIEFormatRow PSFormatRow{.Code = ffPS,
                                         .FullName = "PostScript Level 2",
                                         .Extensions = "PS;EPS",
                                         .Writable = true,
                                         .Routes = {.LoadFileByExtension = false,
                                                    .LoadFileByCode = false,
                                                    .LoadStreamByContent = false,
                                                    .LoadStreamByCode = false}};

// Written only, by the library's own PDF writer, which the dispatch calls by name.
constinit const TIEFormatRow PDFFormatRow{.Code = ffPDF,
                                          .FullName = "Adobe PDF",
                                          .Extensions = "PDF",
                                          .Writable = true,
                                          .SaveExtensions = "PDF",
                                          .Routes = {.LoadFileByExtension = false,
                                                     .LoadFileByCode = false,
                                                     .LoadStreamByContent = false,
                                                     .LoadStreamByCode = false}};

// Writable through kLoadsAndStreamSave but with no Handling, so unlike the PCX row no 24-or-1 save
// is asked for. The PS and PDF rows above switch off all four load routes and are not Readable;
// only PDF gives SaveExtensions.
constinit const TIEFormatRow DCXFormatRow{.Code = ffDCX,
                                          .FullName = "Multipage PCX",
                                          .Extensions = "DCX",
                                          .Readable = true,
                                          .Writable = true,
                                          .SaveExtensions = "DCX",
                                          .ContentTest = IsDCXStream,
                                          .DetectRank = 1900,
                                          .CountFrames = FramesNotCounted,
                                          .Routes = kLoadsAndStreamSave};

// Tested last of all: raw files in a TIFF structure must not be taken for TIFF before.
constinit const TIEFormatRow CameraRAWFormatRow{.Code = ffCameraRAW,
                                                .FullName = "Camera RAW",
                                                .Extensions = "CRW;CR2;NEF;RAW;PEF;RAF;X3F;BAY;ORF;SRF;MRW;DCR;SR2",
                                                .Readable = true,
                                                .ContentTest = IsCameraRawStream,
                                                .DetectRank = 2800};

// Like the IEV, LYR and ALL rows below, it is readable and writable, but it is the only one of
// them with SaveExtensions and kLoadsAndStreamSave. The CameraRAW row above is read-only, with
// default routes and the largest DetectRank, 2800.
constinit const TIEFormatRow PSDFormatRow{.Code = ffPSD,
                                          .FullName = "Photoshop PSD",
                                          .Extensions = "PSD",
                                          .Readable = true,
                                          .Writable = true,
                                          .SaveExtensions = "PSD",
                                          .ContentTest = IsPSDStream,
                                          .DetectRank = 2200,
                                          .Routes = kLoadsAndStreamSave};

// Writable but with no SaveExtensions and default routes and handling. The same holds for the LYR
// and ALL rows that follow, whose ranks 2300, 2400 and 2500 step by one hundred.
constinit const TIEFormatRow IEVFormatRow{.Code = ffIEV,
                                          .FullName = "Vectorial objects",
                                          .Extensions = "IEV",
                                          .Readable = true,
                                          .Writable = true,
                                          .ContentTest = IsIEVStream,
                                          .DetectRank = 2300};

// Differs from the IEV row only in its code, names, extension, content test and rank.
constinit const TIEFormatRow LYRFormatRow{.Code = ffLYR,
                                          .FullName = "Layers",
                                          .Extensions = "LYR",
                                          .Readable = true,
                                          .Writable = true,
                                          .ContentTest = IsLayersStream,
                                          .DetectRank = 2400};

// The same shape again. The HD Photo row below is the only one in this file with
// ListedOnlyWithReader, and its DetectRank of 800 sits between PCX's 600 and TIFF's 900.
constinit const TIEFormatRow ALLFormatRow{.Code = ffALL,
                                          .FullName = "Layers and objects",
                                          .Extensions = "ALL",
                                          .Readable = true,
                                          .Writable = true,
                                          .ContentTest = IsLayersAndObjectsStream,
                                          .DetectRank = 2500};

// Listed only where its codec is available.
constinit const TIEFormatRow HDPhotoFormatRow{.Code = ffHDPhoto,
                                              .FullName = "Microsoft HD Photo",
                                              .Extensions = "WDP;HDP",
                                              .Readable = true,
                                              .Writable = true,
                                              .ListedOnlyWithReader = true,
                                              .SaveExtensions = "HDP;WDP",
                                              .ContentTest = IsHDPhotoStream,
                                              .DetectRank = 800,
                                              .CountFrames = FramesNotCounted,
                                              .Routes = kLoadsAndStreamSave};
