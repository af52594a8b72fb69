// Rotation, mirroring and cropping through TPixaProc: sizes, corners, pixels computed
// here from the geometry, and undo/redo giving back every byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "core/iebitmap.h"
#include "platform/gfx/bitmap.h"
#include "processing/ierotate.h"
#include "processing/pixaproc.h"

namespace {

// Like the snapshot in the other tests, but it also keeps the alpha plane's row bytes, so the undo
// checks cover transparency.
struct TState {
    int32_t w = 0, h = 0;
    TIEPixelFormat f = ieNoFormat;
    std::vector<uint8_t> bytes, alpha;
    bool operator==(const TState&) const = default;
};

std::vector<uint8_t> RowBytes(TIEBitmap& b) {
    std::vector<uint8_t> out;
    // Only the bytes that hold pixels are counted; for example, 9 pixels at 24 bits give 27 bytes.
    const size_t used = (size_t(b.GetWidth()) * b.GetBitCount() + 7) / 8;
    for (int32_t y = 0; y < b.GetHeight(); ++y) {
        const auto* row = static_cast<const uint8_t*>(b.GetScanline(y));
        out.insert(out.end(), row, row + used);
    }
    return out;
}

TState Capture(TIEBitmap& b) {
    TState s{b.GetWidth(), b.GetHeight(), b.GetPixelFormat(), RowBytes(b), {}};
    // alpha stays empty without an alpha plane, so a state with an alpha plane never equals one
    // without.
    if (b.HasAlphaBitmap()) s.alpha = RowBytes(*b.GetAlphaBitmap());
    return s;
}

// Covers GetRowLength bytes, so it fits any bit depth; byte 0 of row 0 gets 1 rather than 0.
void Pattern(TIEBitmap& b) {
    for (int32_t y = 0; y < b.GetHeight(); ++y) {
        auto* row = static_cast<uint8_t*>(b.GetScanline(y));
        for (int32_t i = 0; i < b.GetRowLength(); ++i) row[i] = uint8_t(y * 37 + i * 11 + 1);
    }
}

void FillColour(TIEBitmap& b, const TIERGBPixel& c) {
    for (int32_t y = 0; y < b.GetHeight(); ++y)
        for (int32_t x = 0; x < b.GetWidth(); ++x) b.SetPixel24(x, y, c);
}

int32_t RoundEven(double v) { return int32_t(std::nearbyint(v)); }

const TColor kRed = 0x0000FF;  // TColor: red in the low byte

}  // namespace

// A 90 degree turn is counterclockwise: 3x2 becomes 2x3, and target (x, y) reads source (2 - y,
// x), so target (0,2) reads source (0,0).
TEST(PixaProcRotate, QuarterTurnWithAntialiasIsExact) {
    TIEBitmap b(3, 2, ie24RGB);
    Pattern(b);
    TIEBitmap src;
    src.Assign(&b);
    auto proc = TPixaProc::CreateFromBitmap(&b);
    proc->Rotate(90, true, 0, -1);
    ASSERT_EQ(b.GetWidth(), 2);
    ASSERT_EQ(b.GetHeight(), 3);
    // The first row is the last column of the source read top to bottom.
    EXPECT_EQ(b.GetPixel24(0, 0), src.GetPixel24(2, 0));
    EXPECT_EQ(b.GetPixel24(1, 0), src.GetPixel24(2, 1));
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 2; ++x) EXPECT_EQ(b.GetPixel24(x, y), src.GetPixel24(2 - y, x));
}

// -450 reduces to -90, a clockwise quarter turn: 5x3 becomes 3x5, and target (x, y) reads source
// (y, 2 - x), so target (2,0) reads source (0,0).
TEST(PixaProcRotate, MinusFourHundredFiftyIsAQuarterTurnClockwise) {
    TIEBitmap b(5, 3, ie24RGB);
    Pattern(b);
    TIEBitmap src;
    src.Assign(&b);
    auto proc = TPixaProc::CreateFromBitmap(&b);
    proc->Rotate(-450, true, 0, -1);
    ASSERT_EQ(b.GetWidth(), 3);
    ASSERT_EQ(b.GetHeight(), 5);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(b.GetPixel24(x, y), src.GetPixel24(y, 2 - x));
}

