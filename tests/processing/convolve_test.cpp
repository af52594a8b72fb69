#include <gtest/gtest.h>

#include <string>

#include "codecs/ielibrarystartup.h"
#include "core/iebitmap.h"
#include "processing/ieconvolve.h"
#include "tests/processing/blur_reference.h"

namespace {

using blurref::Plane;

// 10 20 30 / 40 50 60 / 70 80 90
std::unique_ptr<TIEBitmap> Ramp3x3() {
    auto b = std::make_unique<TIEBitmap>(3, 3, ie8g);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x) b->SetPixel8(x, y, uint8_t(10 * (3 * y + x + 1)));
    return b;
}

FilterKernel3x3 Predefined(int32_t index) {
    FilterKernel3x3 k{};
    EXPECT_TRUE(GetPredefinedFilter(index, k));
    return k;
}

}  // namespace

TEST(PredefinedFilters, BuiltInOrderAndFreed) {
    BuildPredefinedFilters();
    const char* names[] = {"None",        "Blur",        "Edges",      "Emboss",    "High Pass 1",
                           "High Pass 2", "High Pass 3", "Low Pass 1", "Low Pass 2"};
    ASSERT_EQ(PredefinedFilters.size(), 9u);
    ASSERT_EQ(PredefinedFilterNames.Count(), 9);
    for (int32_t i = 0; i < 9; ++i) {
        EXPECT_EQ(PredefinedFilterNames.Get(i), names[i]);
        EXPECT_EQ(PredefinedFilters[size_t(i)], Predefined(i)) << i;
    }
    // Divisors as listed; the weights of the Low Pass 2 kernel in their row order.
    EXPECT_EQ(PredefinedFilters[1][9], 9);
    EXPECT_EQ(PredefinedFilters[7][9], 10);
    EXPECT_EQ(PredefinedFilters[8], (FilterKernel3x3{1, 2, 1, 2, 4, 2, 1, 2, 1, 16}));
    EXPECT_EQ(PredefinedFilters[3], (FilterKernel3x3{-1, 0, 1, -1, 1, 1, -1, 0, 1, 1}));
    BuildPredefinedFilters();  // again: no duplicates
    EXPECT_EQ(PredefinedFilters.size(), 9u);
    FreePredefinedFilters();
    EXPECT_TRUE(PredefinedFilters.empty());
    EXPECT_EQ(PredefinedFilterNames.Count(), 0);
    FilterKernel3x3 k{};
    EXPECT_FALSE(GetPredefinedFilter(9, k));
    EXPECT_FALSE(GetPredefinedFilter(-1, k));
}

// The library's start-up builds the lists and its shut-down frees them.
TEST(PredefinedFilters, FollowLibraryStartUp) {
    FreePredefinedFilters();
    InitImageLibrary();
    EXPECT_EQ(PredefinedFilters.size(), 9u);
    EXPECT_EQ(PredefinedFilterNames.Count(), 9);
    FinalizeImageLibrary();
    EXPECT_TRUE(PredefinedFilters.empty());
    EXPECT_EQ(PredefinedFilterNames.Count(), 0);
}

// Values worked out by hand on the 3 by 3 ramp; outside neighbours repeat the edge pixels.
TEST(Convolve3x3, HandComputedPixelsIncludingEdges) {
    struct Case {
        int32_t filter, x, y;
        uint8_t expected;
    };
    const Case cases[] = {
        {2, 1, 1, 0},    // Edges: 400 - 8 x 50
        {2, 0, 0, 120},  // Edges: 40 + 30 + 130 - 80
        {2, 1, 0, 90},   // Edges: 60 + 40 + 150 - 160
        {2, 2, 2, 120},  // Edges: |170 + 170 + 260 - 720|
        {3, 1, 1, 110},  // Emboss
        {3, 0, 0, 40},   // Emboss: 10 + 20 + 10
        {8, 1, 1, 50},   // Low Pass 2: 800 div 16
        {8, 0, 0, 20},   // Low Pass 2: 320 div 16
        {1, 0, 0, 23},   // Blur: 210 div 9
        {5, 2, 2, 210},  // High Pass 2: 9 x 90 - 600
        {5, 0, 0, 110},  // High Pass 2: |9 x 10 - 200|
    };
    for (const Case& c : cases) {
        auto b = Ramp3x3();
        Convolve3x3(b.get(), Predefined(c.filter), 0, 0, 3, 3);
        EXPECT_EQ(b->GetPixel8(c.x, c.y), c.expected) << "filter " << c.filter << " at " << c.x << "," << c.y;
    }
}

