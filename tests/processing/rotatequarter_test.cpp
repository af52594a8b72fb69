// Exact quarter and half turns and mirroring, checked pixel by pixel against the index
// formulas, for every pixel format and for file-stored images.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "core/iebitmap.h"
#include "processing/ierotate.h"

namespace {

// These are every pixel format the loops cover; ie1g is bit-packed and the others use whole bytes
// per pixel.
const TIEPixelFormat kAllFormats[] = {ie1g, ie8p, ie8g, ie16g, ie24RGB, ie32f, ieCMYK, ieRGB48, ieCIELab, ie32RGB};

// The raw bytes (or the bit, for ie1g) of pixel (x, y).
std::vector<uint8_t> Px(TIEBitmap& b, int32_t x, int32_t y) {
    const auto* row = static_cast<const uint8_t*>(b.GetScanline(y));
    // ie1g pixels are read most significant bit first, so pixel x is bit 7 - (x & 7) of byte x >>
    // 3.
    if (b.GetPixelFormat() == ie1g) return {uint8_t((row[x >> 3] >> (7 - (x & 7))) & 1)};
    // Bytes per pixel come from the bit count (for example, 3 for 24 bits), and each pixel is
    // compared as a vector of that many bytes.
    const int32_t n = b.GetBitCount() / 8;
    return std::vector<uint8_t>(row + size_t(x) * n, row + size_t(x + 1) * n);
}

// Every byte different from its neighbours; ie1g gets an irregular bit pattern.
void Pattern(TIEBitmap& b, int seed = 0) {
    for (int32_t y = 0; y < b.GetHeight(); ++y) {
        auto* row = static_cast<uint8_t*>(b.GetScanline(y));
        // Neighbouring bytes differ by 13 and rows by 59 (mod 256), so a byte moved by one place
        // or one row changes value. The whole row length is filled, padding included.
        for (int32_t i = 0; i < b.GetRowLength(); ++i) row[i] = uint8_t(y * 59 + i * 13 + seed);
    }
    // The palette is filled so that palette copying can be checked on ie8p.
    if (b.GetPixelFormat() == ie8p)
        for (int i = 0; i < 256; ++i) b.SetPaletteColor(i, MakeRGBPixel(uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)));
}

// Dest(x, y) must equal Source(map(x, y)) for every pixel of Dest.
void ExpectMapped(TIEBitmap& src, TIEBitmap& dst, const std::function<void(int32_t, int32_t, int32_t&, int32_t&)>& map) {
    // The loop walks the destination, so the map must give in-range source coordinates. The ASSERT
    // stops this helper at the first mismatch.
    for (int32_t y = 0; y < dst.GetHeight(); ++y)
        for (int32_t x = 0; x < dst.GetWidth(); ++x) {
            int32_t sx, sy;
            map(x, y, sx, sy);
            ASSERT_EQ(Px(dst, x, y), Px(src, sx, sy)) << "format " << int(src.GetPixelFormat()) << " at " << x << ","
                                                      << y;
        }
}

void Copy(TIEBitmap& from, TIEBitmap& to) { to.Assign(&from); }

}  // namespace

TEST(RotateQuarter, EveryFormatTurnsByTheIndexFormulas) {
    for (TIEPixelFormat f : kAllFormats) {
        // 11 x 5: odd sizes and a 1-bit row that ends inside a byte.
        TIEBitmap src(11, 5, f);
        Pattern(src);
        const int32_t W = 11, H = 5;
        TIEBitmap cw, ccw, half;
        // Both the clockwise and counter-clockwise routines run on every format, and the checks
        // below require the format to be kept.
        Rotate90CW24(&src, &cw);
        Rotate90CCW8(&src, &ccw);
        Rotate180(&src, &half);
        ASSERT_EQ(cw.GetWidth(), H);
        ASSERT_EQ(cw.GetHeight(), W);
        ASSERT_EQ(cw.GetPixelFormat(), f);
        ASSERT_EQ(ccw.GetWidth(), H);
        ASSERT_EQ(half.GetWidth(), W);
        // Clockwise: destination (0, 0) reads source (0, 4), the bottom-left corner.
        ExpectMapped(src, cw, [&](int32_t x, int32_t y, int32_t& sx, int32_t& sy) { sx = y, sy = H - 1 - x; });
        // Counter-clockwise: destination (0, 0) reads source (10, 0), the top-right corner.
        ExpectMapped(src, ccw, [&](int32_t x, int32_t y, int32_t& sx, int32_t& sy) { sx = W - 1 - y, sy = x; });
        ExpectMapped(src, half, [&](int32_t x, int32_t y, int32_t& sx, int32_t& sy) { sx = W - 1 - x, sy = H - 1 - y; });
        if (f == ie8p) {
            EXPECT_EQ(cw.GetPaletteColor(7), src.GetPaletteColor(7));
            EXPECT_EQ(half.GetPaletteColor(200), src.GetPaletteColor(200));
        }
    }
}

