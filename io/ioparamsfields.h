// The plain-value fields of the parameter record, each with its default. Kept apart
// from the owned objects so that resetting and copying cannot miss a field: the
// record resets them by assigning a fresh block and copies them as a whole.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/iepixelhelpers.h"
#include "io/iolzwhooks.h"

// Width and height of one entry of an icon file.
struct TIOIconSize {
    int32_t Width = 0;
    int32_t Height = 0;

    bool operator==(const TIOIconSize&) const = default;
};

constexpr TIERGBPixel kIOBlack{0, 0, 0};
constexpr TIERGBPixel kIOWhite{255, 255, 255};

struct TIOParamsFields {
    // Common
    int32_t BitsPerSample = 8;
    std::string FileName;  // file last loaded or saved
    int32_t SamplesPerPixel = 3;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t DpiX = 0;      // written only through SetDpiX
    int32_t DpiY = 0;      // written only through SetDpiY
    int32_t FileType = 0;  // TIEFileFormatCode of the file last loaded or saved
    int32_t ImageIndex = 0;
    int32_t ImageCount = 0;
    uint8_t UseEmbeddedThumbnail = 0;
    uint8_t AutoOrient = 0;
    int32_t OriginalWidth = 0;
    int32_t OriginalHeight = 0;

    // TIFF
    uint8_t TIFFCompression = 0;
    int32_t TIFFImageIndex = 0;
    int32_t TIFFSubIndex = -1;
    uint8_t TIFFPhotometric = 2;
    int32_t TIFFPlanarConfig = 1;
    int32_t TIFFXPos = 0;
    int32_t TIFFYPos = 0;
    int32_t TIFFTileIndex = -1;
    std::string TIFFDocumentName;
    std::string TIFFImageDescription;
    std::string TIFFPageName;
    int32_t TIFFPageNumber = -1;
    int32_t TIFFPageCount = -1;
    int32_t TIFFOrientation = 1;
    TTIFFLZWDecodeProc TIFFLZWDecoder = DefaultTIFFLZWDecoder;
    TTIFFLZWEncodeProc TIFFLZWEncoder = DefaultTIFFLZWEncoder;
    uint8_t TIFFAutoOrient = 0;
    int32_t TIFFJPEGQuality = 80;
    uint8_t TIFFJPEGColorSpace = 2;
    int32_t TIFFZIPCompression = 1;
    int32_t TIFFImageCount = 0;
    int32_t TIFFFillOrder = 1;
    uint8_t TIFFByteOrder = 1;

    // DCX
    int32_t DCXImageIndex = 0;

    // GIF
    std::string GIFVersion = "GIF89a";
    int32_t GIFImageIndex = 0;
    int32_t GIFXPos = 0;
    int32_t GIFYPos = 0;
    int32_t GIFDelayTime = 0;
    uint8_t GIFTransparent = 0;
    TIERGBPixel GIFTranspColor = kIOBlack;
    uint8_t GIFInterlaced = 0;
    int32_t GIFWinWidth = 0;
    int32_t GIFWinHeight = 0;
    TIERGBPixel GIFBackground = kIOBlack;
    int32_t GIFRatio = 0;
    uint8_t GIFAction = 2;
    TGIFLZWDecodeProc GifLZWDecoder = DefaultGIFLZWDecoder;
    TGIFLZWEncodeProc GifLZWEncoder = DefaultGIFLZWEncoder;
    int32_t GIFImageCount = 0;

    // JPEG
    uint8_t JPEGColorSpace = 2;  // 0 RGB, 1 GrayScale, 2 YCbCr, 3 CMYK, 4 YCbCrK
    int32_t JPEGQuality = 80;
    uint8_t JPEGDCTMethod = 0;
    uint8_t JPEGCromaSubsampling = 1;
    uint8_t JPEGOptimalHuffman = 0;
    int32_t JPEGSmooth = 0;
    uint8_t JPEGProgressive = 0;
    uint8_t JPEGScale = 1;
    int32_t JPEGScaleUsed = 1;
    uint8_t JPEGAutoOrient = 0;
    uint8_t JPEGUseEmbeddedThumbnail = 0;
    int32_t JPEGWarningCount = 0;  // libjpeg's warnings of the last read
    int32_t JPEGWarningCode = 0;   // libjpeg's message code then

    // JPEG 2000
    uint8_t J2000ColorSpace = 1;
    double J2000Rate = 1.0;
    uint8_t J2000Progression = 0;

    // PCX
    int32_t PCXVersion = 5;
    uint8_t PCXCompression = 1;

