// The open dialog's one-line description of a parameter record's format.
#include <cctype>
#include <initializer_list>

#include "io/iefileformats.h"
#include "io/ioparams.h"

namespace {

// The text of value in names, or nothing past their end.
std::string Pick(int32_t value, std::initializer_list<const char*> names)
{
    // Negative or past-the-end codes give an empty string, so an unknown code adds nothing to the
    // description; for example, a TIFFCompression of 11 with these eleven names gives "".
    if (value < 0 || static_cast<size_t>(value) >= names.size()) return {};
    return *(names.begin() + value);
}

// Each character goes through unsigned char because std::toupper is undefined for negative char
// values; this turns the lowercase extension of the description into capitals.
std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Every suffix carries its own leading space so it can be appended straight after the closing
// parenthesis, and formats without a case add nothing; JPEGColorSpace 0 (RGB) maps to "", so an
// RGB JPEG shows no suffix.
std::string Variant(const TIOParamsVals& p)
{
    switch (p.FileType) {
    case ffTIFF:
        return Pick(p.TIFFCompression, {" Uncompressed", " Huffman", " Group 3 Fax", " Group 3 Fax 2D",
                                        " Group 4 Fax", " LZW", " Jpeg v.5", " Jpeg", " PackBits RLE", " ZIP",
                                        " Deflate"});
    case ffGIF:
        return p.GIFInterlaced ? " Interlaced" : "";
    case ffJPEG:
        return Pick(p.JPEGColorSpace, {"", " Gray level", " YCbCr", " CMYK", " YCbCrK"});
    case ffPCX:
        return p.PCXCompression == 0 ? " Uncompressed" : "";
    case ffBMP:
        return Pick(p.BMPVersion, {" ver.1", " ver.3", " OS/2 v.1", " OS/2 v.2"});
    case ffPNG:
        return p.PNGInterlaced ? " Interlaced" : "";
    case ffTGA:
        return p.TGACompressed ? " Compressed" : " Uncompressed";
    case ffJP2: case ffJ2K:
        return Pick(p.J2000ColorSpace, {" Gray level", " RGB", " YCbCr"});
    case ffCameraRAW:
        return " (" + p.RawCamera + ")";
    default:
        return {};
    }
}

}  // namespace

// An unknown FileType leaves the name part empty, but the variant is still appended; for example,
// a TIFF with TIFFCompression 5 gives the full name, " (", the first extension in capitals, ")",
// then " LZW".
std::string GetFileFormatDescription(const TIOParamsVals& Params)
{
    std::string text;
    if (const TIEFileFormatInfo* e = FindFileFormat(Params.FileType))
        text = e->FullName + " (" + Upper(GetFileFormatExtension(Params.FileType, 0)) + ")";
    return text + Variant(Params);
}
