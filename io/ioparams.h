// The per-image parameter record: what every codec fills when it reads a file (size,
// sample layout, resolution, pages, format values, metadata) and consults when it
// writes one (compression, quality, colour space, page size, document texts).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ieicc.h"
#include "io/iedicomtags.h"
#include "io/ieimagingannot.h"
#include "io/ieiptc.h"
#include "io/iemarkers.h"
#include "io/ietagshandler.h"
#include "io/iolzwhooks.h"
#include "io/ioparamsfields.h"
#include "platform/rtl/classes.h"

class TIEBitmap;
class TPixaIO;

// The library's default resolution, used where a file gives none (300 x 300).
extern int32_t DefaultImageDpiX;
extern int32_t DefaultImageDpiY;

class TIOParamsVals : public TIOParamsFields, public TIOParamsEXIFFields {
public:
    // owner: the I/O component the record belongs to, or nil for a free-standing record.
    explicit TIOParamsVals(TPixaIO* owner = nullptr);
    ~TIOParamsVals();
    TIOParamsVals(const TIOParamsVals&) = delete;
    TIOParamsVals& operator=(const TIOParamsVals&) = delete;

    // Every field to its default; drops palette, profiles, annotations and metadata.
    void SetDefaultParams();
    // Clears the metadata before a load; options (compression, quality, page sizes,
    // document texts) stay.
    void ResetInfo();
    // Clears the EXIF values, their tag list, the thumbnail and the maker note, and
    // deletes the first EXIF APP1 marker.
    void ResetEXIF();
    // Deep copy of everything but the owner and the media-file fields.
    void Assign(const TIOParamsVals& source);
    // Copies the save options only.
    void AssignCompression(const TIOParamsVals& source);
    void FreeColorMap();

    // The resolution setters keep EXIFXResolution/EXIFYResolution in step and pass the
    // value on to an attached single-image view of the owner without repainting it.
    void SetDpiX(int32_t value);
    void SetDpiY(int32_t value);
    void SetImageIndex(int32_t value);
    void SetImageCount(int32_t value);
    void SetAutoOrient(uint8_t value);
    void SetUseEmbeddedThumbnail(uint8_t value);
    void SetRawUseEmbeddedImage(uint8_t value);
    void SetOrientation(int32_t value);
    void SetEXIFOrientation(int32_t value);
    // EXIFXResolution := value, then SetDpiX with the value rounded half to even. A value
    // that is no resolution (IEResolutionToDpi) leaves the field absent (0) and the DPI as is.
    void SetEXIFXResolution(double value);
    void SetEXIFYResolution(double value);
    void MarkEXIFTag(int32_t tag);
    void UnmarkEXIFTag(int32_t tag);

    // Indexed EXIF values; the index is not checked (0..1, 0..5, 0..2, 0..5).
    void SetEXIFISOSpeed(int32_t index, int32_t value) { EXIFISOSpeedRatings[index] = value; }
    int32_t GetEXIFISOSpeed(int32_t index) const { return EXIFISOSpeedRatings[index]; }
    void SetEXIFWhitePoint(int32_t index, double value) { EXIFWhitePoint[index] = value; }
    double GetEXIFWhitePoint(int32_t index) const { return EXIFWhitePoint[index]; }
    void SetEXIFPrimaryChromaticities(int32_t index, double value) { EXIFPrimaryChromaticities[index] = value; }
    double GetEXIFPrimaryChromaticities(int32_t index) const { return EXIFPrimaryChromaticities[index]; }
    void SetEXIFYCbCrCoefficients(int32_t index, double value) { EXIFYCbCrCoefficients[index] = value; }
    double GetEXIFYCbCrCoefficients(int32_t index) const { return EXIFYCbCrCoefficients[index]; }
    void SetEXIFReferenceBlackWhite(int32_t index, double value) { EXIFReferenceBlackWhite[index] = value; }
    double GetEXIFReferenceBlackWhite(int32_t index) const { return EXIFReferenceBlackWhite[index]; }

    // Value setters of the numeric EXIF sub-IFD values: store the value and mark its tag in
    // EXIFTags, or unmark it when the value is the absent one (io/ioparamsexif.cpp).
    void SetEXIFExposureTime(double value);
    void SetEXIFFNumber(double value);
    void SetEXIFExposureProgram(int32_t value);
    void SetEXIFCompressedBitsPerPixel(double value);
    void SetEXIFShutterSpeedValue(double value);
    void SetEXIFApertureValue(double value);
    void SetEXIFBrightnessValue(double value);
    void SetEXIFExposureBiasValue(double value);
    void SetEXIFMaxApertureValue(double value);
    void SetEXIFSubjectDistance(double value);
    void SetEXIFMeteringMode(int32_t value);
    void SetEXIFLightSource(int32_t value);
    void SetEXIFFlash(int32_t value);
    void SetEXIFFocalLength(double value);
    void SetEXIFColorSpace(int32_t value);
    void SetEXIFPixelXDimension(int32_t value);
    void SetEXIFPixelYDimension(int32_t value);
    void SetEXIFFocalPlaneXResolution(double value);
    void SetEXIFFocalPlaneYResolution(double value);
    void SetEXIFFocalPlaneResolutionUnit(int32_t value);
    void SetEXIFExposureIndex(double value);
    void SetEXIFSensingMethod(int32_t value);
    void SetEXIFFileSource(int32_t value);
    void SetEXIFSceneType(int32_t value);

    // The profiles and the annotations are made on first request.
    TIEICC* GetInputICC();
    TIEICC* GetOutputICC();
    TIEICC* GetDefaultICC();
    TIEImagingAnnot* GetImagingAnnot();

    TPixaIO* PixaIO;  // owner; nil for a free-standing record

    TStringList GIFComments;
    TIEMarkerList MarkerList;
    TStringList PNGTextKeys;
    TStringList PNGTextValues;
    TIEDICOMTags DICOMTags;
    TIEIPTCInfoList IPTCInfo;
    std::unique_ptr<TIEImagingAnnot> ImagingAnnot;  // nil until GetImagingAnnot
    TStringList PXMComments;
    std::unique_ptr<TIEBitmap> EXIFThumbnail;       // nil when the file had none
    TIETagsHandler MakerNoteTags;

    // Frames of the open media file; neither reset by SetDefaultParams nor copied.
    int32_t MediaFileFrameCount = 0;
    int32_t MediaFileFrameDelay = 0;

    std::unique_ptr<TIEICC> InputICC;    // profile embedded in the file read
    std::unique_ptr<TIEICC> DefaultICC;  // standard sRGB target profile
    std::unique_ptr<TIEICC> OutputICC;

private:
    // Hands a resolution the record took to the owner, whose attached view follows it; an
    // absent value leaves that axis of the view as it is.
    void PassDpiToOwner(std::optional<int32_t> dpiX, std::optional<int32_t> dpiY) const;
};

// One line naming the record's format for the open dialog: the table's full name with
// its first extension in capitals ("TIFF Bitmap (TIF)"), empty for a code without an
// entry, followed by what the record says of the file's variant (compression, colour
// space, interlacing, header version, camera), by FileType. Values outside a variant's
// list add nothing.
std::string GetFileFormatDescription(const TIOParamsVals& Params);
