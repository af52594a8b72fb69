/*
 * Builds small ICC profiles with LittleCMS and turns each into bytes. Every builder hands its
 * profile to Save, which measures it, writes it and closes it. Callers therefore get only a byte
 * vector and never an open profile handle.
 */
#include "tests/support/iccprofiles.h"

#include <lcms2.h>

namespace testsupport {
namespace {

// Serializes in two calls: the first, with a null buffer, only reports the size, and the second
// fills a buffer of that size. A null profile or a failed size query gives an empty vector. Save
// takes ownership and closes any non-null profile.
std::vector<uint8_t> Save(cmsHPROFILE Profile)
{
    std::vector<uint8_t> Bytes;
    cmsUInt32Number Size = 0;
    if (Profile && cmsSaveProfileToMem(Profile, nullptr, &Size)) {
        Bytes.resize(Size);
        cmsSaveProfileToMem(Profile, Bytes.data(), &Size);
    }
    if (Profile) cmsCloseProfile(Profile);
    return Bytes;
}

// The sRGB tone curve: IEC 61966-2-1 as a parametric curve of type 4.
cmsToneCurve* SRGBCurve()
{
    const cmsFloat64Number Params[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    return cmsBuildParametricToneCurve(nullptr, 4, Params);
}

}  // namespace

std::vector<uint8_t> SwappedRedGreenProfile()
{
    cmsCIExyY White;
    cmsWhitePointFromTemp(&White, 6504);
    // The first entry, the red slot, holds the chromaticity sRGB uses for green, and the second
    // holds sRGB's red; blue is unchanged.
    const cmsCIExyYTRIPLE Primaries = {{0.3000, 0.6000, 1.0}, {0.6400, 0.3300, 1.0}, {0.1500, 0.0600, 1.0}};
    cmsToneCurve* Curve = SRGBCurve();
    // One curve object fills all three channels, and it is freed only after the profile has been
    // built.
    cmsToneCurve* Curves[3] = {Curve, Curve, Curve};
    cmsHPROFILE P = cmsCreateRGBProfile(&White, &Primaries, Curves);
    cmsFreeToneCurve(Curve);
    return Save(P);
}

std::vector<uint8_t> GrayProfile()
{
    // Freed after cmsCreateGrayProfile has used it, as in the RGB case.
    cmsToneCurve* Curve = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE P = cmsCreateGrayProfile(cmsD50_xyY(), Curve);
    cmsFreeToneCurve(Curve);
    return Save(P);
}

std::vector<uint8_t> LabProfile() { return Save(cmsCreateLab4Profile(nullptr)); }

std::vector<uint8_t> SRGBProfile() { return Save(cmsCreate_sRGBProfile()); }

}  // namespace testsupport
