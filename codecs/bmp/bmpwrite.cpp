/*
 * Writes an image as a BMP stream. TBMPWriter picks the output bit depth from the I/O parameters,
 * PrepareSource gets rows in a matching form (the image itself, a converted copy, a two-colour
 * reduction or quantized indices), and WriteRows emits them bottom-up, either plain or run-length
 * coded. Headers are first written with zero sizes, then rewritten in place once the rows are out.
 * Short writes, bad sizes and allocation failures are reported only through the progress record's
 * abort flag.
 */
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "codecs/bmp/bmp.h"
#include "codecs/bmp/bmpformat.h"
#include "codecs/bmp/bmprle.h"
#include "core/iebitmap.h"
#include "core/ieprogress.h"
#include "io/ioparams.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "processing/iepixformathelpers.h"
#include "processing/iequantizer.h"

namespace {

// A short write sets the abort flag instead of throwing; later steps see it through Aborting().
void WriteChecked(TStream* s, TIEProgressRecord& progress, const void* data, int64_t count)
{
    if (count <= 0) return;
    if (s->Write(data, static_cast<Integer>(count)) != count) progress.Abort();
}

// An explicit 1 or 4 bits per sample is kept; one sample per pixel gives 8, otherwise an alpha
// bitmap gives 32 and its absence 24.
int32_t OutputBits(TIEBitmap* bitmap, const TIOParamsVals& params)
{
    if (params.BitsPerSample == 1 || params.BitsPerSample == 4) return params.BitsPerSample;
    if (params.SamplesPerPixel == 1) return 8;
    return bitmap->HasAlphaBitmap() ? 32 : 24;
}

std::unique_ptr<TIEBitmap> ConvertedCopy(TIEBitmap* source, TIEPixelFormat format)
{
    auto copy = std::make_unique<TIEBitmap>(source->GetWidth(), source->GetHeight(), format);
    copy->CopyConvertingPixelFormat(source);
    return copy;
}

// What the rows are written from: the caller's image or a converted copy, the palette
// of up to 8-bit output, and the quantizer that maps 24-bit pixels to it.
struct TBMPSource {
    TIEBitmap* Image = nullptr;
    // Owns the converted copy when there is one; Image then points into it, so it must outlive
    // every use of Image.
    std::unique_ptr<TIEBitmap> Copy;
    std::vector<TIERGBPixel> Palette;
    std::unique_ptr<TIEQuantizer> Quantizer;
};

// True when every index fits in four bits, so an ie8p image can be written at 4 bits without
// quantizing.
bool IndicesBelow16(TIEBitmap* image)
{
    for (int32_t y = 0; y < image->GetHeight(); ++y) {
        const auto* p = static_cast<const uint8_t*>(image->GetScanline(y));
        for (int32_t x = 0; x < image->GetWidth(); ++x)
            if (p[x] > 15) return false;
    }
    return true;
}

TBMPSource PrepareSource(TIEBitmap* bitmap, int32_t bits)
{
    TBMPSource src;
    src.Image = bitmap;
    const TIEPixelFormat format = bitmap->GetPixelFormat();
    auto use = [&](std::unique_ptr<TIEBitmap> copy) {
        src.Copy = std::move(copy);
        src.Image = src.Copy.get();
    };
    // An ie1g image is used as is with black and white; otherwise a two-colour reduction supplies
    // its own pair, and only when it yields nothing is the image converted to ie1g.
    if (bits == 1) {
        src.Palette = {{0, 0, 0}, {255, 255, 255}};
        if (format == ie1g) return src;
        TIERGBPixel c0{}, c1{};
        if (auto two = ReduceToTwoColorBitmap(bitmap, c0, c1)) {
            src.Palette = {c0, c1};
            use(std::move(two));
        } else {
            use(ConvertedCopy(bitmap, ie1g));
        }
    } else if (bits == 4 || bits == 8) {
        const int32_t n = 1 << bits;
        // A palette image keeps its indices and its first n palette entries; at 4 bits, a single
        // index above 15 sends it through the quantizer instead.
        if (format == ie8p && (bits == 8 || IndicesBelow16(bitmap))) {
            for (int32_t i = 0; i < n; ++i) src.Palette.push_back(bitmap->GetPaletteColor(i));
            return src;
        }
        if (format != ie24RGB) use(ConvertedCopy(bitmap, ie24RGB));
        src.Palette.assign(static_cast<size_t>(n), TIERGBPixel{0, 0, 0});
        // The palette starts as n black entries, and its storage is handed to the quantizer along
        // with the 24-bit image.
        src.Quantizer = std::make_unique<TIEQuantizer>(src.Image, src.Palette.data(), n);
    } else if (format != ie24RGB) {
        use(ConvertedCopy(bitmap, ie24RGB));
    }
    return src;
}

// The palette indices of image row y, one per byte.
void IndexRow(TBMPSource& src, int32_t y, uint8_t* out)
{
    const int32_t w = src.Image->GetWidth();
    const auto* row = static_cast<const uint8_t*>(src.Image->GetScanline(y));
    if (!src.Quantizer) {
        std::memcpy(out, row, static_cast<size_t>(w));
        return;
    }
    const auto* px = reinterpret_cast<const TIERGBPixel*>(row);
    // A negative index from ColorIndex is written as 0.
    for (int32_t x = 0; x < w; ++x) out[x] = static_cast<uint8_t>(std::max(src.Quantizer->ColorIndex(px[x]), 0));
}

class TBMPWriter {
public:
    TBMPWriter(TStream* s, TIEBitmap* bitmap, TIOParamsVals& params, TIEProgressRecord& progress, bool withAlpha)
        : S_(s), B_(bitmap), P_(params), Progress_(progress), WithAlpha_(withAlpha), Width_(bitmap->GetWidth()),
          Height_(bitmap->GetHeight())
    {
    }

