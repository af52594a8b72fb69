// Copying, handing over, moving between places and reshaping images.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/iebitmap.h"
#include "core/iefilebuffer.h"
#include "platform/gfx/graphics.h"

namespace {

const char* LocationName(TIELocation l) {
    switch (l) {
        case ieMemory: return "memory";
        case ieFile: return "file";
        default: return "framework bitmap";
    }
}

// An image of the format whose pixels start in the given place.
std::unique_ptr<TIEBitmap> ImageIn(TIELocation location, int32_t w, int32_t h, TIEPixelFormat f) {
    auto b = std::make_unique<TIEBitmap>();
    b->Location = location;
    if (location == ieFile) b->MemoryThreshold = 0;
    if (!b->Allocate(w, h, f)) return nullptr;
    return b;
}

int64_t UsedBytes(int32_t width, TIEPixelFormat f) {
    return (int64_t(width) * IEBitsPerPixel[f] + 7) / 8;
}

uint8_t PatternByte(int64_t i, int32_t y, int seed) {
    return uint8_t(i * 7 + y * 13 + seed * 31 + (i >> 3));
}

// Writes a pattern into the used bytes of every row (through GetScanline, one row at a time).
void WritePattern(TIEBitmap& b, int seed) {
    const int64_t n = UsedBytes(b.Width, b.PixelFormat);
    for (int32_t y = 0; y < b.Height; ++y) {
        auto* row = static_cast<uint8_t*>(b.GetScanline(y));
        for (int64_t i = 0; i < n; ++i) row[i] = PatternByte(i, y, seed);
    }
}

// The pattern of `seed` in rows 0..rows-1 and bytes 0..bytes-1; the first mismatch or "".
std::string PatternMismatch(TIEBitmap& b, int seed, int32_t rows, int64_t bytes) {
    for (int32_t y = 0; y < rows; ++y) {
        const auto* row = static_cast<const uint8_t*>(b.GetScanline(y));
        for (int64_t i = 0; i < bytes; ++i)
            if (row[i] != PatternByte(i, y, seed))
                return "row " + std::to_string(y) + " byte " + std::to_string(i);
    }
    return "";
}

std::string PatternMismatch(TIEBitmap& b, int seed) {
    return PatternMismatch(b, seed, b.Height, UsedBytes(b.Width, b.PixelFormat));
}

const TIEPixelFormat kFormats[] = {ie1g,   ie8p,    ie8g,   ie16g,    ie24RGB,
                                   ie32f,  ieCMYK,  ieRGB48, ieCIELab, ie32RGB};

}  // namespace

// Whether a framework bitmap holds the format as it stands.
bool BitmapHolds(TIEPixelFormat f) {
    return f == ie1g || f == ie8p || f == ie8g || f == ie24RGB || f == ie32RGB;
}

