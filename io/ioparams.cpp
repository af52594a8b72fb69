/*
 * The parameter record's methods, the library's default resolution and the LZW hook variables,
 * which start null. The record's plain values sit in two base structs that SetDefaultParams,
 * ResetEXIF and Assign overwrite wholesale, while lists, profiles, annotations and the thumbnail
 * are handled one by one. Resolution changes reach the owning component, if any, through
 * PassDpiToOwner. Profiles and the annotation object are created on first request.
 */
#include "io/ioparams.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/iebitmap.h"
#include "io/ieexifsignature.h"
#include "io/ieresolution.h"
#include "io/pixaio.h"
#include "platform/rtl/datetime.h"

int32_t DefaultImageDpiX = 300;
int32_t DefaultImageDpiY = 300;

TTIFFLZWDecodeProc DefaultTIFFLZWDecoder = nullptr;
TTIFFLZWEncodeProc DefaultTIFFLZWEncoder = nullptr;
TGIFLZWDecodeProc DefaultGIFLZWDecoder = nullptr;
TGIFLZWEncodeProc DefaultGIFLZWEncoder = nullptr;

// PixaIO is set before SetDefaultParams, which needs it for the legacy size and the DPI hand-off.
TIOParamsVals::TIOParamsVals(TPixaIO* owner) : PixaIO(owner)
{
    SetDefaultParams();
}

TIOParamsVals::~TIOParamsVals() = default;

void TIOParamsVals::SetDefaultParams()
{
    // Size and resolution survive the reset unless the owner supplies them.
    const int32_t width = Width, height = Height, dpiX = DpiX, dpiY = DpiY;
    // Resets every value of the first base struct by assigning a fresh one; the EXIF struct is
    // reset by ResetEXIF below.
    static_cast<TIOParamsFields&>(*this) = TIOParamsFields{};
    Width = width;
    Height = height;
    DpiX = dpiX;
    DpiY = dpiY;
    // Only with an owner: its legacy bitmap size, when it reports one, replaces the kept size, and
    // the DPI setters apply the library default and pass it on.
    if (PixaIO) {
        int32_t legacyWidth = 0, legacyHeight = 0;
        if (PixaIO->GetLegacyBitmapSize(legacyWidth, legacyHeight)) {
            Width = legacyWidth;
            Height = legacyHeight;
        }
        SetDpiX(DefaultImageDpiX);
        SetDpiY(DefaultImageDpiY);
    }
    // MarkerList is cleared before ResetEXIF, whose marker search then has nothing to delete.
    MarkerList.Clear();
    GIFComments.Clear();
    PNGTextKeys.Clear();
    PNGTextValues.Clear();
    DICOMTags.Clear();
    IPTCInfo.Clear();
    PXMComments.Clear();
    TGADate = Date();
    SetOrientation(1);
    ResetEXIF();
    ImagingAnnot.reset();
    InputICC.reset();
    DefaultICC.reset();
    OutputICC.reset();
}

void TIOParamsVals::ResetInfo()
{
    IPTCInfo.Clear();
    ImagingAnnot.reset();
    MarkerList.Clear();
    // After MarkerList.Clear, so ResetEXIF finds no marker to delete.
    ResetEXIF();
    GIFComments.Clear();
    DICOMTags.Clear();
    PNGTextKeys.Clear();
    PNGTextValues.Clear();
    TIFFDocumentName.clear();
    TIFFImageDescription.clear();
    TIFFPageName.clear();
    TGAImageName.clear();
    TGAAuthor.clear();
    TGAJobName.clear();
    PXMComments.Clear();
    XmpPacket.clear();
    // Only the input profile goes; the default and output profiles stay with the options.
    InputICC.reset();
}

void TIOParamsVals::ResetEXIF()
{
    static_cast<TIOParamsEXIFFields&>(*this) = TIOParamsEXIFFields{};
    EXIFThumbnail.reset();
    MakerNoteTags.Clear();
    // Only the first APP1 marker holding an EXIF block goes; the loop stops right after the
    // delete, so shifted indexes are never used, and other APP1 markers stay.
    for (int32_t i = 0; i < MarkerList.GetCount(); ++i) {
        if (MarkerList.GetMarkerType(i) == 0xE1 &&
            IsEXIFBlock(MarkerList.GetMarkerData(i), MarkerList.GetMarkerLength(i))) {
            MarkerList.DeleteMarker(i);
            break;
        }
    }
}

