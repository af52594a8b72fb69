// The library's start-up and shut-down: counted, the steps in their fixed order on the
// first start-up, undone in reverse on the last shut-down, and runnable again.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "codecs/ielibrarystartup.h"
#include "core/iebitmap.h"
#include "core/ieconvertcmyk.h"
#include "core/iepixelhelpers.h"
#include "core/iesysinfo.h"
#include "core/iewordtable.h"
#include "io/iecolorlayoutrows.h"
#include "io/ioparams.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/clipbrd.h"

namespace {

const std::vector<std::string> StartupOrder = {
    "InitGdiPlusUnit", "InitDefsUnit",   "InitUtilsUnit",    "InitJPEG2000Codec",  "InitVectorUnit",
    "InitImageIOUnit", "PixaProcStartup", "InitPixaViewUnit", "InitCCITTCodec",     "InitTextEditorUnit",
    "InitPresetImagesUnit"};
const std::vector<std::string> ShutdownOrder = {
    "DonePresetImagesUnit", "DoneTextEditorUnit", "DoneCCITTCodec",    "DonePixaViewUnit",
    "PixaProcShutdown",     "FinalizeImageIOUnit", "DoneVectorUnit",   "DoneJPEG2000Codec",
    "FinalizeUtilsUnit",    "FinalizeDefsUnit",    "DoneGdiPlusUnit"};

// Records the steps; leaves the library shut down and the switches as it found them.
class StaticInit : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedCMYK = CMYKThroughICC;
        OnStaticInitStep = [this](const char* step) { steps.emplace_back(step); };
    }
    void TearDown() override
    {
        OnStaticInitStep = nullptr;
        while (StaticInitMarker == "STATICINIT" && StaticInitCount > 0) FinalizeImageLibrary();
        CMYKThroughICC = savedCMYK;
    }
    std::vector<std::string> Take() { return std::exchange(steps, {}); }

    std::vector<std::string> steps;
    bool savedCMYK = false;
};

TEST_F(StaticInit, CountedStartUpAndReverseShutDown)
{
    FinalizeImageLibrary();  // without a start-up: nothing
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(StaticInitMarker.empty());

    IEGrayWeightR = 30;
    ProcessorCoreCountCache = 4;
    DefaultImageDpiX = 72;
    CMYKThroughICC = false;
    InitImageLibrary();
    InitImageLibrary();
    EXPECT_EQ(Take(), StartupOrder);
    EXPECT_EQ(StaticInitMarker, "STATICINIT");
    EXPECT_EQ(StaticInitCount, 2);
    EXPECT_EQ(IEGrayWeightR, 21);
    EXPECT_EQ(IEGrayWeightG, 71);
    EXPECT_EQ(IEGrayWeightB, 8);
    EXPECT_EQ(ProcessorCoreCountCache, -1);
    EXPECT_EQ(DefaultImageDpiX, 300);
    EXPECT_EQ(DefaultImageDpiY, 300);
    EXPECT_TRUE(CMYKThroughICC);
    EXPECT_FALSE(ColorManagementEnabled);
    EXPECT_EQ(ConvertPixelRow, &ConvertPixelRowByLayout);
    EXPECT_FALSE(DialogWordTable[msEnglish][0].empty());
    EXPECT_EQ(GetClipboardFormatName(PixaRawClipboardFormat), "PIXA RAW FORMAT");
    EXPECT_EQ(GetClipboardFormatName(PixaVectClipboardFormat), "PIXA VECT");
    EXPECT_EQ(GetClipboardFormatName(PixaTextMemoClipboardFormat), "PIXA TEXTMEMO");

    // A CMYK conversion makes the profile objects; the shut-down frees them.
    TIERGBPixel p;
    CMYKToRGBPixel(TCMYK{255, 255, 255, 0}, p);
    EXPECT_NE(CMYKProfileObject(), nullptr);

    FinalizeImageLibrary();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(StaticInitCount, 1);
    FinalizeImageLibrary();
    EXPECT_EQ(Take(), ShutdownOrder);
    EXPECT_TRUE(StaticInitMarker.empty());
    EXPECT_EQ(CMYKProfileObject(), nullptr);
    EXPECT_TRUE(DialogWordTable[msEnglish][0].empty());
    FinalizeImageLibrary();  // one too many: nothing
    EXPECT_TRUE(Take().empty());

    // After a full shut-down everything runs again.
    IEGrayWeightB = 1;
    InitImageLibrary();
    EXPECT_EQ(Take(), StartupOrder);
    EXPECT_EQ(IEGrayWeightB, 8);
    EXPECT_FALSE(DialogWordTable[msEnglish][0].empty());
    FinalizeImageLibrary();
    EXPECT_EQ(Take(), ShutdownOrder);
}

TEST_F(StaticInit, StepThatRaisesLeavesTheLock)
{
    OnStaticInitStep = [](const char* step) {
        if (std::string(step) == "InitImageIOUnit") throw Exception("stop");
    };
    EXPECT_THROW(InitImageLibrary(), Exception);
    EXPECT_EQ(StaticInitCount, 0);
    FinalizeImageLibrary();  // nothing to undo: the count stays at 0
    EXPECT_EQ(StaticInitCount, 0);
    // The lock was left: a new start-up on another thread goes through.
    OnStaticInitStep = [this](const char* step) { steps.emplace_back(step); };
    std::thread other([] { InitImageLibrary(); });
    other.join();
    EXPECT_EQ(Take(), StartupOrder);
    EXPECT_EQ(StaticInitCount, 1);
}

}  // namespace
