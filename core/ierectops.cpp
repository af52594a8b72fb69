// Rectangle operations of TIEBitmap: fills, rectangle copies, alpha merges, stretching into
// 24-bit images, moves inside the image and canvas resizing around the content.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/ieaccessscope.h"
#include "core/iebits.h"

#include "core/iebitmap.h"
#include "core/ieconvertcmyk.h"
#include "core/ieconvertpixel.h"
#include "core/iepixelhelpers.h"
#include "processing/ieresample.h"
#include "processing/iespecialresamplers.h"

namespace {

// Truncation toward zero that stays defined for values outside the integer range.
int32_t TruncValue(double value)
{
    // The negated test also catches NaN, which fails both comparisons and so yields 0; 3.9 gives 3
    // and -3.9 gives -3.
    if (!(value > -2147483648.0 && value < 2147483648.0)) return 0;
    return static_cast<int32_t>(value);
}

inline uint8_t* Row(TIEBitmap* image, int32_t y)
{
    return static_cast<uint8_t*>(image->GetScanline(y));
}

inline bool BitAt(const uint8_t* row, int32_t x) { return ReadBufferBit(row, x) != 0; }

inline void PutBit(uint8_t* row, int32_t x, bool value) { WriteBufferBit(row, x, value); }

inline int32_t BytesPerPixel(TIEPixelFormat format) { return IEBytesPerPixel(format); }

// These are the formats whose fill value is read as a TColor and turned into per-pixel bytes by
// ColorPixelBytes.
bool IsColorFormat(TIEPixelFormat format)
{
    return format == ie24RGB || format == ie32RGB || format == ieCMYK || format == ieRGB48 ||
           format == ieCIELab;
}

// The stored bytes of one pixel of a colour format for the colour c; ie32RGB gives
// only its first three bytes (the fourth keeps its value).
std::vector<uint8_t> ColorPixelBytes(TIEPixelFormat format, const TIERGBPixel& c)
{
    switch (format) {
    case ie24RGB:
    // Bytes are stored blue, green, red; for ie32RGB the fourth byte is left to FillRowSpan, which
    // copies only these three.
    case ie32RGB: return {c.b, c.g, c.r};
    case ieCMYK: {
        const TCMYK k = RGBToCMYKPixel(static_cast<int32_t>(RGBPixelToInt(c)));
        return {k.c, k.m, k.y, k.k};
    }
    case ieRGB48: {
        // Multiplying by 257 spreads 0..255 over 0..65535: 255 x 257 = 65535 and 128 x 257 =
        // 32896. Each sample is copied in host byte order.
        const uint16_t r = static_cast<uint16_t>(c.r * 257), g = static_cast<uint16_t>(c.g * 257),
                       b = static_cast<uint16_t>(c.b * 257);
        std::vector<uint8_t> bytes(6);
        std::memcpy(&bytes[0], &r, 2);
        std::memcpy(&bytes[2], &g, 2);
        std::memcpy(&bytes[4], &b, 2);
        return bytes;
    }
    case ieCIELab: {
        TIECIELabPixel lab{};
        ConvertRGBToCIELab(lab, c);
        return {lab.L, static_cast<uint8_t>(lab.a), static_cast<uint8_t>(lab.b)};
    }
    // Other formats yield no bytes, which FillRowSpan treats as nothing to write.
    default: return {};
    }
}

// Writes the fill value into columns x1..x2 of one row (no AlphaFull bookkeeping).
void FillRowSpan(uint8_t* row, TIEPixelFormat format, int32_t x1, int32_t x2, double value, int32_t v,
                 const std::vector<uint8_t>& colorBytes)
{
    // x1..x2 are inclusive and must already lie inside the row, because nothing is clipped here.
    switch (format) {
    case ie1g:
        // Any nonzero v sets the bit.
        for (int32_t x = x1; x <= x2; ++x) PutBit(row, x, v != 0);
        break;
    case ie8p:
    // Only the low byte of v is kept, so 300 writes 44.
    case ie8g: std::memset(row + x1, static_cast<uint8_t>(v), static_cast<size_t>(x2 - x1 + 1)); break;
    case ie16g: {
        // Only the low 16 bits of v are kept, copied in host byte order.
        const uint16_t w = static_cast<uint16_t>(v);
        for (int32_t x = x1; x <= x2; ++x) std::memcpy(row + 2 * x, &w, 2);
        break;
    }
    case ie32f: {
        // This writes the double value itself rather than the truncated v; FillRect passes an
        // already truncated value.
        const float f = static_cast<float>(value);
        for (int32_t x = x1; x <= x2; ++x) std::memcpy(row + 4 * x, &f, 4);
        break;
    }
    default: {
        const int32_t bpp = BytesPerPixel(format);
        // With ie32RGB, bpp is 4 but colorBytes holds 3, so each pixel's fourth byte keeps its
        // value.
        if (bpp == 0 || colorBytes.empty()) break;
        for (int32_t x = x1; x <= x2; ++x) std::memcpy(row + static_cast<size_t>(x) * bpp, colorBytes.data(), colorBytes.size());
        break;
    }
    }
}

// Clipping shared by the rectangle copies: the rectangle shrinks to the part that lies inside
// both images, keeping source and destination pixels paired; nothing is left when it misses either.
struct TCopyRect {
    // These hold the source corner, the destination corner, and the width and height.
    int32_t sx, sy, dx, dy, w, h;
};

// One axis: a start below 0 (on either side) moves both starts up together and narrows the
// extent; the extent then ends at either image's edge. 64-bit arithmetic keeps extreme
// coordinates from overflowing. False when nothing of the axis is left.
bool ClipAxis(int32_t& source, int32_t& dest, int32_t& extent, int32_t sourceSize, int32_t destSize)
{
    // For example, source = -3, dest = 5, extent 10 and both sizes 20 give shift 3, s = 0, d = 8
    // and e = min(7, 20, 12) = 7.
    const int64_t shift = std::max<int64_t>({0, -int64_t{source}, -int64_t{dest}});
    const int64_t s = source + shift, d = dest + shift;
    const int64_t e = std::min<int64_t>({extent - shift, sourceSize - s, destSize - d});
    // Starts past the far edge and extents of zero or less leave nothing.
    if (s >= sourceSize || d >= destSize || e < 1) return false;
    source = static_cast<int32_t>(s);
    dest = static_cast<int32_t>(d);
    extent = static_cast<int32_t>(e);
    return true;
}

bool ClipCopyRect(TCopyRect& r, int32_t sourceW, int32_t sourceH, int32_t destW, int32_t destH)
{
    if (sourceW < 1 || sourceH < 1 || destW < 1 || destH < 1) return false;
    // The axes are clipped independently; when x fails, the y axis is not touched.
    return ClipAxis(r.sx, r.dx, r.w, sourceW, destW) && ClipAxis(r.sy, r.dy, r.h, sourceH, destH);
}

// The unfiltered step of StretchRectangleTo: position tables or row pieces.
void StretchUnfiltered(TIEBitmap* self, TIEBitmap* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx,
                                  int32_t sy, int32_t sw, int32_t sh, int32_t alpha)
{
    const TIEPixelFormat sf = self->GetPixelFormat();
    const int32_t srcW = self->GetWidth(), srcH = self->GetHeight();
    // The steps are fixed point with 14 fractional bits, where 16384 is one source pixel per
    // destination pixel. For example, 100 source rows drawn into 50 give ystep 32768, so
    // destination row dy + k reads source row sy + 2k.
    const int64_t ystep = static_cast<int64_t>(static_cast<double>(sh) / dh * 16384.0);
    const int64_t xstep = static_cast<int64_t>(static_cast<double>(sw) / dw * 16384.0);
    // This clips the destination span to the destination image. Source positions are still
    // measured from the unclipped dx and dy.
    int32_t x0 = std::max(dx, 0), x1 = std::min(dx + dw - 1, destination->GetWidth() - 1);
    int32_t y0 = std::max(dy, 0), y1 = std::min(dy + dh - 1, destination->GetHeight() - 1);
    if (x1 < x0 || y1 < y0) return;

    // A source alpha marked AlphaFull is treated as absent, so the destination gets the flat alpha
    // value instead.
    const bool alphaUsed = self->HasAlphaBitmap() && !self->AlphaBitmap->AlphaFull;
    const bool scaled = xstep != 16384 || ystep != 16384;
    // Lookup tables are needed when scaling, for 1-bit sources, which are read by bit index, and
    // whenever source alpha is copied per pixel.
    const bool tables = scaled || sf == ie1g || alphaUsed;
    // Source positions are kept inside the source image.
    std::vector<int32_t> cols(x1 - x0 + 1), rows(y1 - y0 + 1);
    for (int32_t x = x0; x <= x1; ++x)
        cols[x - x0] = std::clamp(static_cast<int32_t>(sx + (((x - dx) * xstep) >> 14)), 0, srcW - 1);
    for (int32_t y = y0; y <= y1; ++y)
        rows[y - y0] = std::clamp(static_cast<int32_t>(sy + (((y - dy) * ystep) >> 14)), 0, srcH - 1);
    if (!tables) {
        // Unscaled row pieces never read outside the source.
        x0 = std::max(x0, dx - sx);
        x1 = std::min(x1, dx + (srcW - 1 - sx));
        y0 = std::max(y0, dy - sy);
        y1 = std::min(y1, dy + (srcH - 1 - sy));
        if (x1 < x0 || y1 < y0) return;
    }

    TIEBitmap* destAlpha = destination->GetAlphaBitmap();
    if (alphaUsed) {
        std::vector<uint8_t> line(self->AlphaBitmap->GetRowLength());
        for (int32_t y = y0; y <= y1; ++y) {
            const int32_t srow = tables ? rows[y - y0] : sy + (y - dy);
            std::memcpy(line.data(), Row(self->AlphaBitmap.get(), srow), line.size());
            uint8_t* out = Row(destAlpha, y);
            for (int32_t x = x0; x <= x1; ++x) {
                const uint8_t a = line[tables ? cols[x - x0] : sx + (x - dx)];
                // Each destination alpha is the source alpha capped at the alpha argument.
                out[x] = static_cast<uint8_t>(std::min<int32_t>(a, alpha));
            }
        }
    } else {
        // FillRect takes inclusive corners, which matches x1 and y1 here.
        destAlpha->FillRect(x0, y0, x1, y1, alpha);
    }

    // Colour is written only for ie1g and ie24RGB sources; the alpha above has already been
    // written for any source format.
    if (sf != ie1g && sf != ie24RGB) return;
    std::vector<uint8_t> line(self->GetRowLength());
    for (int32_t y = y0; y <= y1; ++y) {
        const int32_t srow = tables ? rows[y - y0] : sy + (y - dy);
        std::memcpy(line.data(), Row(self, srow), line.size());
        uint8_t* out = Row(destination, y);
        if (sf == ie1g) {
            // Each 1-bit pixel becomes a black or white 3-byte pixel.
            for (int32_t x = x0; x <= x1; ++x) std::memset(out + 3 * x, BitAt(line.data(), cols[x - x0]) ? 255 : 0, 3);
        } else if (tables) {
            for (int32_t x = x0; x <= x1; ++x) std::memcpy(out + 3 * x, line.data() + 3 * cols[x - x0], 3);
        } else {
            // Unscaled 24-bit rows are copied as one block per row.
            std::memcpy(out + 3 * x0, line.data() + 3 * (sx + (x0 - dx)), static_cast<size_t>(x1 - x0 + 1) * 3);
        }
    }
}

}  // namespace

