/*
 * Keeps every handle's message queue in one process-wide table guarded by a single mutex.
 * PostMessage appends a message stamped with a global sequence number, wakes all waiters on the
 * condition variable and calls the wakeup hook. Plain handles are drained by handle, while handles
 * with a method are drained oldest-first across all of them by comparing the sequence numbers at
 * their queue fronts. SendMessage and DispatchMessage copy the method's shared pointer under the
 * lock and call it only after releasing it, so a handler may post, send or deallocate without
 * blocking on the non-recursive mutex.
 */
#include "platform/ui/messages.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace {
// Sequence rises with each post, which is what lets OldestUiQueue compare the fronts of different
// queues.
struct TQueued {
    TMsg Msg;
    uint64_t Sequence = 0;
};

// A null Method marks a plain handle; OldestUiQueue skips such queues.
struct TWindowQueue {
    std::deque<TQueued> Pending;
    std::shared_ptr<TWndMethod> Method;  // shared so a dispatch survives a deallocation
};

struct TQueues {
    std::mutex Lock;
    std::condition_variable Posted;
    std::map<HWND, TWindowQueue> Queues;
    // Starting at 1 keeps handle 0 from being given out.
    HWND Next = 1;
    // Incremented under Lock before use, so the first message gets 1 and each later one a larger
    // number.
    uint64_t Sequence = 0;
};

// Atomic because PostMessage reads it after dropping Lock while SetPostWakeup may store it from
// another thread.
std::atomic<void (*)()> GWakeup{nullptr};

TQueues& Queues()
{
    static TQueues* queues = new TQueues();  // lives until exit: workers may post late
    return *queues;
}

HWND Allocate(std::shared_ptr<TWndMethod> method)
{
    TQueues& q = Queues();
    std::lock_guard<std::mutex> lock(q.Lock);
    const HWND wnd = q.Next++;
    // Indexing the map creates the entry with an empty queue.
    q.Queues[wnd].Method = std::move(method);
    return wnd;
}

// The oldest message among UI windows; nullptr and end() when none waits.
std::map<HWND, TWindowQueue>::iterator OldestUiQueue(TQueues& q)
{
    // A linear scan over every handle. Example: window 5 fronts sequence 7 and window 2 fronts
    // sequence 4, so window 2 is chosen.
    auto best = q.Queues.end();
    for (auto it = q.Queues.begin(); it != q.Queues.end(); ++it) {
        if (!it->second.Method || it->second.Pending.empty()) continue;
        if (best == q.Queues.end() || it->second.Pending.front().Sequence < best->second.Pending.front().Sequence)
            best = it;
    }
    return best;
}

LRESULT CallMethod(const std::shared_ptr<TWndMethod>& method, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // Result starts at 0, so a handler that never sets it also answers 0.
    if (!method || !*method) return 0;
    TMessage message{Msg, wParam, lParam, 0};
    (*method)(message);
    return message.Result;
}

std::shared_ptr<TWndMethod> MethodOf(HWND Wnd)
{
    TQueues& q = Queues();
    std::lock_guard<std::mutex> lock(q.Lock);
    auto it = q.Queues.find(Wnd);
    // The copied shared pointer keeps the method alive through the call even if DeallocateHWnd
    // erases the entry meanwhile.
    return it == q.Queues.end() ? nullptr : it->second.Method;
}
}  // namespace

HWND AllocateHWnd()
{
    return Allocate(nullptr);
}

HWND AllocateHWnd(TWndMethod Method)
{
    return Allocate(std::make_shared<TWndMethod>(std::move(Method)));
}

void DeallocateHWnd(HWND Wnd)
{
    TQueues& q = Queues();
    std::lock_guard<std::mutex> lock(q.Lock);
    // Erasing an unknown handle does nothing.
    q.Queues.erase(Wnd);
}

bool IsWindow(HWND Wnd)
{
    TQueues& q = Queues();
    std::lock_guard<std::mutex> lock(q.Lock);
    return q.Queues.count(Wnd) != 0;
}

bool PostMessage(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    TQueues& q = Queues();
    {
        std::lock_guard<std::mutex> lock(q.Lock);
        auto it = q.Queues.find(Wnd);
        if (it == q.Queues.end()) return false;
        it->second.Pending.push_back({{Wnd, Msg, wParam, lParam}, ++q.Sequence});
    }
    // notify_all runs after the lock is released. It wakes both WaitMessage and WaitPostedMessage
    // waiters, and each rechecks its own condition.
    q.Posted.notify_all();
    if (auto wakeup = GWakeup.load()) wakeup();
    return true;
}

bool PeekMessage(TMsg& Msg, HWND Wnd, bool Remove)
{
    TQueues& q = Queues();
    std::lock_guard<std::mutex> lock(q.Lock);
    auto it = q.Queues.find(Wnd);
    if (it == q.Queues.end() || it->second.Pending.empty()) return false;
    Msg = it->second.Pending.front().Msg;
    if (Remove) it->second.Pending.pop_front();
    return true;
}

bool WaitMessage(TMsg& Msg, HWND Wnd, uint32_t TimeoutMs)
{
    TQueues& q = Queues();
    std::unique_lock<std::mutex> lock(q.Lock);
    // The deadline is fixed once, so wakeups for other handles don't lengthen the total wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    for (;;) {
        // The handle is looked up again after each wake, so a handle deallocated during the wait
        // ends it with false.
        auto it = q.Queues.find(Wnd);
        if (it == q.Queues.end()) return false;
        if (!it->second.Pending.empty()) {
            Msg = it->second.Pending.front().Msg;
            it->second.Pending.pop_front();
            return true;
        }
        if (q.Posted.wait_until(lock, deadline) == std::cv_status::timeout) return false;
    }
}

LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return CallMethod(MethodOf(Wnd), Msg, wParam, lParam);
}

bool GetPostedMessage(TMsg& Msg)
{
    TQueues& q = Queues();
    std::lock_guard<std::mutex> lock(q.Lock);
    auto it = OldestUiQueue(q);
    if (it == q.Queues.end()) return false;
    Msg = it->second.Pending.front().Msg;
    it->second.Pending.pop_front();
    return true;
}

LRESULT DispatchMessage(const TMsg& Msg)
{
    // The handle is looked up afresh, so a window deallocated between GetPostedMessage and this
    // call answers 0.
    return CallMethod(MethodOf(Msg.hwnd), Msg.message, Msg.wParam, Msg.lParam);
}

bool PostedMessagePending()
{
    TQueues& q = Queues();
    std::lock_guard<std::mutex> lock(q.Lock);
    return OldestUiQueue(q) != q.Queues.end();
}

bool WaitPostedMessage(uint32_t TimeoutMs)
{
    TQueues& q = Queues();
    std::unique_lock<std::mutex> lock(q.Lock);
    // The predicate form absorbs spurious wakeups and returns its own result at the time-out.
    return q.Posted.wait_for(lock, std::chrono::milliseconds(TimeoutMs),
                             [&q] { return OldestUiQueue(q) != q.Queues.end(); });
}

void SetPostWakeup(void (*Wakeup)())
{
    GWakeup.store(Wakeup);
}
