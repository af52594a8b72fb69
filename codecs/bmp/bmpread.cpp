/*
 * Decodes one BMP image from a stream. ReadBMPStream reads the 14-byte file header (unless
 * NoFileHeader is set), peeks at the next header's size and reads either a 12-byte core header or
 * a longer information header into a TBMPInfo, together with the colour table and bit-field masks.
 * From that it fills IOParams. Unless only parameters are wanted, it checks the depth and
 * compression and how plausible the size is for the data at hand. It then allocates a 1-bit, 8-bit
 * indexed or 24-bit bitmap and hands it to TBMPDecoder, which converts stored rows or passes
 * run-length data on. Data that end early leave zeros and set BMPDataShort instead of failing.
 */
#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include "codecs/bmp/bmp.h"
#include "codecs/bmp/bmpformat.h"
#include "codecs/bmp/bmprle.h"
#include "core/iebitmap.h"
#include "core/iemask.h"
#include "core/iepixellimit.h"
#include "core/ieprogress.h"
#include "io/ioparams.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"

namespace {

// Images up to this many pixels are decoded whatever their data; larger ones need data
// in proportion, so that a few bytes cannot ask for gigabytes.
constexpr int64_t FreePixelAllowance = int64_t(1) << 22;

// Height is always stored positive; TopDown keeps the sign of the file's height. Colors stays
// empty when no table was read.
struct TBMPInfo {
    int64_t Width = 0, Height = 0;
    bool TopDown = false;
    int32_t Bits = 0;
    uint32_t Compression = 0;
    uint32_t ImageSize = 0;
    uint32_t Masks[3] = {0, 0, 0};
    std::vector<TIERGBPixel> Colors;
};

bool ReadExact(TStream* s, void* buffer, int64_t count)
{
    // A count of 0 or less succeeds without touching the stream.
    return count <= 0 || s->Read(buffer, static_cast<Integer>(count)) == count;
}

// Reads what there is, up to count bytes; the rest of the buffer becomes 0.
int64_t ReadAvailable(TStream* s, uint8_t* buffer, int64_t count)
{
    int64_t done = 0;
    while (done < count) {
        // Read takes an Integer count, so large requests go in pieces of at most 1 GiB; 3 GiB, for
        // example, takes three reads.
        const auto chunk = static_cast<Integer>(std::min<int64_t>(count - done, 1 << 30));
        const Integer n = s->Read(buffer + done, chunk);
        if (n <= 0) break;
        done += n;
    }
    std::memset(buffer + done, 0, static_cast<size_t>(count - done));
    return done;
}

int32_t DpiFromPixelsPerMetre(int32_t ppm, int32_t fallback)
{
    // Pixels per metre divided by 100 give pixels per centimetre, and times 2.54 give dots per
    // inch: 2835 becomes 72.009 and then 72. Zero, negative or tiny values fall back.
    const int64_t dpi = Round(static_cast<double>(ppm) / 100.0 * 2.54);
    return dpi > 0 ? static_cast<int32_t>(dpi) : fallback;
}

// The colour table of n entries of entrySize bytes (blue, green, red first).
void ReadColorTable(TStream* s, TBMPInfo& info, int64_t n, int32_t entrySize)
{
    // A table cut short by the stream keeps zero entries, which are black.
    std::vector<uint8_t> raw(static_cast<size_t>(n * entrySize));
    ReadAvailable(s, raw.data(), static_cast<int64_t>(raw.size()));
    info.Colors.resize(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) info.Colors[i] = {raw[i * entrySize], raw[i * entrySize + 1], raw[i * entrySize + 2]};
}

bool ReadCoreHeader(TStream* s, TBMPInfo& info, TIOParamsVals& params)
{
    uint8_t h[BMPCoreHeaderSize];
    if (!ReadExact(s, h, sizeof h)) return false;
    params.BMPVersion = BMPKindCore;
    // Core headers hold unsigned 16-bit sizes, so a core image cannot be top-down.
    info.Width = GetLE<uint16_t>(h + 4);
    info.Height = GetLE<uint16_t>(h + 6);
    info.Bits = GetLE<uint16_t>(h + 10);
    params.SetDpiX(DefaultImageDpiX);
    params.SetDpiY(DefaultImageDpiY);
    // Every depth up to 8 gets the full table: 8 bits gives 256 entries of 3 bytes, which is 768
    // bytes.
    if (info.Bits <= 8) ReadColorTable(s, info, int64_t(1) << info.Bits, 3);
    return true;
}

// Masks must end by dataStart (the pixel data's position, when the file gives it).
bool ReadInfoHeader(TStream* s, uint32_t size, TBMPInfo& info, TIOParamsVals& params, int64_t dataStart)
{
    // Zero-filled, so a header shorter than 64 bytes reads its missing fields as 0.
    uint8_t h[BMPInfoHeader2Size] = {};
    if (!ReadExact(s, h, std::min<uint32_t>(size, sizeof h))) return false;
    if (size > sizeof h) s->Seek(Int64(size - sizeof h), soCurrent);
    params.BMPVersion = size == 64 ? BMPKindInfo2 : size == 40 ? BMPKindInfo : BMPKindOther;
    const auto width = static_cast<int32_t>(GetLE<uint32_t>(h + 4));
    const auto height = static_cast<int32_t>(GetLE<uint32_t>(h + 8));
    // Any other negative height means the rows are stored top-down.
    if (width < 0 || height == INT32_MIN) return false;
    info.Width = width;
    info.TopDown = height < 0;
    info.Height = height < 0 ? -int64_t(height) : height;
    info.Bits = GetLE<uint16_t>(h + 14);
    info.Compression = GetLE<uint32_t>(h + 16);
    info.ImageSize = GetLE<uint32_t>(h + 20);
    params.SetDpiX(DpiFromPixelsPerMetre(static_cast<int32_t>(GetLE<uint32_t>(h + 24)), DefaultImageDpiX));
    params.SetDpiY(DpiFromPixelsPerMetre(static_cast<int32_t>(GetLE<uint32_t>(h + 28)), DefaultImageDpiY));
    uint32_t used = GetLE<uint32_t>(h + 32);
    // A count above 256 is treated as none given. Depths up to 8 then get their full table and
    // deeper images get none; deeper images with a count of 1 to 256 still have that table read,
    // which moves the stream on.
    if (used > 256) used = 0;
    if (used == 0 && info.Bits <= 8) used = 1u << info.Bits;
    if (used > 0) ReadColorTable(s, info, used, 4);
    if (info.Compression == BMPCompressionBitFields) {
        // Headers from 52 bytes on (but not the 64-byte one) hold the masks themselves.
        uint8_t m[12] = {};
        // Some writers leave the masks out altogether; then the pixels begin right here.
        if (size >= 52 && size != 64) std::memcpy(m, h + 40, sizeof m);
        else if (s->Position() + int64_t(sizeof m) <= dataStart) ReadAvailable(s, m, sizeof m);
        for (int i = 0; i < 3; ++i) info.Masks[i] = GetLE<uint32_t>(m + 4 * i);
    }
    return true;
}

// 16-bit pixels are reported as three 5-bit samples. Depths other than those listed leave the
// fields as they were.
void StoreSampleLayout(int32_t bits, TIOParamsVals& params)
{
    switch (bits) {
    case 1: case 4: case 8:
        params.BitsPerSample = bits;
        params.SamplesPerPixel = 1;
        break;
    case 16:
        params.BitsPerSample = 5;
        params.SamplesPerPixel = 3;
        break;
    case 24: case 32:
        params.BitsPerSample = 8;
        params.SamplesPerPixel = bits == 24 ? 3 : 4;
        break;
    default:
        break;
    }
}

// The combinations this reader decodes; anything else leaves the image alone.
bool Decodable(const TBMPInfo& info)
{
    switch (info.Bits) {
    case 1: return info.Compression == BMPCompressionNone;
    case 4: return info.Compression == BMPCompressionNone || info.Compression == BMPCompressionRLE4;
    case 8: return info.Compression == BMPCompressionNone || info.Compression == BMPCompressionRLE8;
    case 16: return info.Compression == BMPCompressionNone || info.Compression == BMPCompressionBitFields;
    case 24: case 32: return info.Compression <= BMPCompressionBitFields;
    default: return false;
    }
}

bool IsRLE(const TBMPInfo& info) { return info.Compression == BMPCompressionRLE8 || info.Compression == BMPCompressionRLE4; }

// Up to 4 Mi pixels pass whatever the data. Larger run-length images need one byte per 1024
// pixels, and plain ones a sixty-fourth of their stored size. A 20000 x 20000 24-bit image has
// 60000-byte rows, 1.2e9 bytes in all, so it needs 18.75 MB available.
bool PlausibleSize(const TBMPInfo& info, int64_t dataAvailable)
{
    const int64_t pixels = info.Width * info.Height;
    if (pixels <= FreePixelAllowance) return true;
    if (IsRLE(info)) return dataAvailable * 1024 >= pixels;
    return dataAvailable * 64 >= BMPRowLength(info.Width, info.Bits) * info.Height;
}

// One channel of a 16-bit pixel, scaled to 8 bits.
uint8_t MaskedChannel(uint32_t w, uint32_t mask)
{
    // The mask's trailing zeros give the shift and its run of ones the width. Narrow fields are
    // scaled up: mask 0x7C00 with value 0x7FFF gives 31, shifted left by 3 to 248. Fields wider
    // than 8 bits lose their low bits.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int n = std::countr_one(mask >> shift);
    const uint32_t v = (w & mask) >> shift;
    return uint8_t(n <= 8 ? v << (8 - n) : v >> (n - 8));
}

class TBMPDecoder {
public:
    // Info_ is held by reference, so the TBMPInfo must outlive the decoder.
    TBMPDecoder(TStream* s, TIEBitmap* bitmap, const TBMPInfo& info, TIEProgressRecord& progress, bool native)
        : S_(s), B_(bitmap), Info_(info), Progress_(progress), Native_(native),
          Table_{info.Colors.data(), static_cast<int32_t>(info.Colors.size())}
    {
    }