void TIEBitmap::Fill(double value)
{
    const TIEPixelFormat format = PixelFormat;
    if (format == ieNoFormat || IsEmpty()) return;
    // ie32RGB keeps its fourth bytes, so its rows must be read before they are written.
    TIEAccessScope access(this, format == ie32RGB ? TIEDataAccess(iedRead | iedWrite) : iedWrite);
    // For the colour formats, v is read as a TColor; for the grey formats it is the sample value.
    const int32_t v = TruncValue(value);
    const int32_t w = Width, h = Height, rowLength = RowLength;

    if (format == ie1g || format == ie8p || format == ie8g) {
        // The memset covers the whole row length, alignment bytes included. For ie1g this means
        // every bit is set or cleared.
        const uint8_t byte = format == ie1g ? (v != 0 ? 255 : 0) : static_cast<uint8_t>(v);
        for (int32_t y = 0; y < h; ++y) std::memset(Row(this, y), byte, rowLength);
        // AlphaFull records whether the fill is the format's maximum: any nonzero value for ie1g,
        // 255 for the 8-bit formats.
        AlphaFull = format == ie1g ? v != 0 : v == 255;
        return;
    }
    std::vector<uint8_t> colorBytes;
    bool white = false;
    if (IsColorFormat(format)) {
        const TIERGBPixel c = TColorToRGBPixel(static_cast<TColor>(v));
        // A white fill marks the colour formats AlphaFull, as set in the switch below.
        white = c.r == 255 && c.g == 255 && c.b == 255;
        colorBytes = ColorPixelBytes(format, c);
    }
    // One prepared row copied into every row (ie32RGB is written in place).
    std::vector<uint8_t> prepared(rowLength, 0);
    // ie32RGB is written row by row instead, because each pixel's fourth byte must survive.
    if (format != ie32RGB) FillRowSpan(prepared.data(), format, 0, w - 1, value, v, colorBytes);
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = Row(this, y);
        if (format == ie32RGB)
            FillRowSpan(row, format, 0, w - 1, value, v, colorBytes);
        else
            std::memcpy(row, prepared.data(), rowLength);
    }
    switch (format) {
    // The maxima are 65535 for ie16g and 1.0 for ie32f; the colour formats use white.
    case ie16g: AlphaFull = v == 65535; break;
    case ie32f: AlphaFull = value == 1.0; break;
    default: AlphaFull = white; break;
    }
}

