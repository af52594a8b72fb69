// Paged image list: entries packed into one store, a few held in memory, the rest paged
// out to a temporary file and read back unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/iebitmap.h"
#include "core/ievirtualimagelist.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

// Bytes of a row that carry pixels: width times bits per pixel, rounded up to a whole byte, so 33
// pixels at 1 bit give (33 + 7) / 8 = 5. Comparisons stop there and ignore the alignment padding
// after it.
int64_t UsedBytes(TIEBitmap& b) {
    return (int64_t(b.GetWidth()) * b.GetBitCount() + 7) / 8;
}

// Builds a reproducible test image. Every byte of every row, padding included, then all 256
// palette entries for ie8p, then one alpha value per pixel when alpha is set, all come from one
// mt19937 seeded with seed, so the same arguments always give the same image.
std::unique_ptr<TIEBitmap> RandomImage(int32_t w, int32_t h, TIEPixelFormat f, bool alpha, uint32_t seed) {
    auto b = std::make_unique<TIEBitmap>(w, h, f);
    std::mt19937 rng(seed);
    for (int32_t y = 0; y < h; ++y) {
        auto* row = static_cast<uint8_t*>(b->GetScanline(y));
        for (int32_t i = 0; i < b->GetRowLength(); ++i) row[i] = static_cast<uint8_t>(rng());
    }
    b->ReleaseFileRows();
    if (f == ie8p) {
        for (int32_t i = 0; i < 256; ++i)
            b->SetPaletteColor(i, TIERGBPixel{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
    }
    if (alpha) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) b->SetAlpha(x, y, static_cast<uint8_t>(rng()));
    }
    return b;
}

// Pixels, palette and alpha channel equal (row bytes without their padding).
void ExpectSameImage(TIEBitmap& a, TIEBitmap& b, const std::string& what) {
    // Size and format must match first, because the row loop below reads UsedBytes of a from both
    // images.
    ASSERT_EQ(a.GetWidth(), b.GetWidth()) << what;
    ASSERT_EQ(a.GetHeight(), b.GetHeight()) << what;
    ASSERT_EQ(a.GetPixelFormat(), b.GetPixelFormat()) << what;
    const int64_t n = UsedBytes(a);
    for (int32_t y = 0; y < a.GetHeight(); ++y) {
        std::vector<uint8_t> ra(static_cast<uint8_t*>(a.GetScanline(y)), static_cast<uint8_t*>(a.GetScanline(y)) + n);
        ASSERT_EQ(0, std::memcmp(ra.data(), b.GetScanline(y), static_cast<size_t>(n))) << what << " row " << y;
    }
    // The palette only matters for ie8p, and then all 256 entries are compared.
    if (a.GetPixelFormat() == ie8p) {
        for (int32_t i = 0; i < 256; ++i) ASSERT_TRUE(a.GetPaletteColor(i) == b.GetPaletteColor(i)) << what << " " << i;
    }
    ASSERT_EQ(a.HasAlphaBitmap(), b.HasAlphaBitmap()) << what;
    // The alpha channel is compared under the same rules by recursing on the two alpha bitmaps,
    // with the label extended so a failure says which bitmap differed.
    if (a.HasAlphaBitmap()) ExpectSameImage(*a.GetAlphaBitmap(), *b.GetAlphaBitmap(), what + " alpha");
}

// Open descriptors of this process whose target lies in `dir`.
std::vector<std::string> OpenFilesIn(const std::string& dir) {
    std::vector<std::string> found;
    // Each entry of /proc/self/fd is a symbolic link to whatever the descriptor has open, so this
    // needs procfs. Links that cannot be read are skipped through the error code. A target counts
    // only if it starts with dir followed by a slash, so a sibling directory with a longer name
    // does not match.
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        fs::path target = fs::read_symlink(entry.path(), ec);
        if (!ec && target.string().rfind(dir + "/", 0) == 0) found.push_back(target.string());
    }
    return found;
}

// Each test gets a fresh temporary directory. SetUp points IETempDirectory, a setting outside the
// fixture, at it so that store files are created there. TearDown empties it again, so later tests
// do not use a directory that is being removed.
class VirtualImageList : public ::testing::Test {
protected:
    void SetUp() override { IETempDirectory = dir.path().string(); }
    void TearDown() override { IETempDirectory.clear(); }
    testsupport::TempDir dir;
};

}  // namespace

