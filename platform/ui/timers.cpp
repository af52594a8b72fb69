/*
 * Keeps one process-wide table of timers, keyed by window handle and event id and guarded by a
 * mutex. SetTimer inserts or replaces an entry whose due time is now plus the interval. The
 * message loop reads the earliest due time from NextTimerDue and calls FireDueTimer, which picks
 * the earliest due entry, breaking ties by a running order counter. It then reschedules that entry
 * from Now and sends WM_TIMER once the lock is released. TTimer owns a hidden handle and keeps
 * timer 1 of it running only while it is enabled, has a nonzero interval and has a handler.
 */
#include "platform/ui/timers.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/ui/backend.h"
#include "platform/ui/forms.h"
#include "platform/ui/msgcodes.h"

namespace {
struct TTimerEntry {
    uint32_t Interval = 0;
    // Absolute time on the backend clock (Now() at start plus Interval); FireDueTimer compares it
    // with the Now it is given.
    uint32_t Due = 0;
    uint64_t Order = 0;  // ties at one instant fire in starting order
};

struct TTimerTable {
    std::mutex Lock;
    std::map<std::pair<HWND, uintptr_t>, TTimerEntry> Timers;
    // Source of every entry's Order: each start and each firing takes the next value, so a timer
    // that just fired queues behind others due at the same instant.
    uint64_t Order = 0;
};

TTimerTable& Table()
{
    // Never deleted, so the table stays usable for timer calls made during static destruction.
    static TTimerTable* table = new TTimerTable();  // lives until exit
    return *table;
}
}  // namespace

uintptr_t SetTimer(HWND Wnd, uintptr_t IDEvent, uint32_t Elapse)
{
    if (!IsWindow(Wnd)) return 0;
    // Example: Elapse 0 or 5 gives a 10 ms interval; 250 stays 250.
    const uint32_t interval = Elapse < 10 ? 10 : Elapse;
    const uint32_t now = UIBackend().Now();
    TTimerTable& t = Table();
    std::lock_guard<std::mutex> lock(t.Lock);
    // Assigning to the map slot replaces an existing entry for the same handle and id, so a
    // repeated call restarts that timer with the new interval and never creates a second one.
    t.Timers[{Wnd, IDEvent}] = TTimerEntry{interval, now + interval, ++t.Order};
    return IDEvent;
}

bool KillTimer(HWND Wnd, uintptr_t IDEvent)
{
    TTimerTable& t = Table();
    std::lock_guard<std::mutex> lock(t.Lock);
    // erase on a map key removes 0 or 1 entries, so the result is true only when the timer
    // existed.
    return t.Timers.erase({Wnd, IDEvent}) != 0;
}

void KillTimers(HWND Wnd)
{
    TTimerTable& t = Table();
    std::lock_guard<std::mutex> lock(t.Lock);
    // erase returns the iterator after the removed entry, so the loop advances without touching an
    // invalidated iterator.
    for (auto it = t.Timers.begin(); it != t.Timers.end();)
        it = it->first.first == Wnd ? t.Timers.erase(it) : std::next(it);
}

std::optional<uint32_t> NextTimerDue()
{
    TTimerTable& t = Table();
    std::lock_guard<std::mutex> lock(t.Lock);
    std::optional<uint32_t> due;
    // Linear scan over all entries; an empty table yields an empty optional.
    for (const auto& [key, e] : t.Timers)
        if (!due || e.Due < *due) due = e.Due;
    return due;
}

bool FireDueTimer(uint32_t Now)
{
    std::pair<HWND, uintptr_t> key;
    {
        TTimerTable& t = Table();
        std::lock_guard<std::mutex> lock(t.Lock);
        auto best = t.Timers.end();
        for (auto it = t.Timers.begin(); it != t.Timers.end(); ++it) {
            // Entries not yet due are skipped; Due equal to Now counts as due.
            if (it->second.Due > Now) continue;
            // Example: with Now 120, entries due at 100 (order 5) and 100 (order 3) both qualify,
            // and the order-3 one wins; an entry due at 90 would beat both.
            if (best == t.Timers.end() || it->second.Due < best->second.Due ||
                (it->second.Due == best->second.Due && it->second.Order < best->second.Order))
                best = it;
        }
        // Nothing due: the table is left unchanged.
        if (best == t.Timers.end()) return false;
        key = best->first;
        // Rescheduled from Now rather than from the old due time. A timer that fell far behind
        // therefore fires once and then waits a full interval: with Now 500, Due 100 and Interval
        // 100, the next due time is 600.
        best->second.Due = Now + best->second.Interval;
        best->second.Order = ++t.Order;
    }
    // The lock is already released here, so the WM_TIMER handler may call SetTimer or KillTimer on
    // the non-recursive mutex.
    if (!IsWindow(key.first)) {
        // A dead handle loses all its timers. True is still returned because the table changed.
        KillTimers(key.first);
        return true;
    }
    SendMessage(key.first, WM_TIMER, key.second, 0);
    return true;
}

// ---------------------------------------------------------------------------------------
// TTimer

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner)
{
    // The hidden handle routes its messages to WndProc; the timer is keyed by this handle.
    FWindowHandle = AllocateHWnd([this](TMessage& m) { WndProc(m); });
}

TTimer::~TTimer()
{
    FEnabled = false;
    // Timers are removed before the handle is freed, so the table keeps no entry for a freed
    // handle.
    KillTimers(FWindowHandle);
    DeallocateHWnd(FWindowHandle);
}

void TTimer::UpdateTimer()
{
    // Killing first makes every call restart counting from now, and leaves timer 1 stopped when
    // the conditions below fail.
    KillTimer(FWindowHandle, 1);
    // Example: Interval 0, Enabled false or an empty handler each leave the timer stopped.
    if (FInterval != 0 && FEnabled && FOnTimer) SetTimer(FWindowHandle, 1, FInterval);
}

void TTimer::SetEnabled(bool Value)
{
    // An unchanged value does not restart the running timer.
    if (FEnabled == Value) return;
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(uint32_t Value)
{
    if (FInterval == Value) return;
    FInterval = Value;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value)
{
    // No equality check: assigning a handler always restarts the timer, and clearing it stops the
    // timer.
    FOnTimer = std::move(Value);
    UpdateTimer();
}

void TTimer::Timer()
{
    if (FOnTimer) FOnTimer(this);
}

void TTimer::WndProc(TMessage& Message)
{
    // Only WM_TIMER is handled; every other message to the hidden handle is ignored.
    if (Message.Msg != WM_TIMER) return;
    try {
        Timer();
    } catch (...) {
        // An exception from the handler is passed to Application instead of escaping into the
        // message loop that sent WM_TIMER.
        Application->HandleException(this);
    }
}

const TPropTable& TTimer::PublishedProperties() const
{
    // Chained to TComponent's table. The defaults true and 1000 match the field initializers, so
    // an untouched timer writes neither property.
    static const TPropTable table{
        &TComponent::PublishedProperties(),
        {
            BoolProp("Enabled", &TTimer::Enabled, &TTimer::SetEnabled, true),
            IntProp("Interval", &TTimer::Interval, &TTimer::SetInterval, 1000, "Cardinal"),
        }};
    return table;
}
