// The pixel limit shared by the readers: checked against the announced size before the
// image is allocated; parameters-only reads still report the size.
#include <gtest/gtest.h>

#include <functional>

#include "codecs/bmp/bmp.h"
#include "codecs/jpeg/jpegcodec.h"
#include "codecs/png/pngcodec.h"
#include "core/iemask.h"
#include "core/iepixellimit.h"
#include "tests/codecs/jpeg_png_fixtures.h"
#include "tests/codecs/pixellimit_scope.h"
#include "tests/support/support.h"

namespace {

using namespace jpegpng;

TEST(PixelLimit, SizeCheck)
{
    PixelLimitScope Limit(1000);
    struct Case {
        int64_t W, H;
        bool Allowed;
    } Cases[] = {{1000, 1, true}, {1, 1000, true}, {10, 100, true}, {1001, 1, false}, {11, 91, false},
                 {0, 5, false}, {5, -1, false}, {INT64_MAX, INT64_MAX, false}, {INT64_MAX, 1, false}};
    for (const auto& C : Cases) EXPECT_EQ(IEImageSizeAllowed(C.W, C.H), C.Allowed) << C.W << " x " << C.H;
    IEMaxImagePixels = 0;
    EXPECT_TRUE(IEImageSizeAllowed(INT64_MAX, INT64_MAX)) << "0 switches the limit off";
    EXPECT_FALSE(IEImageSizeAllowed(0, 1));
}

using Reader = std::function<void(TStream&, TIEBitmap&, TIOParamsVals&, TIEProgressRecord&, bool Preview)>;

std::vector<uint8_t> Written(const std::function<void(TStream&, TIEBitmap&, TIOParamsVals&, TIEProgressRecord&)>& W,
                             int32_t Width, int32_t Height)
{
    auto Image = SmoothImage(Width, Height);
    TIOParamsVals P;
    TMemoryStream Out;
    Progress Pr;
    W(Out, *Image, P, Pr.Record);
    EXPECT_FALSE(Pr.Aborted);
    return BytesOf(Out);
}

// Every reader loads an image of exactly the limit, refuses one a row larger, and still
// reports that one's size when asked for parameters only.
TEST(PixelLimit, EveryReaderStopsAtTheLimit)
{
    const auto WriteJPEG = [](TStream& S, TIEBitmap& B, TIOParamsVals& P, TIEProgressRecord& R) {
        WriteJPEGStream(S, B, P, R);
    };
    const auto WritePNG = [](TStream& S, TIEBitmap& B, TIOParamsVals& P, TIEProgressRecord& R) {
        WritePNGStream(S, B, P, R, nullptr);
    };
    const auto WriteBMP = [](TStream& S, TIEBitmap& B, TIOParamsVals& P, TIEProgressRecord& R) {
        WriteBMPStream(&S, &B, P, R, {});
    };
    const Reader ReadJPEG = [](TStream& S, TIEBitmap& B, TIOParamsVals& P, TIEProgressRecord& R, bool Preview) {
        ReadJPEGStream(S, nullptr, B, P, R, {.Preview = Preview});
    };
    const Reader ReadPNG = [](TStream& S, TIEBitmap& B, TIOParamsVals& P, TIEProgressRecord& R, bool Preview) {
        ReadPNGStream(S, B, P, R, {.Preview = Preview});
    };
    const Reader ReadBMP = [](TStream& S, TIEBitmap& B, TIOParamsVals& P, TIEProgressRecord& R, bool Preview) {
        std::unique_ptr<TIEMask> Alpha;
        ReadBMPStream(&S, &B, 0, P, R, Alpha, {.Preview = Preview});
    };
    struct Case {
        const char* Name;
        std::function<void(TStream&, TIEBitmap&, TIOParamsVals&, TIEProgressRecord&)> Write;
        Reader Read;
    } Cases[] = {{"JPEG", WriteJPEG, ReadJPEG}, {"PNG", WritePNG, ReadPNG}, {"BMP", WriteBMP, ReadBMP}};
    PixelLimitScope Limit(40 * 30);
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        for (const int32_t Height : {30, 31}) {
            const auto Bytes = Written(C.Write, 40, Height);
            for (const bool Preview : {false, true}) {
                auto S = StreamOf(Bytes);
                TIEBitmap B;
                TIOParamsVals P;
                Progress Pr;
                C.Read(*S, B, P, Pr.Record, Preview);
                const bool Refused = Height > 30 && !Preview;
                EXPECT_EQ(bool(Pr.Aborted), Refused) << "height " << Height << " preview " << Preview;
                EXPECT_EQ(P.OriginalWidth, 40);
                EXPECT_EQ(P.OriginalHeight, Height);
                EXPECT_EQ(B.GetHeight(), Preview || Refused ? 0 : Height);
            }
        }
    }
}