TEST_F(VirtualImageList, NewListHoldsNothingInAStoreOfOneStep) {
    TIEVirtualImageList list("ILIST", true);
    // A fresh list holds nothing and allows ten held copies. It has already opened a store file
    // sized to one growth step of 0x40000 bytes.
    EXPECT_EQ(list.HeldCount, 0);
    EXPECT_EQ(list.MaxHeld, 10);
    EXPECT_EQ(list.StoreSize, 0x40000);
    ASSERT_TRUE(list.FileBuffer->IsOpen());
    EXPECT_EQ(list.FileBuffer->Stream->Size(), 0x40000);
}

TEST_F(VirtualImageList, StoreFileVanishesWithTheList) {
    const std::string d = dir.path().string();
    {
        // Inside the block exactly one descriptor points into the test directory: the store, whose
        // name starts with the prefix given to the constructor. After the list is destroyed
        // nothing there is open and the directory is empty, so the store file goes with the list.
        TIEVirtualImageList list("ICACHE", true);
        auto image = RandomImage(40, 30, ie24RGB, false, 1);
        list.AddBitmap(image.get());
        auto open = OpenFilesIn(d);
        ASSERT_EQ(open.size(), 1u);
        EXPECT_EQ(fs::path(open[0]).filename().string().rfind("ICACHE", 0), 0u) << open[0];
    }
    EXPECT_TRUE(OpenFilesIn(d).empty());
    EXPECT_TRUE(fs::directory_iterator(d) == fs::directory_iterator());
}

TEST_F(VirtualImageList, AStoreThatCannotBeCreatedRaises) {
    // The path named missing is never created, so the store cannot be made under it, and the
    // constructor is expected to throw EInOutError.
    IETempDirectory = dir.file("missing");
    EXPECT_THROW(TIEVirtualImageList("ILIST", true), EInOutError);
}

TEST_F(VirtualImageList, EntriesArePackedOneAfterTheOther) {
    TIEVirtualImageList list("ILIST", true);
    // A 100 x 100 ie24RGB row is 300 bytes, already a multiple of four. Each entry therefore takes
    // 300 x 100 = 30000 bytes, and the second starts right after the first.
    TIEBitmap a(100, 100, ie24RGB), b(100, 100, ie24RGB);
    auto* ea = list.AddBitmap(&a);
    auto* eb = list.AddBitmap(&b);
    EXPECT_EQ(ea->Offset, 0);
    EXPECT_EQ(ea->Size, 30000);
    EXPECT_EQ(eb->Offset, 30000);
    // Deleting the first and adding one of the same size reuses its place.
    list.Delete(ea);
    TIEBitmap c(100, 100, ie24RGB);
    EXPECT_EQ(list.AddBitmap(&c)->Offset, 0);
    // AppendPosition stays at 60000, the end of the two original entries, which shows that the new
    // entry took the freed block and not the end of the store.
    EXPECT_EQ(list.AppendPosition, 60000);
}

TEST_F(VirtualImageList, EntrySizesCountRowsPaletteAndAlpha) {
    TIEVirtualImageList list("ILIST", false);
    // Rows are padded to 32-bit words. An ie8p palette adds 768 bytes, 256 entries of three bytes
    // each. Alpha adds one flag byte and then the alpha rows, also padded. For example, 5 x 2
    // ie24RGB with alpha pads 15 row bytes to 16, giving 16 x 2 + 1 + 8 x 2 = 49, and 3 x 4
    // ieRGB48 pads 18 bytes to 20.
    struct Case {
        int32_t w, h;
        TIEPixelFormat f;
        bool alpha;
        int64_t size;
    } cases[] = {
        {33, 3, ie1g, false, 8 * 3},                       // 33 bits -> two 32-bit words per row
        {5, 2, ie8p, false, 8 * 2 + 768},                  // palette after the rows
        {5, 2, ie24RGB, true, 16 * 2 + 1 + 8 * 2},         // flag byte then the alpha rows
        {3, 4, ieRGB48, false, 20 * 4},
        {7, 1, ie8p, true, 8 + 768 + 1 + 8},
    };
    for (const Case& c : cases) {
        auto image = RandomImage(c.w, c.h, c.f, c.alpha, 2);
        EXPECT_EQ(list.AddBitmap(image.get())->Size, c.size) << c.w << "x" << c.h << " format " << int(c.f);
    }
}