// Every format in every place: rows addressed top to bottom, moved between places, copied
// and resized with the content kept, the same bytes everywhere. A framework bitmap refuses
// ie32f, ieCMYK, ieRGB48 and ieCIELab and takes ie16g as ie8g.
TEST(IEBitmapFormatsAndPlaces, SamePixelsInEveryPlace) {
    const TIELocation places[] = {ieMemory, ieFile, ieTBitmap};
    for (TIEPixelFormat f : kFormats)
        for (TIELocation where : places) {
            SCOPED_TRACE(std::string("format ") + std::to_string(f) + " in " + LocationName(where));
            auto b = ImageIn(where, 21, 9, f);
            if (where == ieTBitmap && !BitmapHolds(f) && f != ie16g) {
                EXPECT_EQ(b, nullptr);
                continue;
            }
            ASSERT_NE(b, nullptr);
            EXPECT_STREQ(LocationName(b->Location), LocationName(where));
            const TIEPixelFormat ef = b->PixelFormat;
            EXPECT_EQ(ef, where == ieTBitmap && f == ie16g ? ie8g : f);
            WritePattern(*b, f);
            EXPECT_EQ(PatternMismatch(*b, f), "");

            // Row 0 is the top row of the picture whatever the place.
            if (where == ieMemory) {
                EXPECT_EQ(b->GetScanline(0), b->MemoryBits + int64_t(b->RowLength) * 8);
            }
            if (where == ieTBitmap) {
                EXPECT_EQ(b->GetScanline(0), b->FrameworkBitmap->ScanLine(0));
                EXPECT_EQ(b->GetScanline(8), b->FrameworkBitmap->ScanLine(8));
            }

            for (TIELocation to : places) {
                // The memory threshold lets the image stay where it is sent.
                b->MemoryThreshold = to == ieFile ? 0 : INT64_MAX;
                const TIELocation before = b->Location;
                b->SetLocation(to);
                const TIELocation expected = to == ieTBitmap && !BitmapHolds(ef) ? before : to;
                EXPECT_STREQ(LocationName(b->Location), LocationName(expected)) << "sent to " << LocationName(to);
                EXPECT_EQ(b->PixelFormat, ef);
                EXPECT_EQ(PatternMismatch(*b, f), "") << "after moving to " << LocationName(to);
            }
            for (TIELocation copyPlace : places) {
                TIEBitmap copy;
                copy.Location = copyPlace;
                if (copyPlace == ieFile) copy.MemoryThreshold = 0;
                copy.Assign(b.get());
                const TIELocation expected = copyPlace == ieTBitmap && !BitmapHolds(ef) ? ieMemory : copyPlace;
                EXPECT_STREQ(LocationName(copy.Location), LocationName(expected));
                EXPECT_EQ(copy.PixelFormat, ef);
                EXPECT_EQ(copy.Width, 21);
                EXPECT_EQ(PatternMismatch(copy, f), "") << "copy in " << LocationName(copyPlace);
            }
            b->SetWidth(40);
            b->SetHeight(12);
            EXPECT_EQ(b->Width, 40);
            EXPECT_EQ(b->Height, 12);
            EXPECT_EQ(b->PixelFormat, ef);
            EXPECT_EQ(PatternMismatch(*b, f, 9, UsedBytes(21, ef)), "") << "after enlarging";
            b->SetWidth(5);
            b->SetHeight(4);
            EXPECT_EQ(PatternMismatch(*b, f, 4, UsedBytes(5, ef)), "") << "after reducing";
        }
}

TEST(IEBitmapAssign, CopiesPixelsPaletteAlphaAndSettings) {
    TIEBitmap src(6, 4, ie8p);
    WritePattern(src, 3);
    src.SetPaletteColor(5, MakeRGBPixel(1, 2, 3));
    src.PaletteUsed = 20;
    src.MonoConversion = 0;
    src.SetAlpha(2, 3, 77);
    src.AlphaFull = true;  // copied as it stands

    TIEBitmap dst(2, 2, ie24RGB);
    dst.DisplayContrast = 9;
    dst.Assign(&src);
    EXPECT_EQ(dst.PixelFormat, ie8p);
    EXPECT_EQ(PatternMismatch(dst, 3), "");
    EXPECT_EQ(dst.GetPaletteColor(5), MakeRGBPixel(1, 2, 3));
    EXPECT_EQ(dst.PaletteUsed, 20);
    EXPECT_EQ(dst.MonoConversion, 0);
    EXPECT_TRUE(dst.AlphaFull);
    EXPECT_EQ(dst.DisplayContrast, 9);  // display settings are not touched
    ASSERT_TRUE(dst.HasAlphaBitmap());
    EXPECT_EQ(dst.GetAlpha(2, 3), 77);
    EXPECT_EQ(dst.GetAlpha(0, 0), 255);
    EXPECT_NE(dst.AlphaBitmap.get(), src.AlphaBitmap.get());

    TIEBitmap plain(3, 3, ie8g);
    dst.Assign(&plain);  // a source without alpha removes the target's
    EXPECT_FALSE(dst.HasAlphaBitmap());
    EXPECT_EQ(dst.PaletteLength, 0);
    EXPECT_EQ(dst.PaletteUsed, 256);

    dst.Assign(&dst);  // onto itself: nothing
    EXPECT_EQ(dst.Width, 3);
}

