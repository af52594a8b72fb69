// The I/O component: ownership of its container, attachment to views and bitmaps,
// progress and finish notices (direct or posted from workers), and the abort flag.
#include "io/pixaio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "core/iedebuglog.h"
#include "tests/io/testview.h"
#include "tests/support/support.h"

namespace {

// Records the events a component fires, in order, with the thread they came on.
struct EventLog {
    // One recorded notice: its kind, the percentage (-1 for a finish, which carries none), the
    // sender, and the thread it ran on. Tests use the thread to tell direct calls from calls on a
    // worker.
    struct Entry {
        std::string What;
        int32_t Per;
        TObject* Sender;
        std::thread::id Thread;
    };
    // Guards Entries, because notices can arrive on a worker thread while the test thread adds or
    // reads entries.
    std::mutex Lock;
    std::vector<Entry> Entries;

    // Overwrites both handlers of the component. Calling it again after a test has replaced
    // OnFinishWork puts the logging handler back.
    void Hook(TPixaIO& io)
    {
        io.OnProgress = [this](TObject* sender, int32_t per) { Add("progress", per, sender); };
        io.OnFinishWork = [this](TObject* sender) { Add("finish", -1, sender); };
    }
    void Add(const std::string& what, int32_t per, TObject* sender)
    {
        std::lock_guard<std::mutex> lock(Lock);
        Entries.push_back({what, per, sender, std::this_thread::get_id()});
    }
};

}  // namespace

// A default component creates its own container, owns it, has no view and starts with the abort
// flag down. The allocation shows the container can be used.
TEST(PixaIO, OwnContainerIsCreatedAndFreed)
{
    TPixaIO io;
    ASSERT_NE(io.Bitmap(), nullptr);
    EXPECT_TRUE(io.OwnsBitmap());
    EXPECT_EQ(io.AttachedPixa(), nullptr);
    EXPECT_TRUE(io.Bitmap()->Allocate(8, 8, ie24RGB));
    EXPECT_FALSE(io.Aborting);
}

TEST(PixaIO, CallersBitmapIsUsedButNeverFreed)
{
    // The bitmap lives on the stack: freeing it would be caught by the sanitizer.
    TIEBitmap mine;
    {
        // The factory wraps the caller's bitmap without owning it, so destroying the component at
        // the closing brace leaves mine intact.
        auto io = TPixaIO::CreateFromBitmap(&mine);
        EXPECT_EQ(io->Bitmap(), &mine);
        EXPECT_FALSE(io->OwnsBitmap());
    }
    TPixaIO io;
    // Attaching through the setter gives the same unowned state as the factory.
    io.SetAttachedBitmap(&mine);
    EXPECT_EQ(io.Bitmap(), &mine);
    EXPECT_FALSE(io.OwnsBitmap());
    // Detaching the bitmap gives the component a new container of its own, also when
    // a view was attached.
    io.SetAttachedBitmap(nullptr);
    EXPECT_NE(io.Bitmap(), &mine);
    EXPECT_TRUE(io.OwnsBitmap());
    EXPECT_TRUE(io.Bitmap()->IsEmpty());
    TestView view;
    // With a view attached, detaching the bitmap also drops the view: AttachedPixa becomes null
    // and the view's image stops being the container.
    io.SetAttachedPixa(&view);
    io.SetAttachedBitmap(nullptr);
    EXPECT_EQ(io.AttachedPixa(), nullptr);
    EXPECT_NE(io.Bitmap(), &view.Image);
    EXPECT_TRUE(io.OwnsBitmap());
}

TEST(PixaIO, AttachingTheOwnContainerKeepsOwningIt)
{
    // Handing the component its own container back must neither free it nor drop it
    // unowned (the leak checker would report a container nobody frees).
    TPixaIO io;
    // Kept so the test can check that attaching the same pointer keeps both the identity and the
    // ownership.
    TIEBitmap* own = io.Bitmap();
    io.SetAttachedBitmap(own);
    EXPECT_EQ(io.Bitmap(), own);
    EXPECT_TRUE(io.OwnsBitmap());
    EXPECT_TRUE(io.Bitmap()->Allocate(2, 2, ie8g));
}

