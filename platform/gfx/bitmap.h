// TBitmap: the framework's off-screen picture over one TSurface, with its pixel formats,
// bottom-up contiguous rows, colour table and canvas; it reads and writes BMP files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/canvas.h"
#include "platform/gfx/dib.h"
#include "platform/gfx/graphic.h"
#include "platform/gfx/surface.h"
#include "platform/rtl/types.h"

enum TPixelFormat : uint8_t { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TBitmapHandleType : uint8_t { bmDIB, bmDDB };
enum TTransparentMode : uint8_t { tmAuto, tmFixed };

class TBitmap : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;
    std::unique_ptr<TGraphic> NewInstance() const override { return std::make_unique<TBitmap>(); }

    int32_t Width() const override { return surface_.Width(); }
    int32_t Height() const override { return surface_.Height(); }
    // Size changes keep the picture at the top left; new pixels are black.
    void SetWidth(int32_t v) override;
    void SetHeight(int32_t v) override;
    void SetSize(int32_t width, int32_t height);

    // Setting a format converts the pixels (to the nearest entries of the default colour
    // table for indexed formats). pfDevice is held as 32 bits per pixel; pfCustom is
    // refused with EInvalidGraphic.
    TPixelFormat PixelFormat() const { return pixelFormat_; }
    void SetPixelFormat(TPixelFormat v);
    // A 1-bit bitmap with the black and white table.
    bool Monochrome() const;
    void SetMonochrome(bool v);
    TBitmapHandleType HandleType() const { return handleType_; }
    void SetHandleType(TBitmapHandleType v) { handleType_ = v; }

    // Row y (0 = top); rows lie bottom-up in one block, so ScanLine(Height - 1) is the
    // lowest address and rows are RowLength bytes apart. Raises EInvalidGraphic for a row
    // outside the bitmap.
    uint8_t* ScanLine(int32_t y);
    int32_t RowLength() const { return surface_.RowLength(); }

    // Colour table of pf1bit, pf4bit and pf8bit (2, 16, 256 entries).
    int32_t GetColorTable(int32_t start, int32_t count, TRGBQuad* entries) const;
    int32_t SetColorTable(int32_t start, int32_t count, const TRGBQuad* entries);
    int32_t ColorTableSize() const { return static_cast<int32_t>(surface_.ColorTable().size()); }
    // The colour table as a palette handle (owned by the bitmap, refreshed at each call);
    // SetPalette writes a palette's entries into the colour table.
    HPALETTE Palette() override;
    void SetPalette(HPALETTE palette) override;

    TCanvas& Canvas();
    // The pixels as a handle for the handle calls (SelectObject, GetObject ...). Stable
    // for the life of the bitmap; Handle()->Id() is a number that is never reused.
    HBITMAP Handle() { return &surface_; }
    TSurface& Surface() { return surface_; }
    const TSurface& Surface() const { return surface_; }

    void Assign(const TBitmap& source);
    void Assign(const TPersistent* Source) override;
    void Draw(TCanvas& canvas, const TRect& rect) override;
    // BMP files: BITMAPFILEHEADER, info header, colour table, rows. Reading takes 1, 4, 8,
    // 16, 24 and 32 bits (BI_RGB, and BI_BITFIELDS for 16 and 32) and raises
    // EInvalidGraphic for anything else or for truncated data.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;
    // The colour drawn as see-through when Transparent: with tmAuto the bottom-left
    // pixel, with tmFixed the colour set.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor v);
    TTransparentMode TransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TTransparentMode v) { transparentMode_ = v; }
    void Dormant() {}
    void FreeImage() {}

private:
    TSurface surface_;
    TPixelFormat pixelFormat_ = pfDevice;
    TBitmapHandleType handleType_ = bmDIB;
    TTransparentMode transparentMode_ = tmAuto;
    TColor transparentColor_ = clDefault;
    std::unique_ptr<TCanvas> canvas_;
    TPaletteObject palette_;
};

TSurfaceDepth PixelFormatDepth(TPixelFormat format);
