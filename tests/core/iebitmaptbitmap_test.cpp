// Images whose pixels live in a framework bitmap, and the bitmap helpers of the image core.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/iebitmap.h"
#include "core/ietbitmaphelpers.h"
#include "platform/gfx/graphics.h"

namespace {

// Setting Location before Allocate makes the pixels go into a framework bitmap instead of plain
// memory; the image is returned on the heap, so the bitmap it holds is freed with it.
std::unique_ptr<TIEBitmap> InBitmap(int32_t w, int32_t h, TIEPixelFormat f) {
    auto b = std::make_unique<TIEBitmap>();
    b->Location = ieTBitmap;
    b->Allocate(w, h, f);
    return b;
}

}  // namespace

// Each row gives the requested format, whether allocation succeeds, the framework pixel format
// used, and the format the image then reports; ie16g is stored as an 8-bit bitmap and comes back
// as ie8g.
TEST(IEBitmapInTBitmap, FormatsTheBitmapHoldsOrRefuses) {
    struct {
        TIEPixelFormat f;
        bool ok;
        TPixelFormat pf;
        TIEPixelFormat result;
    } cases[] = {
        {ie1g, true, pf1bit, ie1g},       {ie8p, true, pf8bit, ie8p},     {ie8g, true, pf8bit, ie8g},
        {ie16g, true, pf8bit, ie8g},      {ie24RGB, true, pf24bit, ie24RGB}, {ie32RGB, true, pf32bit, ie32RGB},
        {ie32f, false, pfDevice, ie32f},  {ieCMYK, false, pfDevice, ieCMYK},
        {ieRGB48, false, pfDevice, ieRGB48}, {ieCIELab, false, pfDevice, ieCIELab},
    };
    for (auto c : cases) {
        auto b = InBitmap(10, 10, c.f);
        EXPECT_EQ(!b->IsEmpty(), c.ok) << int(c.f);
        EXPECT_EQ(b->Location, ieTBitmap);
        // A refused format leaves the image empty at 0 x 0, but Location keeps ieTBitmap.
        if (!c.ok) {
            EXPECT_EQ(b->Width, 0);
            EXPECT_EQ(b->Height, 0);
            continue;
        }
        ASSERT_NE(b->FrameworkBitmap, nullptr);
        EXPECT_EQ(b->FrameworkBitmap->PixelFormat(), c.pf) << int(c.f);
        EXPECT_EQ(b->GetPixelFormat(), c.result) << int(c.f);
        // The bit count follows the reported format, not the requested one, so the ie16g case
        // gives 8.
        EXPECT_EQ(b->GetBitCount(), IEBitsPerPixel[c.result]);
        EXPECT_EQ(b->GetWidth(), 10);
        EXPECT_EQ(b->RowTable.size(), 10u);
        // The grey ramp in the colour table is what tells ie8g apart from ie8p, which both use
        // pf8bit.
        if (c.result == ie8g) {
            EXPECT_TRUE(HasGrayPalette(b->FrameworkBitmap));
        }
    }
}

TEST(IEBitmapInTBitmap, CanvasDrawsIntoTheSamePixels) {
    TIEBitmap b(6, 4, ie24RGB);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) b.SetPixel24(x, y, MakeRGBPixel(0, 0, 0));
    b.SetPixel24(5, 3, MakeRGBPixel(1, 2, 3));
    // GetCanvas moves a memory image into a framework bitmap and keeps its content, so pixel (5,3)
    // survives, and canvas drawing is then seen through GetPixel24.
    TCanvas* canvas = b.GetCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(b.Location, ieTBitmap);
    EXPECT_EQ(b.GetPixel24(5, 3), MakeRGBPixel(1, 2, 3));
    canvas->SetPixels(2, 1, RGB(200, 100, 50));
    EXPECT_EQ(b.GetPixel24(2, 1), MakeRGBPixel(200, 100, 50));
    EXPECT_EQ(b.GetFrameworkBitmap(), b.FrameworkBitmap);

    TIEBitmap cmyk(2, 2, ieCMYK);
    // ieCMYK has no bitmap pixel format, so no canvas can be made.
    EXPECT_EQ(cmyk.GetCanvas(), nullptr);  // no bitmap holds it: the pixels stay
    EXPECT_EQ(cmyk.Location, ieMemory);
    EXPECT_EQ(cmyk.GetFrameworkBitmap(), nullptr);
}

