// The one-line format description of a parameter record: the table's name and first
// extension, then the variant the record describes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "io/iefileformats.h"
#include "io/ioparams.h"

TEST(FormatDescription, NameExtensionAndVariant)
{
    using Set = std::function<void(TIOParamsVals&)>;
    // Each row gives a file type, a lambda that sets the field that picks the variant, and the
    // expected text; types 0 and 99 give an empty string even when a variant field is set.
    const struct Case {
        int32_t FileType;
        Set Variant;
        // Variant values outside the known ones, such as TIFF compression 11 or 200, JPEG colour
        // space 5 or BMP version 4, drop the variant text and leave name and extension.
        const char* Expected;
    } cases[] = {
        {0, [](TIOParamsVals&) {}, ""},
        {0, [](TIOParamsVals& p) { p.TIFFCompression = 4; }, ""},
        {99, [](TIOParamsVals&) {}, ""},
        {ffTIFF, [](TIOParamsVals& p) { p.TIFFCompression = 0; }, "TIFF Bitmap (TIF) Uncompressed"},
        {ffTIFF, [](TIOParamsVals& p) { p.TIFFCompression = 3; }, "TIFF Bitmap (TIF) Group 3 Fax 2D"},
        {ffTIFF, [](TIOParamsVals& p) { p.TIFFCompression = 6; }, "TIFF Bitmap (TIF) Jpeg v.5"},
        {ffTIFF, [](TIOParamsVals& p) { p.TIFFCompression = 10; }, "TIFF Bitmap (TIF) Deflate"},
        {ffTIFF, [](TIOParamsVals& p) { p.TIFFCompression = 11; }, "TIFF Bitmap (TIF)"},
        {ffTIFF, [](TIOParamsVals& p) { p.TIFFCompression = 200; }, "TIFF Bitmap (TIF)"},
        {ffGIF, [](TIOParamsVals& p) { p.GIFInterlaced = 1; }, "CompuServe Bitmap (GIF) Interlaced"},
        {ffGIF, [](TIOParamsVals& p) { p.GIFInterlaced = 0; }, "CompuServe Bitmap (GIF)"},
        {ffJPEG, [](TIOParamsVals& p) { p.JPEGColorSpace = 0; }, "JPEG Bitmap (JPG)"},
        {ffJPEG, [](TIOParamsVals& p) { p.JPEGColorSpace = 1; }, "JPEG Bitmap (JPG) Gray level"},
        {ffJPEG, [](TIOParamsVals& p) { p.JPEGColorSpace = 2; }, "JPEG Bitmap (JPG) YCbCr"},
        {ffJPEG, [](TIOParamsVals& p) { p.JPEGColorSpace = 3; }, "JPEG Bitmap (JPG) CMYK"},
        {ffJPEG, [](TIOParamsVals& p) { p.JPEGColorSpace = 4; }, "JPEG Bitmap (JPG) YCbCrK"},
        {ffJPEG, [](TIOParamsVals& p) { p.JPEGColorSpace = 5; }, "JPEG Bitmap (JPG)"},
        {ffPCX, [](TIOParamsVals& p) { p.PCXCompression = 0; }, "PaintBrush (PCX) Uncompressed"},
        {ffPCX, [](TIOParamsVals& p) { p.PCXCompression = 1; }, "PaintBrush (PCX)"},
        {ffBMP, [](TIOParamsVals& p) { p.BMPVersion = 0; }, "Windows Bitmap (BMP) ver.1"},
        {ffBMP, [](TIOParamsVals& p) { p.BMPVersion = 1; }, "Windows Bitmap (BMP) ver.3"},
        {ffBMP, [](TIOParamsVals& p) { p.BMPVersion = 2; }, "Windows Bitmap (BMP) OS/2 v.1"},
        {ffBMP, [](TIOParamsVals& p) { p.BMPVersion = 3; }, "Windows Bitmap (BMP) OS/2 v.2"},
        {ffBMP, [](TIOParamsVals& p) { p.BMPVersion = 4; }, "Windows Bitmap (BMP)"},
        {ffPNG, [](TIOParamsVals& p) { p.PNGInterlaced = 1; }, "Portable Network Graphics (PNG) Interlaced"},
        {ffPNG, [](TIOParamsVals& p) { p.PNGInterlaced = 0; }, "Portable Network Graphics (PNG)"},
        {ffTGA, [](TIOParamsVals& p) { p.TGACompressed = 1; }, "Targa Bitmap (TGA) Compressed"},
        {ffTGA, [](TIOParamsVals& p) { p.TGACompressed = 0; }, "Targa Bitmap (TGA) Uncompressed"},
        {ffJP2, [](TIOParamsVals& p) { p.J2000ColorSpace = 0; }, "JPEG2000 (JP2) Gray level"},
        {ffJP2, [](TIOParamsVals& p) { p.J2000ColorSpace = 1; }, "JPEG2000 (JP2) RGB"},
        {ffJ2K, [](TIOParamsVals& p) { p.J2000ColorSpace = 2; }, "JPEG2000 Code Stream (J2K) YCbCr"},
        {ffJ2K, [](TIOParamsVals& p) { p.J2000ColorSpace = 3; }, "JPEG2000 Code Stream (J2K)"},
        {ffCameraRAW, [](TIOParamsVals& p) { p.RawCamera = "Maker Model 2"; },
         "Camera RAW (CRW) (Maker Model 2)"},
        {ffCameraRAW, [](TIOParamsVals&) {}, "Camera RAW (CRW) ()"},
        // Formats without a variant text: name and extension only, whatever the fields say.
        {ffPDF, [](TIOParamsVals& p) { p.PNGInterlaced = 1; }, "Adobe PDF (PDF)"},
        {ffDICOM, [](TIOParamsVals& p) { p.TIFFCompression = 1; }, "DICOM Bitmap (DCM)"},
    };
    for (const Case& c : cases) {
        // A fresh record per row, so a field set by an earlier row cannot change a later
        // description.
        TIOParamsVals params;
        params.FileType = c.FileType;
        // FileType is set before the lambda runs, and none of the lambdas touches it.
        c.Variant(params);
        // The streamed file type and expected text name the failing row in the test output.
        EXPECT_EQ(GetFileFormatDescription(params), c.Expected) << c.FileType << " " << c.Expected;
    }
}

TEST(FormatDescription, RegisteredFormatsShowTheirFirstExtensionInCapitals)
{
    auto info = std::make_unique<TIEFileFormatInfo>();
    info->FileType = 131;
    info->FullName = "Sketch";
    // Extensions are separated by ';'; the description takes the part before the first one, skt,
    // and upper-cases it, giving Sketch (SKT).
    info->Extensions = "skt;sk";
    // Ownership of the info passes over through the moved unique_ptr; RegisterFileFormat is a free
    // function, so the entry is seen by any record until it is unregistered.
    RegisterFileFormat(std::move(info));
    TIOParamsVals params;
    params.FileType = 131;
    EXPECT_EQ(GetFileFormatDescription(params), "Sketch (SKT)");
    // Removing the type again makes the description empty, as for the unknown types 0 and 99, and
    // leaves the registry as this test found it.
    UnregisterFileFormat(131);
    EXPECT_EQ(GetFileFormatDescription(params), "");
}