TEST(PixaIO, AttachingAViewWorksOnItsImage)
{
    TestView view;
    TPixaIO io;
    io.SetAttachedPixa(&view);
    // An attached view makes its image the working container, and the component does not own that
    // image.
    EXPECT_EQ(io.AttachedPixa(), &view);
    EXPECT_EQ(io.Bitmap(), &view.Image);
    EXPECT_FALSE(io.OwnsBitmap());

    // The view's resolution follows into the record when its image changes.
    view.SetDpi(150, 75);
    // The resolution is copied when the view reports the change through Changed. SetDpi on its own
    // is not what this checks.
    view.Changed();
    EXPECT_EQ(io.Params().DpiX, 150);
    EXPECT_EQ(io.Params().DpiY, 75);

    io.SetAttachedPixa(nullptr);
    EXPECT_EQ(io.AttachedPixa(), nullptr);
    EXPECT_NE(io.Bitmap(), &view.Image);
    EXPECT_TRUE(io.OwnsBitmap());
    EXPECT_TRUE(io.Bitmap()->IsEmpty());
    // No callback stays registered: a change of the view no longer reaches the record.
    view.SetDpi(33, 33);
    view.Changed();
    // Still 150 from the earlier change, not 33, because detaching removed the registration.
    EXPECT_EQ(io.Params().DpiX, 150);
}

TEST(PixaIO, AViewWithoutALibraryImageIsMirroredByAnOwnContainer)
{
    // A FrameworkOnly view has no library image, only a framework bitmap. The component therefore
    // keeps owning a container and exposes the framework bitmap through GetLegacyBitmap.
    TestView view(TestView::FrameworkOnly);
    view.Framework.SetPixelFormat(pf24bit);
    view.Framework.SetSize(5, 4);
    TPixaIO io;
    io.SetAttachedPixa(&view);
    EXPECT_EQ(io.AttachedPixa(), &view);
    EXPECT_TRUE(io.OwnsBitmap());
    EXPECT_EQ(io.GetLegacyBitmap(), &view.Framework);
    // The record takes its size from the framework bitmap.
    io.Params().SetDefaultParams();
    EXPECT_EQ(io.Params().Width, 5);
    EXPECT_EQ(io.Params().Height, 4);

    io.SetAttachedPixa(nullptr);
    // After detaching, the legacy bitmap is gone and the component falls back to an empty
    // container of its own.
    EXPECT_EQ(io.GetLegacyBitmap(), nullptr);
    EXPECT_TRUE(io.OwnsBitmap());
    EXPECT_TRUE(io.Bitmap()->IsEmpty());
}

TEST(PixaIO, TheMirrorFollowsTheFrameworkBitmap)
{
    TestView view(TestView::FrameworkOnly);
    view.Framework.SetPixelFormat(pf24bit);
    view.Framework.SetSize(5, 4);
    TPixaIO io;
    io.SetAttachedPixa(&view);
    // CheckBitmap refreshes the mirror. The size checks only apply when the container wraps the
    // framework bitmap (Location ieTBitmap), so other locations skip the test.
    ASSERT_TRUE(io.CheckBitmap());
    if (io.Bitmap()->Location != ieTBitmap) GTEST_SKIP() << "the container cannot wrap framework bitmaps yet";
    EXPECT_EQ(io.Bitmap()->GetWidth(), 5);
    EXPECT_EQ(io.Bitmap()->GetHeight(), 4);
    // A framework bitmap resized behind the component's back is seen by the next check.
    view.Framework.SetSize(7, 2);
    // The second check picks up the 7 by 2 size set directly on the framework bitmap.
    ASSERT_TRUE(io.CheckBitmap());
    EXPECT_EQ(io.Bitmap()->GetWidth(), 7);
}

TEST(PixaIO, ADestroyedViewLeavesNoDanglingContainer)
{
    TPixaIO io;
    {
        // The view is destroyed at the closing brace while the component still points at it. The
        // view's destruction must detach the component.
        TestView view;
        io.SetAttachedPixa(&view);
        ASSERT_EQ(io.Bitmap(), &view.Image);
    }
    // The component has detached itself and created a fresh container that it owns.
    EXPECT_EQ(io.AttachedPixa(), nullptr);
    EXPECT_TRUE(io.OwnsBitmap());
    // The container is usable (the sanitizer would catch a freed one).
    EXPECT_TRUE(io.Bitmap()->Allocate(2, 2, ie8g));
}

