// Framework bitmaps: importing every TBitmap pixel format, and converting images whose
// pixels live in a TBitmap (ieTBitmap).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/bitmap.h"
#include "tests/core/convert_fixtures.h"

using namespace convert_test;

namespace {

// Builds a zeroed framework bitmap and copies row0 into its top scan line only; row0 must not be
// longer than one row.
std::unique_ptr<TBitmap> MakeBitmap(TPixelFormat pf, int32_t width, int32_t height,
                                    const std::vector<uint8_t>& row0) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf);
    bitmap->SetSize(width, height);
    // Zeroing every row first leaves padding bytes and the rows below the first at 0, so their
    // read-back is fixed.
    for (int32_t y = 0; y < height; ++y) std::memset(bitmap->ScanLine(y), 0, static_cast<size_t>(bitmap->RowLength()));
    std::memcpy(bitmap->ScanLine(0), row0.data(), row0.size());
    return bitmap;
}

// ReadValues returns every row; keeping the first width × ValuesPerPixel numbers leaves just the
// top row.
std::vector<double> Row0(TIEBitmap& image) {
    auto all = ReadValues(image);
    all.resize(static_cast<size_t>(image.GetWidth() * ValuesPerPixel(image.GetPixelFormat())));
    return all;
}

}  // namespace

