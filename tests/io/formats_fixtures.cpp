/*
 * Builds test pictures from a colour formula, writes them as binary PPM, has ImageMagick convert
 * that PPM into the target format, and measures how far a loaded bitmap or raster strays from the
 * formula. ConvertPicture always writes source.ppm into WorkDir first, replacing any earlier one,
 * and then runs convert on it. Both MaxDifference overloads call the same ColorFn again for every
 * pixel, so a picture can be compared without being stored.
 */
#include "tests/io/formats_fixtures.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "core/iebitmap.h"
#include "core/iepixelhelpers.h"
#include "tests/support/support.h"

namespace formatstest {

ColorFn Smooth(int32_t Seed)
{
    // Gentle ramps without jumps (for pictures up to 37 x 23 and seeds up to 6), set
    // apart by at least 10 levels per channel from one seed to the next.
    return [Seed](int32_t X, int32_t Y) {
        // Worked at the largest corner (36, 22) with Seed 6: red 20 + 144 + 72 = 236, green 30 +
        // 110 + 60 = 200, blue 230 - 72 - 44 - 72 = 42, all within a byte.
        return pdftest::RGB{static_cast<uint8_t>(20 + 4 * X + 12 * Seed), static_cast<uint8_t>(30 + 5 * Y + 10 * Seed),
                            static_cast<uint8_t>(230 - 2 * X - 2 * Y - 12 * Seed)};
    };
}

void WritePPM(const std::string& Path, int32_t W, int32_t H, const ColorFn& Color)
{
    std::ofstream out(Path, std::ios::binary);
    // The PPM header gives the size and a maximum of 255, so each channel is one byte, written R,
    // G, B per pixel.
    out << "P6\n" << W << " " << H << "\n255\n";
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const pdftest::RGB c = Color(x, y);
            out.put(static_cast<char>(c.R)).put(static_cast<char>(c.G)).put(static_cast<char>(c.B));
        }
}

bool ConvertPicture(const std::string& WorkDir, const std::string& Target, int32_t W, int32_t H,
                    const ColorFn& Color)
{
    const std::string ppm = WorkDir + "/source.ppm";
    WritePPM(ppm, W, H, Color);
    const auto r = testsupport::RunTool(testsupport::ToolPath("convert") + " " + testsupport::ShellQuote(ppm) +
                                        " -quality 95 " + testsupport::ShellQuote(Target));
    // Only the exit code of convert is checked; the tool's output is not looked at.
    return r.exitCode == 0;
}

int32_t MaxDifference(TIEBitmap& Bitmap, int32_t W, int32_t H, const ColorFn& Color)
{
    // 1000 is above any channel difference (at most 255), so a size mismatch can never pass a
    // tolerance check.
    if (Bitmap.GetWidth() != W || Bitmap.GetHeight() != H) return 1000;
    int32_t worst = 0;
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const TIERGBPixel p = Bitmap.GetPixelRGB(x, y);
            const pdftest::RGB c = Color(x, y);
            worst = std::max({worst, std::abs(p.r - c.R), std::abs(p.g - c.G), std::abs(p.b - c.B)});
        }
    return worst;
}

int32_t MaxDifference(const pdftest::Raster& Raster, int32_t W, int32_t H, const ColorFn& Color)
{
    if (Raster.Width != W || Raster.Height != H) return 1000;
    int32_t worst = 0;
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const pdftest::RGB p = Raster.At(x, y);
            const pdftest::RGB c = Color(x, y);
            worst = std::max({worst, std::abs(p.R - c.R), std::abs(p.G - c.G), std::abs(p.B - c.B)});
        }
    return worst;
}

}  // namespace formatstest
