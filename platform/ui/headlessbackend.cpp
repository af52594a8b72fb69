/*
 * Provides a UI backend with no display, in which windows ignore every geometry, visibility and
 * cursor request and only count presents. Time moves only when the caller calls AdvanceClock,
 * which steps the clock to each pending timer's due time in turn and processes messages there, so
 * timers fire in due order at their own times.
 */
#include "platform/ui/headlessbackend.h"

#include "platform/ui/forms.h"
#include "platform/ui/messages.h"
#include "platform/ui/timers.h"

namespace {
class THeadlessWindow : public TBackendWindow {
public:
    explicit THeadlessWindow(THeadlessBackend* Owner) : FOwner(Owner) {}
    void SetBounds(const TRect&) override {}
    void SetVisible(bool) override {}
    void SetTitle(const std::string&) override {}
    void Present(TBitmap&, const TRect&) override { ++FOwner->PresentCount; }
    void SetCursor(HCURSOR) override {}
    void SetRegion(const TRegion*) override {}
    void Minimize() override {}
    void Restore() override {}

private:
    THeadlessBackend* FOwner;
};
}  // namespace

THeadlessBackend* HeadlessBackend()
{
    // Yields nil while another backend is installed, because the dynamic_cast fails.
    return dynamic_cast<THeadlessBackend*>(&UIBackend());
}

std::unique_ptr<TBackendWindow> THeadlessBackend::CreateWindow(TCustomForm*)
{
    return std::make_unique<THeadlessWindow>(this);
}

void THeadlessBackend::WaitForEvents(uint32_t TimeoutMs)
{
    // The headless clock does not move by itself: only posted messages can arrive.
    WaitPostedMessage(TimeoutMs < 50 ? TimeoutMs : 50);
}

void THeadlessBackend::AdvanceClock(uint32_t Milliseconds)
{
    // Example: FNow 100, advance 250, timers due at 150 and 300. The loop sets FNow to 150 and
    // processes, then 300 and processes, and finally FNow becomes 350.
    const uint32_t target = FNow + Milliseconds;
    for (;;) {
        const auto due = NextTimerDue();
        if (!due || *due > target) break;
        // An overdue timer, due at or before FNow, is processed without moving the clock back.
        if (*due > FNow) FNow = *due;
        Application->ProcessMessages();
    }
    FNow = target;
    Application->ProcessMessages();
}
