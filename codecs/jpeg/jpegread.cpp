// The JPEG reader: libjpeg decodes, every libjpeg call runs guarded, and the rows go into
// the bitmap by output colour space.
#include <cstring>
#include <memory>
#include <vector>

#include "codecs/jpeg/jpegcodec.h"
#include "codecs/jpeg/jpegmanagers.h"
#include "codecs/jpeg/jpegmetadata.h"
#include "codecs/jpeg/jpegminimumdata.h"
#include "core/iebitmap.h"
#include "core/ieconvertcmyk.h"
#include "core/iepixellimit.h"
#include "core/ieplausiblesize.h"
#include "core/ieprogress.h"
#include "io/ieresolution.h"
#include "io/ioparams.h"
#include "platform/rtl/classes.h"

namespace {

// Info holds pointers into Err (through err) and into Source (through src), so all three must live
// until jpeg_destroy_decompress; Created records whether jpeg_CreateDecompress succeeded.
struct TJPEGReadState {
    jpeg_decompress_struct Info{};
    TIEJpegErrorMgr Err;
    std::unique_ptr<TIEJpegSource> Source = std::make_unique<TIEJpegSource>();
    bool Created = false;
};

void SetAbort(std::atomic<bool>* Flag)
{
    if (Flag) *Flag = true;
}

// Colour-space parameters of the file; returns libjpeg's output space.
J_COLOR_SPACE ChooseOutput(jpeg_decompress_struct& Info, TIOParamsVals& IOParams, bool RawYCbCr)
{
    // JPEGColorSpace codes: 0 RGB, 1 grey, 2 YCbCr, 3 CMYK, 4 YCCK. Grey and CMYK decode in their
    // own space, YCCK is turned into CMYK and RGB and YCbCr into BGR; any other space is left as
    // coded and later neither decoded nor stored.
    J_COLOR_SPACE Out = Info.jpeg_color_space;
    switch (Info.jpeg_color_space) {
        case JCS_GRAYSCALE: IOParams.JPEGColorSpace = 1; IOParams.SamplesPerPixel = 1; break;
        // libjpeg-turbo converts straight into blue, green, red: no swap afterwards.
        case JCS_RGB: IOParams.JPEGColorSpace = 0; IOParams.SamplesPerPixel = 3; Out = JCS_EXT_BGR; break;
        case JCS_YCbCr: IOParams.JPEGColorSpace = 2; IOParams.SamplesPerPixel = 3; Out = JCS_EXT_BGR; break;
        case JCS_CMYK: IOParams.JPEGColorSpace = 3; IOParams.SamplesPerPixel = 4; break;
        case JCS_YCCK: IOParams.JPEGColorSpace = 4; IOParams.SamplesPerPixel = 4; Out = JCS_CMYK; break;
        default: break;
    }
    // RawYCbCr takes precedence over every case above.
    if (RawYCbCr) Out = JCS_YCbCr;
    return Out;
}

void SetDCTMethod(J_DCT_METHOD& Method, uint8_t Code)
{
    // Any other code keeps the method jpeg_read_header chose.
    if (Code == 0) Method = JDCT_ISLOW;
    else if (Code == 1) Method = JDCT_IFAST;
    else if (Code == 2) Method = JDCT_FLOAT;
}

void ReadDensity(const jpeg_decompress_struct& Info, TIOParamsVals& IOParams)
{
    // Units 0 (aspect ratio only) and 1 (per inch) are taken as they stand, so a bare 1:1 ratio
    // gives 1 x 1, which JPEGReadMetadata recognises. Per centimetre, 118 x 2.54 = 299.72 becomes
    // 299; a failed conversion gives 0; other units leave the DPI as it was.
    if (Info.density_unit == 0 || Info.density_unit == 1) {
        IOParams.SetDpiX(Info.X_density);
        IOParams.SetDpiY(Info.Y_density);
    } else if (Info.density_unit == 2) {  // dots per centimetre; 16-bit densities always convert
        IOParams.SetDpiX(IETruncatedResolutionToDpi(Info.X_density * kIEInchesPerCentimetre).value_or(0));
        IOParams.SetDpiY(IETruncatedResolutionToDpi(Info.Y_density * kIEInchesPerCentimetre).value_or(0));
    }
}

unsigned int ScaleDenominator(const jpeg_decompress_struct& Info, const TIOParamsVals& IOParams)
{
    // JPEGScale 1 to 4 give 1/1, 1/2, 1/4, 1/8; 0 picks the largest reduction still covering the
    // wanted Width x Height; other values keep libjpeg's denominator. Example: 4000 x 3000 wanted
    // at 640 x 480: 1/8 gives 500 x 375, too small; 1/4 gives 1000 x 750, so 4.
    switch (IOParams.JPEGScale) {
        case 1: return 1;
        case 2: return 2;
        case 3: return 4;
        case 4: return 8;
        case 0: {
            if (IOParams.Width <= 0 || IOParams.Height <= 0) return 1;
            for (int N = 3; N > 0; --N)
                if (static_cast<int64_t>(Info.image_width >> N) >= IOParams.Width &&
                    static_cast<int64_t>(Info.image_height >> N) >= IOParams.Height)
                    return 1u << N;
            return 1;
        }
        default: return Info.scale_denom;
    }
}

TIEPixelFormat TargetFormat(J_COLOR_SPACE Out, bool Native)
{
    // Without NativePixelFormat every image becomes 24-bit.
    if (!Native) return ie24RGB;
    if (Out == JCS_GRAYSCALE) return ie8g;
    if (Out == JCS_CMYK) return ieCMYK;
    return ie24RGB;
}

// Moves one decoded row (in Scratch when the target differs) into the bitmap row.
void StoreRow(J_COLOR_SPACE Out, TIEPixelFormat Format, const uint8_t* Scratch, uint8_t* Row, int32_t Width,
              bool InvertCMYK)
{
    // Only grey or CMYK output into a 24-bit bitmap needs converting; every other pair was decoded
    // straight into Row. A grey value fills all three bytes of its pixel.
    if (Out == JCS_GRAYSCALE && Format == ie24RGB) {
        for (int32_t X = 0; X < Width; ++X) std::memset(Row + 3 * X, Scratch[X], 3);
    } else if (Out == JCS_CMYK && Format == ie24RGB) {
        for (int32_t X = 0; X < Width; ++X) {
            TCMYK C{Scratch[4 * X], Scratch[4 * X + 1], Scratch[4 * X + 2], Scratch[4 * X + 3]};
            // Inversion turns, for example, a cyan of 200 into 55 before the conversion to RGB.
            if (InvertCMYK) C = {uint8_t(255 - C.c), uint8_t(255 - C.m), uint8_t(255 - C.y), uint8_t(255 - C.k)};
            TIERGBPixel P;
            CMYKToRGBPixel(C, P);
            std::memcpy(Row + 3 * X, &P, 3);
        }
    }
}

bool DecodesDirectly(J_COLOR_SPACE Out, TIEPixelFormat Format)
{
    // True when libjpeg's output already has the bitmap's layout, so the row is decoded into the
    // bitmap without Scratch.
    return (Out == JCS_GRAYSCALE && Format == ie8g) || (Out == JCS_CMYK && Format == ieCMYK) ||
           ((Out == JCS_EXT_BGR || Out == JCS_YCbCr) && Format == ie24RGB);
}

int32_t DecodeRows(TJPEGReadState& S, TIEBitmap& Bitmap, TIEProgressRecord& Progress, J_COLOR_SPACE Out,
                   bool InvertCMYK, int32_t RowLimit)
{
    auto& Info = S.Info;
    const int32_t Width = static_cast<int32_t>(Info.output_width);
    const TIEPixelFormat Format = Bitmap.GetPixelFormat();
    // Four bytes a pixel holds the widest output decoded through Scratch, CMYK.
    std::vector<uint8_t> Scratch(static_cast<size_t>(Width) * 4);
    const bool Known = Out == JCS_GRAYSCALE || Out == JCS_CMYK || Out == JCS_EXT_BGR || Out == JCS_YCbCr;
    Progress.Start(Info.output_height);
    int32_t Rows = 0;
    // Stops at the image's end, at RowLimit or on abort, and returns the rows counted; each row
    // also counts as progress.
    while (Info.output_scanline < Info.output_height && Rows < RowLimit) {
        int32_t Got = 1;  // an unknown space decodes nothing but still counts its steps
        if (Known) {
            auto* Row = static_cast<uint8_t*>(Bitmap.GetScanline(static_cast<int32_t>(Info.output_scanline)));
            JSAMPROW Target = DecodesDirectly(Out, Format) ? Row : Scratch.data();
            JDIMENSION Read = 0;
            // After a libjpeg error JPEGErrorExit has already set the abort flag; the rows so far
            // are returned.
            if (!JPEGGuarded(S.Err, [&] { Read = jpeg_read_scanlines(&Info, &Target, 1); })) return Rows;
            if (Read == 0) {  // a never-suspending source cannot get here; guards the loop
                SetAbort(Progress.AbortFlag);
                return Rows;
            }
            if (Progress.Aborting()) return Rows;
            StoreRow(Out, Format, Scratch.data(), Row, Width, InvertCMYK);
            Got = static_cast<int32_t>(Read);
        }
        Rows += Got;
        Progress.Counter += Got;
        Progress.DoProgressIfChanged();
        if (Progress.Aborting()) break;
    }
    return Rows;
}

// Checked before libjpeg allocates anything for the image: a multi-scan file buffers all
// its coefficients at full size, a single-scan one only needs the scaled output.
bool WithinPixelLimit(TJPEGReadState& S)
{
    auto& Info = S.Info;
    // A multi-scan file is checked at its full size, a single-scan one at the scaled output: 20000
    // x 20000 read at 1/8 is checked as 2500 x 2500. The dimension call runs guarded because it
    // can raise.
    if (jpeg_has_multiple_scans(&Info)) return IEImageSizeAllowed(Info.image_width, Info.image_height);
    return JPEGGuarded(S.Err, [&] { jpeg_calc_output_dimensions(&Info); }) &&
           IEImageSizeAllowed(Info.output_width, Info.output_height);
}

// Also before any allocation: the data left (in the stream and in the source's buffer)
// must be able to hold the whole image.
bool DataPlausible(TJPEGReadState& S, TStream& Stream)
{
    const auto& Info = S.Info;
    const int64_t Left = IEBytesLeft(Stream);
    // A negative IEBytesLeft means unknown and passes on as -1; otherwise the bytes already pulled
    // into the source buffer count too, since the stream no longer holds them.
    const int64_t Available = Left < 0 ? -1 : Left + static_cast<int64_t>(Info.src->bytes_in_buffer);
    return IEDataPlausible(int64_t{Info.image_width} * Info.image_height, JPEGMinimumDataBytes(Info), Available);
}

void KeepMarkers(jpeg_decompress_struct& Info, TIOParamsVals& IOParams)
{
    // Skips only the first APP0, whose density libjpeg has parsed, and keeps every other saved
    // marker, later APP0s included; markers were saved up to 0xFFFF bytes, so the length fits 16
    // bits. They must be copied before jpeg_destroy_decompress frees the list.
    IOParams.MarkerList.Clear();
    bool SkippedJFIF = false;
    for (auto* M = Info.marker_list; M; M = M->next) {
        if (M->marker == JPEG_APP0 && !SkippedJFIF) {
            SkippedJFIF = true;
            continue;
        }
        IOParams.MarkerList.AddMarker(static_cast<uint8_t>(M->marker & 0xFF), M->data,
                                      static_cast<uint16_t>(M->data_length));
    }
}

// A parameters-only pass that also parses the EXIF block: its thumbnail, when there is
// one, is the result. Otherwise the stream is back where it was and the wanted size kept.
bool ReadEmbeddedThumbnail(TStream& Stream, TStream* TablesStream, TIEBitmap& Bitmap, TIOParamsVals& IOParams,
                           TIEProgressRecord& Progress, const TJPEGReadOptions& Options)
{
    // Releases any earlier thumbnail and switches UseEmbeddedThumbnail off, so the nested
    // ReadJPEGStream below does not come back here; it is switched on again afterwards.
    if (IOParams.EXIFThumbnail) IOParams.EXIFThumbnail->ReleaseImage(true);
    IOParams.SetUseEmbeddedThumbnail(0);
    // The preview pass overwrites Width and Height with the full size; they are put back when
    // there is no thumbnail, since ScaleDenominator reads them as the wanted size.
    const int32_t Width = IOParams.Width, Height = IOParams.Height;
    const Int64 Start = Stream.Position();
    const TJPEGReadOptions Pass{.Preview = true,
                                .RawYCbCr = Options.RawYCbCr,
                                .ReadMetadata = true,
                                .InvertCMYK = Options.InvertCMYK,
                                .ApplyICC = Options.ApplyICC,
                                .ReadICC = false,
                                .RowLimit = -1,
                                .NativePixelFormat = IOParams.NativePixelFormat != 0};
    ReadJPEGStream(Stream, TablesStream, Bitmap, IOParams, Progress, Pass);
    Stream.SetPosition(Start);
    IOParams.SetUseEmbeddedThumbnail(1);
    if (IOParams.EXIFThumbnail && !IOParams.EXIFThumbnail->IsEmpty()) {
        Bitmap.Assign(IOParams.EXIFThumbnail.get());
        return true;
    }
    IOParams.Width = IOParams.OriginalWidth = Width;
    IOParams.Height = IOParams.OriginalHeight = Height;
    return false;
}

}  // namespace