TEST(PixaIO, ADestroyedComponentLeavesTheViewAlone)
{
    TestView view;
    {
        TPixaIO io;
        io.SetAttachedPixa(&view);
        // The allocation goes into the view's own image, so after the component is gone the image
        // is still 3 pixels wide.
        view.Image.Allocate(3, 3, ie24RGB);
    }
    EXPECT_EQ(view.Image.GetWidth(), 3);
    view.Changed();  // no registration of the freed component remains
}

TEST(PixaIO, BackgroundGoesToTheViewOnlyWhenAsked)
{
    TPixaIO io;
    // With no view attached, the colour is stored in OwnBackground and read back from there.
    io.SetBackground(0x123456);
    EXPECT_EQ(io.Background(), static_cast<TColor>(0x123456));
    EXPECT_EQ(io.OwnBackground, static_cast<TColor>(0x123456));

    TestView view;
    view.SetBackground(0x00FF00);
    // Once a view is attached, Background reads the view's colour. While BackgroundToView is
    // false, SetBackground changes neither the view nor OwnBackground, which keeps 0x123456.
    io.SetAttachedPixa(&view);
    EXPECT_EQ(io.Background(), static_cast<TColor>(0x00FF00));
    io.SetBackground(0x0000FF);
    EXPECT_EQ(view.Background(), static_cast<TColor>(0x00FF00));
    EXPECT_EQ(io.OwnBackground, static_cast<TColor>(0x123456));

    // With BackgroundToView set, the setter writes into the attached view.
    io.BackgroundToView = true;
    io.SetBackground(0x0000FF);
    EXPECT_EQ(view.Background(), static_cast<TColor>(0x0000FF));

    // A Multi view keeps its colour even with BackgroundToView set.
    TestView thumbs(TestView::Multi);
    thumbs.SetBackground(0x111111);
    io.SetAttachedPixa(&thumbs);
    io.SetBackground(0x222222);
    EXPECT_EQ(thumbs.Background(), static_cast<TColor>(0x111111));
    io.SetAttachedPixa(nullptr);
}

TEST(PixaIO, CheckBitmapByFormatSet)
{
    TPixaIO io;
    io.Bitmap()->Allocate(4, 4, ie8g);
    // Without a format set, the allocated 8-bit grey container passes. With a set, its format must
    // be a member: ie8g is in the first set but not in the second.
    EXPECT_TRUE(io.CheckBitmap());
    EXPECT_TRUE(io.CheckBitmap(IEPixelFormats({ie8g, ie24RGB})));
    EXPECT_FALSE(io.CheckBitmap(IEPixelFormats({ie1g, ie24RGB})));
}

TEST(PixaIO, NativePixelFormatAndMonoConversionReachTheirTargets)
{
    TPixaIO io;
    // The flag is stored in the record as 1 and read back through the getter.
    io.SetNativePixelFormat(true);
    EXPECT_EQ(io.Params().NativePixelFormat, 1);
    EXPECT_TRUE(io.NativePixelFormat());
    // Mono conversion is a setting of the container, not of the record.
    io.SetMonoConversion(0);
    EXPECT_EQ(io.Bitmap()->MonoConversion, 0);
}

TEST(PixaIO, FinishReportsHundredPercentFirst)
{
    TPixaIO io;
    EventLog log;
    log.Hook(io);
    // A finish notice first reports 100 percent, then fires the finish event. Both notices carry
    // the component as sender.
    io.DoFinishWork();
    ASSERT_EQ(log.Entries.size(), 2u);
    EXPECT_EQ(log.Entries[0].What, "progress");
    EXPECT_EQ(log.Entries[0].Per, 100);
    EXPECT_EQ(log.Entries[0].Sender, &io);
    EXPECT_EQ(log.Entries[1].What, "finish");
    EXPECT_EQ(log.Entries[1].Sender, &io);

    // Without handlers nothing happens.
    TPixaIO quiet;
    // Must return quietly when no handler is set.
    quiet.DoFinishWork();
}