// The getters read the framework bitmap each time, so a resize or format change made directly on
// the bitmap shows up without telling the image.
TEST(IEBitmapInTBitmap, ChangesBehindTheContainersBackAreSeen) {
    auto b = InBitmap(4, 3, ie24RGB);
    TBitmap* bitmap = b->FrameworkBitmap;
    bitmap->SetSize(7, 5);
    EXPECT_EQ(b->GetWidth(), 7);
    EXPECT_EQ(b->GetHeight(), 5);
    // 7 pixels x 3 bytes = 21 bytes, padded to a multiple of 4 gives 24.
    EXPECT_EQ(b->GetRowLength(), 24);
    EXPECT_EQ(b->GetScanline(4), bitmap->ScanLine(4));

    bitmap->SetPixelFormat(pf32bit);
    EXPECT_EQ(b->GetPixelFormat(), ie32RGB);
    EXPECT_EQ(b->GetScanline(0), bitmap->ScanLine(0));

    // A colour table that is not the grey ramp makes an 8-bit bitmap a palette image.
    bitmap->SetPixelFormat(pf8bit);
    SetGrayPalette(bitmap);
    EXPECT_EQ(b->GetPixelFormat(), ie8g);
    TRGBQuad red;
    red.rgbRed = 255;
    // Changing entry 9 alone breaks the grey ramp, which turns the image into ie8p; entry 8 keeps
    // its ramp value of 8.
    bitmap->SetColorTable(9, 1, &red);
    EXPECT_EQ(b->GetPixelFormat(), ie8p);
    EXPECT_EQ(b->GetPaletteLength(), 256);
    EXPECT_EQ(b->GetPaletteColor(9), MakeRGBPixel(255, 0, 0));
    EXPECT_EQ(b->GetPaletteColor(8), MakeRGBPixel(8, 8, 8));
}

TEST(IEBitmapInTBitmap, PaletteIsKeptInStepWithTheColourTable) {
    auto b = InBitmap(4, 4, ie8p);
    // Entry i gets red i and blue 255 - i, so entry 100 reads back as red 100 and blue 155 from
    // the bitmap's own colour table.
    for (int i = 0; i < 256; ++i) b->SetPaletteColor(i, MakeRGBPixel(i, 0, 255 - i));
    TRGBQuad q[2];
    ASSERT_EQ(b->FrameworkBitmap->GetColorTable(100, 2, q), 2);
    EXPECT_EQ(q[0].rgbRed, 100);
    EXPECT_EQ(q[0].rgbBlue, 155);
    EXPECT_EQ(q[1].rgbRed, 101);
    EXPECT_EQ(b->GetPixelFormat(), ie8p);

    TIEBitmap other(2, 2, ie8p);
    other.SetPaletteColor(3, MakeRGBPixel(7, 7, 9));
    // Copying a palette into a bitmap-held image also writes that bitmap's colour table.
    other.CopyPaletteTo(b.get());
    ASSERT_EQ(b->FrameworkBitmap->GetColorTable(3, 1, q), 1);
    EXPECT_EQ(q[0].rgbBlue, 9);
}

TEST(IEBitmapInTBitmap, AttachedBitmapsStayTheCallers) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(5, 2);
    bitmap.Canvas().SetPixels(4, 1, RGB(10, 20, 30));
    {
        TIEBitmap b;
        // With FrameworkBitmapNotOwned set, destroying the image at the end of this block leaves
        // the bitmap alive.
        b.AttachTBitmap(&bitmap, true);
        EXPECT_EQ(b.Location, ieTBitmap);
        EXPECT_TRUE(b.FrameworkBitmapNotOwned);
        EXPECT_EQ(b.PixelFormat, ie24RGB);
        EXPECT_EQ(b.Width, 5);
        EXPECT_EQ(b.GetScanline(1), bitmap.ScanLine(1));
        EXPECT_EQ(b.GetPixel24(4, 1), MakeRGBPixel(10, 20, 30));
        // Allocate on an attached bitmap resizes that very bitmap.
        ASSERT_TRUE(b.Allocate(8, 3, ie24RGB));
        EXPECT_EQ(b.FrameworkBitmap, &bitmap);
        EXPECT_EQ(bitmap.Width(), 8);
    }
    EXPECT_EQ(bitmap.Height(), 3);  // still alive and the caller's

    // A grey 8-bit bitmap is an ie8g image at once, without a getter call.
    TBitmap grey;
    grey.SetPixelFormat(pf8bit);
    grey.SetSize(3, 3);
    SetGrayPalette(&grey);
    TIEBitmap g;
    g.AttachTBitmap(&grey, true);
    EXPECT_EQ(g.PixelFormat, ie8g);
    // A 3-pixel 8-bit row of 3 bytes is padded to 4.
    EXPECT_EQ(g.RowLength, 4);

    // A 4-bit bitmap cannot be addressed in rows of any image format: it becomes 24-bit.
    TBitmap nibbles;
    nibbles.SetPixelFormat(pf4bit);
    nibbles.SetSize(3, 2);
    TIEBitmap n;
    n.AttachTBitmap(&nibbles, true);
    EXPECT_EQ(nibbles.PixelFormat(), pf24bit);
    EXPECT_EQ(n.PixelFormat, ie24RGB);
    // The bitmap itself is converted to pf24bit, so 3 pixels x 3 bytes = 9 bytes, padded to 12.
    EXPECT_EQ(n.RowLength, 12);

    // Attaching without freeing first frees what the image owned.
    TIEBitmap owner(64, 64, ie24RGB);
    owner.AttachTBitmap(&grey, false);
    // The 64 x 64 memory pixels are released and the size comes from the attached bitmap.
    EXPECT_EQ(owner.MemoryBits, nullptr);
    EXPECT_EQ(owner.Width, 3);
}

