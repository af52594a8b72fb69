// The PNG reader over libpng: transformations to the library's pixel formats, alpha into
// the alpha channel, text, background, interlacing and resolution into the record.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "codecs/png/pngcodec.h"
#include "codecs/png/pngguard.h"
#include "codecs/png/pngminimumdata.h"
#include "core/iebitmap.h"
#include "core/iepixellimit.h"
#include "core/ieplausiblesize.h"
#include "core/ieprogress.h"
#include "io/ieresolution.h"
#include "io/ioparams.h"
#include "platform/rtl/classes.h"

namespace {

// Shared by libpng's error, read and memory callbacks through the pointers that Create registers;
// AbortFlag is set on any libpng error.
struct TPNGReadIO {
    TStream* Stream;
    std::atomic<bool>* AbortFlag;
    png_alloc_size_t AllocLimit = 0;  // largest single allocation libpng may make
};

// Marks the abort and jumps back to the PNGGuarded call in progress; libpng's message is dropped.
[[noreturn]] void PNGReadErrorProc(png_structp Png, png_const_charp)
{
    auto* IO = static_cast<TPNGReadIO*>(png_get_error_ptr(Png));
    if (IO && IO->AbortFlag) *IO->AbortFlag = true;
    png_longjmp(Png, 1);
}

// Warnings are ignored.
void PNGReadWarningProc(png_structp, png_const_charp) {}

bool ReadExactly(TStream& S, png_bytep Data, size_t Length)
{
    try {
        // Lengths beyond INT32_MAX fail rather than being truncated to Read's Integer count, and a
        // throwing stream counts as a short read.
        return Length <= INT32_MAX && S.Read(Data, static_cast<Integer>(Length)) == static_cast<Integer>(Length);
    } catch (...) {
        return false;
    }
}

void PNGReadDataProc(png_structp Png, png_bytep Data, size_t Length)
{
    auto* IO = static_cast<TPNGReadIO*>(png_get_io_ptr(Png));
    // A short read becomes a libpng error, which reaches PNGReadErrorProc and unwinds by longjmp.
    if (!ReadExactly(*IO->Stream, Data, Length)) png_error(Png, "Read beyond the end of the data");
}

// libpng buffers a whole ancillary chunk (and a decompressed text or profile) before it
// checks it, and its own limit does not cover every chunk: a damaged length field of a
// text chunk would cost hundreds of megabytes. No chunk is longer than the data left,
// and compressed content rarely grows beyond 16 times that; row buffers are added once
// the width is known. Allocations beyond the budget fail as libpng's out-of-memory case.
png_alloc_size_t ChunkMemoryLimit(TStream& Stream)
{
    // For example, 1000 bytes left allow 16000, which is below the 1 MiB floor, so the limit is 1
    // MiB; the 2^40 ceiling keeps the multiplication by 16 from overflowing.
    constexpr png_alloc_size_t Floor = 1 << 20;
    constexpr Int64 Ceiling = Int64{1} << 40;
    Int64 Left = 0;
    try {
        Left = std::max<Int64>(Stream.Size() - Stream.Position(), 0);
    } catch (...) {
        Left = 0;
    }
    return std::max<png_alloc_size_t>(static_cast<png_alloc_size_t>(std::min(Left, Ceiling) * 16), Floor);
}

png_voidp PNGBudgetMalloc(png_structp Png, png_alloc_size_t Size)
{
    auto* IO = static_cast<TPNGReadIO*>(png_get_mem_ptr(Png));
    // A null IO pointer means no budget applies.
    if (IO && Size > IO->AllocLimit) return nullptr;
    return std::malloc(Size);
}

void PNGBudgetFree(png_structp, png_voidp Ptr) { std::free(Ptr); }

// Samples per pixel as stored (a palette index is one).
int FileChannels(int ColorType)
{
    switch (ColorType) {
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
        default: return 1;
    }
}

// Reads one PNG in the order Run sets: Create, the header and parameters, the transformations, the
// size and plausibility checks, then the rows and the end chunk. Every failure goes through Fail,
// which sets the abort flag, and the destructor frees libpng's structures whichever step stopped.
class TPNGReader {
public:
    TPNGReader(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& IOParams, TIEProgressRecord& Progress)
        : IO{&Stream, Progress.AbortFlag}, Bitmap(Bitmap), IOParams(IOParams), Progress(Progress)
    {
    }
    ~TPNGReader()
    {
        // Info is null when png_create_info_struct failed, and then only Png is destroyed.
        if (Png) png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr);
    }
    TPNGReader(const TPNGReader&) = delete;
    TPNGReader& operator=(const TPNGReader&) = delete;

