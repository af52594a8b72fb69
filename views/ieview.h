// The base of the library's image views, as far as the I/O component and the
// processing component reach it: the image it shows, its resolution and background,
// the change callbacks through which attached components follow it, and the notices
// that components running on worker threads post to its window.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <mutex>

#include "core/iepixelhelpers.h"
#include "core/ieprogress.h"
#include "platform/rtl/classes.h"
#include "platform/ui/messages.h"

class TBitmap;
class TIEBitmap;
class TIEView;

// Messages that worker threads post to an attached view's window.
constexpr uint32_t IEM_UPDATE = 8024;      // refresh the view
constexpr uint32_t IEM_NEWFRAME = 8025;    // a capture object grabbed a frame
constexpr uint32_t IEM_EVENT = 8026;       // a capture graph event
constexpr uint32_t IEM_PROGRESS = 8027;    // wParam = percentage
constexpr uint32_t IEM_FINISHWORK = 8028;  // an operation finished

// Kinds of change callback calls.
constexpr int32_t ievcImageChanged = 0;
constexpr int32_t ievcDestroying = 1;

using TIEViewChangeCallback = void (*)(void* userObject, TIEView* view, int32_t kind);
using TIEViewCallbackHandle = void*;

class TIEView : public TObject {
public:
    TIEView() = default;
    // Tells every registered callback that the view goes away and drops its window
    // with any notices still queued there.
    ~TIEView() override;
    TIEView(const TIEView&) = delete;
    TIEView& operator=(const TIEView&) = delete;

    // The image the view shows; nil in a view that keeps only a framework bitmap.
    virtual TIEBitmap* GetImageBitmap() = 0;
    // The framework bitmap mirror of the image, or nil.
    virtual TBitmap* GetFrameworkBitmap() { return nullptr; }
    // Recomputes the layout and repaints.
    virtual void RefreshView() {}
    // Tells the view that its image content changed.
    virtual void NotifyImageChanged() {}

    virtual TColor Background() const { return FBackground; }
    virtual void SetBackground(TColor value) { FBackground = value; }
    virtual int32_t DpiX() const { return FDpiX; }
    virtual int32_t DpiY() const { return FDpiY; }
    virtual void SetDpi(int32_t dpiX, int32_t dpiY)
    {
        FDpiX = dpiX;
        FDpiY = dpiY;
    }

    // The single-image view takes the resolution of loaded images and its update lock;
    // the thumbnail view takes no background writes from components.
    virtual bool IsSingleImageView() const { return false; }
    virtual bool IsMultiImageView() const { return false; }
    // Nestable update lock of the single-image view, released without a refresh.
    virtual void LockUpdate() {}
    virtual void UnlockUpdateQuiet() {}

    // True when the view sits in a parent window, so that notices from worker threads
    // can be posted to it.
    virtual bool HasParentWindow() const { return FParentWindow; }
    void SetParentWindow(bool value) { FParentWindow = value; }

    // The view's window handle, made on first need. HandleNeeded makes it on the main
    // thread (through TThread::Synchronize) when called from another thread. Messages
    // posted to it reach WndProc through the application's loop, or through
    // ProcessMessages where no loop runs.
    HWND Handle();
    bool HandleAllocated() const;
    void HandleNeeded();
    // Posts a message to the view's window (its handle made first when missing); the
    // view handles it later on its own thread.
    virtual void PostViewMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam);
    // Handles every message pending in the view's window, oldest first; the number
    // handled. Runs on the view's own thread.
    int32_t ProcessMessages();
    // Handles one message: the notices of the I/O component become a refresh
    // (IEM_UPDATE), OnProgress (Sender = the view, WParam = percentage) and
    // OnFinishWork (Sender = the view). A thumbnail view ignores them.
    virtual void WndProc(TMessage& Message);

    // Progress and completion of the operations run for the view.
    TIEProgressEvent OnProgress;
    TNotifyEvent OnFinishWork;

    // Registers procedure to be called with (userObject, view, kind) after every
    // image change (kind 0) and when the view is destroyed (kind 1).
    TIEViewCallbackHandle RegisterChangeCallback(TIEViewChangeCallback procedure, void* userObject);
    // Removes a registration; nil or unknown handles are ignored.
    void UnregisterChangeCallback(TIEViewCallbackHandle handle);

protected:
    void CallChangeCallbacks(int32_t kind);

private:
    struct Registration {
        TIEViewChangeCallback Procedure;
        void* UserObject;
    };
    std::list<Registration> FCallbacks;
    // Workers make the handle and read it while the view's thread may do the same.
    mutable std::mutex FHandleLock;
    HWND FHandle = 0;
    bool FParentWindow = false;
    TColor FBackground = 0;
    int32_t FDpiX = 300;
    int32_t FDpiY = 300;
};
