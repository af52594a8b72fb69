/*
 * Provides the shared helpers for the JPEG and PNG tests: synthetic bitmaps, PPM/PGM files, pixel
 * comparisons, memory streams and the ImageMagick tools. An ie24RGB scanline stores each pixel as
 * blue, green, red, and PixelOf reorders it to R, G, B. WritePPM and MeanDifference read bitmaps
 * only through PixelOf, while a Raster keeps bytes in file order, R, G, B, so ReadPNM output
 * compares directly. StreamOf and BytesOf move bytes into and out of a TMemoryStream.
 */
#include "tests/codecs/jpeg_png_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/support/support.h"

namespace jpegpng {

std::unique_ptr<TIEBitmap> SmoothImage(int32_t W, int32_t H)
{
    auto B = std::make_unique<TIEBitmap>(W, H, ie24RGB);
    for (int32_t Y = 0; Y < H; ++Y) {
        auto* Row = static_cast<uint8_t*>(B->GetScanline(Y));
        for (int32_t X = 0; X < W; ++X) {
            // The max guards a one-pixel width against division by zero. With W = 19, X runs from
            // 0 to 18 and red goes from 0 to 255.
            Row[3 * X + 2] = static_cast<uint8_t>(X * 255 / std::max(W - 1, 1));
            Row[3 * X + 1] = static_cast<uint8_t>(Y * 255 / std::max(H - 1, 1));
            // Blue follows X + Y over its largest value, W + H - 2, so it is 0 at the top left and
            // 255 at the bottom right.
            Row[3 * X + 0] = static_cast<uint8_t>((X + Y) * 255 / std::max(W + H - 2, 1));
        }
    }
    return B;
}

RGB PixelOf(TIEBitmap& Bitmap, int32_t X, int32_t Y)
{
    const auto* Row = static_cast<const uint8_t*>(Bitmap.GetScanline(Y));
    return {Row[3 * X + 2], Row[3 * X + 1], Row[3 * X]};
}

void WritePPM(const std::string& Path, TIEBitmap& Bitmap)
{
    std::ofstream Out(Path, std::ios::binary);
    // Binary P6 header with a maximum sample value of 255, followed by three bytes per pixel, row
    // by row.
    Out << "P6\n" << Bitmap.GetWidth() << " " << Bitmap.GetHeight() << "\n255\n";
    for (int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y)
        for (int32_t X = 0; X < Bitmap.GetWidth(); ++X) {
            const RGB C = PixelOf(Bitmap, X, Y);
            const char P[3] = {static_cast<char>(C.R), static_cast<char>(C.G), static_cast<char>(C.B)};
            Out.write(P, 3);
        }
}

RGB Raster::At(int32_t X, int32_t Y) const
{
    // Row-major offset with three bytes per pixel. For example, (2, 1) in a 4-wide raster starts
    // at (1 * 4 + 2) * 3 = 18.
    const size_t I = (static_cast<size_t>(Y) * Width + X) * 3;
    return {Pixels[I], Pixels[I + 1], Pixels[I + 2]};
}

Raster ReadPNM(const std::string& Path)
{
    std::ifstream In(Path, std::ios::binary);
    std::string Magic;
    int W = 0, H = 0, Max = 0;
    In >> Magic >> W >> H >> Max;
    // Skips the single whitespace byte after the maximum value, so the binary samples start at the
    // next read.
    In.get();
    Raster R;
    R.Width = W;
    R.Height = H;
    const size_t N = static_cast<size_t>(W) * H;
    if (Magic == "P5") {
        std::vector<uint8_t> G(N);
        In.read(reinterpret_cast<char*>(G.data()), static_cast<std::streamsize>(N));
        // Each grey sample of a P5 file becomes an equal R, G, B triple.
        for (uint8_t V : G) R.Pixels.insert(R.Pixels.end(), {V, V, V});
    } else {
        R.Pixels.resize(N * 3);
        In.read(reinterpret_cast<char*>(R.Pixels.data()), static_cast<std::streamsize>(N * 3));
    }
    return R;
}

double MeanDifference(TIEBitmap& Bitmap, const Raster& Expected)
{
    EXPECT_EQ(Bitmap.GetWidth(), Expected.Width);
    EXPECT_EQ(Bitmap.GetHeight(), Expected.Height);
    // A size mismatch is already reported above. The huge value makes any tolerance check fail
    // without reading out of range.
    if (Bitmap.GetWidth() != Expected.Width || Bitmap.GetHeight() != Expected.Height) return 1e9;
    double Sum = 0;
    for (int32_t Y = 0; Y < Expected.Height; ++Y)
        for (int32_t X = 0; X < Expected.Width; ++X) {
            const RGB A = PixelOf(Bitmap, X, Y), B = Expected.At(X, Y);
            Sum += std::abs(A.R - B.R) + std::abs(A.G - B.G) + std::abs(A.B - B.B);
        }
    // Mean over every channel of every pixel. For example, a 2 x 2 image with one channel off by 3
    // in each pixel gives 12 / 12 = 1.
    return Sum / (3.0 * Expected.Width * Expected.Height);
}

double MeanDifference(TIEBitmap& A, TIEBitmap& B)
{
    // Copies B into a Raster so that both overloads share one comparison.
    Raster R;
    R.Width = B.GetWidth();
    R.Height = B.GetHeight();
    for (int32_t Y = 0; Y < R.Height; ++Y)
        for (int32_t X = 0; X < R.Width; ++X) {
            const RGB C = PixelOf(B, X, Y);
            R.Pixels.insert(R.Pixels.end(), {uint8_t(C.R), uint8_t(C.G), uint8_t(C.B)});
        }
    return MeanDifference(A, R);
}

std::unique_ptr<TMemoryStream> StreamOf(const std::vector<uint8_t>& Bytes)
{
    auto S = std::make_unique<TMemoryStream>();
    // An empty buffer writes nothing. Rewinding afterwards leaves the reader at byte 0 either way.
    if (!Bytes.empty()) S->WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
    S->SetPosition(0);
    return S;
}

std::vector<uint8_t> BytesOf(TMemoryStream& Stream)
{
    const auto* P = static_cast<const uint8_t*>(Stream.Memory());
    // Copies the whole stream from its memory, whatever the current position is.
    return std::vector<uint8_t>(P, P + Stream.Size());
}

void Convert(const std::string& Arguments)
{
    const auto R = testsupport::RunTool("/usr/bin/convert " + Arguments);
    // Being an ASSERT in a helper, it ends only this function; the calling test goes on.
    ASSERT_EQ(R.exitCode, 0) << Arguments << "\n" << R.output;
}

std::string Identify(const std::string& Format, const std::string& Path)
{
    const auto R = testsupport::RunTool("/usr/bin/identify -format " + testsupport::ShellQuote(Format) + " " +
                                        testsupport::ShellQuote(Path));
    EXPECT_EQ(R.exitCode, 0) << R.output;
    return R.output;
}

}  // namespace jpegpng
