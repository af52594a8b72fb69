// Helpers of the BMP tests: reading and writing bitmaps through memory streams, PNM files
// as the independent source of expected pixels, and small bitmap files made by hand.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codecs/bmp/bmp.h"
#include "core/iebitmap.h"
#include "core/iemask.h"
#include "core/ieprogress.h"
#include "io/ioparams.h"
#include "platform/rtl/classes.h"
#include "tests/support/byteorder.h"

namespace bmptest {

struct TReadResult {
    std::unique_ptr<TIEBitmap> Bitmap = std::make_unique<TIEBitmap>();
    std::unique_ptr<TIOParamsVals> Params = std::make_unique<TIOParamsVals>();
    std::unique_ptr<TIEMask> Mask;
    bool Aborted = false;
    std::vector<int32_t> Percentages;  // what the progress callback saw
};

inline TReadResult ReadBytes(const std::vector<uint8_t>& bytes, bool native = false, bool ignoreAlpha = false,
                             bool preview = false, int32_t dataSize = 0)
{
    TReadResult r;
    r.Params->NativePixelFormat = native ? 1 : 0;
    TMemoryStream stream;
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    stream.SetPosition(0);
    std::atomic<bool> abort{false};
    TIEProgressRecord progress;
    progress.AbortFlag = &abort;
    progress.OnProgress = [&r](TObject*, int32_t per) { r.Percentages.push_back(per); };
    ReadBMPStream(&stream, r.Bitmap.get(), dataSize, *r.Params, progress, r.Mask,
                  {.Preview = preview, .IgnoreAlpha = ignoreAlpha});
    r.Aborted = abort;
    return r;
}

inline std::vector<uint8_t> WriteBytes(TIEBitmap& bitmap, TIOParamsVals& params, bool withAlpha = false,
                                       bool* aborted = nullptr)
{
    TMemoryStream stream;
    std::atomic<bool> abort{false};
    TIEProgressRecord progress;
    progress.AbortFlag = &abort;
    WriteBMPStream(&stream, &bitmap, params, progress, {.WithAlpha = withAlpha});
    if (aborted) *aborted = abort;
    const auto* p = static_cast<const uint8_t*>(stream.Memory());
    return {p, p + stream.Size()};
}

// A PNM image (P5, P6 or P7 with 8-bit samples): Channels bytes per pixel, top row first.
struct TPNM {
    int32_t Width = 0, Height = 0, Channels = 0;
    std::vector<uint8_t> Data;
    const uint8_t* Pixel(int32_t x, int32_t y) const { return &Data[(size_t(y) * Width + x) * Channels]; }
};

TPNM ParsePNM(const std::vector<uint8_t>& file);
std::vector<uint8_t> MakePNM(const TPNM& image);

// Little-endian builders for hand-made files.
using testsupport::AppendLE16;
using testsupport::AppendLE32;
using testsupport::LE16At;
using testsupport::LE32At;
using testsupport::SetLE32;

// A bitmap file with a 40-byte header: the given table (blue, green, red, 0 each), then
// the pixel data exactly as given.
std::vector<uint8_t> MakeBMP(int32_t width, int32_t height, int32_t bits, uint32_t compression,
                             const std::vector<uint32_t>& table, const std::vector<uint8_t>& pixels,
                             uint32_t colorsUsed = 0);

// Flips the stored rows of an uncompressed file and negates its height: the same picture
// stored top row first.
std::vector<uint8_t> MakeTopDown(const std::vector<uint8_t>& bottomUp);

}  // namespace bmptest
