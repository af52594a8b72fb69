#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/iebitmap.h"
#include "core/iemask.h"
#include "processing/pixaproc.h"
#include "tests/processing/blur_reference.h"

namespace {

using blurref::Plane;

// A view stand-in with a selection mask.
class TSelectionView : public TIEProcView {
public:
    TIEBitmap image;
    TIEMask mask;
    bool selected = false;
    TIEBitmap* GetImageBitmap() override { return &image; }
    TBitmap* GetFrameworkBitmap() override { return nullptr; }
    TIEMask* SelectionMask() override { return &mask; }
    bool HasSelection() override { return selected; }
    TColor Background() override { return 0; }
    void SetBackground(TColor) override {}
    void Update() override {}
    void NotifyImageChanged() override {}
    void RegisterChangeCallback(TObject*, std::function<void(bool)>) override {}
    void UnregisterChangeCallback(TObject*) override {}
};

const int32_t kLowPass2[10] = {1, 2, 1, 2, 4, 2, 1, 2, 1, 16};

}  // namespace

// The filter runs inside the frame: one undo entry of the picture before, 100 % and the
// finish event at the end, undo brings the picture back.
TEST(PixaProcFilters, PredefinedFilterWithUndo) {
    TPixaProc proc(true);
    TIEBitmap* image = proc.GetImage();
    ASSERT_TRUE(image->Allocate(7, 5, ie8g));
    blurref::Jumble(*image, 8);
    const Plane before = blurref::Read(*image);
    std::vector<int32_t> progress;
    int32_t finished = 0;
    proc.OnProgress = [&](TObject*, int32_t per) { progress.push_back(per); };
    proc.OnFinishWork = [&](TObject*) { ++finished; };

    proc.ApplyPredefinedFilter(8);
    EXPECT_EQ(blurref::Read(*image), blurref::Convolve(before, kLowPass2, 0, 0, 7, 5));
    EXPECT_EQ(progress, std::vector<int32_t>{100});
    EXPECT_EQ(finished, 1);
    ASSERT_EQ(proc.GetUndoCount(), 1);
    EXPECT_EQ(proc.GetUndoCaption(0), "Convolve");
    proc.Undo();
    EXPECT_EQ(blurref::Read(*image), before);

    // An index outside the nine does nothing at all.
    proc.ClearUndo();
    proc.ApplyPredefinedFilter(9);
    proc.ApplyPredefinedFilter(-1);
    EXPECT_EQ(blurref::Read(*image), before);
    EXPECT_EQ(proc.GetUndoCount(), 0);
    EXPECT_EQ(finished, 1);
}

// A 24-bit picture is convolved channel by channel; a 1-bit one is first converted to
// grey, and left alone when automatic conversion is off.
TEST(PixaProcFilters, ConvolveFormats) {
    TIEBitmap rgb(6, 4, ie24RGB);
    blurref::Jumble(rgb, 12);
    const Plane colours = blurref::Read(rgb);
    auto proc = TPixaProc::CreateFromBitmap(&rgb);
    proc->Convolve({1, 2, 1, 2, 4, 2, 1, 2, 1, 16});
    EXPECT_EQ(blurref::Read(rgb), blurref::Convolve(colours, kLowPass2, 0, 0, 6, 4));

    TIEBitmap mono(9, 3, ie1g);
    mono.Fill(0);
    mono.SetPixel8(0, 0, 0x80);  // the top-left pixel white
    proc->SetAttachedIEBitmap(&mono);
    proc->AutoConvertFormat = false;
    proc->ApplyPredefinedFilter(1);
    EXPECT_EQ(mono.GetPixelFormat(), ie1g);
    proc->AutoConvertFormat = true;
    proc->ApplyPredefinedFilter(1);
    ASSERT_EQ(mono.GetPixelFormat(), ie8g);
    EXPECT_EQ(mono.GetPixel8(0, 0), 4 * 255 / 9);  // the corner sees itself four times
    EXPECT_EQ(mono.GetPixel8(1, 1), 255 / 9);
    EXPECT_EQ(mono.GetPixel8(2, 2), 0);
}

