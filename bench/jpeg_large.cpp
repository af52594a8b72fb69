// An 8000 x 6000 JPEG made by ImageMagick loads under the readers' default pixel limit;
// prints the decode time. Run by hand: build/bench/bench_jpeg_large
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "codecs/jpeg/jpegcodec.h"
#include "core/iebitmap.h"
#include "core/iepixellimit.h"
#include "core/ieprogress.h"
#include "io/ioparams.h"
#include "platform/rtl/classes.h"

// Makes an 8000 x 6000 gradient JPEG with ImageMagick, decodes it once from a file stream, and
// prints the pixel limit, whether it loaded, the bitmap size and the decode time. The exit code is
// 1 when the abort flag ends up set.
int main()
{
    const auto File = std::filesystem::temp_directory_path() / "folivant_bench_large.jpg";
    const std::string Make = "/usr/bin/convert -size 8000x6000 gradient:red-blue -quality 85 '" + File.string() + "'";
    // A missing or failing convert is reported as a skip with exit code 0.
    if (std::system(Make.c_str()) != 0) {
        std::printf("ImageMagick is missing: skipped\n");
        return 0;
    }
    TFileStream In(File.string(), fmOpenRead);
    TIEBitmap Bitmap;
    TIOParamsVals Params;
    std::atomic<bool> Abort{false};
    TIEProgressRecord Progress;
    // The abort flag set after the read is what this run reports as refused.
    Progress.AbortFlag = &Abort;
    const auto T0 = std::chrono::steady_clock::now();
    // Only this call is inside the timed span.
    ReadJPEGStream(In, nullptr, Bitmap, Params, Progress, {});
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
    std::filesystem::remove(File);
    std::printf("8000 x 6000 JPEG, limit %lld pixels: %s, %d x %d in %.3f s\n",
                static_cast<long long>(IEMaxImagePixels.load()), Abort ? "refused" : "loaded", Bitmap.GetWidth(),
                Bitmap.GetHeight(), Seconds);
    return Abort ? 1 : 0;
}
