// JPEG decode and encode of a 24-megapixel picture against libjpeg-turbo's own djpeg and
// cjpeg on the same file, and PNG decode against ImageMagick, all in one run. Both sides
// read from and write to files (the tools' process start is a few milliseconds). Prints the
// times and the ratios ours / theirs. Run by hand: build/bench/bench_jpeg_png
// (djpeg/cjpeg come with the package libjpeg-turbo-progs; missing tools are skipped).
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "codecs/jpeg/jpegcodec.h"
#include "codecs/png/pngcodec.h"
#include "core/iebitmap.h"
#include "core/ieprogress.h"
#include "io/ioparams.h"
#include "platform/rtl/classes.h"

namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;

void FillPhotoLike(TIEBitmap& B)
{
    uint32_t Noise = 12345;
    for (int32_t Y = 0; Y < kHeight; ++Y) {
        auto* Row = static_cast<uint8_t*>(B.GetScanline(Y));
        for (int32_t X = 0; X < kWidth; ++X) {
            Noise = Noise * 1103515245u + 12345u;
            const int N = static_cast<int>((Noise >> 16) & 15) - 8;
            Row[3 * X] = static_cast<uint8_t>(std::clamp(X * 255 / kWidth + N, 0, 255));
            Row[3 * X + 1] = static_cast<uint8_t>(std::clamp(Y * 255 / kHeight + N, 0, 255));
            Row[3 * X + 2] = static_cast<uint8_t>(std::clamp(((X / 40 + Y / 40) % 2) * 120 + 60 + N, 0, 255));
        }
    }
}

// Best of Runs, in seconds.
double Time(int Runs, const std::function<void()>& F)
{
    double Best = 1e30;
    for (int I = 0; I < Runs; ++I) {
        const auto T0 = std::chrono::steady_clock::now();
        F();
        Best = std::min(Best, std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count());
    }
    return Best;
}

bool Has(const char* Tool) { return std::filesystem::exists(Tool); }

void Report(const char* What, double Ours, double Theirs, const char* Tool)
{
    if (Theirs <= 0) {
        std::printf("%-12s ours %.3f s   (%s missing)\n", What, Ours, Tool);
        return;
    }
    std::printf("%-12s ours %.3f s   %s %.3f s   ratio %.2f\n", What, Ours, Tool, Theirs, Ours / Theirs);
}

void Run(const char* Command)
{
    if (std::system(Command) != 0) std::fprintf(stderr, "failed: %s\n", Command);
}

}  // namespace

int main()
{
    const auto Dir = std::filesystem::temp_directory_path() / "bench_jpeg_png";
    std::filesystem::create_directories(Dir);
    const std::string Jpg = (Dir / "big.jpg").string(), Ppm = (Dir / "big.ppm").string();
    const std::string Png = (Dir / "big.png").string(), Out = (Dir / "out.jpg").string();
    TIEBitmap Image(kWidth, kHeight, ie24RGB);
    FillPhotoLike(Image);
    std::atomic<bool> Abort{false};
    TIEProgressRecord Progress;
    Progress.AbortFlag = &Abort;
    TIOParamsVals Params;
    Params.JPEGQuality = 90;
    Params.JPEGCromaSubsampling = 1;  // 2x2, as cjpeg's default
    {
        TFileStream F(Jpg, fmCreate);
        WriteJPEGStream(F, Image, Params, Progress);
    }
    {
        TIOParamsVals P;
        TFileStream F(Png, fmCreate);
        WritePNGStream(F, Image, P, Progress, nullptr);
    }
    const bool Tools = Has("/usr/bin/djpeg") && Has("/usr/bin/cjpeg");
    if (Tools) Run(("/usr/bin/djpeg -ppm -outfile " + Ppm + " " + Jpg).c_str());

    const int Runs = 5;
    // One target bitmap for all runs: the tools stream into a small buffer, so fresh
    // 72 MB allocations (page faults) would measure the kernel, not the decoder.
    TIEBitmap Target;
    const double OurDecode = Time(Runs, [&] {
        TFileStream F(Jpg, fmOpenRead);
        TIEBitmap& B = Target;
        TIOParamsVals P;
        ReadJPEGStream(F, nullptr, B, P, Progress, {.ReadMetadata = false, .ApplyICC = false, .ReadICC = false});
    });
    const double TheirDecode = Tools ? Time(Runs, [&] {
        Run(("/usr/bin/djpeg -ppm -outfile /dev/null " + Jpg).c_str());
    }) : 0;
    const double OurEncode = Time(Runs, [&] {
        TFileStream F(Out, fmCreate);
        WriteJPEGStream(F, Image, Params, Progress);
    });
    const double TheirEncode = Tools ? Time(Runs, [&] {
        Run(("/usr/bin/cjpeg -quality 90 -outfile " + Out + " " + Ppm).c_str());
    }) : 0;
    const double OurPng = Time(Runs, [&] {
        TFileStream F(Png, fmOpenRead);
        TIEBitmap& B = Target;
        TIOParamsVals P;
        ReadPNGStream(F, B, P, Progress, {});
    });
    const bool Magick = Has("/usr/bin/convert");
    const double TheirPng = Magick ? Time(Runs, [&] { Run(("/usr/bin/convert " + Png + " null:").c_str()); }) : 0;

    std::printf("24 MP (%d x %d), best of %d\n", kWidth, kHeight, Runs);
    Report("JPEG decode", OurDecode, TheirDecode, "djpeg");
    Report("JPEG encode", OurEncode, TheirEncode, "cjpeg");
    Report("PNG decode", OurPng, TheirPng, "convert");
    std::filesystem::remove_all(Dir);
    return Abort ? 1 : 0;
}