// For each engine, a uniformly coloured 40x24 image is turned 30 degrees. The size is recomputed
// from that engine's geometry, the four corners must show the background and a 7x7 centre block
// must keep the colour.
TEST(PixaProcRotate, ThirtyDegreesEachEngineSizeCornersAndCentre) {
    const TIERGBPixel colour = MakeRGBPixel(201, 77, 13), red = MakeRGBPixel(255, 0, 0);
    const int32_t w = 40, h = 24;
    const double q = 30 * std::numbers::pi / 180;
    struct {
        bool antialias;
        uint8_t mode;
    } cases[] = {{true, 0}, {true, 1}, {true, 2}, {false, 0}};
    for (const auto& c : cases) {
        TIEBitmap b(w, h, ie24RGB);
        FillColour(b, colour);
        auto proc = TPixaProc::CreateFromBitmap(&b);
        proc->Rotate(30, c.antialias, c.mode, kRed);
        int32_t ew, eh;
        if (!c.antialias) {
            // Plain engine, the turned rectangle's bounding box: cos·40 + sin·24 = 34.64 + 12 → 47
            // wide, and 20 + 20.78 → 41 high.
            ew = RoundEven(std::fabs(std::cos(q) * w) + std::fabs(std::sin(q) * h));
            eh = RoundEven(std::fabs(w * std::sin(q)) + std::fabs(h * std::cos(q)));
        } else if (c.mode == 0) {
            // Mode 0 widens by tan(q/2) and heightens by sin(q), as in a rotation by shears. Here
            // w1 = round(47.43) = 47, dy = round(3.5) = 4, h2a = round(48.5) = 48 and dx =
            // round(5.36) = 5, which gives a height of 40 and a width of round(48.72) = 49; the
            // halves show why even rounding matters.
            const double t = std::tan(q / 2), s = std::sin(q);
            const int32_t w1 = RoundEven(h * t + w + 1), dy = RoundEven((w1 - w) * s);
            const int32_t h2a = RoundEven(s * w1 + h + 1), dx = RoundEven(t * (h2a - h - dy));
            eh = h2a - 2 * dy;
            ew = RoundEven(t * eh + w1 + 1 - 2 * dx);
        } else {  // from the picture with a 3-pixel margin, less the margin
            // 14.5 + 38.97 → 53, less 6, gives 47 wide; 25.11 + 22.5 → 48, less 6, gives 42 high.
            ew = RoundEven(std::sin(q) * (h + 5) + std::cos(q) * (w + 5)) - 6;
            eh = RoundEven(std::cos(q) * (h + 5) + std::sin(q) * (w + 5)) - 6;
        }
        ASSERT_EQ(b.GetWidth(), ew) << int(c.mode) << c.antialias;
        ASSERT_EQ(b.GetHeight(), eh) << int(c.mode) << c.antialias;
        // Each corner falls outside the turned picture and shows the red background.
        for (auto [x, y] : {std::pair{0, 0}, {ew - 1, 0}, {0, eh - 1}, {ew - 1, eh - 1}})
            EXPECT_EQ(b.GetPixel24(x, y), red) << int(c.mode) << " corner " << x << "," << y;
        for (int32_t y = eh / 2 - 3; y <= eh / 2 + 3; ++y)
            for (int32_t x = ew / 2 - 3; x <= ew / 2 + 3; ++x)
                ASSERT_EQ(b.GetPixel24(x, y), colour) << int(c.mode) << " at " << x << "," << y;
    }
}

