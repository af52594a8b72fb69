// Threads and synchronisation: the framework's thread class, recursive critical sections
// and events.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/rtl/classes.h"

inline constexpr Cardinal INFINITE = 0xFFFFFFFF;

using TThreadID = UInt64;
// The calling thread's identifier; equal to TThread::ThreadID() inside that thread.
TThreadID GetCurrentThreadId();

// A thread running Execute. A thread created suspended starts at Start (or Resume). A
// thread created running starts when AfterConstruction is called, which the creator does
// right after construction (C++ cannot start it from the base constructor while the
// derived part is unbuilt); NewThread<T>(...) does both. Destroying a started thread
// terminates it and waits for it, but a descendant whose Execute uses its own members
// must Terminate and WaitFor in its own destructor, before those members go.
class TThread : public TObject {
public:
    explicit TThread(bool CreateSuspended);
    ~TThread() override;
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    void AfterConstruction();
    void Start();
    void Resume() { Start(); }
    void Terminate();
    // Waits until Execute has returned (at once when the thread never started) and gives
    // ReturnValue. Not to be called from the thread itself.
    Integer WaitFor();

    bool Terminated() const;
    bool Suspended() const;
    bool Finished() const;
    TThreadID ThreadID() const;
    // The exception that left Execute, if any.
    std::exception_ptr FatalException() const { return FFatalException; }

    // The object deletes itself after Execute (and OnTerminate) when set before it ends.
    bool FreeOnTerminate = false;
    Integer ReturnValue = 0;
    // Called on the thread's behalf after Execute, through Synchronize.
    std::function<void(TObject* Sender)> OnTerminate;

    // Runs Method on the main thread when the user-interface layer has installed
    // SynchronizeHandler, otherwise directly on the calling thread.
    static void Synchronize(const std::function<void()>& Method);
    static std::function<void(const std::function<void()>&)> SynchronizeHandler;

protected:
    virtual void Execute() = 0;

private:
    void Run();
    mutable std::mutex FLock;
    std::condition_variable FDone;
    std::thread FThread;
    bool FCreateSuspended;
    bool FStarted = false;
    bool FTerminated = false;
    bool FFinished = false;
    TThreadID FThreadID = 0;
    std::exception_ptr FFatalException;
};

// Creates a thread object and, unless it was created suspended, starts it.
template <class T, class... Args>
T* NewThread(Args&&... A) {
    T* Thread = new T(std::forward<Args>(A)...);
    Thread->AfterConstruction();
    return Thread;
}

// A critical section that the owning thread may enter again (recursive, as the
// original platform's sections are).
class TCriticalSection : public TObject {
public:
    void Enter() { FMutex.lock(); }
    void Leave() { FMutex.unlock(); }
    void Acquire() { Enter(); }
    void Release() { Leave(); }
    bool TryEnter() { return FMutex.try_lock(); }

private:
    std::recursive_mutex FMutex;
};

enum TWaitResult : uint8_t { wrSignaled, wrTimeout, wrAbandoned, wrError };

// An event. Auto-reset by default: a successful WaitFor consumes the signal, releasing
// one waiter. A manual-reset event stays signalled until ResetEvent.
class TEvent : public TObject {
public:
    explicit TEvent(bool ManualReset = false, bool InitialState = false)
        : FManualReset(ManualReset), FSignaled(InitialState) {}
    void SetEvent();
    void ResetEvent();
    TWaitResult WaitFor(Cardinal Timeout = INFINITE);

private:
    std::mutex FLock;
    std::condition_variable FCond;
    bool FManualReset;
    bool FSignaled;
};
