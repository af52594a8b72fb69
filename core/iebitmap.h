// TIEBitmap: the image of the whole library. Width, height, one of ten pixel formats, rows
// that live in memory (one block or row segments), in a delete-on-close temporary file or
// in a framework TBitmap, a palette for ie8p and an optional alpha channel. Rows are only
// reached through GetScanline (row 0 = top of the picture), whatever the location.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/iedataaccess.h"
#include "core/iepixelhelpers.h"
#include "core/ierender.h"
#include "core/ieresamplefilter.h"
#include "platform/rtl/types.h"

class TBitmap;
class TCanvas;
class TIEBitmap;
class TIEFileBuffer;
class TIEMask;
class TStream;

enum TIEPixelFormat : uint8_t {
    ieNoFormat = 0,
    ie1g = 1,       // 1 bit, most significant bit first, 1 = white
    ie8p = 2,       // index into the 256-entry palette
    ie8g = 3,       // grey 0..255; the format of every alpha channel
    ie16g = 4,      // grey, one unsigned 16-bit word
    ie24RGB = 5,    // bytes blue, green, red
    ie32f = 6,      // grey, one float 0.0 black .. 1.0 white
    ieCMYK = 7,     // bytes C, M, Y, K
    ieRGB48 = 8,    // words red, green, blue
    ieCIELab = 9,   // bytes L (L* x 255 / 100), a*, b* (signed)
    ie32RGB = 10,   // bytes blue, green, red and a fourth byte
};

enum TIELocation : uint8_t {
    ieMemory = 0,   // one 64-byte aligned block (rows bottom-up) or row segments (top-down)
    ieFile = 1,     // a delete-on-close temporary file, one row fetched at a time
    ieTBitmap = 2,  // a framework TBitmap
};

// Bits per pixel and channels of each TIEPixelFormat.
extern const int32_t IEBitsPerPixel[11];
extern const int32_t IEChannelsPerPixel[11];

// Whole bytes per pixel: 0 for ie1g and for values outside the enumeration.
inline int32_t IEBytesPerPixel(TIEPixelFormat format) {
    const auto i = static_cast<uint32_t>(format);
    return i < 11 ? IEBitsPerPixel[i] / 8 : 0;
}

// Row alignment in bits of a new image, and of every alpha channel.
inline constexpr int32_t IEDefaultRowAlignment = 32;

// -1: the memory threshold of new images follows the physical memory; otherwise its value.
extern int64_t IEMemoryThresholdOverride;
// Memory may be split into row segments when no single block can be had.
extern bool IEAllowSegments;
// When neither a block nor segments can be had, the image moves to a temporary file.
extern bool IEAllowFileFallback;

// The abstract image shared by TIEBitmap and the DIB-section image.
class TIEBaseBitmap {
public:
    TIEBaseBitmap() = default;
    TIEBaseBitmap(const TIEBaseBitmap&) = delete;
    TIEBaseBitmap& operator=(const TIEBaseBitmap&) = delete;
    virtual ~TIEBaseBitmap() = default;

    TIEDataAccess Access = iedRead | iedWrite;

    virtual void* GetScanline(int32_t row) = 0;
    virtual int32_t GetBitCount() = 0;
    virtual int32_t GetHeight() = 0;
    virtual int32_t GetWidth() = 0;
    virtual TIEPixelFormat GetPixelFormat() = 0;
    virtual int32_t GetRowLength() = 0;
    virtual TIERGBPixel* GetPalette() = 0;
    virtual TIERGBPixel GetPaletteColor(int32_t index) = 0;
    virtual void SetPaletteColor(int32_t index, const TIERGBPixel& color) = 0;
    virtual int32_t GetPaletteLength() = 0;
    virtual bool Allocate(int32_t width, int32_t height, TIEPixelFormat format) = 0;
    virtual void Assign(TIEBaseBitmap* source) = 0;
    virtual void CopyPaletteTo(TIEBaseBitmap* target) = 0;
};

