// The image container: allocation and its places, row access, palette, alpha channel,
// pixel accessors, content checks and allocation failures.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/iebitmap.h"
#include "core/iefilebuffer.h"
#include "core/iememory.h"

namespace {

// Restores the container's globals that tests change.
class IEBitmapTest : public ::testing::Test {
protected:
    // Resets every global the tests change, so an override of the block size or memory threshold,
    // or disabled segments or file fallback, cannot leak into later tests. This holds even when an
    // assertion stops a test early.
    void TearDown() override {
        IEMaxBlockSizeOverride = -1;
        IEAllowSegments = true;
        IEAllowFileFallback = true;
        IEMemoryThresholdOverride = -1;
    }
};

// A new image whose pixels go to a temporary file whatever their size.
std::unique_ptr<TIEBitmap> FileImage(int32_t w, int32_t h, TIEPixelFormat f) {
    // A threshold of 0 sends the pixels to a file. A new image starts in ieFile and only leaves it
    // when the threshold exceeds the image size, as MemoryThresholdDecidesThePlace shows.
    auto b = std::make_unique<TIEBitmap>();
    b->MemoryThreshold = 0;
    EXPECT_TRUE(b->Allocate(w, h, f));
    EXPECT_EQ(b->Location, ieFile);
    return b;
}

}  // namespace

// A default image has no pixels and no format, but it already owns a closed file buffer. Its rows
// are padded to 32-bit boundaries, and its palette count starts at the full 256.
TEST_F(IEBitmapTest, CreateGivesAnEmptyImageWithItsDefaults) {
    TIEBitmap b;
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.Location, ieFile);
    EXPECT_EQ(b.PixelFormat, ieNoFormat);
    EXPECT_EQ(b.RowAlignment, 32);
    EXPECT_EQ(b.Allocator, 2);
    EXPECT_EQ(b.MonoConversion, 1);
    EXPECT_EQ(b.PaletteUsed, 256);
    EXPECT_TRUE(b.ReallocPending);
    ASSERT_NE(b.FileBuffer, nullptr);
    EXPECT_FALSE(b.FileBuffer->IsOpen());
    EXPECT_GT(b.MemoryThreshold, 0);

    // The override is read when an image is constructed. Setting it after `b` exists changes only
    // `c`.
    IEMemoryThresholdOverride = 12345;
    TIEBitmap c;
    EXPECT_EQ(c.MemoryThreshold, 12345);
}

// 100 pixels of 3 bytes give 300 bytes, already a multiple of 4, so no padding is added. Row 0 is
// the top of the picture but the last row in the block, at offset 300 x 49. Row 49 sits at the
// block's start.
TEST_F(IEBitmapTest, MemoryBlockRowsAreBottomUpFromAnAlignedStart) {
    TIEBitmap b;
    ASSERT_TRUE(b.Allocate(100, 50, ie24RGB));
    EXPECT_EQ(b.RowLength, 300);
    EXPECT_EQ(b.Location, ieMemory);
    EXPECT_EQ(b.SegmentCount, 0);
    // The block start is aligned to 64 bytes, whatever the row length.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.MemoryBits) % 64, 0u);
    EXPECT_EQ(b.GetScanline(0), b.MemoryBits + 300 * 49);
    EXPECT_EQ(b.GetScanline(49), b.MemoryBits);
    EXPECT_EQ(b.LockScanline(3), b.GetScanline(3));
    EXPECT_EQ(b.BitCount, 24);
    EXPECT_EQ(b.ChannelCount, 3);
    EXPECT_EQ(b.PaletteLength, 0);
    EXPECT_FALSE(b.ReallocPending);
}

// Width 37 in ie8g rounds up to rows of 40 bytes. The memset fills each whole row, padding
// included, with its row number, so pixel (36, 4) reads 4.
TEST_F(IEBitmapTest, EveryAllocatorGivesAnAlignedWritableBlock) {
    for (uint8_t allocator : {0, 1, 2}) {
        TIEBitmap b;
        b.Allocator = allocator;
        ASSERT_TRUE(b.Allocate(37, 5, ie8g)) << int(allocator);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b.MemoryBits) % 64, 0u);
        for (int y = 0; y < 5; ++y) std::memset(b.GetScanline(y), y, b.RowLength);
        EXPECT_EQ(b.GetPixel8(36, 4), 4);
        b.Allocator = 0;  // the block is still freed by the allocator that made it
    }
}

