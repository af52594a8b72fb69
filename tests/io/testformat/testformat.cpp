#include "tests/io/testformat/testformat.h"

#include <cstring>
#include <mutex>

#include "core/iebitmap.h"
#include "io/ieprogress.h"
#include "io/ioparams.h"

namespace {

bool ReadHeader(TStream& s, TIOParamsVals& params, TIEProgressRecord& progress)
{
    uint8_t head[8];
    if (s.Read(head, 8) != 8 || std::memcmp(head, "TST1", 4) != 0) {
        progress.Abort();
        return false;
    }
    params.Width = head[4] | head[5] << 8;
    params.Height = head[6] | head[7] << 8;
    return true;
}

void ReadTestParams(TStream& s, TIEBitmap&, TIOParamsVals& params, TIEProgressRecord& progress)
{
    ReadHeader(s, params, progress);
}

void ReadTest(TStream& s, TIEBitmap& bitmap, TIOParamsVals& params, TIEProgressRecord& progress,
              std::unique_ptr<TIEMask>&)
{
    if (!ReadHeader(s, params, progress)) return;
    const int32_t w = params.Width, h = params.Height;
    if (w == 0 || h == 0 || !bitmap.Allocate(w, h, ie24RGB)) {
        progress.Abort();
        return;
    }
    progress.Start(h);
    std::vector<uint8_t> row(static_cast<size_t>(w));
    for (int32_t y = 0; y < h && !progress.Aborting(); ++y) {
        if (s.Read(row.data(), w) != w) {
            progress.Abort();
            return;
        }
        auto* out = static_cast<uint8_t*>(bitmap.GetScanline(y));
        for (int32_t x = 0; x < w; ++x) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = row[x];
        progress.Step();
    }
}

bool IsTestStream(TStream& s)
{
    const int64_t start = s.Position();
    uint8_t b[4] = {};
    const bool yes = s.Read(b, 4) == 4 && std::memcmp(b, "TST1", 4) == 0;
    s.SetPosition(start);
    return yes;
}

}  // namespace

constinit const TIEFormatRow TestFormatRow{
    .Code = kTestFormat, .FullName = "Test grey", .Extensions = "TST",
    .ContentTest = IsTestStream, .Read = ReadTest, .ReadParams = ReadTestParams};

void RegisterTestFormat()
{
    static std::once_flag once;
    std::call_once(once, [] { RegisterFormatRow(TestFormatRow); });
}

std::vector<uint8_t> TestFormatBytes(uint16_t width, uint16_t height)
{
    std::vector<uint8_t> b = {'T', 'S', 'T', '1', static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                              static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8)};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) b.push_back(static_cast<uint8_t>((x * 7 + y * 13) & 0xFF));
    return b;
}
