// The PNG writer over libpng: grey, palette (quantized, with an optional transparent
// entry), RGB and RGB with alpha, from a 24-bit, 1-bit, palette or grey image.
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "codecs/png/pngcodec.h"
#include "codecs/png/pngguard.h"
#include "core/iebitmap.h"
#include "core/iemask.h"
#include "core/ieprogress.h"
#include "core/iesaturate.h"
#include "io/ieresolution.h"
#include "io/ioparams.h"
#include "platform/gfx/gfxerrors.h"
#include "platform/rtl/classes.h"
#include "processing/iequantizer.h"

namespace {

// Message of every EInvalidGraphic this writer throws, whether from a failed libpng call or from
// an image with no pixels.
const char* const kCreateError = "Error on creating PNG";

// The libpng I/O pointer: the destination stream and the progress abort flag that a failed write
// raises.
struct TPNGWriteIO {
    TStream* Stream;
    std::atomic<bool>* AbortFlag;
};

// libpng must not get control back from its error handler, so every error leaves through
// png_longjmp; warnings are dropped and flushing does nothing.
[[noreturn]] void PNGWriteErrorProc(png_structp Png, png_const_charp) { png_longjmp(Png, 1); }
void PNGWriteWarningProc(png_structp, png_const_charp) {}
void PNGFlushProc(png_structp) {}

// True only when the stream took all Length bytes. Lengths beyond INT32_MAX, which the Integer
// count can't hold, fail at once, and a stream exception becomes false so it never unwinds through
// libpng's C frames.
bool WriteExactly(TStream& S, png_bytep Data, size_t Length)
{
    try {
        return Length <= INT32_MAX && S.Write(Data, static_cast<Integer>(Length)) == static_cast<Integer>(Length);
    } catch (...) {
        return false;
    }
}

// libpng's write callback has no result to report, so a short write only raises the progress abort
// flag, when there is one.
void PNGWriteDataProc(png_structp Png, png_bytep Data, size_t Length)
{
    auto* IO = static_cast<TPNGWriteIO*>(png_get_io_ptr(Png));
    if (!WriteExactly(*IO->Stream, Data, Length) && IO->AbortFlag) *IO->AbortFlag = true;
}

// Weighted brightness scaled by 1000: the weights 299, 587 and 114 add to 1000, so pure white
// gives 255000 and black gives 0.
int32_t Luminance(const TIERGBPixel& C) { return C.r * 299 + C.g * 587 + C.b * 114; }

// A 1-bit copy of a 24-bit image of one or two colours (the darker black); nil otherwise.
std::unique_ptr<TIEBitmap> ReduceToTwoColorBitmap(TIEBitmap& Source)
{
    const int32_t W = Source.GetWidth(), H = Source.GetHeight();
    // The distinct colours met so far; a third one ends the scan early with nullptr.
    std::vector<TIERGBPixel> Colors;
    const auto Same = [](const TIERGBPixel& A, const TIERGBPixel& B) { return A.r == B.r && A.g == B.g && A.b == B.b; };
    for (int32_t Y = 0; Y < H; ++Y) {
        const auto* Row = static_cast<const TIERGBPixel*>(Source.GetScanline(Y));
        for (int32_t X = 0; X < W; ++X) {
            bool Known = false;
            for (const auto& C : Colors) Known = Known || Same(C, Row[X]);
            if (Known) continue;
            if (Colors.size() == 2) return nullptr;
            Colors.push_back(Row[X]);
        }
    }
    // A single-colour image also gives nullptr.
    if (Colors.size() != 2) return nullptr;
    // The brighter colour becomes the 1 bits; on equal luminance Colors[1] wins, since the test is
    // strict.
    const TIERGBPixel White = Luminance(Colors[0]) > Luminance(Colors[1]) ? Colors[0] : Colors[1];
    auto Result = std::make_unique<TIEBitmap>();
    // A failed allocation returns nullptr, like an unsuitable image.
    if (!Result->Allocate(W, H, ie1g)) return nullptr;
    for (int32_t Y = 0; Y < H; ++Y) {
        const auto* Row = static_cast<const TIERGBPixel*>(Source.GetScanline(Y));
        auto* Out = static_cast<uint8_t*>(Result->GetScanline(Y));
        // Bits are only ORed in below, so each row's (W + 7) / 8 bytes start at 0. Pixel X sets
        // bit 0x80 >> (X % 8) of byte X / 8, e.g. X = 10 sets 0x20 of byte 1.
        std::memset(Out, 0, static_cast<size_t>((W + 7) / 8));
        for (int32_t X = 0; X < W; ++X)
            if (Same(Row[X], White)) Out[X / 8] |= static_cast<uint8_t>(0x80 >> (X % 8));
    }
    return Result;
}

// Kind of PNG image written; poRGB also covers RGB with alpha when Transparent is set.
enum TOutput { poGrey, poPalette, poRGB };

// Writes one image. Run creates the libpng structures; ChooseWorkingImage and ChooseOutput then
// settle the bitmap, colour type and depth, and MakeRow converts the bitmap row by row.
class TPNGWriter {
public:
    TPNGWriter(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& IOParams, TIEProgressRecord& Progress,
               TIEMask* Mask)
        : IO{&Stream, Progress.AbortFlag}, Source(Bitmap), IOParams(IOParams), Progress(Progress), Mask(Mask)
    {
    }
    // Frees the libpng write and info structures together; Info stays null if its creation failed.
    ~TPNGWriter()
    {
        if (Png) png_destroy_write_struct(&Png, Info ? &Info : nullptr);
    }
    TPNGWriter(const TPNGWriter&) = delete;
    TPNGWriter& operator=(const TPNGWriter&) = delete;

