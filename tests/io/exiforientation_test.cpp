// Turning images upright by their EXIF orientation: every orientation against
// ImageMagick's own auto-orientation, every pixel layout, and the alpha channel.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "core/iebitmap.h"
#include "io/ieexiforientation.h"
#include "tests/support/support.h"

namespace {

using testsupport::ShellQuote;

// Pixel (x, y) of a 4 x 3 test picture: every pixel different.
uint8_t Value(int32_t X, int32_t Y) { return static_cast<uint8_t>(20 + 60 * Y + 12 * X); }

TEST(EXIFOrientation, EveryOrientationMatchesImageMagick)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir Dir;
    {
        // The stream is closed at the end of this inner block, so the file is complete before
        // convert reads it.
        std::ofstream Out(Dir.file("in.pgm"), std::ios::binary);
        Out << "P5\n4 3\n255\n";
        for (int32_t Y = 0; Y < 3; ++Y)
            for (int32_t X = 0; X < 4; ++X) Out.put(char(Value(X, Y)));
    }
    // Indexed by the EXIF orientation value; entry 0 only pads the array so that Names[O] belongs
    // to orientation O.
    const char* Names[] = {"", "TopLeft", "TopRight", "BottomRight", "BottomLeft",
                           "LeftTop", "RightTop", "RightBottom", "LeftBottom"};
    // Each orientation is first set as a tag by ImageMagick and then undone with -auto-orient, so
    // convert's result is the upright picture that ApplyEXIFOrientation must also produce.
    for (int32_t O = 1; O <= 8; ++O) {
        SCOPED_TRACE(O);
        const std::string Out = Dir.file("o" + std::to_string(O) + ".pgm");
        const auto R = testsupport::RunTool("/usr/bin/convert " + ShellQuote(Dir.file("in.pgm")) + " -orient " +
                                            Names[O] + " -auto-orient " + ShellQuote(Out));
        ASSERT_EQ(R.exitCode, 0) << R.output;
        const auto Expected = testsupport::ReadFileBytes(Out);
        // ImageMagick's PGM: "P5\n<w> <h>\n255\n" then the samples.
        const std::string Head = O >= 5 ? "P5\n3 4\n255\n" : "P5\n4 3\n255\n";
        // The header is checked on its own so that the sample comparison below can start right
        // after it; for O from 5 to 8 the 4 x 3 picture becomes 3 x 4, which is why Head reads "3
        // 4" there.
        ASSERT_EQ(std::string(Expected.begin(), Expected.begin() + Head.size()), Head);

        TIEBitmap B;
        B.Allocate(4, 3, ie8g);
        for (int32_t Y = 0; Y < 3; ++Y)
            for (int32_t X = 0; X < 4; ++X) static_cast<uint8_t*>(B.GetScanline(Y))[X] = Value(X, Y);
        ApplyEXIFOrientation(B, O);
        ASSERT_EQ(B.GetWidth(), O >= 5 ? 3 : 4);
        std::vector<uint8_t> Got;
        // Only GetWidth bytes are taken from each scanline, so any padding at the end of a row
        // stays out of the comparison.
        for (int32_t Y = 0; Y < B.GetHeight(); ++Y) {
            const auto* Row = static_cast<const uint8_t*>(B.GetScanline(Y));
            Got.insert(Got.end(), Row, Row + B.GetWidth());
        }
        // Both sides are compared in row order, exactly as the PGM stores them after its header.
        EXPECT_EQ(Got, std::vector<uint8_t>(Expected.begin() + Head.size(), Expected.end()));
    }
}