// Row bytes are the bits of one row rounded up to whole 32-bit words. For example, 33 ie1g pixels
// need 33 bits, which is 2 words or 8 bytes. Three ieRGB48 pixels need 144 bits, which is 5 words
// or 20 bytes. Of these formats, only ie8p gets a palette, and it holds 256 entries.
TEST_F(IEBitmapTest, FormatTablesAndRowLengths) {
    struct {
        int32_t w;
        TIEPixelFormat f;
        int32_t bits, channels, row;
    } cases[] = {
        {1, ie1g, 1, 1, 4},      {33, ie1g, 1, 1, 8},      {3, ie8g, 8, 1, 4},
        {3, ie8p, 8, 1, 4},      {3, ie16g, 16, 1, 8},     {3, ie24RGB, 24, 3, 12},
        {3, ie32f, 32, 1, 12},   {3, ieCMYK, 32, 4, 12},   {3, ieRGB48, 48, 3, 20},
        {3, ieCIELab, 24, 3, 12}, {3, ie32RGB, 32, 4, 12},
    };
    for (auto c : cases) {
        TIEBitmap b;
        ASSERT_TRUE(b.Allocate(c.w, 1, c.f)) << int(c.f);
        EXPECT_EQ(b.GetBitCount(), c.bits) << int(c.f);
        EXPECT_EQ(b.GetChannelCount(), c.channels) << int(c.f);
        EXPECT_EQ(b.GetRowLength(), c.row) << int(c.f);
        EXPECT_EQ(b.GetPaletteLength(), c.f == ie8p ? 256 : 0) << int(c.f);
        EXPECT_EQ(b.GetPalette() != nullptr, c.f == ie8p) << int(c.f);
    }
}

// The image is 15 000 bytes. The cases show hysteresis. From a file, memory is chosen only when
// the threshold is greater than the size. From memory, the file is chosen only when the size is
// greater than the threshold. A threshold of 0 keeps a file image in the file.
TEST_F(IEBitmapTest, MemoryThresholdDecidesThePlace) {
    const int64_t size = 300 * 50;
    struct {
        TIELocation start;
        int64_t threshold;
        TIELocation expected;
    } cases[] = {
        {ieFile, size, ieFile},        // equal: a new image keeps its place
        {ieFile, size + 1, ieMemory},
        {ieMemory, size, ieMemory},
        {ieMemory, size - 1, ieFile},
        {ieFile, 0, ieFile},
    };
    for (auto c : cases) {
        TIEBitmap b;
        b.Location = c.start;
        b.MemoryThreshold = c.threshold;
        ASSERT_TRUE(b.Allocate(100, 50, ie24RGB));
        EXPECT_EQ(b.Location, c.expected) << int(c.start) << " " << c.threshold;
        // The file buffer is opened only when the pixels end up in the file.
        EXPECT_EQ(b.FileBuffer->IsOpen(), c.expected == ieFile);
    }
}

TEST_F(IEBitmapTest, FileRowsReachTheFileOnTheNextFetch) {
    auto b = FileImage(10, 4, ie8g);
    std::memset(b->GetScanline(0), 7, 10);
    std::memset(b->GetScanline(1), 9, 10);
    EXPECT_EQ(static_cast<uint8_t*>(b->GetScanline(0))[5], 7);
    EXPECT_EQ(b->GetPixel8(9, 1), 9);

    // With read-only access, the 1s written into row 0 are dropped when row 1 is fetched, so pixel
    // (0, 0) still holds the 7 from before.
    b->Access = iedRead;  // rows are not written back
    std::memset(b->GetScanline(0), 1, 10);
    b->GetScanline(1);
    EXPECT_EQ(b->GetPixel8(0, 0), 7);

    // With write-only access, row 2 is handed out without its file contents being read. The memset
    // fills all 10 used bytes, so the written-back row is fully defined.
    b->Access = iedWrite;  // rows are not read first, but written back
    std::memset(b->GetScanline(2), 3, 10);
    b->Access = iedRead | iedWrite;
    EXPECT_EQ(b->GetPixel8(4, 2), 3);
}

// Each locked row keeps its own buffer, and the two pointers stay usable while other rows are
// fetched. After unlocking, row 0's bytes reach the file, since GetPixel8 then reads 10 with row 0
// no longer in LockedRows.
TEST_F(IEBitmapTest, LockedFileRowsStayValidTogether) {
    auto b = FileImage(8, 3, ie8g);
    auto* r0 = static_cast<uint8_t*>(b->LockScanline(0));
    auto* r2 = static_cast<uint8_t*>(b->LockScanline(2));
    b->GetScanline(1);  // does not release locked rows
    std::memset(r0, 10, 8);
    std::memset(r2, 30, 8);
    EXPECT_EQ(b->LockedRows.size(), 2u);
    b->UnlockScanline(0);
    b->UnlockScanline(1);  // not locked: nothing
    EXPECT_EQ(b->LockedRows.size(), 1u);
    EXPECT_EQ(b->GetPixel8(7, 0), 10);
    b->ReleaseFileRows();  // writes back row 2
    EXPECT_TRUE(b->LockedRows.empty());
    EXPECT_EQ(b->GetPixel8(0, 2), 30);
}

