// Resampling speed: a 6000 x 4000 24-bit picture reduced to 1500 x 1000 and enlarged to
// 12000 x 8000 with the triangle, Lanczos 3 and bicubic filters, side by side with
// libvips ("vips reduce" for reductions, "vips resize" for enlargements, same kernel) and
// ImageMagick ("convert -filter ... -resize"), all on the same PPM file. The tools' time
// to decode that file is measured on its own and subtracted.
//
// Run by hand: build/bench/bench_resample [work folder]. A tool that is missing is skipped.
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
#include "processing/ieresample.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

using bench::Seconds;
using bench::TimeCommand;
using bench::WritePPM;

std::unique_ptr<TIEBitmap> MakePicture()
{
    auto b = std::make_unique<TIEBitmap>(kWidth, kHeight, ie24RGB);
    bench::PaintTestPicture(*b);
    return b;
}

bool HaveTool(const std::string& path)
{
    return std::filesystem::exists(path);
}


struct Filter {
    TResampleFilter ours;
    const char* name;
    const char* vipsKernel;
    const char* magickFilter;
};

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path() / "folivant-bench";
    std::filesystem::create_directories(dir);
    const std::string ppm = (dir / "source.ppm").string();

    std::printf("Preparing a %d x %d 24-bit picture...\n", kWidth, kHeight);
    auto source = MakePicture();
    WritePPM(*source, ppm);

    const std::string vips = "/usr/bin/vips";
    const std::string convert = "/usr/bin/convert";
    const bool haveVips = HaveTool(vips);
    const bool haveMagick = HaveTool(convert);
    if (!haveVips) std::printf("libvips (vips) not installed: its column is skipped\n");
    if (!haveMagick) std::printf("ImageMagick (/usr/bin/convert) not installed: its column is skipped\n");

    // ImageMagick's default resource policy refuses the 96-megapixel result; a policy of
    // our own in the work folder lifts its memory, map, disk and area limits.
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

    // Decode times of the file, subtracted from the tools' times.
    double vipsDecode = 0, magickDecode = 0;
    if (haveVips) vipsDecode = TimeCommand(vips + " avg " + ppm);
    if (haveMagick) magickDecode = TimeCommand(magick + " " + ppm + " null:");
    std::printf("decode of the PPM: vips %.3f s, convert %.3f s\n\n", vipsDecode, magickDecode);

    const Filter filters[] = {
        {rfTriangle, "Triangle", "linear", "Triangle"},
        {rfLanczos3, "Lanczos3", "lanczos3", "Lanczos"},
        {rfBicubic, "Bicubic", "cubic", "Catrom"},
    };
    struct Target {
        int w, h;
    };
    const Target targets[] = {{1500, 1000}, {12000, 8000}};

    std::printf("%-9s %-12s %9s %9s %9s %12s %12s\n", "filter", "size", "ours s", "vips s", "convert s",
                "ours/vips", "ours/convert");
    for (const Target& t : targets) {
        for (const Filter& f : filters) {
            TIEBitmap dest(t.w, t.h, ie24RGB);
            const auto start = std::chrono::steady_clock::now();
            ResampleBitmap(source.get(), &dest, f.ours, TIEProgressEvent(), nullptr);
            const double ours = Seconds(start);

            double vipsTime = -1, magickTime = -1;
            const std::string out = (dir / "out.v").string();
            if (haveVips) {
                const double factor = static_cast<double>(kWidth) / t.w;
                char args[256];
                if (factor >= 1.0)
                    std::snprintf(args, sizeof args, " reduce %s %s %g %g --kernel %s", ppm.c_str(), out.c_str(),
                                  factor, factor, f.vipsKernel);
                else
                    std::snprintf(args, sizeof args, " resize %s %s %g --kernel %s", ppm.c_str(), out.c_str(),
                                  1.0 / factor, f.vipsKernel);
                vipsTime = TimeCommand(vips + args);
                if (vipsTime >= 0) vipsTime = std::max(vipsTime - vipsDecode, 1e-3);
                std::filesystem::remove(out);
            }
            if (haveMagick) {
                const std::string cmd = magick + " " + ppm + " -filter " + f.magickFilter + " -resize " +
                                        std::to_string(t.w) + "x" + std::to_string(t.h) + "! null:";
                magickTime = TimeCommand(cmd);
                if (magickTime >= 0) magickTime = std::max(magickTime - magickDecode, 1e-3);
            }
            char size[32];
            std::snprintf(size, sizeof size, "%dx%d", t.w, t.h);
            std::printf("%-9s %-12s %9.3f %9.3f %9.3f %12.2f %12.2f\n", f.name, size, ours, vipsTime, magickTime,
                        vipsTime > 0 ? ours / vipsTime : 0.0, magickTime > 0 ? ours / magickTime : 0.0);
        }
    }
    std::filesystem::remove(ppm);
    return 0;
}