    void Write();

private:
    void WriteHeaders(uint32_t fileSize, uint32_t dataOffset, uint32_t imageSize);
    void WritePalette(const std::vector<TIERGBPixel>& palette);
    bool BeforeRow(int32_t written);
    void WriteRows(TBMPSource& src);

    TStream* S_;
    TIEBitmap* B_;
    TIOParamsVals& P_;
    TIEProgressRecord& Progress_;
    bool WithAlpha_;
    int32_t Width_, Height_;
    int32_t Bits_ = 24;
    bool Core_ = false, RLE_ = false;
    // The stream position of the file header; every offset and size in the headers is measured
    // from it.
    Int64 Start_ = 0;
};

void TBMPWriter::WriteHeaders(uint32_t fileSize, uint32_t dataOffset, uint32_t imageSize)
{
    // Sized for the largest header written here and zeroed, so any field not set below stays 0.
    uint8_t h[BMPFileHeaderSize + BMPInfoHeader2Size] = {};
    PutLE<uint16_t>(h, BMPSignature);
    PutLE<uint32_t>(h + 2, fileSize);
    PutLE<uint32_t>(h + 10, dataOffset);
    uint8_t* i = h + BMPFileHeaderSize;
    if (Core_) {
        PutLE<uint32_t>(i, BMPCoreHeaderSize);
        PutLE<uint16_t>(i + 4, uint32_t(Width_));
        PutLE<uint16_t>(i + 6, uint32_t(Height_));
        PutLE<uint16_t>(i + 8, 1);
        PutLE<uint16_t>(i + 10, uint32_t(Bits_));
        WriteChecked(S_, Progress_, h, BMPFileHeaderSize + BMPCoreHeaderSize);
        return;
    }
    const int32_t size = P_.BMPVersion == BMPKindInfo2 ? BMPInfoHeader2Size : BMPInfoHeaderSize;
    PutLE<uint32_t>(i, uint32_t(size));
    PutLE<uint32_t>(i + 4, uint32_t(Width_));
    PutLE<uint32_t>(i + 8, uint32_t(Height_));
    PutLE<uint16_t>(i + 12, 1);
    PutLE<uint16_t>(i + 14, uint32_t(Bits_));
    PutLE<uint32_t>(i + 16, RLE_ ? (Bits_ == 4 ? BMPCompressionRLE4 : BMPCompressionRLE8) : BMPCompressionNone);
    PutLE<uint32_t>(i + 20, imageSize);
    // Dots per inch become pixels per metre: 96 dpi gives 96 / 2.54 × 100 ≈ 3779.5, stored as
    // 3780.
    PutLE<uint32_t>(i + 24, static_cast<uint32_t>(Round(P_.DpiX / 2.54 * 100)));
    PutLE<uint32_t>(i + 28, static_cast<uint32_t>(Round(P_.DpiY / 2.54 * 100)));
    PutLE<uint32_t>(i + 32, Bits_ <= 8 ? 1u << Bits_ : 0);
    // Bits_ % 32 keeps the shift below 32: 8 bits give 256, 24 bits give 16777216, and 32 bits
    // shift by 0.
    PutLE<uint32_t>(i + 36, 1u << (Bits_ % 32));
    WriteChecked(S_, Progress_, h, BMPFileHeaderSize + size);
}

void TBMPWriter::WritePalette(const std::vector<TIERGBPixel>& palette)
{
    std::vector<uint8_t> out;
    for (const TIERGBPixel& c : palette) {
        // Entries are blue, green, red, plus a zero fourth byte except under the core header: 16
        // colours take 64 bytes, or 48 with Core_.
        out.insert(out.end(), {c.b, c.g, c.r});
        if (!Core_) out.push_back(0);
    }
    WriteChecked(S_, Progress_, out.data(), static_cast<int64_t>(out.size()));
    P_.ColorMap = palette;
    P_.ColorMapCount = static_cast<int32_t>(palette.size());
}

// Progress before a row; false when the writer must stop.
bool TBMPWriter::BeforeRow(int32_t written)
{
    Progress_.Counter = written;
    if (Bits_ == 1) Progress_.DoProgressIfChanged();
    else Progress_.DoProgress();
    return !Progress_.Aborting();
}

void TBMPWriter::WriteRows(TBMPSource& src)
{
    const int64_t rowLength = BMPRowLength(Width_, Bits_);
    // A coded row can be longer than a plain one, so the shared buffer takes the larger of
    // rowLength and the RLE bound.
    std::vector<uint8_t> out(static_cast<size_t>(std::max<int64_t>(rowLength, BMPRLERowBound(Width_))));
    std::vector<uint8_t> indices(static_cast<size_t>(std::max(Width_, 1)));
    for (int32_t n = 0; n < Height_; ++n) {
        if (!BeforeRow(n)) return;
        // Rows go out from the last scanline to the first: n = 0 writes y = Height_ - 1.
        const int32_t y = Height_ - 1 - n;
        int64_t length = rowLength;
        // The 4-bit path only ORs bits in, so zeroing keeps the padding and the spare low nibble
        // of an odd width at 0.
        std::fill(out.begin(), out.begin() + rowLength, uint8_t(0));
        // 4-bit packing puts even columns in the high nibble, so indices 3 and 10 become 0x3A. RLE
        // rows write only the length the encoder returns.
        if (Bits_ == 4 || Bits_ == 8) {
            IndexRow(src, y, indices.data());
            if (RLE_) length = Bits_ == 8 ? EncodeRLE8Row(indices.data(), Width_, out.data())
                                          : EncodeRLE4Row(indices.data(), Width_, out.data());
            else if (Bits_ == 8) std::memcpy(out.data(), indices.data(), static_cast<size_t>(Width_));
            else
                for (int32_t x = 0; x < Width_; ++x) out[x / 2] |= uint8_t((indices[x] & 0x0F) << (x % 2 == 0 ? 4 : 0));
        } else {
            const auto* row = static_cast<const uint8_t*>(src.Image->GetScanline(y));
            if (Bits_ == 1) std::memcpy(out.data(), row, static_cast<size_t>((Width_ + 7) / 8));
            else if (Bits_ == 24) std::memcpy(out.data(), row, static_cast<size_t>(Width_) * 3);
            else {
                // Each 3-byte pixel is widened to 4. The fourth byte comes from the original
                // bitmap's alpha scanline when WithAlpha_ is set and that scanline exists, and is
                // 255 otherwise.
                for (int32_t x = 0; x < Width_; ++x) std::memcpy(&out[4 * size_t(x)], row + 3 * size_t(x), 3);
                const uint8_t* alpha = nullptr;
                if (WithAlpha_ && B_->HasAlphaBitmap()) alpha = static_cast<const uint8_t*>(B_->GetAlphaBitmap()->GetScanline(y));
                for (int32_t x = 0; x < Width_; ++x) out[4 * size_t(x) + 3] = alpha ? alpha[x] : 255;
            }
        }
        WriteChecked(S_, Progress_, out.data(), length);
    }
    // The end-of-bitmap code 0, 1 closes RLE data only when no abort stopped the rows.
    if (RLE_ && !Progress_.Aborting()) {
        const uint8_t endOfBitmap[2] = {0, 1};
        WriteChecked(S_, Progress_, endOfBitmap, 2);
    }
}

void TBMPWriter::Write()
{
    Start_ = S_->Position();
    Bits_ = OutputBits(B_, P_);
    Core_ = P_.BMPVersion == BMPKindCore;
    // The core header has 16-bit sides; a larger image cannot be stored in it.
    if (Width_ <= 0 || Height_ <= 0 || (Core_ && (Width_ > 0xFFFF || Height_ > 0xFFFF))) return Progress_.Abort();
    // Compression 1 takes effect only with an info header at 4 or 8 bits; any other combination
    // writes plain rows.
    RLE_ = !Core_ && P_.BMPCompression == 1 && (Bits_ == 4 || Bits_ == 8);
    TBMPSource src = PrepareSource(B_, Bits_);
    // Zero sizes reserve the header space; the real values are known only after the rows.
    WriteHeaders(0, 0, 0);
    if (Bits_ <= 8) WritePalette(src.Palette);
    const Int64 pixels = S_->Position();
    Progress_.Start(Height_);
    WriteRows(src);
    // An aborted write returns here, so the headers keep their zero sizes.
    if (Progress_.Aborting()) return;
    const Int64 end = S_->Position();
    // The headers are rewritten with file size end - Start_, pixel offset pixels - Start_ and
    // image size end - pixels; the stream is then put back at the end.
    S_->SetPosition(Start_);
    WriteHeaders(static_cast<uint32_t>(end - Start_), static_cast<uint32_t>(pixels - Start_),
                 static_cast<uint32_t>(end - pixels));
    S_->SetPosition(end);
}

}  // namespace

void WriteBMPStream(TStream* Stream, TIEBitmap* Bitmap, TIOParamsVals& IOParams, TIEProgressRecord& Progress,
                    const TBMPWriteOptions& Options)
{
    try {
        TBMPWriter(Stream, Bitmap, IOParams, Progress, Options.WithAlpha).Write();
    } catch (const std::bad_alloc&) {
        Progress.Abort();
    }
}
