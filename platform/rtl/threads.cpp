/*
 * Implements the thread class on std::thread, with one mutex guarding its state, and the event on
 * a condition variable. Start creates the thread once; Run waits for Start to release the lock,
 * runs Execute, keeps any exception, calls OnTerminate through Synchronize, marks the thread
 * finished, wakes WaitFor and may delete the object. The destructor sets FTerminated and then
 * joins, or detaches when the thread destroys itself.
 */
#include "platform/rtl/threads.h"

#include <pthread.h>

#include <chrono>

TThreadID GetCurrentThreadId() { return static_cast<TThreadID>(pthread_self()); }

std::function<void(const std::function<void()>&)> TThread::SynchronizeHandler;

void TThread::Synchronize(const std::function<void()>& Method) {
    // With no handler installed, OnTerminate runs on the worker thread itself.
    if (SynchronizeHandler) SynchronizeHandler(Method);
    else Method();
}

TThread::TThread(bool CreateSuspended) : FCreateSuspended(CreateSuspended) {}

TThread::~TThread() {
    {
        std::lock_guard<std::mutex> G(FLock);
        FTerminated = true;
    }
    if (FThread.joinable()) {
        // Joining its own thread makes std::thread::join throw. This is the FreeOnTerminate path,
        // where Run deletes the object.
        if (FThread.get_id() == std::this_thread::get_id()) FThread.detach();  // freeing itself
        else FThread.join();
    }
}

void TThread::AfterConstruction() {
    if (!FCreateSuspended) Start();
}

void TThread::Start() {
    std::lock_guard<std::mutex> G(FLock);
    // A second Start or Resume does nothing, so Execute runs at most once.
    if (FStarted) return;
    FStarted = true;
    FThread = std::thread([this] { Run(); });
    FThreadID = static_cast<TThreadID>(FThread.native_handle());
}

void TThread::Run() {
    {
        // Waits until Start has stored the thread's handle and id.
        std::lock_guard<std::mutex> G(FLock);
    }
    try {
        Execute();
    } catch (...) {
        // The exception is kept and not rethrown, because an exception leaving a std::thread
        // function calls std::terminate.
        FFatalException = std::current_exception();
    }
    if (OnTerminate) {
        try {
            Synchronize([this] { OnTerminate(this); });
        } catch (...) {
            // The first exception wins: one from Execute is not replaced by one from OnTerminate.
            if (!FFatalException) FFatalException = std::current_exception();
        }
    }
    bool FreeSelf;
    {
        std::lock_guard<std::mutex> G(FLock);
        FFinished = true;
        FreeSelf = FreeOnTerminate;
    }
    FDone.notify_all();
    // Waiters are woken before the delete, and nothing after the delete touches a member.
    if (FreeSelf) delete this;
}

void TThread::Terminate() {
    std::lock_guard<std::mutex> G(FLock);
    FTerminated = true;
}

Integer TThread::WaitFor() {
    std::unique_lock<std::mutex> L(FLock);
    // A thread that never started returns ReturnValue at once instead of waiting forever.
    if (FStarted) FDone.wait(L, [this] { return FFinished; });
    return ReturnValue;
}

bool TThread::Terminated() const {
    std::lock_guard<std::mutex> G(FLock);
    return FTerminated;
}

bool TThread::Suspended() const {
    std::lock_guard<std::mutex> G(FLock);
    return !FStarted;
}

bool TThread::Finished() const {
    std::lock_guard<std::mutex> G(FLock);
    return FFinished;
}

TThreadID TThread::ThreadID() const {
    std::lock_guard<std::mutex> G(FLock);
    return FThreadID;
}

void TEvent::SetEvent() {
    {
        std::lock_guard<std::mutex> G(FLock);
        FSignaled = true;
    }
    // A manual-reset signal stays set, so every waiter may pass. An auto-reset signal is consumed,
    // so only one waiter is woken.
    if (FManualReset) FCond.notify_all();
    else FCond.notify_one();
}

void TEvent::ResetEvent() {
    std::lock_guard<std::mutex> G(FLock);
    FSignaled = false;
}

TWaitResult TEvent::WaitFor(Cardinal Timeout) {
    std::unique_lock<std::mutex> L(FLock);
    auto Ready = [this] { return FSignaled; };
    // The predicate form also covers a signal that was set before the wait began, and spurious
    // wakeups.
    if (Timeout == INFINITE) FCond.wait(L, Ready);
    else if (!FCond.wait_for(L, std::chrono::milliseconds(Timeout), Ready)) return wrTimeout;
    // The signal is cleared while the lock is still held, so one SetEvent releases exactly one
    // waiter of an auto-reset event.
    if (!FManualReset) FSignaled = false;
    return wrSignaled;
}
