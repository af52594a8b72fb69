#include "platform/ui/backend.h"

#include <cstdlib>
#include <mutex>

#include "platform/ui/forms.h"
#include "platform/ui/messages.h"
#include "platform/ui/timers.h"

namespace {
struct TBackendSlot {
    std::unique_ptr<TUIBackend> Backend;
    std::function<std::unique_ptr<TUIBackend>()> DisplayFactory;
};

TBackendSlot& Slot()
{
    static TBackendSlot* slot = new TBackendSlot();  // lives until exit
    return *slot;
}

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

TUIBackend& UIBackend()
{
    TBackendSlot& slot = Slot();
    if (!slot.Backend) {
        const char* display = std::getenv("DISPLAY");
        if (slot.DisplayFactory && display != nullptr && *display != '\0') slot.Backend = slot.DisplayFactory();
        if (!slot.Backend) slot.Backend = std::make_unique<THeadlessBackend>();
    }
    return *slot.Backend;
}

void SetUIBackend(std::unique_ptr<TUIBackend> Backend)
{
    Slot().Backend = std::move(Backend);
}

void RegisterDisplayBackend(std::function<std::unique_ptr<TUIBackend>()> Factory)
{
    Slot().DisplayFactory = std::move(Factory);
}

THeadlessBackend* HeadlessBackend()
{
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
    const uint32_t target = FNow + Milliseconds;
    for (;;) {
        const auto due = NextTimerDue();
        if (!due || *due > target) break;
        if (*due > FNow) FNow = *due;
        Application->ProcessMessages();
    }
    FNow = target;
    Application->ProcessMessages();
}
