/*
 * Encodes a bitmap's rows as the data of a PDF image XObject, either bilevel or 24-bit, using the
 * compression selected by a code. Each encoder reads rows through GetScanline and returns a stream
 * object whose dictionary already holds its Filter. The public functions then add ColorSpace and
 * BitsPerComponent. LZW and JPEG data come from the hooks in TIEPDFImageCoders, CCITT data from
 * the fax coders, and run-length data from the packer.
 */
#include "io/pdf/iepdfimage.h"

#include <cstring>
#include <vector>

#include "core/iesizes.h"
#include "io/pdf/iepdfccitt.h"
#include "io/pdf/ierunlength.h"
#include "platform/rtl/sysutils.h"

namespace {

const uint8_t* Row(TIEBitmap& Bitmap, int32_t Y)
{
    return static_cast<const uint8_t*>(Bitmap.GetScanline(Y));
}

// Bytes of Height rows of RowBytes each, refused rather than wrapped.
size_t BlockSize(int64_t RowBytes, int32_t Height)
{
    int64_t Size = 0;
    // An overflowing product, or a size above IEMaxBufferSize / 2, raises the out-of-memory error
    // instead of allocating a wrapped size.
    if (!IECheckedMul(RowBytes, Height, Size) || Size > IEMaxBufferSize / 2) OutOfMemoryError();
    return static_cast<size_t>(Size);
}

void SwapRedBlue(uint8_t* Pixels, int32_t Count)
{
    // Count is in pixels, and each pixel's first and third bytes trade places, turning
    // blue-green-red into red-green-blue.
    for (int32_t I = 0; I < Count; ++I) std::swap(Pixels[3 * I], Pixels[3 * I + 2]);
}

std::unique_ptr<TIEPDFNameObject> Name(const char* Text)
{
    return std::make_unique<TIEPDFNameObject>(Text);
}

std::unique_ptr<TIEPDFStreamObject> FromMemory(TMemoryStream& Memory)
{
    return TIEPDFStreamObject::CreateFromBuffer(Memory.Memory(), Memory.Size());
}

// Feeds RowBytes of every row to the LZW hook, colour rows as red, green, blue.
std::unique_ptr<TIEPDFStreamObject> LZWRows(TIEBitmap& Bitmap, int32_t RowBytes, bool SwapRGB,
                                            const TIEPDFImageCoders& Coders)
{
    if (!Coders.LZW) throw Exception("No LZW encoder for PDF pages");
    TMemoryStream Out;
    // One row copy is reused for every row, so the swap never alters the bitmap's own rows.
    std::vector<uint8_t> Buffer(static_cast<size_t>(RowBytes));
    for (int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) {
        std::memcpy(Buffer.data(), Row(Bitmap, Y), Buffer.size());
        if (SwapRGB) SwapRedBlue(Buffer.data(), Bitmap.GetWidth());
        Coders.LZW(Buffer.data(), RowBytes, Out);
    }
    // The null call with zero length is the signal for the hook to finish its output.
    Coders.LZW(nullptr, 0, Out);
    auto Image = FromMemory(Out);
    Image->Dictionary->Add("Filter", Name("LZWDecode"));
    return Image;
}

TIEPDFBytes ConcatenatedRows(TIEBitmap& Bitmap, int64_t RowBytes)
{
    TIEPDFBytes Block(BlockSize(RowBytes, Bitmap.GetHeight()));
    for (int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y)
        std::memcpy(Block.data() + Y * RowBytes, Row(Bitmap, Y), static_cast<size_t>(RowBytes));
    return Block;
}

std::unique_ptr<TIEPDFStreamObject> RunLengthRows(TIEBitmap& Bitmap, int64_t RowBytes)
{
    TIEPDFBytes Block = ConcatenatedRows(Bitmap, RowBytes);
    auto Length = static_cast<int64_t>(Block.size());
    // The buffer is first sized to the packer's bound and then cut to the length the packer
    // returns.
    TIEPDFBytes Packed(static_cast<size_t>(RunLengthPackBound(Length)));
    Packed.resize(static_cast<size_t>(RunLengthPack(Block.data(), Length, Packed.data())));
    Packed.shrink_to_fit();
    auto Image = std::make_unique<TIEPDFStreamObject>(std::move(Packed));
    auto Filter = std::make_unique<TIEPDFArrayObject>();
    Filter->Add(Name("RunLengthDecode"));
    Image->Dictionary->Add("Filter", std::move(Filter));
    return Image;
}

std::unique_ptr<TIEPDFStreamObject> CCITTRows(TIEBitmap& Bitmap, bool G4, const TIEPDFImageCoders& Coders)
{
    TIEPDFCCITTBuffer Buffer = PDFStartCCITTBuffer();
    for (int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y)
        PDFEncodeCCITTRow(Buffer, G4, Row(Bitmap, Y), Bitmap.GetWidth(), Coders.Aborting);
    // The null row finishes the coded data before the stream is built.
    PDFEncodeCCITTRow(Buffer, G4, nullptr, Bitmap.GetWidth(), Coders.Aborting);
    // K is -1 for G4 and 1 for G3 two-dimensional data.
    return PDFFinishCCITTStream(Buffer, G4 ? -1 : 1, Bitmap.GetWidth(), Bitmap.GetHeight());
}

}  // namespace

