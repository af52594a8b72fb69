/*
 * Packs many images into the one store behind FileBuffer, each entry one byte block at Offset: the
 * rows bottom row first, each padded to a multiple of 4 bytes, then 768 palette bytes for ie8p,
 * then, with alpha, a flag byte and 8-bit alpha rows. Space is taken first-fit from FreeBlocks,
 * otherwise at AppendPosition, growing StoreSize by GrowthStep through OpenBuffer. MapEntry keeps
 * HeldEntries least recently used first and unmaps from its front once more than MaxHeld are held.
 * GetBitmap checks out a counted TIEBitmap, and while it is out the GetEntry getters answer from
 * it.
 */
#include "core/ievirtualimagelist.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/sysutils.h"

namespace {

// Three bytes per palette colour, written b, g, r by WriteEntryBytes.
constexpr int64_t kPaletteBytes = 256 * 3;

// Block size in layout order: width 10, 24 bits, height 5 gives 32-byte rows, so 160; alpha adds 1
// + 12 x 5 for 221; ie8p would add 768.
int64_t NeededBytes(int32_t width, int32_t height, bool hasAlpha, TIEPixelFormat format, int32_t bitCount) {
    int64_t needed = IEVirtualRowBytes(width, bitCount) * height;
    if (format == ie8p) needed += kPaletteBytes;
    if (hasAlpha) needed += 1 + IEVirtualRowBytes(width, 8) * height;
    return needed;
}

// Offset of the palette or alpha flag, taken from the entry's own Width, Height and BitCount
// rather than a bitmap's.
int64_t RowsBytes(const TIEVirtualListEntry& e) {
    return IEVirtualRowBytes(e.Width, e.BitCount) * e.Height;
}

// Writes the image's rows, bottom row first, into rows of rowBytes (padding cleared).
uint8_t* PutRows(TIEBaseBitmap* image, uint8_t* dst, int64_t rowBytes) {
    // Store row k takes scanline height-1-k; only the shorter row length is copied, and the
    // returned pointer lies past the last row, where WriteEntryBytes continues.
    const int32_t height = image->GetHeight();
    const int64_t n = std::min<int64_t>(rowBytes, image->GetRowLength());
    for (int32_t k = 0; k < height; ++k, dst += rowBytes) {
        std::memcpy(dst, image->GetScanline(height - 1 - k), static_cast<size_t>(n));
        if (n < rowBytes) std::memset(dst + n, 0, static_cast<size_t>(rowBytes - n));
    }
    return dst;
}

// The inverse of PutRows for an image already laid out at the entry's size.
const uint8_t* TakeRows(TIEBitmap* image, const uint8_t* src, int64_t rowBytes) {
    // Copies the same count per row as PutRows; image bytes beyond the stored row length keep
    // their old values.
    const int32_t height = image->GetHeight();
    const int64_t n = std::min<int64_t>(rowBytes, image->GetRowLength());
    for (int32_t k = 0; k < height; ++k, src += rowBytes)
        std::memcpy(image->GetScanline(height - 1 - k), src, static_cast<size_t>(n));
    image->ReleaseFileRows();
    return src;
}

// The bottom row of an image whose rows lie bottom-up in one block, else nullptr (a
// file-stored image has one row at a time, row segments lie apart).
void* BottomUpBlock(TIEBitmap* image) {
    if (image == nullptr || image->IsEmpty() || image->Location == ieFile) return nullptr;
    const int32_t height = image->GetHeight();
    auto* last = static_cast<uint8_t*>(image->GetScanline(height - 1));
    auto* first = static_cast<uint8_t*>(image->GetScanline(0));
    // Contiguous bottom-up rows put scanline 0 exactly height-1 row lengths above the bottom one:
    // height 3, row length 32 needs first == last + 64.
    return first == last + static_cast<int64_t>(height - 1) * image->GetRowLength() ? last : nullptr;
}

}  // namespace

// Width is widened to 64 bits before multiplying; width 10 at 1 bit gives (10+31)/32 = 1 word, so
// 4 bytes, and width 0 gives 0.
int64_t IEVirtualRowBytes(int32_t Width, int32_t BitCount) {
    return (static_cast<int64_t>(Width) * BitCount + 31) / 32 * 4;
}

TIEVirtualImageList::TIEVirtualImageList(const std::string& NamePrefix_, bool UseFile_)
    : NamePrefix(NamePrefix_), UseFile(UseFile_) {
    InitStorage();
}

TIEVirtualImageList::~TIEVirtualImageList() {
    FreeStorage();
}