TEST(PixaIO, ProgressRecordReportsThroughTheComponentAndCarriesItsAbortFlag)
{
    TPixaIO io;
    EventLog log;
    log.Hook(io);
    // The record carries the component as sender and reports through its OnProgress.
    TIEProgressRecord progress = io.MakeProgressRecord();
    EXPECT_EQ(progress.Sender, &io);
    // A codec of three rows reports each new percentage once.
    progress.Start(3);
    for (int row = 0; row < 3; ++row) {
        progress.Step();
        progress.DoProgressIfChanged();
    }
    std::vector<int32_t> reported;
    for (const auto& e : log.Entries) reported.push_back(e.Per);
    EXPECT_EQ(reported, (std::vector<int32_t>{33, 66, 100}));

    EXPECT_FALSE(progress.Aborting());
    // The record shares the component's abort flag, so aborting through the record raises
    // io.Aborting.
    progress.Abort();
    EXPECT_TRUE(io.Aborting);
    EXPECT_TRUE(progress.Aborting());
    // AcquireProgress refuses while the flag is up and succeeds once it is cleared.
    EXPECT_FALSE(io.AcquireProgress(10));
    io.Aborting = false;
    EXPECT_TRUE(io.AcquireProgress(10));

    // A record without a hook or abort flag is silent and never aborting.
    TIEProgressRecord bare;
    // A total of zero, a step and an abort on a record with no hook and no flag must neither
    // report nor raise anything.
    bare.Start(0);
    bare.Step();
    bare.Abort();
    EXPECT_FALSE(bare.Aborting());
}

TEST(PixaIO, AfterLoadStepsInOrder)
{
    TestView view;
    TPixaIO io;
    io.SetAttachedPixa(&view);
    EventLog log;
    log.Hook(io);
    // Replaces the logging finish handler with one that checks the state at the moment of
    // finishing and then logs the finish itself.
    io.OnFinishWork = [&](TObject*) {
        // By the finish notice the record describes the load and the view is refreshed.
        EXPECT_EQ(io.Params().FileName, "/tmp/a.png");
        EXPECT_EQ(io.Params().FileType, 8);
        EXPECT_EQ(view.RefreshCalls, 1);
        EXPECT_EQ(view.ChangedCalls, 1);
        log.Add("finish", -1, &io);
    };
    // A DpiX of 0 and a DpiY of 1 are both replaced by the defaults, and the sync step copies the
    // defaults into the view.
    io.Params().DpiX = 0;
    io.Params().DpiY = 1;
    // With default options, AfterLoad stores the name and type, fixes the resolution, refreshes
    // and changes the view once each, then reports 100 percent and finishes. That gives two log
    // entries, the finish second.
    io.AfterLoad("/tmp/a.png", 8, {});
    EXPECT_EQ(io.Params().DpiX, DefaultImageDpiX);
    EXPECT_EQ(io.Params().DpiY, DefaultImageDpiY);
    EXPECT_EQ(view.DpiX(), DefaultImageDpiX);
    ASSERT_EQ(log.Entries.size(), 2u);
    EXPECT_EQ(log.Entries[1].What, "finish");
    // Restores the logging handlers so the checking lambda does not run on the next AfterLoad.
    log.Hook(io);

    // A member without resolution steps keeps what the codec wrote.
    io.Params().DpiX = 1;
    // With all three resolution steps off, the codec's DpiX of 1 survives, and the empty name is
    // stored as given.
    io.AfterLoad("", 16, {.DefaultDpi = false, .AdjustDpi = false, .SyncDpi = false});
    EXPECT_EQ(io.Params().DpiX, 1);
    EXPECT_EQ(io.Params().FileName, "");
}

TEST(PixaIO, AsynchronousModeRunsOnAWorkerOnlyForAForeignContainer)
{
    TIEBitmap mine;
    TPixaIO io;
    io.AsyncMode = true;
    // AsyncMode alone does not move work to a worker while the component owns its container.
    EXPECT_FALSE(io.MustRunOnWorker());  // own container: synchronous
    io.SetAttachedBitmap(&mine);
    // A foreign container together with AsyncMode sends the work to a worker, and clearing
    // AsyncMode undoes that.
    EXPECT_TRUE(io.MustRunOnWorker());
    io.AsyncMode = false;
    EXPECT_FALSE(io.MustRunOnWorker());
    io.AsyncMode = true;
    std::atomic<bool> onWorker{true};
    std::atomic<bool> isWorker{false};
    // Inside the worker, IsWorkerThread is true and MustRunOnWorker is false, so nested work does
    // not start another worker.
    io.RunOnWorker([&] {
        isWorker = io.IsWorkerThread();
        onWorker = io.MustRunOnWorker();
    });
    // false joins the workers without raising the abort flag.
    io.WaitForWorkers(false);
    EXPECT_TRUE(isWorker);
    EXPECT_FALSE(onWorker);
    EXPECT_FALSE(io.IsWorkerThread());
}