    // BMP
    uint8_t BMPVersion = 1;
    uint8_t BMPCompression = 0;
    uint8_t BMPHandleAlpha = 0;
    // Set by a read whose pixel data ended before the image did; what was missing is 0.
    uint8_t BMPDataShort = 0;

    // ICO and CUR
    int32_t ICOImageIndex = 0;
    TIERGBPixel ICOBackground = kIOWhite;
    int32_t CURImageIndex = 0;
    int32_t CURHotSpotX = 0;
    int32_t CURHotSpotY = 0;
    TIERGBPixel CURBackground = kIOWhite;

    // PNG
    uint8_t PNGInterlaced = 0;
    TIERGBPixel PNGBackground = kIOBlack;
    uint8_t PNGFilter = 0;
    int32_t PNGCompression = 5;

    // Targa
    int32_t TGAXPos = 0;
    int32_t TGAYPos = 0;
    uint8_t TGACompressed = 1;
    std::string TGAImageName;
    std::string TGAAuthor;
    double TGADate = 0;  // days since 30 December 1899; today's date after SetDefaultParams
    std::string TGAJobName;
    TIERGBPixel TGABackground = kIOBlack;
    double TGAAspectRatio = 1.0;
    double TGAGamma = 2.2;
    uint8_t TGAGrayLevel = 0;

    // AVI
    int32_t AVIFrameCount = 0;
    int32_t AVIFrameDelay = 0;

    // PostScript
    int32_t PSPageWidth = 595;
    int32_t PSPageHeight = 842;
    uint8_t PSCompression = 1;
    std::string PSTitle = "No Title";

    // PDF
    int32_t PDFPageWidth = 595;
    int32_t PDFPageHeight = 842;
    uint8_t PDFCompression = 2;  // 0 none, 1 run-length, 2 G4, 3 G3 2D, 4 JPEG, 5 LZW
    std::string PDFTitle;
    std::string PDFAuthor;
    std::string PDFSubject;
    std::string PDFKeywords;
    std::string PDFCreator;
    std::string PDFProducer;

    // Camera raw
    uint8_t RawHalfSize = 0;
    double RawGamma = 0.6;
    double RawBright = 1.0;
    double RawRedScale = 1.0;
    double RawBlueScale = 1.0;
    std::array<uint8_t, 4> RawOptions{1, 0, 0, 0};
    std::string RawCamera;
    uint8_t RawUseEmbeddedImage = 0;
    uint8_t RawDimWithThumbnail = 0;

    // Headerless raw pixels
    uint8_t RawBitmapChannelOrder = 0;
    uint8_t RawBitmapPlanar = 0;
    int32_t RawBitmapRowAlign = 8;
    int32_t RawBitmapHeaderSize = 0;
    uint8_t RawBitmapDataFormat = 0;

    // Photoshop and HD Photo
    uint8_t PSDLoadLayers = 0;
    uint8_t PSDReplaceLayers = 1;
    double HDPQuality = 0.9;
    uint8_t HDPLossless = 0;

    // Remaining
    std::string XmpPacket;
    uint8_t NativePixelFormat = 0;
    std::vector<TIERGBPixel> ColorMap;  // palette of the file read, ColorMapCount entries
    int32_t ColorMapCount = 0;
    std::array<TIOIconSize, 16> ICOSizes{{{64, 64}}};
    std::array<int32_t, 16> ICOBitCounts{8};

    bool operator==(const TIOParamsFields&) const = default;
};

// The EXIF values that the record keeps, with their reset (absent) values.
struct TIOParamsEXIFFields {
    std::vector<int32_t> EXIFTags;  // numeric EXIF tags that hold a value
    uint8_t HasEXIFData = 0;
    int32_t EXIFOrientation = 0;

    // Tags of the main IFD
    std::string EXIFImageDescription;
    std::string EXIFMake;
    std::string EXIFModel;
    double EXIFXResolution = 0;
    double EXIFYResolution = 0;
    int32_t EXIFResolutionUnit = 0;
    std::string EXIFSoftware;
    std::string EXIFArtist;
    std::string EXIFDateTime;
    std::array<double, 2> EXIFWhitePoint{-1, -1};
    std::array<double, 6> EXIFPrimaryChromaticities{-1, -1, -1, -1, -1, -1};
    std::array<double, 3> EXIFYCbCrCoefficients{-1, -1, -1};
    int32_t EXIFYCbCrPositioning = -1;
    std::array<double, 6> EXIFReferenceBlackWhite{-1, -1, -1, -1, -1, -1};
    std::string EXIFRightsNotice;

