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

#include "core/iebitmap.h"
#include "processing/pixaproc.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Gradients, hard edges and some noise.
void Paint(TIEBitmap& b) {
    uint32_t state = 12345;
    for (int y = 0; y < kHeight; ++y) {
        auto* row = static_cast<uint8_t*>(b.GetScanline(y));
        for (int x = 0; x < kWidth; ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = static_cast<int>(state >> 28);
            const bool stripe = ((x / 37) + (y / 53)) % 2 == 0;
            row[3 * x] = static_cast<uint8_t>((x * 255 / kWidth + noise) & 255);
            row[3 * x + 1] = static_cast<uint8_t>(stripe ? 230 : 20);
            row[3 * x + 2] = static_cast<uint8_t>((y * 255 / kHeight + noise * 3) & 255);
        }
    }
}

void WritePPM(TIEBitmap& b, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << b.GetWidth() << " " << b.GetHeight() << "\n255\n";
    std::vector<char> rgb(static_cast<size_t>(b.GetWidth()) * 3);
    for (int y = 0; y < b.GetHeight(); ++y) {
        const auto* row = static_cast<const uint8_t*>(b.GetScanline(y));
        for (int x = 0; x < b.GetWidth(); ++x) {
            rgb[3 * x] = static_cast<char>(row[3 * x + 2]);
            rgb[3 * x + 1] = static_cast<char>(row[3 * x + 1]);
            rgb[3 * x + 2] = static_cast<char>(row[3 * x]);
        }
        out.write(rgb.data(), static_cast<std::streamsize>(rgb.size()));
    }
}

// Wall time of a shell command, or -1 when it fails.
double TimeCommand(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    const int rc = std::system((command + " >/dev/null 2>&1").c_str());
    const double t = Seconds(start);
    return rc == 0 ? t : -1.0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path() / "folivant-bench";
    std::filesystem::create_directories(dir);
    const std::string ppm = (dir / "rotate-source.ppm").string();

    std::printf("Preparing a %d x %d 24-bit picture...\n", kWidth, kHeight);
    TIEBitmap source(kWidth, kHeight, ie24RGB);
    Paint(source);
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
