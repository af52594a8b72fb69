// Asynchronous mode: loads re-run on worker threads give the synchronous result, post
// their notices in order to an attached view's queue, and the component waits for its
// workers when it goes away.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "core/iebitmap.h"
#include "core/iestreams.h"
#include "io/pixaio.h"
#include "platform/ui/messages.h"
#include "tests/io/testformat/testformat.h"
#include "tests/io/testview.h"
#include "tests/support/support.h"

namespace {

// A view in a parent window: the component posts its notices to the view's own
// window, and the test pumps that queue as the view's thread would.
class QueueView : public TestView {
public:
    QueueView() { ParentWindow = true; }
    void PostViewMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) override
    {
        TIEView::PostViewMessage(msg, wParam, lParam);
    }
    HWND Wnd() { return Handle(); }
};

// Compares size, pixel format and the first Width × 3 bytes of each row, so it assumes three-byte
// pixels and ignores row padding.
bool SameImage(TIEBitmap& a, TIEBitmap& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetPixelFormat() != b.GetPixelFormat())
        return false;
    for (int32_t y = 0; y < a.GetHeight(); ++y)
        if (std::memcmp(a.GetScanline(y), b.GetScanline(y), static_cast<size_t>(a.GetWidth()) * 3) != 0) return false;
    return true;
}

}  // namespace

TEST(Async, WorkerLoadsGiveTheSynchronousImage)
{
    RegisterTestFormat();
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.file("a.tst"), TestFormatBytes(40, 30));
    TPixaIO sync;
    sync.AsyncMode = true;  // owns its container: runs on the caller's thread
    sync.LoadFromFileByExtension(dir.file("a.tst"));
    EXPECT_FALSE(sync.Aborting);

    struct Load {
        const char* Name;
        std::function<void(TPixaIO&)> Run;
    } loads[] = {
        {"by extension", [&](TPixaIO& io) { io.LoadFromFileByExtension(dir.file("a.tst")); }},
        {"by content", [&](TPixaIO& io) { io.LoadFromFileByContent(dir.file("a.tst")); }},
        {"by code", [&](TPixaIO& io) { io.LoadFromFileFormat(dir.file("a.tst"), kTestFormat); }},
    };
    // Each entry point runs on a fresh component writing into its own target bitmap.
    for (const Load& load : loads) {
        SCOPED_TRACE(load.Name);
        TIEBitmap target;
        TPixaIO io;
        io.SetAttachedBitmap(&target);
        io.AsyncMode = true;
        std::atomic<bool> finishedOnWorker{false};
        // Records whether the finish callback runs on a worker thread; atomic because the worker
        // writes it.
        io.OnFinishWork = [&](TObject*) { finishedOnWorker = io.IsWorkerThread(); };
        load.Run(io);
        // The target, Aborting and Params are read only after this wait returns.
        io.WaitForWorkers(false);
        EXPECT_TRUE(finishedOnWorker);
        EXPECT_FALSE(io.Aborting);
        EXPECT_TRUE(SameImage(target, *sync.Bitmap()));
        EXPECT_EQ(io.Params().FileType, kTestFormat);
    }
}

TEST(Async, ProgressAndFinishArePostedInOrder)
{
    RegisterTestFormat();
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.file("a.tst"), TestFormatBytes(8, 50));
    // The view is declared outside the block so it outlives the component and its queue can be
    // read after the worker has ended.
    QueueView view;
    {
        TPixaIO io;
        io.SetAttachedPixa(&view);
        io.AsyncMode = true;
        io.OnProgress = [](TObject*, int32_t) {};
        io.OnFinishWork = [](TObject*) {};
        io.LoadFromFileByExtension(dir.file("a.tst"));
    }  // destroying the component waits for the worker
    std::vector<TMsg> got;
    // A two-argument PeekMessage removes what it returns, so this drains the queue in posting
    // order.
    for (TMsg m; PeekMessage(m, view.Wnd());) got.push_back(m);
    // At least one WM_USER + 7000, one WM_USER + 7003 and the closing WM_USER + 7004 are expected.
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got.back().message, WM_USER + 7004);
    int32_t last = -1;
    bool update = false;
    // The last message is checked above; every earlier one must be either kind, with 7003 wParam
    // values never falling and ending at 100.
    for (size_t i = 0; i + 1 < got.size(); ++i) {
        if (got[i].message == WM_USER + 7000) {
            update = true;
            continue;
        }
        ASSERT_EQ(got[i].message, WM_USER + 7003);
        EXPECT_GE(static_cast<int32_t>(got[i].wParam), last);
        last = static_cast<int32_t>(got[i].wParam);
    }
    EXPECT_EQ(last, 100);
    EXPECT_TRUE(update);
    // The loaded image lands in the attached view's own bitmap.
    EXPECT_EQ(view.Image.GetHeight(), 50);
}