TEST(PixaProcRotate, BilinearFollowsTheTurnedGeometry) {
    // A picture whose value grows by 10 a column: bilinear sampling of it is exact, so
    // each turned pixel must show the column its centre came from (counterclockwise).
    const int32_t w = 20, h = 12;
    TIEBitmap b(w, h, ie24RGB);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) b.SetPixel24(x, y, MakeRGBPixel(uint8_t(10 * x + 20), 0, 0));
    auto proc = TPixaProc::CreateFromBitmap(&b);
    proc->Rotate(30, true, 1, 0);
    const double q = 30 * std::numbers::pi / 180;
    // The result is the trimmed frame, so 6 is added back to get the frame the rotation worked in.
    const int32_t fw = b.GetWidth() + 6, fh = b.GetHeight() + 6;  // before the margin is cut
    const double cdx = (fw - 1) / 2.0, cdy = (fh - 1) / 2.0, csx = (w + 5) / 2.0, csy = (h + 5) / 2.0;
    int checked = 0;
    for (int32_t y = 0; y < b.GetHeight(); ++y)
        for (int32_t x = 0; x < b.GetWidth(); ++x) {
            // Takes the pixel's offset from the frame centre, turns it back into source
            // coordinates and removes the 3-pixel margin.
            const double dx = x + 3 - cdx, dy = y + 3 - cdy;
            const double sx = dx * std::cos(q) + csx - dy * std::sin(q) - 3;
            const double sy = dx * std::sin(q) + csy + dy * std::cos(q) - 3;
            // Skips points within half a pixel of the edge, where the sample would mix in the
            // background.
            if (sx < 0.5 || sy < 0.5 || sx > w - 1.5 || sy > h - 1.5) continue;
            // Red grows by 10 per column from 20, so an exact sample gives 10·sx + 20, within one
            // level.
            EXPECT_NEAR(b.GetPixel24(x, y).r, 10 * sx + 20, 1.0) << x << "," << y;
            ++checked;
        }
    // At least 101 interior pixels must have been compared.
    EXPECT_GT(checked, 100);
}

// A black 1-bit image stays 1-bit after a 30 degree turn. Its uncovered corner is white only for a
// pure white background; yellow (0x00FFFF) still gives black, and the centre stays black.
TEST(PixaProcRotate, OneBitCornersFollowTheBackground) {
    struct {
        TColor background;
        bool white;
    } cases[] = {{0xFFFFFF, true}, {0x000000, false}, {0x00FFFF, false}};
    for (const auto& c : cases) {
        TIEBitmap b(16, 8, ie1g);
        b.Fill(0);
        auto proc = TPixaProc::CreateFromBitmap(&b);
        proc->Rotate(30, true, 0, c.background);
        ASSERT_EQ(b.GetPixelFormat(), ie1g);
        const auto* top = static_cast<const uint8_t*>(b.GetScanline(0));
        // Bit 7 of a row's first byte is pixel 0.
        EXPECT_EQ((top[0] & 0x80) != 0, c.white) << std::hex << c.background;
        const int32_t x = b.GetWidth() / 2, y = b.GetHeight() / 2;
        // Byte x / 8 and bit 7 - x % 8 hold the centre pixel.
        EXPECT_EQ(static_cast<const uint8_t*>(b.GetScanline(y))[x >> 3] & (0x80 >> (x & 7)), 0);
    }
}

// Palette image: entry 5 survives, the background 9 acts as a palette index for the corners, and
// the alpha plane turns with the image, transparent where uncovered.
TEST(PixaProcRotate, PaletteKeptAndAlphaCornersTransparent) {
    TIEBitmap b(12, 8, ie8p);
    b.Fill(5);
    b.SetPaletteColor(5, MakeRGBPixel(1, 2, 3));
    b.SetPaletteColor(9, MakeRGBPixel(4, 5, 6));
    // A fully opaque start shows that the uncovered corners become transparent.
    b.GetAlphaBitmap()->Fill(255);
    auto proc = TPixaProc::CreateFromBitmap(&b);
    proc->Rotate(30, true, 0, 9);  // ie8p takes the plain engine
    EXPECT_EQ(b.GetPaletteColor(5), MakeRGBPixel(1, 2, 3));
    EXPECT_EQ(b.GetPixel8(0, 0), 9);
    EXPECT_EQ(b.GetPixel8(b.GetWidth() / 2, b.GetHeight() / 2), 5);
    ASSERT_TRUE(b.HasAlphaBitmap());
    EXPECT_EQ(b.GetAlphaBitmap()->GetWidth(), b.GetWidth());
    EXPECT_EQ(b.GetAlpha(0, 0), 0);
    EXPECT_EQ(b.GetAlpha(b.GetWidth() / 2, b.GetHeight() / 2), 255);
}