TEST(IEBitmapAssign, FileToFileCopiesTheWholeFile) {
    // 2400 x 700 bytes: more than one 1 MiB piece.
    auto src = ImageIn(ieFile, 800, 700, ie24RGB);
    ASSERT_NE(src, nullptr);
    WritePattern(*src, 5);
    src->GetScanline(3);  // a fetched row is written back before the copy
    auto dst = ImageIn(ieFile, 10, 10, ie8g);
    ASSERT_NE(dst, nullptr);
    dst->Assign(src.get());
    EXPECT_EQ(dst->Location, ieFile);
    EXPECT_EQ(dst->RowLength, 2400);
    EXPECT_EQ(PatternMismatch(*dst, 5), "");
    EXPECT_EQ(src->Access, iedRead | iedWrite);  // restored
    EXPECT_EQ(dst->Access, iedRead | iedWrite);
}

TEST(IEBitmapAssign, AssignImageKeepsTheTargetsAlphaAndAlignment) {
    TIEBitmap src(5, 5, ie24RGB);
    WritePattern(src, 1);
    src.SetAlpha(0, 0, 1);
    src.RowAlignment = 32;

    TIEBitmap dst(2, 2, ie8g);
    dst.SetRowAlignment(8);
    dst.SetAlpha(1, 1, 99);
    TIEBitmap* alpha = dst.GetAlphaBitmap();
    dst.AlphaFull = true;
    dst.AssignImage(&src);
    EXPECT_EQ(dst.Width, 5);
    EXPECT_EQ(dst.RowLength, 15);  // its own alignment of 8 bits
    EXPECT_EQ(PatternMismatch(dst, 1), "");
    EXPECT_FALSE(dst.AlphaFull);
    EXPECT_EQ(dst.GetAlphaBitmap(), alpha);
    EXPECT_EQ(alpha->Width, 2);  // size left to the caller
    EXPECT_EQ(dst.GetAlpha(1, 1), 99);

    TIEBitmap empty;
    dst.AssignImage(&empty);  // nothing
    EXPECT_EQ(dst.Width, 5);
}

TEST(IEBitmapMove, MoveStorageHandsEverythingOver) {
    for (TIELocation where : {ieMemory, ieFile}) {
        auto src = ImageIn(where, 7, 3, ie8p);
        ASSERT_NE(src, nullptr);
        WritePattern(*src, 2);
        src->SetPaletteColor(1, MakeRGBPixel(9, 8, 7));
        src->SetAlpha(0, 0, 5);
        uint8_t* bits = src->MemoryBits;

        TIEBitmap dst(3, 3, ie24RGB);
        src->MoveStorageTo(&dst);
        EXPECT_EQ(dst.Location, where);
        EXPECT_EQ(dst.MemoryBits, bits);
        EXPECT_EQ(PatternMismatch(dst, 2), "");
        EXPECT_EQ(dst.GetPaletteColor(1), MakeRGBPixel(9, 8, 7));
        EXPECT_EQ(dst.GetAlpha(0, 0), 5);

        EXPECT_TRUE(src->IsEmpty());
        EXPECT_EQ(src->Location, where);
        EXPECT_FALSE(src->HasAlphaBitmap());
        EXPECT_EQ(src->PaletteLength, 0);
        EXPECT_TRUE(src->ReallocPending);
        EXPECT_FALSE(src->FileBuffer->IsOpen());
        ASSERT_TRUE(src->Allocate(2, 2, ie8g));  // still usable
    }
}

