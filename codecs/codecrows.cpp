// Every built-in format's row, in the order of the format table. Adding a format: its
// codec folder, which declares the format's row, and one line here.
#include "codecs/bmp/bmpentry.h"
#include "codecs/jpeg/jpegentry.h"
#include "codecs/png/pngentry.h"
#include "io/iecodeclessrows.h"
#include "io/ieformatrow.h"

namespace {

// One row a line, so that adding a format is a one-line change.
// clang-format off
constinit const TIEFormatRow* const kRows[] = {
    &TIFFFormatRow,
    &GIFFormatRow,
    &JPEGFormatRow,
    &PCXFormatRow,
    &BMPFormatRow,
    &RawPixelsFormatRow,
    &ICOFormatRow,
    &CURFormatRow,
    &PNGFormatRow,
    &DICOMFormatRow,
    &WMFFormatRow,
    &EMFFormatRow,
    &TGAFormatRow,
    &PXMFormatRow,
    &WBMPFormatRow,
    &JP2FormatRow,
    &J2KFormatRow,
    &PSFormatRow,
    &PDFFormatRow,
    &DCXFormatRow,
    &CameraRAWFormatRow,
    &PSDFormatRow,
    &IEVFormatRow,
    &LYRFormatRow,
    &ALLFormatRow,
    &HDPhotoFormatRow,
};
// clang-format on

}  // namespace

std::span<const TIEFormatRow* const> FormatRows()
{
    return kRows;
}
