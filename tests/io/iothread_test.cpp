// Worker threads of the I/O component: every call shape reaches its operation on a
// worker, the worker list wakes every waiter, notices reach a view's queue in order and
// failed loads still finish with the abort flag raised.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

#include "core/iebitmap.h"
#include "io/ieiothread.h"
#include "io/pixaio.h"
#include "platform/rtl/classes.h"
#include "platform/ui/forms.h"
#include "platform/ui/messages.h"
#include "tests/io/testformat/testformat.h"
#include "tests/io/testview.h"
#include "tests/support/support.h"

namespace {

// A component with one operation per call shape that records what reached it.
class ProbeIO : public TPixaIO {
public:
    // One record per operation that reaches the probe. Fields a call shape does not use keep their
    // defaults, so the defaulted equality can compare whole records against hand-written
    // expectations.
    struct Call {
        TIEIOCallKind Kind;
        std::string Text;
        TStream* Stream = nullptr;
        int32_t A = 0, B = 0;
        bool Flag = false;
        bool OnWorker = false;
        // The defaulted comparison includes the Stream pointer and OnWorker, so expected entries
        // must name the very stream passed in and must say on which thread the call ran.
        bool operator==(const Call&) const = default;
    };

    // Each operation only records its arguments. Aggregate initialisation fills Kind, Text,
    // Stream, A, B and Flag in that order; Record sets OnWorker.
    void File(const std::string& s) { Record({iocFile, s}); }
    void Stream(TStream& s) { Record({iocStream, "", &s}); }
    // The 7 is only there so that this member has the int-returning shape the result call kinds
    // need; no check reads it.
    int32_t FileResult(const std::string& s)
    {
        Record({iocFileResult, s});
        return 7;
    }
    int32_t StreamResult(TStream& s)
    {
        Record({iocStreamResult, "", &s});
        return 7;
    }
    void FileFormat(const std::string& s, int32_t f) { Record({iocFileFormat, s, nullptr, f}); }
    void StreamFormat(TStream& s, int32_t f) { Record({iocStreamFormat, "", &s, f}); }
    void Index(int32_t i) { Record({iocIndex, "", nullptr, i}); }
    // The width goes to A, the height to B and the alpha flag to Flag. The test passes a width of
    // -1 to see a negative value carried through unchanged.
    void Metafile(const std::string& s, int32_t w, int32_t h, bool alpha) { Record({iocMetafile, s, nullptr, w, h, alpha}); }
    void URL(const std::string& s) { Record({iocURL, s}); }

    // Returns a copy taken under the lock, so the caller can sort it without holding the mutex.
    std::vector<Call> Calls() const
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FCalls;
    }

private:
    // IsWorkerThread is asked on the thread that runs the operation, before locking. The lock is
    // needed because nine workers may push at the same time.
    void Record(Call c)
    {
        c.OnWorker = IsWorkerThread();
        std::lock_guard<std::mutex> lock(FLock);
        FCalls.push_back(c);
    }
    // Mutable so that the const Calls can lock it.
    mutable std::mutex FLock;
    std::vector<Call> FCalls;
};

// The operations are members of the probe; the worker calls them through the
// component's member pointer types.
template <class M>
auto AsIO(M method)
{
    // Picks the component's member pointer type by the exact signature of the probe member, then
    // casts the derived member pointer to that type. The cast is valid to call only because the
    // object the worker uses is a ProbeIO. Any signature not matched earlier falls to the metafile
    // cast.
    if constexpr (std::is_same_v<M, void (ProbeIO::*)(const std::string&)>)
        return static_cast<TIEIOFileMethod>(method);
    else if constexpr (std::is_same_v<M, void (ProbeIO::*)(TStream&)>)
        return static_cast<TIEIOStreamMethod>(method);
    else if constexpr (std::is_same_v<M, int32_t (ProbeIO::*)(const std::string&)>)
        return static_cast<TIEIOFileResultMethod>(method);
    else if constexpr (std::is_same_v<M, int32_t (ProbeIO::*)(TStream&)>)
        return static_cast<TIEIOStreamResultMethod>(method);
    else if constexpr (std::is_same_v<M, void (ProbeIO::*)(const std::string&, int32_t)>)
        return static_cast<TIEIOFileFormatMethod>(method);
    else if constexpr (std::is_same_v<M, void (ProbeIO::*)(TStream&, int32_t)>)
        return static_cast<TIEIOStreamFormatMethod>(method);
    else if constexpr (std::is_same_v<M, void (ProbeIO::*)(int32_t)>)
        return static_cast<TIEIOIndexMethod>(method);
    else
        return static_cast<TIEIOMetafileMethod>(method);
}

