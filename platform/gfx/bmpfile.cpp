// BMP files for TBitmap.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/dib.h"
#include "platform/gfx/gfxerrors.h"
#include "platform/rtl/byteorder.h"

namespace {

constexpr const char* kInvalid = "Bitmap image is not valid";

TPixelFormat FormatOf(const TSurface& s) {
    switch (s.Depth()) {
        case sd1: return pf1bit;
        case sd4: return pf4bit;
        case sd8: return pf8bit;
        case sd555: return pf15bit;
        case sd565: return pf16bit;
        case sd24: return pf24bit;
        case sd32: return pf32bit;
    }
    return pf24bit;
}

void Check(bool valid) {
    if (!valid) throw EInvalidGraphic(kInvalid);
}

void ReadExactly(TStream& stream, void* data, Int64 count) {
    if (count > 0) Check(stream.Read(data, static_cast<Integer>(count)) == count);
}

// Widest and highest picture taken: 2^24 pixels a side.
constexpr int32_t kMaxSide = 1 << 24;

// Sizes, planes, depth and compression this reader decodes; nothing is computed from
// a header that fails here.
bool Decodable(const BITMAPINFOHEADER& h) {
    const uint16_t b = h.biBitCount;
    const bool depth = b == 1 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32;
    const bool compression = h.biCompression == BI_RGB || (h.biCompression == BI_BITFIELDS && (b == 16 || b == 32));
    return depth && compression && h.biPlanes == 1 && h.biWidth > 0 && h.biWidth <= kMaxSide && h.biHeight != 0 &&
           h.biHeight >= -kMaxSide && h.biHeight <= kMaxSide;
}

// The information header, 40 to 4096 bytes as its first four say; the stream is left
// behind it.
std::vector<uint8_t> ReadInfoHeader(TStream& stream) {
    uint8_t size4[4];
    ReadExactly(stream, size4, 4);
    const uint32_t headerSize = GetLE<uint32_t>(size4);
    Check(headerSize >= 40 && headerSize <= 4096);
    std::vector<uint8_t> header(headerSize);
    std::memcpy(header.data(), size4, 4);
    ReadExactly(stream, header.data() + 4, headerSize - 4);
    return header;
}

// The three bit-field masks (after a 40-byte header, inside a larger one) as the first
// three table entries, or the colour table: 2^bits entries or as many as the header
// counts, of which those past 2^bits (and any table beside deeper pixels) are skipped.
void ReadColors(TStream& stream, const std::vector<uint8_t>& header, BITMAPINFO& info) {
    const auto& h = info.bmiHeader;
    if (h.biCompression == BI_BITFIELDS) {
        uint8_t masks[12];
        if (header.size() >= 52)
            std::memcpy(masks, header.data() + 40, 12);
        else
            ReadExactly(stream, masks, 12);
        for (int i = 0; i < 3; ++i) {
            TRGBQuad q;
            std::memcpy(&q, masks + 4 * i, 4);
            info.bmiColors.push_back(q);
        }
        return;
    }
    const uint32_t usable = h.biBitCount <= 8 ? 1u << h.biBitCount : 0;
    const int64_t stored = h.biClrUsed ? h.biClrUsed : usable;
    const int64_t kept = std::min<int64_t>(stored, usable);
    info.bmiColors.resize(static_cast<size_t>(kept));
    ReadExactly(stream, info.bmiColors.data(), 4 * kept);
    for (auto& q : info.bmiColors) q.rgbReserved = 0;
    if (stored > kept) stream.Seek(4 * (stored - kept), soCurrent);
}

}  // namespace

void TBitmap::LoadFromStream(TStream& stream) {
    const Int64 start = stream.Position();
    uint8_t file[14];
    ReadExactly(stream, file, 14);
    Check(file[0] == 'B' && file[1] == 'M');
    const uint32_t offBits = GetLE<uint32_t>(file + 10);
    const std::vector<uint8_t> header = ReadInfoHeader(stream);
    BITMAPINFO info;
    info.bmiHeader = ReadBitmapInfoHeader(header.data());
    const auto& h = info.bmiHeader;
    Check(Decodable(h));
    ReadColors(stream, header, info);
    // Both factors are bounded by Decodable: the product stays far inside 64 bits.
    const int64_t row = SurfaceRowLength(h.biWidth, h.biBitCount);
    const int64_t bytes = row * std::abs(static_cast<int64_t>(h.biHeight));
    if (offBits) stream.SetPosition(start + offBits);
    Check(bytes <= stream.Size() - stream.Position());
    std::vector<uint8_t> bits(static_cast<size_t>(bytes));
    stream.ReadBuffer(bits.data(), bytes);
    auto s = SurfaceFromDIB(info, bits.data(), bits.size());
    Check(s != nullptr);
    pixelFormat_ = FormatOf(*s);
    surface_ = std::move(*s);
    Changed();
}

void TBitmap::SaveToStream(TStream& stream) {
    const TSurface& s = surface_;
    const bool fields = s.Depth() == sd565;
    const uint32_t colors = static_cast<uint32_t>(s.ColorTable().size());
    const uint32_t tableBytes = fields ? 12 : 4 * colors;
    const uint32_t offBits = 14 + 40 + tableBytes;
    const auto image = static_cast<uint32_t>(s.ImageSize());
    uint8_t file[14] = {'B', 'M'};
    PutLE<uint32_t>(file + 2, offBits + image);
    PutLE<uint32_t>(file + 10, offBits);
    stream.WriteBuffer(file, 14);
    BITMAPINFOHEADER h;
    h.biWidth = s.Width();
    h.biHeight = s.Height();
    h.biBitCount = static_cast<uint16_t>(s.BitCount());
    h.biCompression = fields ? BI_BITFIELDS : BI_RGB;
    h.biSizeImage = image;
    h.biXPelsPerMeter = h.biYPelsPerMeter = 3780;  // 96 per inch
    h.biClrUsed = colors;
    uint8_t header[40];
    WriteBitmapInfoHeader(h, header);
    stream.WriteBuffer(header, 40);
    if (fields) {
        uint8_t masks[12];
        PutLE<uint32_t>(masks, 0xF800);
        PutLE<uint32_t>(masks + 4, 0x07E0);
        PutLE<uint32_t>(masks + 8, 0x001F);
        stream.WriteBuffer(masks, 12);
    } else if (colors) {
        stream.WriteBuffer(s.ColorTable().data(), tableBytes);
    }
    if (image) stream.WriteBuffer(s.Bits(), image);
}