// Allocating again with the same size and format keeps the same block and its contents. No new
// memory is taken and no pixels are cleared.
TEST_F(IEBitmapTest, ReallocationOnlyWhenNeeded) {
    TIEBitmap b;
    ASSERT_TRUE(b.Allocate(16, 16, ie8g));
    b.SetPixel8(3, 3, 77);
    uint8_t* bits = b.MemoryBits;
    ASSERT_TRUE(b.Allocate(16, 16, ie8g));
    EXPECT_EQ(b.MemoryBits, bits);
    EXPECT_EQ(b.GetPixel8(3, 3), 77);

    // In a file the alignment stays, but the next Allocate lays the pixels out anew.
    auto f = FileImage(3, 2, ie24RGB);
    // Three 24-bit pixels are 9 bytes. The row length stays at the 32-bit rounding of 12 bytes,
    // and only the pending flag records the change.
    f->SetRowAlignment(8);
    EXPECT_EQ(f->RowLength, 12);
    EXPECT_TRUE(f->ReallocPending);
    ASSERT_TRUE(f->Allocate(3, 2, ie24RGB));
    EXPECT_FALSE(f->ReallocPending);
}

// Every case starts from a valid 4x4 image with an alpha channel. A failed Allocate must drop
// pixels, segments, the open file and the alpha channel together, and still leave an image that
// can be allocated again.
TEST_F(IEBitmapTest, AllocationFailuresLeaveAnEmptyImage) {
    struct {
        int32_t w, h;
        TIEPixelFormat f;
        const char* why;
    } cases[] = {
        {0, 10, ie8g, "no width"},
        {10, 0, ie8g, "no height"},
        {-5, 10, ie24RGB, "negative width"},
        {10, 10, ieNoFormat, "no format"},
        {10, 10, static_cast<TIEPixelFormat>(11), "unknown format"},
        {2147483647, 1, ie24RGB, "row bytes overflow 32 bits"},
        {1431655766, 1, ie24RGB, "row bytes just past 2^32"},
        {1073741824, 2, ieRGB48, "row bytes overflow 32 bits"},
        {1073741824, 1073741824, ie8g, "2^60 bytes: no storage can hold it"},
        {2147483647, 2147483647, ie1g, "2^61 bytes: no storage can hold it"},
    };
    for (auto c : cases) {
        TIEBitmap b;
        ASSERT_TRUE(b.Allocate(4, 4, ie24RGB));
        ASSERT_TRUE(b.GetAlphaBitmap());
        // For example, 1431655766 pixels x 3 bytes is 4294967298, which is 2 more than 2^32. The
        // row length must be rejected rather than wrap to a tiny value.
        EXPECT_FALSE(b.Allocate(c.w, c.h, c.f)) << c.why;
        EXPECT_TRUE(b.IsEmpty()) << c.why;
        EXPECT_EQ(b.Width, 0) << c.why;
        EXPECT_EQ(b.Height, 0) << c.why;
        EXPECT_EQ(b.RowLength, 0) << c.why;
        EXPECT_EQ(b.MemoryBits, nullptr) << c.why;
        EXPECT_TRUE(b.SegmentTable.empty()) << c.why;
        EXPECT_FALSE(b.FileBuffer->IsOpen()) << c.why;
        EXPECT_FALSE(b.HasAlphaBitmap()) << c.why;
        // The image stays usable.
        EXPECT_TRUE(b.Allocate(2, 2, ie8g)) << c.why;
    }
    // The sizing constructor reports failure by leaving the image empty; it does not throw.
    TIEBitmap sized(2147483647, 3, ieRGB48);
    EXPECT_TRUE(sized.IsEmpty());
}

