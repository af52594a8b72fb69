// The value setters of the record's numeric EXIF values: each keeps EXIFTags in step, so
// that a writer emits exactly the tags that hold a value.
#include "io/ioparams.h"

#include <cmath>
#include <type_traits>

namespace {

// NaN or an infinity is no value: it is stored as absent, so that no writer has to turn
// it into a fraction.
template <class T>
void Store(TIOParamsVals& p, T& field, T value, int32_t tag, T absent)
{
    // if constexpr keeps std::isfinite out of the int32_t instantiations; for doubles, NaN or an
    // infinity becomes the absent value before storing, so the tag is unmarked rather than marked.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) value = absent;
    field = value;
    // The comparison is exact, so only the absent value itself removes the tag: a value of -0.999
    // against an absent value of -1.0 is stored and marked. Setting the absent value is how a
    // caller clears a tag.
    if (value != absent) p.MarkEXIFTag(tag);
    else p.UnmarkEXIFTag(tag);
}

}  // namespace

// Each setter pairs a field with its numeric EXIF tag and with the same absent value that
// TIOParamsEXIFFields uses as the field's default, so a freshly reset record has none of these
// tags in EXIFTags.
void TIOParamsVals::SetEXIFExposureTime(double v) { Store(*this, EXIFExposureTime, v, 33434, -1.0); }
void TIOParamsVals::SetEXIFFNumber(double v) { Store(*this, EXIFFNumber, v, 33437, -1.0); }
void TIOParamsVals::SetEXIFExposureProgram(int32_t v) { Store(*this, EXIFExposureProgram, v, 34850, -1); }
// Here 0 is the absent value, so setting a compressed bits-per-pixel of 0 removes tag 37122
// instead of writing a zero.
void TIOParamsVals::SetEXIFCompressedBitsPerPixel(double v) { Store(*this, EXIFCompressedBitsPerPixel, v, 37122, 0.0); }
void TIOParamsVals::SetEXIFShutterSpeedValue(double v) { Store(*this, EXIFShutterSpeedValue, v, 37377, -1.0); }
void TIOParamsVals::SetEXIFApertureValue(double v) { Store(*this, EXIFApertureValue, v, 37378, -1.0); }
// Brightness, exposure bias and max aperture use -1000 as absent, so -1.0 counts as a real value
// here and marks tags 37379 to 37381.
void TIOParamsVals::SetEXIFBrightnessValue(double v) { Store(*this, EXIFBrightnessValue, v, 37379, -1000.0); }
void TIOParamsVals::SetEXIFExposureBiasValue(double v) { Store(*this, EXIFExposureBiasValue, v, 37380, -1000.0); }
void TIOParamsVals::SetEXIFMaxApertureValue(double v) { Store(*this, EXIFMaxApertureValue, v, 37381, -1000.0); }
void TIOParamsVals::SetEXIFSubjectDistance(double v) { Store(*this, EXIFSubjectDistance, v, 37382, -1.0); }
void TIOParamsVals::SetEXIFMeteringMode(int32_t v) { Store(*this, EXIFMeteringMode, v, 37383, -1); }
void TIOParamsVals::SetEXIFLightSource(int32_t v) { Store(*this, EXIFLightSource, v, 37384, -1); }
void TIOParamsVals::SetEXIFFlash(int32_t v) { Store(*this, EXIFFlash, v, 37385, -1); }
void TIOParamsVals::SetEXIFFocalLength(double v) { Store(*this, EXIFFocalLength, v, 37386, -1.0); }
void TIOParamsVals::SetEXIFColorSpace(int32_t v) { Store(*this, EXIFColorSpace, v, 40961, -1); }
// The pixel dimensions treat 0 as absent, so SetEXIFPixelXDimension(0) unmarks tag 40962.
void TIOParamsVals::SetEXIFPixelXDimension(int32_t v) { Store(*this, EXIFPixelXDimension, v, 40962, 0); }
void TIOParamsVals::SetEXIFPixelYDimension(int32_t v) { Store(*this, EXIFPixelYDimension, v, 40963, 0); }
void TIOParamsVals::SetEXIFFocalPlaneXResolution(double v) { Store(*this, EXIFFocalPlaneXResolution, v, 41486, -1.0); }
void TIOParamsVals::SetEXIFFocalPlaneYResolution(double v) { Store(*this, EXIFFocalPlaneYResolution, v, 41487, -1.0); }
void TIOParamsVals::SetEXIFFocalPlaneResolutionUnit(int32_t v)
{
    Store(*this, EXIFFocalPlaneResolutionUnit, v, 41488, -1);
}
void TIOParamsVals::SetEXIFExposureIndex(double v) { Store(*this, EXIFExposureIndex, v, 41493, -1.0); }
void TIOParamsVals::SetEXIFSensingMethod(int32_t v) { Store(*this, EXIFSensingMethod, v, 41495, -1); }
void TIOParamsVals::SetEXIFFileSource(int32_t v) { Store(*this, EXIFFileSource, v, 41728, -1); }
void TIOParamsVals::SetEXIFSceneType(int32_t v) { Store(*this, EXIFSceneType, v, 41729, -1); }
