// The raw container stream "TIEBITMAPRAW": a byte-exact little-endian dump of a TIEBitmap
// with its palette, display settings, rows (with their alignment bytes) and alpha channel.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "core/ieaccessscope.h"
#include "core/iebitmap.h"
#include "core/iesizes.h"
#include "platform/rtl/byteorder.h"
#include "platform/rtl/classes.h"

namespace {

constexpr char kMagic[12] = {'T', 'I', 'E', 'B', 'I', 'T', 'M', 'A', 'P', 'R', 'A', 'W'};

// Writes either into a caller's buffer (which has room for the whole dump) or to a stream.
class TRawSink {
public:
    TRawSink(uint8_t* buffer, TStream* stream) : buffer_(buffer), stream_(stream) {}
    void Bytes(const void* data, size_t count)
    {
        if (buffer_) {
            std::memcpy(buffer_, data, count);
            buffer_ += count;
        } else {
            const auto* p = static_cast<const uint8_t*>(data);
            while (count > 0) {
                const size_t piece = std::min<size_t>(count, 1u << 30);
                stream_->WriteBuffer(p, static_cast<Int64>(piece));
                p += piece;
                count -= piece;
            }
        }
    }
    void Byte(uint8_t v) { Bytes(&v, 1); }
    void Int32(int32_t v)
    {
        uint8_t b[4];
        PutLE32(b, static_cast<uint32_t>(v));
        Bytes(b, 4);
    }
    void Double(double v)
    {
        uint8_t b[8];
        PutLE64(b, std::bit_cast<uint64_t>(v));
        Bytes(b, 8);
    }
    // Grows a stream ahead of a large write (failures are of no consequence).
    void Reserve(int64_t newSize)
    {
        if (!stream_) return;
        try {
            stream_->SetSize(newSize);
        } catch (...) {
        }
    }
    TStream* Stream() const { return stream_; }

private:
    uint8_t* buffer_;
    TStream* stream_;
};

// Reads from a buffer or a stream; a stream that ends early makes ok() false.
class TRawSource {
public:
    TRawSource(const uint8_t* buffer, TStream* stream) : buffer_(buffer), stream_(stream) {}
    bool Bytes(void* data, size_t count)
    {
        if (buffer_) {
            std::memcpy(data, buffer_, count);
            buffer_ += count;
            return true;
        }
        auto* p = static_cast<uint8_t*>(data);
        while (count > 0) {
            const Integer piece = static_cast<Integer>(std::min<size_t>(count, 1u << 30));
            const Integer got = stream_->Read(p, piece);
            if (got <= 0) return ok_ = false;
            p += got;
            count -= static_cast<size_t>(got);
        }
        return ok_;
    }
    uint8_t Byte()
    {
        uint8_t v = 0;
        Bytes(&v, 1);
        return v;
    }
    int32_t Int32()
    {
        uint8_t b[4] = {};
        Bytes(b, 4);
        return static_cast<int32_t>(GetLE32(b));
    }
    double Double()
    {
        uint8_t b[8] = {};
        Bytes(b, 8);
        return std::bit_cast<double>(GetLE64(b));
    }
    bool ok() const { return ok_; }

private:
    const uint8_t* buffer_;
    TStream* stream_;
    bool ok_ = true;
};

// The image's rows as they lie in memory, alignment bytes included.
void WriteRows(TRawSink& out, TIEBitmap* image)
{
    TIEAccessScope reading(image, iedRead);
    const auto rowLength = static_cast<size_t>(image->GetRowLength());
    for (int32_t y = 0; y < image->GetHeight(); ++y) out.Bytes(image->GetScanline(y), rowLength);
}

// Rows stored with storedLength bytes each go into rows of the image's own length; the
// shorter of the two is copied and the rest of a longer stored row is skipped.
bool ReadRows(TRawSource& in, TIEBitmap* image, int32_t height, int32_t storedLength)
{
    TIEAccessScope writing(image, iedWrite);
    const int32_t rowLength = image->GetRowLength();
    std::vector<uint8_t> row(static_cast<size_t>(std::max(storedLength, 0)));
    for (int32_t y = 0; y < height; ++y) {
        if (storedLength == rowLength) {
            if (!in.Bytes(image->GetScanline(y), static_cast<size_t>(rowLength))) return false;
            continue;
        }
        if (!in.Bytes(row.data(), row.size())) return false;
        std::memcpy(image->GetScanline(y), row.data(), static_cast<size_t>(std::min(storedLength, rowLength)));
    }
    return true;
}

}  // namespace

