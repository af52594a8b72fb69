#include "platform/ui/messages.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace {
struct TQueues {
    std::mutex Lock;
    std::condition_variable Posted;
    std::map<HWND, std::deque<TMsg>> Queues;
    HWND Next = 1;
};

TQueues& Queues()
{
    static TQueues* queues = new TQueues();  // lives until exit: workers may post late
    return *queues;
}
}  // namespace

HWND AllocateHWnd()
{
    TQueues& q = Queues();
    std::lock_guard<std::mutex> lock(q.Lock);
    const HWND wnd = q.Next++;
    q.Queues[wnd];
    return wnd;
}

void DeallocateHWnd(HWND Wnd)
{
    TQueues& q = Queues();
    std::lock_guard<std::mutex> lock(q.Lock);
    q.Queues.erase(Wnd);
}

bool PostMessage(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    TQueues& q = Queues();
    {
        std::lock_guard<std::mutex> lock(q.Lock);
        auto it = q.Queues.find(Wnd);
        if (it == q.Queues.end()) return false;
        it->second.push_back({Wnd, Msg, wParam, lParam});
    }
    q.Posted.notify_all();
    return true;
}

bool PeekMessage(TMsg& Msg, HWND Wnd, bool Remove)
{
    TQueues& q = Queues();
    std::lock_guard<std::mutex> lock(q.Lock);
    auto it = q.Queues.find(Wnd);
    if (it == q.Queues.end() || it->second.empty()) return false;
    Msg = it->second.front();
    if (Remove) it->second.pop_front();
    return true;
}

bool WaitMessage(TMsg& Msg, HWND Wnd, uint32_t TimeoutMs)
{
    TQueues& q = Queues();
    std::unique_lock<std::mutex> lock(q.Lock);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    for (;;) {
        auto it = q.Queues.find(Wnd);
        if (it == q.Queues.end()) return false;
        if (!it->second.empty()) {
            Msg = it->second.front();
            it->second.pop_front();
            return true;
        }
        if (q.Posted.wait_until(lock, deadline) == std::cv_status::timeout) return false;
    }
}