// A registered format whose reader fails in a chosen way after reporting some progress.
constexpr int32_t kFailingFormat = 132;
// BadData ends the read through progress.Abort; Raises throws from inside the reader. In both
// cases the reader first allocates and reports one step.
enum class Failure { BadData, Raises };
// Atomic because the reader reads it on a worker while the test sets it between cases.
std::atomic<Failure> gFailure{Failure::BadData};

// call_once keeps the format from being registered twice when several tests, or repeated runs in
// one process, call this.
void RegisterFailingFormat()
{
    static std::once_flag once;
    std::call_once(once, [] {
        auto info = std::make_unique<TIEFileFormatInfo>();
        info->FileType = kFailingFormat;
        info->Extensions = "FAIL";
        // The reader ignores the stream. It allocates a 4 x 4 bitmap and reports one of four
        // steps, so the failure comes after partial work and some progress.
        info->ReadProc = [](TStream&, TIEBitmap* bitmap, TIOParamsVals&, bool, TIEProgressRecord& progress) {
            bitmap->Allocate(4, 4, ie24RGB);
            progress.Start(4);
            progress.Step();
            if (gFailure == Failure::Raises) throw std::runtime_error("decoder failed");
            progress.Abort();
        };
        RegisterFileFormat(std::move(info));
    });
}

// Pumps the view's messages until its finish notice was handled (or a generous
// limit): from the view's own queue, or through the application's loop as a program
// would.
enum class Pump { ViewQueue, ApplicationLoop };
// Polls in 50 ms slices until the finish handler has run or 20 s have passed. On a timeout it
// simply returns, and the caller's ASSERT_TRUE(finished) reports it.
void PumpUntilFinished(TIEView& view, const std::atomic<bool>& finished, Pump how)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!finished && std::chrono::steady_clock::now() < limit) {
        // Waits for any posted message, then lets the application dispatch it. The continue skips
        // the hand-dispatch path below.
        if (how == Pump::ApplicationLoop) {
            WaitPostedMessage(50);
            Application->ProcessMessages();
            continue;
        }
        TMsg m;
        // Takes one message addressed to the view's window and hands it straight to WndProc,
        // converting TMsg to TMessage with a zero result.
        if (WaitMessage(m, view.Handle(), 50)) {
            TMessage message{m.message, m.wParam, m.lParam, 0};
            view.WndProc(message);
        }
    }
}

// A view in a parent window whose notices go to its own window's queue.
class PumpedView : public TestView {
public:
    // ParentWindow makes the component post its notices rather than call the view. The override
    // below passes over TestView's own version and goes straight to TIEView's, so the notices
    // really land in the window's queue.
    PumpedView() { ParentWindow = true; }
    void PostViewMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) override
    {
        TIEView::PostViewMessage(msg, wParam, lParam);
    }
};

}  // namespace

