// Painting of a selection mask onto the view's surfaces: inverted, as a moving dashed
// outline, or by dimming everything outside it.
#include <algorithm>
#include <cstring>

#include "core/iemask.h"
#include "core/iepixelhelpers.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/rtl/sysutils.h"

namespace {
// Bits are read most significant first: x = 10 tests byte 1 under mask 0x80 >> 2 = 0x20.
bool Bit(const uint8_t* row, int32_t x) {
    return (row[x >> 3] & (0x80 >> (x & 7))) != 0;
}
}  // namespace

// Reads the scaled copy, so it is valid only after ScaleCopy and for r below ScaleHeight; at 8
// bits any non-zero byte counts as selected.
bool TIEMask::ScaledBit(int32_t c, int32_t r) const {
    const uint8_t* row = ScaleRowTable[size_t(r)];
    return BitsPerPixel == 1 ? Bit(row, c) : row[c] != 0;
}

// Rows are padded to 32 bits like DIB rows: 100 columns at 1 bit take ((100 + 31) / 32) x 4 = 16
// bytes. The buffer and row table are rebuilt only when the scaled size changes and are otherwise
// just zeroed; only the scaled rows and columns that can hold the box are filled.
void TIEMask::ScaleCopy(int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                        int32_t destWidth, int32_t destHeight) {
    const int32_t rowBytes = ((destWidth * BitsPerPixel + 31) / 32) * 4;
    if (destWidth != ScaleWidth || destHeight != ScaleHeight || ScaleRowTable.empty()) {
        ScaleBuffer.assign(size_t(rowBytes) * size_t(destHeight), 0);
        ScaleRowTable.resize(size_t(destHeight));
        for (int32_t r = 0; r < destHeight; ++r) ScaleRowTable[size_t(r)] = &ScaleBuffer[size_t(rowBytes) * r];
        ScaleWidth = destWidth;
        ScaleHeight = destHeight;
    } else {
        std::fill(ScaleBuffer.begin(), ScaleBuffer.end(), 0);
    }
    // Source pixels per destination pixel in 14-bit fixed point: 50 over 200 gives 4096, so
    // destination column c reads sourceX + (4096 x c >> 14), that is sourceX + c / 4.
    const int64_t stepX = Trunc(double(sourceWidth) / destWidth * 16384);
    const int64_t stepY = Trunc(double(sourceHeight) / destHeight * 16384);
    const int64_t r0 = std::max<int64_t>(0, Trunc(double(BoundTop - sourceY) * destHeight / sourceHeight));
    const int64_t r1 =
        std::min<int64_t>(destHeight - 1, Trunc(double(BoundBottom - sourceY + 1) * destHeight / sourceHeight));
    const int64_t c0 = std::max<int64_t>(0, Trunc(double(BoundLeft - sourceX) * destWidth / sourceWidth));
    const int64_t c1 =
        std::min<int64_t>(destWidth - 1, Trunc(double(BoundRight - sourceX + 1) * destWidth / sourceWidth));
    for (int64_t r = r0; r <= r1; ++r) {
        // Rows below the mask reuse its last row and rows above it are skipped; columns outside
        // the mask stay unselected.
        const int64_t sy = std::min<int64_t>(sourceY + ((stepY * r) >> 14), Height - 1);
        if (sy < 0) continue;
        const uint8_t* src = GetScanline(int32_t(sy));
        uint8_t* dst = ScaleRowTable[size_t(r)];
        for (int64_t c = c0; c <= c1; ++c) {
            const int64_t sx = sourceX + ((stepX * c) >> 14);
            if (sx < 0 || sx >= Width) continue;
            if (BitsPerPixel == 1) {
                if (Bit(src, int32_t(sx))) dst[c >> 3] |= uint8_t(0x80 >> (c & 7));
            } else {
                dst[c] = src[sx];
            }
        }
    }
}

// SRCINVERT XORs the 1-bit mask onto the canvas; since rows are stored bottom-up, the source top
// is counted from the bottom as Height - sourceY - sourceHeight.
void TIEMask::DrawInverted(TCanvas& canvas, int32_t destX, int32_t destY, int32_t destWidth, int32_t destHeight,
                           int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight) {
    if (BitsPerPixel != 1 || !Bits || IsEmpty()) return;
    BitmapInfo.bmiHeader.biWidth = Width;
    BitmapInfo.bmiHeader.biHeight = Height;
    StretchDIBits(canvas.Handle(), destX, destY, destWidth, destHeight, sourceX, Height - sourceY - sourceHeight,
                  sourceWidth, sourceHeight, Bits, &BitmapInfo, DIB_RGB_COLORS, SRCINVERT);
}