// Each engine must leave a turned 1x1 image at least one pixel wide and high; the image is
// re-allocated before each pass because a turn may grow it.
TEST(PixaProcRotate, TinyEmptyAndZeroAngle) {
    TIEBitmap one(1, 1, ie24RGB);
    one.SetPixel24(0, 0, MakeRGBPixel(9, 8, 7));
    auto proc = TPixaProc::CreateFromBitmap(&one);
    for (uint8_t mode : {0, 1, 2}) {
        one.Allocate(1, 1, ie24RGB);
        one.SetPixel24(0, 0, MakeRGBPixel(9, 8, 7));
        proc->Rotate(30, true, mode, 0);
        EXPECT_GE(one.GetWidth(), 1);
        EXPECT_GE(one.GetHeight(), 1);
    }
    one.Allocate(1, 1, ie24RGB);
    // A plain quarter turn keeps 1x1 one pixel wide.
    proc->Rotate(90, false, 0, 0);
    EXPECT_EQ(one.GetWidth(), 1);
    // On an empty image, each rotate and crop leaves it empty.
    TIEBitmap empty;
    auto p2 = TPixaProc::CreateFromBitmap(&empty);
    p2->Rotate(30, true, 0, 0);
    p2->Rotate(30, true, 1, 0);
    p2->Rotate(30, false, 0, 0);
    p2->Crop(0, 0, 3, 3);
    p2->CropTransparent();
    EXPECT_TRUE(empty.IsEmpty());
    TIEBitmap b(4, 4, ie24RGB);
    Pattern(b);
    const TState before = Capture(b);
    auto p3 = TPixaProc::CreateFromBitmap(&b);
    // Zero degrees leaves every byte as it was.
    p3->Rotate(0, true, 0, 0);
    EXPECT_EQ(Capture(b), before);
}

TEST(PixaProcFlip, BothDirections) {
    TIEBitmap b(5, 3, ie24RGB);
    Pattern(b);
    TIEBitmap src;
    src.Assign(&b);
    auto proc = TPixaProc::CreateFromBitmap(&b);
    // Flip(0) mirrors left to right, so column x takes column 4 - x; a second Flip(0) restores the
    // image before Flip(1) mirrors top to bottom, so row y takes row 2 - y.
    proc->Flip(0);
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(b.GetPixel24(x, 1), src.GetPixel24(4 - x, 1));
    proc->Flip(0);
    proc->Flip(1);
    for (int32_t y = 0; y < 3; ++y) EXPECT_EQ(b.GetPixel24(2, y), src.GetPixel24(2, 2 - y));
}

// Crop corners are inclusive, so (2,1)-(5,3) keeps 4x3. Parts outside the image are clipped;
// reversed, fully outside or whole-image rectangles change nothing and store no undo entry.
TEST(PixaProcCrop, RectanglesInsideOutsideAndReversed) {
    TIEBitmap src(8, 6, ie24RGB);
    Pattern(src);
    struct {
        int32_t x1, y1, x2, y2;
        int32_t l, t, w, h;  // the kept rectangle; w 0 keeps the image as it is
    } cases[] = {
        {2, 1, 5, 3, 2, 1, 4, 3},    // inside
        {3, 3, 3, 3, 3, 3, 1, 1},    // one pixel
        {-2, -1, 3, 2, 0, 0, 4, 3},  // over the top-left edge: cut to the image
        {6, 4, 20, 20, 6, 4, 2, 2},  // over the bottom-right edge
        {5, 1, 4, 3, 0, 0, 0, 0},    // reversed (zero area): nothing
        {9, 7, 12, 9, 0, 0, 0, 0},   // wholly outside: nothing
        {0, 0, 7, 5, 0, 0, 0, 0},    // the whole image: nothing
    };
    for (const auto& c : cases) {
        TIEBitmap b;
        b.Assign(&src);
        TPixaProc proc(true);
        proc.SetAttachedIEBitmap(&b);
        proc.Crop(c.x1, c.y1, c.x2, c.y2);
        // w = 0 marks the cases that must change nothing.
        if (c.w == 0) {
            EXPECT_EQ(Capture(b), Capture(src)) << c.x1 << "," << c.y1;
            EXPECT_EQ(proc.GetUndoCount(), 0) << c.x1 << "," << c.y1;
            continue;
        }
        ASSERT_EQ(b.GetWidth(), c.w);
        ASSERT_EQ(b.GetHeight(), c.h);
        for (int32_t y = 0; y < c.h; ++y)
            for (int32_t x = 0; x < c.w; ++x) EXPECT_EQ(b.GetPixel24(x, y), src.GetPixel24(c.l + x, c.t + y));
        // The caption records the requested coordinates, not the clipped ones, for example "Crop
        // -2, -1, 3, 2".
        EXPECT_EQ(proc.GetUndoCaption(0),
                  "Crop " + std::to_string(c.x1) + ", " + std::to_string(c.y1) + ", " + std::to_string(c.x2) + ", " +
                      std::to_string(c.y2));
    }
}

