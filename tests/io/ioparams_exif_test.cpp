// The record's EXIF value setters and the tag list they keep in step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "io/ieexifblock.h"
#include "io/ioparams.h"

namespace {

bool Marked(const TIOParamsVals& P, int32_t Tag)
{
    // Linear search of the tag list that the setters keep.
    return std::find(P.EXIFTags.begin(), P.EXIFTags.end(), Tag) != P.EXIFTags.end();
}

TEST(ParamsEXIF, SettersMarkAndUnmarkTheirTags)
{
    struct Case {
        const char* Name;
        int32_t Tag;
        std::function<void(TIOParamsVals&, double)> Set;
        // Absent is the value a setter reads as no value and answers by unmarking the tag; the
        // sentinel differs per field, so -1 counts as present for brightness, compressed bits per
        // pixel and pixel X dimension but as absent for flash.
        double Absent, Present;
    } Cases[] = {
        {"ExposureTime", 33434, [](TIOParamsVals& P, double V) { P.SetEXIFExposureTime(V); }, -1, 0.01},
        {"BrightnessValue", 37379, [](TIOParamsVals& P, double V) { P.SetEXIFBrightnessValue(V); }, -1000, -1},
        {"ExposureBiasValue", 37380, [](TIOParamsVals& P, double V) { P.SetEXIFExposureBiasValue(V); }, -1000, 0},
        {"MaxApertureValue", 37381, [](TIOParamsVals& P, double V) { P.SetEXIFMaxApertureValue(V); }, -1000, 3},
        {"CompressedBitsPerPixel", 37122,
         [](TIOParamsVals& P, double V) { P.SetEXIFCompressedBitsPerPixel(V); }, 0, -1},
        {"PixelXDimension", 40962, [](TIOParamsVals& P, double V) { P.SetEXIFPixelXDimension(int32_t(V)); }, 0, -1},
        {"PixelYDimension", 40963, [](TIOParamsVals& P, double V) { P.SetEXIFPixelYDimension(int32_t(V)); }, 0, 1},
        {"Flash", 37385, [](TIOParamsVals& P, double V) { P.SetEXIFFlash(int32_t(V)); }, -1, 0},
        {"SceneType", 41729, [](TIOParamsVals& P, double V) { P.SetEXIFSceneType(int32_t(V)); }, -1, 1},
        {"FocalPlaneResolutionUnit", 41488,
         [](TIOParamsVals& P, double V) { P.SetEXIFFocalPlaneResolutionUnit(int32_t(V)); }, -1, 2},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TIOParamsVals P;
        C.Set(P, C.Present);
        EXPECT_TRUE(Marked(P, C.Tag));
        // Setting a present value a second time must not add the tag again.
        C.Set(P, C.Present);
        EXPECT_EQ(P.EXIFTags.size(), 1u) << "marked once";
        // The absent value removes the tag, leaving the list empty since this record marked
        // nothing else.
        C.Set(P, C.Absent);
        EXPECT_FALSE(Marked(P, C.Tag));
        EXPECT_TRUE(P.EXIFTags.empty());
    }
    TIOParamsVals P;
    P.SetEXIFFlash(1);
    // Unmarking a tag that is not in the list changes neither the list nor the value.
    P.UnmarkEXIFTag(12345);
    EXPECT_EQ(P.EXIFTags, std::vector<int32_t>{37385});
    EXPECT_EQ(P.EXIFFlash, 1);
}

TEST(ParamsEXIF, ResetGivesTheAbsentValues)
{
    TIOParamsVals P;
    P.SetEXIFBrightnessValue(2);
    P.EXIFGPSVersionID = "2.2.0.0";
    P.EXIFXPTitle = u"t";
    // Indexed setters: ISO speed slot 1 and reference black/white slot 5; after the reset they
    // read back their absent values, 0 and -1.
    P.SetEXIFISOSpeed(1, 400);
    P.SetEXIFReferenceBlackWhite(5, 255);
    P.ResetEXIF();
    EXPECT_TRUE(P.EXIFTags.empty());
    EXPECT_EQ(P.EXIFBrightnessValue, -1000);
    EXPECT_EQ(P.EXIFGPSVersionID, "");
    EXPECT_EQ(P.EXIFXPTitle, u"");
    EXPECT_EQ(P.GetEXIFISOSpeed(1), 0);
    EXPECT_EQ(P.GetEXIFReferenceBlackWhite(5), -1);
    EXPECT_EQ(P.EXIFYCbCrPositioning, -1);
    EXPECT_EQ(P.EXIFRating, -1);
}

// The copy takes every EXIF and GPS value, the description from the TIFF one, and the
// resolution through its setter (so the DPI follow, rounded half to even).
TEST(ParamsEXIF, CopyEXIFParams)
{
    TIOParamsVals S, T;
    S.TIFFImageDescription = "from TIFF";
    S.EXIFImageDescription = "not this";
    S.SetEXIFFNumber(4);
    S.EXIFGPSLatitude = {1, 2, 3};
    S.EXIFUserComment = u"c";
    // SetOrientation fills both the EXIF and the TIFF orientation, and the copy brings both
    // across.
    S.SetOrientation(8);
    S.EXIFXResolution = 72.5;
    S.EXIFYResolution = 73.5;
    S.MakerNoteTags.SetRawData({1, 2, 3});
    // Set on the target before the copy and still 1 afterwards.
    T.HasEXIFData = 1;
    CopyEXIFParams(S, T);
    EXPECT_EQ(T.EXIFImageDescription, "from TIFF");
    EXPECT_EQ(T.EXIFFNumber, 4);
    // The tag list is copied as marked, and only the F-number setter marked a tag in the source.
    EXPECT_EQ(T.EXIFTags, std::vector<int32_t>{33437});
    EXPECT_EQ(T.EXIFGPSLatitude, (std::array<double, 3>{1, 2, 3}));
    EXPECT_EQ(T.EXIFUserComment, u"c");
    EXPECT_EQ(T.EXIFOrientation, 8);
    EXPECT_EQ(T.TIFFOrientation, 8);
    // 72.5 rounds down to the even 72 and 73.5 up to the even 74.
    EXPECT_EQ(T.DpiX, 72);
    EXPECT_EQ(T.DpiY, 74);
    EXPECT_EQ(T.MakerNoteTags.RawData, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(T.HasEXIFData, 1);
}

}  // namespace