TEST_F(VirtualImageList, AnEntryLargerThanTheStepWidensIt) {
    TIEVirtualImageList list("ILIST", true);
    TIEBitmap small(100, 100, ie24RGB);
    list.AddBitmap(&small);
    TIEBitmap big(400, 300, ie24RGB);  // 360,000 bytes
    // The small entry covers 0 to 30000, so the big one starts at 30000 and ends at 390000, beyond
    // the 0x40000-byte store. The step is widened to that end, 390000, and the store grows by one
    // such step to 0x40000 + 390000, with the file resized to match.
    auto* e = list.AddBitmap(&big);
    EXPECT_EQ(e->Offset, 30000);
    EXPECT_EQ(list.GrowthStep, 360000 + 30000);
    EXPECT_EQ(list.StoreSize, 0x40000 + 390000);
    EXPECT_EQ(list.FileBuffer->Stream->Size(), list.StoreSize);
}

TEST_F(VirtualImageList, LeastRecentlyUsedCopiesAreReleased) {
    TIEVirtualImageList list("ILIST", true);
    std::vector<TIEVirtualListEntry*> e;
    // Twelve entries are added and then each is touched once, in order. The assertions expect 11
    // copies to stay held while MaxHeld is 10, and the one dropped to be e[0], the one touched
    // longest ago.
    for (int i = 0; i < 12; ++i) {
        TIEBitmap b(10, 10, ie24RGB);
        e.push_back(list.AddBitmap(&b));
    }
    for (auto* entry : e) ASSERT_NE(list.GetEntryBits(entry), nullptr);
    EXPECT_EQ(list.HeldCount, 11);
    EXPECT_EQ(e[0]->MappedData, nullptr);
    for (int i = 1; i < 12; ++i) EXPECT_NE(e[i]->MappedData, nullptr) << i;
    // Touching e[0] again maps it back and releases e[1], now the oldest. HeldEntries is kept
    // oldest first, so e[0] moves to the back and e[2] comes to the front.
    list.GetEntryBits(e[0]);
    EXPECT_EQ(list.HeldCount, 11);
    EXPECT_EQ(e[1]->MappedData, nullptr);
    EXPECT_NE(e[0]->MappedData, nullptr);
    EXPECT_EQ(list.HeldEntries.back(), e[0]);
    EXPECT_EQ(list.HeldEntries.front(), e[2]);
}

// Many more images than the list holds in memory, of every format, some with alpha and one
// larger than the growth step: each comes back byte for byte from the store.
TEST_F(VirtualImageList, PagedOutImagesComeBackUnchanged) {
    // Runs once with a file-backed store and once without. MaxHeld is 3, so nearly all 24 entries
    // are paged out.
    for (bool useFile : {true, false}) {
        TIEVirtualImageList list("ILIST", useFile);
        list.MaxHeld = 3;
        const TIEPixelFormat formats[] = {ie1g, ie8p, ie8g, ie16g, ie24RGB, ie32f, ieCMYK, ieRGB48, ieCIELab, ie32RGB};
        std::vector<std::unique_ptr<TIEBitmap>> images;
        std::vector<TIEVirtualListEntry*> entries;
        for (uint32_t i = 0; i < 24; ++i) {
            // Image 7 is 320 x 300 in ieRGB48 (formats[7]). Its rows alone take 300 x 1920 =
            // 576000 bytes, more than the 0x40000-byte step, which forces the step to widen
            // partway through. Images with i % 3 == 1 also get alpha.
            const int32_t w = i == 7 ? 320 : int32_t(13 + i * 3), h = i == 7 ? 300 : int32_t(5 + i);
            images.push_back(RandomImage(w, h, formats[i % 10], i % 3 == 1, 100 + i));
            entries.push_back(list.AddBitmap(images.back().get()));
        }
        // With MaxHeld at 3 the list ends up holding four copies, one more than MaxHeld, just as
        // the test with the default of ten expects 11.
        EXPECT_EQ(list.HeldCount, 4);
        EXPECT_GT(list.StoreSize, 0x40000);
        for (size_t i = 0; i < images.size(); ++i) {
            TIEBitmap* copy = list.GetBitmap(entries[i]);
            ASSERT_NE(copy, nullptr);
            ExpectSameImage(*images[i], *copy, "image " + std::to_string(i));
            // Releasing with false hands the copy back without writing it, so each read leaves the
            // store unchanged for the next one.
            list.ReleaseBitmap(copy, false);
        }
        // In place: the bottom row first, then the palette.
        for (size_t i : {size_t(1), size_t(11)}) {
            TIEBitmap& src = *images[i];
            auto* bits = static_cast<uint8_t*>(list.GetEntryBits(entries[i]));
            ASSERT_NE(bits, nullptr);
            const int64_t rowBytes = IEVirtualRowBytes(src.GetWidth(), 8);
            EXPECT_EQ(0, std::memcmp(bits, src.GetScanline(src.GetHeight() - 1), src.GetWidth()));
            EXPECT_EQ(0, std::memcmp(bits + rowBytes, src.GetScanline(src.GetHeight() - 2), src.GetWidth()));
            TIERGBPixel* pal = list.GetEntryPalette(entries[i]);
            ASSERT_EQ(static_cast<void*>(pal), bits + rowBytes * src.GetHeight());
            EXPECT_TRUE(pal[200] == src.GetPaletteColor(200));
        }
    }
}