TEST_F(IEBitmapTest, SegmentsWhenNoSingleBlockCanBeHad) {
    // 1000 x 4000 x 3 = 12 000 000 bytes; blocks are limited to 6 MB: four segments of
    // 1000 rows (3 MB each) hold it, top-down.
    IEMaxBlockSizeOverride = 6000000;
    TIEBitmap b;
    // A 1 TiB threshold keeps the threshold from sending the image to a file, so only the
    // block-size limit decides the storage.
    b.MemoryThreshold = int64_t(1) << 40;
    ASSERT_TRUE(b.Allocate(1000, 4000, ie24RGB));
    EXPECT_EQ(b.Location, ieMemory);
    EXPECT_EQ(b.SegmentCount, 4);
    EXPECT_EQ(b.RowsPerSegment, 1000);
    EXPECT_EQ(b.MemoryBits, nullptr);
    // Segments are laid out top-down, unlike a single block. Row 1 starts 3000 bytes after row 0,
    // one row length later.
    EXPECT_EQ(static_cast<uint8_t*>(b.GetScanline(1)) - static_cast<uint8_t*>(b.GetScanline(0)), 3000);
    // 1000 rows per segment make row 1000 the first row of the second segment.
    EXPECT_EQ(b.GetScanline(1000), b.SegmentTable[1]);
    // A step of 333 touches rows in all four segments, for example 999 at the end of segment 0 and
    // 1332 in segment 1. Writing to x = 999 reaches the last pixel of each row.
    for (int32_t y = 0; y < 4000; y += 333) b.SetPixel24(999, y, MakeRGBPixel(uint8_t(y), 1, 2));
    for (int32_t y = 0; y < 4000; y += 333) EXPECT_EQ(b.GetPixel24(999, y), MakeRGBPixel(uint8_t(y), 1, 2));

    // Eight segments of 1.5 MB are below the 10 MiB minimum: the image goes to a file.
    IEMaxBlockSizeOverride = 2000000;
    TIEBitmap c;
    // This image starts in memory and its threshold allows memory, yet the too-small segments send
    // it to the file.
    c.Location = ieMemory;
    c.MemoryThreshold = int64_t(1) << 40;
    ASSERT_TRUE(c.Allocate(1000, 4000, ie24RGB));
    EXPECT_EQ(c.Location, ieFile);
    EXPECT_EQ(c.SegmentCount, 0);

    // Without the file fallback there is nowhere left for the pixels, so Allocate fails and leaves
    // the image empty.
    IEAllowFileFallback = false;
    TIEBitmap d;
    d.MemoryThreshold = int64_t(1) << 40;
    EXPECT_FALSE(d.Allocate(1000, 4000, ie24RGB));
    EXPECT_TRUE(d.IsEmpty());

    IEAllowFileFallback = true;
    // With a 6 MB limit, four segments would fit as in the first case. With segments disabled, the
    // image goes to the file instead.
    IEAllowSegments = false;
    IEMaxBlockSizeOverride = 6000000;
    TIEBitmap e;
    e.MemoryThreshold = int64_t(1) << 40;
    ASSERT_TRUE(e.Allocate(1000, 4000, ie24RGB));
    EXPECT_EQ(e.Location, ieFile);
}

// The buffer holds bytes 0..11 as three rows of 4. Top-down, row 2 is bytes 8..11, so pixel (1, 2)
// reads 9. Bottom-up, row 2 is the first 4 bytes, so pixel (1, 2) reads 1.
TEST_F(IEBitmapTest, AttachedMemoryIsAddressedInTheCallersRowOrder) {
    std::vector<uint8_t> buffer(4 * 3);
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = uint8_t(i);
    for (bool topDown : {true, false}) {
        TIEBitmap b;
        b.AttachMemory(buffer.data(), 4, 3, ie8g, true, topDown);
        EXPECT_EQ(b.Location, ieMemory);
        EXPECT_TRUE(b.MemoryNotOwned);
        uint8_t* first = topDown ? buffer.data() : buffer.data() + 8;
        EXPECT_EQ(b.GetScanline(0), first) << topDown;
        EXPECT_EQ(b.LockScanline(0), first) << topDown;
        EXPECT_EQ(b.GetPixel8(1, 2), topDown ? 9 : 1);
    }
    // Releasing forgets the buffer without freeing it, and the row order with it.
    TIEBitmap c;
    // Attaching in ie8p sets up a 256-entry palette, as Allocate does.
    c.AttachMemory(buffer.data(), 4, 3, ie8p, true, true);
    EXPECT_EQ(c.PaletteLength, 256);
    // The new block is owned and bottom-up. With 3 rows of 4 bytes, row 0 sits 8 bytes into it.
    ASSERT_TRUE(c.Allocate(4, 3, ie8g));
    EXPECT_FALSE(c.TopDown);
    EXPECT_FALSE(c.MemoryNotOwned);
    EXPECT_EQ(c.GetScanline(0), c.MemoryBits + 8);
}

