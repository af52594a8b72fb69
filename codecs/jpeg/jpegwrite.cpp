// The JPEG writer: a 24-bit image (converted first when needed) through libjpeg, with the
// record's options and kept markers.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "codecs/jpeg/jpegcodec.h"
#include "codecs/jpeg/jpegmanagers.h"
#include "core/iebitmap.h"
#include "core/ieconvertcmyk.h"
#include "core/ieprogress.h"
#include "io/ioparams.h"
#include "platform/rtl/classes.h"

namespace {

// Owns the compressor for WriteJPEGStream; Created tells the destructor whether
// jpeg_CreateCompress succeeded, so an exception thrown after that point still frees libjpeg's
// state.
struct TJPEGWriteState {
    jpeg_compress_struct Info{};
    TIEJpegErrorMgr Err;
    std::unique_ptr<TIEJpegDestination> Dest = std::make_unique<TIEJpegDestination>();
    bool Created = false;
    ~TJPEGWriteState()
    {
        if (Created) jpeg_destroy_compress(&Info);
    }
};

// Maps the record's JPEGColorSpace code to the file's colour space; any code other than 1 to 4,
// including 0, gives RGB.
J_COLOR_SPACE FileColorSpace(uint8_t Code)
{
    switch (Code) {
        case 1: return JCS_GRAYSCALE;
        case 2: return JCS_YCbCr;
        case 3: return JCS_CMYK;
        case 4: return JCS_YCCK;
        default: return JCS_RGB;
    }
}

void SetParameters(jpeg_compress_struct& Info, TIOParamsVals& IOParams)
{
    // jpeg_set_defaults comes first because it resets every parameter set after it;
    // jpeg_set_colorspace in turn resets the component table, so the sampling factors below must
    // follow it.
    jpeg_set_defaults(&Info);
    jpeg_set_colorspace(&Info, FileColorSpace(IOParams.JPEGColorSpace));
    // Density unit 1 means dots per inch; a zero resolution in the record falls back to the
    // default DPI.
    Info.density_unit = 1;
    Info.X_density = static_cast<UINT16>(IOParams.DpiX != 0 ? IOParams.DpiX : DefaultImageDpiX);
    Info.Y_density = static_cast<UINT16>(IOParams.DpiY != 0 ? IOParams.DpiY : DefaultImageDpiY);
    // Any other DCT method code keeps the library's default.
    if (IOParams.JPEGDCTMethod == 0) Info.dct_method = JDCT_ISLOW;
    else if (IOParams.JPEGDCTMethod == 1) Info.dct_method = JDCT_IFAST;
    else if (IOParams.JPEGDCTMethod == 2) Info.dct_method = JDCT_FLOAT;
    Info.optimize_coding = IOParams.JPEGOptimalHuffman != 0;
    Info.smoothing_factor = std::clamp<int32_t>(IOParams.JPEGSmooth, 0, 100);
    // The quality is clamped to 1..100, and TRUE limits the quantizer values to the baseline
    // range; this call must follow jpeg_set_defaults, which resets the tables.
    jpeg_set_quality(&Info, std::clamp<int32_t>(IOParams.JPEGQuality, 1, 100), TRUE);
    if (IOParams.JPEGColorSpace == 2) {
        auto* C = Info.comp_info;
        // Luma sampling for YCbCr: code 0 is 2x1, code 1 is 2x2 and code 2 is 1x1, while other
        // codes keep what jpeg_set_colorspace chose. The two chroma components are always set to
        // 1x1.
        switch (IOParams.JPEGCromaSubsampling) {
            case 0: C[0].h_samp_factor = 2; C[0].v_samp_factor = 1; break;
            case 1: C[0].h_samp_factor = 2; C[0].v_samp_factor = 2; break;
            case 2: C[0].h_samp_factor = 1; C[0].v_samp_factor = 1; break;
            default: break;
        }
        for (int I = 1; I < 3; ++I) C[I].h_samp_factor = C[I].v_samp_factor = 1;
    }
    if (IOParams.JPEGColorSpace == 3) Info.write_JFIF_header = TRUE;
    // The progression script is built last, from the component count that the colour space set.
    if (IOParams.JPEGProgressive) jpeg_simple_progression(&Info);
}

// Runs guarded: owns nothing.
void WriteMarkers(jpeg_compress_struct& Info, TIOParamsVals& IOParams)
{
    auto& L = IOParams.MarkerList;
    for (int32_t I = 0; I < L.GetCount(); ++I) {
        if (L.GetMarkerType(I) == 0xEE) continue;  // libjpeg writes its own Adobe marker
        // Adding the difference to JPEG_APP0 writes the stored marker code itself, so comment
        // markers keep their code as well. The markers go after jpeg_start_compress and before any
        // scanline, as libjpeg requires.
        jpeg_write_marker(&Info, JPEG_APP0 + (L.GetMarkerType(I) - 0xE0), L.GetMarkerData(I),
                          static_cast<unsigned int>(L.GetMarkerLength(I)));
    }
}

// The row as libjpeg takes it: CMYK input gets inverted CMYK, other input is blue, green,
// red, which libjpeg-turbo converts itself.
JSAMPROW InputRow(uint8_t* Row, int32_t Width, bool CMYK, std::vector<uint8_t>& Scratch)
{
    // Rows that are not CMYK go to libjpeg unchanged. For CMYK, each three-byte pixel, packed with
    // its third byte highest, becomes four bytes in Scratch, which the caller sizes at Width*4.
    if (!CMYK) return Row;
    for (int32_t X = 0; X < Width; ++X) {
        const uint8_t* P = Row + 3 * X;
        const TCMYK C = RGBToCMYKPixel((P[2] << 16) | (P[1] << 8) | P[0]);
        std::memcpy(Scratch.data() + 4 * X, &C, 4);
    }
    return Scratch.data();
}

}  // namespace

void WriteJPEGStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& IOParams, TIEProgressRecord& Progress)
{
    TIEBitmap* Source = &Bitmap;
    std::unique_ptr<TIEBitmap> Converted;
    // Any other pixel format is converted on a copy, so the caller's bitmap stays as it is.
    if (Bitmap.GetPixelFormat() != ie24RGB) {
        Converted = std::make_unique<TIEBitmap>();
        Converted->Assign(&Bitmap);
        Converted->ConvertToPixelFormat(ie24RGB);
        Source = Converted.get();
    }
    const int32_t Width = Source->GetWidth(), Height = Source->GetHeight();
    // An empty or oversize image aborts before anything is written.
    if (Width <= 0 || Height <= 0 || Width > JPEG_MAX_DIMENSION || Height > JPEG_MAX_DIMENSION) {
        Progress.Abort();
        return;
    }
    auto S = std::make_unique<TJPEGWriteState>();
    auto& Info = S->Info;
    // Errors inside libjpeg are caught by JPEGGuarded and rethrown as EIEJpegException with the
    // manager's message; the unique_ptr then destroys the compressor.
    Info.err = JPEGInitErrorMgr(S->Err, Progress.AbortFlag);
    if (!JPEGGuarded(S->Err, [&] { jpeg_CreateCompress(&Info, kJPEGLibVersion, sizeof(Info)); }))
        throw EIEJpegException(S->Err.Message);
    S->Created = true;
    JPEGSetStreamDestination(&Info, *S->Dest, Stream, Progress.AbortFlag);
    // A destination that cannot be set up leaves through the abort flag, and the state's
    // destructor frees libjpeg.
    if (Progress.Aborting()) return;
    const bool CMYK = IOParams.JPEGColorSpace == 3 || IOParams.JPEGColorSpace == 4;
    Info.image_width = static_cast<JDIMENSION>(Width);
    Info.image_height = static_cast<JDIMENSION>(Height);
    Info.input_components = CMYK ? 4 : 3;
    // Input rows are blue, green, red unless CMYK output is chosen, in which case InputRow
    // converts them.
    Info.in_color_space = CMYK ? JCS_CMYK : JCS_EXT_BGR;
    if (!JPEGGuarded(S->Err, [&] {
            SetParameters(Info, IOParams);
            jpeg_start_compress(&Info, TRUE);
        }))
        throw EIEJpegException(S->Err.Message);
    // The list is sorted first, so the markers are written in its sorted order.
    IOParams.MarkerList.SortMarkers();
    if (!JPEGGuarded(S->Err, [&] { WriteMarkers(Info, IOParams); })) throw EIEJpegException(S->Err.Message);

    std::vector<uint8_t> Scratch(CMYK ? static_cast<size_t>(Width) * 4 : 0);
    Progress.Start(Height);
    for (int32_t Y = 0; Y < Height; ++Y) {
        JSAMPROW Row = InputRow(static_cast<uint8_t*>(Source->GetScanline(Y)), Width, CMYK, Scratch);
        if (!JPEGGuarded(S->Err, [&] { jpeg_write_scanlines(&Info, &Row, 1); }))
            throw EIEJpegException(S->Err.Message);
        Progress.Step();
        // On abort the loop stops and jpeg_finish_compress is skipped, so the stream is left
        // holding a partial image.
        if (Progress.Aborting()) break;
    }
    if (!Progress.Aborting() && !JPEGGuarded(S->Err, [&] { jpeg_finish_compress(&Info); }))
        throw EIEJpegException(S->Err.Message);
}