void TIEVirtualImageList::InitStorage() {
    FileBuffer = std::make_unique<TIEFileBuffer>();
    StoreSize = GrowthStep;
    AppendPosition = 0;
    Entries.clear();
    HeldEntries.clear();
    FreeBlocks.clear();
    CheckOuts.clear();
    HeldCount = 0;
    LastAllocation = 0;
    OpenBuffer();
}

void TIEVirtualImageList::FreeStorage() {
    Clear();
    FileBuffer.reset();
}

void TIEVirtualImageList::OpenBuffer() {
    // Free space is forgotten on both branches, while live entries keep their offsets.
    FreeBlocks.clear();
    // Each UnmapEntry removes its entry from HeldEntries, and every listed entry has non-null
    // MappedData, so the loop ends.
    if (FileBuffer->IsOpen()) {
        while (!HeldEntries.empty()) UnmapEntry(HeldEntries.back());
        FileBuffer->SetSize(StoreSize);
        return;
    }
    // A new store first drops every entry, whose offsets pointed into the old one.
    Clear();
    if (!FileBuffer->Open(NamePrefix, UseFile, StoreSize)) {
        // Without a store every image written later would be lost: refuse instead.
        FileBuffer->Close();
        const std::string dir = IETempDirectory.empty() ? std::string("the temporary folder") : IETempDirectory;
        throw EInOutError("Unable to create " + dir + "/" + NamePrefix);
    }
}

void TIEVirtualImageList::EnsureOpen() {
    if (FileBuffer->IsOpen()) return;
    StoreSize = GrowthStep;
    AppendPosition = 0;
    OpenBuffer();
}

void TIEVirtualImageList::Clear() {
    // Destroys the checked-out bitmaps and all entries, so every pointer handed out before becomes
    // invalid; StoreSize is kept until EnsureOpen resets it.
    CheckOuts.clear();
    HeldEntries.clear();
    HeldCount = 0;
    FreeBlocks.clear();
    Entries.clear();
    if (FileBuffer) FileBuffer->Close();  // frees the held copies too
    AppendPosition = 0;
}

bool TIEVirtualImageList::MapEntry(TIEVirtualListEntry* Entry, TIEDataAccess Access) {
    if (Entry->MappedData != nullptr && Entry->MappedAccess != Access) UnmapEntry(Entry);
    // Unmaps from the least recently used end only while more than MaxHeld are held, so MaxHeld +
    // 1 can be held after this mapping.
    if (Entry->MappedData == nullptr) {
        while (HeldCount > MaxHeld && !HeldEntries.empty()) UnmapEntry(HeldEntries.front());
        // An empty image has no bytes: a one-byte stand-in that never touches the store.
        void* data = Entry->Size > 0 ? FileBuffer->MapPiece(Access, Entry->Offset, Entry->Size)
                                     : FileBuffer->MapPiece(0, Entry->Offset, 1);
        // On failure the entry stays unmapped, unlisted and with its old MappedAccess; callers
        // test the result or MappedData.
        if (data == nullptr) return false;
        Entry->MappedData = data;
        ++HeldCount;
        HeldEntries.push_back(Entry);
    } else {
        // An entry already held with the same access moves to the back as most recently used.
        auto it = std::find(HeldEntries.begin(), HeldEntries.end(), Entry);
        if (it != HeldEntries.end()) std::rotate(it, it + 1, HeldEntries.end());
    }
    Entry->MappedAccess = Access;
    return true;
}

void TIEVirtualImageList::UnmapEntry(TIEVirtualListEntry* Entry) {
    if (Entry->MappedData == nullptr) return;
    FileBuffer->UnmapPiece(Entry->MappedData);
    Entry->MappedData = nullptr;
    auto it = std::find(HeldEntries.begin(), HeldEntries.end(), Entry);
    // HeldCount drops only for a listed entry, keeping it equal to HeldEntries.size().
    if (it != HeldEntries.end()) {
        HeldEntries.erase(it);
        --HeldCount;
    }
}