std::unique_ptr<TIEPDFStreamObject> PDFEncodeBilevelImage(TIEBitmap& Bitmap, uint8_t Compression,
                                                          const TIEPDFImageCoders& Coders)
{
    // Rows of 1-bit pixels round up to whole bytes; for example, a width of 10 gives 2 bytes.
    const int64_t RowBytes = (static_cast<int64_t>(Bitmap.GetWidth()) + 7) / 8;
    std::unique_ptr<TIEPDFStreamObject> Image;
    switch (Compression) {
        case pdfcNone: Image = std::make_unique<TIEPDFStreamObject>(ConcatenatedRows(Bitmap, RowBytes)); break;
        case pdfcRunLength: Image = RunLengthRows(Bitmap, RowBytes); break;
        case pdfcG4Fax: Image = CCITTRows(Bitmap, true, Coders); break;
        case pdfcG3Fax2D: Image = CCITTRows(Bitmap, false, Coders); break;
        case pdfcLZW: Image = LZWRows(Bitmap, static_cast<int32_t>(RowBytes), false, Coders); break;
        // Any other code, including JPEG, is refused for 1-bit pages.
        default: throw Exception("Unsupported PDF compression for a 1-bit page");
    }
    Image->Dictionary->Add("ColorSpace", Name("DeviceGray"));
    Image->Dictionary->Add("BitsPerComponent", std::make_unique<TIEPDFNumericObject>(1));
    return Image;
}

std::unique_ptr<TIEPDFStreamObject> PDFEncodeRGBImage(TIEBitmap& Bitmap, uint8_t Compression,
                                                      uint8_t JPEGColorSpace, const TIEPDFImageCoders& Coders)
{
    const int64_t RowBytes = static_cast<int64_t>(Bitmap.GetWidth()) * 3;
    std::unique_ptr<TIEPDFStreamObject> Image;
    const char* ColorSpace = "DeviceRGB";
    if (Compression == pdfcLZW) {
        // The LZW hook takes an int32_t length, so a row wider than INT32_MAX bytes is refused.
        if (RowBytes > INT32_MAX) OutOfMemoryError();
        Image = LZWRows(Bitmap, static_cast<int32_t>(RowBytes), true, Coders);
    } else if (Compression == pdfcJPEG) {
        if (!Coders.JPEG) throw Exception("No JPEG writer for PDF pages");
        TMemoryStream Out;
        // The hook produces the entire JPEG data without being given the bitmap.
        Coders.JPEG(Out);
        Image = FromMemory(Out);
        Image->Dictionary->Add("Filter", Name("DCTDecode"));
        // A JPEGColorSpace of 1 means grayscale, so the image is labelled DeviceGray while keeping
        // 8 bits per component.
        if (JPEGColorSpace == 1) ColorSpace = "DeviceGray";
    } else {
        TIEPDFBytes Block = ConcatenatedRows(Bitmap, RowBytes);
        // The swap runs on the copied block, so the bitmap keeps its own byte order.
        for (int32_t Y = 0; Y < Bitmap.GetHeight(); ++Y) SwapRedBlue(Block.data() + Y * RowBytes, Bitmap.GetWidth());
        Image = std::make_unique<TIEPDFStreamObject>(std::move(Block));
    }
    Image->Dictionary->Add("ColorSpace", Name(ColorSpace));
    Image->Dictionary->Add("BitsPerComponent", std::make_unique<TIEPDFNumericObject>(8));
    return Image;
}