// Everything an image holds of its pixels: size and format, where the rows are, the
// palette, the alpha channel and the rows fetched from the file. An image hands its
// storage to another, or forgets it, by moving this one value; the default value is an
// empty image with a new, closed FileBuffer. The value frees nothing but its own
// objects: TIEBitmap releases blocks, segments and framework bitmaps (ReleaseImage)
// before it overwrites the value, and a moved-from value is fit only to be overwritten.
struct TIEBitmapStorage {
    TIEBitmapStorage();
    // Empty storage keeping KeptBuffer (closed by the caller).
    explicit TIEBitmapStorage(std::unique_ptr<TIEFileBuffer> KeptBuffer);
    TIEBitmapStorage(TIEBitmapStorage&&) noexcept;
    TIEBitmapStorage& operator=(TIEBitmapStorage&&) noexcept;
    ~TIEBitmapStorage();

    std::unique_ptr<TIEFileBuffer> FileBuffer;  // never nullptr
    void* CurrentFileRow = nullptr;
    std::unique_ptr<TIERGBPixel[]> Palette;
    int32_t PaletteLength = 0;
    std::unique_ptr<TIEBitmap> AlphaBitmap;
    uint8_t* MemoryBits = nullptr;  // first 64-byte aligned address of MemoryBlock
    void* MemoryBlock = nullptr;
    TBitmap* FrameworkBitmap = nullptr;  // freed with the image unless FrameworkBitmapNotOwned
    std::vector<uint8_t*> RowTable;      // row addresses of FrameworkBitmap
    std::vector<void*> LockedRows;
    std::vector<int32_t> LockedRowIndices;
    bool TopDown = false;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BitCount = 0;
    int32_t ChannelCount = 0;
    int32_t RowLength = 0;
    TIEPixelFormat PixelFormat = ieNoFormat;
    bool AlphaFull = false;
    bool FrameworkBitmapNotOwned = false;
    bool MemoryNotOwned = false;
    int32_t SegmentCount = 0;
    int32_t RowsPerSegment = 0;
    std::vector<uint8_t*> SegmentTable;

protected:
    uint8_t FBlockAllocator = 2;  // the Allocator that made MemoryBlock
};

class TIEBitmap : public TIEBaseBitmap, public TIEBitmapStorage {
public:
    // ---- construction and release
    TIEBitmap();
    TIEBitmap(int32_t width, int32_t height, TIEPixelFormat format);  // CreateSized
    // An alpha channel: ie8g, all 255 (AlphaFull set); ieTBitmap becomes ieMemory.
    static std::unique_ptr<TIEBitmap> CreateAlphaBitmap(int32_t width, int32_t height,
                                                        TIELocation location);
    ~TIEBitmap() override;

    // Frees the pixels (and the alpha channel when asked); the image becomes empty but keeps
    // Location, PixelFormat and its settings.
    void ReleaseImage(bool freeAlpha);

    // ---- size and format (an ieTBitmap image first re-reads its bitmap)
    int32_t GetBitCount() override;
    int32_t GetHeight() override;
    int32_t GetWidth() override;
    TIEPixelFormat GetPixelFormat() override;
    int32_t GetRowLength() override;
    int32_t GetChannelCount();
    // Width, height, row length or bit count 0.
    bool IsEmpty() const;

    // Lays out storage for the size and format (new pixels are not cleared). False and an
    // empty image (Width and Height 0) when no storage can hold it; nothing is raised.
    bool Allocate(int32_t width, int32_t height, TIEPixelFormat format) override;
    bool AllocateStorage();

    // ---- rows
    // Address of row `row` (0 = top). For ieFile the buffer is valid until the next
    // GetScanline of this image.
    void* GetScanline(int32_t row) override;
    // For ieFile a locked row stays valid until UnlockScanline; elsewhere the row address.
    void* LockScanline(int32_t row);
    void UnlockScanline(int32_t row);
    // Writes back (with write access) and frees every fetched file row.
    void ReleaseFileRows();

    // ---- palette (ie8p)
    TIERGBPixel* GetPalette() override;
    int32_t GetPaletteLength() override;
    // Entry `index`; black outside 0..PaletteLength-1.
    TIERGBPixel GetPaletteColor(int32_t index) override;
    void SetPaletteColor(int32_t index, const TIERGBPixel& color) override;
    void CopyPaletteTo(TIEBaseBitmap* target) override;
    // Writes the palette into the framework bitmap's colour table (ieTBitmap only).
    void UpdateTBitmapPalette();