TEST_F(IEBitmapTest, PaletteEntriesAndCopies) {
    TIEBitmap p;
    ASSERT_TRUE(p.Allocate(2, 2, ie8p));
    p.SetPaletteColor(0, MakeRGBPixel(1, 2, 3));
    p.SetPaletteColor(255, MakeRGBPixel(4, 5, 6));
    // Indices outside 0..255 are dropped without writing anywhere, on both sides of the range.
    p.SetPaletteColor(256, MakeRGBPixel(9, 9, 9));  // ignored
    p.SetPaletteColor(-1, MakeRGBPixel(9, 9, 9));
    EXPECT_EQ(p.GetPaletteColor(0), MakeRGBPixel(1, 2, 3));
    EXPECT_EQ(p.GetPaletteColor(255), MakeRGBPixel(4, 5, 6));
    EXPECT_EQ(p.GetPalette()[255], MakeRGBPixel(4, 5, 6));
    // A value other than the default 256 shows whether CopyPaletteTo carries PaletteUsed along.
    p.PaletteUsed = 16;

    TIEBitmap t;
    ASSERT_TRUE(t.Allocate(2, 2, ie24RGB));
    // The target gets a palette even though it is 24-bit. The entries are copied, not shared, so
    // later changes to `p` do not reach `t`.
    p.CopyPaletteTo(&t);
    EXPECT_EQ(t.PaletteLength, 256);
    EXPECT_EQ(t.PaletteUsed, 16);
    EXPECT_EQ(t.GetPaletteColor(255), MakeRGBPixel(4, 5, 6));
    p.SetPaletteColor(255, MakeRGBPixel(0, 0, 0));
    EXPECT_EQ(t.GetPaletteColor(255), MakeRGBPixel(4, 5, 6));  // a copy

    TIEBitmap none;
    ASSERT_TRUE(none.Allocate(2, 2, ie8g));
    // A source without a palette clears the target's palette and resets its PaletteUsed to 256.
    none.CopyPaletteTo(&t);
    EXPECT_EQ(t.PaletteLength, 0);
    EXPECT_EQ(t.GetPalette(), nullptr);
    EXPECT_EQ(t.PaletteUsed, 256);
    p.CopyPaletteTo(&p);  // onto itself: kept
    EXPECT_EQ(p.PaletteLength, 256);
}

// The channel is made only when first asked for. It is an ie8g image of the same size, filled with
// 255 and marked full. It has no alpha channel of its own, and later calls return the same object.
TEST_F(IEBitmapTest, AlphaChannelCreatedOnDemandFullOf255) {
    for (bool inFile : {false, true}) {
        TIEBitmap b;
        if (inFile) b.MemoryThreshold = 0;
        ASSERT_TRUE(b.Allocate(5, 3, ie24RGB));
        EXPECT_FALSE(b.HasAlphaBitmap());
        TIEBitmap* a = b.GetAlphaBitmap();
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(b.HasAlphaBitmap());
        EXPECT_EQ(a->PixelFormat, ie8g);
        EXPECT_EQ(a->Width, 5);
        EXPECT_EQ(a->Height, 3);
        EXPECT_TRUE(a->IsAlphaBitmap);
        EXPECT_TRUE(a->AlphaFull);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(b.GetAlpha(x, y), 255);
        EXPECT_EQ(a->GetAlphaBitmap(), nullptr);
        EXPECT_EQ(b.GetAlphaBitmap(), a);

        // Writing 255 keeps AlphaFull set. Any other value clears it, even though the other pixels
        // are still 255.
        b.SetAlpha(1, 1, 255);
        EXPECT_TRUE(a->AlphaFull);
        b.SetAlpha(1, 1, 128);
        EXPECT_FALSE(a->AlphaFull);
        EXPECT_EQ(b.GetAlpha(1, 1), 128);
        a->SetAlpha(2, 2, 3);  // on the alpha channel itself: its own bytes
        EXPECT_EQ(b.GetAlpha(2, 2), 3);
    }
    // A plain Allocate frees the alpha channel.
    TIEBitmap c;
    ASSERT_TRUE(c.Allocate(2, 2, ie8g));
    c.GetAlphaBitmap();
    // The width changes from 2 to 3 here, and the alpha channel is gone afterwards.
    ASSERT_TRUE(c.Allocate(3, 2, ie8g));
    EXPECT_FALSE(c.HasAlphaBitmap());
}

// The image takes ownership of the given channel and marks it as an alpha channel. The one it held
// before is returned to the caller, not destroyed.
TEST_F(IEBitmapTest, AttachAlphaBitmapHandsThePreviousOneBack) {
    TIEBitmap b;
    ASSERT_TRUE(b.Allocate(2, 2, ie24RGB));
    TIEBitmap* first = b.GetAlphaBitmap();
    auto mine = std::make_unique<TIEBitmap>(2, 2, ie8g);
    TIEBitmap* second = mine.get();
    auto previous = b.AttachAlphaBitmap(std::move(mine));
    EXPECT_EQ(previous.get(), first);
    EXPECT_EQ(b.GetAlphaBitmap(), second);
    EXPECT_TRUE(second->IsAlphaBitmap);
}

