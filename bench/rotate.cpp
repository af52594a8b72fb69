// Rotation speed: a 6000 x 4000 24-bit picture turned by 30 degrees with antialiasing
// (three shears, bilinear and bicubic resampling), side by side with ImageMagick
// ("convert -rotate 30") and libvips ("vips rotate ... 30", bilinear), all on the same PPM
// file. The tools' time to decode that file is measured on its own and subtracted.
//
// Run by hand: build/bench/bench_rotate [work folder]. A tool that is missing is skipped.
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
#include "processing/pixaproc.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

using bench::Seconds;
using bench::TimeCommand;
using bench::WritePPM;

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path() / "folivant-bench";
    std::filesystem::create_directories(dir);
    const std::string ppm = (dir / "rotate-source.ppm").string();

    std::printf("Preparing a %d x %d 24-bit picture...\n", kWidth, kHeight);
    TIEBitmap source(kWidth, kHeight, ie24RGB);
    bench::PaintTestPicture(source);
    WritePPM(source, ppm);

    const std::string vips = "/usr/bin/vips", convert = "/usr/bin/convert";
    const bool haveVips = std::filesystem::exists(vips), haveMagick = std::filesystem::exists(convert);
    if (!haveVips) std::printf("libvips (vips) not installed: its column is skipped\n");
    if (!haveMagick) std::printf("ImageMagick (/usr/bin/convert) not installed: its column is skipped\n");

    // ImageMagick's default resource policy may refuse pictures this large.
    std::string magick = convert;
    if (haveMagick) {
        const std::filesystem::path policyDir = dir / "magick-policy";
        std::filesystem::create_directories(policyDir);
        std::ofstream policy(policyDir / "policy.xml");
        policy << "<policymap>\n"
                  "  <policy domain=\"resource\" name=\"memory\" value=\"8GiB\"/>\n"
                  "  <policy domain=\"resource\" name=\"map\" value=\"8GiB\"/>\n"
                  "  <policy domain=\"resource\" name=\"disk\" value=\"16GiB\"/>\n"
                  "  <policy domain=\"resource\" name=\"area\" value=\"1GP\"/>\n"
                  "</policymap>\n";
        magick = "MAGICK_CONFIGURE_PATH=" + policyDir.string() + " " + convert;
    }

    double vipsDecode = 0, magickDecode = 0;
    if (haveVips) vipsDecode = TimeCommand(vips + " avg " + ppm);
    if (haveMagick) magickDecode = TimeCommand(magick + " " + ppm + " null:");
    std::printf("decode of the PPM: vips %.3f s, convert %.3f s\n", vipsDecode, magickDecode);

    double vipsTime = -1, magickTime = -1;
    if (haveVips) {
        const std::string out = (dir / "rotate-out.v").string();
        vipsTime = TimeCommand(vips + " rotate " + ppm + " " + out + " 30");
        if (vipsTime >= 0) vipsTime = std::max(vipsTime - vipsDecode, 1e-3);
        std::filesystem::remove(out);
    }
    if (haveMagick) {
        magickTime = TimeCommand(magick + " " + ppm + " -rotate 30 null:");
        if (magickTime >= 0) magickTime = std::max(magickTime - magickDecode, 1e-3);
    }
    std::printf("vips rotate: %.3f s   convert -rotate: %.3f s\n\n", vipsTime, magickTime);

    std::printf("%-22s %9s %12s %12s\n", "ours (30 degrees)", "s", "ours/vips", "ours/convert");
    const struct {
        const char* name;
        uint8_t mode;
    } engines[] = {{"three shears", 0}, {"bilinear", 1}, {"bicubic", 2}};
    for (const auto& e : engines) {
        TIEBitmap work;
        work.Assign(&source);
        auto proc = TPixaProc::CreateFromBitmap(&work);
        const auto start = std::chrono::steady_clock::now();
        proc->Rotate(30, true, e.mode, 0);
        const double ours = Seconds(start);
        std::printf("%-22s %9.3f %12.2f %12.2f   (%d x %d)\n", e.name, ours, vipsTime > 0 ? ours / vipsTime : 0.0,
                    magickTime > 0 ? ours / magickTime : 0.0, work.GetWidth(), work.GetHeight());
    }
    std::filesystem::remove(ppm);
    return 0;
}