TEST_F(VirtualImageList, AlphaFlagDecidesWhetherAlphaComesBack) {
    TIEVirtualImageList list("ILIST", true);
    auto full = RandomImage(9, 4, ie24RGB, false, 3);
    full->GetAlphaBitmap();  // all 255
    auto partial = RandomImage(9, 4, ie24RGB, true, 4);
    auto* ef = list.AddBitmap(full.get());
    auto* ep = list.AddBitmap(partial.get());
    // Both entries record alpha, but only the entry with values below 255 stores alpha rows. For
    // the all-255 entry, GetEntryAlphaBits gives null.
    EXPECT_TRUE(ef->HasAlpha);
    EXPECT_EQ(list.GetEntryAlphaBits(ef), nullptr);
    // Alpha rows are stored bottom-up too, so in this 9 x 4 image, index 2 of the first stored row
    // is the pixel at (2, 3).
    auto* alphaBits = static_cast<uint8_t*>(list.GetEntryAlphaBits(ep));
    ASSERT_NE(alphaBits, nullptr);
    EXPECT_EQ(alphaBits[2], partial->GetAlpha(2, 3));  // bottom row first

    TIEBitmap target;
    target.GetAlphaBitmap();
    // target starts with an alpha channel. Loading the entry whose alpha was all 255 leaves target
    // without one. Loading the partial entry brings back an alpha bitmap with AlphaFull false.
    list.LoadEntryInto(ef, &target);
    EXPECT_FALSE(target.HasAlphaBitmap());
    list.LoadEntryInto(ep, &target);
    ASSERT_TRUE(target.HasAlphaBitmap());
    EXPECT_FALSE(target.GetAlphaBitmap()->AlphaFull);
    ExpectSameImage(*partial, target, "partial alpha");
}

TEST_F(VirtualImageList, CheckOutIsCountedAndChangesAreSaved) {
    TIEVirtualImageList list("ILIST", true);
    auto image = RandomImage(20, 10, ie24RGB, false, 5);
    auto* e = list.AddBitmap(image.get());
    TIEBitmap* first = list.GetBitmap(e);
    // A second GetBitmap for the same entry returns the same bitmap and counts one more check-out
    // instead of making a new copy.
    EXPECT_EQ(list.GetBitmap(e), first);
    EXPECT_TRUE(e->CheckedOut);
    first->SetPixel24(3, 4, TIERGBPixel{1, 2, 3});
    // While checked out the bits are the bitmap's own bottom-up rows.
    EXPECT_EQ(list.GetEntryBits(e), first->GetScanline(9));
    list.ReleaseBitmap(first, true);
    // The first release saves the changed pixel but leaves one check-out, so the bitmap is still
    // found at index 0. The second release, which does not save, ends the check-out.
    EXPECT_EQ(list.FindCheckedOut(e), 0);
    list.ReleaseBitmap(first, false);
    EXPECT_EQ(list.FindCheckedOut(e), -1);
    EXPECT_FALSE(e->CheckedOut);
    list.ReleaseBitmap(image.get(), true);  // never checked out: nothing happens

    TIEBitmap back;
    // Reading the entry back shows that the change saved by the first release reached the store.
    // The same pixel is set on the original so the two can be compared.
    list.LoadEntryInto(e, &back);
    image->SetPixel24(3, 4, TIERGBPixel{1, 2, 3});
    ExpectSameImage(*image, back, "saved change");
}