TEST(Async, DestroyingTheComponentWaitsForItsWorkers)
{
    auto info = std::make_unique<TIEFileFormatInfo>();
    info->FileType = 131;
    info->Extensions = "SLOW";
    // The load holds until the test has seen the call return, then still takes a while:
    // a destructor that did not wait would come before its end.
    std::atomic<bool> released{false}, finished{false};
    // Spins until the test releases it, then sleeps 100 ms, so the load cannot end before the test
    // has checked that the call returned.
    info->ReadProc = [&](TStream&, TIEBitmap* bitmap, TIOParamsVals&, bool, TIEProgressRecord&) {
        while (!released) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        bitmap->Allocate(2, 2, ie24RGB);
        finished = true;
    };
    RegisterFileFormat(std::move(info));
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.file("a.slow"), {1, 2, 3});
    TIEBitmap target;
    {
        TPixaIO io;
        io.SetAttachedBitmap(&target);
        io.AsyncMode = true;
        io.LoadFromFileByExtension(dir.file("a.slow"));
        EXPECT_FALSE(finished);  // returned at once
        // Released only after the check, so the worker still has its 100 ms sleep ahead when the
        // destructor at the end of the block runs.
        released = true;
    }
    // Holds only if the destructor waited for the worker's read to finish.
    EXPECT_TRUE(finished);
    EXPECT_EQ(target.GetWidth(), 2);
    UnregisterFileFormat(131);
}

TEST(Async, AWorkerWhoseLoadRaisesSetsAborting)
{
    RegisterTestFormat();
    testsupport::TempDir dir;
    TIEBitmap target;
    TPixaIO io;
    io.SetAttachedBitmap(&target);
    io.AsyncMode = true;
    io.LoadFromFileFormat(dir.file("missing.tst"), kTestFormat);  // the open error happens on the worker
    io.WaitForWorkers(false);
    // The worker's failed open leaves Aborting set on the component.
    EXPECT_TRUE(io.Aborting);
    testsupport::WriteFileBytes(dir.file("b.tst"), TestFormatBytes(3, 4));
    // A later good load on the same component leaves Aborting false again.
    io.LoadFromFileFormat(dir.file("b.tst"), kTestFormat);
    io.WaitForWorkers(false);
    EXPECT_FALSE(io.Aborting);
    EXPECT_EQ(target.GetHeight(), 4);
}

TEST(PostedMessages, QueuesPerWindow)
{
    const HWND a = AllocateHWnd(), b = AllocateHWnd();
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(PostMessage(a, WM_USER + 1, 7, -1));
    EXPECT_TRUE(PostMessage(a, WM_USER + 2, 8, 0));
    TMsg m;
    // Each handle has its own queue: b stays empty while a holds two messages.
    EXPECT_FALSE(PeekMessage(m, b));
    // With false the message stays queued, so the next PeekMessage returns the same first message
    // and removes it.
    EXPECT_TRUE(PeekMessage(m, a, false));
    EXPECT_EQ(m.message, WM_USER + 1);
    EXPECT_TRUE(PeekMessage(m, a));
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_EQ(m.lParam, -1);
    EXPECT_TRUE(WaitMessage(m, a, 0));
    EXPECT_EQ(m.message, WM_USER + 2);
    EXPECT_FALSE(WaitMessage(m, a, 1));
    // A post from another thread wakes a waiter on b well within its 5000 ms timeout.
    std::thread poster([b] { PostMessage(b, WM_USER + 3, 0, 0); });
    EXPECT_TRUE(WaitMessage(m, b, 5000));
    poster.join();
    DeallocateHWnd(a);
    DeallocateHWnd(b);
    // Posting to a freed handle fails.
    EXPECT_FALSE(PostMessage(a, WM_USER, 0, 0));
}
