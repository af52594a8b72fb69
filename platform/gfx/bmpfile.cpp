// BMP files for TBitmap.
#include <cstring>
#include <vector>

#include "platform/gfx/bitmap.h"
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

}  // namespace

void TBitmap::LoadFromStream(TStream& stream) {
    const Int64 start = stream.Position();
    uint8_t file[14];
    if (stream.Read(file, 14) != 14 || file[0] != 'B' || file[1] != 'M') throw EInvalidGraphic(kInvalid);
    const uint32_t offBits = GetLE32(file + 10);
    uint8_t size4[4];
    if (stream.Read(size4, 4) != 4) throw EInvalidGraphic(kInvalid);
    const uint32_t headerSize = GetLE32(size4);
    if (headerSize < 40 || headerSize > 4096) throw EInvalidGraphic(kInvalid);
    std::vector<uint8_t> header(headerSize);
    std::memcpy(header.data(), size4, 4);
    if (stream.Read(header.data() + 4, static_cast<Integer>(headerSize - 4)) != static_cast<Integer>(headerSize - 4))
        throw EInvalidGraphic(kInvalid);
    BITMAPINFO info;
    info.bmiHeader = ReadBitmapInfoHeader(header.data());
    const auto& h = info.bmiHeader;
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN || h.biPlanes != 1 || h.biWidth > 1 << 24 ||
        h.biHeight > 1 << 24 || h.biHeight < -(1 << 24))
        throw EInvalidGraphic(kInvalid);
    // Bit-field masks follow a 40-byte header; larger headers carry them inside.
    if (h.biCompression == BI_BITFIELDS) {
        uint8_t masks[12];
        if (headerSize >= 52) {
            std::memcpy(masks, header.data() + 40, 12);
        } else if (stream.Read(masks, 12) != 12) {
            throw EInvalidGraphic(kInvalid);
        }
        for (int i = 0; i < 3; ++i) {
            TRGBQuad q;
            std::memcpy(&q, masks + 4 * i, 4);
            info.bmiColors.push_back(q);
        }
    } else if (h.biBitCount <= 8) {
        const uint32_t count = h.biClrUsed ? std::min<uint32_t>(h.biClrUsed, 1u << h.biBitCount) : 1u << h.biBitCount;
        info.bmiColors.resize(count);
        if (stream.Read(info.bmiColors.data(), static_cast<Integer>(4 * count)) != static_cast<Integer>(4 * count))
            throw EInvalidGraphic(kInvalid);
        for (auto& q : info.bmiColors) q.rgbReserved = 0;
    }
    const int64_t row = SurfaceRowLength(h.biWidth, h.biBitCount);
    const int64_t bytes = row * (h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight);
    if (offBits) stream.SetPosition(start + offBits);
    if (bytes > stream.Size() - stream.Position()) throw EInvalidGraphic(kInvalid);
    std::vector<uint8_t> bits(static_cast<size_t>(bytes));
    stream.ReadBuffer(bits.data(), bytes);
    auto s = SurfaceFromDIB(info, bits.data(), bits.size());
    if (!s) throw EInvalidGraphic(kInvalid);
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
    PutLE32(file + 2, offBits + image);
    PutLE32(file + 10, offBits);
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
        PutLE32(masks, 0xF800);
        PutLE32(masks + 4, 0x07E0);
        PutLE32(masks + 8, 0x001F);
        stream.WriteBuffer(masks, 12);
    } else if (colors) {
        stream.WriteBuffer(s.ColorTable().data(), tableBytes);
    }
    if (image) stream.WriteBuffer(s.Bits(), image);
}
