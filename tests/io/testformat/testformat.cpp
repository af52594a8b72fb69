/*
 * Implements the test format's reader, parameter reader, content test and a builder for matching
 * files. ReadTest and ReadTestParams both start with ReadHeader, which checks the four-byte tag
 * and decodes the two little-endian sizes into the parameters. ReadTest then allocates a 24-bit
 * bitmap and copies one grey byte into all three channels of each pixel, stepping progress once
 * per row. IsTestStream only peeks at the tag and rewinds. RegisterTestFormat adds TestFormatRow
 * at most once, and TestFormatBytes produces input that ReadTest accepts.
 */
#include "tests/io/testformat/testformat.h"

#include <cstring>
#include <mutex>

#include "core/iebitmap.h"
#include "core/ieprogress.h"
#include "io/ioparams.h"

namespace {

// A short read or a wrong tag aborts the progress record and returns false, leaving Params
// unchanged. Size bytes 03 01 decode as 3 | 1 << 8 = 259.
bool ReadHeader(TStream& Stream, TIOParamsVals& Params, TIEProgressRecord& Progress)
{
    uint8_t head[8];
    if (Stream.Read(head, 8) != 8 || std::memcmp(head, "TST1", 4) != 0) {
        Progress.Abort();
        return false;
    }
    Params.Width = head[4] | head[5] << 8;
    Params.Height = head[6] | head[7] << 8;
    return true;
}

void ReadTestParams(TStream& Stream, TIEBitmap&, TIOParamsVals& Params, TIEProgressRecord& Progress)
{
    // The header result is ignored here, so on bad data the abort flag set by ReadHeader is the
    // only sign of failure.
    ReadHeader(Stream, Params, Progress);
}

void ReadTest(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TIEProgressRecord& Progress,
              std::unique_ptr<TIEMask>&)
{
    if (!ReadHeader(Stream, Params, Progress)) return;
    const int32_t w = Params.Width, h = Params.Height;
    // A zero width or height counts as bad data and aborts instead of producing an empty bitmap.
    if (w == 0 || h == 0 || !Bitmap.Allocate(w, h, ie24RGB)) {
        Progress.Abort();
        return;
    }
    Progress.Start(h);
    std::vector<uint8_t> row(static_cast<size_t>(w));
    // The loop also stops once Aborting() reports true, and rows from there on stay unwritten.
    for (int32_t y = 0; y < h && !Progress.Aborting(); ++y) {
        // A row shorter than the width aborts at once, so a truncated file never yields a partly
        // read image without the abort flag.
        if (Stream.Read(row.data(), w) != w) {
            Progress.Abort();
            return;
        }
        auto* out = static_cast<uint8_t*>(Bitmap.GetScanline(y));
        for (int32_t x = 0; x < w; ++x) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = row[x];
        Progress.Step();
    }
}

bool IsTestStream(TStream& Stream)
{
    const int64_t start = Stream.Position();
    uint8_t b[4] = {};
    const bool yes = Stream.Read(b, 4) == 4 && std::memcmp(b, "TST1", 4) == 0;
    // The position is restored on success and on failure, so the reader that follows starts where
    // the content test began.
    Stream.SetPosition(start);
    return yes;
}

}  // namespace

constinit const TIEFormatRow TestFormatRow{.Code = kTestFormat,
                                           .FullName = "Test grey",
                                           .Extensions = "TST",
                                           .ContentTest = IsTestStream,
                                           .Read = ReadTest,
                                           .ReadParams = ReadTestParams};

void RegisterTestFormat()
{
    static std::once_flag once;
    // call_once makes repeated or concurrent calls register the row only once.
    std::call_once(once, [] { RegisterFormatRow(TestFormatRow); });
}

std::vector<uint8_t> TestFormatBytes(uint16_t Width, uint16_t Height)
{
    std::vector<uint8_t> b = {'T', 'S', 'T', '1'};
    for (const uint16_t v : {Width, Height}) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    }
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x) b.push_back(static_cast<uint8_t>((x * 7 + y * 13) & 0xFF));
    return b;
}