void TIEBitmap::SaveRawToStream(void* Buffer, TStream* Stream)
{
    if (!Buffer && !Stream) return;
    TRawSink out(static_cast<uint8_t*>(Buffer), Buffer ? nullptr : Stream);
    const int32_t width = GetWidth(), height = GetHeight();
    const int32_t rowLength = GetRowLength();

    out.Bytes(kMagic, sizeof kMagic);
    out.Int32(0);
    out.Int32(PaletteLength);
    if (PaletteLength > 0) out.Bytes(Palette.get(), static_cast<size_t>(PaletteLength) * 3);
    out.Int32(width);
    out.Int32(height);
    out.Byte(GetPixelFormat());
    out.Byte(AlphaFull ? 1 : 0);
    out.Int32(PaletteUsed);
    out.Double(DisplayRangeMin);
    out.Double(DisplayRangeMax);
    out.Int32(DisplayOffsetRed);
    out.Int32(DisplayOffsetGreen);
    out.Int32(DisplayOffsetBlue);
    out.Int32(DisplayOffsetSpare);
    out.Byte(DisplayAdjust ? 1 : 0);
    out.Int32(DisplayContrast);
    out.Int32(RowAlignment);

    const int64_t rowBytes = static_cast<int64_t>(rowLength) * height;
    if (out.Stream() && out.Stream()->Position() + rowBytes > out.Stream()->Size())
        out.Reserve(out.Stream()->Position() + rowBytes);
    WriteRows(out, this);

    const bool hasAlpha = HasAlphaBitmap();
    out.Byte(hasAlpha ? 1 : 0);
    if (!hasAlpha) return;
    TIEBitmap* alpha = AlphaBitmap.get();
    const int32_t alphaLength = alpha->GetRowLength();
    if (out.Stream()) out.Reserve(out.Stream()->Size() + static_cast<int64_t>(alphaLength) * alpha->GetHeight());
    WriteRows(out, alpha);
    out.Byte(alpha->AlphaFull ? 1 : 0);
}

bool TIEBitmap::LoadRawFromStream(void* Buffer, TStream* Stream)
{
    if (!Buffer && !Stream) return false;
    TRawSource in(static_cast<const uint8_t*>(Buffer), Buffer ? nullptr : Stream);
    char magic[12] = {};
    if (!in.Bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return false;
    // From here on a dump that ends early or holds impossible values leaves an empty image.
    auto fail = [this]() {
        ReleaseImage(true);
        return false;
    };
    const int32_t version = in.Int32();
    if (!in.ok()) return fail();
    if (version < 0) return false;
    const int32_t paletteCount = in.Int32();
    if (!in.ok() || paletteCount < 0 || paletteCount > 65536) return fail();
    std::vector<TIERGBPixel> palette(static_cast<size_t>(paletteCount));
    if (paletteCount > 0 && !in.Bytes(palette.data(), palette.size() * 3)) return fail();
    const int32_t width = in.Int32();
    const int32_t height = in.Int32();
    const uint8_t format = in.Byte();
    const uint8_t alphaFull = in.Byte();
    const int32_t paletteUsed = in.Int32();
    const double rangeMin = in.Double();
    const double rangeMax = in.Double();
    const int32_t offsetRed = in.Int32();
    const int32_t offsetGreen = in.Int32();
    const int32_t offsetBlue = in.Int32();
    const int32_t offsetSpare = in.Int32();
    const uint8_t displayAdjust = in.Byte();
    const int32_t contrast = in.Int32();
    const int32_t alignment = in.Int32();
    if (!in.ok() || width < 0 || height < 0 || format > ie32RGB || alignment <= 0 || alignment % 8 != 0)
        return fail();

    SetRowAlignment(alignment);
    if (!Allocate(width, height, static_cast<TIEPixelFormat>(format))) return fail();
    const int32_t count = std::min(paletteCount, PaletteLength);
    for (int32_t i = 0; i < count; ++i) Palette[i] = palette[i];
    AlphaFull = alphaFull != 0;
    PaletteUsed = paletteUsed;
    DisplayRangeMin = rangeMin;
    DisplayRangeMax = rangeMax;
    DisplayOffsetRed = offsetRed;
    DisplayOffsetGreen = offsetGreen;
    DisplayOffsetBlue = offsetBlue;
    DisplayOffsetSpare = offsetSpare;
    DisplayAdjust = displayAdjust != 0;
    DisplayContrast = contrast;

    // Rows are read with the length they were stored with, whatever this image's alignment.
    const int32_t storedLength = CalcRowLength(width, IEBitsPerPixel[format], alignment);
    if (!ReadRows(in, this, height, storedLength)) return fail();

    const uint8_t hasAlpha = in.Byte();
    if (!in.ok()) return fail();
    if (hasAlpha) {
        TIEBitmap* alpha = GetAlphaBitmap();
        if (!alpha) return fail();
        const bool alphaRead = ReadRows(in, alpha, height, alpha->GetRowLength());
        alpha->ReleaseFileRows();
        const uint8_t alphaFullByte = in.Byte();
        if (!alphaRead || !in.ok()) return fail();
        alpha->AlphaFull = alphaFullByte != 0;
    } else {
        RemoveAlpha(false, 0);
    }
    ReleaseFileRows();
    return true;
}
