// The built-in CMYK output profile. It models process inks the simple way the library's
// arithmetic CMYK conversion does: each ink takes away its complementary sRGB primary
// and black scales all three, so red = (1 - C)(1 - K) and so on, and the separation puts
// all grey into black (K = 1 - the largest of red, green, blue). The model is sampled
// into the two lookup tables of a version 2 output profile with an L*a*b* connection
// space, so that every colour-management path sees an ordinary press profile. Like any
// press profile it is exact on the grey axis and a few percent off at the corners of the
// sRGB gamut, where the sampled separation is clipped.
#include <lcms2.h>

#include "platform/icc/icm.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr int CMYKGridPoints = 11;  // per ink, device side to L*a*b*
constexpr int LabGridPoints = 33;   // per axis, L*a*b* to the device side

struct TModel {
    cmsHTRANSFORM RGBToLab = nullptr;
    cmsHTRANSFORM LabToRGB = nullptr;
};

int CMYKToLab(const cmsUInt16Number In[], cmsUInt16Number Out[], void* Cargo)
{
    const auto& M = *static_cast<TModel*>(Cargo);
    const double K = 1.0 - In[3] / 65535.0;
    const double RGB[3] = {(1.0 - In[0] / 65535.0) * K, (1.0 - In[1] / 65535.0) * K, (1.0 - In[2] / 65535.0) * K};
    cmsCIELab Lab;
    cmsDoTransform(M.RGBToLab, RGB, &Lab, 1);
    cmsFloat2LabEncodedV2(Out, &Lab);
    return 1;
}

int LabToCMYK(const cmsUInt16Number In[], cmsUInt16Number Out[], void* Cargo)
{
    const auto& M = *static_cast<TModel*>(Cargo);
    cmsCIELab Lab;
    cmsLabEncoded2FloatV2(&Lab, In);
    double RGB[3];
    cmsDoTransform(M.LabToRGB, &Lab, RGB, 1);
    for (double& V : RGB) V = std::clamp(V, 0.0, 1.0);
    const double Max = std::max({RGB[0], RGB[1], RGB[2]});
    const double K = 1.0 - Max;
    for (int I = 0; I < 3; ++I) {
        const double Ink = Max > 0.0 ? 1.0 - RGB[I] / Max : 0.0;
        Out[I] = static_cast<cmsUInt16Number>(Ink * 65535.0 + 0.5);
    }
    Out[3] = static_cast<cmsUInt16Number>(K * 65535.0 + 0.5);
    return 1;
}

cmsPipeline* SampledTable(int Grid, int Inputs, int Outputs, cmsSAMPLER16 Sampler, TModel& Model)
{
    cmsPipeline* Table = cmsPipelineAlloc(nullptr, Inputs, Outputs);
    cmsStage* CLUT = cmsStageAllocCLut16bit(nullptr, Grid, Inputs, Outputs, nullptr);
    if (!Table || !CLUT || !cmsStageSampleCLut16bit(CLUT, Sampler, &Model, 0) ||
        !cmsPipelineInsertStage(Table, cmsAT_END, CLUT)) {
        if (CLUT) cmsStageFree(CLUT);
        if (Table) cmsPipelineFree(Table);
        return nullptr;
    }
    return Table;
}

bool WriteText(cmsHPROFILE Profile, cmsTagSignature Tag, const char* Text)
{
    cmsMLU* MLU = cmsMLUalloc(nullptr, 1);
    const bool Ok = MLU && cmsMLUsetASCII(MLU, "en", "US", Text) && cmsWriteTag(Profile, Tag, MLU);
    if (MLU) cmsMLUfree(MLU);
    return Ok;
}

bool WriteTables(cmsHPROFILE Profile, TModel& Model)
{
    cmsPipeline* AToB = SampledTable(CMYKGridPoints, 4, 3, CMYKToLab, Model);
    cmsPipeline* BToA = SampledTable(LabGridPoints, 3, 4, LabToCMYK, Model);
    bool Ok = AToB && BToA && cmsWriteTag(Profile, cmsSigAToB0Tag, AToB) && cmsWriteTag(Profile, cmsSigBToA0Tag, BToA);
    // One table pair serves every intent.
    for (cmsTagSignature Tag : {cmsSigAToB1Tag, cmsSigAToB2Tag}) Ok = Ok && cmsLinkTag(Profile, Tag, cmsSigAToB0Tag);
    for (cmsTagSignature Tag : {cmsSigBToA1Tag, cmsSigBToA2Tag}) Ok = Ok && cmsLinkTag(Profile, Tag, cmsSigBToA0Tag);
    if (AToB) cmsPipelineFree(AToB);
    if (BToA) cmsPipelineFree(BToA);
    return Ok;
}

std::vector<uint8_t> SaveProfile(cmsHPROFILE Profile)
{
    cmsUInt32Number Size = 0;
    if (!cmsSaveProfileToMem(Profile, nullptr, &Size) || Size == 0) return {};
    std::vector<uint8_t> Bytes(Size);
    if (!cmsSaveProfileToMem(Profile, Bytes.data(), &Size)) return {};
    Bytes.resize(Size);
    return Bytes;
}

std::vector<uint8_t> BuildProfile()
{
    cmsHPROFILE SRGB = cmsCreate_sRGBProfile();
    cmsHPROFILE Lab = cmsCreateLab4Profile(nullptr);
    TModel Model;
    if (SRGB && Lab) {
        Model.RGBToLab = cmsCreateTransform(SRGB, TYPE_RGB_DBL, Lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
        Model.LabToRGB = cmsCreateTransform(Lab, TYPE_Lab_DBL, SRGB, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    }
    std::vector<uint8_t> Bytes;
    cmsHPROFILE Profile = cmsCreateProfilePlaceholder(nullptr);
    if (Profile && Model.RGBToLab && Model.LabToRGB) {
        cmsSetProfileVersion(Profile, 2.1);
        cmsSetDeviceClass(Profile, cmsSigOutputClass);
        cmsSetColorSpace(Profile, cmsSigCmykData);
        cmsSetPCS(Profile, cmsSigLabData);
        cmsSetHeaderRenderingIntent(Profile, INTENT_PERCEPTUAL);
        if (cmsWriteTag(Profile, cmsSigMediaWhitePointTag, cmsD50_XYZ()) &&
            WriteText(Profile, cmsSigProfileDescriptionTag, "Built-in CMYK (simple process inks)") &&
            WriteText(Profile, cmsSigCopyrightTag, "No copyright, use freely") && WriteTables(Profile, Model))
            Bytes = SaveProfile(Profile);
    }
    if (Profile) cmsCloseProfile(Profile);
    if (Model.RGBToLab) cmsDeleteTransform(Model.RGBToLab);
    if (Model.LabToRGB) cmsDeleteTransform(Model.LabToRGB);
    if (Lab) cmsCloseProfile(Lab);
    if (SRGB) cmsCloseProfile(SRGB);
    return Bytes;
}

}  // namespace

const std::vector<uint8_t>& BuiltInCMYKProfile()
{
    static std::once_flag Once;
    static std::vector<uint8_t> Bytes;
    std::call_once(Once, [] { Bytes = BuildProfile(); });
    return Bytes;
}
