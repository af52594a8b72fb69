// Gaussian blur speed: sigma 10 ("radius 10" in the shadow routines, whose radius is the
// sigma) on a 6000 x 4000 (24 MP) 24-bit picture, side by side with ImageMagick
// ("convert -blur 0x10": radius 0 lets it choose the kernel width, sigma 10) and libvips
// ("vips gaussblur ... 10": sigma 10), all on the same PPM file. The tools' time to
// decode that file is measured on its own and subtracted. The tools run with their
// default threads and again on one thread (ours runs on one).
//
// Run by hand: build/bench/bench_blur [work folder]. A tool that is missing is skipped.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchsupport.h"
#include "core/iebitmap.h"
#include "processing/iegaussblur.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr double kSigma = 10.0;

using bench::Seconds;
using bench::TimeCommand;
using bench::WritePPM;

// Best of three, less the decode time; -1 when the command fails.
double ToolTime(const std::string& command, double decode) {
    double best = -1;
    for (int i = 0; i < 3; ++i) {
        const double t = TimeCommand(command);
        if (t < 0) return -1;
        best = best < 0 ? t : std::min(best, t);
    }
    return std::max(best - decode, 1e-3);
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path() / "folivant-bench";
    std::filesystem::create_directories(dir);
    const std::string ppm = (dir / "blur-source.ppm").string();
    const std::string vout = (dir / "blur-out.v").string();

    std::printf("Preparing a %d x %d 24-bit picture...\n", kWidth, kHeight);
    TIEBitmap source(kWidth, kHeight, ie24RGB);
    bench::PaintTestPicture(source);
    WritePPM(source, ppm);

    GaussianKernel kernel;
    BuildGaussianKernel(kernel, kSigma);
    std::printf("sigma %.1f: %d taps on each side\n", kSigma, kernel.R);

    double ours = -1;
    for (int i = 0; i < 3; ++i) {
        TIEBitmap image;
        image.Assign(&source);
        const auto start = std::chrono::steady_clock::now();
        GaussianBlur(&image, nullptr, TIEProgressEvent(), kSigma);
        const double t = Seconds(start);
        ours = ours < 0 ? t : std::min(ours, t);
    }

    const std::string vips = "/usr/bin/vips";
    const std::string convert = "/usr/bin/convert";
    const bool haveVips = std::filesystem::exists(vips);
    const bool haveMagick = std::filesystem::exists(convert);
    if (!haveVips) std::printf("libvips (vips) not installed: its lines are skipped\n");
    if (!haveMagick) std::printf("ImageMagick (/usr/bin/convert) not installed: its lines are skipped\n");

    struct Line {
        std::string name;
        double seconds;
    };
    std::vector<Line> lines = {{"ours (1 thread)", ours}};
    const std::string sigma = "10";
    if (haveMagick) {
        const double decode = ToolTime(convert + " " + ppm + " null:", 0);
        lines.push_back({"convert -blur 0x10", ToolTime(convert + " " + ppm + " -blur 0x" + sigma + " null:", decode)});
        lines.push_back({"convert -blur 0x10, 1 thread",
                         ToolTime(convert + " -limit thread 1 " + ppm + " -blur 0x" + sigma + " null:", decode)});
    }
    if (haveVips) {
        const double decode = ToolTime(vips + " avg " + ppm, 0);
        const std::string blur = vips + " gaussblur " + ppm + " " + vout + " " + sigma;
        lines.push_back({"vips gaussblur 10", ToolTime(blur, decode)});
        lines.push_back({"vips gaussblur 10, 1 thread", ToolTime("VIPS_CONCURRENCY=1 " + blur, decode)});
        std::filesystem::remove(vout);
    }

    std::printf("\n%-32s %9s %12s\n", "", "seconds", "ours/them");
    for (const Line& l : lines)
        std::printf("%-32s %9.3f %12.2f\n", l.name.c_str(), l.seconds, l.seconds > 0 ? ours / l.seconds : 0.0);
    std::filesystem::remove(ppm);
    return 0;
}
