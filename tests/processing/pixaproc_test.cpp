/*
 * Exercises TPixaProc, attached either to a TIEBitmap or to a TIEProcView, through its undo and
 * redo lists, its pixel-format gate, the selection-bounded work frame and a few whole-image
 * operations. Capture records a bitmap's size, its format and the used bytes of each row, so two
 * states can be compared byte for byte. Pattern fills the rows with values that depend on
 * position. TFakeView counts repaint and change requests and keeps the callback that the processor
 * registers, so a test can fire that callback later. Each test builds its own bitmap and
 * processor.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/iebitmap.h"
#include "core/iemask.h"
#include "platform/rtl/sysutils.h"
#include "processing/pixaproc.h"

namespace {

// Snapshot used for equality checks: the defaulted operator== compares width, height, format and
// the packed row bytes together.
struct TState {
    int32_t w = 0, h = 0;
    TIEPixelFormat f = ieNoFormat;
    std::vector<uint8_t> bytes;
    bool operator==(const TState&) const = default;
};

TState Capture(TIEBitmap& b) {
    TState s{b.GetWidth(), b.GetHeight(), b.GetPixelFormat(), {}};
    // Only the bytes that hold pixels are counted, with bits rounded up to whole bytes, so row
    // padding never enters the comparison; for example, width 6 at 24 bits gives (144 + 7) / 8 =
    // 18 bytes.
    const size_t used = (size_t(s.w) * b.GetBitCount() + 7) / 8;
    for (int32_t y = 0; y < s.h; ++y) {
        const auto* row = static_cast<const uint8_t*>(b.GetScanline(y));
        s.bytes.insert(s.bytes.end(), row, row + used);
    }
    return s;
}

// Writes width*3 bytes per row, so it assumes 3 bytes per pixel; row 1, byte 2 gets 37 + 22 = 59,
// and larger values wrap through uint8_t.
void Pattern(TIEBitmap& b) {
    for (int32_t y = 0; y < b.GetHeight(); ++y) {
        auto* row = static_cast<uint8_t*>(b.GetScanline(y));
        for (int32_t i = 0; i < b.GetWidth() * 3; ++i) row[i] = uint8_t(y * 37 + i * 11);
    }
}

// A view stand-in with a selection mask and counters.
class TFakeView : public TIEProcView {
public:
    TIEBitmap image;
    TIEMask mask;
    // Drives HasSelection; tests flip it to choose between working on a cut-out and working on the
    // image itself.
    bool selected = false;
    TColor background = 0;
    // Count how often the processor asks the view to repaint and to report a change.
    int updates = 0, notices = 0;
    // Holds the callback the processor registers; calling it with true makes the processor detach,
    // as SelectionLimitsTheWork shows.
    std::function<void(bool)> callback;
    TIEBitmap* GetImageBitmap() override { return &image; }
    // No framework bitmap is offered, so the processor has to use GetImageBitmap.
    TBitmap* GetFrameworkBitmap() override { return nullptr; }
    TIEMask* SelectionMask() override { return &mask; }
    bool HasSelection() override { return selected; }
    TColor Background() override { return background; }
    void SetBackground(TColor v) override { background = v; }
    void Update() override { ++updates; }
    void NotifyImageChanged() override { ++notices; }
    // Keeps only the latest callback; the owner argument is ignored.
    void RegisterChangeCallback(TObject*, std::function<void(bool)> cb) override { callback = std::move(cb); }
    void UnregisterChangeCallback(TObject*) override { callback = nullptr; }
};

}  // namespace

// The same chain runs once on memory storage and once on file storage, and both must restore
// identical bytes.
TEST(PixaProcUndo, ChainUndoneAndRedoneByteForByte) {
    for (TIELocation where : {ieMemory, ieFile}) {
        SCOPED_TRACE(int(where));
        TIEBitmap img;
        // A threshold of zero pushes the pixels to file storage, while 2^40 bytes keeps them in
        // memory.
        img.MemoryThreshold = where == ieFile ? 0 : int64_t(1) << 40;
        img.Location = where;
        ASSERT_TRUE(img.Allocate(6, 4, ie24RGB));
        Pattern(img);
        TPixaProc proc(true);
        proc.SetAttachedIEBitmap(&img);
        proc.AutoUndo = true;
        proc.UndoLimit = 10;
        proc.SetBackground(RGB(10, 20, 30));
        // states[i] is the image after i operations; index 0 is the untouched pattern.
        std::vector<TState> states{Capture(img)};
        // Three auto-undone operations change the size (6x4 to 8x5, then 4x3) and then the
        // content, each pushing one entry.
        proc.ImageResize(8, 5, 0, 0, 255);
        states.push_back(Capture(img));
        proc.Resample(4, 3, rfNone);
        states.push_back(Capture(img));
        proc.Clear();
        states.push_back(Capture(img));
        // Captions are listed newest first and carry the operation's arguments; the two resize
        // captions format their numbers differently.
        ASSERT_EQ(proc.GetUndoCount(), 3);
        EXPECT_EQ(proc.GetUndoCaption(0), "Clear");
        EXPECT_EQ(proc.GetUndoCaption(1), "Resample 4, 3");
        EXPECT_EQ(proc.GetUndoCaption(2), "ImageResize 8,5");
        // Each step back gives the state before the newest remaining operation.
        for (int i = 2; i >= 0; --i) {
            // Undo(true) restores the newest remaining entry, and DropNewestUndo removes it so the
            // next pass reaches the state before; the three passes leave three redo entries, as
            // checked below.
            proc.Undo(true);
            proc.DropNewestUndo();
            EXPECT_EQ(Capture(img), states[size_t(i)]) << "undo to " << i;
        }
        EXPECT_EQ(proc.GetRedoCount(), 3);
        for (int i = 1; i <= 3; ++i) {
            // Redo replays the newest redo entry, and dropping it moves the next pass to the
            // following state.
            proc.Redo();
            proc.DropNewestRedo();
            EXPECT_EQ(Capture(img), states[size_t(i)]) << "redo to " << i;
        }
        EXPECT_FALSE(proc.CanRedo());
    }
}

// Checks how UndoLimit trims the list, how caption and source lookups behave with bad indexes, and
// when OnSaveUndo fires.
TEST(PixaProcUndo, LimitsCaptionsAndEvents) {
    TIEBitmap img(4, 4, ie24RGB);
    Pattern(img);
    TPixaProc proc;
    proc.SetAttachedIEBitmap(&img);
    int fired = 0;
    TIEUndoSource lastSource = ieuUnknown;
    // Records every save attempt, including those that store nothing.
    proc.OnSaveUndo = [&](TObject*, TIEUndoSource s) {
        ++fired;
        lastSource = s;
    };
    // Limit 1: two operations leave the state before the second.
    proc.AutoUndo = true;
    proc.SetBackground(RGB(1, 1, 1));
    // With the default limit of one, the second Clear pushes out the first entry, leaving one that
    // holds the picture after the first Clear.
    proc.Clear();
    const TState afterFirst = Capture(img);
    proc.SetBackground(RGB(2, 2, 2));
    proc.Clear();
    ASSERT_EQ(proc.GetUndoCount(), 1);
    // Plain Undo restores the entry but keeps it in the list.
    proc.Undo();
    EXPECT_EQ(Capture(img), afterFirst);
    EXPECT_EQ(proc.GetUndoCount(), 1);  // restoring keeps the entry
    // One event for each Clear.
    EXPECT_EQ(fired, 2);

    // Limit 2 keeps the two newest, captions newest first, sources oldest first.
    proc.ClearUndo();
    proc.UndoLimit = 2;
    // Three saves under limit 2: "a" is dropped.
    proc.SaveUndoCaptioned("a");
    proc.SaveUndoCaptioned("b");
    proc.SaveUndoCaptioned("c");
    EXPECT_EQ(proc.GetUndoCount(), 2);
    EXPECT_EQ(proc.GetUndoCaption(0), "c");
    EXPECT_EQ(proc.GetUndoCaption(1), "b");
    // An index past the end gives an empty caption instead of throwing.
    EXPECT_EQ(proc.GetUndoCaption(2), "");
    EXPECT_EQ(proc.GetUndoSource(0), ieuImage);
    // An out-of-range source index gives ieuUnknown.
    EXPECT_EQ(proc.GetUndoSource(5), ieuUnknown);
    proc.DeleteUndoAt(0);
    EXPECT_EQ(proc.GetUndoCaption(0), "b");
    // Negative indexes throw EListError, while an index past the end is ignored.
    EXPECT_THROW(proc.UndoAt(-1), EListError);
    EXPECT_THROW(proc.DeleteUndoAt(-1), EListError);
    proc.UndoAt(7);  // beyond the list: nothing

    // Limit 0: no entry and no event.
    fired = 0;
    proc.ClearUndo();
    proc.UndoLimit = 0;
    // Limit 0 suppresses both the entry and the event.
    proc.SaveUndo(ieuImage);
    proc.SaveUndoCaptioned("x");
    EXPECT_EQ(proc.GetUndoCount(), 0);
    EXPECT_EQ(fired, 0);

    // Sources that need a view, and images below 2 by 2, make no entry but fire.
    proc.UndoLimit = 1;
    // ieuSelection needs a view, which this processor lacks, so nothing is stored but the event
    // still reports the source.
    proc.SaveUndo(ieuSelection);
    EXPECT_EQ(lastSource, ieuSelection);
    // A 1x1 image is below the 2x2 minimum, so the save fires but stores nothing; fired reaches 2
    // from this save and the selection save.
    TIEBitmap tiny(1, 1, ie24RGB);
    proc.SetAttachedIEBitmap(&tiny);
    proc.SaveUndo(ieuImage);
    EXPECT_EQ(proc.GetUndoCount(), 0);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(lastSource, ieuImage);
}

// Table-driven check of PrepareImage: with AutoConvertFormat on, a format outside the allowed set
// is converted; with it off, the call fails and the image stays as it is.
TEST(PixaProcFrame, FormatGate) {
    struct Case {
        TIEPixelFormat from;
        TIEPixelFormatSet allowed;
        bool autoConvert;
        bool ok;
        TIEPixelFormat result;
    };
    // An allowed set of 0 is empty and accepts the current format unchanged, as the third row
    // shows.
    const Case cases[] = {
        {ie1g, IEFormats({ie24RGB, ie8g}), true, true, ie8g},
        {ie1g, IEFormats({ie24RGB, ie8g}), false, false, ie1g},
        {ie24RGB, 0, false, true, ie24RGB},
        {ie24RGB, IEFormats({ie8g, ie16g}), true, true, ie16g},
        // Not in the image's row: the highest format of the set.
        {ie1g, IEFormats({ieCIELab, ie8p}), true, true, ieCIELab},
    };
    for (const Case& c : cases) {
        TIEBitmap img(3, 3, c.from);
        TPixaProc proc;
        proc.SetAttachedIEBitmap(&img);
        proc.AutoConvertFormat = c.autoConvert;
        EXPECT_EQ(proc.PrepareImage(c.allowed), c.ok) << int(c.from);
        EXPECT_EQ(img.GetPixelFormat(), c.result) << int(c.from);
    }
    // With neither an attached bitmap nor a work image there is nothing to prepare, so
    // PrepareImage fails.
    TPixaProc none;
    none.SetAttachedIEBitmap(nullptr);
    none.SetWorkImage(nullptr);
    EXPECT_FALSE(none.PrepareImage(0));
}

// A triangular mask in an 8x8 grey image: BeginProcess hands out a separate 4x4 bitmap for the
// mask's box 2..5, and EndProcess writes it back only where the mask is set.
TEST(PixaProcFrame, SelectionLimitsTheWork) {
    TFakeView view;
    view.image.Allocate(8, 8, ie8g);
    for (int32_t y = 0; y < 8; ++y) std::memset(view.image.GetScanline(y), 10, 8);
    view.mask.Allocate(8, 8, 1);
    TPoint tri[] = {{2, 2}, {6, 2}, {2, 6}};  // x + y < 8 inside the box 2..5
    view.mask.FillPolygons(1, tri, 3);
    view.selected = true;
    TPixaProc proc;
    proc.SetAttachedPixa(&view);
    // Attaching a view registers the change callback.
    EXPECT_TRUE(view.callback != nullptr);
    TIEBitmap* work = nullptr;
    TIEMask* mask = nullptr;
    int32_t x1, y1, x2, y2;
    std::unique_ptr<TIEBitmap> owned;
    // owned receives the cut-out so that it lives until EndProcess; x2 equals the work width here
    // and in the whole-image case below.
    ASSERT_TRUE(proc.BeginProcess(IEFormats({ie8g}), "op", work, mask, x1, y1, x2, y2, owned));
    ASSERT_NE(work, &view.image);
    EXPECT_EQ(work->GetWidth(), 4);
    EXPECT_EQ(x2, 4);
    // Paints the whole work bitmap; the mask decides which of these pixels reach the view.
    for (int32_t y = 0; y < 4; ++y) std::memset(work->GetScanline(y), 200, 4);
    proc.EndProcess(work, mask, owned);
    // Inside the triangle (x, y >= 2 and x + y < 8) pixels become 200, and the rest, box included,
    // stay 10; for example, (5,2) changes but (5,3) does not.
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            const bool sel = x >= 2 && y >= 2 && x + y < 8;
            EXPECT_EQ(static_cast<uint8_t*>(view.image.GetScanline(y))[x], sel ? 200 : 10) << x << "," << y;
        }
    // One repaint and one change notice for the finished process.
    EXPECT_EQ(view.updates, 1);
    EXPECT_EQ(view.notices, 1);
    // Without an active selection the image itself is the work image.
    view.selected = false;
    ASSERT_TRUE(proc.BeginProcess(0, "op", work, mask, x1, y1, x2, y2, owned));
    EXPECT_EQ(work, &view.image);
    EXPECT_EQ(x2, 8);
    proc.EndProcess(work, mask, owned);
    // The background goes through the view; a destroyed view detaches.
    proc.SetBackground(RGB(1, 2, 3));
    EXPECT_EQ(view.background, RGB(1, 2, 3));
    // Firing the stored callback with true detaches the processor, so GetImage no longer returns
    // the view's image.
    view.callback(true);
    EXPECT_EQ(proc.AttachedPixa(), nullptr);
    EXPECT_NE(proc.GetImage(), &view.image);
}

TEST(PixaProcCanvas, ResampleClearAndFinishOrder) {
    TIEBitmap img(40, 10, ie24RGB);
    Pattern(img);
    TPixaProc proc(true);
    proc.SetAttachedIEBitmap(&img);
    proc.AutoUndo = true;
    std::vector<std::string> events;
    proc.OnProgress = [&](TObject*, int32_t p) {
        if (p == 100) events.push_back("100");
    };
    proc.OnFinishWork = [&](TObject*) { events.push_back("finish"); };
    // A width of -1 follows the aspect ratio: 40x10 at height 20 becomes 80x20. Progress reaches
    // 100 just before OnFinishWork.
    proc.Resample(-1, 20, rfNone);
    EXPECT_EQ(img.GetWidth(), 80);
    EXPECT_EQ(img.GetHeight(), 20);
    EXPECT_EQ(proc.GetUndoCaption(0), "Resample -1, 20");
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], "100");
    EXPECT_EQ(events.back(), "finish");
    TIEBitmap dest;
    // A width of 0 keeps the current 80 while the height becomes 5, unlike -1 above.
    proc.ResampleTo(&dest, 0, 5, rfNone);
    EXPECT_EQ(dest.GetWidth(), 80);
    EXPECT_EQ(dest.GetHeight(), 5);
    proc.SetBackground(RGB(10, 20, 30));
    // RGB(10, 20, 30) keeps red in the low byte, but pixels are stored blue first, so byte 0 must
    // be 30 and byte 2 must be 10.
    proc.Clear();
    for (int32_t y = 0; y < img.GetHeight(); ++y) {
        const auto* row = static_cast<uint8_t*>(img.GetScanline(y));
        for (int32_t x = 0; x < img.GetWidth(); ++x) ASSERT_EQ(row[x * 3] + 256 * row[x * 3 + 2], 30 + 256 * 10);
    }
}

// On a processor with nothing attached, each operation returns quietly and leaves nothing to undo.
TEST(PixaProcBadInput, EmptyImagesDoNothing) {
    TPixaProc proc(true);
    proc.Resample(10, 10, rfNone);
    proc.Resample(-1, -1, rfNone);
    proc.ImageResize(5, 5, 0, 0, 255);
    proc.ImageResize(0, 5, 0, 0, 255);
    TIEBitmap dest;
    proc.ResampleTo(&dest, 4, 4, rfNone);
    proc.ResampleTo(nullptr, 4, 4, rfNone);
    proc.Clear();
    proc.Undo(true);
    proc.Redo();
    EXPECT_FALSE(proc.CanUndo());
    // A 1x1 image is still resampled to 3x3, although it is too small for an undo entry.
    TIEBitmap one(1, 1, ie24RGB);
    proc.SetAttachedIEBitmap(&one);
    proc.Resample(3, 3, rfNone);
    EXPECT_EQ(one.GetWidth(), 3);
}
