#include "views/ieview.h"

TIEView::~TIEView()
{
    CallChangeCallbacks(ievcDestroying);
}

TIEViewCallbackHandle TIEView::RegisterChangeCallback(TIEViewChangeCallback procedure, void* userObject)
{
    FCallbacks.push_back(Registration{procedure, userObject});
    return &FCallbacks.back();
}

void TIEView::UnregisterChangeCallback(TIEViewCallbackHandle handle)
{
    if (!handle) return;
    FCallbacks.remove_if([handle](const Registration& r) { return &r == handle; });
}

void TIEView::CallChangeCallbacks(int32_t kind)
{
    // A callback may unregister itself while we walk the list.
    for (auto it = FCallbacks.begin(); it != FCallbacks.end();) {
        auto next = std::next(it);
        if (it->Procedure) it->Procedure(it->UserObject, this, kind);
        it = next;
    }
}