TEST(RotateQuarter, FileStoredSourceTurnsLikeMemory) {
    TIEBitmap src;
    src.MemoryThreshold = 0;  // stays in its temporary file
    src.Allocate(9, 7, ie24RGB);
    ASSERT_EQ(src.Location, ieFile);
    Pattern(src, 5);
    TIEBitmap mem;
    // A memory copy of the same pixels gives a second result, which must match the file-stored one
    // byte for byte.
    mem.Assign(&src);
    mem.SetLocation(ieMemory);
    TIEBitmap a, b;
    Rotate90CW24(&src, &a);
    Rotate90CW24(&mem, &b);
    ExpectMapped(b, a, [](int32_t x, int32_t y, int32_t& sx, int32_t& sy) { sx = x, sy = y; });
    // 7 is the source height.
    ExpectMapped(src, a, [](int32_t x, int32_t y, int32_t& sx, int32_t& sy) { sx = y, sy = 7 - 1 - x; });
}

TEST(RotateQuarter, EmptySourceGivesEmptyDest) {
    TIEBitmap empty, dest(3, 3, ie24RGB);
    Rotate90CW24(&empty, &dest);
    // An empty source empties a destination that was 3 x 3, and flipping an empty image leaves it
    // empty.
    EXPECT_TRUE(dest.IsEmpty());
    FlipBitmap(&empty, 0);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(FlipBitmap, MirrorsEveryFormatBothWays) {
    for (TIEPixelFormat f : kAllFormats) {
        TIEBitmap src(10, 3, f);
        Pattern(src);
        TIEBitmap h, v;
        // The flips act on copies, so src stays the unflipped reference.
        Copy(src, h);
        Copy(src, v);
        // Direction 0 mirrors left to right and 1 top to bottom; direction 2, used in a later
        // test, changes nothing.
        FlipBitmap(&h, 0);
        FlipBitmap(&v, 1);
        ExpectMapped(src, h, [](int32_t x, int32_t y, int32_t& sx, int32_t& sy) { sx = 10 - 1 - x, sy = y; });
        ExpectMapped(src, v, [](int32_t x, int32_t y, int32_t& sx, int32_t& sy) { sx = x, sy = 3 - 1 - y; });
    }
}

TEST(FlipBitmap, OneBitRowOfTenKeepsTenBitsAndClearPadding) {
    TIEBitmap b(10, 1, ie1g);
    auto* row = static_cast<uint8_t*>(b.GetScanline(0));
    std::memset(row, 0, size_t(b.GetRowLength()));
    row[0] = 0b11010000;  // pixels 0, 1, 3 set
    row[1] = 0b01000000;  // pixel 9 set
    FlipBitmap(&b, 0);
    row = static_cast<uint8_t*>(b.GetScanline(0));
    // mirrored: pixels 9, 8, 6 and 0 set
    EXPECT_EQ(row[0], 0b10000010);
    // Pixel x moves to 9 - x, so pixels 0 and 6 fill byte 0 and pixels 8 and 9 are the top two
    // bits of byte 1. The six bits after pixel 9 and the next byte must stay 0.
    EXPECT_EQ(row[1], 0b11000000);
    EXPECT_EQ(row[2], 0);
}

TEST(FlipBitmap, AlphaChannelFollowsAndOtherDirectionsDoNothing) {
    TIEBitmap b(4, 2, ie24RGB);
    Pattern(b);
    TIEBitmap* alpha = b.GetAlphaBitmap();
    // Row 0 of the alpha holds 0, 10, 20, 30, so after a left-right flip column x holds (3 - x) x
    // 10.
    for (int32_t x = 0; x < 4; ++x) alpha->SetPixel8(x, 0, uint8_t(x * 10));
    TIEBitmap before;
    Copy(b, before);
    FlipBitmap(&b, 2);
    ExpectMapped(before, b, [](int32_t x, int32_t y, int32_t& sx, int32_t& sy) { sx = x, sy = y; });
    FlipBitmap(&b, 0);
    ASSERT_TRUE(b.HasAlphaBitmap());
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(b.GetAlphaBitmap()->GetPixel8(x, 0), (3 - x) * 10);
}

TEST(RotatePlain, MultiplesOf90AreExactTurnsWithAlpha) {
    struct {
        double angle;
        bool clockwise, half, same;
    } cases[] = {{90, false, false, false}, {-270, false, false, false}, {270, true, false, false},
                 {-90, true, false, false}, {180, false, true, false},   {-180, false, true, false},
                 {360, false, false, true}, {-720, false, false, true}};
    for (const auto& c : cases) {
        TIEBitmap src(5, 3, ie8p);
        Pattern(src);
        // The marked alpha corner shows that the alpha plane turns with the colour.
        src.GetAlphaBitmap()->SetPixel8(0, 0, 17);  // the top-left corner
        TIEBitmap b;
        Copy(src, b);
        RotatePlain(&b, 0, nullptr, nullptr, c.angle);
        ASSERT_TRUE(b.HasAlphaBitmap());
        ASSERT_EQ(b.GetAlphaBitmap()->GetWidth(), b.GetWidth());
        TIEBitmap* a = b.GetAlphaBitmap();
        if (c.same) {
            ExpectMapped(src, b, [](int32_t x, int32_t y, int32_t& sx, int32_t& sy) { sx = x, sy = y; });
            EXPECT_EQ(a->GetPixel8(0, 0), 17);
        } else if (c.half) {
            ExpectMapped(src, b, [](int32_t x, int32_t y, int32_t& sx, int32_t& sy) { sx = 4 - x, sy = 2 - y; });
            EXPECT_EQ(a->GetPixel8(4, 2), 17);
        } else if (c.clockwise) {
            ExpectMapped(src, b, [](int32_t x, int32_t y, int32_t& sx, int32_t& sy) { sx = y, sy = 2 - x; });
            EXPECT_EQ(a->GetPixel8(2, 0), 17) << c.angle;  // top-left goes to the top right
        } else {
            ExpectMapped(src, b, [](int32_t x, int32_t y, int32_t& sx, int32_t& sy) { sx = 4 - y, sy = x; });
            EXPECT_EQ(a->GetPixel8(0, 4), 17) << c.angle;  // top-left goes to the bottom left
        }
        // The palette must survive every turn.
        EXPECT_EQ(b.GetPaletteColor(9), src.GetPaletteColor(9));
    }
}

TEST(RotateShear24, QuarterTurnsOfAnyFormatAreExact) {
    // The EXIF orientation step turns pictures of any format by quarter turns.
    for (TIEPixelFormat f : kAllFormats) {
        for (double angle : {90.0, -90.0, 180.0, -450.0, 270.0}) {
            TIEBitmap src(6, 4, f);
            Pattern(src);
            TIEBitmap b;
        Copy(src, b);
            // Quarter and half turns must keep the pixel format and match the same index formulas
            // as the exact routines; 90 turns counter-clockwise here, as in RotatePlain.
            RotateShear24(&b, false, nullptr, nullptr, MakeRGBPixel(0, 0, 0), angle);
            ASSERT_EQ(b.GetPixelFormat(), f);
            if (angle == 180) {
                ExpectMapped(src, b, [](int32_t x, int32_t y, int32_t& sx, int32_t& sy) { sx = 5 - x, sy = 3 - y; });
            } else if (angle == 90) {
                ExpectMapped(src, b, [](int32_t x, int32_t y, int32_t& sx, int32_t& sy) { sx = 5 - y, sy = x; });
            } else {  // -90, 270 and -450 are all a quarter turn clockwise
                ExpectMapped(src, b, [](int32_t x, int32_t y, int32_t& sx, int32_t& sy) { sx = y, sy = 3 - x; });
            }
        }
    }
}

TEST(IsMultipleOf90, WholeMultiplesOnly) {
    // Negative and large whole multiples count, but near misses such as 90.5 and -89.999 do not,
    // and neither does 1e300.
    for (double a : {0.0, 90.0, -90.0, 180.0, 270.0, -450.0, 3600.0}) EXPECT_TRUE(IsMultipleOf90(a)) << a;
    for (double a : {45.0, 90.5, -89.999, 1.0, 1e300}) EXPECT_FALSE(IsMultipleOf90(a)) << a;
}