    // ---- alpha channel
    bool HasAlphaBitmap() const { return AlphaBitmap != nullptr; }
    // Created full of 255 on first use; nullptr for an image that is itself an alpha channel.
    TIEBitmap* GetAlphaBitmap();
    // Takes `image` as the alpha channel (the caller passes an ie8g image of the same size)
    // and hands the previous one back to the caller.
    std::unique_ptr<TIEBitmap> AttachAlphaBitmap(std::unique_ptr<TIEBitmap> image);
    // Frees the alpha channel; with merge, an ie24RGB image is first blended toward
    // the background colour.
    void RemoveAlpha(bool merge, TColor background);
    uint8_t GetAlpha(int32_t x, int32_t y);
    void SetAlpha(int32_t x, int32_t y, uint8_t value);

    // ---- pixel accessors (no range checks)
    uint8_t GetPixel8(int32_t x, int32_t y);
    void SetPixel8(int32_t x, int32_t y, uint8_t value);
    uint16_t GetPixel16(int32_t x, int32_t y);
    void SetPixel16(int32_t x, int32_t y, uint16_t value);
    float GetPixel32f(int32_t x, int32_t y);
    void SetPixel32f(int32_t x, int32_t y, float value);
    uint32_t GetPixel32(int32_t x, int32_t y);
    void SetPixel32(int32_t x, int32_t y, uint32_t value);
    TIERGBPixel GetPixel24(int32_t x, int32_t y);
    void SetPixel24(int32_t x, int32_t y, const TIERGBPixel& value);
    TIERGBPixel* GetPixel24Address(int32_t x, int32_t y);
    TIERGB48Pixel GetPixel48(int32_t x, int32_t y);
    void SetPixel48(int32_t x, int32_t y, const TIERGB48Pixel& value);
    // Any format as a 24-bit colour (core/iebitmappixelrgb.cpp).
    TIERGBPixel GetPixelRGB(int32_t x, int32_t y);

    // ---- content checks (the row bytes without their alignment bytes)
    void UpdateAlphaFull();
    bool IsAllZero();
    bool IsGrayScale();

    // ---- copying, attaching and reshaping
    void Assign(TIEBaseBitmap* source) override;
    // Imports a framework bitmap (core/iebitmapassigntbitmap.cpp).
    void Assign(TBitmap* source);
    // Size, format, pixels and palette only; the alpha channel and settings stay.
    void AssignImage(TIEBitmap* source);
    // Hands the whole storage to target without copying; this image becomes empty.
    void MoveStorageTo(TIEBitmap* target);
    // Moves the pixels; when the new place cannot hold them they stay where they were.
    void SetLocation(TIELocation location);
    // Move the pixels into a TBitmap first; nullptr when its formats cannot hold them.
    TCanvas* GetCanvas();
    TBitmap* GetFrameworkBitmap();
    void SetCanvasTransform();
    void AttachTBitmap(TBitmap* bitmap, bool freeFirst);
    // Wraps a caller's buffer of Height rows of RowLength bytes (bottom-up unless topDown).
    void AttachMemory(void* buffer, int32_t width, int32_t height, TIEPixelFormat format,
                      bool freeFirst, bool topDown);
    void SyncFromTBitmap();
    // Change one dimension keeping the content at the top left (alpha channel along).
    void SetWidth(int32_t width);
    void SetHeight(int32_t height);
    void SetRowAlignment(int32_t bits);
    void CopyFromTIEMask(TIEMask* mask);
    void CopyToTIEMask(TIEMask* mask);
    // From a DIB-section image of 1, 8 or 24 bits per pixel.
    void CopyFromTIEDibbitmap(TIEBaseBitmap* image);
    void BuildRowTable();

    // ---- pixel-format conversion (core/ieconvert*.cpp)
    // Replaces this image by the bitmap's content, in the format its pixel format gives.
    void ImportFromTBitmap(TBitmap* bitmap);
    // Fills this image, allocated at the source's size in its own format (not in
    // ieTBitmap), from the source; the source's alpha channel comes along. Pairs without a
    // direct rule first convert the source itself to ie24RGB.
    void CopyConvertingPixelFormat(TIEBitmap* source);
    // Converts in place; a failed allocation leaves the image empty.
    void ConvertToPixelFormat(TIEPixelFormat format);
    // ConvertToPixelFormat when the format differs from the current one.
    void SetPixelFormat(TIEPixelFormat format);