    // Both false when the data ended before the image did.
    bool DecodeRows(std::unique_ptr<TIEMask>* alpha);
    bool DecodeRLE(int64_t length);

private:
    uint8_t* ImageRow(int64_t storedIndex)
    {
        // Bottom-up files store the last image row first: with Height 100, stored row 0 goes to
        // image row 99.
        const int64_t y = Info_.TopDown ? storedIndex : Info_.Height - 1 - storedIndex;
        return static_cast<uint8_t*>(B_->GetScanline(static_cast<int32_t>(y)));
    }
    int32_t ImageRowIndex(int64_t storedIndex) const
    {
        return static_cast<int32_t>(Info_.TopDown ? storedIndex : Info_.Height - 1 - storedIndex);
    }
    void CopyPalette(int32_t entries);
    void ConvertRow(const uint8_t* src, uint8_t* dst, int32_t imageRow, TIEMask* mask);

    TStream* S_;
    TIEBitmap* B_;
    const TBMPInfo& Info_;
    TIEProgressRecord& Progress_;
    bool Native_;
    TBMPColorTable Table_;
    bool AlphaAllZero_ = true, AlphaAll255_ = true;

public:
    bool AlphaUniform() const { return AlphaAllZero_ || AlphaAll255_; }
};

void TBMPDecoder::CopyPalette(int32_t entries)
{
    for (int32_t i = 0; i < entries; ++i) B_->SetPaletteColor(i, Table_[static_cast<uint32_t>(i)]);
    B_->PaletteUsed = entries;
}

void TBMPDecoder::ConvertRow(const uint8_t* src, uint8_t* dst, int32_t imageRow, TIEMask* mask)
{
    const int64_t w = Info_.Width;
    auto putRGB = [&](int64_t x, TIERGBPixel c) {
        dst[x * 3] = c.b;
        dst[x * 3 + 1] = c.g;
        dst[x * 3 + 2] = c.r;
    };
    switch (Info_.Bits) {
    case 1:
        // 1-bit rows are copied as stored. The copy is capped at the bitmap's row length, and bit
        // polarity is settled after all rows are read.
        std::memcpy(dst, src, static_cast<size_t>(std::min<int64_t>(BMPRowLength(w, 1), B_->GetRowLength())));
        break;
    case 4:
        for (int64_t x = 0; x < w; ++x) {
            // The high nibble holds the left pixel.
            const uint8_t index = x % 2 == 0 ? src[x / 2] >> 4 : src[x / 2] & 0x0F;
            if (Native_) dst[x] = index;
            else putRGB(x, Table_[index]);
        }
        break;
    case 8:
        if (Native_) std::memcpy(dst, src, static_cast<size_t>(w));
        else
            for (int64_t x = 0; x < w; ++x) putRGB(x, Table_[src[x]]);
        break;
    case 16: {
        const bool fields = Info_.Compression == BMPCompressionBitFields;
        const bool given = fields && (Info_.Masks[0] | Info_.Masks[1] | Info_.Masks[2]) != 0;
        // Without bit fields, or with all three masks 0, the 5-5-5 layout is assumed.
        const uint32_t mr = given ? Info_.Masks[0] : 0x7C00, mg = given ? Info_.Masks[1] : 0x03E0,
                       mb = given ? Info_.Masks[2] : 0x001F;
        for (int64_t x = 0; x < w; ++x) {
            const uint32_t v = GetLE<uint16_t>(src + 2 * x);
            putRGB(x, {MaskedChannel(v, mb), MaskedChannel(v, mg), MaskedChannel(v, mr)});
        }
        break;
    }
    case 24:
        // putRGB writes blue, green, red, the order BMP stores, so 24-bit rows copy straight.
        std::memcpy(dst, src, static_cast<size_t>(w * 3));
        break;
    case 32: {
        uint8_t* alphaRow = mask ? mask->GetScanline(imageRow) : nullptr;
        for (int64_t x = 0; x < w; ++x) {
            putRGB(x, {src[4 * x], src[4 * x + 1], src[4 * x + 2]});
            const uint8_t a = src[4 * x + 3];
            // These flags track every alpha byte seen, so a single value other than 0 or 255
            // clears both.
            AlphaAllZero_ = AlphaAllZero_ && a == 0;
            AlphaAll255_ = AlphaAll255_ && a == 255;
            if (alphaRow) alphaRow[x] = a;
        }
        break;
    }
    default:
        break;
    }
}

bool TBMPDecoder::DecodeRows(std::unique_ptr<TIEMask>* alpha)
{
    // Indexed output needs the palette so that the copied indices keep their colours.
    if (Native_ && (Info_.Bits == 4 || Info_.Bits == 8)) CopyPalette(Info_.Bits == 4 ? 16 : 256);
    TIEMask* mask = nullptr;
    if (Info_.Bits == 32 && alpha) {
        if (!*alpha) *alpha = std::make_unique<TIEMask>();
        mask = alpha->get();
        // The mask starts fully opaque so that rows never read stay opaque. A mask with no pixel
        // memory after Allocate is dropped, and the image is read without alpha.
        mask->Allocate(static_cast<int32_t>(Info_.Width), static_cast<int32_t>(Info_.Height), 8);
        if (mask->Bits) {
            for (int32_t y = 0; y < mask->Height; ++y) std::memset(mask->GetScanline(y), 255, size_t(mask->RowLength));
            mask->IsFull = true;
        } else {
            alpha->reset();  // no room for the mask: the image is read without its alpha
            mask = nullptr;
        }
    }
    const int64_t rowLength = BMPRowLength(Info_.Width, Info_.Bits);
    // The bytes of a row that hold pixels; a last row without its padding is whole.
    const int64_t pixelBytes = (Info_.Width * Info_.Bits + 7) / 8;
    std::vector<uint8_t> row(static_cast<size_t>(rowLength));
    bool exhausted = false, complete = true;
    for (int64_t k = 0; k < Info_.Height; ++k) {
        Progress_.Counter = static_cast<int32_t>(k);
        Progress_.DoProgressIfChanged();
        if (Progress_.Aborting()) break;
        // A short stream keeps the rows read; the missing ones are zero.
        if (exhausted) {
            std::fill(row.begin(), row.end(), uint8_t(0));
        } else {
            const int64_t got = ReadAvailable(S_, row.data(), rowLength);
            // After one short read, no further reads are tried.
            exhausted = got < rowLength;
            // Once the data are exhausted this is no longer updated. It keeps the result of the
            // row where the data ran out, so a last row missing only its padding still counts as
            // complete.
            complete = got >= pixelBytes;
        }
        ConvertRow(row.data(), ImageRow(k), ImageRowIndex(k), mask);
    }
    if (mask) {
        mask->IsFull = AlphaAll255_;
        // Alpha that is all 0 or all 255 says nothing, so the mask is dropped, as the header
        // promises.
        if (AlphaUniform()) alpha->reset();
    }
    if (Info_.Bits == 1 && Table_.Count == 2) {
        const TIERGBPixel c0 = Table_[0], c1 = Table_[1];
        // A table of white then black is handled by inverting every byte, so that afterwards a 0
        // bit is a black pixel. Any other two-colour table leaves the bits as stored.
        if (c0.r == 255 && c0.g == 255 && c0.b == 255 && c1.r == 0 && c1.g == 0 && c1.b == 0)
            for (int32_t y = 0; y < B_->GetHeight(); ++y) {
                auto* p = static_cast<uint8_t*>(B_->GetScanline(y));
                for (int32_t i = 0; i < B_->GetRowLength(); ++i) p[i] = uint8_t(~p[i]);
            }
    }
    return complete;
}

bool TBMPDecoder::DecodeRLE(int64_t length)
{
    std::vector<uint8_t> data(static_cast<size_t>(length));
    // The whole run-length block is read at once. got, not length, bounds the decoding, so the
    // zero padding of a short block is never taken as codes.
    const int64_t got = ReadAvailable(S_, data.data(), length);
    // Pixels the codes skip stay 0.
    for (int32_t y = 0; y < B_->GetHeight(); ++y)
        std::memset(B_->GetScanline(y), 0, static_cast<size_t>(B_->GetRowLength()));
    const int32_t firstRow = Info_.TopDown ? static_cast<int32_t>(Info_.Height - 1) : 0;
    const bool rle4 = Info_.Compression == BMPCompressionRLE4;
    if (Native_) CopyPalette(rle4 ? 16 : 256);
    if (rle4 && Native_) return DecodeRLE4ToIndex(B_, data.data(), got, firstRow, Progress_);
    if (rle4) return DecodeRLE4ToRGB(B_, data.data(), got, firstRow, Progress_, Table_);
    if (Native_) return DecodeRLE8ToIndex(B_, data.data(), got, firstRow, Progress_);
    return DecodeRLE8ToRGB(B_, data.data(), got, firstRow, Progress_, Table_);
}

void StoreColorMap(const TBMPInfo& info, TIOParamsVals& params)
{
    params.ColorMap.assign(info.Colors.begin(), info.Colors.end());
    params.ColorMapCount = static_cast<int32_t>(info.Colors.size());
}

}  // namespace

