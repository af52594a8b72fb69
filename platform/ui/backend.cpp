/*
 * Keeps the one backend and the display factory in a slot that is created on first use and never
 * freed. UIBackend builds the backend lazily: from the factory when DISPLAY is set and non-empty,
 * otherwise, or when the factory yields null, a headless one. A factory registered after that
 * first call is not used.
 */
#include "platform/ui/backend.h"

#include <cstdlib>

#include "platform/ui/headlessbackend.h"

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