TEST(IEBitmapMove, MoveStorageTakesTheLayoutButNotTheDisplaySettings) {
    // An attached top-down buffer goes along with its not-owned flag and is never freed
    // (the sanitizer would catch freeing the vector's storage).
    std::vector<uint8_t> buffer(4 * 2, 0);
    buffer[0] = 42;  // row 0 of a top-down buffer
    TIEBitmap src;
    src.RowAlignment = 8;
    src.MonoConversion = 0;
    src.Allocator = 0;
    src.PaletteUsed = 17;
    src.DisplayContrast = 5;
    src.MemoryThreshold = 1234;
    src.AttachMemory(buffer.data(), 4, 2, ie8g, true, true);

    TIEBitmap dst(3, 3, ie24RGB);
    dst.PaletteUsed = 99;
    dst.DisplayContrast = 7;
    dst.MemoryThreshold = 5678;
    TIEFileBuffer* srcFile = src.FileBuffer.get();
    src.MoveStorageTo(&dst);

    EXPECT_EQ(dst.GetPixel8(0, 0), 42);
    EXPECT_TRUE(dst.TopDown);
    EXPECT_TRUE(dst.MemoryNotOwned);
    EXPECT_EQ(dst.FileBuffer.get(), srcFile);
    EXPECT_EQ(dst.RowAlignment, 8);
    EXPECT_EQ(dst.MonoConversion, 0);
    EXPECT_EQ(dst.Allocator, 0);
    EXPECT_EQ(dst.PaletteUsed, 99);
    EXPECT_EQ(dst.DisplayContrast, 7);
    EXPECT_EQ(dst.MemoryThreshold, 5678);

    EXPECT_FALSE(src.TopDown);
    EXPECT_FALSE(src.MemoryNotOwned);
    EXPECT_EQ(src.PixelFormat, ieNoFormat);
    ASSERT_NE(src.FileBuffer, nullptr);
    EXPECT_NE(src.FileBuffer.get(), srcFile);
    EXPECT_EQ(src.RowAlignment, 8);
    EXPECT_EQ(src.MonoConversion, 0);
    EXPECT_EQ(src.Allocator, 0);
    EXPECT_EQ(src.PaletteUsed, 17);
    EXPECT_EQ(src.DisplayContrast, 5);
    EXPECT_EQ(src.MemoryThreshold, 1234);

    dst.ReleaseImage(true);  // forgets the buffer without freeing it
    EXPECT_TRUE(dst.IsEmpty());
    EXPECT_FALSE(dst.MemoryNotOwned);
    EXPECT_EQ(buffer[0], 42);
}

TEST(IEBitmapMove, SetLocationKeepsPixelsPaletteAndAlpha) {
    TIEBitmap b(9, 5, ie8p);
    WritePattern(b, 4);
    b.SetPaletteColor(200, MakeRGBPixel(3, 4, 5));
    b.PaletteUsed = 201;
    b.SetAlpha(8, 4, 0);
    TIEBitmap* alpha = b.AlphaBitmap.get();
    b.MemoryThreshold = 0;  // the file accepts it
    b.SetLocation(ieFile);
    EXPECT_EQ(b.Location, ieFile);
    EXPECT_EQ(PatternMismatch(b, 4), "");
    EXPECT_EQ(b.GetPaletteColor(200), MakeRGBPixel(3, 4, 5));
    EXPECT_EQ(b.PaletteUsed, 201);
    EXPECT_EQ(b.AlphaBitmap.get(), alpha);  // the alpha channel itself does not move
    EXPECT_EQ(alpha->Location, ieMemory);

    // Sent back by the memory threshold: the pixels stay where they were.
    b.MemoryThreshold = 0;
    b.SetLocation(ieMemory);
    EXPECT_EQ(b.Location, ieFile);
    EXPECT_EQ(PatternMismatch(b, 4), "");

    TIEBitmap empty;  // no pixels to move: the next allocation starts there
    empty.SetLocation(ieMemory);
    EXPECT_EQ(empty.Location, ieMemory);
}