// Each Start call below gets its own worker. All nine run concurrently on one probe, and the three
// stream shapes share one stream.
TEST(IOThread, EveryCallShapeReachesItsOperationOnAWorker)
{
    ProbeIO io;
    TMemoryStream stream;
    using C = ProbeIO::Call;
    TIEIOThread::StartFile(&io, AsIO(&ProbeIO::File), "a.tif");
    TIEIOThread::StartStream(&io, AsIO(&ProbeIO::Stream), stream);
    TIEIOThread::StartFileResult(&io, AsIO(&ProbeIO::FileResult), "b.gif");
    TIEIOThread::StartStreamResult(&io, AsIO(&ProbeIO::StreamResult), stream);
    TIEIOThread::StartFileFormat(&io, AsIO(&ProbeIO::FileFormat), "c.x", 5);
    TIEIOThread::StartStreamFormat(&io, AsIO(&ProbeIO::StreamFormat), stream, 8);
    TIEIOThread::StartIndex(&io, AsIO(&ProbeIO::Index), 3);
    TIEIOThread::StartMetafile(&io, AsIO(&ProbeIO::Metafile), "d.wmf", -1, 40, true);
    TIEIOThread::StartURL(&io, AsIO(&ProbeIO::URL), "http://host/e.jpg");
    io.WaitForWorkers(false);

    // The entries must stay in ascending Kind order, because they are compared with the record
    // after it is sorted by Kind. The final true in each entry demands that the operation ran on a
    // worker.
    const std::vector<C> expected = {
        {iocFile, "a.tif", nullptr, 0, 0, false, true},
        {iocStream, "", &stream, 0, 0, false, true},
        {iocFileResult, "b.gif", nullptr, 0, 0, false, true},
        {iocStreamResult, "", &stream, 0, 0, false, true},
        {iocFileFormat, "c.x", nullptr, 5, 0, false, true},
        {iocStreamFormat, "", &stream, 8, 0, false, true},
        {iocIndex, "", nullptr, 3, 0, false, true},
        {iocMetafile, "d.wmf", nullptr, -1, 40, true, true},
        {iocURL, "http://host/e.jpg", nullptr, 0, 0, false, true},
    };
    std::vector<C> got = io.Calls();
    ASSERT_EQ(got.size(), expected.size());
    // The workers run concurrently: compare as sets keyed by the call kind.
    std::sort(got.begin(), got.end(), [](const C& a, const C& b) { return a.Kind < b.Kind; });
    // Each kind occurs once, so sorting by Kind alone gives one fixed order.
    EXPECT_EQ(got, expected);
    // The test thread is not a worker. No probe operation fails, so the abort flag stays clear.
    EXPECT_FALSE(io.IsWorkerThread());
    EXPECT_FALSE(io.Aborting);
}

