/*
 * Implements an image whose pixel rows live in one of three places: a single aligned memory block
 * (or a set of segments when no single block can be had), a temporary file mapped one row at a
 * time, or a framework bitmap reached through a row table. Allocate picks the place by comparing
 * the image size with MemoryThreshold and falls back from memory to segments to file. GetScanline
 * and LockScanline then hide where a row lives, flipping the index for top-down buffers. A lazily
 * created 8-bit alpha bitmap rides along, and AlphaFull records whether every alpha sample is
 * known to be opaque.
 */
#include "core/iebitmap.h"

#include <cstring>
#include <new>
#include <utility>

#include "core/iefilebuffer.h"
#include "core/iememory.h"
#include "core/iesizes.h"

// Both tables are indexed by TIEPixelFormat. ValidFormat keeps lookups between the first format
// after ieNoFormat and ie32RGB.
const int32_t IEBitsPerPixel[11] = {0, 1, 8, 8, 16, 24, 32, 32, 48, 24, 32};
const int32_t IEChannelsPerPixel[11] = {0, 1, 1, 1, 1, 3, 1, 4, 3, 3, 4};

// -1 means no override, so the threshold comes from physical memory.
int64_t IEMemoryThresholdOverride = -1;
bool IEAllowSegments = true;
bool IEAllowFileFallback = true;

