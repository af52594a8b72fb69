// A JPEG that carries a colour profile (embedded by ImageMagick) keeps its pixels on
// loading and is converted through the profile when the caller asks for it.
#include <gtest/gtest.h>

#include "codecs/jpeg/jpegcodec.h"
#include "core/iebitmap.h"
#include "core/ieicc.h"
#include "core/ieprogress.h"
#include "io/ioparams.h"
#include "platform/icc/icm.h"
#include "platform/rtl/classes.h"
#include "tests/support/iccprofiles.h"
#include "tests/support/support.h"

namespace {

using testsupport::ShellQuote;

// ImageMagick makes a solid red JPEG with a profile whose name says it swaps red and green.
// ReadJPEGStream with ApplyICC = false keeps the stored red and hands the profile bytes over in
// params.InputICC, unchanged; converting to the default profile afterwards must turn every sampled
// pixel green.
TEST(ICCJpegTest, EmbeddedProfileTransformsOnRequest)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir dir;
    const auto profile = testsupport::SwappedRedGreenProfile();
    testsupport::WriteFileBytes(dir.file("swapped.icc"), profile);
    const std::string jpeg = dir.file("red.jpg");
    const auto run = testsupport::RunTool(testsupport::ToolPath("convert") + " -size 16x8 xc:'#FF0000' -profile " +
                                          ShellQuote(dir.file("swapped.icc")) + " -quality 95 " + ShellQuote(jpeg));
    ASSERT_EQ(run.exitCode, 0) << run.output;

    TMemoryStream stream;
    stream.LoadFromFile(jpeg);
    TIEBitmap bitmap;
    TIOParamsVals params;
    std::atomic<bool> aborted{false};
    TIEProgressRecord progress;
    // A read that sets this flag fails the test at the assertion below.
    progress.AbortFlag = &aborted;
    ReadJPEGStream(stream, nullptr, bitmap, params, progress, {.ApplyICC = false});
    ASSERT_FALSE(aborted);
    ASSERT_EQ(bitmap.GetPixelFormat(), ie24RGB);

    ASSERT_TRUE(params.InputICC);
    EXPECT_EQ(params.InputICC->ProfileData, profile);
    ASSERT_TRUE(params.InputICC->HasProfile());
    // Loaded as stored: red.
    TIERGBPixel p = bitmap.GetPixel24(5, 3);
    EXPECT_GE(p.r, 250);
    EXPECT_LE(p.g, 5);

    ASSERT_TRUE(params.InputICC->ConvertBitmap(bitmap, ie24RGB, *params.GetDefaultICC()));
    EXPECT_TRUE(params.InputICC->ConversionDone);
    // Three columns across row 4 are sampled; the margins of a few levels leave room for JPEG
    // rounding.
    for (int32_t x : {0, 7, 15}) {
        p = bitmap.GetPixel24(x, 4);
        EXPECT_LE(p.r, 6) << x;
        EXPECT_GE(p.g, 248) << x;
        EXPECT_LE(p.b, 6) << x;
    }
}

}  // namespace