    // ---- rectangle operations (core/ierectops.cpp)
    // Fills the whole image; grey and index formats take the number, colour formats a TColor.
    void Fill(double value);
    // Inclusive corners, clipped to the image; AlphaFull is left as it is.
    void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double value);
    // Copies a clipped rectangle into an image of the same format (or 1-bit into 24-bit).
    void CopyRectangleTo(TIEBitmap* destination, int32_t sourceX, int32_t sourceY, int32_t destX,
                         int32_t destY, int32_t width, int32_t height);
    // Each destination alpha value in the rectangle becomes the larger of both.
    void MergeRectangleWithAlphaTo(TIEBitmap* destination, int32_t sourceX, int32_t sourceY,
                                   int32_t destX, int32_t destY, int32_t width, int32_t height);
    // Draws a source rectangle into a rectangle of an ie24RGB destination, scaled with the
    // filter; the destination's alpha there becomes `alpha` (limited by the source's alpha).
    void StretchRectangleTo(TIEBitmap* destination, int32_t destX, int32_t destY, int32_t destWidth,
                            int32_t destHeight, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
                            int32_t sourceHeight, TResampleFilter filter, int32_t alpha);
    // Moves the inclusive rectangle to (destX, destY); overlapping places are safe.
    void MoveRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t destX, int32_t destY,
                  double fillValue, bool fillSource);
    // New canvas size; the old content placed by the alignments (0 near, 1 centre, 2 far).
    void Resize(int32_t newWidth, int32_t newHeight, double background, int32_t alpha,
                int32_t horizAlign, int32_t vertAlign);
    void ShiftBeforeResize(int32_t newWidth, int32_t newHeight, double fillValue, int32_t horizAlign,
                           int32_t vertAlign);
    void FillOutsideAfterResize(int32_t oldWidth, int32_t oldHeight, double fillValue,
                                int32_t horizAlign, int32_t vertAlign);

    // ---- drawing (core/ierender.cpp)
    // Draws the source rectangle into the destination rectangle of an ie24RGB image. The
    // three caches may be kept by the caller between draws (nullptr: built here, handed
    // back unless freeTables).
    void DrawOntoBitmapEx(TIEBitmap* dest, std::unique_ptr<TIERowCache>& rowCache,
                          std::unique_ptr<TIEPositionTable>& columnTable,
                          std::unique_ptr<TIEPositionTable>& rowTable, const TRect* clip, int32_t dx,
                          int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                          bool useAlpha, bool copyEqualRows, int32_t transparency, TResampleFilter filter,
                          bool freeTables, uint8_t blendOperation);
    void DrawOntoTBitmapEx(TBitmap* bitmap, std::unique_ptr<TIERowCache>& rowCache,
                           std::unique_ptr<TIEPositionTable>& columnTable,
                           std::unique_ptr<TIEPositionTable>& rowTable, const TRect* clip, int32_t dx,
                           int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                           bool useAlpha, bool copyEqualRows, int32_t transparency, TResampleFilter filter,
                           bool freeTables, uint8_t blendOperation);
    void DrawOntoBitmap(TIEBitmap* dest, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy,
                        int32_t sw, int32_t sh, int32_t transparency, TResampleFilter filter,
                        uint8_t blendOperation);
    void DrawOntoTBitmap(TBitmap* bitmap, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx,
                         int32_t sy, int32_t sw, int32_t sh, int32_t transparency, TResampleFilter filter,
                         uint8_t blendOperation);

    // Row renderers: the opaque and the transparent form for each source format.
    virtual void Render24RGBRows(const TIERenderParams& p);
    virtual void Render24RGBRowsTransparent(const TIERenderParams& p);
    virtual void Render32RGBRows(const TIERenderParams& p);
    virtual void Render32RGBRowsTransparent(const TIERenderParams& p);
    virtual void Render1gRows(const TIERenderParams& p);
    virtual void Render1gRowsTransparent(const TIERenderParams& p);
    virtual void Render8gRows(const TIERenderParams& p);
    virtual void Render8gRowsTransparent(const TIERenderParams& p);
    virtual void Render8pRows(const TIERenderParams& p);
    virtual void Render8pRowsTransparent(const TIERenderParams& p);
    virtual void Render16gRows(const TIERenderParams& p);
    virtual void Render16gRowsTransparent(const TIERenderParams& p);
    virtual void Render32fRows(const TIERenderParams& p);
    virtual void Render32fRowsTransparent(const TIERenderParams& p);
    virtual void RenderCMYKRows(const TIERenderParams& p);
    virtual void RenderCMYKRowsTransparent(const TIERenderParams& p);
    virtual void RenderCIELabRows(const TIERenderParams& p);
    virtual void RenderCIELabRowsTransparent(const TIERenderParams& p);
    virtual void RenderRGB48Rows(const TIERenderParams& p);
    virtual void RenderRGB48RowsTransparent(const TIERenderParams& p);

    // ---- raw container stream (core/ierawstream.cpp)
    // Writes the dump into memory from `buffer` (room for all of it) or, without a buffer,
    // to the stream at its position.
    void SaveRawToStream(void* buffer, TStream* stream);
    // Reads a dump from the stream's position, or from the `length` bytes at `buffer`;
    // True after a complete read. False, with the image untouched, when the magic differs,
    // the version is negative, or the header describes no image the bytes that follow
    // can hold: a size refused by IEImageSizeAllowed, no valid pixel format, a palette of
    // more than 256 entries, a row alignment that is no multiple of 8 bits from 8 to
    // 32768, or rows (and alpha rows) running past the end. Rows stored with another
    // alignment than the image's own (an image outside memory keeps its own) are cut or
    // padded with zeros. Only a stream that ends before the size it reported, or an
    // allocation that fails, leaves an empty image.
    bool LoadRawFromStream(TStream* stream);
    bool LoadRawFromStream(const void* buffer, size_t length);

    // ---- fields (the pixel storage ones are in TIEBitmapStorage)
    bool IsAlphaBitmap = false;
    TIELocation Location = ieFile;
    int64_t MemoryThreshold = 0;
    uint8_t MonoConversion = 1;  // 0 ordered dither, 1 threshold
    int32_t PaletteUsed = 256;
    double DisplayRangeMin = 0;
    double DisplayRangeMax = 0;
    int32_t DisplayOffsetRed = 0;
    int32_t DisplayOffsetGreen = 0;
    int32_t DisplayOffsetBlue = 0;
    int32_t DisplayOffsetSpare = 0;
    bool DisplayAdjust = false;
    int32_t DisplayContrast = 0;
    int32_t RowAlignment = IEDefaultRowAlignment;
    uint8_t Allocator = 2;  // 0 heap, 1 AllocGlobalBlock, 2 AllocLargeBlock
    bool ReallocPending = true;

private:
    TIEBitmapStorage& Storage() { return *this; }
    bool AllocateMemoryBlock(int64_t size);
    void FreeMemoryBlock();
    bool AllocateSegments();
    void FreeSegments();
    bool OpenFileStorage(int64_t size);
    // Frees the pixels only: the palette, the alpha channel and the settings stay.
    void ReleasePixelStorage();
    void* FetchFileRow(int32_t row);
    void* MemoryRow(int32_t row);
    void SetFormatFields(TIEPixelFormat format);
    int64_t UsedRowBytes() const;
    // Copies min(RowLength) bytes of every row of source (source read-only, this write-only).
    void CopyRowsFrom(TIEBitmap* source);
    void AssignFrom(TIEBitmap* source, bool wholeImage);
    void ResizeKeeping(int32_t width, int32_t height);
    // The ieTBitmap branches (core/iebitmaptbitmap.cpp).
    bool AllocateTBitmapStorage(int64_t size);
    bool LayOutTBitmapLike(TIEBitmap* source);
    void ResizeTBitmap(int32_t width, int32_t height);
};

// Frees a framework bitmap owned by an image (platform/gfx is complete only there).
void IEFreeTBitmap(TBitmap*& bitmap);
