/*
 * Implements the view's window handle, its message delivery and its change callbacks. The handle
 * is made lazily on the main thread and guarded by FHandleLock because workers post to it. Posted
 * notices reach WndProc through the application loop or ProcessMessages, and become a refresh,
 * progress or finish event. Registrations live in a std::list so each one's address stays valid as
 * its handle.
 */
#include "views/ieview.h"

#include "platform/rtl/threads.h"

TIEView::~TIEView()
{
    // The callbacks run before the window is released.
    CallChangeCallbacks(ievcDestroying);
    std::lock_guard<std::mutex> lock(FHandleLock);
    if (FHandle) DeallocateHWnd(FHandle);
}

bool TIEView::HandleAllocated() const
{
    std::lock_guard<std::mutex> lock(FHandleLock);
    return FHandle != 0;
}

void TIEView::HandleNeeded()
{
    // The quick check avoids a Synchronize call. The check is repeated under the lock because
    // another thread may have made the handle in between.
    if (HandleAllocated()) return;
    TThread::Synchronize([this] {
        std::lock_guard<std::mutex> lock(FHandleLock);
        if (!FHandle) FHandle = AllocateHWnd([this](TMessage& m) { WndProc(m); });
    });
}

HWND TIEView::Handle()
{
    HandleNeeded();
    std::lock_guard<std::mutex> lock(FHandleLock);
    return FHandle;
}

void TIEView::PostViewMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    PostMessage(Handle(), msg, wParam, lParam);
}

int32_t TIEView::ProcessMessages()
{
    if (!HandleAllocated()) return 0;
    const HWND wnd = Handle();
    int32_t handled = 0;
    // PeekMessage removes each message it returns; the loop counts every message handled.
    for (TMsg m; PeekMessage(m, wnd, true); ++handled) {
        TMessage message{m.message, m.wParam, m.lParam, 0};
        WndProc(message);
    }
    return handled;
}

void TIEView::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case IEM_UPDATE:
        RefreshView();
        break;
    case IEM_PROGRESS:
        if (OnProgress) OnProgress(this, static_cast<int32_t>(Message.WParam));
        break;
    case IEM_FINISHWORK:
        if (OnFinishWork) OnFinishWork(this);
        break;
    default:
        break;
    }
}

TIEViewCallbackHandle TIEView::RegisterChangeCallback(TIEViewChangeCallback procedure, void* userObject)
{
    FCallbacks.push_back(Registration{procedure, userObject});
    // The handle is the element's address, which stays fixed because a list never moves its nodes.
    return &FCallbacks.back();
}

void TIEView::UnregisterChangeCallback(TIEViewCallbackHandle handle)
{
    if (!handle) return;
    // A handle that matches no registration removes nothing.
    FCallbacks.remove_if([handle](const Registration& r) { return &r == handle; });
}

void TIEView::CallChangeCallbacks(int32_t kind)
{
    // A callback may unregister itself while we walk the list.
    for (auto it = FCallbacks.begin(); it != FCallbacks.end();) {
        // Taking the successor first keeps the walk valid when the current entry is erased.
        auto next = std::next(it);
        if (it->Procedure) it->Procedure(it->UserObject, this, kind);
        it = next;
    }
}