    void Run(bool Preview);

private:
    bool Fail()
    {
        Progress.Abort();
        return false;
    }
    bool Create();
    void ReadParameters();
    void SetTransformations();
    bool DataPlausible();
    bool AllocateBitmap();
    bool ReadRows();
    bool ReadAlphaRow(int32_t Y);
    bool ReadOneBitPaletteRow(int32_t Y);
    bool ReadRowInto(uint8_t* Row)
    {
        return PNGGuarded(Png, [&] { png_read_row(Png, Row, nullptr); });
    }

    TPNGReadIO IO;
    TIEBitmap& Bitmap;
    TIOParamsVals& IOParams;
    TIEProgressRecord& Progress;
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    png_uint_32 Width = 0, Height = 0;
    int Depth = 0, ColorType = 0, Interlace = 0, Passes = 1;
    bool Native = false;
    std::vector<uint8_t> Scratch;  // 4 bytes a pixel: one row, or the whole image when interlaced
    std::vector<uint8_t> Bits;     // packed 1-bit palette rows
};

bool TPNGReader::Create()
{
    // The budget is taken from the data left at the current position, before libpng allocates
    // anything.
    IO.AllocLimit = ChunkMemoryLimit(*IO.Stream);
    Png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &IO, PNGReadErrorProc, PNGReadWarningProc, &IO,
                                   PNGBudgetMalloc, PNGBudgetFree);
    if (!Png) return Fail();
    Info = png_create_info_struct(Png);
    if (!Info) return Fail();
    // Reads go through the stream, with IO as the pointer that PNGReadDataProc fetches.
    png_set_read_fn(Png, &IO, PNGReadDataProc);
    return true;
}

void TPNGReader::ReadParameters()
{
    png_textp Text = nullptr;
    int NumText = 0;
    png_get_text(Png, Info, &Text, &NumText);
    IOParams.PNGTextKeys.Clear();
    IOParams.PNGTextValues.Clear();
    for (int I = 0; I < NumText; ++I) {
        IOParams.PNGTextKeys.Add(Text[I].key ? Text[I].key : "");
        // text_length bounds the value's bytes without relying on a terminating zero; a missing
        // key or text becomes an empty string.
        IOParams.PNGTextValues.Add(Text[I].text ? std::string(Text[I].text, Text[I].text_length) : std::string());
    }
    png_color_16p Background = nullptr;
    // Only the low byte of each bKGD sample is kept, and the colour is stored as blue, green, red.
    if (png_get_bKGD(Png, Info, &Background) && Background)
        IOParams.PNGBackground = {static_cast<uint8_t>(Background->blue & 0xFF),
                                  static_cast<uint8_t>(Background->green & 0xFF),
                                  static_cast<uint8_t>(Background->red & 0xFF)};
}

void TPNGReader::SetTransformations()
{
    const bool Grey = ColorType == PNG_COLOR_TYPE_GRAY, Palette = ColorType == PNG_COLOR_TYPE_PALETTE;
    // Native keeps 8- or 16-bit grey and palette data as stored, for the ie8g, ie16g and ie8p
    // formats; png_set_swap puts 16-bit samples into little-endian order.
    Native = IOParams.NativePixelFormat && (Depth == 8 || Depth == 16) && (Grey || Palette);
    if (Native) {
        if (Depth == 16) png_set_swap(Png);
        return;
    }
    // Otherwise everything ends as 8-bit BGR, with alpha when the file has it: palettes of 2 or
    // more bits and 2- or 4-bit grey are expanded, 16-bit samples are stripped and grey becomes
    // RGB. One-bit grey and one-bit palette data stay packed, for ie1g and for
    // ReadOneBitPaletteRow.
    if ((Palette && Depth >= 2) || (Grey && (Depth == 2 || Depth == 4))) png_set_expand(Png);
    if (Depth == 16) png_set_strip_16(Png);
    if (Depth == 2 || Depth == 4) png_set_packing(Png);
    if ((Grey || ColorType == PNG_COLOR_TYPE_GRAY_ALPHA) && Depth > 1) png_set_gray_to_rgb(Png);
    if (Depth > 1) png_set_bgr(Png);
    if (Depth > 1) png_set_tRNS_to_alpha(Png);
}

// libpng has read up to the first image data chunk: what is left must hold the image.
bool TPNGReader::DataPlausible()
{
    // Bits per pixel as stored, before any transformation: 16-bit RGBA is 64.
    const int BitsPerPixel = Depth * FileChannels(ColorType);
    return IEDataPlausible(int64_t{Width} * Height,
                           PNGMinimumDataBytes(Width, Height, BitsPerPixel, Interlace != PNG_INTERLACE_NONE),
                           IEBytesLeft(*IO.Stream));
}

