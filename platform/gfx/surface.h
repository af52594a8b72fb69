// The one pixel store of the raster engine: a device-independent bitmap whose rows are
// kept bottom-up in one block (the lowest address holds the last row), each row padded
// to 32 bits. TBitmap, DIB sections and every device context draw into a TSurface.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/color.h"
#include "platform/gfx/gdiobj.h"

// One colour-table entry, in the byte order of stored bitmaps.
struct TRGBQuad {
    uint8_t rgbBlue = 0;
    uint8_t rgbGreen = 0;
    uint8_t rgbRed = 0;
    uint8_t rgbReserved = 0;
};

inline bool operator==(const TRGBQuad& a, const TRGBQuad& b) {
    return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed &&
           a.rgbReserved == b.rgbReserved;
}

// How the pixels of a surface are laid out.
enum TSurfaceDepth : uint8_t {
    sd1 = 0,    // 1 bit, most significant bit first, colour-table index
    sd4 = 1,    // 4 bits, high nibble first, colour-table index
    sd8 = 2,    // 8 bits, colour-table index
    sd555 = 3,  // 16 bits x rrrrr ggggg bbbbb
    sd565 = 4,  // 16 bits rrrrr gggggg bbbbb
    sd24 = 5,   // bytes blue, green, red
    sd32 = 6    // bytes blue, green, red, unused
};

int SurfaceDepthBits(TSurfaceDepth depth);

// The default colour table that an indexed surface gets: black and white for 1 bit, the
// 16 basic colours for 4 bits, and for 8 bits those 16, a 6 x 6 x 6 cube and a grey ramp.
std::vector<TRGBQuad> DefaultColorTable(TSurfaceDepth depth);

// Bytes per row: ((width x bits + 31) div 32) x 4.
int64_t SurfaceRowLength(int64_t width, int bits);

class TSurface : public TGdiObject {
public:
    TGdiObjectType GdiType() const override { return OBJ_BITMAP; }
    TSurface();
    TSurface(int width, int height, TSurfaceDepth depth);
    TSurface(const TSurface& other);
    TSurface& operator=(const TSurface& other);
    // Moving hands the pixels over; each object keeps its own Id.
    TSurface(TSurface&& other) noexcept;
    TSurface& operator=(TSurface&& other) noexcept;
    ~TSurface() override;

    // A number that stays the same for the life of the surface and is never reused.
    uint64_t Id() const { return id_; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    TSurfaceDepth Depth() const { return depth_; }
    int BitCount() const { return SurfaceDepthBits(depth_); }
    int RowLength() const { return rowLength_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }

    // The lowest-addressed byte of the pixels: the start of the bottom row.
    uint8_t* Bits() { return bits_.get(); }
    const uint8_t* Bits() const { return bits_.get(); }
    // Row y counted from the top (0 = top row).
    uint8_t* ScanLine(int y) { return bits_.get() + static_cast<int64_t>(rowLength_) * (height_ - 1 - y); }
    const uint8_t* ScanLine(int y) const {
        return bits_.get() + static_cast<int64_t>(rowLength_) * (height_ - 1 - y);
    }
    int64_t ImageSize() const { return static_cast<int64_t>(rowLength_) * height_; }

    // New pixels of the given size and depth, all zero; the colour table becomes the
    // depth's default. Raises EOutOfResources when the size cannot be held.
    void Reset(int width, int height, TSurfaceDepth depth);
    // Changes the size keeping the picture at the top left; new pixels are zero.
    void Resize(int width, int height);
    // Changes the depth converting every pixel (to the nearest colour-table entry when
    // the new depth is indexed; the table becomes the new depth's default).
    void ChangeDepth(TSurfaceDepth depth);

    // Colour table of indexed depths (2, 16 or 256 entries; empty otherwise).
    const std::vector<TRGBQuad>& ColorTable() const { return colorTable_; }
    // Writes entries from start on; entries beyond the table are ignored. Returns the
    // number written.
    int SetColorTable(int start, int count, const TRGBQuad* entries);
    int GetColorTable(int start, int count, TRGBQuad* entries) const;

    // The stored value of one pixel: an index for indexed depths, the packed value
    // otherwise (16-bit word, or 0x00RRGGBB for 24 and 32 bits). No range checks.
    uint32_t GetRaw(int x, int y) const;
    void SetRaw(int x, int y, uint32_t value);
    // The pixel as a resolved colour (0x00BBGGRR). No range checks.
    TColorRef GetColor(int x, int y) const;
    void SetColor(int x, int y, TColorRef color);
    // The stored value that shows a colour best (nearest entry for indexed depths).
    uint32_t RawFromColor(TColorRef color) const;
    TColorRef ColorFromRaw(uint32_t raw) const;
    bool Indexed() const { return depth_ <= sd8; }

    // Row access in resolved colours, for the blits: count pixels from column x.
    void ReadRow(int y, int x, int count, TColorRef* out) const;
    void WriteRow(int y, int x, int count, const TColorRef* in);

private:
    uint64_t id_;
    int width_ = 0;
    int height_ = 0;
    TSurfaceDepth depth_ = sd24;
    int rowLength_ = 0;
    std::unique_ptr<uint8_t[]> bits_;
    std::vector<TRGBQuad> colorTable_;
};

using HBITMAP = TSurface*;