// The corners are inclusive and are clamped to the image. Unlike Fill, this leaves AlphaFull as it
// was.
void TIEBitmap::FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double value)
{
    const TIEPixelFormat format = PixelFormat;
    if (format == ieNoFormat || IsEmpty()) return;
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, Width - 1);
    y2 = std::min(y2, Height - 1);
    if (y2 < y1 || x2 < x1) return;
    const int32_t v = TruncValue(value);
    std::vector<uint8_t> colorBytes;
    if (IsColorFormat(format)) colorBytes = ColorPixelBytes(format, TColorToRGBPixel(static_cast<TColor>(v)));
    // ie32f takes the truncated value, so only whole numbers are written.
    const double written = format == ie32f ? static_cast<double>(v) : value;
    for (int32_t y = y1; y <= y2; ++y) FillRowSpan(Row(this, y), format, x1, x2, written, v, colorBytes);
}

void TIEBitmap::CopyRectangleTo(TIEBitmap* destination, int32_t sourceX, int32_t sourceY, int32_t destX,
                                int32_t destY, int32_t width, int32_t height)
{
    TCopyRect r{sourceX, sourceY, destX, destY, width, height};
    // After clipping, r pairs source and destination pixels within both images.
    if (!ClipCopyRect(r, GetWidth(), GetHeight(), destination->GetWidth(), destination->GetHeight())) return;
    const TIEPixelFormat sf = GetPixelFormat(), df = destination->GetPixelFormat();
    const bool bits = sf == ie1g && df == ie1g;
    const bool expand = sf == ie1g && df == ie24RGB;
    // bpp is nonzero only for matching formats, so mixed formats other than ie1g into ie24RGB copy
    // nothing.
    const int32_t bpp = sf == df ? BytesPerPixel(sf) : 0;
    if (!bits && !expand && bpp == 0) return;

    std::vector<uint8_t> line(GetRowLength());
    for (int32_t i = 0; i < r.h; ++i) {
        // A copy of the source row keeps this safe when both images are the same.
        std::memcpy(line.data(), Row(this, r.sy + i), line.size());
        uint8_t* out = Row(destination, r.dy + i);
        if (bits) {
            // The copy goes bit by bit, because source and destination columns need not share a
            // byte boundary.
            for (int32_t x = 0; x < r.w; ++x) PutBit(out, r.dx + x, BitAt(line.data(), r.sx + x));
        } else if (expand) {
            for (int32_t x = 0; x < r.w; ++x)
                std::memset(out + 3 * (r.dx + x), BitAt(line.data(), r.sx + x) ? 255 : 0, 3);
        } else {
            std::memmove(out + static_cast<size_t>(r.dx) * bpp, line.data() + static_cast<size_t>(r.sx) * bpp,
                         static_cast<size_t>(r.w) * bpp);
        }
    }
}

