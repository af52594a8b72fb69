// Page images as image XObject streams: the pixel data in the page's encoding with the
// entries that describe it (Length, Filter, DecodeParms, ColorSpace, BitsPerComponent).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/iebitmap.h"
#include "io/pdf/iepdfobjects.h"

// The coders an image may need, bound to the caller's parameter record.
struct TIEPDFImageCoders {
    // Appends the LZW codes of Size bytes of Data to Out; a call with nullptr and 0 ends
    // the data. Unset: LZW pages raise.
    std::function<void(const uint8_t* Data, int32_t Size, TStream& Out)> LZW;
    // Writes the whole image as one JPEG file to Out. Unset: JPEG pages raise.
    std::function<void(TStream& Out)> JPEG;
    // Set by a coder that cannot write; the page keeps what it produced.
    bool* Aborting = nullptr;
};

// Compression codes of the page images.
enum : uint8_t {
    pdfcNone = 0,
    pdfcRunLength = 1,
    pdfcG4Fax = 2,
    pdfcG3Fax2D = 3,
    pdfcJPEG = 4,
    pdfcLZW = 5,
};

// A 1-bit image (1 = white), ceil(width / 8) bytes per row, by Compression 0, 1, 2, 3 or 5
// (4 is turned into 3 by the caller); DeviceGray, 1 bit per component.
std::unique_ptr<TIEPDFStreamObject> PDFEncodeBilevelImage(TIEBitmap& Bitmap, uint8_t Compression,
                                                          const TIEPDFImageCoders& Coders);
// A 24-bit image as red, green, blue: LZW (5), JPEG (4, DeviceGray when JPEGColorSpace is
// 1) or uncompressed (any other code); 8 bits per component.
std::unique_ptr<TIEPDFStreamObject> PDFEncodeRGBImage(TIEBitmap& Bitmap, uint8_t Compression,
                                                      uint8_t JPEGColorSpace, const TIEPDFImageCoders& Coders);
