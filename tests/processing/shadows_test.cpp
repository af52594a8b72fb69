/*
 * Checks the soft shadow, rectangle shadow and rounded corner routines against per-pixel
 * references built in the test. Each expected alpha plane is blurred with the blurref helpers,
 * shifted by the shadow offset with Move, then combined with the picture's own alpha and pixels by
 * Compose, in that order, because Compose reads the shifted shadow. Compose rewrites its q plane
 * in place, so tests that still need the shadow before composition copy it first. RoundedAlpha
 * rebuilds the corner mask from Bezier curves. Other cases cover empty, null and single-pixel
 * images, 1-bit and grey formats, and offsets that push the shadow off the image.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/iebitmap.h"
#include "processing/ieshadows.h"
#include "tests/processing/blur_reference.h"

namespace {

using blurref::Plane;

// Reads the alpha bitmap as a one-channel plane, so a whole result can be compared with a
// hand-built plane in one EXPECT_EQ.
Plane Alpha(TIEBitmap& b) {
    return blurref::Read(*b.GetAlphaBitmap());
}

// The area x1..x2, y1..y2 (inclusive) moved by the offset; its old place becomes 0.
void Move(Plane& q, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t ox, int32_t oy) {
    // The copy is needed because source and target overlap for small offsets; reading from q while
    // writing would pick up values already moved. Pixels outside the area keep their values unless
    // a moved value lands on them, and values moved off the plane are dropped, so an offset of
    // (20, -30) on a 14 x 10 plane leaves every pixel at 0.
    const Plane old = q;
    for (int32_t y = y1; y <= y2; ++y)
        for (int32_t x = x1; x <= x2; ++x) q.at(x, y) = 0;
    for (int32_t y = y1; y <= y2; ++y)
        for (int32_t x = x1; x <= x2; ++x)
            if (x + ox >= 0 && x + ox < q.w && y + oy >= 0 && y + oy < q.h) q.at(x + ox, y + oy) = old.at(x, y);
}

// Intensity is clamped to 0..100 only inside Compose, so out-of-range values can be kept here and
// tested.
struct Shadow {
    uint8_t r, g, b;
    int32_t intensity;
};

// The composition rule over x1..x2-1, y1..y2-1, written out per pixel. `pixels` is 24-bit
// (3 bytes) or null for formats whose pixels stay.
void Compose(Plane* pixels, Plane& q, const Plane& c, const Shadow& s, int32_t x1, int32_t y1, int32_t x2,
             int32_t y2, bool keepQ = false) {
    // The divisor for shadow alpha under transparent pixels: intensity 100 gives 1, 50 gives 2, 0
    // gives 3 and 70 gives 1.6, so a shadow alpha of 200 at intensity 70 becomes 125.
    const long double n = 3 - std::clamp(s.intensity, 0, 100) / 100.0L * 2;
    // Blue first, matching the 24-bit planes, where channel 0 is blue and channel 2 red.
    const uint8_t colour[3] = {s.b, s.g, s.r};
    for (int32_t y = y1; y < y2; ++y)
        for (int32_t x = x1; x < x2; ++x) {
            const uint8_t cc = c.at(x, y), qq = q.at(x, y);
            // Taken by every pixel with picture alpha above 0 and by pixels with neither picture
            // nor shadow; only a fully transparent pixel under some shadow takes the other branch.
            if (cc != 0 || cc == qq) {
                // Only semi-transparent pixels are blended; opaque pixels keep their colour with
                // alpha 255, and when pixels is null only the alpha is set.
                if (pixels && cc > 0 && cc < 255) {
                    const long double cv = cc / 255.0L, v = qq / 255.0L;
                    for (int32_t ch = 0; ch < 3; ++ch) {
                        const uint8_t p = pixels->at(x, y, ch);
                        // The shadow under the pixel is truncated to an integer before the second
                        // blend, which truncates again; rounding at either step could differ by
                        // one from the routine.
                        const auto sh = (long double)(int64_t)(v * colour[ch] + (1 - v) * p);
                        pixels->at(x, y, ch) = uint8_t((int64_t)(cv * p + (1 - cv) * sh));
                    }
                    // The picture alpha laid over the shadow alpha, truncated to an integer.
                    q.at(x, y) = uint8_t((int64_t)((cv + v * (1 - cv)) * 255));
                } else {
                    q.at(x, y) = cc;
                }
            } else {
                if (pixels)
                    for (int32_t ch = 0; ch < 3; ++ch) pixels->at(x, y, ch) = colour[ch];
                // keepQ leaves the blurred alpha as it is, which the 1-bit rectangle shadow
                // expects even at intensity 0.
                if (!keepQ && n != 1) q.at(x, y) = uint8_t((int64_t)(qq / n));
            }
        }
}

// A w x h ie24RGB image with a jumble of colours and the given alpha per pixel.
template <typename F>
std::unique_ptr<TIEBitmap> Picture(int32_t w, int32_t h, F alphaAt) {
    // The Jumble seed comes from the size, so each size gives the same colours on every run.
    auto b = std::make_unique<TIEBitmap>(w, h, ie24RGB);
    blurref::Jumble(*b, uint32_t(w * 13 + h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) b->SetAlpha(x, y, uint8_t(alphaAt(x, y)));
    return b;
}

}  // namespace

// An opaque picture with Enlarge, offset (4, 4) and radius 2: margin 2 x 4 + 10 = 18, the
// picture centred in the grown image, the shadow around it, all rebuilt by hand here.
TEST(AddSoftShadow, EnlargedOpaquePictureAgainstReference) {
    // 140 and -3 lie outside 0..100 and must act like 100 and 0.
    for (int32_t intensity : {100, 50, 0, 140, -3}) {
        auto b = Picture(10, 8, [](int32_t, int32_t) { return 255; });
        // Kept because AddSoftShadow overwrites and grows b.
        const Plane original = blurref::Read(*b);
        const Shadow s{10, 20, 200, intensity};
        AddSoftShadow(b.get(), 4, 4, nullptr, nullptr, MakeRGBPixel(s.r, s.g, s.b), true, intensity, 2.0);
        // 10 + 18 and 8 + 18: the margin is added once to each dimension, half on each side.
        ASSERT_EQ(b->GetWidth(), 28);
        ASSERT_EQ(b->GetHeight(), 26);
        ASSERT_EQ(b->GetPixelFormat(), ie24RGB);
        EXPECT_FALSE(b->GetAlphaBitmap()->AlphaFull);

        // The reference starts from a black, fully transparent 28 x 26 image with the picture
        // placed at (9, 9), half the margin.
        Plane pixels{28, 26, 3, std::vector<uint8_t>(28 * 26 * 3, 0)};
        Plane c{28, 26, 1, std::vector<uint8_t>(28 * 26, 0)};
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 10; ++x) {
                c.at(x + 9, y + 9) = 255;
                for (int32_t ch = 0; ch < 3; ++ch) pixels.at(x + 9, y + 9, ch) = original.at(x, y, ch);
            }
        Plane q = c;
        // The blur runs on the placed alpha before it is moved.
        blurref::Blur(q, 2.0);
        Move(q, 0, 0, 27, 25, 4, 4);
        Compose(&pixels, q, c, s, 0, 0, 28, 26);
        EXPECT_EQ(blurref::Read(*b), pixels) << intensity;
        EXPECT_EQ(Alpha(*b), q) << intensity;

        // The picture keeps its pixels and full alpha; the border shows the shadow colour
        // with alpha falling away from the picture.
        EXPECT_EQ(b->GetAlpha(9, 9), 255);
        // (18, 16) is the picture's last pixel: 9 + 9 and 9 + 7.
        EXPECT_EQ(b->GetAlpha(18, 16), 255);
        // Picture pixel (3, 3) sits at (12, 12); the plane's channels are blue, green, red, so
        // they go to MakeRGBPixel reversed.
        EXPECT_EQ(b->GetPixel24(12, 12),
                  MakeRGBPixel(original.at(3, 3, 2), original.at(3, 3, 1), original.at(3, 3, 0)));
        // (21, 18) lies right of the picture but inside the moved shadow, so it shows the shadow
        // colour.
        EXPECT_EQ(b->GetPixel24(21, 18), MakeRGBPixel(10, 20, 200));
        // Three points on a diagonal leading away from the picture's bottom-right corner, each
        // farther out than the last.
        EXPECT_GT(b->GetAlpha(19, 17), b->GetAlpha(22, 20));
        EXPECT_GT(b->GetAlpha(22, 20), b->GetAlpha(25, 23));
        // The moved shadow starts at (13, 13), so the top-left corner stays transparent.
        EXPECT_EQ(b->GetAlpha(0, 0), 0);
    }
}

// Semi-transparent pixels are composed over the shadow; alpha 0 pixels without shadow
// stay as they are. Offsets in every direction, also beyond the picture.
TEST(AddSoftShadow, SemiTransparentPixelsAgainstReference) {
    struct Case {
        int32_t ox, oy;
        double radius;
    };
    // Radius 0 skips the blur in the reference; (20, -30) moves all of the shadow off the 14 x 10
    // image.
    const Case cases[] = {{2, 1, 1.5}, {-3, 2, 0.8}, {0, 0, 2.0}, {20, -30, 1.0}, {5, 0, 0.0}};
    // Inside x 3..9, y 2..7: column 3 and row 2 get 128, column 9 gets 40, the rest 255; outside
    // is 0. At (9, 2) the row test comes first and gives 128.
    const auto alphaAt = [](int32_t x, int32_t y) {
        if (x < 3 || y < 2 || x > 9 || y > 7) return 0;
        return (x == 3 || y == 2) ? 128 : (x == 9 ? 40 : 255);
    };
    for (const Case& k : cases) {
        auto b = Picture(14, 10, alphaAt);
        // Without Enlarge the image keeps its size, so Compose works directly on the picture's own
        // pixels.
        Plane pixels = blurref::Read(*b);
        const Plane c = Alpha(*b);
        const Shadow s{200, 100, 50, 70};
        AddSoftShadow(b.get(), k.ox, k.oy, nullptr, nullptr, MakeRGBPixel(s.r, s.g, s.b), false, s.intensity, k.radius);
        ASSERT_EQ(b->GetWidth(), 14);
        Plane q = c;
        if (k.radius > 0) blurref::Blur(q, k.radius);
        // The moved area is the whole image, 0..13 by 0..9 inclusive.
        Move(q, 0, 0, 13, 9, k.ox, k.oy);
        Compose(&pixels, q, c, s, 0, 0, 14, 10);
        EXPECT_EQ(blurref::Read(*b), pixels) << k.ox << "," << k.oy << " r " << k.radius;
        EXPECT_EQ(Alpha(*b), q) << k.ox << "," << k.oy << " r " << k.radius;
    }
}

// ie1g pixels under the shadow turn black; grey pixels stay and only the alpha changes.
TEST(AddSoftShadow, OtherFormats) {
    for (TIEPixelFormat f : {ie1g, ie8g}) {
        TIEBitmap b(12, 9, f);
        // Fill(1) makes every 1-bit pixel white; 90 is the grey level that must survive.
        b.Fill(f == ie1g ? 1 : 90);
        for (int32_t y = 0; y < 9; ++y)
            for (int32_t x = 0; x < 12; ++x) b.SetAlpha(x, y, (x >= 2 && x < 7 && y >= 2 && y < 6) ? 255 : 0);
        const Plane c = Alpha(b);
        AddSoftShadow(&b, 2, 2, nullptr, nullptr, MakeRGBPixel(255, 0, 0), false, 50, 1.0);
        Plane q = c;
        blurref::Blur(q, 1.0);
        Move(q, 0, 0, 11, 8, 2, 2);
        // Compose rewrites q, so the moved shadow is saved here to tell which pixels lie under it.
        const Plane blurredMoved = q;
        // Intensity 50 halves the shadow alpha; null pixels limit Compose to the alpha, and the
        // pixels are checked in the loop below.
        Compose(nullptr, q, c, Shadow{255, 0, 0, 50}, 0, 0, 12, 9);
        EXPECT_EQ(Alpha(b), q) << int(f);
        for (int32_t y = 0; y < 9; ++y)
            for (int32_t x = 0; x < 12; ++x) {
                // The same condition as Compose's shadow branch: a transparent picture pixel with
                // some shadow on it.
                const bool shadow = c.at(x, y) == 0 && blurredMoved.at(x, y) != 0;
                if (f == ie1g)
                    EXPECT_EQ(b.GetPixelRGB(x, y).r, shadow ? 0 : 255) << x << "," << y;
                else
                    EXPECT_EQ(b.GetPixel8(x, y), 90) << x << "," << y;
            }
    }
}

TEST(AddSoftShadow, EmptyAndSinglePixel) {
    TIEBitmap empty;
    AddSoftShadow(&empty, 3, 3, nullptr, nullptr, MakeRGBPixel(0, 0, 0), true, 100, 2.0);
    EXPECT_TRUE(empty.IsEmpty());
    // A null bitmap is passed only to check the call returns.
    AddSoftShadow(nullptr, 3, 3, nullptr, nullptr, MakeRGBPixel(0, 0, 0), true, 100, 2.0);

    TIEBitmap one(1, 1, ie24RGB);
    one.SetPixel24(0, 0, MakeRGBPixel(1, 2, 3));
    // Without Enlarge the shadow of a 1 x 1 picture moved by (3, 3) falls outside the image, so
    // the pixel keeps its colour and alpha.
    AddSoftShadow(&one, 3, 3, nullptr, nullptr, MakeRGBPixel(9, 9, 9), false, 100, 2.0);
    EXPECT_EQ(one.GetAlpha(0, 0), 255);
    EXPECT_EQ(one.GetPixel24(0, 0), MakeRGBPixel(1, 2, 3));

    // Enlarged: margin 2 x 1 + Trunc(0.5 x 5) = 4, the pixel at (2, 2) of a 5 x 5 image.
    AddSoftShadow(&one, 1, 1, nullptr, nullptr, MakeRGBPixel(9, 9, 9), true, 100, 0.5);
    ASSERT_EQ(one.GetWidth(), 5);
    ASSERT_EQ(one.GetHeight(), 5);
    EXPECT_EQ(one.GetPixel24(2, 2), MakeRGBPixel(1, 2, 3));
    EXPECT_EQ(one.GetAlpha(2, 2), 255);
    // (3, 3) is the picture pixel moved by (1, 1): transparent and under the shadow, so it takes
    // the shadow colour.
    EXPECT_EQ(one.GetPixel24(3, 3), MakeRGBPixel(9, 9, 9));
    EXPECT_GT(one.GetAlpha(3, 3), 0);
    EXPECT_EQ(one.GetAlpha(0, 0), 0);
}

TEST(MakeRectShadow, MarginFromOffsetAndRadius) {
    struct Case {
        int32_t ox, oy;
        double radius;
        int32_t margin;
    };
    // These cases fit twice the larger offset magnitude plus Trunc(5 x radius), with radius 0
    // adding 10: (3, -7, 0) gives 2 x 7 + 10 = 24 and (2, 2, 1.5) gives 4 + 7 = 11. Radius 0.1 or
    // -4 with no offset gives 1.
    const Case cases[] = {{0, 0, 0.0, 10}, {3, -7, 0.0, 24}, {-5, 2, 0.0, 20},
                          {2, 2, 1.5, 11}, {0, 0, 0.1, 1},  {0, 0, -4.0, 1}};
    for (const Case& c : cases) {
        TIEBitmap b(4, 4, ie24RGB);
        EXPECT_EQ(MakeRectShadow(&b, c.ox, c.oy, 1, 1, 2, 2, MakeRGBPixel(0, 0, 0), 100, c.radius), c.margin)
            << c.ox << "," << c.oy << " r " << c.radius;
        // The margin is returned even for an empty bitmap, which stays empty.
        TIEBitmap empty;
        EXPECT_EQ(MakeRectShadow(&empty, c.ox, c.oy, 1, 1, 2, 2, MakeRGBPixel(0, 0, 0), 100, c.radius), c.margin);
        EXPECT_TRUE(empty.IsEmpty());
    }
}

// The blur area is the rectangle grown by half the margin; the 3 by 3 blur leaves that
// area's last column and row alone; the composition covers the rectangle grown by the
// whole margin. Rectangles near the image's edges are clamped.
TEST(MakeRectShadow, AgainstReference) {
    struct Case {
        int32_t l, t, r, b, ox, oy;
        double radius;
    };
    // The fourth rectangle reaches past the 36 x 30 image, so its areas are clamped; the third
    // touches the top edge with offsets pointing off the image.
    const Case cases[] = {
        {12, 10, 19, 15, 2, 3, 0.0}, {12, 10, 19, 15, -2, 1, 1.5}, {1, 0, 6, 4, -3, -3, 0.0},
        {30, 20, 45, 40, 4, 4, 2.0},  {5, 5, 8, 8, 0, 0, 1.0},
    };
    const int32_t w = 36, h = 30;
    for (const Case& k : cases) {
        const auto inside = [&](int32_t x, int32_t y) { return x >= k.l && x <= k.r && y >= k.t && y <= k.b; };
        auto b = Picture(w, h, [&](int32_t x, int32_t y) { return inside(x, y) ? 255 : 0; });
        Plane pixels = blurref::Read(*b);
        const Plane c = Alpha(*b);
        const Shadow s{0, 0, 0, 60};
        // For the first case the margin is 2 x 3 + 10 = 16 and half is 8, so the blur area is x
        // 4..27, y 2..23 and the composition covers x 0..35, y 0..29, the whole image.
        const int32_t margin =
            MakeRectShadow(b.get(), k.ox, k.oy, k.l, k.t, k.r, k.b, MakeRGBPixel(0, 0, 0), 60, k.radius);
        const int32_t half = margin / 2;
        const int32_t bl = std::clamp(k.l - half, 0, w - 1), bt = std::clamp(k.t - half, 0, h - 1);
        const int32_t br = std::clamp(k.r + half, 0, w - 1), bb = std::clamp(k.b + half, 0, h - 1);
        Plane q = c;
        if (k.radius == 0) {
            // Nine weights of 1; the tenth entry, 9, is their sum.
            const int32_t box[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 9};
            q = blurref::Convolve(q, box, bl, bt, br, bb);
        } else {
            // Blur takes exclusive ends, hence + 1.
            blurref::Blur(q, k.radius, bl, bt, br + 1, bb + 1);
        }
        Move(q, bl, bt, br, bb, k.ox, k.oy);
        // Compose's ends are exclusive too, so the clamped inclusive bounds get + 1.
        Compose(&pixels, q, c, s, std::clamp(k.l - margin, 0, w - 1), std::clamp(k.t - margin, 0, h - 1),
                std::clamp(k.r + margin, 0, w - 1) + 1, std::clamp(k.b + margin, 0, h - 1) + 1);
        EXPECT_EQ(Alpha(*b), q) << k.l << "," << k.t << " r " << k.radius;
        EXPECT_EQ(blurref::Read(*b), pixels) << k.l << "," << k.t << " r " << k.radius;
    }
}

// A 1-bit image only turns its shadow pixels black and keeps the blurred alpha there.
TEST(MakeRectShadow, OneBitKeepsBlurredAlpha) {
    TIEBitmap b(20, 16, ie1g);
    b.Fill(1);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 20; ++x) b.SetAlpha(x, y, (x >= 6 && x <= 11 && y >= 5 && y <= 9) ? 255 : 0);
    const Plane c = Alpha(b);
    const int32_t margin = MakeRectShadow(&b, 2, 2, 6, 5, 11, 9, MakeRGBPixel(255, 255, 255), 0, 1.0);
    // 2 x 2 + Trunc(5 x 1.0) = 9, half 4.
    ASSERT_EQ(margin, 9);
    Plane q = c;
    blurref::Blur(q, 1.0, 2, 1, 16, 14);  // grown by 4, inclusive 2..15 and 1..13
    Move(q, 2, 1, 15, 13, 2, 2);
    const Plane moved = q;
    // Intensity 0 would divide the shadow alpha by 3; keepQ skips that. The rectangle grown by 9
    // and clamped (6 - 9 to 0, 11 + 9 to 19, 9 + 9 to 15) covers the whole image, so the area is
    // 0..20 by 0..16.
    Compose(nullptr, q, c, Shadow{0, 0, 0, 0}, 0, 0, 20, 16, true);
    EXPECT_EQ(Alpha(b), q);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 20; ++x)
            EXPECT_EQ(b.GetPixelRGB(x, y).r, (c.at(x, y) == 0 && moved.at(x, y) != 0) ? 0 : 255) << x << "," << y;
}

namespace {

// Clears, for every point of each curve, the rectangle between the point and the corner
// and its mirror image, one pixel at a time.
Plane RoundedAlpha(int32_t w, int32_t h, int32_t rx, int32_t ry) {
    // Starts fully opaque; only the corners get cleared.
    Plane a{w, h, 1, std::vector<uint8_t>(size_t(w) * h, 255)};
    const int32_t n = rx + ry;
    const auto curve = [n](double p0x, double p0y, double p1x, double p1y, double p2x, double p2y, auto visit) {
        // t runs from 1/n to 1 in n steps: the start point p0 is never visited, the end point
        // always is.
        double t = 0;
        for (int32_t i = 0; i < n; ++i) {
            t += 1.0 / n;
            const double u = 1 - t;
            // p2 doubles as the end point.
            visit(std::nearbyint(u * u * u * p0x + 3 * t * u * u * p1x + 3 * t * t * u * p2x + t * t * t * p2x),
                  std::nearbyint(u * u * u * p0y + 3 * t * u * u * p1y + 3 * t * t * u * p2y + t * t * t * p2y));
        }
    };
    // From (0, ry) via the corner to (rx, 0); at t = 1 the point (rx, 0) clears row 0 from column
    // 0 to rx, and the mirror clears the top-right corner alike.
    curve(0, ry, 0, 0, rx, 0, [&](double px, double py) {
        // Clamped so radii larger than the image, as 50 on 20 x 10, clear at most the whole image.
        const int32_t x = std::min(int32_t(px), w - 1), y = std::min(int32_t(py), h - 1);
        for (int32_t yy = 0; yy <= y; ++yy)
            for (int32_t xx = 0; xx <= x; ++xx) a.at(xx, yy) = a.at(w - 1 - xx, yy) = 0;
    });
    // From (w, h - ry) via (w, h) to (w - rx, h); the mirror clears bottom-left. A point with x =
    // w or y = h clears nothing.
    curve(w, h - ry, w, h, w - rx, h, [&](double px, double py) {
        // w - rx is negative for radii wider than the image.
        const int32_t x = std::max(int32_t(px), 0), y = std::max(int32_t(py), 0);
        for (int32_t yy = y; yy < h; ++yy)
            for (int32_t xx = x; xx < w; ++xx) a.at(xx, yy) = a.at(w - 1 - xx, yy) = 0;
    });
    return a;
}

}  // namespace

TEST(RoundImageCorners, AgainstReference) {
    struct Case {
        int32_t w, h, rx, ry;
    };
    // For 1 x 1 with radii 1, n = 2: t = 0.5 gives (0.5, 0.125), rounded to (0, 0), and t = 1
    // gives (1, 0), clamped to (0, 0); both clear the only pixel.
    const Case cases[] = {{40, 30, 10, 10}, {40, 30, 3, 7}, {20, 10, 50, 50}, {1, 1, 1, 1}, {9, 2, 4, 1}};
    for (const Case& c : cases) {
        TIEBitmap b(c.w, c.h, ie24RGB);
        RoundImageCorners(&b, c.rx, c.ry);
        ASSERT_TRUE(b.HasAlphaBitmap());
        EXPECT_EQ(Alpha(b), RoundedAlpha(c.w, c.h, c.rx, c.ry)) << c.w << "x" << c.h << " " << c.rx << "," << c.ry;
        EXPECT_FALSE(b.GetAlphaBitmap()->AlphaFull);
    }
    TIEBitmap b(40, 30, ie24RGB);
    RoundImageCorners(&b, 10, 10);
    for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 29}, {39, 29}}) EXPECT_EQ(b.GetAlpha(x, y), 0) << x << "," << y;
    EXPECT_EQ(b.GetAlpha(20, 15), 255);
    // (10, 10) lies inside the curve and (20, 0), on the top edge, lies past rx.
    EXPECT_EQ(b.GetAlpha(10, 10), 255);
    EXPECT_EQ(b.GetAlpha(20, 0), 255);
}

TEST(RoundImageCorners, NothingForZeroRadiusOrEmptyImage) {
    // A zero or negative radius on either axis leaves the image without an alpha bitmap.
    for (auto [rx, ry] : {std::pair{0, 0}, {0, 5}, {5, 0}, {-3, 4}}) {
        TIEBitmap b(8, 8, ie24RGB);
        RoundImageCorners(&b, rx, ry);
        EXPECT_FALSE(b.HasAlphaBitmap()) << rx << "," << ry;
    }
    TIEBitmap empty;
    RoundImageCorners(&empty, 5, 5);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.HasAlphaBitmap());
}