TEST_F(VirtualImageList, ReshapedCheckOutMovesToNewSpace) {
    TIEVirtualImageList list("ILIST", true);
    auto image = RandomImage(20, 10, ie24RGB, false, 6);
    // e is 20 x 10 ie24RGB with 60-byte rows: 600 bytes at offset 0. other is 8 x 8 ie8g with
    // alpha: 64 + 1 + 64 = 129 bytes at offset 600.
    auto* e = list.AddBitmap(image.get());
    auto other = RandomImage(8, 8, ie8g, true, 7);
    list.AddBitmap(other.get());
    TIEBitmap* copy = list.GetBitmap(e);
    auto replacement = RandomImage(31, 7, ie8p, true, 8);
    // Assign reshapes the checked-out copy to 31 x 7 ie8p, which no longer fits e's 600 bytes.
    // While the copy is checked out, the entry's width is read from it, so 31 is reported before
    // the release.
    copy->Assign(replacement.get());
    EXPECT_EQ(list.GetEntryWidth(e), 31);
    // Releasing with save writes the new shape at the append position, 600 + 129 = 729, and
    // updates the entry's width and format. The neighbour's bytes must stay untouched.
    list.ReleaseEntryBitmap(e, true);
    EXPECT_EQ(e->Width, 31);
    EXPECT_EQ(e->PixelFormat, ie8p);
    EXPECT_EQ(e->Offset, 600 + 8 * 8 + 1 + 8 * 8);  // appended, old space left behind
    TIEBitmap back;
    list.LoadEntryInto(e, &back);
    ExpectSameImage(*replacement, back, "reshaped");
    TIEBitmap otherBack;
    list.LoadEntryInto(list.Entries[1].get(), &otherBack);
    ExpectSameImage(*other, otherBack, "neighbour");
}

TEST_F(VirtualImageList, DeletingEverythingShrinksAndClearReopens) {
    TIEVirtualImageList list("ILIST", true);
    TIEBitmap big(400, 300, ie24RGB);
    auto* e = list.AddBitmap(&big);
    ASSERT_GT(list.StoreSize, 0x40000);
    // Deleting the only entry shrinks the store and its file back to one growth step. No blocks
    // are left between entries, so the free list is emptied.
    list.Delete(e);
    EXPECT_TRUE(list.Entries.empty());
    EXPECT_EQ(list.StoreSize, list.GrowthStep);
    EXPECT_EQ(list.FileBuffer->Stream->Size(), list.GrowthStep);
    EXPECT_TRUE(list.FreeBlocks.empty());

    // After Clear the store is closed; new images must still be kept.
    list.Clear();
    EXPECT_FALSE(list.FileBuffer->IsOpen());
    auto image = RandomImage(12, 12, ie24RGB, true, 9);
    auto* again = list.AddBitmap(image.get());
    // Twelve more entries push the first one out of the held copies (MappedData null). Reading it
    // back therefore needs a store that was reopened and written after Clear.
    for (int i = 0; i < 12; ++i) {
        TIEBitmap filler(10, 10, ie8g);
        list.AddBitmap(&filler);
    }
    ASSERT_EQ(again->MappedData, nullptr);
    TIEBitmap back;
    list.LoadEntryInto(again, &back);
    ExpectSameImage(*image, back, "after clear");
}

TEST_F(VirtualImageList, EmptyImageIsAnEmptyEntry) {
    TIEVirtualImageList list("ILIST", true);
    TIEBitmap empty;
    // A bitmap with no pixels becomes an entry of size 0. It can still be checked out, released
    // with save and deleted.
    auto* e = list.AddBitmap(&empty);
    EXPECT_EQ(e->Size, 0);
    TIEBitmap* copy = list.GetBitmap(e);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsEmpty());
    list.ReleaseBitmap(copy, true);
    list.Delete(e);
    EXPECT_TRUE(list.Entries.empty());
}