TEST(IOThread, TheLastWorkerWakesEveryWaiter)
{
    TPixaIO io;
    std::atomic<bool> release{false};
    // The worker spins until release is set, holding the count of running workers at one while the
    // two waiters block.
    io.RunOnWorker([&] {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // Two threads wait on the auto-reset event at once: both must come back.
    std::atomic<int> returned{0};
    std::thread a([&] {
        io.WaitForWorkers(false);
        ++returned;
    });
    std::thread b([&] {
        io.WaitForWorkers(false);
        ++returned;
    });
    // The 20 ms gives both threads time to enter the wait; neither may have returned while the
    // worker still runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(returned, 0);
    // Ending the worker must release both waiters. One signal of an auto-reset event alone would
    // free only one of them, and join would hang.
    release = true;
    a.join();
    b.join();
    EXPECT_EQ(returned, 2);
    io.WaitForWorkers(false);  // with nothing running it returns at once
}

TEST(IOThread, NoticesArriveInOrderWhileTheViewPumps)
{
    RegisterTestFormat();
    testsupport::TempDir dir;
    // The 300 matches the height checked on the view after the load.
    testsupport::WriteFileBytes(dir.file("a.tst"), TestFormatBytes(16, 300));
    for (Pump how : {Pump::ViewQueue, Pump::ApplicationLoop}) {
        SCOPED_TRACE(how == Pump::ViewQueue ? "view queue" : "application loop");
        PumpedView view;
        std::vector<int32_t> percents;
        std::vector<uint32_t> order;
        std::atomic<bool> finished{false};
        // Handlers compare their thread with this one, since the notices must be handled on the
        // pumping thread and not on the worker.
        const std::thread::id viewThread = std::this_thread::get_id();
        bool allOnViewThread = true;
        view.OnProgress = [&](TObject* sender, int32_t per) {
            EXPECT_EQ(sender, &view);
            allOnViewThread = allOnViewThread && std::this_thread::get_id() == viewThread;
            percents.push_back(per);
            order.push_back(IEM_PROGRESS);
        };
        view.OnFinishWork = [&](TObject* sender) {
            EXPECT_EQ(sender, &view);
            allOnViewThread = allOnViewThread && std::this_thread::get_id() == viewThread;
            order.push_back(IEM_FINISHWORK);
            finished = true;
        };
        {
            // The component lives in an inner block, so the checks after it run once the component
            // is gone.
            TPixaIO io;
            io.SetAttachedPixa(&view);
            io.AsyncMode = true;
            // The component's own handlers are set to empty ones; the view's handlers are still
            // expected to receive every notice.
            io.OnProgress = [](TObject*, int32_t) {};
            io.OnFinishWork = [](TObject*) {};
            io.LoadFromFileByExtension(dir.file("a.tst"));
            // Pumping happens on this thread while the worker loads. WaitForWorkers afterwards
            // makes sure the worker has ended before Aborting is read.
            PumpUntilFinished(view, finished, how);
            io.WaitForWorkers(false);
            EXPECT_FALSE(io.Aborting);
        }
        EXPECT_EQ(view.Image.GetHeight(), 300);
        EXPECT_EQ(view.RefreshCalls, 1);  // the update notice, handled on the view's thread
        ASSERT_TRUE(finished);
        EXPECT_TRUE(allOnViewThread);
        ASSERT_FALSE(percents.empty());
        // Percentages may repeat but must never go down. The last notice must be the finish
        // notice, carrying no later progress.
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
        EXPECT_EQ(percents.back(), 100);
        EXPECT_EQ(order.back(), IEM_FINISHWORK);
        // Zero handled messages means nothing was left in the queue after the finish notice.
        EXPECT_EQ(view.ProcessMessages(), 0);  // nothing after the finish notice
    }
}

TEST(IOThread, AFailedLoadOnAWorkerStillFinishesWithAborting)
{
    RegisterFailingFormat();
    testsupport::TempDir dir;
    // Three bytes are enough, because the failing reader never looks at its input.
    testsupport::WriteFileBytes(dir.file("a.fail"), {1, 2, 3});
    struct Case {
        const char* Name;
        Failure How;
        bool ParentWindow;
    } cases[] = {
        {"bad data, posted", Failure::BadData, true},
        {"raises, posted", Failure::Raises, true},
        {"bad data, direct", Failure::BadData, false},
        {"raises, direct", Failure::Raises, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Set before the load starts, because the worker reads it during the load.
        gFailure = c.How;
        TestView view;
        view.ParentWindow = c.ParentWindow;
        TPixaIO io;
        io.SetAttachedPixa(&view);
        io.AsyncMode = true;
        // A finish handler must already see the failure, whenever it runs.
        std::atomic<int> finishCalls{0};
        // Atomic because, with no parent window, the handler may run on the worker.
        std::atomic<bool> abortingAtFinish{false};
        io.OnFinishWork = [&](TObject*) {
            abortingAtFinish = io.Aborting.load();
            ++finishCalls;
        };
        io.LoadFromFileFormat(dir.file("a.fail"), kFailingFormat);
        io.WaitForWorkers(false);
        EXPECT_TRUE(io.Aborting);
        // With a parent window, the finish notice waits in the view's posted list and nobody pumps
        // it, so the component's handler has not run. Without one, the handler ran exactly once
        // and already saw the abort flag.
        if (c.ParentWindow) {
            ASSERT_FALSE(view.Posted.empty());
            EXPECT_EQ(view.Posted.back().Msg, IEM_FINISHWORK);
            EXPECT_EQ(finishCalls, 0);
        } else {
            EXPECT_TRUE(view.Posted.empty());
            EXPECT_EQ(finishCalls, 1);
            EXPECT_TRUE(abortingAtFinish);
        }
    }
}

TEST(IOThread, BufferLoadsWaitForTheirWorker)
{
    // The memory stream over the caller's buffer dies when the call returns, so an
    // asynchronous buffer load cannot leave a worker reading it.
    RegisterTestFormat();
    const std::vector<uint8_t> bytes = TestFormatBytes(5, 6);
    TIEBitmap target;
    TPixaIO io;
    io.SetAttachedBitmap(&target);
    io.AsyncMode = true;
    // No WaitForWorkers follows: in asynchronous mode the buffer load still returns only after
    // decoding, so the size is readable at once.
    io.LoadFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size()), kTestFormat);
    EXPECT_EQ(target.GetWidth(), 5);
    EXPECT_EQ(target.GetHeight(), 6);
    EXPECT_FALSE(io.Aborting);
}

TEST(ViewMessages, NoticesBecomeRefreshProgressAndFinish)
{
    TestView view;
    std::vector<int32_t> progress;
    int finishes = 0;
    view.OnProgress = [&](TObject* sender, int32_t per) {
        EXPECT_EQ(sender, &view);
        progress.push_back(per);
    };
    // Nothing is handled before a window exists, and ProcessMessages does not create one.
    EXPECT_EQ(view.ProcessMessages(), 0);  // no window yet
    EXPECT_FALSE(view.HandleAllocated());
    // Handle creates the window on first use; the next call returns the same one.
    const HWND wnd = view.Handle();
    ASSERT_NE(wnd, 0u);
    EXPECT_EQ(view.Handle(), wnd);
    // Five notices: the two progress values reach OnProgress, the update notice refreshes once,
    // and the finish notice still counts as handled without a handler.
    for (auto [msg, w] : {std::pair<UINT, WPARAM>{IEM_PROGRESS, 42}, {IEM_UPDATE, 0}, {IEM_NEWFRAME, 0},
                          {IEM_FINISHWORK, 0}, {IEM_PROGRESS, 100}})
        EXPECT_TRUE(PostMessage(wnd, msg, w, 0));
    EXPECT_EQ(view.ProcessMessages(), 5);  // the finish notice finds no handler
    EXPECT_EQ(progress, (std::vector<int32_t>{42, 100}));
    EXPECT_EQ(view.RefreshCalls, 1);
    // Once a handler is set, a fresh finish notice reaches it exactly once.
    view.OnFinishWork = [&](TObject* sender) {
        EXPECT_EQ(sender, &view);
        ++finishes;
    };
    PostMessage(wnd, IEM_FINISHWORK, 0, 0);
    EXPECT_EQ(view.ProcessMessages(), 1);
    EXPECT_EQ(finishes, 1);
}

TEST(ViewMessages, TheWindowIsMadeOnceThroughTheMainThread)
{
    // Workers ask for the window through the framework's synchronisation.
    std::atomic<int> synchronized{0};
    // Runs each requested method at once on the asking thread and counts the requests.
    TThread::SynchronizeHandler = [&](const std::function<void()>& method) {
        ++synchronized;
        method();
    };
    HWND wnd = 0;
    {
        TestView view;
        std::vector<HWND> seen(4);
        std::vector<std::thread> threads;
        // Four threads ask for the handle at the same time; all must get the one window.
        for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = view.Handle(); });
        for (auto& t : threads) t.join();
        wnd = view.Handle();
        EXPECT_NE(wnd, 0u);
        for (HWND h : seen) EXPECT_EQ(h, wnd);
        // At least one, not exactly four, because threads that come after the window exists may
        // not need to synchronise.
        EXPECT_GE(synchronized, 1);
    }
    // Reset so that later tests get the framework's default synchronisation.
    TThread::SynchronizeHandler = nullptr;
    // The window went with the view: late notices are refused, not delivered.
    EXPECT_FALSE(PostMessage(wnd, IEM_FINISHWORK, 0, 0));
}