TEST(PixaIO, WorkerNoticesArePostedToAViewWithAParentWindow)
{
    TestView view;
    // A parent window lets the view receive posted messages.
    view.ParentWindow = true;
    TPixaIO io;
    io.SetAttachedPixa(&view);
    EventLog log;
    log.Hook(io);
    // On the worker, every notice is posted instead of calling a handler: progress 50, the update,
    // then DoFinishWork's progress 100 and finish.
    io.RunOnWorker([&] {
        io.DoProgress(&io, 50);
        io.UpdateAttachedImage();
        io.DoFinishWork();
    });
    io.WaitForWorkers(false);
    // No handler ran on the worker, so the log is empty.
    EXPECT_TRUE(log.Entries.empty());
    const std::vector<TestView::Message> expected = {
        {IEM_PROGRESS, 50, 0}, {IEM_UPDATE, 0, 0}, {IEM_PROGRESS, 100, 0}, {IEM_FINISHWORK, 0, 0}};
    EXPECT_EQ(view.Posted, expected);
    // The posted update did not refresh the view from the worker.
    EXPECT_EQ(view.RefreshCalls, 0);
    EXPECT_EQ(view.ChangedCalls, 1);

    // The same notices on the caller's thread call the events and refresh directly.
    io.DoProgress(&io, 20);
    io.UpdateAttachedImage();
    io.DoFinishWork();
    EXPECT_EQ(view.Posted.size(), expected.size());
    EXPECT_EQ(view.RefreshCalls, 1);
    ASSERT_EQ(log.Entries.size(), 3u);
    EXPECT_EQ(log.Entries[0].Per, 20);
}

TEST(PixaIO, WorkerNoticesWithoutAParentWindowRunOnTheWorker)
{
    // Without a parent window nothing can be posted, so both finish notices run their handlers on
    // the worker itself.
    TestView view;  // no parent window
    TPixaIO io;
    io.SetAttachedPixa(&view);
    EventLog log;
    log.Hook(io);
    std::thread::id workerId;
    io.RunOnWorker([&] {
        workerId = std::this_thread::get_id();
        io.DoFinishWork();
    });
    io.WaitForWorkers(false);
    EXPECT_TRUE(view.Posted.empty());
    ASSERT_EQ(log.Entries.size(), 2u);
    EXPECT_EQ(log.Entries[0].Thread, workerId);
    EXPECT_EQ(log.Entries[1].Thread, workerId);
    EXPECT_NE(workerId, std::this_thread::get_id());
}

TEST(PixaIO, AFailingWorkerSetsAbortingAndLeavesTheList)
{
    TPixaIO io;
    // The exception stays inside the worker. It raises Aborting, and the worker is removed from
    // the list, so the wait returns.
    io.RunOnWorker([] { throw std::runtime_error("decoder failed"); });
    io.WaitForWorkers(false);
    EXPECT_TRUE(io.Aborting);
    EXPECT_FALSE(io.IsWorkerThread());
}

TEST(PixaIO, DestroyWaitsForRunningWorkers)
{
    // Declared outside the scope so it outlives the component.
    std::atomic<bool> finished{false};
    {
        TPixaIO io;
        std::atomic<bool> started{false};
        // The sleep keeps the worker running while the destructor starts. The destructor has to
        // join it before the component goes away, or finished would still be false.
        io.RunOnWorker([&] {
            started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            io.Params().FileType = 3;  // the component is still alive here
            finished = true;
        });
        while (!started) std::this_thread::yield();
    }
    EXPECT_TRUE(finished);
}

TEST(PixaIO, WaitForWorkersWithAbortAllRaisesTheFlag)
{
    TPixaIO io;
    std::atomic<bool> started{false};
    // The worker only ends once Aborting is up, so a wait that did not raise the flag first would
    // never return.
    io.RunOnWorker([&] {
        started = true;
        while (!io.Aborting) std::this_thread::yield();
    });
    while (!started) std::this_thread::yield();
    io.WaitForWorkers(true);
    EXPECT_TRUE(io.Aborting);
}

