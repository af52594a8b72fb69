// Reduction of a 24-megapixel photo-like picture to 256 colours by both quantizers
// (NeuQuant and the variance split; palette built and every pixel mapped), side by side in
// one run with ImageMagick (convert +dither -colors 256) and libvips (pngsave --palette).
// The tools read and write files, so each is also timed without the reduction and the
// difference is shown as the reduction's own share. Prints times and ratios ours / theirs.
// Run by hand (Release, -DFOLIVANT_BENCH=ON): build/bench/bench_quantize
// (missing tools are skipped; libvips' CLI comes with the package libvips-tools).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/iebitmap.h"
#include "processing/iecolorreduction.h"
#include "processing/iequantizer.h"

namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;

void FillPhotoLike(TIEBitmap& B) {
    uint32_t Noise = 12345;
    for (int32_t Y = 0; Y < kHeight; ++Y) {
        auto* Row = static_cast<uint8_t*>(B.GetScanline(Y));
        for (int32_t X = 0; X < kWidth; ++X) {
            Noise = Noise * 1103515245u + 12345u;
            const int N = static_cast<int>((Noise >> 16) & 31) - 16;
            Row[3 * X] = static_cast<uint8_t>(std::clamp(X * 255 / kWidth + N, 0, 255));
            Row[3 * X + 1] = static_cast<uint8_t>(std::clamp(Y * 255 / kHeight + N, 0, 255));
            Row[3 * X + 2] = static_cast<uint8_t>(std::clamp((X / 7 + Y / 11) % 256 + N, 0, 255));
        }
    }
}

// Best of Runs, in seconds.
double Time(int Runs, const std::function<void()>& F) {
    double Best = 1e30;
    for (int I = 0; I < Runs; ++I) {
        const auto T0 = std::chrono::steady_clock::now();
        F();
        Best = std::min(Best, std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count());
    }
    return Best;
}

bool Has(const char* Tool) { return std::filesystem::exists(Tool); }

void Run(const std::string& Command) {
    if (std::system(Command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", Command.c_str());
}

void WritePPM(TIEBitmap& B, const std::string& Name) {
    std::FILE* F = std::fopen(Name.c_str(), "wb");
    if (!F) return;
    std::fprintf(F, "P6\n%d %d\n255\n", kWidth, kHeight);
    std::vector<uint8_t> Line(static_cast<size_t>(kWidth) * 3);
    for (int32_t Y = 0; Y < kHeight; ++Y) {
        const auto* Row = static_cast<const uint8_t*>(B.GetScanline(Y));
        for (int32_t X = 0; X < kWidth; ++X) {
            Line[3 * X] = Row[3 * X + 2];
            Line[3 * X + 1] = Row[3 * X + 1];
            Line[3 * X + 2] = Row[3 * X];
        }
        std::fwrite(Line.data(), 1, Line.size(), F);
    }
    std::fclose(F);
}

// Mean of the per-channel absolute differences.
double MeanError(TIEBitmap& A, TIEBitmap& B) {
    double Sum = 0;
    for (int32_t Y = 0; Y < kHeight; ++Y) {
        const auto* Ra = static_cast<const uint8_t*>(A.GetScanline(Y));
        const auto* Rb = static_cast<const uint8_t*>(B.GetScanline(Y));
        for (int32_t I = 0; I < kWidth * 3; ++I) Sum += std::abs(Ra[I] - Rb[I]);
    }
    return Sum / (static_cast<double>(kWidth) * kHeight * 3);
}

struct Tool {
    const char* Name;
    double Total = 0, Plain = 0;
};

void Report(const char* What, double Ours, const Tool& T) {
    if (T.Total <= 0) {
        std::printf("  %-10s ours %.3f s   (%s missing)\n", What, Ours, T.Name);
        return;
    }
    const double Share = std::max(1e-3, T.Total - T.Plain);
    std::printf("  %-10s ours %.3f s   %s %.3f s (%.3f s without reduction)   ratio to total %.2f, to "
                "reduction share %.2f\n",
                What, Ours, T.Name, T.Total, T.Plain, Ours / T.Total, Ours / Share);
}

}  // namespace

int main() {
    const auto Dir = std::filesystem::temp_directory_path() / "bench_quantize";
    std::filesystem::create_directories(Dir);
    const std::string Ppm = (Dir / "big.ppm").string(), V = (Dir / "big.v").string();
    const std::string OutPpm = (Dir / "out.ppm").string(), OutPng = (Dir / "out.png").string();

    TIEBitmap Image(kWidth, kHeight, ie24RGB);
    FillPhotoLike(Image);
    WritePPM(Image, Ppm);
    const int Runs = 3;

    double Ours[2] = {};
    double Error[2] = {};
    for (int32_t Method : {0, 1}) {
        IEQuantizerMethod = Method;
        TIEBitmap Work;
        Ours[Method] = Time(Runs, [&] {
            Work.Assign(&Image);  // not timed separately: a copy costs a few milliseconds
            QuantizeBitmapColors(&Work, 256, nullptr);
        });
        Error[Method] = MeanError(Image, Work);
    }
    IEQuantizerMethod = -1;

    Tool Magick{"convert"}, Vips{"vips"};
    if (Has("/usr/bin/convert")) {
        Magick.Total = Time(Runs, [&] { Run("/usr/bin/convert " + Ppm + " +dither -colors 256 " + OutPpm); });
        Magick.Plain = Time(Runs, [&] { Run("/usr/bin/convert " + Ppm + " " + OutPpm); });
    }
    if (Has("/usr/bin/vips")) {
        Run("/usr/bin/vips copy " + Ppm + " " + V);
        Vips.Total = Time(Runs, [&] {
            Run("/usr/bin/vips pngsave " + V + " " + OutPng + " --palette --colours 256 --dither 0 --compression 0");
        });
        Vips.Plain = Time(Runs, [&] { Run("/usr/bin/vips pngsave " + V + " " + OutPng + " --compression 0"); });
    }

    std::printf("24 MP (%d x %d) to 256 colours, best of %d\n", kWidth, kHeight, Runs);
    std::printf("NeuQuant (mean error %.2f per channel)\n", Error[0]);
    Report("vs convert", Ours[0], Magick);
    Report("vs vips", Ours[0], Vips);
    std::printf("variance split (mean error %.2f per channel)\n", Error[1]);
    Report("vs convert", Ours[1], Magick);
    Report("vs vips", Ours[1], Vips);
    std::filesystem::remove_all(Dir);
    return 0;
}