void TIEVirtualImageList::MergeFreeBlocks() {
    // Merges only list neighbours whose ranges touch: {0,100} then {100,50} becomes {0,150}, the
    // reverse order stays apart; i stays put after a merge, so three touching blocks collapse.
    for (size_t i = 0; i + 1 < FreeBlocks.size();) {
        if (FreeBlocks[i].Offset + FreeBlocks[i].Size == FreeBlocks[i + 1].Offset) {
            FreeBlocks[i].Size += FreeBlocks[i + 1].Size;
            FreeBlocks.erase(FreeBlocks.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        } else {
            ++i;
        }
    }
}

void TIEVirtualImageList::AllocateEntrySpace(TIEVirtualListEntry* Entry, int32_t Width, bool HasAlpha,
                                             TIEPixelFormat PixelFormat, int32_t BitCount, int32_t Height) {
    const int64_t needed = NeededBytes(Width, Height, HasAlpha, PixelFormat, BitCount);
    // First fit takes the front of the first large enough block and leaves the rest; an exact fit
    // removes the block.
    MergeFreeBlocks();
    auto fit = std::find_if(FreeBlocks.begin(), FreeBlocks.end(),
                            [needed](const TIEVirtualFreeBlock& b) { return b.Size >= needed; });
    if (fit != FreeBlocks.end()) {
        Entry->Offset = fit->Offset;
        if (fit->Size == needed) {
            FreeBlocks.erase(fit);
        } else {
            fit->Offset += needed;
            fit->Size -= needed;
        }
    } else {
        // GrowthStep 0x40000, last 1000, needed 300000 give 301000; GrowthStep is then at least
        // needed, so one step always covers the new end.
        if (needed > GrowthStep) GrowthStep = needed + LastAllocation;
        LastAllocation = needed;
        Entry->Offset = AppendPosition;
        AppendPosition += needed;
        if (AppendPosition > StoreSize) {
            StoreSize += GrowthStep;
            // OpenBuffer unmaps every held entry and discards the free blocks too small for this
            // request.
            OpenBuffer();
        }
    }
    // Every field is rewritten, so reused entries lose their former OriginalWidth and
    // OriginalHeight too.
    Entry->Size = needed;
    Entry->MappedData = nullptr;
    Entry->CheckedOut = false;
    Entry->Width = Entry->OriginalWidth = Width;
    Entry->Height = Entry->OriginalHeight = Height;
    Entry->HasAlpha = HasAlpha;
    Entry->BitCount = BitCount;
    Entry->PixelFormat = PixelFormat;
    // Mapped for writing only; a failure leaves MappedData null for AddBitmap and StoreBitmap to
    // check.
    MapEntry(Entry, iedWrite);
}

TIEVirtualListEntry* TIEVirtualImageList::NewEntry(int32_t Width, int32_t Height, bool HasAlpha,
                                                    TIEPixelFormat PixelFormat, int32_t BitCount) {
    // Reopens a store closed by Clear; the returned pointer stays valid until Delete or Clear.
    EnsureOpen();
    auto entry = std::make_unique<TIEVirtualListEntry>();
    AllocateEntrySpace(entry.get(), Width, HasAlpha, PixelFormat, BitCount, Height);
    Entries.push_back(std::move(entry));
    return Entries.back().get();
}

void TIEVirtualImageList::WriteEntryBytes(TIEVirtualListEntry* Entry, TIEBaseBitmap* Bitmap) {
    auto* data = static_cast<uint8_t*>(Entry->MappedData);
    data = PutRows(Bitmap, data, IEVirtualRowBytes(Entry->Width, Entry->BitCount));
    if (Entry->PixelFormat == ie8p) {
        for (int32_t i = 0; i < 256; ++i, data += 3) {
            const TIERGBPixel c = Bitmap->GetPaletteColor(i);
            data[0] = c.b;
            data[1] = c.g;
            data[2] = c.r;
        }
    }
    if (!Entry->HasAlpha) return;
    // HasAlpha is set only for TIEBitmap sources, which makes this cast hold; the flag is 1 when
    // AlphaFull is set, yet alpha rows are written either way.
    TIEBitmap* alpha = static_cast<TIEBitmap*>(Bitmap)->GetAlphaBitmap();
    *data++ = alpha->AlphaFull ? 1 : 0;
    PutRows(alpha, data, IEVirtualRowBytes(Entry->Width, 8));
}

TIEVirtualListEntry* TIEVirtualImageList::AddBitmap(TIEBaseBitmap* Bitmap) {
    auto* image = dynamic_cast<TIEBitmap*>(Bitmap);
    const bool hasAlpha = image != nullptr && image->HasAlphaBitmap();
    TIEVirtualListEntry* entry = NewEntry(Bitmap->GetWidth(), Bitmap->GetHeight(), hasAlpha,
                                           Bitmap->GetPixelFormat(), Bitmap->GetBitCount());
    if (entry->MappedData == nullptr) {
        // The space is returned through Delete before throwing, so no half-written entry remains.
        Delete(entry);
        throw EOutOfMemory("Out of memory");
    }
    WriteEntryBytes(entry, Bitmap);
    return entry;
}

void TIEVirtualImageList::LoadEntryInto(TIEVirtualListEntry* Entry, TIEBitmap* Bitmap) {
    if (!MapEntry(Entry, iedRead)) return;
    // BitCount is not compared; a matching format and size keeps the bitmap's own allocation.
    if (Bitmap->GetPixelFormat() != Entry->PixelFormat || Bitmap->GetWidth() != Entry->Width ||
        Bitmap->GetHeight() != Entry->Height) {
        if (!Bitmap->Allocate(Entry->Width, Entry->Height, Entry->PixelFormat)) return;
    }
    const auto* data = static_cast<const uint8_t*>(Entry->MappedData);
    data = TakeRows(Bitmap, data, IEVirtualRowBytes(Entry->Width, Entry->BitCount));
    if (Entry->PixelFormat == ie8p) {
        for (int32_t i = 0; i < 256; ++i, data += 3) Bitmap->SetPaletteColor(i, TIERGBPixel{data[0], data[1], data[2]});
    }
    // No stored alpha or a flag of 1 both remove the bitmap's alpha; only flag 0 reloads the rows
    // after the flag byte.
    if (!Entry->HasAlpha || data[0] != 0) {
        Bitmap->RemoveAlpha(false, 0);
        return;
    }
    TIEBitmap* alpha = Bitmap->GetAlphaBitmap();
    TakeRows(alpha, data + 1, IEVirtualRowBytes(Entry->Width, 8));
    alpha->AlphaFull = false;
    Bitmap->AlphaFull = false;
}

void TIEVirtualImageList::StoreBitmap(TIEVirtualListEntry* Entry, TIEBitmap* Bitmap) {
    if (!MapEntry(Entry, iedRead | iedWrite)) return;
    const bool hasAlpha = Bitmap->HasAlphaBitmap();
    // Any change of shape, format or alpha moves the entry to new space; it is unmapped first
    // because AllocateEntrySpace overwrites MappedData.
    if (Bitmap->GetWidth() != Entry->Width || Bitmap->GetHeight() != Entry->Height ||
        Bitmap->GetBitCount() != Entry->BitCount || Bitmap->GetPixelFormat() != Entry->PixelFormat ||
        hasAlpha != Entry->HasAlpha) {
        UnmapEntry(Entry);
        AllocateEntrySpace(Entry, Bitmap->GetWidth(), hasAlpha, Bitmap->GetPixelFormat(), Bitmap->GetBitCount(),
                           Bitmap->GetHeight());
        if (Entry->MappedData == nullptr) return;
    }
    WriteEntryBytes(Entry, Bitmap);
}

int32_t TIEVirtualImageList::FindCheckedOut(TIEVirtualListEntry* Entry) const {
    for (size_t i = 0; i < CheckOuts.size(); ++i)
        if (CheckOuts[i].Entry == Entry) return static_cast<int32_t>(i);
    return -1;
}

TIEBitmap* TIEVirtualImageList::GetBitmap(TIEVirtualListEntry* Entry) {
    if (!MapEntry(Entry, iedRead)) return nullptr;
    const int32_t i = FindCheckedOut(Entry);
    TIEBitmap* result;
    if (i >= 0) {
        // Repeated calls return the same bitmap and raise its count, so each needs its own
        // release.
        ++CheckOuts[static_cast<size_t>(i)].Count;
        result = CheckOuts[static_cast<size_t>(i)].Bitmap.get();
    } else {
        auto bitmap = std::make_unique<TIEBitmap>();
        LoadEntryInto(Entry, bitmap.get());
        result = bitmap.get();
        CheckOuts.push_back(TIEVirtualCheckOut{Entry, std::move(bitmap), 1});
    }
    Entry->CheckedOut = true;
    return result;
}

void TIEVirtualImageList::ReleaseBitmap(TIEBitmap* Bitmap, bool SaveChanges) {
    if (Bitmap == nullptr) return;
    auto it = std::find_if(CheckOuts.begin(), CheckOuts.end(),
                           [Bitmap](const TIEVirtualCheckOut& c) { return c.Bitmap.get() == Bitmap; });
    if (it == CheckOuts.end()) return;
    // Drawing on the framework bitmap's canvas may have changed its size or format.
    if (Bitmap->Location == ieTBitmap) Bitmap->SyncFromTBitmap();
    TIEVirtualListEntry* entry = it->Entry;
    --it->Count;
    // Count drops before saving, and SaveChanges stores on every release, not only the last.
    if (SaveChanges) StoreBitmap(entry, Bitmap);
    // The last release destroys the copy, so its pointer is invalid afterwards.
    if (it->Count <= 0) {
        entry->CheckedOut = false;
        CheckOuts.erase(it);
    }
}

void TIEVirtualImageList::ReleaseEntryBitmap(TIEVirtualListEntry* Entry, bool SaveChanges) {
    const int32_t i = FindCheckedOut(Entry);
    if (i >= 0) ReleaseBitmap(CheckOuts[static_cast<size_t>(i)].Bitmap.get(), SaveChanges);
}

void* TIEVirtualImageList::GetEntryBits(TIEVirtualListEntry* Entry) {
    // A checked-out copy wins so readers see unsaved edits, but only when its rows form one block.
    const int32_t i = FindCheckedOut(Entry);
    if (i >= 0) return BottomUpBlock(CheckOuts[static_cast<size_t>(i)].Bitmap.get());
    if (!MapEntry(Entry, iedRead)) return nullptr;
    return Entry->MappedData;
}

TIERGBPixel* TIEVirtualImageList::GetEntryPalette(TIEVirtualListEntry* Entry) {
    const int32_t i = FindCheckedOut(Entry);
    if (i >= 0) return CheckOuts[static_cast<size_t>(i)].Bitmap->GetPalette();
    // Other formats have no palette bytes: past the rows lies the alpha flag or nothing.
    if (Entry->PixelFormat != ie8p || !MapEntry(Entry, iedRead)) return nullptr;
    // The palette lies right after the rows, in the b, g, r order WriteEntryBytes used.
    return reinterpret_cast<TIERGBPixel*>(static_cast<uint8_t*>(Entry->MappedData) + RowsBytes(*Entry));
}

void* TIEVirtualImageList::GetEntryAlphaBits(TIEVirtualListEntry* Entry) {
    if (!Entry->HasAlpha) return nullptr;
    const int32_t i = FindCheckedOut(Entry);
    if (i >= 0) {
        TIEBitmap* bitmap = CheckOuts[static_cast<size_t>(i)].Bitmap.get();
        return bitmap->HasAlphaBitmap() ? BottomUpBlock(bitmap->GetAlphaBitmap()) : nullptr;
    }
    if (!MapEntry(Entry, iedRead)) return nullptr;
    // Width 10, 24 bits, height 5 put the flag at 160 and alpha rows at 161; flag 1 gives nullptr.
    uint8_t* flag = static_cast<uint8_t*>(Entry->MappedData) + RowsBytes(*Entry) +
                    (Entry->PixelFormat == ie8p ? kPaletteBytes : 0);
    return *flag == 0 ? flag + 1 : nullptr;
}

int32_t TIEVirtualImageList::GetEntryWidth(TIEVirtualListEntry* Entry) {
    // While checked out, the copy's size wins, since edits may have changed it before storing.
    const int32_t i = FindCheckedOut(Entry);
    return i >= 0 ? CheckOuts[static_cast<size_t>(i)].Bitmap->GetWidth() : Entry->Width;
}

int32_t TIEVirtualImageList::GetEntryHeight(TIEVirtualListEntry* Entry) {
    const int32_t i = FindCheckedOut(Entry);
    return i >= 0 ? CheckOuts[static_cast<size_t>(i)].Bitmap->GetHeight() : Entry->Height;
}

TIEPixelFormat TIEVirtualImageList::GetEntryPixelFormat(TIEVirtualListEntry* Entry) {
    const int32_t i = FindCheckedOut(Entry);
    return i >= 0 ? CheckOuts[static_cast<size_t>(i)].Bitmap->GetPixelFormat() : Entry->PixelFormat;
}

void TIEVirtualImageList::Delete(TIEVirtualListEntry* Entry) {
    // The block is freed first; a checked-out copy is destroyed unsaved, and the entry pointer is
    // invalid afterwards.
    FreeBlocks.push_back(TIEVirtualFreeBlock{Entry->Offset, Entry->Size});
    const int32_t i = FindCheckedOut(Entry);
    if (i >= 0) CheckOuts.erase(CheckOuts.begin() + i);
    UnmapEntry(Entry);
    auto it = std::find_if(Entries.begin(), Entries.end(),
                           [Entry](const std::unique_ptr<TIEVirtualListEntry>& e) { return e.get() == Entry; });
    if (it != Entries.end()) Entries.erase(it);
    // Deleting the last entry shrinks the store to GrowthStep and restarts at 0; OpenBuffer also
    // drops the block just freed.
    if (Entries.empty()) {
        StoreSize = GrowthStep;
        AppendPosition = 0;
        OpenBuffer();
    }
}
