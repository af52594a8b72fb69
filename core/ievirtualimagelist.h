// TIEVirtualImageList: many images packed one after the other into one store (a
// temporary file or a memory stream). Only a few entries are held in memory as heap
// copies; the least recently used copy is written back and released when more are
// needed. Images are read in place (GetEntryBits) or checked out as TIEBitmap copies.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/iebitmap.h"
#include "core/iefilebuffer.h"

struct TIEVirtualListEntry {
    int64_t Offset = 0;  // position of the image's bytes in the store
    int64_t Size = 0;
    void* MappedData = nullptr;  // the held copy, nullptr when not held
    bool CheckedOut = false;
    int32_t OriginalWidth = 0;
    int32_t OriginalHeight = 0;
    bool HasAlpha = false;
    TIEDataAccess MappedAccess = 0;  // iedRead, iedWrite or both
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BitCount = 0;
    TIEPixelFormat PixelFormat = ieNoFormat;
};

struct TIEVirtualFreeBlock {
    int64_t Offset = 0;
    int64_t Size = 0;
};

struct TIEVirtualCheckOut {
    TIEVirtualListEntry* Entry = nullptr;
    std::unique_ptr<TIEBitmap> Bitmap;
    int32_t Count = 0;
};

class TIEVirtualImageList {
public:
    // Opens the store at once; EInOutError when it cannot be created.
    TIEVirtualImageList(const std::string& NamePrefix, bool UseFile);
    ~TIEVirtualImageList();
    TIEVirtualImageList(const TIEVirtualImageList&) = delete;
    TIEVirtualImageList& operator=(const TIEVirtualImageList&) = delete;

    // Releases every held entry and sets the store to StoreSize (open store), or clears
    // the list and opens a new store; forgets the free space either way.
    void OpenBuffer();
    // Deletes every entry and checked-out bitmap and closes the store (deleting its file).
    void Clear();

    // A new entry holding Bitmap's rows, ie8p palette and alpha channel.
    TIEVirtualListEntry* AddBitmap(TIEBaseBitmap* Bitmap);
    TIEVirtualListEntry* NewEntry(int32_t Width, int32_t Height, bool HasAlpha, TIEPixelFormat PixelFormat,
                                   int32_t BitCount);
    // Fills Bitmap from the entry (reallocated when its size or format differ).
    void LoadEntryInto(TIEVirtualListEntry* Entry, TIEBitmap* Bitmap);
    // Writes Bitmap into the entry; new space when its shape differs from the entry's.
    void StoreBitmap(TIEVirtualListEntry* Entry, TIEBitmap* Bitmap);

    // A checked-out copy (the same one, counted, when already checked out); nullptr when
    // the entry cannot be held. The list owns the bitmap until the last ReleaseBitmap.
    TIEBitmap* GetBitmap(TIEVirtualListEntry* Entry);
    void ReleaseBitmap(TIEBitmap* Bitmap, bool SaveChanges);
    void ReleaseEntryBitmap(TIEVirtualListEntry* Entry, bool SaveChanges);
    int32_t FindCheckedOut(TIEVirtualListEntry* Entry) const;

    // Addresses stay valid until the entry is released again (least-recently-used rule,
    // change of access, release of the checked-out bitmap). nullptr when not available.
    // The rows, bottom row first.
    void* GetEntryBits(TIEVirtualListEntry* Entry);
    // 256 entries of an ie8p image; nullptr for other formats.
    TIERGBPixel* GetEntryPalette(TIEVirtualListEntry* Entry);
    // The alpha rows, bottom row first; nullptr without alpha or when it was all 255.
    void* GetEntryAlphaBits(TIEVirtualListEntry* Entry);

    int32_t GetEntryWidth(TIEVirtualListEntry* Entry);
    int32_t GetEntryHeight(TIEVirtualListEntry* Entry);
    TIEPixelFormat GetEntryPixelFormat(TIEVirtualListEntry* Entry);
    int32_t GetOriginalWidth(TIEVirtualListEntry* Entry) const { return Entry->OriginalWidth; }
    int32_t GetOriginalHeight(TIEVirtualListEntry* Entry) const { return Entry->OriginalHeight; }
    void SetOriginalWidth(TIEVirtualListEntry* Entry, int32_t v) { Entry->OriginalWidth = v; }
    void SetOriginalHeight(TIEVirtualListEntry* Entry, int32_t v) { Entry->OriginalHeight = v; }

    // Frees the entry; its space is reused first-fit until the store grows or empties.
    void Delete(TIEVirtualListEntry* Entry);

    // Holds a heap copy of the entry's bytes with the access (read from the store with
    // iedRead, written back on release with iedWrite); false when no copy can be had.
    bool MapEntry(TIEVirtualListEntry* Entry, TIEDataAccess Access);
    void UnmapEntry(TIEVirtualListEntry* Entry);
    void AllocateEntrySpace(TIEVirtualListEntry* Entry, int32_t Width, bool HasAlpha, TIEPixelFormat PixelFormat,
                            int32_t BitCount, int32_t Height);
    void MergeFreeBlocks();

    std::unique_ptr<TIEFileBuffer> FileBuffer;
    std::string NamePrefix;
    bool UseFile = true;
    int64_t StoreSize = 0;
    std::vector<std::unique_ptr<TIEVirtualListEntry>> Entries;
    std::vector<TIEVirtualListEntry*> HeldEntries;  // least recently used first
    int32_t HeldCount = 0;
    int32_t MaxHeld = 10;
    std::vector<TIEVirtualFreeBlock> FreeBlocks;
    int64_t AppendPosition = 0;
    int64_t GrowthStep = 0x40000;
    int64_t LastAllocation = 0;
    std::vector<TIEVirtualCheckOut> CheckOuts;

private:
    void InitStorage();
    void FreeStorage();
    // A store closed by Clear is opened again before new data arrives.
    void EnsureOpen();
    void WriteEntryBytes(TIEVirtualListEntry* Entry, TIEBaseBitmap* Bitmap);
};

// Bytes of one stored row: ((width x bits + 31) div 32) x 4.
int64_t IEVirtualRowBytes(int32_t Width, int32_t BitCount);