TEST_F(IEBitmapTest, RemoveAlphaBlendsTowardTheBackground) {
    // new = background + floor((value - background) x alpha / 256)
    struct {
        TIERGBPixel pixel;
        uint8_t alpha;
        TColor background;
        TIERGBPixel expected;
    } cases[] = {
        {MakeRGBPixel(255, 255, 255), 0, 0x000000, MakeRGBPixel(0, 0, 0)},
        {MakeRGBPixel(255, 255, 255), 255, 0x000000, MakeRGBPixel(254, 254, 254)},
        {MakeRGBPixel(255, 255, 255), 128, 0x000000, MakeRGBPixel(127, 127, 127)},  // floor(127.5)
        {MakeRGBPixel(0, 0, 0), 128, 0xFFFFFF, MakeRGBPixel(127, 127, 127)},  // floor(-127.5)
        {MakeRGBPixel(200, 100, 0), 64, 0x0000FF, MakeRGBPixel(241, 25, 0)},  // red background
    };
    // Worked case 5: TColor keeps red in its low byte, so 0x0000FF has a red background of 255.
    // Red becomes 255 + floor((200 - 255) x 64 / 256) = 255 + floor(-13.75) = 241. Green becomes
    // floor(100 x 64 / 256) = 25, and blue stays 0.
    for (bool inFile : {false, true}) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            TIEBitmap one;
            if (inFile) one.MemoryThreshold = 0;
            ASSERT_TRUE(one.Allocate(1, 1, ie24RGB));
            one.SetPixel24(0, 0, cases[i].pixel);
            one.SetAlpha(0, 0, cases[i].alpha);
            one.RemoveAlpha(true, cases[i].background);
            EXPECT_FALSE(one.HasAlphaBitmap());
            EXPECT_EQ(one.GetPixel24(0, 0), cases[i].expected) << i << (inFile ? " file" : " memory");
        }
    }
    // Without merge, or for another format, only the alpha channel goes.
    TIEBitmap g;
    ASSERT_TRUE(g.Allocate(1, 1, ie8g));
    g.SetPixel8(0, 0, 200);
    g.SetAlpha(0, 0, 0);
    g.RemoveAlpha(true, 0);
    EXPECT_EQ(g.GetPixel8(0, 0), 200);
    EXPECT_FALSE(g.HasAlphaBitmap());
}

// AlphaFull is set by hand before each setter. The 8-bit, 16-bit, float and 48-bit setters clear
// it for any value but their maximum, and 1.5 also keeps it. Setting 0x01020304 through
// SetPixel32, or (10, 20, 30) through SetPixel24, leaves it set.
TEST_F(IEBitmapTest, PixelAccessorsAndAlphaFull) {
    TIEBitmap b8(3, 2, ie8g);
    b8.AlphaFull = true;
    b8.SetPixel8(2, 1, 255);
    EXPECT_TRUE(b8.AlphaFull);
    b8.SetPixel8(2, 1, 254);
    EXPECT_FALSE(b8.AlphaFull);
    EXPECT_EQ(b8.GetPixel8(2, 1), 254);

    TIEBitmap b16(3, 2, ie16g);
    b16.AlphaFull = true;
    b16.SetPixel16(1, 0, 65535);
    EXPECT_TRUE(b16.AlphaFull);
    b16.SetPixel16(2, 0, 0x1234);
    EXPECT_FALSE(b16.AlphaFull);
    EXPECT_EQ(b16.GetPixel16(2, 0), 0x1234);
    const auto* row16 = static_cast<uint8_t*>(b16.GetScanline(0));
    EXPECT_EQ(row16[4], 0x34);  // little-endian words
    EXPECT_EQ(row16[5], 0x12);

    TIEBitmap bf(3, 2, ie32f);
    bf.AlphaFull = true;
    bf.SetPixel32f(0, 1, 1.5f);
    EXPECT_TRUE(bf.AlphaFull);
    bf.SetPixel32f(0, 1, 0.25f);
    EXPECT_FALSE(bf.AlphaFull);
    EXPECT_EQ(bf.GetPixel32f(0, 1), 0.25f);

    TIEBitmap bc(3, 2, ieCMYK);
    bc.AlphaFull = true;
    bc.SetPixel32(2, 1, 0x01020304u);
    EXPECT_TRUE(bc.AlphaFull);
    EXPECT_EQ(bc.GetPixel32(2, 1), 0x01020304u);

    TIEBitmap b24(3, 2, ie24RGB);
    b24.AlphaFull = true;
    b24.SetPixel24(2, 1, MakeRGBPixel(10, 20, 30));
    EXPECT_TRUE(b24.AlphaFull);
    EXPECT_EQ(b24.GetPixel24Address(2, 1)->r, 10);
    // Pixel 2 starts at byte 6, and its first byte is blue, 30.
    EXPECT_EQ(static_cast<uint8_t*>(b24.GetScanline(1))[6], 30);  // blue first

    TIEBitmap b48(3, 2, ieRGB48);
    b48.AlphaFull = true;
    b48.SetPixel48(1, 1, TIERGB48Pixel{65535, 65535, 65535});
    EXPECT_TRUE(b48.AlphaFull);
    b48.SetPixel48(1, 1, TIERGB48Pixel{65535, 1, 65535});
    EXPECT_FALSE(b48.AlphaFull);
    EXPECT_EQ(b48.GetPixel48(1, 1).g, 1);
    // Pixel 1 of a 48-bit row starts at byte 6. Its first word is red, 65535, whose first byte is
    // 0xFF.
    EXPECT_EQ(static_cast<uint8_t*>(b48.GetScanline(1))[6], 0xFF);  // red word first
}