namespace {

constexpr int64_t kBlockSpare = 128;       // covers the 64-byte alignment of MemoryBits
// Beyond the first try of four segments, segments smaller than this are refused.
constexpr int64_t kMinSegmentBytes = 10485760;

int64_t DefaultMemoryThreshold() {
    // Example: 8 GiB of physical memory gives a threshold of about 6.15 GiB; an unknown amount (0)
    // gives 32 MiB.
    if (IEMemoryThresholdOverride != -1) return IEMemoryThresholdOverride;
    int64_t total = GetPhysicalMemory(false);
    if (total == 0) return 33554432;
    return static_cast<int64_t>(total / 1.3);
}

bool ValidFormat(TIEPixelFormat f) {
    return f > ieNoFormat && f <= ie32RGB;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// construction and release

TIEBitmap::TIEBitmap() {
    // The threshold is read once here, so later changes to the override do not affect existing
    // images.
    MemoryThreshold = DefaultMemoryThreshold();
}

TIEBitmap::TIEBitmap(int32_t width, int32_t height, TIEPixelFormat format) : TIEBitmap() {
    Allocate(width, height, format);
}

std::unique_ptr<TIEBitmap> TIEBitmap::CreateAlphaBitmap(int32_t width, int32_t height,
                                                        TIELocation location) {
    auto alpha = std::make_unique<TIEBitmap>();
    alpha->IsAlphaBitmap = true;
    // An alpha bitmap is never placed in a framework bitmap; memory is used instead.
    alpha->Location = location == ieTBitmap ? ieMemory : location;
    // The alpha bitmap is filled opaque only when allocation succeeded; on failure it is returned
    // empty.
    if (alpha->Allocate(width, height, ie8g)) alpha->Fill(255);
    return alpha;
}

TIEBitmap::~TIEBitmap() {
    ReleaseImage(true);
}

void TIEBitmap::ReleaseImage(bool freeAlpha) {
    ReleasePixelStorage();
    // Everything else returns to empty, TopDown too: the row order belongs to the attached
    // buffer that is gone now. The file buffer object and the format outlive the pixels.
    TIEBitmapStorage empty(std::move(FileBuffer));
    // The format survives the release, so GetPixelFormat still reports it on an empty image.
    empty.PixelFormat = PixelFormat;
    // Without freeAlpha, the alpha bitmap is moved into the fresh storage so it outlives the
    // reset.
    if (!freeAlpha) empty.AlphaBitmap = std::move(AlphaBitmap);
    Storage() = std::move(empty);
}

void TIEBitmap::ReleasePixelStorage() {
    // Mapped rows are unmapped before the file buffer closes.
    ReleaseFileRows();
    FileBuffer->Close();
    FreeMemoryBlock();
    // An attached bitmap not owned by this image is only detached, never freed.
    if (FrameworkBitmap && !FrameworkBitmapNotOwned) IEFreeTBitmap(FrameworkBitmap);
    FrameworkBitmap = nullptr;
    RowTable.clear();
    FreeSegments();
}

// ---------------------------------------------------------------------------------------
// size and format

int32_t TIEBitmap::GetBitCount() {
    // For a framework-bitmap image, each getter refreshes the fields from that bitmap before
    // returning them.
    if (Location == ieTBitmap) SyncFromTBitmap();
    return BitCount;
}

int32_t TIEBitmap::GetHeight() {
    if (Location == ieTBitmap) SyncFromTBitmap();
    return Height;
}

int32_t TIEBitmap::GetWidth() {
    if (Location == ieTBitmap) SyncFromTBitmap();
    return Width;
}

TIEPixelFormat TIEBitmap::GetPixelFormat() {
    if (Location == ieTBitmap) SyncFromTBitmap();
    return PixelFormat;
}

int32_t TIEBitmap::GetRowLength() {
    if (Location == ieTBitmap) SyncFromTBitmap();
    return RowLength;
}

int32_t TIEBitmap::GetChannelCount() {
    if (Location == ieTBitmap) SyncFromTBitmap();
    return ChannelCount;
}

bool TIEBitmap::IsEmpty() const {
    // IsEmpty reads the cached fields without syncing first.
    return Width == 0 || Height == 0 || RowLength == 0 || BitCount == 0;
}

void TIEBitmap::SetFormatFields(TIEPixelFormat format) {
    PixelFormat = format;
    BitCount = ValidFormat(format) ? IEBitsPerPixel[format] : 0;
    ChannelCount = ValidFormat(format) ? IEChannelsPerPixel[format] : 0;
    // A negative row length is stored as 0, which makes AllocateStorage fail.
    int32_t row = CalcRowLength(Width, BitCount, RowAlignment);
    RowLength = row < 0 ? 0 : row;
}

bool TIEBitmap::Allocate(int32_t width, int32_t height, TIEPixelFormat format) {
    // The same size and format with no pending reallocation keeps the pixels and succeeds.
    if (!ReallocPending && width == Width && height == Height && format == PixelFormat)
        return true;
    // An attached bitmap that is not owned is kept, so AllocateStorage can reuse and resize it;
    // only alpha and palette are dropped.
    if (FrameworkBitmapNotOwned) {
        // The attached bitmap is reused (and resized) by AllocateStorage.
        AlphaBitmap.reset();
        Palette.reset();
        PaletteLength = 0;
    } else {
        ReleaseImage(true);
    }
    Width = width;
    Height = height;
    PixelFormat = format;
    bool ok = AllocateStorage();
    // On failure, the image is left empty with zero size but the requested PixelFormat.
    if (!ok) {
        if (!FrameworkBitmapNotOwned) ReleaseImage(true);
        Palette.reset();
        PaletteLength = 0;
        RowTable.clear();
        Width = Height = RowLength = 0;
    }
    ReallocPending = false;
    return ok;
}

bool TIEBitmap::AllocateStorage() {
    if (Width < 1 || Height < 1 || !ValidFormat(PixelFormat)) return false;
    if (PixelFormat == ie8p) {
        // Only the 8-bit paletted format gets a palette: 256 zeroed entries.
        Palette.reset(new (std::nothrow) TIERGBPixel[256]());
        if (!Palette) return false;
        PaletteLength = 256;
    }
    SetFormatFields(PixelFormat);
    if (RowLength <= 0) return false;  // the row does not fit in an int32
    // The size is computed in 64 bits, so 100000 rows of 30000 bytes (3 GB) do not overflow.
    const int64_t size = int64_t(RowLength) * Height;

    // Storage moves between memory and file by the threshold, and a size equal to the threshold
    // stays where it is. Framework-bitmap storage is not moved. Example: with a 32 MiB threshold,
    // 10000 x 10000 at 24 bits (about 300 MB) goes to the file.
    if (Location == ieFile && size < MemoryThreshold)
        Location = ieMemory;
    else if (Location == ieMemory && size > MemoryThreshold)
        Location = ieFile;

    // A file that cannot be opened turns into a memory request.
    if (Location == ieFile && !OpenFileStorage(size)) Location = ieMemory;
    // Memory tries one block, then segments, then, if allowed, the file as the last resort.
    if (Location == ieMemory && !AllocateMemoryBlock(size) && !AllocateSegments()) {
        if (!IEAllowFileFallback) return false;
        Location = ieFile;
        if (!OpenFileStorage(size)) return false;
    }
    if (Location == ieTBitmap && !AllocateTBitmapStorage(size)) return false;
    AlphaFull = false;
    return true;
}

bool TIEBitmap::OpenFileStorage(int64_t size) {
    if (FileBuffer->Open("IMG", true, size)) return true;
    FileBuffer->Close();
    return false;
}

bool TIEBitmap::AllocateMemoryBlock(int64_t size) {
    FreeMemoryBlock();
    int64_t total;
    // A size whose sum with the spare would overflow fails instead of wrapping.
    if (!IECheckedAdd(size, kBlockSpare, total)) return false;
    void* block = nullptr;
    switch (Allocator) {
        case 0: TryGetMem(block, total); break;
        case 1: block = AllocGlobalBlock(total); break;
        default: block = AllocLargeBlock(total); break;
    }
    if (!block) return false;
    MemoryBlock = block;
    // The allocator actually used is remembered, so the block is freed by the matching routine
    // even if Allocator changes later.
    FBlockAllocator = Allocator;
    auto addr = reinterpret_cast<uintptr_t>(block);
    // The start is rounded up to a multiple of 64: a block at 0x1008 gives MemoryBits at 0x1040,
    // within the 128 spare bytes.
    MemoryBits = reinterpret_cast<uint8_t*>((addr + 63) & ~uintptr_t(63));
    return true;
}

void TIEBitmap::FreeMemoryBlock() {
    // A block the image does not own is not freed, but both pointers are cleared either way.
    if (MemoryBlock && !MemoryNotOwned) {
        switch (FBlockAllocator) {
            case 0: FreeMem(MemoryBlock); break;
            case 1: FreeGlobalBlock(MemoryBlock); break;
            default: FreeLargeBlock(MemoryBlock); break;
        }
    }
    MemoryBlock = nullptr;
    MemoryBits = nullptr;
}

bool TIEBitmap::AllocateSegments() {
    FreeSegments();
    if (!IEAllowSegments) return false;
    // More than the memory there is cannot be held in any number of segments.
    if (int64_t(RowLength) * Height > IEMaxTotalMemory()) return false;
    // The first try uses 4 segments of ceil(Height / 4) rows each, and every failed try doubles
    // the count. Example: 1000 rows of 100000 bytes give 25 MB, then 12.5 MB, then 6.3 MB
    // segments, and the third size is refused as under the minimum.
    int64_t count = 4;
    for (;;) {
        int64_t rows = (Height + count - 1) / count;
        int64_t bytes = rows * RowLength;
        if (bytes < kMinSegmentBytes && count > 4) return false;
        SegmentTable.assign(static_cast<size_t>(count), nullptr);
        bool all = true;
        for (auto& segment : SegmentTable) {
            segment = static_cast<uint8_t*>(AllocGlobalBlock(bytes));
            if (!segment) {
                all = false;
                break;
            }
        }
        if (all) {
            SegmentCount = static_cast<int32_t>(count);
            RowsPerSegment = static_cast<int32_t>(rows);
            return true;
        }
        FreeSegments();
        count *= 2;
        // More segments than rows would leave segments with no rows, so the search stops there.
        if (count >= Height) return false;
    }
}

void TIEBitmap::FreeSegments() {
    for (auto& segment : SegmentTable) {
        void* p = segment;
        FreeGlobalBlock(p);
    }
    SegmentTable.clear();
    SegmentCount = 0;
    RowsPerSegment = 0;
}

// ---------------------------------------------------------------------------------------
// rows

void* TIEBitmap::MemoryRow(int32_t row) {
    if (SegmentCount > 0)
        return SegmentTable[row / RowsPerSegment] + int64_t(row % RowsPerSegment) * RowLength;
    // A single block holds rows bottom-up, so row 0 is the last one in memory.
    return MemoryBits + int64_t(RowLength) * (Height - 1 - row);
}

void* TIEBitmap::FetchFileRow(int32_t row) {
    return FileBuffer->MapPiece(Access, int64_t(row) * RowLength, RowLength);
}

void* TIEBitmap::GetScanline(int32_t row) {
    // A top-down buffer is flipped here, so row 0 is always the image's top row for callers.
    if (TopDown) row = Height - 1 - row;
    switch (Location) {
        case ieMemory:
            return MemoryRow(row);
        case ieFile:
            // Only one file row stays mapped through GetScanline, so the pointer from the previous
            // call becomes invalid.
            if (CurrentFileRow) FileBuffer->UnmapPiece(CurrentFileRow);
            CurrentFileRow = FetchFileRow(row);
            return CurrentFileRow;
        default:
            return RowTable[row];
    }
}

void* TIEBitmap::LockScanline(int32_t row) {
    // The same row order as GetScanline, so that both give the same row of a top-down buffer.
    if (TopDown) row = Height - 1 - row;
    switch (Location) {
        case ieMemory:
            return MemoryRow(row);
        case ieFile: {
            // Locking also drops the current GetScanline row. A locked row stays mapped until
            // UnlockScanline or ReleaseFileRows.
            if (CurrentFileRow) FileBuffer->UnmapPiece(CurrentFileRow);
            CurrentFileRow = nullptr;
            void* buffer = FetchFileRow(row);
            LockedRows.push_back(buffer);
            LockedRowIndices.push_back(row);
            return buffer;
        }
        default:
            return RowTable[row];
    }
}

void TIEBitmap::UnlockScanline(int32_t row) {
    if (Location != ieFile) return;
    // The flip matches LockScanline, so the stored index compares equal.
    if (TopDown) row = Height - 1 - row;
    for (size_t i = 0; i < LockedRowIndices.size(); ++i) {
        // Only the first match is released, so a row locked twice needs two unlocks.
        if (LockedRowIndices[i] != row) continue;
        FileBuffer->UnmapPiece(LockedRows[i]);
        LockedRows.erase(LockedRows.begin() + i);
        LockedRowIndices.erase(LockedRowIndices.begin() + i);
        return;
    }
}

void TIEBitmap::ReleaseFileRows() {
    if (CurrentFileRow) FileBuffer->UnmapPiece(CurrentFileRow);
    CurrentFileRow = nullptr;
    for (void* row : LockedRows) FileBuffer->UnmapPiece(row);
    LockedRows.clear();
    LockedRowIndices.clear();
}

// ---------------------------------------------------------------------------------------
// palette

TIERGBPixel* TIEBitmap::GetPalette() {
    return Palette.get();
}

int32_t TIEBitmap::GetPaletteLength() {
    return PaletteLength;
}

TIERGBPixel TIEBitmap::GetPaletteColor(int32_t index) {
    // An index outside the palette reads as black.
    if (index < 0 || index >= PaletteLength || !Palette) return TIERGBPixel{0, 0, 0};
    return Palette[index];
}

void TIEBitmap::SetPaletteColor(int32_t index, const TIERGBPixel& color) {
    if (index < 0 || index >= PaletteLength || !Palette) return;
    Palette[index] = color;
    // The framework bitmap's palette is kept in step with each change.
    if (Location == ieTBitmap) UpdateTBitmapPalette();
}

void TIEBitmap::CopyPaletteTo(TIEBaseBitmap* target) {
    auto* t = dynamic_cast<TIEBitmap*>(target);
    if (!t || t == this) return;
    t->Palette.reset();
    t->PaletteLength = 0;
    // A target copied from an image with no palette ends with no palette and PaletteUsed 256.
    t->PaletteUsed = 256;
    if (PaletteLength > 0 && Palette) {
        t->Palette.reset(new TIERGBPixel[PaletteLength]);
        std::memcpy(t->Palette.get(), Palette.get(), sizeof(TIERGBPixel) * PaletteLength);
        t->PaletteLength = PaletteLength;
        t->PaletteUsed = PaletteUsed;
        if (t->Location == ieTBitmap) t->UpdateTBitmapPalette();
    }
}

// ---------------------------------------------------------------------------------------
// alpha channel

TIEBitmap* TIEBitmap::GetAlphaBitmap() {
    // An alpha bitmap has no alpha of its own.
    if (IsAlphaBitmap) return nullptr;
    // The alpha bitmap is created on first use, with the image's current size and location.
    if (!AlphaBitmap) AlphaBitmap = CreateAlphaBitmap(Width, Height, Location);
    return AlphaBitmap.get();
}

std::unique_ptr<TIEBitmap> TIEBitmap::AttachAlphaBitmap(std::unique_ptr<TIEBitmap> image) {
    if (image) image->IsAlphaBitmap = true;
    // The caller gets back ownership of the previous alpha bitmap, or null.
    std::swap(AlphaBitmap, image);
    return image;
}

void TIEBitmap::RemoveAlpha(bool merge, TColor background) {
    if (IsAlphaBitmap || !AlphaBitmap) return;
    // Only 24-bit RGB is blended with the background; other formats just drop the alpha.
    if (merge && PixelFormat == ie24RGB) {
        const TIERGBPixel bg = TColorToRGBPixel(background);
        TIEBitmap* alpha = AlphaBitmap.get();
        // Only one row of a file-stored image is valid at a time: blend through a copy.
        std::vector<uint8_t> a(static_cast<size_t>(Width));
        // Example: value 200, base 0, weight 128 gives 25600 >> 8 = 100; weight 0 gives the base.
        auto blend = [](int32_t value, int32_t base, int32_t weight) {
            int32_t diff = (value - base) * weight;
            // floor of diff / 256 (an arithmetic shift rounds toward minus infinity)
            return static_cast<uint8_t>(base + (diff >> 8));
        };
        for (int32_t y = 0; y < Height; ++y) {
            // The alpha row is copied before this image's row is fetched.
            std::memcpy(a.data(), alpha->GetScanline(y), a.size());
            auto* px = static_cast<TIERGBPixel*>(GetScanline(y));
            for (int32_t x = 0; x < Width; ++x) {
                px[x].b = blend(px[x].b, bg.b, a[x]);
                px[x].g = blend(px[x].g, bg.g, a[x]);
                px[x].r = blend(px[x].r, bg.r, a[x]);
            }
        }
        // The row mapped last is released before the alpha bitmap is dropped.
        ReleaseFileRows();
    }
    AlphaBitmap.reset();
}

uint8_t TIEBitmap::GetAlpha(int32_t x, int32_t y) {
    TIEBitmap* alpha = IsAlphaBitmap ? this : GetAlphaBitmap();
    // There are no bounds checks, and reading through the owner creates an opaque alpha bitmap if
    // none exists.
    return static_cast<uint8_t*>(alpha->GetScanline(y))[x];
}

void TIEBitmap::SetAlpha(int32_t x, int32_t y, uint8_t value) {
    TIEBitmap* alpha = IsAlphaBitmap ? this : GetAlphaBitmap();
    static_cast<uint8_t*>(alpha->GetScanline(y))[x] = value;
    // Writing a value below 255 clears AlphaFull on both bitmaps. Writing 255 never sets it again;
    // only UpdateAlphaFull does.
    if (value != 255) {
        alpha->AlphaFull = false;
        AlphaFull = false;
    }
}

// ---------------------------------------------------------------------------------------
// pixel accessors

namespace {

template <typename T>
T LoadAt(const void* row, int64_t offset) {
    T v;
    std::memcpy(&v, static_cast<const uint8_t*>(row) + offset, sizeof(T));
    return v;
}

template <typename T>
void StoreAt(void* row, int64_t offset, const T& v) {
    std::memcpy(static_cast<uint8_t*>(row) + offset, &v, sizeof(T));
}

}  // namespace

uint8_t TIEBitmap::GetPixel8(int32_t x, int32_t y) {
    return static_cast<uint8_t*>(GetScanline(y))[x];
}

void TIEBitmap::SetPixel8(int32_t x, int32_t y, uint8_t value) {
    static_cast<uint8_t*>(GetScanline(y))[x] = value;
    // 8-bit writes track AlphaFull because the alpha bitmap is ie8g.
    if (value != 255) AlphaFull = false;
}

uint16_t TIEBitmap::GetPixel16(int32_t x, int32_t y) {
    return LoadAt<uint16_t>(GetScanline(y), int64_t(x) * 2);
}

void TIEBitmap::SetPixel16(int32_t x, int32_t y, uint16_t value) {
    StoreAt(GetScanline(y), int64_t(x) * 2, value);
    if (value != 65535) AlphaFull = false;
}

float TIEBitmap::GetPixel32f(int32_t x, int32_t y) {
    return LoadAt<float>(GetScanline(y), int64_t(x) * 4);
}

void TIEBitmap::SetPixel32f(int32_t x, int32_t y, float value) {
    StoreAt(GetScanline(y), int64_t(x) * 4, value);
    // The negated test also clears AlphaFull for NaN.
    if (!(value >= 1.0f)) AlphaFull = false;
}

uint32_t TIEBitmap::GetPixel32(int32_t x, int32_t y) {
    return LoadAt<uint32_t>(GetScanline(y), int64_t(x) * 4);
}

void TIEBitmap::SetPixel32(int32_t x, int32_t y, uint32_t value) {
    // 32-bit writes leave AlphaFull untouched.
    StoreAt(GetScanline(y), int64_t(x) * 4, value);
}

TIERGBPixel TIEBitmap::GetPixel24(int32_t x, int32_t y) {
    return LoadAt<TIERGBPixel>(GetScanline(y), int64_t(x) * 3);
}

void TIEBitmap::SetPixel24(int32_t x, int32_t y, const TIERGBPixel& value) {
    StoreAt(GetScanline(y), int64_t(x) * 3, value);
}

TIERGBPixel* TIEBitmap::GetPixel24Address(int32_t x, int32_t y) {
    // For file storage, the address is valid only until the next GetScanline.
    return reinterpret_cast<TIERGBPixel*>(static_cast<uint8_t*>(GetScanline(y)) + int64_t(x) * 3);
}

TIERGB48Pixel TIEBitmap::GetPixel48(int32_t x, int32_t y) {
    return LoadAt<TIERGB48Pixel>(GetScanline(y), int64_t(x) * 6);
}

void TIEBitmap::SetPixel48(int32_t x, int32_t y, const TIERGB48Pixel& value) {
    StoreAt(GetScanline(y), int64_t(x) * 6, value);
    if (value.r != 65535 || value.g != 65535 || value.b != 65535) AlphaFull = false;
}

// ---------------------------------------------------------------------------------------
// content checks

int64_t TIEBitmap::UsedRowBytes() const {
    // These are the bytes that hold pixels, without row padding: 10 pixels at 1 bit take 2 bytes.
    return (int64_t(Width) * BitCount + 7) / 8;
}

void TIEBitmap::UpdateAlphaFull() {
    const int64_t n = UsedRowBytes();
    AlphaFull = true;
    // The outer loop stops at the first row holding a byte other than 255.
    for (int32_t y = 0; y < Height && AlphaFull; ++y) {
        const auto* row = static_cast<const uint8_t*>(GetScanline(y));
        for (int64_t i = 0; i < n; ++i)
            if (row[i] != 255) {
                AlphaFull = false;
                break;
            }
    }
}

bool TIEBitmap::IsAllZero() {
    const int64_t n = UsedRowBytes();
    for (int32_t y = 0; y < Height; ++y) {
        const auto* row = static_cast<const uint8_t*>(GetScanline(y));
        for (int64_t i = 0; i < n; ++i)
            if (row[i] != 0) return false;
    }
    return true;
}

bool TIEBitmap::IsGrayScale() {
    switch (PixelFormat) {
        case ie8p:
            // For a paletted image, every palette entry is checked, including unused ones.
            for (int32_t i = 0; i < PaletteLength; ++i) {
                const TIERGBPixel& c = Palette[i];
                if (c.r != c.g || c.g != c.b) return false;
            }
            return true;
        case ie24RGB:
        case ie32RGB: {
            // In 32-bit RGB the fourth byte of each pixel is skipped.
            const int step = PixelFormat == ie24RGB ? 3 : 4;
            for (int32_t y = 0; y < Height; ++y) {
                const auto* p = static_cast<const uint8_t*>(GetScanline(y));
                for (int32_t x = 0; x < Width; ++x, p += step)
                    if (p[0] != p[1] || p[1] != p[2]) return false;
            }
            return true;
        }
        case ieRGB48:
            for (int32_t y = 0; y < Height; ++y) {
                const void* row = GetScanline(y);
                for (int32_t x = 0; x < Width; ++x) {
                    auto px = LoadAt<TIERGB48Pixel>(row, int64_t(x) * 6);
                    if (px.r != px.g || px.g != px.b) return false;
                }
            }
            return true;
        default:
            // Any other format, including single-channel ones, reports gray without reading
            // pixels.
            return true;
    }
}
