#include <lcms2.h>

#include "platform/icc/icm.h"

#include <cstring>
#include <memory>
#include <mutex>

#include "platform/rtl/byteorder.h"

namespace {

struct ProfileCloser {
    void operator()(void* p) const { cmsCloseProfile(static_cast<cmsHPROFILE>(p)); }
};
using SharedProfile = std::shared_ptr<void>;

struct TransformDeleter {
    void operator()(void* t) const { cmsDeleteTransform(static_cast<cmsHTRANSFORM>(t)); }
};

}  // namespace

// Colour-space signatures are kept as the 32-bit numbers a header holds: a file may
// carry any value there, and only the known ones are ever compared against.
struct TICMProfile {
    SharedProfile Handle;
    uint32_t ColorSpace = 0;  // the header's data colour space
};

struct TICMTransform {
    SharedProfile Source, Target;
    uint32_t SourceSpace = 0, TargetSpace = 0;
    cmsUInt32Number Flags = 0;
    // The LittleCMS transform of the last pair of colour types asked for.
    std::unique_ptr<void, TransformDeleter> Cached;
    COLORTYPE CachedIn{}, CachedOut{};
};

namespace {

// LittleCMS reports through a log handler; failures reach our callers as nil or False.
void SilentLog(cmsContext, cmsUInt32Number, const char*) {}

void InstallSilentLog()
{
    static std::once_flag Once;
    std::call_once(Once, [] { cmsSetLogErrorHandler(SilentLog); });
}

HPROFILE Wrap(cmsHPROFILE Raw, uint32_t ColorSpace)
{
    if (!Raw) return nullptr;
    auto P = std::make_unique<TICMProfile>();
    P->Handle = SharedProfile(Raw, ProfileCloser());
    P->ColorSpace = ColorSpace;
    return P.release();
}

// 0 for a signature outside the known colour spaces.
uint8_t ColorTypeOf(uint32_t Space)
{
    switch (Space) {
        case cmsSigGrayData: return COLOR_GRAY;
        case cmsSigRgbData: return COLOR_RGB;
        case cmsSigLabData: return COLOR_Lab;
        case cmsSigCmykData: return COLOR_CMYK;
        case cmsSigXYZData:
        case cmsSigLuvData:
        case cmsSigYCbCrData:
        case cmsSigYxyData:
        case cmsSigHsvData:
        case cmsSigHlsData:
        case cmsSigCmyData:
        case cmsSig3colorData:
        case cmsSigMCH3Data: return COLOR_3_CHANNEL;
        default: return 0;
    }
}

// The data colour space at bytes 16 to 19 of a profile header, big-endian.
uint32_t HeaderColorSpace(const void* Header)
{
    return GetBE<uint32_t>(static_cast<const uint8_t*>(Header) + 16);
}

// A LittleCMS format of 16-bit channels, padded to the 4 words of COLOR.
cmsUInt32Number FormatOf(COLORTYPE Type)
{
    switch (Type) {
        case COLOR_GRAY: return TYPE_GRAY_16 | EXTRA_SH(3);
        case COLOR_RGB: return TYPE_RGB_16 | EXTRA_SH(1);
        case COLOR_Lab: return TYPE_Lab_16 | EXTRA_SH(1);
        case COLOR_3_CHANNEL: return CHANNELS_SH(3) | BYTES_SH(2) | EXTRA_SH(1);
        case COLOR_CMYK: return TYPE_CMYK_16;
    }
    return 0;
}

// The profile's device side must be of the colour type asked for.
bool Fits(uint32_t ColorSpace, COLORTYPE Type) { return ColorTypeOf(ColorSpace) == Type; }

bool Prepare(TICMTransform& T, COLORTYPE In, COLORTYPE Out)
{
    if (T.Cached && T.CachedIn == In && T.CachedOut == Out) return true;
    T.Cached.reset();
    auto* Src = static_cast<cmsHPROFILE>(T.Source.get());
    auto* Dst = static_cast<cmsHPROFILE>(T.Target.get());
    if (FormatOf(In) == 0 || FormatOf(Out) == 0 || !Fits(T.SourceSpace, In) || !Fits(T.TargetSpace, Out)) return false;
    cmsHTRANSFORM X =
        cmsCreateTransform(Src, FormatOf(In), Dst, FormatOf(Out), INTENT_PERCEPTUAL, T.Flags);
    if (!X) return false;
    T.Cached.reset(X);
    T.CachedIn = In;
    T.CachedOut = Out;
    return true;
}

}  // namespace

HPROFILE OpenColorProfileA(const PROFILE& Profile)
{
    InstallSilentLog();
    if (Profile.dwType == PROFILE_FILENAME) {
        const auto* Name = static_cast<const char*>(Profile.pProfileData);
        if (!Name || std::strncmp(Name, StandardRGBProfileName, Profile.cbDataSize) != 0) return nullptr;
        return Wrap(cmsCreate_sRGBProfile(), cmsSigRgbData);
    }
    if (Profile.dwType != PROFILE_MEMBUFFER || !Profile.pProfileData || Profile.cbDataSize < 128) return nullptr;
    const uint32_t Space = HeaderColorSpace(Profile.pProfileData);
    if (ColorTypeOf(Space) == 0) return nullptr;
    return Wrap(cmsOpenProfileFromMem(Profile.pProfileData, Profile.cbDataSize), Space);
}

bool CloseColorProfile(HPROFILE Profile)
{
    if (!Profile) return false;
    std::unique_ptr<TICMProfile> Owned(Profile);
    return true;
}

uint8_t GetProfileColorType(HPROFILE Profile)
{
    if (!Profile) return 0;
    return ColorTypeOf(Profile->ColorSpace);
}

HTRANSFORM CreateMultiProfileTransform(const HPROFILE* Profiles, uint32_t Count, const uint32_t*, uint32_t,
                                       uint32_t Flags, uint32_t)
{
    if (!Profiles || Count != 2 || !Profiles[0] || !Profiles[1]) return nullptr;
    auto T = std::make_unique<TICMTransform>();
    T->Source = Profiles[0]->Handle;
    T->Target = Profiles[1]->Handle;
    T->SourceSpace = Profiles[0]->ColorSpace;
    T->TargetSpace = Profiles[1]->ColorSpace;
    if (Flags & BEST_MODE) T->Flags |= cmsFLAGS_HIGHRESPRECALC;
    return T.release();
}

bool DeleteColorTransform(HTRANSFORM Transform)
{
    if (!Transform) return false;
    std::unique_ptr<TICMTransform> Owned(Transform);
    return true;
}

bool TranslateColors(HTRANSFORM Transform, const COLOR* Input, uint32_t Count, COLORTYPE InputType,
                     COLOR* Output, COLORTYPE OutputType)
{
    if (!Transform || !Input || !Output) return false;
    if (!Prepare(*Transform, InputType, OutputType)) return false;
    if (Count > 0) cmsDoTransform(Transform->Cached.get(), Input, Output, Count);
    return true;
}