    // The EXIF sub-IFD
    double EXIFExposureTime = -1;
    double EXIFFNumber = -1;
    int32_t EXIFExposureProgram = -1;
    std::array<int32_t, 2> EXIFISOSpeedRatings{0, 0};
    std::string EXIFExifVersion;
    std::string EXIFDateTimeOriginal;
    std::string EXIFDateTimeDigitized;
    double EXIFCompressedBitsPerPixel = 0;
    double EXIFShutterSpeedValue = -1;
    double EXIFApertureValue = -1;
    double EXIFBrightnessValue = -1000;
    double EXIFExposureBiasValue = -1000;
    double EXIFMaxApertureValue = -1000;
    double EXIFSubjectDistance = -1;
    int32_t EXIFMeteringMode = -1;
    int32_t EXIFLightSource = -1;
    int32_t EXIFFlash = -1;
    double EXIFFocalLength = -1;
    std::string EXIFSubsecTime;
    std::string EXIFSubsecTimeOriginal;
    std::string EXIFSubsecTimeDigitized;
    std::string EXIFFlashPixVersion;
    int32_t EXIFColorSpace = -1;
    int32_t EXIFPixelXDimension = 0;
    int32_t EXIFPixelYDimension = 0;
    std::string EXIFRelatedSoundFile;
    double EXIFFocalPlaneXResolution = -1;
    double EXIFFocalPlaneYResolution = -1;
    int32_t EXIFFocalPlaneResolutionUnit = -1;
    double EXIFExposureIndex = -1;
    int32_t EXIFSensingMethod = -1;
    int32_t EXIFFileSource = -1;
    int32_t EXIFSceneType = -1;
    std::u16string EXIFUserComment;
    // "UNICODE", "ASCII" or "JIS" padded with zero bytes to eight; empty means "UNICODE".
    std::string EXIFUserCommentCode;
    int32_t EXIFRating = -1;
    std::u16string EXIFXPTitle;
    std::u16string EXIFXPComment;
    std::u16string EXIFXPAuthor;
    std::u16string EXIFXPKeywords;
    std::u16string EXIFXPSubject;
    int32_t EXIFExposureMode = -1;
    int32_t EXIFWhiteBalance = -1;
    double EXIFDigitalZoomRatio = -1;
    int32_t EXIFFocalLengthIn35mmFilm = -1;
    int32_t EXIFSceneCaptureType = -1;
    int32_t EXIFGainControl = -1;
    int32_t EXIFContrast = -1;
    int32_t EXIFSaturation = -1;
    int32_t EXIFSharpness = -1;
    int32_t EXIFSubjectDistanceRange = -1;
    std::string EXIFImageUniqueID;

    // The GPS sub-IFD
    std::string EXIFGPSVersionID;  // dot-separated decimal numbers, "2.2.0.0"
    std::string EXIFGPSLatitudeRef;
    std::array<double, 3> EXIFGPSLatitude{0, 0, 0};  // degrees, minutes, seconds
    std::string EXIFGPSLongitudeRef;
    std::array<double, 3> EXIFGPSLongitude{0, 0, 0};
    std::string EXIFGPSAltitudeRef;  // a decimal number
    double EXIFGPSAltitude = 0;
    std::array<double, 3> EXIFGPSTimeStamp{0, 0, 0};  // hours, minutes, seconds
    std::string EXIFGPSSatellites;
    std::string EXIFGPSStatus;
    std::string EXIFGPSMeasureMode;
    double EXIFGPSDOP = 0;
    std::string EXIFGPSSpeedRef;
    double EXIFGPSSpeed = 0;
    std::string EXIFGPSTrackRef;
    double EXIFGPSTrack = 0;
    std::string EXIFGPSImgDirectionRef;
    double EXIFGPSImgDirection = 0;
    std::string EXIFGPSMapDatum;
    std::string EXIFGPSDestLatitudeRef;
    std::array<double, 3> EXIFGPSDestLatitude{0, 0, 0};
    std::string EXIFGPSDestLongitudeRef;
    std::array<double, 3> EXIFGPSDestLongitude{0, 0, 0};
    std::string EXIFGPSDestBearingRef;
    double EXIFGPSDestBearing = 0;
    std::string EXIFGPSDestDistanceRef;
    double EXIFGPSDestDistance = 0;
    std::string EXIFGPSDateStamp;

    bool operator==(const TIOParamsEXIFFields&) const = default;
};