    void Run();

private:
    // Turns any false result, including one from PNGGuarded, into EInvalidGraphic.
    void Check(bool Ok)
    {
        if (!Ok) throw EInvalidGraphic(kCreateError);
    }
    void ChooseWorkingImage();
    void ChooseOutput();
    void MakeRow(int32_t Y, std::vector<uint8_t>& Row);

    TPNGWriteIO IO;
    TIEBitmap& Source;
    TIOParamsVals& IOParams;
    TIEProgressRecord& Progress;
    TIEMask* Mask;
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    // Bitmap the rows are read from: Source itself, or Copy when a conversion was needed.
    TIEBitmap* Work = nullptr;
    std::unique_ptr<TIEBitmap> Copy;
    // Set only for palette output; QuantPalette receives up to 256 colours, and the unused entries
    // stay black.
    std::unique_ptr<TIEQuantizer> Quantizer;
    std::vector<TIERGBPixel> QuantPalette;
    TOutput Output = poRGB;
    // Bits per sample or per index, written to IHDR.
    int Depth = 8;
    // True when the mask gives a usable 8-bit alpha for every pixel; it selects RGBA, or a palette
    // with a transparent entry 0.
    bool Transparent = false;
};

void TPNGWriter::ChooseWorkingImage()
{
    Work = &Source;
    // For 1-bit output, a 24-bit image of exactly two colours is split by brightness; any other
    // image, or a failed split, is converted to ie1g. For other output, 24-bit, palette and 8- or
    // 16-bit grey images are kept as they are and the rest become 24-bit.
    if (IOParams.BitsPerSample == 1) {
        if (Source.GetPixelFormat() == ie1g) return;
        if (Source.GetPixelFormat() == ie24RGB) Copy = ReduceToTwoColorBitmap(Source);
        if (!Copy) {
            Copy = std::make_unique<TIEBitmap>();
            Copy->Assign(&Source);
            Copy->ConvertToPixelFormat(ie1g);
        }
    } else if (Source.GetPixelFormat() != ie24RGB && Source.GetPixelFormat() != ie8p &&
               Source.GetPixelFormat() != ie8g && Source.GetPixelFormat() != ie16g) {
        Copy = std::make_unique<TIEBitmap>();
        Copy->Assign(&Source);
        Copy->ConvertToPixelFormat(ie24RGB);
    }
    if (Copy) Work = Copy.get();
}

void TPNGWriter::ChooseOutput()
{
    const bool Mono = Work->GetPixelFormat() == ie1g;
    // The mask is used only when it has bits, is not fully set, matches the image size and has 8
    // bits per pixel; otherwise the output is opaque.
    Transparent = Mask && Mask->Bits && !Mask->IsFull && Mask->Width == Work->GetWidth() &&
                  Mask->Height == Work->GetHeight() && Mask->BitsPerPixel == 8;
    // One sample per pixel gives 1-bit grey for a 1-bit image and a palette otherwise, which may
    // become grey below; any other sample count writes 8-bit RGB.
    if (IOParams.SamplesPerPixel == 1) {
        Output = Mono ? poGrey : poPalette;
        Depth = Mono ? 1 : IOParams.BitsPerSample;
    } else {
        Output = poRGB;
        Depth = 8;
    }
    // A grey or palette image as RGB, or grey/palette output from them, works from 24 bits.
    const TIEPixelFormat F = Work->GetPixelFormat();
    const bool NeedRGB = (Output == poRGB && F != ie24RGB) || (Transparent && Output == poPalette && F != ie24RGB);
    if (NeedRGB) {
        Copy = std::make_unique<TIEBitmap>();
        Copy->Assign(Work);
        Copy->ConvertToPixelFormat(ie24RGB);
        Work = Copy.get();
    }
    if (Output != poPalette) return;
    QuantPalette.assign(256, TIERGBPixel{0, 0, 0});
    if (Transparent) {
        Depth = 8;
        // Index 0 is reserved for transparency, so the quantizer gets at most 255 colours: 1 << 8
        // = 256 is cut to 255.
        const int32_t N = std::min(1 << IOParams.BitsPerSample, 255);
        Quantizer = std::make_unique<TIEQuantizer>(Work, QuantPalette.data(), N);
    } else {
        Quantizer = std::make_unique<TIEQuantizer>(Work, QuantPalette.data(), 256);
        // An image the quantizer finds grey is written as grey instead of as a palette.
        if (Quantizer->IsGray) Output = poGrey;
    }
}

// Fills Row with line Y in the layout of the chosen output; Row must already hold the row size
// computed in Run.
void TPNGWriter::MakeRow(int32_t Y, std::vector<uint8_t>& Row)
{
    const int32_t W = Work->GetWidth();
    const auto* Src = static_cast<const uint8_t*>(Work->GetScanline(Y));
    const TIEPixelFormat F = Work->GetPixelFormat();
    const auto Pixel = [&](int32_t X) { return reinterpret_cast<const TIERGBPixel*>(Src)[X]; };
    // Palette and 8-bit grey bytes pass through, 16-bit grey keeps its high byte, and 24-bit
    // pixels go through the quantizer, with a negative result becoming 0.
    const auto Index = [&](int32_t X) {
        if (F == ie8p) return static_cast<int32_t>(Src[X]);
        if (F == ie8g) return static_cast<int32_t>(Src[X]);
        if (F == ie16g) return static_cast<int32_t>(reinterpret_cast<const uint16_t*>(Src)[X] >> 8);
        return std::max(Quantizer->ColorIndex(Pixel(X)), 0);
    };
    // A 1-bit grey row has the same packing as ie1g, so it is copied whole.
    if (Output == poGrey && Depth == 1) {
        std::memcpy(Row.data(), Src, static_cast<size_t>((W + 7) / 8));
    } else if (Output == poRGB && Transparent) {
        // RGBA: the three colour bytes of each pixel, plus the mask byte as alpha.
        const uint8_t* M = Mask->GetScanline(Y);
        for (int32_t X = 0; X < W; ++X) {
            std::memcpy(&Row[4 * X], Src + 3 * X, 3);
            Row[4 * X + 3] = M[X];
        }
    } else if (Output == poRGB) {
        std::memcpy(Row.data(), Src, static_cast<size_t>(W) * 3);
    } else if (Output == poPalette && Transparent) {
        const uint8_t* M = Mask->GetScanline(Y);
        // Only a fully opaque mask value (255) keeps the colour, shifted up by one past the
        // transparent entry 0; any other value maps to index 0. E.g. quantizer index 254 becomes
        // 255.
        for (int32_t X = 0; X < W; ++X) Row[X] = M[X] != 255 ? 0 : static_cast<uint8_t>(std::min(Index(X) + 1, 255));
    } else if (Depth == 16) {
        // The 8-bit value goes into the first byte, the high byte in PNG's big-endian order, and
        // the low byte stays 0.
        for (int32_t X = 0; X < W; ++X) {
            Row[2 * X] = static_cast<uint8_t>(F == ie16g ? reinterpret_cast<const uint16_t*>(Src)[X] >> 8 : Index(X));
            Row[2 * X + 1] = 0;
        }
    } else {
        // Grey of 8 bits and palette of 8 bits or fewer: one index per byte, packed below 8.
        std::fill(Row.begin(), Row.end(), 0);
        // Leftmost pixel in the high bits; at Depth 8, PerByte is 1 and Shift is 0, so each value
        // fills its own byte.
        const int32_t PerByte = 8 / Depth;
        for (int32_t X = 0; X < W; ++X) {
            const int32_t V = Index(X) >> (Output == poGrey ? 8 - Depth : 0);
            const int32_t Shift = 8 - Depth * (X % PerByte + 1);
            Row[X / PerByte] |= static_cast<uint8_t>((V & ((1 << Depth) - 1)) << Shift);
        }
    }
}

void TPNGWriter::Run()
{
    // From here on libpng errors longjmp via PNGWriteErrorProc, so every later libpng call runs
    // inside PNGGuarded.
    Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGWriteErrorProc, PNGWriteWarningProc);
    Check(Png != nullptr);
    Info = png_create_info_struct(Png);
    Check(Info != nullptr);
    png_set_write_fn(Png, &IO, PNGWriteDataProc, PNGFlushProc);