TEST(IEBitmapInTBitmap, AlphaChannelOfABitmapImageLivesInMemory) {
    auto b = InBitmap(3, 3, ie24RGB);
    // The alpha channel stays a separate memory image, opaque at 255, and SetWidth resizes the
    // bitmap and its alpha together.
    TIEBitmap* a = b->GetAlphaBitmap();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Location, ieMemory);
    EXPECT_EQ(a->GetAlpha(2, 2), 255);
    b->SetWidth(6);
    EXPECT_EQ(b->Width, 6);
    EXPECT_EQ(b->FrameworkBitmap->Width(), 6);
    EXPECT_EQ(a->Width, 6);
}

TEST(TBitmapHelpers, FormatsRowsAndColourTables) {
    struct {
        TPixelFormat pf;
        int32_t bits;
        TIEPixelFormat ie;
    } cases[] = {{pf1bit, 1, ie1g},     {pf4bit, 4, ie8p},     {pf8bit, 8, ie8p},
                 {pf15bit, 15, ie24RGB}, {pf16bit, 16, ie24RGB}, {pf24bit, 24, ie24RGB},
                 {pf32bit, 32, ie24RGB}, {pfDevice, 0, ie24RGB}, {pfCustom, 0, ie24RGB}};
    for (auto c : cases) {
        EXPECT_EQ(PixelFormatBitCount(c.pf), c.bits) << int(c.pf);
        EXPECT_EQ(PixelFormatToIE(c.pf), c.ie) << int(c.pf);
    }
    // Rows are padded to 4 bytes: 72 bits is 9 bytes and becomes 12, 33 bits is 5 bytes and
    // becomes 8, 20 bits is 3 bytes and becomes 4.
    EXPECT_EQ(TBitmapRowLength(3, pf24bit), 12);
    EXPECT_EQ(TBitmapRowLength(33, pf1bit), 8);
    EXPECT_EQ(TBitmapRowLength(5, pf4bit), 4);

    TBitmap bitmap;
    // A bitmap with no colour table counts as grey, but a fresh 8-bit one does not until
    // SetGrayPalette is called.
    EXPECT_TRUE(HasGrayPalette(&bitmap));  // no colour table
    bitmap.SetPixelFormat(pf8bit);
    EXPECT_FALSE(HasGrayPalette(&bitmap));
    SetGrayPalette(&bitmap);
    EXPECT_TRUE(HasGrayPalette(&bitmap));
    TRGBQuad q;
    q.rgbRed = q.rgbGreen = q.rgbBlue = 1;
    // A single entry off the ramp (entry 255 set to 1) is enough to fail the check.
    bitmap.SetColorTable(255, 1, &q);
    EXPECT_FALSE(HasGrayPalette(&bitmap));

    TIEBitmap p(1, 1, ie8p);
    // All 256 entries are copied, both the changed entry 255 and the ramp entry 17.
    CopyPaletteFromTBitmap(&bitmap, &p);
    EXPECT_EQ(p.GetPaletteColor(255), MakeRGBPixel(1, 1, 1));
    EXPECT_EQ(p.GetPaletteColor(17), MakeRGBPixel(17, 17, 17));
    TIEBitmap g(1, 1, ie8g);
    // An ie8g target is left with no palette.
    CopyPaletteFromTBitmap(&bitmap, &g);  // only into ie8p images
    EXPECT_EQ(g.PaletteLength, 0);
}
