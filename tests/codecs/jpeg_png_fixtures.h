// Images, files and comparisons shared by the JPEG and PNG codec tests.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/iebitmap.h"
#include "core/ieprogress.h"
#include "io/ioparams.h"
#include "platform/rtl/classes.h"

namespace jpegpng {

// A smooth 24-bit picture (JPEG keeps it within a few levels): red across, green down,
// blue along the diagonal.
std::unique_ptr<TIEBitmap> SmoothImage(int32_t W, int32_t H);
// Pixel (x, y) of an ie24RGB bitmap as R, G, B.
struct RGB {
    int R = 0, G = 0, B = 0;
};
RGB PixelOf(TIEBitmap& Bitmap, int32_t X, int32_t Y);

// Binary PPM (P6) of an ie24RGB bitmap, and the pixels of a P6/P5 file as R, G, B.
void WritePPM(const std::string& Path, TIEBitmap& Bitmap);
struct Raster {
    int32_t Width = 0, Height = 0;
    std::vector<uint8_t> Pixels;  // R, G, B
    RGB At(int32_t X, int32_t Y) const;
};
Raster ReadPNM(const std::string& Path);

// Mean absolute difference per channel between a bitmap and the expected colours.
double MeanDifference(TIEBitmap& Bitmap, const Raster& Expected);
double MeanDifference(TIEBitmap& A, TIEBitmap& B);

// A memory stream holding a file's bytes (or the given bytes), at position 0.
std::unique_ptr<TMemoryStream> StreamOf(const std::vector<uint8_t>& Bytes);
std::vector<uint8_t> BytesOf(TMemoryStream& Stream);

// A progress record with its own abort flag.
struct Progress {
    std::atomic<bool> Aborted{false};
    TIEProgressRecord Record;
    Progress() { Record.AbortFlag = &Aborted; }
};

// Runs /usr/bin/convert with Arguments; fails the test on error.
void Convert(const std::string& Arguments);
// /usr/bin/identify -format Format on Path.
std::string Identify(const std::string& Format, const std::string& Path);

}  // namespace jpegpng