void TIEBitmap::MergeRectangleWithAlphaTo(TIEBitmap* destination, int32_t sourceX, int32_t sourceY,
                                          int32_t destX, int32_t destY, int32_t width, int32_t height)
{
    TIEBitmap* sa = GetAlphaBitmap();
    TIEBitmap* da = destination->GetAlphaBitmap();
    // Both alpha channels must exist and be ie8g.
    if (!sa || !da || sa->GetPixelFormat() != ie8g || da->GetPixelFormat() != ie8g) return;
    TCopyRect r{sourceX, sourceY, destX, destY, width, height};
    // Clipping uses the alpha images' own sizes.
    if (!ClipCopyRect(r, sa->GetWidth(), sa->GetHeight(), da->GetWidth(), da->GetHeight())) return;
    std::vector<uint8_t> line(sa->GetRowLength());
    for (int32_t i = 0; i < r.h; ++i) {
        std::memcpy(line.data(), Row(sa, r.sy + i), line.size());
        uint8_t* out = Row(da, r.dy + i) + r.dx;
        // Taking the larger value per pixel keeps the more opaque of the two alphas.
        for (int32_t x = 0; x < r.w; ++x) out[x] = std::max(out[x], line[r.sx + x]);
    }
}

void TIEBitmap::StretchRectangleTo(TIEBitmap* destination, int32_t destX, int32_t destY, int32_t destWidth,
                                   int32_t destHeight, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
                                   int32_t sourceHeight, TResampleFilter filter, int32_t alpha)
{
    // The operation writes 3-byte pixels: other destinations are refused.
    if (destination->GetPixelFormat() != ie24RGB || GetPixelFormat() == ieNoFormat || IsEmpty()) return;
    const TIEPixelFormat sf = GetPixelFormat();
    // A filter matters only when the size changes; everything else falls through to the unfiltered
    // copy below.
    if (filter != rfNone && (sourceWidth != destWidth || sourceHeight != destHeight)) {
        if (destWidth < 1 || destHeight < 1 || sourceWidth < 1 || sourceHeight < 1) return;
        // ResampleBWToGray24 serves only reductions of ie1g images without alpha. Enlargements,
        // other formats and images with alpha are cut out, resampled and then drawn.
        if (destWidth > sourceWidth || sf != ie1g || HasAlphaBitmap()) {
            // Other formats are scaled as 24-bit pixels (an ie8p copy keeps its palette).
            auto part = std::make_unique<TIEBitmap>();
            if (!part->Allocate(sourceWidth, sourceHeight, sf)) return;
            if (sf == ie8p) CopyPaletteTo(part.get());
            // The cut-out starts at the part's origin, with its alpha copied alongside.
            CopyRectangleTo(part.get(), sourceX, sourceY, 0, 0, sourceWidth, sourceHeight);
            if (HasAlphaBitmap()) {
                TIEBitmap* pa = part->GetAlphaBitmap();
                AlphaBitmap->CopyRectangleTo(pa, sourceX, sourceY, 0, 0, sourceWidth, sourceHeight);
                pa->AlphaFull = AlphaBitmap->AlphaFull;
            }
            // Formats other than ie1g and ie24RGB are converted to 24-bit before resampling; if
            // the conversion fails, nothing is drawn.
            if (sf != ie1g && sf != ie24RGB) part->SetPixelFormat(ie24RGB);
            if (part->GetPixelFormat() != ie1g && part->GetPixelFormat() != ie24RGB) return;
            const bool project = filter == rfProjectBW || filter == rfProjectWB;
            auto scaled = std::make_unique<TIEBitmap>();
            // An ie1g source with a projection filter stays 1-bit; every other case scales into 24
            // bits.
            if (!scaled->Allocate(destWidth, destHeight, sf == ie1g && project ? ie1g : ie24RGB)) return;
            if (sf == ie1g)
                Resample1Bit(part.get(), scaled.get(), filter);
            else
                ResampleFiltered(part.get(), scaled.get(), filter, TIEProgressEvent(), nullptr);
            if (part->HasAlphaBitmap()) {
                TIEBitmap* sa = part->GetAlphaBitmap();
                TIEBitmap* da = scaled->GetAlphaBitmap();
                ResampleGray8(sa, da, filter);
                da->AlphaFull = sa->AlphaFull;
            }
            // The scaled image already has the destination size, so the last step is a one-to-one
            // unfiltered draw that applies the alpha cap.
            scaled->StretchRectangleTo(destination, destX, destY, destWidth, destHeight, 0, 0, destWidth, destHeight,
                                       rfNone, alpha);
        } else {
            auto gray = std::make_unique<TIEBitmap>();
            if (!gray->Allocate(destWidth, destHeight, ie24RGB)) return;
            // ResampleBWToGray24 takes inclusive source corners, hence the -1.
            ResampleBWToGray24(this, sourceX, sourceY, sourceX + sourceWidth - 1, sourceY + sourceHeight - 1,
                               gray.get());
            gray->StretchRectangleTo(destination, destX, destY, destWidth, destHeight, 0, 0, destWidth, destHeight,
                                     rfNone, alpha);
        }
        return;
    }
    if (destWidth == 0 || destHeight == 0 || sourceWidth == 0 || sourceHeight == 0) return;
    try {
        StretchUnfiltered(this, destination, destX, destY, destWidth, destHeight, sourceX, sourceY, sourceWidth,
                          sourceHeight, alpha);
    } catch (...) {
        // A failed draw ends quietly with what was drawn so far.
    }
}