void TIOParamsVals::Assign(const TIOParamsVals& source)
{
    if (&source == this) return;
    // Both value structs are copied by slicing assignment, then the owner learns the new
    // resolution.
    static_cast<TIOParamsFields&>(*this) = source;
    static_cast<TIOParamsEXIFFields&>(*this) = source;
    PassDpiToOwner(DpiX, DpiY);

    GIFComments.Assign(&source.GIFComments);
    PNGTextKeys.Assign(&source.PNGTextKeys);
    PNGTextValues.Assign(&source.PNGTextValues);
    PXMComments.Assign(&source.PXMComments);
    MarkerList.Assign(&source.MarkerList);
    IPTCInfo.Assign(&source.IPTCInfo);
    DICOMTags.Assign(source.DICOMTags);
    MakerNoteTags.Assign(source.MakerNoteTags);

    // The annotation object is made when missing and copied into; a source without one drops ours.
    if (source.ImagingAnnot)
        GetImagingAnnot()->Assign(*source.ImagingAnnot);
    else
        ImagingAnnot.reset();
    // An existing profile object is reused and copied into; a missing source profile drops ours.
    auto copyProfile = [](std::unique_ptr<TIEICC>& target, const std::unique_ptr<TIEICC>& from) {
        if (!from) {
            target.reset();
            return;
        }
        if (!target) target = std::make_unique<TIEICC>();
        target->Assign(*from);
    };
    copyProfile(InputICC, source.InputICC);
    copyProfile(DefaultICC, source.DefaultICC);
    copyProfile(OutputICC, source.OutputICC);

    // A source without a thumbnail leaves ours alone.
    if (source.EXIFThumbnail) {
        if (!EXIFThumbnail) EXIFThumbnail = std::make_unique<TIEBitmap>();
        EXIFThumbnail->Assign(source.EXIFThumbnail.get());
    }
}

void TIOParamsVals::AssignCompression(const TIOParamsVals& s)
{
    BitsPerSample = s.BitsPerSample;
    SamplesPerPixel = s.SamplesPerPixel;
    TIFFCompression = s.TIFFCompression;
    TIFFPhotometric = s.TIFFPhotometric;
    TIFFPlanarConfig = s.TIFFPlanarConfig;
    // Through SetOrientation, so EXIFOrientation takes the TIFF value too.
    SetOrientation(s.TIFFOrientation);
    TIFFLZWDecoder = s.TIFFLZWDecoder;
    TIFFLZWEncoder = s.TIFFLZWEncoder;
    TIFFAutoOrient = s.TIFFAutoOrient;
    TIFFJPEGQuality = s.TIFFJPEGQuality;
    TIFFJPEGColorSpace = s.TIFFJPEGColorSpace;
    TIFFFillOrder = s.TIFFFillOrder;
    TIFFZIPCompression = s.TIFFZIPCompression;
    GIFInterlaced = s.GIFInterlaced;
    GifLZWDecoder = s.GifLZWDecoder;
    GifLZWEncoder = s.GifLZWEncoder;
    JPEGColorSpace = s.JPEGColorSpace;
    JPEGQuality = s.JPEGQuality;
    JPEGDCTMethod = s.JPEGDCTMethod;
    JPEGCromaSubsampling = s.JPEGCromaSubsampling;
    JPEGOptimalHuffman = s.JPEGOptimalHuffman;
    JPEGSmooth = s.JPEGSmooth;
    JPEGProgressive = s.JPEGProgressive;
    J2000ColorSpace = s.J2000ColorSpace;
    J2000Rate = s.J2000Rate;
    J2000Progression = s.J2000Progression;
    PCXVersion = s.PCXVersion;
    PCXCompression = s.PCXCompression;
    BMPVersion = s.BMPVersion;
    BMPCompression = s.BMPCompression;
    BMPHandleAlpha = s.BMPHandleAlpha;
    PNGInterlaced = s.PNGInterlaced;
    PNGFilter = s.PNGFilter;
    PNGCompression = s.PNGCompression;
    TGACompressed = s.TGACompressed;
    TGAGrayLevel = s.TGAGrayLevel;
    PSCompression = s.PSCompression;
    PDFCompression = s.PDFCompression;
}

void TIOParamsVals::FreeColorMap()
{
    ColorMap.clear();
    // shrink_to_fit releases the memory, not just the size.
    ColorMap.shrink_to_fit();
    ColorMapCount = 0;
}