TEST(IEBitmapReshape, WidthAndHeightKeepTheTopLeft) {
    for (TIELocation where : {ieMemory, ieFile}) {
        SCOPED_TRACE(LocationName(where));
        auto b = ImageIn(where, 10, 10, ie8p);
        ASSERT_NE(b, nullptr);
        WritePattern(*b, 6);
        b->SetPaletteColor(7, MakeRGBPixel(7, 7, 1));
        b->SetAlpha(9, 9, 3);
        b->SetAlpha(0, 0, 4);
        b->AlphaFull = true;

        b->SetWidth(20);
        EXPECT_EQ(b->Width, 20);
        EXPECT_EQ(b->Location, where);
        EXPECT_EQ(PatternMismatch(*b, 6, 10, 10), "");
        EXPECT_EQ(b->GetPaletteColor(7), MakeRGBPixel(7, 7, 1));
        EXPECT_FALSE(b->AlphaFull);
        ASSERT_TRUE(b->HasAlphaBitmap());
        EXPECT_EQ(b->AlphaBitmap->Width, 20);
        EXPECT_EQ(b->GetAlpha(9, 9), 3);

        b->SetHeight(5);
        EXPECT_EQ(b->Height, 5);
        EXPECT_EQ(b->AlphaBitmap->Height, 5);
        EXPECT_EQ(PatternMismatch(*b, 6, 5, 10), "");
        EXPECT_EQ(b->GetAlpha(0, 0), 4);
    }
    // Without a height only the field changes; with both, the image is laid out.
    TIEBitmap e;
    e.PixelFormat = ie8g;
    e.SetWidth(4);
    EXPECT_TRUE(e.IsEmpty());
    e.SetHeight(3);
    EXPECT_FALSE(e.IsEmpty());
    EXPECT_EQ(e.RowLength, 4);
}

TEST(IEBitmapReshape, RowAlignmentOnlyChangesInMemory) {
    TIEBitmap m(3, 4, ie24RGB);
    WritePattern(m, 8);
    m.SetRowAlignment(8);
    EXPECT_EQ(m.RowAlignment, 8);
    EXPECT_EQ(m.RowLength, 9);
    EXPECT_EQ(PatternMismatch(m, 8), "");
    EXPECT_EQ(static_cast<uint8_t*>(m.GetScanline(0)) - static_cast<uint8_t*>(m.GetScanline(1)), 9);

    auto f = ImageIn(ieFile, 3, 4, ie24RGB);
    ASSERT_NE(f, nullptr);
    WritePattern(*f, 8);
    f->SetRowAlignment(8);
    EXPECT_EQ(f->RowLength, 12);
    EXPECT_EQ(f->RowAlignment, 32);
    EXPECT_EQ(PatternMismatch(*f, 8), "");

    m.SetRowAlignment(0);  // not a whole number of bytes: ignored
    EXPECT_EQ(m.RowAlignment, 8);
}

TEST(IEBitmapCopy, FromADibImageOfOneEightOrTwentyFourBits) {
    struct {
        TIEPixelFormat source;
        bool taken;
        TIEPixelFormat result;
    } cases[] = {{ie1g, true, ie1g}, {ie8g, true, ie8g}, {ie8p, true, ie8g}, {ie24RGB, true, ie24RGB},
                 {ie16g, false, ie24RGB}, {ie32RGB, false, ie24RGB}};
    for (auto c : cases) {
        TIEBitmap dib(11, 3, c.source);
        WritePattern(dib, 9);
        TIEBitmap b(2, 2, ie24RGB);
        b.CopyFromTIEDibbitmap(&dib);
        EXPECT_EQ(b.PixelFormat, c.result) << int(c.source);
        if (c.taken) {
            EXPECT_EQ(PatternMismatch(b, 9), "") << int(c.source);
        } else {
            EXPECT_EQ(b.Width, 2) << int(c.source);
        }
    }
    TIEBitmap b(2, 2, ie24RGB);
    b.CopyFromTIEDibbitmap(nullptr);
    EXPECT_EQ(b.Width, 2);
}