void TIEBitmap::MoveRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t destX, int32_t destY,
                         double fillValue, bool fillSource)
{
    // The corners are inclusive, so x1 = 2 and x2 = 5 give w = 4.
    const int32_t w = x2 - x1 + 1, h = y2 - y1 + 1;
    if (w < 1 || h < 1 || IsEmpty()) return;
    // Going through a temporary copy lets the source and destination areas overlap. Because the
    // source is filled before the paste, the moved pixels win where the two overlap.
    auto part = std::make_unique<TIEBitmap>();
    part->Location = ieMemory;
    if (!part->Allocate(w, h, GetPixelFormat())) return;
    CopyRectangleTo(part.get(), x1, y1, 0, 0, w, h);
    if (fillSource) FillRect(x1, y1, x2, y2, fillValue);
    part->CopyRectangleTo(this, 0, 0, destX, destY, w, h);
}

void TIEBitmap::ShiftBeforeResize(int32_t newWidth, int32_t newHeight, double fillValue, int32_t horizAlign,
                                  int32_t vertAlign)
{
    const int32_t ow = Width, oh = Height;
    // horizAlign 1 keeps the middle columns and 2 keeps the last ones, moved to column 0. For
    // example, ow 10, newWidth 6 and align 1 give first = 2, so columns 2..7 move to 0..5.
    if (newWidth < ow && (horizAlign == 1 || horizAlign == 2)) {
        const int32_t first = horizAlign == 1 ? (ow - newWidth) / 2 : ow - newWidth;
        MoveRect(first, 0, first + newWidth - 1, oh - 1, 0, 0, fillValue, true);
    }
    // The same is done for rows, after the columns, on the already shifted content.
    if (newHeight < oh && (vertAlign == 1 || vertAlign == 2)) {
        const int32_t first = vertAlign == 1 ? (oh - newHeight) / 2 : oh - newHeight;
        MoveRect(0, first, ow - 1, first + newHeight - 1, 0, 0, fillValue, true);
    }
}

