// The program's main job at scale: 100 JPEG photos of 12 megapixels to one PDF with the
// "Jpeg" choice (compression 4), against ImageMagick's convert (same work: decode and
// re-encode every picture) and img2pdf (copies the JPEG data), in one run. Each side
// runs as a child process, so that its wall time and peak memory (getrusage of the
// child) are its own. The photos are made once by the library's writer and cached in
// the temporary folder. Missing tools are skipped. Run by hand from a Release build:
//   build/bench/bench_pdf_from_jpegs [count]
// Debian's ImageMagick policy forbids the PDF coder and keeps memory and disk low: the
// benchmark gives it a policy file of its own (MAGICK_CONFIGURE_PATH) with larger
// resource limits, and names the output "PDFA:" because a coder denied by the system's
// file cannot be allowed again by another one (the PDF/A writer is the same PDF writer
// with a few metadata objects more).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/iebitmap.h"
#include "io/iepdfconversion.h"
#include "io/ioparams.h"
#include "io/pixaio.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kWidth = 4000, kHeight = 3000;

void FillPhoto(TIEBitmap& b, uint32_t seed)
{
    uint32_t noise = 12345 + seed * 7919;
    for (int32_t y = 0; y < kHeight; ++y) {
        auto* row = static_cast<uint8_t*>(b.GetScanline(y));
        for (int32_t x = 0; x < kWidth; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int n = static_cast<int>((noise >> 16) & 15) - 8;
            const int xs = x + static_cast<int>(seed) * 97;
            row[3 * x] = static_cast<uint8_t>(std::clamp((xs % kWidth) * 255 / kWidth + n, 0, 255));
            row[3 * x + 1] = static_cast<uint8_t>(std::clamp(y * 255 / kHeight + n, 0, 255));
            row[3 * x + 2] = static_cast<uint8_t>(std::clamp(((xs / 40 + y / 40) % 2) * 120 + 60 + n, 0, 255));
        }
    }
}

std::vector<std::string> MakePhotos(int count)
{
    const fs::path dir = fs::temp_directory_path() / "folivant-bench-photos-12mp";
    fs::create_directories(dir);
    std::vector<std::string> names;
    TPixaIO io;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "photo_%03d.jpg", i);
        const fs::path path = dir / name;
        names.push_back(path.string());
        if (fs::exists(path) && fs::file_size(path) > 0) continue;
        if (io.Bitmap()->GetWidth() != kWidth) io.Bitmap()->Allocate(kWidth, kHeight, ie24RGB);
        FillPhoto(*io.Bitmap(), static_cast<uint32_t>(i));
        io.Params().JPEGQuality = 90;
        io.SaveToFileByExtension(path.string());
        std::fprintf(stderr, "\rmaking photos: %d / %d", i + 1, count);
    }
    std::fprintf(stderr, "\n");
    return names;
}

struct RunResult {
    bool Ran = false;
    double Seconds = 0;
    double PeakMiB = 0;
    double OutputMiB = 0;
};

// Runs argv as a child with the extra environment entries; wall time and peak memory.
RunResult Run(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& output)
{
    RunResult r;
    fs::remove(output);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) < 0) return r;
    r.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.PeakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    r.Ran = WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(output);
    if (r.Ran) r.OutputMiB = static_cast<double>(fs::file_size(output)) / (1024.0 * 1024.0);
    return r;
}

// The child side of our own run: the conversion loop of the program.
int Convert(int argc, char** argv)
{
    TPixaIO io;
    io.Params().PDFPageWidth = 595;
    io.Params().PDFPageHeight = 842;
    std::vector<std::string> files(argv + 3, argv + argc);
    io.OpenPDFOutput(argv[2]);
    const TIEPDFPagesResult result = AddPicturesAsPDFPages(io, files, 4);
    io.ClosePDFOutput();
    return result.Failed.empty() && result.Pages == static_cast<int32_t>(files.size()) ? 0 : 1;
}

std::string RelaxedImageMagickPolicy()
{
    const fs::path dir = fs::temp_directory_path() / "folivant-bench-magick";
    fs::create_directories(dir);
    std::ofstream(dir / "policy.xml") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<policymap>\n"
                                         "  <policy domain=\"resource\" name=\"memory\" value=\"8GiB\"/>\n"
                                         "  <policy domain=\"resource\" name=\"map\" value=\"16GiB\"/>\n"
                                         "  <policy domain=\"resource\" name=\"disk\" value=\"64GiB\"/>\n"
                                         "  <policy domain=\"resource\" name=\"area\" value=\"16GP\"/>\n"
                                         "  <policy domain=\"coder\" rights=\"read|write\" pattern=\"PDF\"/>\n"
                                         "</policymap>\n";
    return dir.string();
}

void Print(const char* name, const RunResult& r, const RunResult& ours)
{
    if (!r.Ran) {
        std::printf("%-22s skipped or failed\n", name);
        return;
    }
    std::printf("%-22s %8.2f s %9.0f MiB peak %8.1f MiB out   time x%.2f  memory x%.2f (theirs / ours)\n", name,
                r.Seconds, r.PeakMiB, r.OutputMiB, ours.Ran ? r.Seconds / ours.Seconds : 0.0,
                ours.Ran ? r.PeakMiB / ours.PeakMiB : 0.0);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--convert") == 0) return Convert(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const std::vector<std::string> photos = MakePhotos(count);
    const fs::path out = fs::temp_directory_path() / "folivant-bench-out";
    fs::create_directories(out);

    std::vector<std::string> self = {fs::read_symlink("/proc/self/exe").string(), "--convert",
                                     (out / "ours.pdf").string()};
    self.insert(self.end(), photos.begin(), photos.end());
    std::printf("%d JPEG photos of %d x %d to one PDF (A4 pages, JPEG re-encoded)\n", count, kWidth, kHeight);
    const RunResult ours = Run(self, {}, (out / "ours.pdf").string());
    std::printf("%-22s %8.2f s %9.0f MiB peak %8.1f MiB out\n", "folivant (Jpeg)", ours.Seconds, ours.PeakMiB,
                ours.OutputMiB);

    if (fs::exists("/usr/bin/convert")) {
        std::vector<std::string> im = {"/usr/bin/convert"};
        im.insert(im.end(), photos.begin(), photos.end());
        im.push_back("PDFA:" + (out / "magick.pdf").string());
        Print("ImageMagick convert", Run(im, {"MAGICK_CONFIGURE_PATH=" + RelaxedImageMagickPolicy()},
                                         (out / "magick.pdf").string()), ours);
    } else {
        std::printf("ImageMagick convert    not installed\n");
    }
    if (fs::exists("/usr/bin/img2pdf")) {
        std::vector<std::string> i2p = {"/usr/bin/img2pdf", "-o", (out / "img2pdf.pdf").string()};
        i2p.insert(i2p.end(), photos.begin(), photos.end());
        Print("img2pdf (copies JPEG)", Run(i2p, {}, (out / "img2pdf.pdf").string()), ours);
    } else {
        std::printf("img2pdf                not installed\n");
    }
    return ours.Ran ? 0 : 1;
}
