// Exchanging pixels between an image and a selection mask.
#include <algorithm>
#include <cstring>

#include "core/ieaccessscope.h"
#include "core/iebitmap.h"
#include "core/iemask.h"

// A null mask fills the image with 255 at its present size and format, with nothing reallocated.
// Otherwise only 1- and 8-bit masks are taken, and any other depth returns with the image
// untouched.
void TIEBitmap::CopyFromTIEMask(TIEMask* mask) {
    if (!mask) {
        Fill(255);
        return;
    }
    TIEPixelFormat format;
    if (mask->BitsPerPixel == 1)
        format = ie1g;
    else if (mask->BitsPerPixel == 8)
        format = ie8g;
    else
        return;
    if (!Allocate(mask->Width, mask->Height, format)) return;
    // Each row copies the shorter of the two row lengths, so a different row alignment in the
    // image and the mask never runs past either buffer.
    const size_t bytes = static_cast<size_t>(std::min(RowLength, mask->RowLength));
    TIEAccessScope writing(this, iedWrite);
    for (int32_t y = 0; y < Height; ++y) std::memcpy(GetScanline(y), mask->GetScanline(y), bytes);
    ReleaseFileRows();
    AlphaFull = mask->IsFull;
}

void TIEBitmap::CopyToTIEMask(TIEMask* mask) {
    if (!mask) return;
    switch (PixelFormat) {
        case ie1g:
        case ie8g: {
            mask->Allocate(Width, Height, PixelFormat == ie1g ? 1 : 8);
            // If the mask's allocation did not reach the image's size, nothing is copied.
            if (mask->Width != Width || mask->Height != Height) return;
            const size_t bytes = static_cast<size_t>(std::min(RowLength, mask->RowLength));
            for (int32_t y = 0; y < Height; ++y) std::memcpy(mask->GetScanline(y), GetScanline(y), bytes);
            mask->IsFull = AlphaFull;
            break;
        }
        case ie24RGB: {
            mask->Allocate(Width, Height, 8);
            if (mask->Width != Width || mask->Height != Height) return;
            const int32_t wr = IEGrayWeightR, wg = IEGrayWeightG, wb = IEGrayWeightB;
            // A 24-bit image becomes an 8-bit mask with one grey byte per pixel: the weighted sum
            // of red, green and blue is divided by 100 and then by 4.
            for (int32_t y = 0; y < Height; ++y) {
                const auto* px = static_cast<const TIERGBPixel*>(GetScanline(y));
                uint8_t* out = mask->GetScanline(y);
                for (int32_t x = 0; x < Width; ++x)
                    out[x] = static_cast<uint8_t>(((px[x].r * wr + px[x].g * wg + px[x].b * wb) / 100) / 4);
            }
            break;
        }
        // Any other format leaves the mask unallocated and unchanged.
        default:
            break;
    }
    ReleaseFileRows();
}
