// TBitmap as a pixel store: row layout, size and format changes, colour tables, canvas.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gfx/gfxerrors.h"
#include "platform/gfx/graphics.h"
#include "platform/rtl/classes.h"
#include "tests/support/byteorder.h"

namespace {

// Reads a pixel through the surface rather than through the canvas, so the test checks the stored
// colour.
TColorRef PixelAt(TBitmap& b, int x, int y) { return b.Surface().GetColor(x, y); }

using testsupport::SetLE16;
using testsupport::SetLE32;

// The fields of a BMP file the reader is fed. Masks follow a header of under 52 bytes
// and sit inside a longer one; the table bytes come next, then the pixels.
struct BmpFields {
    uint32_t headerSize = 40;
    uint32_t statedHeaderSize = 0;  // 0: headerSize; otherwise the size the file claims
    int32_t width = 1, height = 1;
    uint32_t planes = 1, bitCount = 32, compression = 3;  // bit fields
    uint32_t colorsUsed = 0;
    // The default masks are 8-8-8 with red highest, matching the 32-bit default.
    uint32_t masks[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    std::vector<uint8_t> table;
    // One 32-bit pixel, which is already a whole 4-byte row.
    std::vector<uint8_t> pixels = {0, 0, 0, 0};
    uint32_t offBits = 0;  // 0: the pixels follow at once
};

// Fields that BmpFields does not cover, such as the file size, stay zero. The table and the pixels
// are appended in that order after the header and any masks.
std::vector<uint8_t> MakeBmp(const BmpFields& f) {
    std::vector<uint8_t> b(14 + f.headerSize, 0);
    b[0] = 'B';
    b[1] = 'M';
    SetLE32(b, 10, f.offBits);
    SetLE32(b, 14, f.statedHeaderSize ? f.statedHeaderSize : f.headerSize);
    SetLE32(b, 18, static_cast<uint32_t>(f.width));
    SetLE32(b, 22, static_cast<uint32_t>(f.height));
    SetLE16(b, 26, f.planes);
    SetLE16(b, 28, f.bitCount);
    SetLE32(b, 30, f.compression);
    SetLE32(b, 46, f.colorsUsed);
    if (f.compression == 3) {
        // A header of 52 bytes or more holds the masks at offset 54, right after the 40 bytes of
        // the basic header. A shorter one gets 12 more bytes appended behind it.
        const size_t at = f.headerSize >= 52 ? 14 + 40 : b.size();
        if (f.headerSize < 52) b.resize(b.size() + 12);
        for (size_t i = 0; i < 3; ++i) SetLE32(b, at + 4 * i, f.masks[i]);
    }
    b.insert(b.end(), f.table.begin(), f.table.end());
    b.insert(b.end(), f.pixels.begin(), f.pixels.end());
    return b;
}

void Load(TBitmap& b, const std::vector<uint8_t>& bytes) {
    TMemoryStream s;
    // An empty vector leaves the stream empty without calling WriteBuffer.
    if (!bytes.empty()) s.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
    s.SetPosition(0);
    b.LoadFromStream(s);
}

}  // namespace

TEST(GfxBitmap, RowsAreBottomUpContiguousAndAligned) {
    struct Case {
        TPixelFormat format;
        int width;
        int rowLength;
    };
    // Rows round up to a multiple of four bytes. For example 33 one-bit pixels need 5 bytes and
    // take 8, 5 pixels of 24 bits need 15 and take 16, and 3 pixels of 8 bits take 4.
    const Case cases[] = {{pf1bit, 33, 8},  {pf4bit, 9, 8},   {pf8bit, 3, 4},  {pf15bit, 3, 8},
                          {pf16bit, 1, 4},  {pf24bit, 5, 16}, {pf32bit, 3, 12}, {pfDevice, 2, 8}};
    for (const Case& c : cases) {
        TBitmap b;
        b.SetPixelFormat(c.format);
        b.SetSize(c.width, 4);
        SCOPED_TRACE(static_cast<int>(c.format));
        EXPECT_EQ(b.PixelFormat(), c.format);
        EXPECT_EQ(b.RowLength(), c.rowLength);
        // Row 0 is the top row and the highest address; rows are RowLength apart.
        for (int y = 0; y + 1 < 4; ++y) EXPECT_EQ(b.ScanLine(y) - b.ScanLine(y + 1), c.rowLength);
        // The bottom row, row 3, starts at the surface's first byte.
        EXPECT_EQ(b.ScanLine(3), b.Surface().Bits());
    }
}

TEST(GfxBitmap, ScanLineOutsideTheBitmapRaises) {
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    EXPECT_THROW(b.ScanLine(0), EInvalidGraphic);
    b.SetSize(2, 2);
    // Rows 0 and 1 are the only valid ones after SetSize(2, 2), so both 2 and -1 are out of range.
    EXPECT_THROW(b.ScanLine(2), EInvalidGraphic);
    EXPECT_THROW(b.ScanLine(-1), EInvalidGraphic);
    EXPECT_NO_THROW(b.ScanLine(1));
}

TEST(GfxBitmap, SizeChangesKeepTheTopLeftPicture) {
    for (TPixelFormat f : {pf1bit, pf8bit, pf24bit, pf32bit}) {
        SCOPED_TRACE(static_cast<int>(f));
        TBitmap b;
        b.SetPixelFormat(f);
        b.SetSize(3, 3);
        b.Canvas().Brush().SetColor(clBlack);
        b.Canvas().FillRect(Rect(0, 0, 3, 3));
        b.Canvas().SetPixels(0, 0, clWhite);
        b.Canvas().SetPixels(2, 2, clWhite);
        // Shrinking to 5 x 2 keeps the top-left pixel white and drops row 2 with its white corner.
        // The new area reads back as black.
        b.SetSize(5, 2);
        EXPECT_EQ(PixelAt(b, 0, 0), 0xFFFFFFu);
        EXPECT_EQ(PixelAt(b, 1, 0), 0u);
        EXPECT_EQ(PixelAt(b, 2, 1), 0u);
        b.SetHeight(4);
        b.SetWidth(3);
        EXPECT_EQ(PixelAt(b, 0, 0), 0xFFFFFFu);
        EXPECT_EQ(b.Width(), 3);
        EXPECT_EQ(b.Height(), 4);
    }
}

TEST(GfxBitmap, SixteenBitFormatsUnpackByShifting) {
    // 0xFFFF holds 5 bits of red and blue; green has 5 bits in 15-bit and 6 in 16-bit.
    struct Case {
        TPixelFormat format;
        uint16_t value;
        uint8_t r, g, b;
    };
    // Values unpack by a plain left shift. In 16-bit, 31 for red becomes 248 and 63 for green
    // becomes 252. In 15-bit every channel is 5 bits, so 0x03E0 gives green 31 << 3 = 248.
    const Case cases[] = {{pf16bit, 0xFFFF, 248, 252, 248}, {pf15bit, 0x7FFF, 248, 248, 248},
                          {pf16bit, 0xF800, 248, 0, 0},     {pf15bit, 0x03E0, 0, 248, 0}};
    for (const Case& c : cases) {
        TBitmap b;
        b.SetPixelFormat(c.format);
        b.SetSize(1, 1);
        std::memcpy(b.ScanLine(0), &c.value, 2);
        // Converting to 24-bit stores blue, green, red in that order, so p[2] is red.
        b.SetPixelFormat(pf24bit);
        const uint8_t* p = b.ScanLine(0);
        EXPECT_EQ(p[2], c.r);
        EXPECT_EQ(p[1], c.g);
        EXPECT_EQ(p[0], c.b);
    }
}

TEST(GfxBitmap, FormatChangeKeepsColoursAndIndexesTheNearestEntry) {
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(3, 1);
    uint8_t* row = b.ScanLine(0);
    const uint8_t bgr[9] = {0, 0, 255, 255, 255, 255, 10, 10, 10};  // red, white, near-black
    std::memcpy(row, bgr, 9);
    b.SetPixelFormat(pf1bit);
    EXPECT_TRUE(b.Monochrome());
    // The first three pixels take the top three bits: red and near-black map to entry 0, and white
    // maps to entry 1.
    EXPECT_EQ(b.ScanLine(0)[0] >> 5, 0b010);  // only white is nearer to white
    b.SetPixelFormat(pf8bit);
    // The colours now come from the 1-bit picture, so red, which became black there, reads 0 after
    // going back to 32-bit.
    b.SetPixelFormat(pf32bit);
    EXPECT_EQ(PixelAt(b, 1, 0), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(b, 0, 0), 0u);
}

TEST(GfxBitmap, ColourTableThroughBitmapAndCanvasHandle) {
    TBitmap b;
    b.SetPixelFormat(pf8bit);
    b.SetSize(2, 1);
    std::vector<TRGBQuad> grey(256);
    for (int i = 0; i < 256; ++i) grey[i].rgbRed = grey[i].rgbGreen = grey[i].rgbBlue = static_cast<uint8_t>(i);
    EXPECT_EQ(SetDIBColorTable(b.Canvas().Handle(), 0, 256, grey.data()), 256u);
    TRGBQuad back[3];
    // Entries 254 and 255 are the only ones at or past 254, so the count is 2 and back[1] is entry
    // 255.
    EXPECT_EQ(b.GetColorTable(254, 3, back), 2);  // only two entries lie inside the table
    EXPECT_EQ(back[1].rgbGreen, 255);
    b.ScanLine(0)[0] = 77;
    EXPECT_EQ(b.Canvas().Pixels(0, 0), RGB(77, 77, 77));
    TPaletteEntry e[2];
    // Entries 76 and 77 of the palette match the grey table, so e[1] is grey 77.
    EXPECT_EQ(GetPaletteEntries(b.Palette(), 76, 2, e), 2u);
    EXPECT_EQ(e[1].peRed, 77);
    // A palette written back changes the colour table.
    TPaletteEntry red{255, 0, 0, 0};
    HPALETTE p = CreatePalette(&red, 1);
    b.SetPalette(p);
    DeleteObject(p);
    EXPECT_EQ(b.Canvas().Pixels(1, 0), RGB(255, 0, 0));  // index 0 of a new bitmap
    // A 24-bit bitmap has no table.
    TBitmap t;
    t.SetPixelFormat(pf24bit);
    t.SetSize(1, 1);
    EXPECT_EQ(GetDIBColorTable(t.Canvas().Handle(), 0, 256, back), 0u);
}

TEST(GfxBitmap, CanvasDrawsIntoTheScanLinePixels) {
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(4, 3);
    b.Canvas().Brush().SetColor(RGB(1, 2, 3));
    b.Canvas().FillRect(Rect(0, 0, 4, 3));
    b.Canvas().SetPixels(1, 2, RGB(10, 20, 30));
    const uint8_t* row2 = b.ScanLine(2);
    // Pixel 1 of row 2 occupies bytes 3 to 5 in blue, green, red order, so RGB(10, 20, 30) appears
    // as 30, 20, 10.
    EXPECT_EQ(row2[3], 30);
    EXPECT_EQ(row2[4], 20);
    EXPECT_EQ(row2[5], 10);
    // Byte 0 of the top row is the blue part of the fill, RGB(1, 2, 3).
    EXPECT_EQ(b.ScanLine(0)[0], 3);
}

TEST(GfxBitmap, AssignCopiesAndDrawPlacesThePicture) {
    TBitmap a;
    a.SetPixelFormat(pf24bit);
    a.SetSize(2, 2);
    a.Canvas().Brush().SetColor(clRed);
    a.Canvas().FillRect(Rect(0, 0, 2, 2));
    TBitmap copy;
    copy.Assign(a);
    a.Canvas().SetPixels(0, 0, clBlue);
    // Painting a blue pixel into a after Assign leaves the copy red, so the copy has its own
    // pixels.
    EXPECT_EQ(copy.Canvas().Pixels(0, 0), clRed);
    EXPECT_EQ(copy.PixelFormat(), pf24bit);

    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(4, 4);
    target.Canvas().Brush().SetColor(clWhite);
    target.Canvas().FillRect(Rect(0, 0, 4, 4));
    // The 2 x 2 picture placed at (1, 2) covers x 1 to 2 and y 2 to 3, and its blue top-left pixel
    // lands on (1, 2).
    target.Canvas().Draw(1, 2, &a);
    EXPECT_EQ(target.Canvas().Pixels(1, 2), clBlue);
    EXPECT_EQ(target.Canvas().Pixels(2, 3), clRed);
    EXPECT_EQ(target.Canvas().Pixels(0, 2), clWhite);
    EXPECT_EQ(target.Canvas().Pixels(1, 1), clWhite);
    // Drawn partly outside: clipped, no write beyond the bitmap.
    target.Canvas().Draw(3, 3, &a);
    EXPECT_EQ(target.Canvas().Pixels(3, 3), clBlue);
}

TEST(GfxBitmap, TransparentDrawSkipsTheBottomLeftColour) {
    TBitmap a;
    a.SetPixelFormat(pf24bit);
    a.SetSize(2, 1);
    a.Canvas().SetPixels(0, 0, clLime);  // bottom-left pixel: the see-through colour
    a.Canvas().SetPixels(1, 0, clNavy);
    a.SetTransparent(true);
    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(2, 1);
    target.Canvas().Brush().SetColor(clYellow);
    target.Canvas().FillRect(Rect(0, 0, 2, 1));
    target.Canvas().Draw(0, 0, &a);
    // The lime pixel is skipped, so the yellow fill shows through, while navy is drawn.
    EXPECT_EQ(target.Canvas().Pixels(0, 0), clYellow);
    EXPECT_EQ(target.Canvas().Pixels(1, 0), clNavy);
}

TEST(GfxBitmap, HugeSizesRaiseInsteadOfAllocatingLess) {
    TBitmap b;
    b.SetPixelFormat(pf32bit);
    // 2^30 x 2^30 pixels of 4 bytes overflow any allocation size. The failed call leaves the
    // earlier size, which is 0 here and 2 after the next SetSize.
    EXPECT_THROW(b.SetSize(1 << 30, 1 << 30), EOutOfResources);
    EXPECT_EQ(b.Width(), 0);
    b.SetSize(2, 2);
    // A width of 0x7FFFFFFF at 4 bytes per pixel overflows the row length. The 2 x 2 size
    // survives.
    EXPECT_THROW(b.SetSize(0x7FFFFFFF, 2), EOutOfResources);
    EXPECT_EQ(b.Width(), 2);
    EXPECT_THROW(b.SetPixelFormat(pfCustom), EInvalidGraphic);
}

TEST(GfxBitmap, HandleIsStableAndIdsAreNotReused) {
    TBitmap a, b;
    EXPECT_EQ(a.Handle(), a.Handle());
    const uint64_t id = a.Handle()->Id();
    a.SetSize(10, 10);
    a.SetPixelFormat(pf8bit);
    // Resizing and a format change keep the handle's Id, and a second bitmap gets a different one.
    EXPECT_EQ(a.Handle()->Id(), id);
    EXPECT_NE(b.Handle()->Id(), id);
}

TEST(GfxBitmap, BitFieldMasksOfAnyWidthScaleToEightBits) {
    // A field is the run of set bits from a mask's lowest one, scaled up or cut down to
    // 8 bits. 16-bit pictures are held in 5 bits per channel, so their cases use values
    // those keep.
    struct Case {
        const char* what;
        uint32_t bitCount;
        uint32_t masks[3];
        uint32_t pixel;
        uint8_t r, g, b;
    };
    // The field width sets the scaling. The one-bit masks of "the top bit alone" give 1 << 7 = 128
    // for each channel. In "twelve bits" red reads 0xABC and is cut to 0xAB. In "blue above red",
    // the 4-bit value 0xF becomes 0xF0 = 240.
    const Case cases[] = {
        {"5-5-5", 16, {0x7C00, 0x03E0, 0x001F}, 0x7C1F, 248, 0, 248},
        {"blue above red", 16, {0x000F, 0x00F0, 0x0F00}, 0x0F0F, 240, 0, 240},
        {"no masks", 16, {0, 0, 0}, 0xFFFF, 0, 0, 0},
        {"every bit in every mask, 16 bits", 16, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 0xFFFF, 0, 0, 0},
        {"every bit in the red mask", 32, {0xFFFFFFFF, 0, 0}, 0xAB123456, 0xAB, 0, 0},
        {"top three bytes", 32, {0xFF000000, 0x00FF0000, 0x0000FF00}, 0x11223344, 0x11, 0x22, 0x33},
        {"the top bit alone", 32, {0x80000000, 0x1, 0x2}, 0x80000003, 128, 128, 128},
        {"twelve bits", 32, {0xFFF00000, 0x000FFF00, 0x000000FF}, 0xABCDEF12, 0xAB, 0xDE, 0x12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BmpFields f;
        f.bitCount = c.bitCount;
        std::copy(std::begin(c.masks), std::end(c.masks), f.masks);
        f.pixels.assign(4, 0);
        // Only the low bitCount / 8 bytes of the value are written, least significant first. The
        // rest of the 4-byte row stays zero.
        for (size_t i = 0; i < c.bitCount / 8; ++i) f.pixels[i] = static_cast<uint8_t>(c.pixel >> (8 * i));
        // The masks inside a 56-byte header give the same picture.
        for (uint32_t headerSize : {40u, 56u}) {
            f.headerSize = headerSize;
            TBitmap b;
            ASSERT_NO_THROW(Load(b, MakeBmp(f)));
            EXPECT_EQ(PixelAt(b, 0, 0), static_cast<TColorRef>(RGB(c.r, c.g, c.b))) << headerSize;
        }
    }
}

TEST(GfxBitmap, MalformedBmpHeadersRaiseInvalidGraphic) {
    BmpFields good;
    good.width = 2;
    good.height = 2;
    good.pixels.assign(16, 0x80);
    {
        TBitmap b;
        ASSERT_NO_THROW(Load(b, MakeBmp(good)));
    }
    struct Case {
        const char* what;
        BmpFields fields;
        size_t cut;  // bytes taken off the end
    };
    std::vector<Case> cases;
    // Each case starts from the good file and changes one field, with cut bytes taken off the end
    // afterwards.
    auto add = [&](const char* what, auto change, size_t cut = 0) {
        BmpFields f = good;
        change(f);
        cases.push_back({what, f, cut});
    };
    add("header of 12 bytes", [](BmpFields& f) { f.statedHeaderSize = 12; });
    add("header of 39 bytes", [](BmpFields& f) { f.statedHeaderSize = 39; });
    add("header of 4097 bytes", [](BmpFields& f) { f.statedHeaderSize = 4097; });
    add("header of 2^32 - 1 bytes", [](BmpFields& f) { f.statedHeaderSize = 0xFFFFFFFF; });
    add("header longer than the file", [](BmpFields& f) { f.statedHeaderSize = 200; });
    add("width 0", [](BmpFields& f) { f.width = 0; });
    add("negative width", [](BmpFields& f) { f.width = -2; });
    add("height 0", [](BmpFields& f) { f.height = 0; });
    add("height -2^31", [](BmpFields& f) { f.height = INT32_MIN; });
    add("width 2^24 + 1", [](BmpFields& f) { f.width = (1 << 24) + 1; });
    add("two planes", [](BmpFields& f) { f.planes = 2; });
    add("bit count 0", [](BmpFields& f) { f.bitCount = 0; });
    add("bit count 64", [](BmpFields& f) { f.bitCount = 64; });
    add("bit count 65535", [](BmpFields& f) { f.bitCount = 65535; });
    add("bit fields of 24 bits", [](BmpFields& f) { f.bitCount = 24; });
    add("compression 4", [](BmpFields& f) { f.compression = 4; });
    add("run-length 8 bits", [](BmpFields& f) {
        f.bitCount = 8;
        f.compression = 1;
        f.table.assign(1024, 0);
    });
    // With the pixels removed and 6 bytes cut, only half of the 12 mask bytes behind the 40-byte
    // header remain.
    add("masks cut", [](BmpFields& f) { f.pixels.clear(); }, 6);
    // The 2 x 2 picture of 32-bit pixels needs all 16 pixel bytes, and one fewer must fail.
    add("pixels cut", [](BmpFields& f) { (void)f; }, 1);
    add("table cut", [](BmpFields& f) {
        f.bitCount = 8;
        f.compression = 0;
        f.table.assign(100, 0);
        f.pixels.clear();
    });
    add("table of 2^32 - 1 colours before the pixels", [](BmpFields& f) {
        f.bitCount = 8;
        f.compression = 0;
        f.colorsUsed = 0xFFFFFFFF;
        f.table.assign(1024, 0);
        f.pixels.assign(8, 0);
    });
    add("table of 2^32 - 1 colours beside 24-bit pixels", [](BmpFields& f) {
        f.bitCount = 24;
        f.compression = 0;
        f.colorsUsed = 0xFFFFFFFF;
        f.pixels.assign(16, 0);
    });
    add("pixels beyond the end", [](BmpFields& f) { f.offBits = 0xFFFFFFF0; });
    add("height of 2^24 rows in 16 bytes", [](BmpFields& f) { f.height = 1 << 24; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = MakeBmp(c.fields);
        // std::min keeps a cut larger than the file from underflowing the size.
        bytes.resize(bytes.size() - std::min(c.cut, bytes.size()));
        TBitmap b;
        EXPECT_THROW(Load(b, bytes), EInvalidGraphic);
        // A failed load leaves the bitmap empty.
        EXPECT_EQ(b.Width(), 0);
    }
}

TEST(GfxBitmap, ColoursBeyondTheDepthAreSkippedBeforeThePixels) {
    // An 8-bit file that counts 300 colours, and a 24-bit one with a table of 2: the
    // entries the pixels cannot use lie between the table and the pixels.
    struct Case {
        uint32_t bitCount, colorsUsed;
        std::vector<uint8_t> pixels;
    };
    // The 8-bit pixel 1 looks up entry 1 of the 300-entry table. The 24-bit pixel stores the same
    // colour directly as blue, green, red. In both cases the skipped entries must not shift where
    // the pixels start.
    const Case cases[] = {{8, 300, {1, 0, 0, 0}}, {24, 2, {0x30, 0x20, 0x10, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitCount);
        BmpFields f;
        f.bitCount = c.bitCount;
        f.compression = 0;
        f.colorsUsed = c.colorsUsed;
        f.table.assign(4 * c.colorsUsed, 0);
        // Only entry 1 is set, so a pixel read from the wrong offset or entry would come out
        // black.
        f.table[4] = 0x30, f.table[5] = 0x20, f.table[6] = 0x10;  // entry 1: blue, green, red
        f.pixels = c.pixels;
        TBitmap b;
        ASSERT_NO_THROW(Load(b, MakeBmp(f)));
        EXPECT_EQ(PixelAt(b, 0, 0), static_cast<TColorRef>(RGB(0x10, 0x20, 0x30)));
    }
}