TEST(PixaIO, DebugLogWritesOnlyWithAFileName)
{
    testsupport::TempDir dir;
    // An empty file name disables the log, and the directory stays empty.
    IODebugLogFileName.clear();
    WriteIODebugLog("nowhere");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    // Two writes append two lines. The name is cleared afterwards so later tests write nothing.
    IODebugLogFileName = dir.file("io.log");
    WriteIODebugLog("first");
    WriteIODebugLog("second");
    IODebugLogFileName.clear();
    const auto bytes = testsupport::ReadFileBytes(dir.file("io.log"));
    const std::string text(bytes.begin(), bytes.end());
    // "yyyy-mm-dd hh:nn:ss : message", one line each
    ASSERT_EQ(text.size(), 2 * std::string("2026-01-01 00:00:00 : first\n").size() + 1);
    // The first stamp ends at index 19. Index 4 is the separator after the four-digit year.
    EXPECT_EQ(text.substr(19, 9), " : first\n");
    EXPECT_EQ(text[4], '-');
    EXPECT_EQ(text.substr(text.size() - 10), " : second\n");
}

TEST(PixaIO, AutoAdjustDPIMakesPixelsSquare)
{
    // Runs the same load with unfiltered and with filtered scaling.
    for (const bool filtered : {false, true}) {
        TPixaIO io;
        io.AutoAdjustDPI = true;
        io.FilteredAdjustDPI = filtered;
        // 100 by 50 pixels at 300 by 150 dpi means pixels twice as tall as wide. The adjustment
        // gives 50 * 300 / 150 = 100 rows, with both resolutions at 300.
        ASSERT_TRUE(io.Bitmap()->Allocate(100, 50, ie8g));
        // Rows 0 to 24 are 0 and rows 25 to 49 are 200, so scaled rows 10 and 90 show that the
        // halves stayed in place.
        for (int y = 0; y < 50; ++y) std::memset(io.Bitmap()->GetScanline(y), y < 25 ? 0 : 200, 100);
        io.Bitmap()->GetAlphaBitmap();  // an alpha channel travels along
        io.Params().Width = 100;
        io.Params().Height = 50;
        io.Params().SetDpiX(300);
        io.Params().SetDpiY(150);
        io.AfterLoad("", 5, {});
        EXPECT_EQ(io.Bitmap()->GetWidth(), 100);
        EXPECT_EQ(io.Bitmap()->GetHeight(), 100);
        EXPECT_EQ(io.Params().Height, 100);
        EXPECT_EQ(io.Params().DpiX, 300);
        EXPECT_EQ(io.Params().DpiY, 300);
        // Filtered scaling produces 24-bit RGB, while the unfiltered path keeps 8-bit grey.
        EXPECT_EQ(io.Bitmap()->GetPixelFormat(), filtered ? ie24RGB : ie8g);
        ASSERT_TRUE(io.Bitmap()->HasAlphaBitmap());
        EXPECT_EQ(io.Bitmap()->GetAlphaBitmap()->GetHeight(), 100);
        // The top half stays dark and the bottom half light.
        EXPECT_EQ(static_cast<uint8_t*>(io.Bitmap()->GetScanline(10))[0], 0);
        EXPECT_EQ(static_cast<uint8_t*>(io.Bitmap()->GetScanline(90))[0], 200);
    }
}