// User kernels: a divisor of 0 counts as 1, a negative one makes every result 0, sums
// above 255 are clamped.
TEST(Convolve3x3, UserKernelDivisorAndClamp) {
    struct Case {
        FilterKernel3x3 kernel;
        uint8_t expected;  // at (2, 2), value 90
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 3, 0, 0, 0, 0, 1}, 255},
        {{0, 0, 0, 0, 2, 0, 0, 0, 0, 0}, 180},
        {{0, 0, 0, 0, 2, 0, 0, 0, 0, 4}, 45},
        {{0, 0, 0, 0, 2, 0, 0, 0, 0, -1}, 0},
        {{0, 0, 0, 0, -1, 0, 0, 0, 0, 1}, 90},
    };
    for (const Case& c : cases) {
        auto b = Ramp3x3();
        Convolve3x3(b.get(), c.kernel, 0, 0, 3, 3);
        EXPECT_EQ(b->GetPixel8(2, 2), c.expected) << c.kernel[4] << " / " << c.kernel[9];
    }
}

// Every predefined kernel on a jumble against the direct reference, in memory and in a
// temporary file, on the whole image and on an inner area (whose neighbours outside
// still take part).
TEST(Convolve3x3, EveryPredefinedKernelMatchesReference) {
    struct Area {
        int32_t l, t, r, b;
    };
    const Area areas[] = {{0, 0, 7, 5}, {2, 1, 5, 4}, {-3, -3, 100, 100}};
    for (int32_t f = 0; f < 9; ++f) {
        const FilterKernel3x3 k = Predefined(f);
        int32_t raw[10];
        std::copy(k.begin(), k.end(), raw);
        for (const Area& a : areas) {
            for (bool inFile : {false, true}) {
                TIEBitmap b;
                if (inFile) b.MemoryThreshold = 0;
                ASSERT_TRUE(b.Allocate(7, 5, ie8g));
                ASSERT_EQ(b.Location, inFile ? ieFile : ieMemory);
                blurref::Jumble(b, 77);
                const Plane before = blurref::Read(b);
                Convolve3x3(&b, k, a.l, a.t, a.r, a.b);
                const Plane expected = blurref::Convolve(before, raw, std::max(a.l, 0), std::max(a.t, 0),
                                                         std::min(a.r, 7), std::min(a.b, 5));
                EXPECT_EQ(blurref::Read(b), expected) << "filter " << f << " area " << a.l << "," << a.t;
            }
        }
    }
}

TEST(Convolve3x3, LeftAloneCases) {
    // "None" keeps the picture; "Edges" of a flat picture is black.
    auto b = Ramp3x3();
    const Plane ramp = blurref::Read(*b);
    Convolve3x3(b.get(), Predefined(0), 0, 0, 3, 3);
    EXPECT_EQ(blurref::Read(*b), ramp);
    TIEBitmap flat(6, 4, ie8g);
    flat.Fill(77);
    Convolve3x3(&flat, Predefined(2), 0, 0, 6, 4);
    EXPECT_TRUE(flat.IsAllZero());

    // Other formats, empty areas and empty images change nothing.
    TIEBitmap rgb(4, 4, ie24RGB);
    blurref::Jumble(rgb, 5);
    const Plane colours = blurref::Read(rgb);
    Convolve3x3(&rgb, Predefined(2), 0, 0, 4, 4);
    EXPECT_EQ(blurref::Read(rgb), colours);
    Convolve3x3(b.get(), Predefined(2), 2, 2, 2, 3);
    Convolve3x3(b.get(), Predefined(2), 5, 0, 9, 3);
    EXPECT_EQ(blurref::Read(*b), ramp);
    TIEBitmap empty;
    Convolve3x3(&empty, Predefined(2), 0, 0, 10, 10);
    EXPECT_TRUE(empty.IsEmpty());
    Convolve3x3(nullptr, Predefined(2), 0, 0, 10, 10);

    // A single pixel is its own neighbourhood.
    TIEBitmap one(1, 1, ie8g);
    one.SetPixel8(0, 0, 40);
    Convolve3x3(&one, Predefined(5), 0, 0, 1, 1);  // 9 x 40 - 8 x 40
    EXPECT_EQ(one.GetPixel8(0, 0), 40);
    Convolve3x3(&one, Predefined(2), 0, 0, 1, 1);
    EXPECT_EQ(one.GetPixel8(0, 0), 0);
}