// 6 on a 200 x 100 image gives 100 x 200 whose former left column is the top row; the
// alpha channel, 1-bit rows and 48-bit pixels turn along.
TEST(EXIFOrientation, PixelLayoutsAndAlpha)
{
    // Red holds X and green holds Y, so after the turn each pixel's channels tell where it came
    // from; blue is a constant 7.
    TIEBitmap Rgb;
    Rgb.Allocate(200, 100, ie24RGB);
    for (int32_t Y = 0; Y < 100; ++Y) {
        auto* Row = static_cast<uint8_t*>(Rgb.GetScanline(Y));
        for (int32_t X = 0; X < 200; ++X) {
            Row[3 * X] = uint8_t(X);
            Row[3 * X + 1] = uint8_t(Y);
            Row[3 * X + 2] = 7;
        }
        Rgb.GetAlphaBitmap()->GetScanline(Y);
        // Alpha column 0 of row Y holds Y, so the turned alpha plane can be traced in the same way
        // as the colour pixels.
        static_cast<uint8_t*>(Rgb.GetAlphaBitmap()->GetScanline(Y))[0] = uint8_t(Y);
    }
    // Orientation 6 swaps the sides: 200 x 100 becomes 100 x 200.
    ApplyEXIFOrientation(Rgb, 6);
    ASSERT_EQ(Rgb.GetWidth(), 100);
    ASSERT_EQ(Rgb.GetHeight(), 200);
    const auto* Top = static_cast<const uint8_t*>(Rgb.GetScanline(0));
    for (int32_t X = 0; X < 100; ++X) {  // former left column, bottom pixel first
        // Red is 0 because every pixel in the new top row comes from column X = 0; green runs down
        // from 99, for example X = 0 from (0, 99) and X = 99 from (0, 0).
        EXPECT_EQ(Top[3 * X], 0);
        EXPECT_EQ(Top[3 * X + 1], 99 - X);
    }
    ASSERT_TRUE(Rgb.HasAlphaBitmap());
    EXPECT_EQ(Rgb.GetAlphaBitmap()->GetWidth(), 100);
    // Alpha pixel (0, 42) goes to the new top row at x = 99 - 42 = 57 and keeps its value 42.
    EXPECT_EQ(static_cast<const uint8_t*>(Rgb.GetAlphaBitmap()->GetScanline(0))[99 - 42], 42);

    TIEBitmap Bits;  // 10 x 3, only pixel (9, 0) white
    Bits.Allocate(10, 3, ie1g);
    // Ten 1-bit pixels need 2 bytes per row, so zeroing 2 bytes clears the whole row.
    for (int32_t Y = 0; Y < 3; ++Y) std::memset(Bits.GetScanline(Y), 0, 2);
    // Pixels are packed with the highest bit first: pixel 9 is bit 1 of byte 1, and 0x80 >> 1 =
    // 0x40.
    static_cast<uint8_t*>(Bits.GetScanline(0))[1] = 0x40;
    ApplyEXIFOrientation(Bits, 8);  // a quarter turn counter-clockwise: (9, 0) -> (0, 0)
    ASSERT_EQ(Bits.GetWidth(), 3);
    ASSERT_EQ(Bits.GetHeight(), 10);
    for (int32_t Y = 0; Y < 10; ++Y)
        EXPECT_EQ(static_cast<const uint8_t*>(Bits.GetScanline(Y))[0] & 0xE0, Y == 0 ? 0x80 : 0) << Y;

    // Two 48-bit pixels of three 16-bit channels each, with values 0, 1000, ... 5000.
    TIEBitmap Deep;
    Deep.Allocate(2, 1, ieRGB48);
    auto* Row = static_cast<uint16_t*>(Deep.GetScanline(0));
    for (int I = 0; I < 6; ++I) Row[I] = uint16_t(1000 * I);
    // Orientation 2 mirrors left to right: the two pixels trade places as whole triplets, and each
    // keeps its channel order, giving {3000, 4000, 5000, 0, 1000, 2000}.
    ApplyEXIFOrientation(Deep, 2);
    // The row pointer is fetched again after the call instead of reusing the one taken before it.
    Row = static_cast<uint16_t*>(Deep.GetScanline(0));
    EXPECT_EQ(std::vector<uint16_t>(Row, Row + 6), (std::vector<uint16_t>{3000, 4000, 5000, 0, 1000, 2000}));

    // Values outside 2 to 8 (0, 9 and negatives) and 1 (already upright) must leave the 3 x 2
    // bitmap as it is.
    for (int32_t O : {0, 1, 9, -3}) {
        TIEBitmap Same;
        Same.Allocate(3, 2, ie8g);
        ApplyEXIFOrientation(Same, O);
        EXPECT_EQ(Same.GetWidth(), 3);
    }
    // An unallocated bitmap must come through orientation 6 with its width still 0.
    TIEBitmap Empty;
    ApplyEXIFOrientation(Empty, 6);
    EXPECT_EQ(Empty.GetWidth(), 0);
}

}  // namespace