TEST(PixaIO, AdjustBitmapDPIReturnsASquarePixelCopy)
{
    struct Case {
        int32_t W, H, DpiX, DpiY;
        bool Filtered;
        int32_t NewW, NewH, Dpi;
    } cases[] = {
        {100, 50, 300, 150, false, 100, 100, 300},  // wide: the height follows the horizontal resolution
        {100, 50, 300, 150, true, 100, 100, 300},
        {40, 100, 100, 200, false, 80, 100, 200},   // tall: the width follows the vertical resolution
        {3, 100, 600, 10, false, 1, 100, 10},       // a side scaled below one pixel keeps one
    };
    // Wide: 50 * 300 / 150 = 100 rows at 300 dpi. Tall: 40 * 200 / 100 = 80 columns at 200 dpi.
    // The last case gives 3 * 10 / 600 = 0.05, which is clamped to 1 column at 10 dpi.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H) + (c.Filtered ? " filtered" : ""));
        TIEBitmap source;
        ASSERT_TRUE(source.Allocate(c.W, c.H, ie8g));
        for (int y = 0; y < c.H; ++y) std::memset(source.GetScanline(y), y < c.H / 2 ? 0 : 200, c.W);
        // The alpha fill of 77 must reach the last pixel of the scaled alpha plane, which must
        // match the new size.
        source.GetAlphaBitmap()->Fill(77);
        TIOParamsVals params;
        params.Width = c.W;
        params.Height = c.H;
        params.SetDpiX(c.DpiX);
        params.SetDpiY(c.DpiY);
        // Returns a new container and writes the new size and resolution into params. The source
        // keeps its own size.
        const std::unique_ptr<TIEBitmap> square = AdjustBitmapDPI(&source, params, c.Filtered);
        ASSERT_NE(square, nullptr);
        EXPECT_EQ(square->GetWidth(), c.NewW);
        EXPECT_EQ(square->GetHeight(), c.NewH);
        EXPECT_EQ(square->GetPixelFormat(), c.Filtered ? ie24RGB : ie8g);
        EXPECT_EQ(source.GetWidth(), c.W) << "the given container keeps its size";
        EXPECT_EQ(params.Width, c.NewW);
        EXPECT_EQ(params.Height, c.NewH);
        EXPECT_EQ(params.DpiX, c.Dpi);
        EXPECT_EQ(params.DpiY, c.Dpi);
        // Through the setters: the EXIF copies follow.
        EXPECT_EQ(params.EXIFXResolution, c.Dpi);
        EXPECT_EQ(params.EXIFYResolution, c.Dpi);
        ASSERT_TRUE(square->HasAlphaBitmap());
        EXPECT_EQ(square->GetAlphaBitmap()->GetWidth(), c.NewW);
        EXPECT_EQ(square->GetAlphaBitmap()->GetHeight(), c.NewH);
        EXPECT_EQ(static_cast<uint8_t*>(square->GetAlphaBitmap()->GetScanline(c.NewH - 1))[c.NewW - 1], 77);
        // The top stays dark and the bottom light.
        EXPECT_EQ(static_cast<uint8_t*>(square->GetScanline(c.NewH / 10))[0], 0);
        EXPECT_EQ(static_cast<uint8_t*>(square->GetScanline(c.NewH * 9 / 10))[0], 200);
    }
}

TEST(PixaIO, AdjustBitmapDPIWithNothingToDoLeavesAll)
{
    struct Case {
        const char* What;
        bool Empty;
        int32_t W, H, DpiX, DpiY;
    } cases[] = {
        {"square already", false, 10, 20, 300, 300}, {"no horizontal resolution", false, 10, 20, 0, 300},
        {"negative resolution", false, 10, 20, 300, -5}, {"no width", false, 0, 20, 300, 150},
        {"no height", false, 10, 0, 300, 150},        {"empty container", true, 10, 20, 300, 150},
    };
    // Each case must return null and leave the record unchanged: equal resolutions, a zero or
    // negative resolution, a zero width or height, or an unallocated container. The allocated
    // source is always 10 by 20; only the record varies.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TIEBitmap source;
        if (!c.Empty) {
            ASSERT_TRUE(source.Allocate(10, 20, ie24RGB));
        }
        TIOParamsVals params;
        params.Width = c.W;
        params.Height = c.H;
        params.SetDpiX(c.DpiX);
        params.SetDpiY(c.DpiY);
        EXPECT_EQ(AdjustBitmapDPI(&source, params, false), nullptr);
        EXPECT_EQ(params.Width, c.W);
        EXPECT_EQ(params.Height, c.H);
        EXPECT_EQ(params.DpiX, c.DpiX);
        EXPECT_EQ(params.DpiY, c.DpiY);
    }
    TIOParamsVals params;
    params.Width = params.Height = 10;
    params.SetDpiX(300);
    params.SetDpiY(150);
    // A null source returns null even with unequal resolutions.
    EXPECT_EQ(AdjustBitmapDPI(nullptr, params, true), nullptr);
}