int32_t ReadJPEGStream(TStream& Stream, TStream* TablesStream, TIEBitmap& Bitmap, TIOParamsVals& IOParams,
                       TIEProgressRecord& Progress, const TJPEGReadOptions& Options)
{
    // With a thumbnail taken, no rows were decoded: 0.
    if (IOParams.JPEGUseEmbeddedThumbnail &&
        ReadEmbeddedThumbnail(Stream, TablesStream, Bitmap, IOParams, Progress, Options))
        return 0;
    // Reset so the warnings reported belong to this read only.
    IOParams.JPEGWarningCount = 0;
    IOParams.JPEGWarningCode = 0;
    std::atomic<bool>* Abort = Progress.AbortFlag;
    // The start bytes FF D8 FF are looked for up to 150 bytes ahead; without them the read aborts
    // with no rows.
    const int64_t Start = FindJPEGStreamStart(Stream, true);
    if (Start < 0) {
        SetAbort(Abort);
        return 0;
    }
    Stream.SetPosition(Start);
    if (Options.ReadICC) ReadJPEGICCProfile(Stream, IOParams);

    auto S = std::make_unique<TJPEGReadState>();
    auto& Info = S->Info;
    Info.err = JPEGInitErrorMgr(S->Err, Abort);
    // Guarded because creation raises when the library version or structure size does not match.
    S->Created = JPEGGuarded(S->Err, [&] { jpeg_CreateDecompress(&Info, kJPEGLibVersion, sizeof(Info)); });
    if (!S->Created) {
        SetAbort(Abort);
        return 0;
    }
    int32_t Rows = 0;
    bool Ok = !Progress.Aborting();
    // A separate tables stream is read first with require_image FALSE, so libjpeg keeps its
    // tables; the source then switches to the image stream.
    if (Ok && TablesStream && TablesStream != &Stream) {
        JPEGSetStreamSource(&Info, *S->Source, *TablesStream, Abort);
        Ok = JPEGGuarded(S->Err, [&] { jpeg_read_header(&Info, FALSE); }) && !Progress.Aborting();
    }
    J_COLOR_SPACE Out = JCS_UNKNOWN;
    if (Ok) {
        JPEGSetStreamSource(&Info, *S->Source, Stream, Abort);
        Ok = JPEGGuarded(S->Err, [&] {
                 // Markers must be registered before jpeg_read_header to be kept; COM and APP0 to
                 // APP15 are saved whole for KeepMarkers and the metadata step.
                 jpeg_save_markers(&Info, JPEG_COM, 0xFFFF);
                 for (int M = 0; M < 16; ++M) jpeg_save_markers(&Info, JPEG_APP0 + M, 0xFFFF);
                 jpeg_read_header(&Info, TRUE);
             }) &&
             !Progress.Aborting();
    }
    if (Ok) {
        IOParams.SetImageCount(1);
        IOParams.BitsPerSample = 8;
        Out = ChooseOutput(Info, IOParams, Options.RawYCbCr);
        Info.out_color_space = Out;
        SetDCTMethod(Info.dct_method, IOParams.JPEGDCTMethod);
        ReadDensity(Info, IOParams);
        IOParams.FreeColorMap();
        IOParams.JPEGProgressive = jpeg_has_multiple_scans(&Info) ? 1 : 0;
        IOParams.OriginalWidth = static_cast<int32_t>(Info.image_width);
        IOParams.OriginalHeight = static_cast<int32_t>(Info.image_height);
        // The scale must be set before the output dimensions are computed or decompression starts.
        Info.scale_num = 1;
        Info.scale_denom = ScaleDenominator(Info, IOParams);
        IOParams.JPEGScaleUsed = static_cast<int32_t>(Info.scale_denom);
        // A preview stops here, before any allocation; the markers are still kept and the metadata
        // read below.
        if (Options.Preview) {
            IOParams.Width = IOParams.OriginalWidth;
            IOParams.Height = IOParams.OriginalHeight;
            Ok = false;
        }
    }
    // Both checks run before jpeg_start_decompress allocates anything for the image.
    if (Ok && (!WithinPixelLimit(*S) || !DataPlausible(*S, Stream))) {
        SetAbort(Abort);
        Ok = false;
    }
    bool Started = false;
    if (Ok) {
        Started = JPEGGuarded(S->Err, [&] { jpeg_start_decompress(&Info); }) && !Progress.Aborting();
        Ok = Started;
    }
    if (Ok) {
        IOParams.Width = static_cast<int32_t>(Info.output_width);
        IOParams.Height = static_cast<int32_t>(Info.output_height);
        const bool Known = Out == JCS_GRAYSCALE || Out == JCS_CMYK || Out == JCS_EXT_BGR || Out == JCS_YCbCr;
        // An unknown output space allocates no bitmap; DecodeRows then only counts rows.
        if (Known && !Bitmap.Allocate(IOParams.Width, IOParams.Height, TargetFormat(Out, Options.NativePixelFormat))) {
            SetAbort(Abort);
            Ok = false;
        }
    }
    if (Ok) {
        // -1 means every output row; fewer rows than asked sets the abort flag.
        const int32_t RowLimit = Options.RowLimit < 0 ? static_cast<int32_t>(Info.output_height) : Options.RowLimit;
        Rows = DecodeRows(*S, Bitmap, Progress, Out, Options.InvertCMYK, RowLimit);
        if (Rows < RowLimit) SetAbort(Abort);
    }
    // Taken before the metadata step, which replaces the DPI: TakeResolution needs the frame's
    // values.
    const int32_t FrameDpiX = IOParams.DpiX, FrameDpiY = IOParams.DpiY;
    KeepMarkers(Info, IOParams);
    // Finishing runs only after a started decode that neither aborted nor failed; the abort flag
    // is unlinked so that a tolerated error while finishing marks nothing. A partial decode is
    // abandoned with jpeg_abort_decompress instead.
    if (Started && !Progress.Aborting() && !S->Err.Failed) {
        S->Err.AbortFlag = nullptr;
        if (Info.output_scanline < Info.output_height) jpeg_abort_decompress(&Info);
        else JPEGGuarded(S->Err, [&] { jpeg_finish_decompress(&Info); });
    }
    // msg_code holds the last message raised, reported as the warning code.
    if (S->Err.pub.num_warnings > 0) {
        IOParams.JPEGWarningCount = static_cast<int32_t>(S->Err.pub.num_warnings);
        IOParams.JPEGWarningCode = S->Err.pub.msg_code;
    }
    // Reached on every path after a successful create, releasing libjpeg's memory whatever
    // happened before.
    jpeg_destroy_decompress(&Info);
    // Decoded only when rows were stored, so the EXIF orientation is never applied to an empty or
    // stale bitmap.
    if (Options.ReadMetadata) JPEGReadMetadata(Bitmap, IOParams, FrameDpiX, FrameDpiY, !Options.Preview && Rows > 0);
    return Options.Preview ? 0 : Rows;
}
