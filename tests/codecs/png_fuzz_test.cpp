// Malformed PNG data: every truncation of a few valid files and seeded bit flips. The
// reader sets the abort flag or decodes garbage; it never crashes, hangs or leaks.
#include <gtest/gtest.h>

#include <random>

#include "codecs/png/pngcodec.h"
#include "core/iemask.h"
#include "tests/codecs/jpeg_png_fixtures.h"
#include "tests/codecs/png_builder.h"
#include "tests/codecs/pixellimit_scope.h"

namespace {

using namespace jpegpng;

std::vector<uint8_t> Written(int Samples, int Bits, int Interlaced, bool Alpha)
{
    auto Image = SmoothImage(7, 5);
    TIEMask Mask;
    Mask.Allocate(7, 5, 8);
    for (int32_t Y = 0; Y < 5; ++Y)
        for (int32_t X = 0; X < 7; ++X) Mask.GetScanline(Y)[X] = static_cast<uint8_t>(X * 19);
    TIOParamsVals P;
    P.SamplesPerPixel = Samples;
    P.BitsPerSample = Bits;
    P.PNGInterlaced = static_cast<uint8_t>(Interlaced);
    P.PNGTextKeys.Add("Key");
    P.PNGTextValues.Add("Value");
    TMemoryStream Out;
    Progress Pr;
    WritePNGStream(Out, *Image, P, Pr.Record, Alpha ? &Mask : nullptr);
    return BytesOf(Out);
}

void ReadAll(const std::vector<uint8_t>& Bytes, bool Native)
{
    auto S = StreamOf(Bytes);
    TIEBitmap B;
    TIOParamsVals P;
    P.NativePixelFormat = Native;
    Progress Pr;
    ReadPNGStream(*S, B, P, Pr.Record, {});
}

TEST(PNGFuzz, TruncationsAndBitFlipsNeverCrash)
{
    PNGBuilder OneBit(8, 3, 1, 3);
    OneBit.Palette({{1, 2, 3}});
    OneBit.PackedRows({{0xFF}, {0x0F}, {0xA5}});
    PNGBuilder Deep(3, 2, 16, 0);
    Deep.Rows({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
    // The fixtures are tiny: damaged sizes beyond this are refused before allocation
    // instead of allocating hundreds of megabytes each.
    PixelLimitScope Limit(1 << 16);
    const std::vector<std::vector<uint8_t>> Files = {Written(3, 8, 0, false), Written(3, 8, 1, true),
                                                     Written(1, 8, 0, true), OneBit.Build(), Deep.Build()};
    for (const auto& F : Files)
        for (size_t N = 0; N < F.size(); ++N) ReadAll(std::vector<uint8_t>(F.begin(), F.begin() + N), N % 2 == 0);
    std::mt19937 Random(1210);
    for (int I = 0; I < 2000; ++I) {
        auto F = Files[I % Files.size()];
        std::uniform_int_distribution<size_t> At(0, F.size() - 1);
        for (int K = 0; K <= I % 3; ++K) F[At(Random)] ^= static_cast<uint8_t>(1u << (Random() % 8));
        // Most damage reaches the decoder; damaged headers mostly fail their checksum.
        if (I % 4 != 0) FixChecksums(F, I % 8 == 1);
        ReadAll(F, I % 2 == 0);
    }
}

}  // namespace