// Three ie8g pixels use 3 of the 4 bytes in each row. The padding byte is set to the opposite
// value, so only the used bytes may decide UpdateAlphaFull and IsAllZero.
TEST_F(IEBitmapTest, ContentChecksIgnoreAlignmentBytes) {
    for (bool inFile : {false, true}) {
        TIEBitmap b;
        if (inFile) b.MemoryThreshold = 0;
        ASSERT_TRUE(b.Allocate(3, 2, ie8g));  // rows of 4 bytes, 3 used
        for (int y = 0; y < 2; ++y) {
            auto* row = static_cast<uint8_t*>(b.GetScanline(y));
            std::memset(row, 255, 3);
            row[3] = 0;
        }
        b.UpdateAlphaFull();
        EXPECT_TRUE(b.AlphaFull);
        b.SetPixel8(2, 1, 254);
        b.UpdateAlphaFull();
        EXPECT_FALSE(b.AlphaFull);

        for (int y = 0; y < 2; ++y) {
            auto* row = static_cast<uint8_t*>(b.GetScanline(y));
            std::memset(row, 0, 3);
            row[3] = 9;
        }
        EXPECT_TRUE(b.IsAllZero());
        b.SetPixel8(0, 1, 1);
        EXPECT_FALSE(b.IsAllZero());
    }
    // Ten 1-bit pixels occupy 2 bytes. Bytes 2 and 3 are padding and are set to 0, yet the image
    // still counts as full.
    TIEBitmap bits;
    ASSERT_TRUE(bits.Allocate(10, 1, ie1g));  // 2 bytes used of 4
    auto* row = static_cast<uint8_t*>(bits.GetScanline(0));
    row[0] = row[1] = 255;
    row[2] = row[3] = 0;
    bits.UpdateAlphaFull();
    EXPECT_TRUE(bits.AlphaFull);
}

TEST_F(IEBitmapTest, GreyScaleChecks) {
    TIEBitmap g(2, 2, ie8g);  // pixels never read
    // For ie8g the answer comes from the format alone.
    EXPECT_TRUE(g.IsGrayScale());

    TIEBitmap p(2, 2, ie8p);
    for (int i = 0; i < 256; ++i) p.SetPaletteColor(i, MakeRGBPixel(i, i, i));
    EXPECT_TRUE(p.IsGrayScale());
    p.SetPaletteColor(200, MakeRGBPixel(1, 2, 1));  // even an unused entry counts
    EXPECT_FALSE(p.IsGrayScale());

    TIEBitmap rgb(2, 2, ie24RGB);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) rgb.SetPixel24(x, y, MakeRGBPixel(40, 40, 40));
    EXPECT_TRUE(rgb.IsGrayScale());
    rgb.SetPixel24(1, 1, MakeRGBPixel(40, 41, 40));
    EXPECT_FALSE(rgb.IsGrayScale());

    TIEBitmap rgb32(2, 1, ie32RGB);
    for (int x = 0; x < 2; ++x) rgb32.SetPixel32(x, 0, 0xAA070707u);  // fourth byte ignored
    EXPECT_TRUE(rgb32.IsGrayScale());

    TIEBitmap w(2, 1, ieRGB48);
    w.SetPixel48(0, 0, TIERGB48Pixel{300, 300, 300});
    w.SetPixel48(1, 0, TIERGB48Pixel{300, 300, 301});
    // The words differ only in their low byte, 300 against 301, so whole 16-bit values are
    // compared, not just their high bytes.
    EXPECT_FALSE(w.IsGrayScale());
}