void TIOParamsVals::PassDpiToOwner(std::optional<int32_t> dpiX, std::optional<int32_t> dpiY) const
{
    if (PixaIO) PixaIO->PassDpiToView(dpiX, dpiY);
}

// EXIFXResolution gets the same whole number; the owner is told only of the X axis.
void TIOParamsVals::SetDpiX(int32_t value)
{
    DpiX = value;
    EXIFXResolution = value;
    PassDpiToOwner(value, std::nullopt);
}

void TIOParamsVals::SetDpiY(int32_t value)
{
    DpiY = value;
    EXIFYResolution = value;
    PassDpiToOwner(std::nullopt, value);
}

void TIOParamsVals::SetImageIndex(int32_t value)
{
    // One value into the generic and every per-format index field.
    ImageIndex = TIFFImageIndex = DCXImageIndex = GIFImageIndex = ICOImageIndex = CURImageIndex = value;
}

void TIOParamsVals::SetImageCount(int32_t value)
{
    ImageCount = TIFFImageCount = AVIFrameCount = GIFImageCount = MediaFileFrameCount = value;
}

void TIOParamsVals::SetAutoOrient(uint8_t value)
{
    AutoOrient = TIFFAutoOrient = JPEGAutoOrient = value;
}

void TIOParamsVals::SetUseEmbeddedThumbnail(uint8_t value)
{
    UseEmbeddedThumbnail = JPEGUseEmbeddedThumbnail = value;
}

void TIOParamsVals::SetRawUseEmbeddedImage(uint8_t value)
{
    RawUseEmbeddedImage = value;
}

void TIOParamsVals::SetOrientation(int32_t value)
{
    TIFFOrientation = EXIFOrientation = value;
}

void TIOParamsVals::SetEXIFOrientation(int32_t value)
{
    SetOrientation(value);
}

// A value that is no resolution (NaN, infinite, negative, beyond int32) is absent: the
// field becomes 0 and the DPI keeps what it held.
void TIOParamsVals::SetEXIFXResolution(double value)
{
    // Example: 299.5 is kept as the EXIF value and gives DpiX 300 by rounding half to even, 72.4
    // gives 72; -1 or NaN stores 0, leaves DpiX and tells the owner nothing.
    const auto dpi = IEResolutionToDpi(value);
    EXIFXResolution = dpi ? value : 0;
    if (!dpi) return;
    DpiX = *dpi;
    PassDpiToOwner(DpiX, std::nullopt);
}

void TIOParamsVals::SetEXIFYResolution(double value)
{
    const auto dpi = IEResolutionToDpi(value);
    EXIFYResolution = dpi ? value : 0;
    if (!dpi) return;
    DpiY = *dpi;
    PassDpiToOwner(std::nullopt, DpiY);
}

void TIOParamsVals::MarkEXIFTag(int32_t tag)
{
    // Linear search; a tag already listed is not added again.
    if (std::find(EXIFTags.begin(), EXIFTags.end(), tag) == EXIFTags.end()) EXIFTags.push_back(tag);
}

void TIOParamsVals::UnmarkEXIFTag(int32_t tag)
{
    const auto it = std::find(EXIFTags.begin(), EXIFTags.end(), tag);
    // Removes the first occurrence only, which MarkEXIFTag keeps unique.
    if (it != EXIFTags.end()) EXIFTags.erase(it);
}

TIEICC* TIOParamsVals::GetInputICC()
{
    // Created empty on first call; the returned pointer is never null.
    if (!InputICC) InputICC = std::make_unique<TIEICC>();
    return InputICC.get();
}

TIEICC* TIOParamsVals::GetOutputICC()
{
    if (!OutputICC) OutputICC = std::make_unique<TIEICC>();
    return OutputICC.get();
}

TIEICC* TIOParamsVals::GetDefaultICC()
{
    if (!DefaultICC) {
        DefaultICC = std::make_unique<TIEICC>();
        // The sRGB profile is loaded only when the object is created here; one copied in by Assign
        // is returned as it is.
        DefaultICC->LoadStandardRGB();
    }
    return DefaultICC.get();
}

TIEImagingAnnot* TIOParamsVals::GetImagingAnnot()
{
    // The annotation object is constructed with a pointer to this record.
    if (!ImagingAnnot) ImagingAnnot = std::make_unique<TIEImagingAnnot>(this);
    return ImagingAnnot.get();
}