TEST(PixaProcCrop, TransparentBordersAndAlphaCut) {
    TIEBitmap b(8, 6, ie8g);
    Pattern(b);
    TIEBitmap src;
    src.Assign(&b);
    auto proc = TPixaProc::CreateFromBitmap(&b);
    // CropTransparent keeps the bounding box of non-zero alpha, and without an alpha plane that
    // box is the whole image.
    proc->CropTransparent();  // no alpha channel: the whole image
    EXPECT_EQ(Capture(b), Capture(src));
    TIEBitmap* a = b.GetAlphaBitmap();
    a->Fill(0);
    int32_t l, t, r, bo;
    GetAlphaBounds(&b, l, t, r, bo);
    // A fully transparent plane gives an empty box with left and top past the image (8, 6) and
    // right and bottom -1.
    EXPECT_EQ((std::vector<int32_t>{l, t, r, bo}), (std::vector<int32_t>{8, 6, -1, -1}));
    proc->CropTransparent();  // everything transparent: nothing to keep, nothing changes
    EXPECT_EQ(b.GetWidth(), 8);
    // Non-zero alpha at (2,1) and (5,3) gives the box 2..5 by 1..3, 4x3, so old (2,1) becomes
    // (0,0) and old (5,3) becomes (3,2).
    a->SetPixel8(2, 1, 7);
    a->SetPixel8(5, 3, 200);
    proc->CropTransparent();
    ASSERT_EQ(b.GetWidth(), 4);
    ASSERT_EQ(b.GetHeight(), 3);
    EXPECT_EQ(b.GetPixel8(0, 0), src.GetPixel8(2, 1));
    EXPECT_EQ(b.GetAlpha(0, 0), 7);
    EXPECT_EQ(b.GetAlpha(3, 2), 200);
    EXPECT_EQ(b.GetAlpha(1, 1), 0);
}

// Each operation must change the picture and show the listed caption, with angles printed to two
// decimals; Undo(true) must then restore it and Redo repeat it exactly, alpha included.
TEST(PixaProcRotate, EveryOperationUndoesAndRedoesByteForByte) {
    struct TOp {
        const char* caption;
        std::function<void(TPixaProc&)> run;
    } ops[] = {
        {"Rotate 30.00", [](TPixaProc& p) { p.Rotate(30, true, 0, kRed); }},
        {"Rotate -12.50", [](TPixaProc& p) { p.Rotate(-12.5, true, 1, kRed); }},
        {"Rotate 33.00", [](TPixaProc& p) { p.Rotate(33, true, 2, kRed); }},
        {"Rotate 90.00", [](TPixaProc& p) { p.Rotate(90, false, 0, -1); }},
        {"Rotate 200.00", [](TPixaProc& p) { p.Rotate(200, false, 0, -1); }},
        {"Flip horizontal", [](TPixaProc& p) { p.Flip(0); }},
        {"Crop 1, 1, 4, 3", [](TPixaProc& p) { p.Crop(1, 1, 4, 3); }},
    };
    for (auto& op : ops) {
        TIEBitmap b(9, 5, ie24RGB);
        Pattern(b);
        // An opaque plane with one partly transparent pixel makes the alpha bytes non-uniform.
        b.GetAlphaBitmap()->Fill(255);
        b.GetAlphaBitmap()->SetPixel8(1, 1, 40);
        TPixaProc proc(true);
        proc.SetAttachedIEBitmap(&b);
        const TState before = Capture(b);
        op.run(proc);
        const TState after = Capture(b);
        // A picture left unchanged would make the undo check trivial, so the test requires a
        // change.
        ASSERT_NE(after, before) << op.caption;
        EXPECT_EQ(proc.GetUndoCaption(0), op.caption);
        proc.Undo(true);
        EXPECT_EQ(Capture(b), before) << op.caption;
        proc.Redo();
        EXPECT_EQ(Capture(b), after) << op.caption;
    }
}