bool TPNGReader::AllocateBitmap()
{
    TIEPixelFormat Format = ie24RGB;
    // One-bit grey is ie1g in either mode, and everything that is not native is ie24RGB.
    if (ColorType == PNG_COLOR_TYPE_GRAY && Depth == 1) Format = ie1g;
    else if (Native && ColorType == PNG_COLOR_TYPE_PALETTE) Format = ie8p;
    else if (Native) Format = Depth == 16 ? ie16g : ie8g;
    if (!Bitmap.Allocate(static_cast<int32_t>(Width), static_cast<int32_t>(Height), Format)) return Fail();
    if (Format == ie8p) {
        // Native palettes are always 8-bit, so PaletteUsed is 256, and all 256 entries are set.
        Bitmap.PaletteUsed = 1 << Depth;
        // Entries past the file's palette are black, as libpng pads its own palette.
        for (int32_t I = 0; I < 256; ++I)
            Bitmap.SetPaletteColor(I, I < IOParams.ColorMapCount ? IOParams.ColorMap[I] : TIERGBPixel{0, 0, 0});
    }
    return true;
}

bool TPNGReader::ReadAlphaRow(int32_t Y)
{
    // When interlaced, each pass refines rows kept in Scratch, so Scratch holds every row at
    // Width*4 bytes and row Y starts at Y*Width*4; otherwise a single row is reused.
    uint8_t* Src = Scratch.data() + (Passes > 1 ? static_cast<size_t>(Y) * Width * 4 : 0);
    if (!ReadRowInto(Src)) return false;
    auto* Row = static_cast<uint8_t*>(Bitmap.GetScanline(Y));
    auto* Alpha = static_cast<uint8_t*>(Bitmap.GetAlphaBitmap()->GetScanline(Y));
    for (png_uint_32 X = 0; X < Width; ++X) {
        // The first three bytes, in BGR order, go to the bitmap and the fourth goes to the alpha
        // channel.
        std::memcpy(Row + 3 * X, Src + 4 * X, 3);
        Alpha[X] = Src[4 * X + 3];
    }
    return true;
}

bool TPNGReader::ReadOneBitPaletteRow(int32_t Y)
{
    const size_t RowBytes = (Width + 7) / 8;
    uint8_t* Src = Bits.data() + (Passes > 1 ? static_cast<size_t>(Y) * RowBytes : 0);
    if (!ReadRowInto(Src)) return false;
    auto* Row = static_cast<uint8_t*>(Bitmap.GetScanline(Y));
    for (png_uint_32 X = 0; X < Width; ++X) {
        // Pixel X is bit 7 - X%8 of byte X/8, so pixel 10 is bit 5 of byte 1. An index past the
        // palette gives black.
        const int32_t Index = (Src[X / 8] >> (7 - X % 8)) & 1;
        const TIERGBPixel C = Index < IOParams.ColorMapCount ? IOParams.ColorMap[Index] : TIERGBPixel{0, 0, 0};
        std::memcpy(Row + 3 * X, &C, 3);
    }
    return true;
}

bool TPNGReader::ReadRows()
{
    // Four channels after the transformations means 8-bit BGRA, which is checked below against
    // Width*4 bytes a row.
    const bool Alpha = png_get_channels(Png, Info) == 4;
    const bool OneBitPalette = ColorType == PNG_COLOR_TYPE_PALETTE && Depth == 1;
    const size_t RowBytes = png_get_rowbytes(Png, Info);
    const size_t Rows = Passes > 1 ? Height : 1;
    try {
        if (Alpha) {
            if (RowBytes != static_cast<size_t>(Width) * 4) return Fail();
            Scratch.assign(RowBytes * Rows, 0);
            Bitmap.GetAlphaBitmap();
            // AlphaFull starts false, and ReadPNG recomputes it with UpdateAlphaFull after the
            // rows are read.
            Bitmap.AlphaFull = false;
        } else if (OneBitPalette) {
            Bits.assign(((Width + 7) / 8) * Rows, 0);
        } else if (RowBytes > static_cast<size_t>(Bitmap.GetRowLength())) {
            return Fail();
        }
    } catch (const std::bad_alloc&) {
        return Fail();
    }
    // Progress counts Height steps for each pass, and LastReported is reset so that each pass
    // reports from the start.
    Progress.Start(static_cast<int64_t>(Height) * Passes);
    for (int Pass = 0; Pass < Passes; ++Pass) {
        Progress.LastReported = -1;
        for (png_uint_32 Y = 0; Y < Height; ++Y) {
            const int32_t Row = static_cast<int32_t>(Y);
            bool Ok;
            if (Alpha) Ok = ReadAlphaRow(Row);
            else if (OneBitPalette) Ok = ReadOneBitPaletteRow(Row);
            else Ok = ReadRowInto(static_cast<uint8_t*>(Bitmap.GetScanline(Row)));
            if (!Ok) return Fail();
            Progress.Step();
            // An abort flag that is already set stops the rows without calling Fail again.
            if (Progress.Aborting()) return false;
        }
    }
    return true;
}