void TIEBitmap::FillOutsideAfterResize(int32_t oldWidth, int32_t oldHeight, double fillValue, int32_t horizAlign,
                                       int32_t vertAlign)
{
    const int32_t nw = Width, nh = Height;
    // New columns are filled first; then the old content moves right by the shift. For example,
    // oldWidth 6, nw 10 and align 1 give a shift of 2.
    if (oldWidth < nw) {
        FillRect(oldWidth, 0, nw - 1, nh - 1, fillValue);
        const int32_t shift = horizAlign == 1 ? (nw - oldWidth) / 2 : (horizAlign == 2 ? nw - oldWidth : 0);
        // The height may have shrunk, so only rows that still exist are moved.
        if (shift > 0) MoveRect(0, 0, oldWidth - 1, std::min(oldHeight, nh) - 1, shift, 0, fillValue, true);
    }
    if (oldHeight < nh) {
        FillRect(0, oldHeight, nw - 1, nh - 1, fillValue);
        // Rows get the same treatment: the new rows are filled, then the content moves down by the
        // shift.
        const int32_t shift = vertAlign == 1 ? (nh - oldHeight) / 2 : (vertAlign == 2 ? nh - oldHeight : 0);
        if (shift > 0) MoveRect(0, 0, nw - 1, oldHeight - 1, 0, shift, fillValue, true);
    }
}

void TIEBitmap::Resize(int32_t newWidth, int32_t newHeight, double background, int32_t alpha, int32_t horizAlign,
                       int32_t vertAlign)
{
    const int32_t ow = Width, oh = Height;
    // Shifting has to happen before the size changes, while the columns and rows to keep are still
    // there; filling and shifting come after.
    ShiftBeforeResize(newWidth, newHeight, background, horizAlign, vertAlign);
    // The alpha channel gets the same moves, with alpha as its fill value.
    if (HasAlphaBitmap()) AlphaBitmap->ShiftBeforeResize(newWidth, newHeight, alpha, horizAlign, vertAlign);
    SetWidth(newWidth);
    SetHeight(newHeight);
    FillOutsideAfterResize(ow, oh, background, horizAlign, vertAlign);
    if (HasAlphaBitmap()) AlphaBitmap->FillOutsideAfterResize(ow, oh, alpha, horizAlign, vertAlign);
}