// With a selection, the blur works on the box and only selected pixels change.
TEST(PixaProcFilters, GaussianBlurInsideSelection) {
    TSelectionView view;
    ASSERT_TRUE(view.image.Allocate(8, 8, ie24RGB));
    blurref::Jumble(view.image, 30);
    const Plane before = blurref::Read(view.image);
    view.mask.Allocate(8, 8, 1);
    TPoint tri[] = {{2, 2}, {6, 2}, {2, 6}};  // x + y < 8 inside the box 2..5
    view.mask.FillPolygons(1, tri, 3);
    view.selected = true;
    TPixaProc proc(true);
    proc.SetAttachedPixa(&view);
    int32_t reports = 0;
    proc.OnProgress = [&](TObject* sender, int32_t) {
        EXPECT_EQ(sender, &proc);
        ++reports;
    };
    proc.GaussianBlur(1.2);
    EXPECT_EQ(reports, 4 + 4 + 1);
    EXPECT_EQ(proc.GetUndoCaption(0), "GaussianBlur 1.20");

    Plane box{4, 4, 3, {}};
    for (int32_t y = 2; y < 6; ++y)
        for (int32_t x = 2; x < 6; ++x)
            for (int32_t c = 0; c < 3; ++c) box.px.push_back(before.at(x, y, c));
    blurref::Blur(box, 1.2);
    const Plane after = blurref::Read(view.image);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            for (int32_t c = 0; c < 3; ++c) {
                const bool sel = x >= 2 && y >= 2 && x + y < 8;
                EXPECT_EQ(after.at(x, y, c), sel ? box.at(x - 2, y - 2, c) : before.at(x, y, c)) << x << "," << y;
            }
    proc.Undo();
    EXPECT_EQ(blurref::Read(view.image), before);
}

// The shadow grows the whole picture and takes the TColor's red, green and blue; undo
// gives back the original size and pixels.
TEST(PixaProcFilters, SoftShadowAndRoundedCornersWithUndo) {
    TPixaProc proc(true);
    TIEBitmap* image = proc.GetImage();
    ASSERT_TRUE(image->Allocate(10, 8, ie24RGB));
    blurref::Jumble(*image, 2);
    const Plane before = blurref::Read(*image);

    proc.AddSoftShadow(2.0, 4, 4, true, TColor(0x00336699), 100);  // $00BBGGRR
    ASSERT_EQ(image->GetWidth(), 28);
    ASSERT_EQ(image->GetHeight(), 26);
    EXPECT_EQ(image->GetPixel24(21, 18), MakeRGBPixel(0x99, 0x66, 0x33));
    EXPECT_GT(image->GetAlpha(21, 18), 0);
    EXPECT_EQ(image->GetAlpha(12, 12), 255);
    EXPECT_EQ(proc.GetUndoCaption(0), "AddSoftShadow");
    proc.Undo();
    ASSERT_EQ(image->GetWidth(), 10);
    EXPECT_EQ(blurref::Read(*image), before);

    proc.RoundImageCorners(3, 3);
    EXPECT_EQ(image->GetAlpha(0, 0), 0);
    EXPECT_EQ(image->GetAlpha(9, 7), 0);
    EXPECT_EQ(image->GetAlpha(5, 4), 255);
    EXPECT_EQ(proc.GetUndoCaption(0), "RoundImageCorners");
    EXPECT_EQ(blurref::Read(*image), before);
}

// Every operation on an empty and on a single-pixel picture: no crash, the finish event,
// and a single pixel that keeps its value (its neighbourhood is itself).
TEST(PixaProcFilters, EmptyAndSinglePixel) {
    const std::vector<std::function<void(TPixaProc&)>> operations = {
        [](TPixaProc& p) { p.ApplyPredefinedFilter(1); },
        [](TPixaProc& p) { p.Convolve({0, 0, 0, 0, 1, 0, 0, 0, 0, 1}); },
        [](TPixaProc& p) { p.GaussianBlur(3.0); },
        [](TPixaProc& p) { p.AddSoftShadow(2.0, 3, 3, false, 0, 100); },
        [](TPixaProc& p) { p.RoundImageCorners(4, 4); },
    };
    for (size_t i = 0; i < operations.size(); ++i) {
        TPixaProc empty(true);
        operations[i](empty);
        EXPECT_TRUE(empty.GetImage()->IsEmpty()) << i;
        EXPECT_EQ(empty.GetUndoCount(), 0) << i;

        TPixaProc one(true);
        int32_t finished = 0;
        one.OnFinishWork = [&](TObject*) { ++finished; };
        ASSERT_TRUE(one.GetImage()->Allocate(1, 1, ie24RGB));
        one.GetImage()->SetPixel24(0, 0, MakeRGBPixel(200, 100, 7));
        operations[i](one);
        EXPECT_EQ(finished, 1) << i;
        EXPECT_EQ(one.GetImage()->GetWidth(), 1) << i;
        EXPECT_EQ(one.GetImage()->GetPixel24(0, 0), MakeRGBPixel(200, 100, 7)) << i;
    }
}
