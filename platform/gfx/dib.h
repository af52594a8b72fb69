// Device-independent bitmaps as the stored formats describe them: the 40-byte info
// header with its colour table, DIB sections (a TSurface reached through a handle whose
// pixels the caller addresses), colour tables through a device context, palettes, and the
// calls that draw or read packed DIB pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/gdiobj.h"
#include "platform/gfx/surface.h"

enum : uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };
enum : uint32_t { DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1 };

struct BITMAPINFOHEADER {
    uint32_t biSize = 40;
    int32_t biWidth = 0;
    int32_t biHeight = 0;  // positive: rows bottom-up; negative: top-down
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 0;
    uint32_t biCompression = BI_RGB;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};

// The header and its colour table (or, for BI_BITFIELDS, the three masks as the first
// three entries read as 32-bit values).
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    std::vector<TRGBQuad> bmiColors;
};

// The 40-byte little-endian form of a header and back.
void WriteBitmapInfoHeader(const BITMAPINFOHEADER& h, uint8_t* out40);
BITMAPINFOHEADER ReadBitmapInfoHeader(const uint8_t* in40);

struct BITMAP {
    int32_t bmType = 0;
    int32_t bmWidth = 0;
    int32_t bmHeight = 0;
    int32_t bmWidthBytes = 0;
    uint16_t bmPlanes = 1;
    uint16_t bmBitsPixel = 0;
    void* bmBits = nullptr;
};

// A bottom-up surface of 1, 4, 8, 16, 24 or 32 bits (rows of a negative height are kept
// bottom-up too: *bits always points at the last row). Freed with DeleteObject.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, uint32_t usage, void** bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int32_t width, int32_t height);
HBITMAP CreateBitmap(int32_t width, int32_t height, uint32_t planes, uint32_t bitCount, const void* bits);
bool GetObjectBitmap(HBITMAP bitmap, BITMAP* out);
bool GetObjectFont(HFONT font, TLogFont* out);

// The colour table of the bitmap selected into the context.
uint32_t GetDIBColorTable(HDC dc, uint32_t start, uint32_t count, TRGBQuad* colors);
uint32_t SetDIBColorTable(HDC dc, uint32_t start, uint32_t count, const TRGBQuad* colors);

// Draws packed DIB pixels (rows bottom-up unless the height is negative) scaled into a
// rectangle with a raster operation; the source rectangle counts rows from the DIB's
// bottom as stored. Returns the number of rows drawn (0 on failure).
int32_t StretchDIBits(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX, int32_t srcY,
                      int32_t srcWidth, int32_t srcHeight, const void* bits, const BITMAPINFO* info, uint32_t usage,
                      uint32_t rop);
int32_t SetDIBitsToDevice(HDC dc, int32_t x, int32_t y, uint32_t width, uint32_t height, int32_t srcX,
                          int32_t srcY, uint32_t startScan, uint32_t lines, const void* bits, const BITMAPINFO* info,
                          uint32_t usage);
// Copies rows of a bitmap out in the format the header asks for (1, 4, 8, 24 or 32 bits;
// bottom-up, or top-down for a negative height). With bits nil only the header is filled.
int32_t GetDIBits(HDC dc, HBITMAP bitmap, uint32_t startScan, uint32_t lines, void* bits, BITMAPINFO* info,
                  uint32_t usage);
// A surface holding the pixels of a packed DIB (header, colour table, pixels); nil for
// an unsupported or truncated one.
std::unique_ptr<TSurface> SurfaceFromDIB(const BITMAPINFO& info, const void* bits, size_t bitsSize);

class TPaletteObject : public TGdiObject {
public:
    TGdiObjectType GdiType() const override { return OBJ_PAL; }
    std::vector<TPaletteEntry> Entries;
};
using HPALETTE = TPaletteObject*;

HPALETTE CreatePalette(const TPaletteEntry* entries, uint32_t count);
uint32_t GetPaletteEntries(HPALETTE palette, uint32_t start, uint32_t count, TPaletteEntry* entries);
uint32_t SetPaletteEntries(HPALETTE palette, uint32_t start, uint32_t count, const TPaletteEntry* entries);
uint32_t GetNearestPaletteIndex(HPALETTE palette, TColorRef color);
