/*
 * Tests the thread, critical section and event wrappers by driving them from the test thread. A
 * counting thread bumps a shared counter once per run and returns 7, and a throwing thread checks
 * that an exception raised in the body stays with the thread object. The tests call start, resume,
 * terminate and wait in a fixed order and then read what the body left behind. The counting
 * thread's destructor stops and joins the body before any member goes away.
 */
#include "platform/rtl/threads.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {
// Each run adds one to the test's counter and sets ReturnValue to 7, which WaitFor hands back.
// With Loop set, the body keeps sleeping until Terminate is called.
class TCountingThread : public TThread {
public:
    TCountingThread(bool Suspended, std::atomic<int>& Counter, bool ALoop = false)
        : TThread(Suspended), Loop(ALoop), FCounter(Counter) {}
    // Terminate and WaitFor come first so the body has stopped before Loop and FCounter are
    // destroyed. Destroyed is signalled last, so a waiter knows the object is really gone.
    ~TCountingThread() override {
        Terminate();
        WaitFor();
        if (Destroyed) Destroyed->SetEvent();
    }
    // Left null, the destructor signals nothing; only the FreeOnTerminate test sets it.
    TEvent* Destroyed = nullptr;

protected:
    void Execute() override {
        ++FCounter;
        ReturnValue = 7;
        while (!Terminated() && Loop) Sleep(1);
    }

public:
    // Read by the running body on its own thread.
    std::atomic<bool> Loop{false};

private:
    // Refers to a counter owned by the test, which must outlive the thread.
    std::atomic<int>& FCounter;
};

class TThrowingThread : public TThread {
public:
    TThrowingThread() : TThread(true) {}

protected:
    // The test expects this to be caught and kept in FatalException rather than leaving the
    // thread.
    void Execute() override { throw EInvalidOperation("failed inside"); }
};
}  // namespace

TEST(Thread, SuspendedThreadRunsOnlyAfterStart) {
    std::atomic<int> Counter{0};
    TCountingThread T(true, Counter);
    // The 20 ms pause gives a wrongly started body time to run, so Counter still 0 shows it waits
    // for Resume.
    Sleep(20);
    EXPECT_EQ(Counter, 0);
    EXPECT_TRUE(T.Suspended());
    T.Resume();
    EXPECT_EQ(T.WaitFor(), 7);
    EXPECT_EQ(Counter, 1);
    EXPECT_TRUE(T.Finished());
    // The body ran on a thread other than the test's.
    EXPECT_NE(T.ThreadID(), GetCurrentThreadId());
}

TEST(Thread, RunningThreadStartsAfterConstructionAndSeesTerminate) {
    std::atomic<int> Counter{0};
    // Created running with Loop on, so the body stays in its loop until Terminate.
    std::unique_ptr<TCountingThread> T(NewThread<TCountingThread>(false, Counter, true));
    Sleep(10);
    EXPECT_FALSE(T->Finished());
    T->Terminate();
    T->WaitFor();
    EXPECT_EQ(Counter, 1);
}

TEST(Thread, ExceptionsStayInTheThreadAndOnTerminateRuns) {
    TThrowingThread T;
    std::atomic<bool> Notified{false};
    // OnTerminate receives the thread itself as Sender; the flag records that identity.
    T.OnTerminate = [&](TObject* Sender) { Notified = Sender == &T; };
    T.Start();
    T.WaitFor();
    EXPECT_TRUE(Notified);
    ASSERT_TRUE(T.FatalException());
    EXPECT_THROW(std::rethrow_exception(T.FatalException()), EInvalidOperation);
}

TEST(Thread, FreeOnTerminateDeletesItself) {
    std::atomic<int> Counter{0};
    TEvent Done, Destroyed;
    // Never deleted by the test: FreeOnTerminate makes the thread delete itself, and its
    // destructor then signals Destroyed.
    auto* T = new TCountingThread(true, Counter);
    T->FreeOnTerminate = true;
    T->Destroyed = &Destroyed;
    T->OnTerminate = [&](TObject*) { Done.SetEvent(); };
    T->Start();
    // Bounded 5-second waits make a thread that never finishes or frees itself fail the test
    // instead of hanging it.
    EXPECT_EQ(Done.WaitFor(5000), wrSignaled);
    EXPECT_EQ(Destroyed.WaitFor(5000), wrSignaled);  // it freed itself after OnTerminate
    EXPECT_EQ(Counter, 1);
}

// The owner enters twice and another thread's TryEnter fails while the section is held. After two
// Leave calls TryEnter succeeds, and that thread leaves again so the section ends unowned.
TEST(CriticalSection, IsRecursiveForItsOwnerAndExclusiveForOthers) {
    TCriticalSection CS;
    CS.Enter();
    CS.Enter();
    bool OtherGotIt = true;
    std::thread([&] { OtherGotIt = CS.TryEnter(); }).join();
    EXPECT_FALSE(OtherGotIt);
    CS.Leave();
    CS.Leave();
    std::thread([&] {
        OtherGotIt = CS.TryEnter();
        if (OtherGotIt) CS.Leave();
    }).join();
    EXPECT_TRUE(OtherGotIt);
}

// A default TEvent is unsignalled and auto-reset: one SetEvent lets one wait through, and
// ResetEvent clears a pending signal.
TEST(Event, AutoResetReleasesOneWaitPerSignal) {
    TEvent E;
    EXPECT_EQ(E.WaitFor(0), wrTimeout);
    E.SetEvent();
    EXPECT_EQ(E.WaitFor(0), wrSignaled);
    EXPECT_EQ(E.WaitFor(10), wrTimeout);  // consumed
    E.SetEvent();
    E.ResetEvent();
    EXPECT_EQ(E.WaitFor(0), wrTimeout);
    // Signalling after 20 ms makes the untimed WaitFor really block first; the join comes before E
    // goes out of scope.
    std::thread Setter([&] {
        Sleep(20);
        E.SetEvent();
    });
    EXPECT_EQ(E.WaitFor(), wrSignaled);
    Setter.join();

    // Constructed with (true, true), the event starts signalled and a wait leaves it signalled.
    TEvent Manual(true, true);
    EXPECT_EQ(Manual.WaitFor(0), wrSignaled);
    EXPECT_EQ(Manual.WaitFor(0), wrSignaled);
}
