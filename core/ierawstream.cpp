// The raw container stream "TIEBITMAPRAW": a byte-exact little-endian dump of a TIEBitmap
// with its palette, display settings, rows (with their alignment bytes) and alpha channel.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "core/ieaccessscope.h"
#include "core/iebitmap.h"
#include "core/iepixellimit.h"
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
        PutLE<uint32_t>(b, static_cast<uint32_t>(v));
        Bytes(b, 4);
    }
    void Double(double v)
    {
        uint8_t b[8];
        PutLE<uint64_t>(b, std::bit_cast<uint64_t>(v));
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

// Reads from a caller's buffer of known length or from a stream; a source that ends
// early makes ok() false.
class TRawSource {
public:
    TRawSource(const uint8_t* buffer, size_t length) : buffer_(buffer), left_(length) {}
    explicit TRawSource(TStream* stream) : stream_(stream) {}
    bool Bytes(void* data, size_t count)
    {
        if (!ok_) return false;
        if (!stream_) {
            if (count > left_) return ok_ = false;
            if (count > 0) std::memcpy(data, buffer_, count);
            buffer_ += count;
            left_ -= count;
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
        return true;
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
        return static_cast<int32_t>(GetLE<uint32_t>(b));
    }
    double Double()
    {
        uint8_t b[8] = {};
        Bytes(b, 8);
        return std::bit_cast<double>(GetLE<uint64_t>(b));
    }
    bool ok() const { return ok_; }
    // Bytes still to come, by the stream's own account of its size.
    uint64_t Left()
    {
        if (!stream_) return left_;
        const Int64 left = stream_->Size() - stream_->Position();
        return left > 0 ? static_cast<uint64_t>(left) : 0;
    }
    // The byte `offset` bytes ahead, leaving the position where it is; false when the
    // source ends before it.
    bool PeekByte(uint64_t offset, uint8_t& value)
    {
        if (offset >= Left()) return false;
        if (!stream_) {
            value = buffer_[offset];
            return true;
        }
        const Int64 here = stream_->Position();
        stream_->SetPosition(here + static_cast<Int64>(offset));
        const bool got = stream_->Read(&value, 1) == 1;
        stream_->SetPosition(here);
        return got;
    }

private:
    const uint8_t* buffer_ = nullptr;
    size_t left_ = 0;
    TStream* stream_ = nullptr;
    bool ok_ = true;
};

// Fields 2 to 15 of a dump, as stored.
struct TRawHeader {
    int32_t version = 0;
    std::vector<TIERGBPixel> palette;
    int32_t width = 0, height = 0;
    uint8_t format = ieNoFormat, alphaFull = 0;
    int32_t paletteUsed = 0;
    double rangeMin = 0, rangeMax = 0;
    int32_t offsets[4] = {};
    uint8_t displayAdjust = 0;
    int32_t contrast = 0, alignment = 0;
};

// Wider alignments than a memory page serve no layout and would only let a short header
// claim rows of gigabytes.
constexpr int32_t kMaxRowAlignment = 32768;

// An ie8p image holds 256 palette entries; other formats none.
constexpr int32_t kMaxPaletteCount = 256;

// False when the source ends within the header, the version is negative or the palette
// count is out of range (checked before the palette is read).
bool ReadHeader(TRawSource& in, TRawHeader& h)
{
    h.version = in.Int32();
    const int32_t paletteCount = in.Int32();
    if (!in.ok() || h.version < 0 || paletteCount < 0 || paletteCount > kMaxPaletteCount) return false;
    h.palette.resize(static_cast<size_t>(paletteCount));
    if (paletteCount > 0 && !in.Bytes(h.palette.data(), h.palette.size() * 3)) return false;
    h.width = in.Int32();
    h.height = in.Int32();
    h.format = in.Byte();
    h.alphaFull = in.Byte();
    h.paletteUsed = in.Int32();
    h.rangeMin = in.Double();
    h.rangeMax = in.Double();
    for (int32_t& offset : h.offsets) offset = in.Int32();
    h.displayAdjust = in.Byte();
    h.contrast = in.Int32();
    h.alignment = in.Int32();
    return in.ok();
}

// Stored lengths of the rows that follow the header.
struct TRawRows {
    int32_t rowLength = 0;
    bool hasAlpha = false;
    int32_t alphaRowLength = 0;
};

// False when the header describes no image, or one whose rows (and alpha rows) the
// source cannot hold: all of it is known before anything is allocated.
bool PlanRows(const TRawHeader& h, TRawSource& in, TRawRows& rows)
{
    if (h.format == ieNoFormat || h.format > ie32RGB || !IEImageSizeAllowed(h.width, h.height)) return false;
    if (h.alignment < 8 || h.alignment > kMaxRowAlignment || h.alignment % 8 != 0) return false;
    rows.rowLength = CalcRowLength(h.width, IEBitsPerPixel[h.format], h.alignment);
    int64_t rowBytes = 0;
    if (rows.rowLength <= 0 || !IECheckedMul(rows.rowLength, h.height, rowBytes)) return false;
    uint8_t hasAlpha = 0;
    if (!in.PeekByte(static_cast<uint64_t>(rowBytes), hasAlpha)) return false;
    rows.hasAlpha = hasAlpha != 0;
    if (!rows.hasAlpha) return true;
    // Alpha channels keep the default alignment; theirs is not stored.
    rows.alphaRowLength = CalcRowLength(h.width, IEBitsPerPixel[ie8g], IEDefaultRowAlignment);
    int64_t alphaBytes = 0;
    // The rows, the has-alpha byte, the alpha rows and their AlphaFull byte.
    return rows.alphaRowLength > 0 && IECheckedMul(rows.alphaRowLength, h.height, alphaBytes) &&
           static_cast<uint64_t>(rowBytes) + static_cast<uint64_t>(alphaBytes) + 2 <= in.Left();
}

void ApplySettings(TIEBitmap& image, const TRawHeader& h)
{
    const auto count = std::min(static_cast<int32_t>(h.palette.size()), image.PaletteLength);
    std::copy_n(h.palette.begin(), count, image.Palette.get());
    image.AlphaFull = h.alphaFull != 0;
    image.PaletteUsed = h.paletteUsed;
    image.DisplayRangeMin = h.rangeMin;
    image.DisplayRangeMax = h.rangeMax;
    image.DisplayOffsetRed = h.offsets[0];
    image.DisplayOffsetGreen = h.offsets[1];
    image.DisplayOffsetBlue = h.offsets[2];
    image.DisplayOffsetSpare = h.offsets[3];
    image.DisplayAdjust = h.displayAdjust != 0;
    image.DisplayContrast = h.contrast;
}

// The image's rows as they lie in memory, alignment bytes included.
void WriteRows(TRawSink& out, TIEBitmap& image)
{
    TIEAccessScope reading(&image, iedRead);
    const auto rowLength = static_cast<size_t>(image.GetRowLength());
    for (int32_t y = 0; y < image.GetHeight(); ++y) out.Bytes(image.GetScanline(y), rowLength);
}

// Rows stored with storedLength bytes each go into rows of the image's own length: the
// shorter of the two is copied, the rest of a longer stored row skipped and the rest of
// a longer image row cleared.
bool ReadRows(TRawSource& in, TIEBitmap& image, int32_t height, int32_t storedLength)
{
    const int32_t rowLength = image.GetRowLength();
    const auto common = static_cast<size_t>(std::min(storedLength, rowLength));
    std::vector<uint8_t> row(storedLength == rowLength ? 0 : static_cast<size_t>(storedLength));
    TIEAccessScope writing(&image, iedWrite);
    bool ok = true;
    for (int32_t y = 0; ok && y < height; ++y) {
        auto* target = static_cast<uint8_t*>(image.GetScanline(y));
        if (row.empty()) {
            ok = in.Bytes(target, static_cast<size_t>(rowLength));
            continue;
        }
        ok = in.Bytes(row.data(), row.size());
        std::memcpy(target, row.data(), common);
        std::memset(target + common, 0, static_cast<size_t>(rowLength) - common);
    }
    return ok;
}

// The has-alpha byte and, with it, the alpha rows and their AlphaFull byte.
bool ReadAlpha(TRawSource& in, TIEBitmap& image, int32_t height, const TRawRows& rows)
{
    in.Byte();  // already looked at by PlanRows
    if (!in.ok()) return false;
    if (!rows.hasAlpha) {
        image.RemoveAlpha(false, 0);
        return true;
    }
    TIEBitmap* alpha = image.GetAlphaBitmap();
    if (!alpha || alpha->IsEmpty()) return false;
    const bool read = ReadRows(in, *alpha, height, rows.alphaRowLength);
    alpha->ReleaseFileRows();
    const uint8_t alphaFull = in.Byte();
    if (!read || !in.ok()) return false;
    alpha->AlphaFull = alphaFull != 0;
    return true;
}

bool LoadRaw(TIEBitmap& image, TRawSource& in)
{
    char magic[12] = {};
    if (!in.Bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return false;
    TRawHeader h;
    TRawRows rows;
    if (!ReadHeader(in, h) || !PlanRows(h, in, rows)) return false;
    // An alpha channel has no alpha channel of its own.
    if (rows.hasAlpha && image.IsAlphaBitmap) return false;

    image.SetRowAlignment(h.alignment);
    bool ok = image.Allocate(h.width, h.height, static_cast<TIEPixelFormat>(h.format));
    if (ok) {
        ApplySettings(image, h);
        ok = ReadRows(in, image, h.height, rows.rowLength) && ReadAlpha(in, image, h.height, rows);
    }
    // Only a failed allocation or a stream shorter than its size gets here with ok unset.
    if (!ok) {
        image.ReleaseImage(true);
        return false;
    }
    image.ReleaseFileRows();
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
    WriteRows(out, *this);

    const bool hasAlpha = HasAlphaBitmap();
    out.Byte(hasAlpha ? 1 : 0);
    if (!hasAlpha) return;
    TIEBitmap* alpha = AlphaBitmap.get();
    const int32_t alphaLength = alpha->GetRowLength();
    if (out.Stream()) out.Reserve(out.Stream()->Size() + static_cast<int64_t>(alphaLength) * alpha->GetHeight());
    WriteRows(out, *alpha);
    out.Byte(alpha->AlphaFull ? 1 : 0);
}

bool TIEBitmap::LoadRawFromStream(TStream* Stream)
{
    if (!Stream) return false;
    TRawSource in(Stream);
    return LoadRaw(*this, in);
}

bool TIEBitmap::LoadRawFromStream(const void* Buffer, size_t Length)
{
    if (!Buffer) return false;
    TRawSource in(static_cast<const uint8_t*>(Buffer), Length);
    return LoadRaw(*this, in);
}
