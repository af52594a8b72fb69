// Exchanging pixels between images and selection masks.
#include <gtest/gtest.h>

#include "core/iebitmap.h"
#include "core/iemask.h"

// A 24-bit image becomes an 8-bit mask of the same width, with its values on a 0..63 scale.
TEST(IEBitmapMask, ImageToMask) {
    TIEBitmap rgb(3, 2, ie24RGB);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) rgb.SetPixel24(x, y, MakeRGBPixel(255, 255, 255));
    rgb.SetPixel24(1, 1, MakeRGBPixel(255, 0, 0));
    TIEMask mask;
    rgb.CopyToTIEMask(&mask);
    EXPECT_EQ(mask.BitsPerPixel, 8);
    EXPECT_EQ(mask.Width, 3);
    EXPECT_EQ(mask.GetScanline(0)[0], 63);  // (255 div 4): the grey on a 0..63 scale
    EXPECT_EQ(mask.GetScanline(1)[1], 13);  // red: 53 div 4
    EXPECT_FALSE(mask.IsFull);

    // 1-bit and 8-bit grey images are copied byte for byte into a mask of the same bit depth, and
    // the image's AlphaFull becomes the mask's IsFull.
    for (TIEPixelFormat f : {ie1g, ie8g}) {
        TIEBitmap g(9, 2, f);
        g.Fill(255);
        g.SetPixel8(0, 1, f == ie1g ? 0x7F : 5);
        g.AlphaFull = true;  // copied as it stands
        TIEMask m;
        g.CopyToTIEMask(&m);
        EXPECT_EQ(m.BitsPerPixel, f == ie1g ? 1 : 8);
        EXPECT_EQ(m.GetScanline(1)[0], f == ie1g ? 0x7F : 5);
        EXPECT_EQ(m.GetScanline(0)[1], 255);
        EXPECT_TRUE(m.IsFull);
    }
    // A 16-bit grey source is not converted at all, so the mask keeps its empty width of 0.
    TIEBitmap other(2, 2, ie16g);
    TIEMask untouched;
    other.CopyToTIEMask(&untouched);
    EXPECT_EQ(untouched.Width, 0);
}

TEST(IEBitmapMask, MaskToImage) {
    TIEMask m;
    m.Allocate(10, 3, 8);
    m.GetScanline(2)[9] = 200;
    m.IsFull = false;
    TIEBitmap b;
    // The image format follows the mask depth: an 8-bit mask gives ie8g and a 1-bit mask gives
    // ie1g, and IsFull is copied into AlphaFull.
    b.CopyFromTIEMask(&m);
    EXPECT_EQ(b.PixelFormat, ie8g);
    EXPECT_EQ(b.Width, 10);
    EXPECT_EQ(b.GetPixel8(9, 2), 200);
    EXPECT_EQ(b.GetPixel8(0, 0), 0);
    EXPECT_FALSE(b.AlphaFull);

    TIEMask bits;
    bits.Allocate(12, 2, 1);
    bits.GetScanline(0)[1] = 0xF0;
    bits.IsFull = true;
    b.CopyFromTIEMask(&bits);
    EXPECT_EQ(b.PixelFormat, ie1g);
    // Index 1 of a 1-bit row is its second byte, which holds pixels 8 to 11 of this 12-pixel row.
    EXPECT_EQ(b.GetPixel8(1, 0), 0xF0);
    EXPECT_TRUE(b.AlphaFull);

    // No mask: everything opaque.
    TIEBitmap a(4, 4, ie8g);
    a.SetPixel8(2, 2, 0);
    // A null mask sets every pixel to 255 and sets AlphaFull.
    a.CopyFromTIEMask(nullptr);
    EXPECT_EQ(a.GetPixel8(2, 2), 255);
    EXPECT_TRUE(a.AlphaFull);
}