    // Single-sample depths other than 1, 8 and 16 fall back to 8; the caller's IOParams is changed
    // as well.
    if (IOParams.SamplesPerPixel == 1 && IOParams.BitsPerSample != 1 && IOParams.BitsPerSample != 8 &&
        IOParams.BitsPerSample != 16)
        IOParams.BitsPerSample = 8;
    // Order matters: ChooseOutput reads the Work bitmap that ChooseWorkingImage picks.
    ChooseWorkingImage();
    ChooseOutput();
    const int32_t W = Work->GetWidth(), H = Work->GetHeight();
    if (W <= 0 || H <= 0) throw EInvalidGraphic(kCreateError);
    // A palette holds at most 8 bits of index.
    if (Output == poPalette) Depth = std::min(Depth, 8);
    const int ColorType = Output == poGrey      ? PNG_COLOR_TYPE_GRAY
                          : Output == poPalette ? PNG_COLOR_TYPE_PALETTE
                          : Transparent         ? PNG_COLOR_TYPE_RGB_ALPHA
                                                : PNG_COLOR_TYPE_RGB;
    std::vector<png_color> Palette;
    if (Output == poPalette) {
        const auto Entry = [](const TIERGBPixel& C) { return png_color{C.r, C.g, C.b}; };
        // With transparency, entry 0 is the background colour, made transparent by tRNS, and the
        // quantized colours follow. The list is cut to 2^BitsPerSample + 1 entries and at most
        // 256, e.g. 257 cut to 256 for 8 bits.
        if (Transparent) {
            Palette.push_back(Entry(IOParams.PNGBackground));
            for (int32_t I = 0; I < 255; ++I) Palette.push_back(Entry(QuantPalette[I]));
            Palette.resize(std::min<size_t>((1u << IOParams.BitsPerSample) + 1, 256));
        } else {
            // Without transparency there are 1 << Depth entries: 256 at Depth 8.
            for (int32_t I = 0; I < (1 << Depth); ++I) Palette.push_back(Entry(QuantPalette[I]));
        }
    }
    std::vector<png_text> Texts;
    // Pairs beyond the shorter of the two lists are dropped.
    const int32_t NText = std::min(IOParams.PNGTextKeys.Count(), IOParams.PNGTextValues.Count());
    // The png_text entries point into Keys and Values, so both vectors are filled completely
    // before the second loop takes data() pointers; a later push_back could move the strings.
    std::vector<std::string> Keys, Values;
    for (int32_t I = 0; I < NText; ++I) {
        Keys.push_back(IOParams.PNGTextKeys[I]);
        Values.push_back(IOParams.PNGTextValues[I]);
    }
    for (int32_t I = 0; I < NText; ++I) {
        png_text T{};
        T.compression = PNG_TEXT_COMPRESSION_NONE;
        T.key = Keys[I].data();
        T.text = Values[I].data();
        T.text_length = Values[I].size();
        Texts.push_back(T);
    }
    png_color_16 Background{};
    // bKGD: the palette index that the quantizer maps the background colour to, plus the colour's
    // RGB values.
    if (Quantizer) Background.index = static_cast<png_byte>(std::max(Quantizer->ColorIndex(IOParams.PNGBackground), 0));
    Background.red = IOParams.PNGBackground.r;
    Background.green = IOParams.PNGBackground.g;
    Background.blue = IOParams.PNGBackground.b;
    // PNG numbers stop at 2^31 - 1: a resolution beyond that many dots per metre keeps it.
    const auto PerMetre = [](int32_t Dpi) {
        // A negative DPI writes 0; the result is rounded to the nearest whole dot per metre before
        // saturating.
        return static_cast<png_uint_32>(
            IESaturate<int32_t>(std::nearbyint(std::max(Dpi, 0) * 100.0 / kIEInchesPerCentimetre)));
    };
    // tRNS alpha 0 for palette entry 0; the entries after it stay opaque.
    png_byte Opaque0 = 0;
    int Passes = 1;
    // PNGFilter 0, 1 and 2 select none, sub and Paeth; any other value leaves libpng's own filter
    // choice.
    const int Filter = IOParams.PNGFilter == 0   ? PNG_FILTER_NONE
                       : IOParams.PNGFilter == 1 ? PNG_FILTER_SUB
                       : IOParams.PNGFilter == 2 ? PNG_FILTER_PAETH
                                                 : -1;
    Check(PNGGuarded(Png, [&] {
        png_set_IHDR(Png, Info, static_cast<png_uint_32>(W), static_cast<png_uint_32>(H), Depth, ColorType,
                     IOParams.PNGInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_pHYs(Png, Info, PerMetre(IOParams.DpiX), PerMetre(IOParams.DpiY), PNG_RESOLUTION_METER);
        if (Filter >= 0) png_set_filter(Png, PNG_FILTER_TYPE_BASE, Filter);
        if (!Palette.empty()) png_set_PLTE(Png, Info, Palette.data(), static_cast<int>(Palette.size()));
        if (Output == poPalette && Transparent) png_set_tRNS(Png, Info, &Opaque0, 1, nullptr);
        if (Output != poGrey) png_set_bKGD(Png, Info, &Background);
        png_set_compression_level(Png, std::clamp<int32_t>(IOParams.PNGCompression, 0, 9));
        // Tells libpng that each pixel's colour bytes come blue first, so it reorders them to
        // PNG's red-first order.
        png_set_bgr(Png);
        if (!Texts.empty()) png_set_text(Png, Info, Texts.data(), static_cast<int>(Texts.size()));
        png_write_info(Png, Info);
        // Adam7 interlacing makes libpng take every row once per pass, 7 passes, and 1 pass
        // otherwise.
        Passes = png_set_interlace_handling(Png);
    }));
    // Bytes per output row: 4 or 3 per RGB pixel, 2 per 16-bit sample, otherwise packed bits
    // rounded up, e.g. W = 10 at 1 bit gives 2 bytes.
    const size_t RowBytes = Output == poRGB ? static_cast<size_t>(W) * (Transparent ? 4 : 3)
                            : Depth == 16   ? static_cast<size_t>(W) * 2
                                            : (static_cast<size_t>(W) * Depth + 7) / 8;
    std::vector<uint8_t> Row(RowBytes);
    // Progress counts rows over all passes: an interlaced 100-row image counts to 700.
    Progress.Start(static_cast<int64_t>(H) * Passes);
    // The same rows are fed on every pass; libpng picks out the pixels each pass needs.
    for (int Pass = 0; Pass < Passes && !Progress.Aborting(); ++Pass) {
        for (int32_t Y = 0; Y < H && !Progress.Aborting(); ++Y) {
            MakeRow(Y, Row);
            Check(PNGGuarded(Png, [&] { png_write_row(Png, Row.data()); }));
            ++Progress.Counter;
            Progress.DoProgress();
        }
    }
    // On abort the trailing chunks are not written, leaving an unfinished PNG in the stream.
    if (!Progress.Aborting()) Check(PNGGuarded(Png, [&] { png_write_end(Png, Info); }));
}

}  // namespace

// One writer per call; an exception from Run propagates after the destructor has freed the libpng
// structures.
void WritePNGStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& IOParams, TIEProgressRecord& Progress,
                    TIEMask* AlphaMask)
{
    TPNGWriter Writer(Stream, Bitmap, IOParams, Progress, AlphaMask);
    Writer.Run();
}