// ReleaseImage(false) drops the pixels and palette but keeps the format, the location, settings
// such as MonoConversion, the same closed file buffer and the alpha channel. Passing true frees
// the alpha channel as well.
TEST_F(IEBitmapTest, ReleaseImageKeepsPlaceFormatAndSettings) {
    TIEBitmap b;
    b.MemoryThreshold = 0;
    ASSERT_TRUE(b.Allocate(4, 4, ie8p));
    b.GetAlphaBitmap();
    b.MonoConversion = 0;
    TIEFileBuffer* file = b.FileBuffer.get();
    b.ReleaseImage(false);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.FileBuffer.get(), file);  // closed, not replaced
    EXPECT_TRUE(b.HasAlphaBitmap());
    EXPECT_EQ(b.PixelFormat, ie8p);
    EXPECT_EQ(b.Location, ieFile);
    EXPECT_EQ(b.PaletteLength, 0);
    EXPECT_FALSE(b.FileBuffer->IsOpen());
    EXPECT_EQ(b.MonoConversion, 0);
    b.ReleaseImage(true);
    EXPECT_FALSE(b.HasAlphaBitmap());
}

TEST_F(IEBitmapTest, AnyPixelAsATwentyFourBitColour) {
    // Each call builds an 8-pixel, one-row image, copies the bytes into row 0 and reads pixel x
    // through GetPixelRGB. Palette entry 3 is set only for ie8p.
    auto px = [](TIEPixelFormat f, const std::vector<uint8_t>& bytes, int32_t x = 0) {
        TIEBitmap b(8, 1, f);
        std::memcpy(b.GetScanline(0), bytes.data(), bytes.size());
        if (f == ie8p) b.SetPaletteColor(3, MakeRGBPixel(10, 20, 30));
        return b.GetPixelRGB(x, 0);
    };
    const TIERGBPixel white = MakeRGBPixel(255, 255, 255), black = MakeRGBPixel(0, 0, 0);
    // 0x20 is 00100000, and the first pixel takes the top bit. Pixel 2 is therefore set, giving
    // white, and pixel 1 is clear, giving black.
    EXPECT_EQ(px(ie1g, {0x20}, 2), white);
    EXPECT_EQ(px(ie1g, {0x20}, 1), black);
    EXPECT_EQ(px(ie8p, {0, 3}, 1), MakeRGBPixel(10, 20, 30));
    EXPECT_EQ(px(ie8g, {0, 77}, 1), MakeRGBPixel(77, 77, 77));
    EXPECT_EQ(px(ie16g, {0x34, 0x12}), MakeRGBPixel(0x12, 0x12, 0x12));  // high byte
    EXPECT_EQ(px(ie24RGB, {0, 0, 0, 3, 2, 1}, 1), MakeRGBPixel(1, 2, 3));
    EXPECT_EQ(px(ie32RGB, {0, 0, 0, 0, 3, 2, 1, 9}, 1), MakeRGBPixel(1, 2, 3));
    // Each 16-bit channel is stored little-endian, red first. Its high byte becomes the 8-bit
    // value, so 0xA011 gives 0xA0.
    EXPECT_EQ(px(ieRGB48, {0x11, 0xA0, 0x22, 0xB0, 0x33, 0xC0}), MakeRGBPixel(0xA0, 0xB0, 0xC0));
    auto floatPixel = [&](float v) {
        std::vector<uint8_t> bytes(4);
        std::memcpy(bytes.data(), &v, 4);
        return px(ie32f, bytes);
    };
    EXPECT_EQ(floatPixel(0.5f), MakeRGBPixel(127, 127, 127));  // 127.5 truncated
    EXPECT_EQ(floatPixel(1.0f), white);
    // L 255 with a* = b* = 0 is white; L 0 black (within one unit).
    TIERGBPixel labWhite = px(ieCIELab, {255, 0, 0});
    EXPECT_GE(labWhite.r, 254);
    EXPECT_GE(labWhite.g, 254);
    EXPECT_GE(labWhite.b, 254);
    EXPECT_EQ(px(ieCIELab, {0, 0, 0}), black);
    // CMYK bytes are inverted: 255 is no ink.
    TIERGBPixel paper = px(ieCMYK, {255, 255, 255, 255});
    TIERGBPixel ink = px(ieCMYK, {255, 255, 255, 0});
    EXPECT_GE(std::min({paper.r, paper.g, paper.b}), 235);
    EXPECT_LE(std::max({ink.r, ink.g, ink.b}), 40);
    TIEBitmap none;
    ASSERT_TRUE(none.Allocate(1, 1, ie8g));
    // With the format cleared on an allocated image, GetPixelRGB returns black.
    none.PixelFormat = ieNoFormat;
    EXPECT_EQ(none.GetPixelRGB(0, 0), black);
}
