// TIEMask: a selection mask of 1 or 8 bits per pixel with the bounding box of its
// selected pixels. Rows are zero-filled when allocated and stored bottom-up.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/color.h"
#include "platform/gfx/dib.h"
#include "platform/rtl/types.h"

class TIEBitmap;
class TBitmap;
class TCanvas;

class TIEMask {
public:
    // Ends the point list of one polygon inside FillPolygons.
    static constexpr int32_t PolygonBreak = 0xFFFFF;

    TIEMask();
    ~TIEMask();
    TIEMask(const TIEMask&) = delete;
    TIEMask& operator=(const TIEMask&) = delete;

    // ---- storage
    // Frees the storage, then allocates zeroed rows; box empty, IsFull false. A size that
    // cannot be held leaves the mask without storage.
    void Allocate(int32_t width, int32_t height, int32_t bitsPerPixel);
    void FreeStorage();
    // New zeroed rows of the new size; the old content stays anchored at the top-left and
    // a box that is not empty is clipped to the new size.
    void Resize(int32_t width, int32_t height);
    // Row y (0 = top): Bits + RowLength x (Height - 1 - y).
    uint8_t* GetScanline(int32_t y);

    // ---- pixels
    void SetPixel(int32_t x, int32_t y, int32_t value);
    // 0 outside; a non-zero value for a selected pixel (the stored byte at 8 bits).
    int32_t GetPixel(int32_t x, int32_t y);
    bool IsPointInside(int32_t x, int32_t y) { return GetPixel(x, y) != 0; }
    // Writes the byte into every byte of the rows; the box is left as it was.
    void Fill(int32_t value);
    void Clear();
    bool IsEmpty() const { return BoundLeft == 2147483647; }
    void RecalcBounds();
    void CheckFull();

    // ---- polygons
    void FillPolygons(int32_t value, const TPoint* points, int32_t count);
    void FillPolygon(int32_t value, const TPoint* points, int32_t count);
    // Pixels x1..x2 of row y (clamped onto the mask); the number of pixels written.
    int32_t FillSpan(int32_t value, int32_t x1, int32_t y, int32_t x2);

    // ---- moving and applying
    void MoveBy(int32_t& dx, int32_t& dy, bool clip);
    // Merges Source (holding only the box) into Dest (the whole image) through the mask.
    void CopyMaskedPixels(TIEBitmap* dest, TIEBitmap* source);

    // ---- painting (destination in screen pixels, source rectangle in mask pixels)
    void DrawInverted(TCanvas& canvas, int32_t destX, int32_t destY, int32_t destWidth, int32_t destHeight,
                      int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight);
    void DrawOutline(TCanvas& canvas, int32_t destX, int32_t destY, TRect* covered, TColor colour1,
                     TColor colour2, int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                     int32_t destWidth, int32_t destHeight, int32_t phase);
    // Dims the unselected pixels of a 24-bit framework bitmap (Opacity -1: checkerboard).
    void ShadeOutside(TBitmap& bitmap, int32_t destX, int32_t destY, TColor colour, int32_t opacity,
                      int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                      int32_t destWidth, int32_t destHeight);

    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BitsPerPixel = 0;
    int32_t RowLength = 0;
    uint8_t* Bits = nullptr;
    int32_t BoundLeft = 2147483647;
    int32_t BoundTop = 2147483647;
    int32_t BoundRight = 0;
    int32_t BoundBottom = 0;
    bool IsFull = false;
    BITMAPINFO BitmapInfo;
    std::vector<uint8_t> ScaleBuffer;
    std::vector<uint8_t*> ScaleRowTable;
    int32_t ScaleWidth = 0;
    int32_t ScaleHeight = 0;
    std::unique_ptr<TBitmap> PixelBitmap;
    uint8_t* PixelBitmapRow = nullptr;

private:
    void EmptyBox();
    void Widen(int32_t x, int32_t y);
    bool ScaledBit(int32_t c, int32_t r) const;
    // Nearest-neighbour copy of the visible mask into ScaleBuffer; false when nothing shows.
    void ScaleCopy(int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, int32_t destWidth,
                   int32_t destHeight);
};