// The same pattern, held in memory, in file storage and in a framework 24-bit TBitmap, is turned
// by each engine; all three results must have the same size and bytes.
TEST(PixaProcRotate, FileStoredAndFrameworkImagesTurnLikeMemoryOnes) {
    struct {
        bool antialias;
        uint8_t mode;
    } engines[] = {{true, 0}, {true, 1}, {true, 2}, {false, 0}};
    for (const auto& e : engines) {
        TIEBitmap mem(14, 9, ie24RGB);
        Pattern(mem);
        TIEBitmap file;
        // A threshold of zero sends the allocation to file storage, which the next line checks.
        file.MemoryThreshold = 0;
        file.Allocate(14, 9, ie24RGB);
        ASSERT_EQ(file.Location, ieFile);
        Pattern(file);
        TBitmap picture;
        picture.SetPixelFormat(pf24bit);
        picture.SetSize(14, 9);
        // The framework picture starts with the same 24-bit rows as the memory bitmap.
        for (int32_t y = 0; y < 9; ++y) std::memcpy(picture.ScanLine(y), mem.GetScanline(y), 14 * 3);

        TPixaProc onMem, onFile, onPicture;
        onMem.SetAttachedIEBitmap(&mem);
        onFile.SetAttachedIEBitmap(&file);
        onPicture.SetAttachedTImage(&picture);
        for (TPixaProc* p : {&onMem, &onFile, &onPicture}) p->Rotate(30, e.antialias, e.mode, kRed);
        EXPECT_EQ(Capture(file), Capture(mem)) << int(e.mode) << e.antialias;
        ASSERT_EQ(picture.Width(), mem.GetWidth()) << int(e.mode) << e.antialias;
        ASSERT_EQ(picture.Height(), mem.GetHeight());
        for (int32_t y = 0; y < mem.GetHeight(); ++y)
            ASSERT_EQ(std::memcmp(picture.ScanLine(y), mem.GetScanline(y), size_t(mem.GetWidth()) * 3), 0) << y;
    }
}

// For each engine, 1-bit included, reports come from the processor, never decrease, stay below 100
// until a final 100, and all come before OnFinishWork.
TEST(PixaProcRotate, ProgressClimbsToOneHundredThenFinishes) {
    struct {
        bool antialias;
        uint8_t mode;
        TIEPixelFormat format;
    } engines[] = {{true, 0, ie24RGB}, {true, 1, ie24RGB}, {false, 0, ie24RGB}, {true, 0, ie1g}};
    for (const auto& e : engines) {
        TIEBitmap b(20, 12, e.format);
        b.Fill(0);
        TPixaProc proc;
        proc.SetAttachedIEBitmap(&b);
        std::vector<int32_t> reports;
        bool finished = false;
        proc.OnProgress = [&](TObject* sender, int32_t p) {
            EXPECT_EQ(sender, &proc);
            // Fails if a report arrives after the finish event.
            EXPECT_FALSE(finished);
            reports.push_back(p);
        };
        proc.OnFinishWork = [&](TObject*) { finished = true; };
        proc.Rotate(25, e.antialias, e.mode, 0);
        ASSERT_GE(reports.size(), 2u) << int(e.mode);
        EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end())) << int(e.mode);
        EXPECT_GE(reports.front(), 0);
        EXPECT_LT(reports[reports.size() - 2], 100) << int(e.mode);
        EXPECT_EQ(reports.back(), 100);
        EXPECT_TRUE(finished);
    }
}