// Each case writes two 16-bit pixels in host byte order. Under 5-6-5, 0xFFFF has fields 31, 63 and
// 31; shifted left by 3, 2 and 3 they give 248, 252 and 248. 0x8410 has fields 16, 32 and 16,
// giving 128 in each channel. Under x-5-5-5, 0x7C00 is red 31 and nothing else, so it gives (248,
// 0, 0).
TEST(ConvertFramework, ImportsPackedRGB) {
    struct Case {
        TPixelFormat pf;
        uint16_t a, b;
        std::vector<double> expected;
    } cases[] = {
        // 5-6-5: each field shifted up to 8 bits
        {pf16bit, 0xFFFF, 0x8410, {248, 252, 248, 128, 128, 128}},
        // x-5-5-5
        {pf15bit, 0x7FFF, 0x7C00, {248, 248, 248, 248, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> row(4);
        std::memcpy(row.data(), &c.a, 2);
        std::memcpy(row.data() + 2, &c.b, 2);
        auto bitmap = MakeBitmap(c.pf, 2, 2, row);
        TIEBitmap image;
        image.ImportFromTBitmap(bitmap.get());
        // Both packed formats are expected to import as ie24RGB, not as a 16-bit format.
        ASSERT_EQ(image.GetPixelFormat(), ie24RGB);
        EXPECT_EQ(Row0(image), c.expected);
    }
}

TEST(ConvertFramework, ImportsIndexedBitmapsWithTheirColourTables) {
    // pf4bit: high nibble first.
    auto four = MakeBitmap(pf4bit, 3, 1, {0x1F, 0x20});
    TRGBQuad entries[16] = {};
    entries[1] = TRGBQuad{30, 20, 10, 0};
    entries[2] = TRGBQuad{60, 50, 40, 0};
    entries[15] = TRGBQuad{255, 255, 255, 0};
    four->SetColorTable(0, 16, entries);
    TIEBitmap image;
    image.ImportFromTBitmap(four.get());
    ASSERT_EQ(image.GetPixelFormat(), ie8p);
    EXPECT_EQ(Row0(image), (std::vector<double>{10, 20, 30, 255, 255, 255, 40, 50, 60}));

    // pf1bit with a colour table other than black and white: ie8p, index = bit.
    auto coloured = MakeBitmap(pf1bit, 3, 1, {0xA0});
    TRGBQuad two[2] = {TRGBQuad{0, 0, 200, 0}, TRGBQuad{200, 0, 0, 0}};
    coloured->SetColorTable(0, 2, two);
    image.ImportFromTBitmap(coloured.get());
    ASSERT_EQ(image.GetPixelFormat(), ie8p);
    EXPECT_EQ(Row0(image), (std::vector<double>{0, 0, 200, 200, 0, 0, 0, 0, 200}));

    // A monochrome pf1bit bitmap: ie1g, rows as they are.
    auto mono = MakeBitmap(pf1bit, 3, 1, {0xA0});
    // Marking the bitmap monochrome makes the import keep the bits as ie1g instead of building a
    // palette.
    mono->SetMonochrome(true);
    image.ImportFromTBitmap(mono.get());
    ASSERT_EQ(image.GetPixelFormat(), ie1g);
    EXPECT_EQ(Row0(image), (std::vector<double>{1, 0, 1}));
}

TEST(ConvertFramework, ImportsTrueColourAndSkipsDeviceBitmaps) {
    // The four bytes are kept as they are: ie32RGB reads back byte 2 as red, then bytes 1 and 0,
    // then byte 3 as alpha, giving 3, 2, 1, 4.
    auto rgb32 = MakeBitmap(pf32bit, 1, 1, {1, 2, 3, 4});
    TIEBitmap image;
    image.ImportFromTBitmap(rgb32.get());
    ASSERT_EQ(image.GetPixelFormat(), ie32RGB);
    EXPECT_EQ(Row0(image), (std::vector<double>{3, 2, 1, 4}));

    // The import leaves a device-format bitmap out: the image keeps its 1 × 1 ie32RGB content, yet
    // AlphaFull is still cleared.
    auto device = std::make_unique<TBitmap>();
    device->SetSize(5, 5);  // pfDevice
    image.AlphaFull = true;
    image.ImportFromTBitmap(device.get());
    EXPECT_EQ(image.GetPixelFormat(), ie32RGB);  // left as it was
    EXPECT_EQ(image.GetWidth(), 1);
    EXPECT_FALSE(image.AlphaFull);
}

// Allocating a 1 × 1 image in the ieTBitmap location tells whether that location works. When it
// does not, the two tests below skip instead of failing.
static bool FrameworkLocationOffered() {
    TIEBitmap probe;
    probe.Location = ieTBitmap;
    return probe.Allocate(1, 1, ie24RGB);
}

TEST(ConvertFramework, ImportsIntoAnImageHeldInAFrameworkBitmap) {
    if (!FrameworkLocationOffered()) GTEST_SKIP() << "images cannot live in framework bitmaps yet";
    // An indexed bitmap is first switched to pf24bit (the caller's bitmap changes).
    auto indexed = MakeBitmap(pf8bit, 2, 1, {0, 1});
    TRGBQuad entries[2] = {TRGBQuad{30, 20, 10, 0}, TRGBQuad{60, 50, 40, 0}};
    indexed->SetColorTable(0, 2, entries);
    TIEBitmap image;
    image.Location = ieTBitmap;
    image.ImportFromTBitmap(indexed.get());
    // The caller's bitmap keeps the changed format after the import returns.
    EXPECT_EQ(indexed->PixelFormat(), pf24bit);
    EXPECT_EQ(image.Location, ieTBitmap);
    ASSERT_EQ(image.GetPixelFormat(), ie24RGB);
    EXPECT_EQ(ReadValues(image), (std::vector<double>{10, 20, 30, 40, 50, 60}));

    // 0x60 holds the bits 0, 1, 1.
    auto mono = MakeBitmap(pf1bit, 3, 1, {0x60});
    mono->SetMonochrome(true);
    image.ImportFromTBitmap(mono.get());
    ASSERT_EQ(image.GetPixelFormat(), ie1g);
    EXPECT_EQ(ReadValues(image), (std::vector<double>{0, 1, 1}));
}

TEST(ConvertFramework, ConvertsInsideTheFrameworkBitmap) {
    if (!FrameworkLocationOffered()) GTEST_SKIP() << "images cannot live in framework bitmaps yet";
    // MakeImage allocates in the default location, so this lambda allocates an ieTBitmap image of
    // width rgb.size() / 3 and one row, then copies a staging row into it.
    auto makeImage = [](const std::vector<double>& rgb) {
        auto image = std::make_unique<TIEBitmap>();
        image->Location = ieTBitmap;
        EXPECT_TRUE(image->Allocate(static_cast<int32_t>(rgb.size() / 3), 1, ie24RGB));
        auto staging = MakeImage(ie24RGB, static_cast<int32_t>(rgb.size() / 3), 1, rgb);
        std::memcpy(image->GetScanline(0), staging->GetScanline(0), static_cast<size_t>(staging->GetRowLength()));
        return image;
    };

    auto grey = makeImage({200, 100, 50, 255, 0, 0});
    grey->ConvertToPixelFormat(ie8g);
    EXPECT_EQ(grey->Location, ieTBitmap);
    EXPECT_EQ(grey->GetPixelFormat(), ie8g);
    // The grey of (200, 100, 50) is expected to be 117, and that of (255, 0, 0) 53; the image
    // stays a framework bitmap.
    EXPECT_EQ(ReadValues(*grey), (std::vector<double>{117, 53}));

    // The in-place dither of framework bitmaps lifts near-white (all >= 251) to white.
    auto dithered = makeImage({251, 251, 251, 251, 251, 251, 251, 251, 251, 251, 251, 251,
                               251, 251, 251, 251, 251, 251, 251, 251, 251, 251, 251, 251});
    dithered->MonoConversion = 0;
    dithered->ConvertToPixelFormat(ie1g);
    EXPECT_EQ(dithered->GetPixelFormat(), ie1g);
    EXPECT_EQ(ReadValues(*dithered), std::vector<double>(8, 1));

    // Converting back turns each white bit into (255, 255, 255): 8 pixels times 3 gives 24 values
    // of 255.
    dithered->ConvertToPixelFormat(ie24RGB);
    EXPECT_EQ(dithered->GetPixelFormat(), ie24RGB);
    EXPECT_EQ(Row0(*dithered), std::vector<double>(24, 255));

    // A format that a framework bitmap cannot hold is refused.
    auto refused = makeImage({1, 2, 3});
    // The conversion to ie32f is refused: the format and the pixels both stay as they were.
    refused->ConvertToPixelFormat(ie32f);
    EXPECT_EQ(refused->GetPixelFormat(), ie24RGB);
    EXPECT_EQ(ReadValues(*refused), (std::vector<double>{1, 2, 3}));
}
