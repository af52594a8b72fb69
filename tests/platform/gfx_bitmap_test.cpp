// TBitmap as a pixel store: row layout, size and format changes, colour tables, canvas.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gfx/graphics.h"
#include "platform/gfx/gfxerrors.h"

namespace {

TColorRef PixelAt(TBitmap& b, int x, int y) { return b.Surface().GetColor(x, y); }

}  // namespace

TEST(GfxBitmap, RowsAreBottomUpContiguousAndAligned) {
    struct Case {
        TPixelFormat format;
        int width;
        int rowLength;
    };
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
        EXPECT_EQ(b.ScanLine(3), b.Surface().Bits());
    }
}

TEST(GfxBitmap, ScanLineOutsideTheBitmapRaises) {
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    EXPECT_THROW(b.ScanLine(0), EInvalidGraphic);
    b.SetSize(2, 2);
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
    const Case cases[] = {{pf16bit, 0xFFFF, 248, 252, 248}, {pf15bit, 0x7FFF, 248, 248, 248},
                          {pf16bit, 0xF800, 248, 0, 0},     {pf15bit, 0x03E0, 0, 248, 0}};
    for (const Case& c : cases) {
        TBitmap b;
        b.SetPixelFormat(c.format);
        b.SetSize(1, 1);
        std::memcpy(b.ScanLine(0), &c.value, 2);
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
    EXPECT_EQ(b.ScanLine(0)[0] >> 5, 0b010);  // only white is nearer to white
    b.SetPixelFormat(pf8bit);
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
    EXPECT_EQ(b.GetColorTable(254, 3, back), 2);  // only two entries lie inside the table
    EXPECT_EQ(back[1].rgbGreen, 255);
    b.ScanLine(0)[0] = 77;
    EXPECT_EQ(b.Canvas().Pixels(0, 0), RGB(77, 77, 77));
    TPaletteEntry e[2];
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
    EXPECT_EQ(row2[3], 30);
    EXPECT_EQ(row2[4], 20);
    EXPECT_EQ(row2[5], 10);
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
    EXPECT_EQ(copy.Canvas().Pixels(0, 0), clRed);
    EXPECT_EQ(copy.PixelFormat(), pf24bit);

    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(4, 4);
    target.Canvas().Brush().SetColor(clWhite);
    target.Canvas().FillRect(Rect(0, 0, 4, 4));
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
    EXPECT_EQ(target.Canvas().Pixels(0, 0), clYellow);
    EXPECT_EQ(target.Canvas().Pixels(1, 0), clNavy);
}

TEST(GfxBitmap, HugeSizesRaiseInsteadOfAllocatingLess) {
    TBitmap b;
    b.SetPixelFormat(pf32bit);
    EXPECT_THROW(b.SetSize(1 << 30, 1 << 30), EOutOfResources);
    EXPECT_EQ(b.Width(), 0);
    b.SetSize(2, 2);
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
    EXPECT_EQ(a.Handle()->Id(), id);
    EXPECT_NE(b.Handle()->Id(), id);
}