void TIEMask::DrawOutline(TCanvas& canvas, int32_t destX, int32_t destY, TRect* covered, TColor colour1,
                          TColor colour2, int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                          int32_t destWidth, int32_t destHeight, int32_t phase) {
    if (destWidth < 1 || destHeight < 1 || sourceWidth < 1 || sourceHeight < 1 || !Bits || IsEmpty()) return;
    ScaleCopy(sourceX, sourceY, sourceWidth, sourceHeight, destWidth, destHeight);
    const int64_t stepX = Trunc(double(sourceWidth) / destWidth * 16384);
    const int64_t stepY = Trunc(double(sourceHeight) / destHeight * 16384);
    // A zero step would divide by zero in the box mapping below.
    if (stepX < 1 || stepY < 1) return;
    // The box is mapped by dividing by the step, with one extra row or column at the far side so
    // the outline's last pixels are reached.
    const int32_t r0 = int32_t(std::max<int64_t>(0, (int64_t(BoundTop - sourceY) << 14) / stepY));
    const int32_t r1 = int32_t(std::min<int64_t>(destHeight - 1, (int64_t(BoundBottom - sourceY + 1) << 14) / stepY + 1));
    const int32_t c0 = int32_t(std::max<int64_t>(0, (int64_t(BoundLeft - sourceX) << 14) / stepX));
    const int32_t c1 = int32_t(std::min<int64_t>(destWidth - 1, (int64_t(BoundRight - sourceX + 1) << 14) / stepX + 1));
    if (covered) *covered = Rect(destX + c0 + 1, destY + r0 + 1, destX + c1 - 1, destY + r1 - 1);
    for (int32_t r = r0; r <= r1; ++r) {
        const int64_t sy = sourceY + ((stepY * r) >> 14);
        for (int32_t c = c0; c <= c1; ++c) {
            if (!ScaledBit(c, r)) continue;
            const int64_t sx = sourceX + ((stepX * c) >> 14);
            bool border;
            // First and last columns and rows are edges where they map onto the box edge, or at
            // the far side when the full width or height is shown; an inner pixel is an edge when
            // any of its eight scaled neighbours is unselected.
            if (c == c0)
                border = sx <= BoundLeft;
            else if (c == c1)
                border = sx >= BoundRight || sourceWidth == Width;
            else if (r == r0)
                border = sy <= BoundTop;
            else if (r == r1)
                border = sy >= BoundBottom || sourceHeight == Height;
            else {
                border = false;
                for (int32_t rr = std::max(0, r - 1); rr <= std::min(destHeight - 1, r + 1) && !border; ++rr)
                    for (int32_t cc = c - 1; cc <= c + 1; ++cc)
                        if (!ScaledBit(cc, rr)) {
                            border = true;
                            break;
                        }
            }
            if (!border) continue;
            // The sum x + y + phase modulo 8 gives dashes of four pixels per colour: x + y = 10
            // with phase 0 gives 2, so colour2. Changing phase between paints moves the dashes.
            const TColor colour = (((destX + c) + (destY + r) + phase) & 7) < 4 ? colour2 : colour1;
            const TIERGBPixel p = TColorToRGBPixel(colour);
            PixelBitmapRow[0] = p.b;
            PixelBitmapRow[1] = p.g;
            PixelBitmapRow[2] = p.r;
            canvas.Draw(destX + c, destY + r, PixelBitmap.get());
        }
    }
}

void TIEMask::ShadeOutside(TBitmap& bitmap, int32_t destX, int32_t destY, TColor colour, int32_t opacity,
                           int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                           int32_t destWidth, int32_t destHeight) {
    if (destWidth < 1 || destHeight < 1 || !Bits || IsEmpty()) return;
    if (bitmap.PixelFormat() != pf24bit) return;
    // Parts above or left of the bitmap are cut away and the source shifted in proportion: destY
    // -20 with 200 destination and 100 source rows moves sourceY by 10 and leaves 180 rows.
    if (destY < 0) {
        const int32_t shift = int32_t(Round(double(-destY) * sourceHeight / destHeight));
        sourceY += shift;
        sourceHeight -= shift;
        destHeight += destY;
        destY = 0;
    }
    if (destX < 0) {
        const int32_t shift = int32_t(Round(double(-destX) * sourceWidth / destWidth));
        sourceX += shift;
        sourceWidth -= shift;
        destWidth += destX;
        destX = 0;
    }
    if (destWidth < 1 || destHeight < 1 || sourceWidth < 1 || sourceHeight < 1) return;
    ScaleCopy(sourceX, sourceY, sourceWidth, sourceHeight, destWidth, destHeight);
    const int64_t stepX = Trunc(double(sourceWidth) / destWidth * 16384);
    const int64_t stepY = Trunc(double(sourceHeight) / destHeight * 16384);
    const TIERGBPixel tint = TColorToRGBPixel(colour);
    // Opacity 128 gives w of about 0.5, so each channel becomes half tint and half the old value.
    const double w = opacity / 255.0;
    for (int32_t r = 0; r < destHeight && destY + r < bitmap.Height(); ++r) {
        const int64_t sy = sourceY + ((stepY * r) >> 14);
        if (sy < 0 || sy >= Height) continue;
        uint8_t* row = bitmap.ScanLine(destY + r);
        for (int32_t c = 0; c < destWidth && destX + c < bitmap.Width(); ++c) {
            const int64_t sx = sourceX + ((stepX * c) >> 14);
            if (sx < 0 || sx >= Width || ScaledBit(c, r)) continue;
            uint8_t* px = row + size_t(destX + c) * 3;
            // In checkerboard mode every pixel with r + c even is set to grey 97 instead of
            // blended.
            if (opacity == -1) {
                if (((r + c) & 1) == 0) px[0] = px[1] = px[2] = 97;
            } else {
                px[0] = uint8_t(Trunc(w * tint.b + (1 - w) * px[0]));
                px[1] = uint8_t(Trunc(w * tint.g + (1 - w) * px[1]));
                px[2] = uint8_t(Trunc(w * tint.r + (1 - w) * px[2]));
            }
        }
    }
}