void TPNGReader::Run(bool Preview)
{
    if (!Create()) return;
    if (!PNGGuarded(Png, [&] { png_read_info(Png, Info); })) return void(Fail());
    png_get_IHDR(Png, Info, &Width, &Height, &Depth, &ColorType, &Interlace, nullptr, nullptr);
    // Up to 8 bytes a pixel (16-bit RGBA) for a row and libpng's copy of the previous one.
    IO.AllocLimit += static_cast<png_alloc_size_t>(Width) * 16 + 4096;
    ReadParameters();
    // The transformations must be registered before png_read_update_info, which fixes the row
    // layout and the channel count that ReadRows relies on; png_set_interlace_handling returns 7
    // passes for Adam7 and 1 otherwise.
    SetTransformations();
    if (!PNGGuarded(Png, [&] {
            Passes = png_set_interlace_handling(Png);
            png_read_update_info(Png, Info);
        }))
        return void(Fail());

    IOParams.SetImageCount(1);
    IOParams.Width = IOParams.OriginalWidth = static_cast<int32_t>(Width);
    IOParams.Height = IOParams.OriginalHeight = static_cast<int32_t>(Height);
    IOParams.BitsPerSample = Depth;
    IOParams.SamplesPerPixel = FileChannels(ColorType);
    const auto Dpi = [](png_uint_32 PerMetre) {
        // pHYs pixels per metre are turned into dots per inch; a value that yields no resolution
        // becomes 0, which then gives the default DPI.
        return IEResolutionToDpi(PerMetre / 100.0 * kIEInchesPerCentimetre).value_or(0);
    };
    const int32_t DpiX = Dpi(png_get_x_pixels_per_meter(Png, Info));
    const int32_t DpiY = Dpi(png_get_y_pixels_per_meter(Png, Info));
    IOParams.SetDpiX(DpiX != 0 ? DpiX : DefaultImageDpiX);
    IOParams.SetDpiY(DpiY != 0 ? DpiY : DefaultImageDpiY);
    IOParams.FreeColorMap();
    png_colorp Palette = nullptr;
    int NumPalette = 0;
    if (ColorType == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(Png, Info, &Palette, &NumPalette) && Palette) {
        // Palette entries are stored as blue, green, red.
        for (int I = 0; I < NumPalette; ++I) IOParams.ColorMap.push_back({Palette[I].blue, Palette[I].green, Palette[I].red});
        IOParams.ColorMapCount = NumPalette;
    }
    IOParams.PNGInterlaced = Interlace != PNG_INTERLACE_NONE ? 1 : 0;
    // Preview returns before any size check or allocation.
    if (Preview) return;
    // Oversize images, or data too short for the image, fail before the bitmap is allocated.
    if (!IEImageSizeAllowed(Width, Height) || !DataPlausible()) return void(Fail());
    if (!AllocateBitmap() || !ReadRows()) return;
    // The end chunk is read only after all the rows are complete; an error there still aborts, but
    // the pixels are kept.
    if (!Progress.Aborting() && !PNGGuarded(Png, [&] { png_read_end(Png, nullptr); })) Fail();
}

}  // namespace

void ReadPNGStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& IOParams, TIEProgressRecord& Progress,
                   const TPNGReadOptions& Options)
{
    try {
        // The reader is destroyed before the catch runs, so libpng's structures are freed first.
        TPNGReader Reader(Stream, Bitmap, IOParams, Progress);
        Reader.Run(Options.Preview);
    } catch (...) {
        Progress.Abort();
    }
}

bool IsPNGStream(TStream& Stream)
{
    png_byte Signature[8] = {};
    const Integer Got = Stream.Read(Signature, 8);
    // Seeks back by the count actually read, so the position is also restored for a short stream;
    // only the first four signature bytes are compared.
    Stream.Seek(-static_cast<Int64>(Got), soCurrent);
    return Got >= 4 && png_sig_cmp(Signature, 0, 4) == 0;
}