// A JPEG scaled down on decoding needs only its output size, unless it is progressive,
// whose coefficients libjpeg keeps at full size.
TEST(PixelLimit, JPEGCountsTheScaledOutputOfSingleScanFiles)
{
    auto Image = SmoothImage(80, 80);
    PixelLimitScope Limit(40 * 40);
    for (const uint8_t Progressive : {0, 1}) {
        TIOParamsVals W;
        W.JPEGProgressive = Progressive;
        TMemoryStream Out;
        Progress Wr;
        WriteJPEGStream(Out, *Image, W, Wr.Record);
        auto S = StreamOf(BytesOf(Out));
        TIEBitmap B;
        TIOParamsVals P;
        P.JPEGScale = 2;
        Progress Pr;
        ReadJPEGStream(*S, nullptr, B, P, Pr.Record, {.ReadMetadata = false});
        EXPECT_EQ(bool(Pr.Aborted), Progressive == 1);
        EXPECT_EQ(B.GetWidth(), Progressive ? 0 : 40);
    }
}

// A few hundred bytes announcing 65500 x 65500 pixels with the data of one MCU: refused
// at once under the default limit, before anything is allocated.
TEST(PixelLimit, CraftedHugeJPEGHeaderAbortsQuickly)
{
    ASSERT_EQ(IEMaxImagePixels.load(), kIEDefaultMaxImagePixels);
    auto Image = SmoothImage(8, 8);
    TIOParamsVals W;
    W.JPEGColorSpace = 1;
    TMemoryStream Out;
    Progress Wr;
    WriteJPEGStream(Out, *Image, W, Wr.Record);
    auto Bytes = BytesOf(Out);
    size_t Sof = 0;
    for (size_t I = 2; I + 8 < Bytes.size() && !Sof; ++I)
        if (Bytes[I] == 0xFF && Bytes[I + 1] == 0xC0) Sof = I;
    ASSERT_NE(Sof, 0u);
    for (const size_t At : {Sof + 5, Sof + 7}) {  // height, then width, big-endian
        Bytes[At] = 0xFF;
        Bytes[At + 1] = 0xDC;
    }
    ASSERT_LT(Bytes.size(), 1000u);
    auto S = StreamOf(Bytes);
    TIEBitmap B;
    TIOParamsVals P;
    Progress Pr;
    ReadJPEGStream(*S, nullptr, B, P, Pr.Record, {});
    EXPECT_TRUE(Pr.Aborted);
    EXPECT_EQ(B.GetWidth(), 0);
    EXPECT_EQ(P.OriginalWidth, 65500);
    EXPECT_EQ(P.OriginalHeight, 65500);
}

// A real camera-sized picture stays well inside the default limit (8000 x 6000 is in the
// jpeg_large benchmark: making it takes seconds).
TEST(PixelLimit, LargeRealJPEGLoads)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir Dir;
    const std::string File = Dir.file("large.jpg");
    Convert("-size 3000x2000 gradient:red-blue -quality 30 " + testsupport::ShellQuote(File));
    auto S = StreamOf(testsupport::ReadFileBytes(File));
    TIEBitmap B;
    TIOParamsVals P;
    Progress Pr;
    ReadJPEGStream(*S, nullptr, B, P, Pr.Record, {});
    EXPECT_FALSE(Pr.Aborted);
    EXPECT_EQ(B.GetWidth(), 3000);
    EXPECT_EQ(B.GetHeight(), 2000);
}

}  // namespace
