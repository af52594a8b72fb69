// A view for the I/O component's tests: it owns an image, counts what the component
// asks of it and records the messages posted to its window.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "core/iebitmap.h"
#include "platform/gfx/bitmap.h"
#include "views/ieview.h"

class TestView : public TIEView {
public:
    enum Kind { Single, Multi, FrameworkOnly };
    explicit TestView(Kind kind = Single) : FKind(kind) {}

    TIEBitmap* GetImageBitmap() override { return FKind == FrameworkOnly ? nullptr : &Image; }
    TBitmap* GetFrameworkBitmap() override { return FKind == FrameworkOnly ? &Framework : nullptr; }
    void RefreshView() override { ++RefreshCalls; }
    void NotifyImageChanged() override { ++ChangedCalls; }
    bool IsSingleImageView() const override { return FKind != Multi; }
    bool IsMultiImageView() const override { return FKind == Multi; }
    void LockUpdate() override { ++LockCalls; }
    void UnlockUpdateQuiet() override { ++UnlockCalls; }
    bool HasParentWindow() const override { return ParentWindow; }
    void PostViewMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) override
    {
        std::lock_guard<std::mutex> lock(PostedLock);
        Posted.push_back({msg, wParam, lParam});
    }
    // Tells registered components that the image changed.
    void Changed() { CallChangeCallbacks(ievcImageChanged); }

    struct Message {
        uint32_t Msg;
        uintptr_t WParam;
        intptr_t LParam;
        bool operator==(const Message&) const = default;
    };

    TIEBitmap Image;
    TBitmap Framework;
    int RefreshCalls = 0;
    int ChangedCalls = 0;
    int LockCalls = 0;
    int UnlockCalls = 0;
    bool ParentWindow = false;
    std::mutex PostedLock;
    std::vector<Message> Posted;

private:
    Kind FKind;
};