bool IsBMPStream(TStream* Stream)
{
    // The position is restored whether or not two bytes could be read.
    const Int64 start = Stream->Position();
    uint8_t sig[2] = {0, 0};
    const bool ok = ReadExact(Stream, sig, 2) && GetLE<uint16_t>(sig) == BMPSignature;
    Stream->SetPosition(start);
    return ok;
}

void ReadBMPStream(TStream* Stream, TIEBitmap* Bitmap, int32_t DataSize, TIOParamsVals& IOParams,
                   TIEProgressRecord& Progress, std::unique_ptr<TIEMask>& AlphaMask, const TBMPReadOptions& Options)
{
    const Int64 start = Stream->Position();
    const Int64 streamEnd = Stream->Size();
    IOParams.BMPDataShort = 0;
    uint16_t signature = BMPSignature;
    // Without a file header, the file's size is taken to be the rest of the stream, clamped to 32
    // bits.
    uint32_t fileSize = static_cast<uint32_t>(std::clamp<Int64>(streamEnd - start, 0, UINT32_MAX));
    uint32_t dataOffset = 0;
    if (!Options.NoFileHeader) {
        uint8_t fh[BMPFileHeaderSize];
        if (!ReadExact(Stream, fh, sizeof fh)) return Progress.Abort();
        signature = GetLE<uint16_t>(fh);
        fileSize = GetLE<uint32_t>(fh + 2);
        dataOffset = GetLE<uint32_t>(fh + 10);
    }
    int64_t dataSize = DataSize;
    // A caller's size of 0 defers to the header's file size. When both are 0, the run-length
    // length comes from the header's ImageSize.
    if (fileSize != 0 && dataSize < 1) dataSize = fileSize;
    if (signature != BMPSignature) return Progress.Abort();

    uint8_t sizeField[4];
    if (!ReadExact(Stream, sizeField, 4)) return Progress.Abort();
    // The header readers expect the stream at the size field, so the peek is undone.
    Stream->Seek(Int64(-4), soCurrent);
    const uint32_t headerSize = GetLE<uint32_t>(sizeField);
    // Cleared before parsing, so an abort leaves no colour map from an earlier image.
    IOParams.FreeColorMap();
    // The header must be at least a core header and fit in the rest of the stream.
    if (headerSize < BMPCoreHeaderSize || headerSize > streamEnd - Stream->Position()) return Progress.Abort();
    TBMPInfo info;
    const bool headerRead = headerSize == BMPCoreHeaderSize ? ReadCoreHeader(Stream, info, IOParams)
                                                            : ReadInfoHeader(Stream, headerSize, info, IOParams,
                                                                             dataOffset ? start + dataOffset : INT64_MAX);
    if (!headerRead) return Progress.Abort();
    StoreColorMap(info, IOParams);
    IOParams.Width = IOParams.OriginalWidth = static_cast<int32_t>(info.Width);
    IOParams.Height = IOParams.OriginalHeight = static_cast<int32_t>(info.Height);
    StoreSampleLayout(info.Bits, IOParams);
    IOParams.SetImageCount(1);
    // Compression codes other than these leave BMPCompression as it was.
    if (info.Compression == BMPCompressionNone || info.Compression == BMPCompressionBitFields) IOParams.BMPCompression = 0;
    else if (IsRLE(info)) IOParams.BMPCompression = 1;

    // Without an offset, the pixels are taken to follow the header and colour table directly.
    if (dataOffset != 0) Stream->SetPosition(start + dataOffset);
    const Int64 dataPos = Stream->Position();
    const int64_t available = std::max<Int64>(streamEnd - dataPos, 0);
    // The run-length data reach from here to the end of the file. For a 10000-byte file with data
    // at 1078, that is 8922 bytes, capped at what the stream holds.
    int64_t rleLength = dataSize >= 1 ? start + dataSize - dataPos : info.ImageSize;
    rleLength = std::min(rleLength, available);
    // Parameters are filled by now, so empty images and previews return without aborting.
    if (info.Width == 0 || info.Height == 0 || Options.Preview) return;

    // Only 4- and 8-bit images keep their indices. 1-bit images always stay 1-bit, and all others
    // become 24-bit.
    const bool native = IOParams.NativePixelFormat != 0 && (info.Bits == 4 || info.Bits == 8);
    if (!Decodable(info) || available == 0 || (IsRLE(info) && rleLength <= 0) || !PlausibleSize(info, available) ||
        !IEImageSizeAllowed(info.Width, info.Height))
        return Progress.Abort();
    const TIEPixelFormat format = info.Bits == 1 ? ie1g : native ? ie8p : ie24RGB;
    if (!Bitmap->Allocate(static_cast<int32_t>(info.Width), static_cast<int32_t>(info.Height), format))
        return Progress.Abort();
    // The progress total is the row count; DecodeRows advances the counter row by row.
    Progress.Start(info.Height);

    // The decoder's row and run-length buffers can be very large, so allocation failures are
    // caught here.
    try {
        TBMPDecoder decoder(Stream, Bitmap, info, Progress, native);
        const bool complete =
            IsRLE(info) ? decoder.DecodeRLE(rleLength) : decoder.DecodeRows(Options.IgnoreAlpha ? nullptr : &AlphaMask);
        // Not a failure: the image keeps what was there, but the caller can tell.
        IOParams.BMPDataShort = complete ? 0 : 1;
    } catch (const std::bad_alloc&) {
        // Work buffers of an image this large cannot be had: as when the image cannot.
        Progress.Abort();
    }
}
