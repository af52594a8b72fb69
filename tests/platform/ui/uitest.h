// Shared fixture of the UI tests: a clean headless state before each test and small
// custom controls that record what reaches them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/forms.h"
#include "platform/ui/headlessbackend.h"
#include "platform/ui/input.h"

class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(HeadlessBackend(), nullptr);
        HeadlessBackend()->OnModalIdle = nullptr;
        ResetInputState();
        Mouse->SetCapture(nullptr);
        Application->CancelHint();
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        HeadlessBackend()->OnModalIdle = nullptr;
        Application->ProcessMessages();
        ResetInputState();
    }
    static void Advance(uint32_t ms) { HeadlessBackend()->AdvanceClock(ms); }
};

// A windowed control that fills itself with its colour and records its messages.
class TProbe : public TCustomControl {
public:
    explicit TProbe(TComponent* AOwner, std::vector<std::string>* Log = nullptr, std::string Tag = {})
        : TCustomControl(AOwner), FLog(Log), FTag(std::move(Tag))
    {
        SetTabStop(true);
    }
    uint32_t DlgCode = 0;
    int Paints = 0;

protected:
    void Paint() override
    {
        ++Paints;
        Canvas().Brush().SetColor(Color());
        Canvas().FillRect(ClientRect());
    }
    void Dispatch(TMessage& Message) override
    {
        switch (Message.Msg) {
        case CM_ENTER: Note("enter"); break;
        case CM_EXIT: Note("exit"); break;
        case CM_MOUSEENTER: Note("mouseenter"); break;
        case CM_MOUSELEAVE: Note("mouseleave"); break;
        case WM_GETDLGCODE: Message.Result = DlgCode; return;
        default: break;
        }
        TCustomControl::Dispatch(Message);
    }
    void Note(const std::string& What)
    {
        if (FLog != nullptr) FLog->push_back(FTag + ":" + What);
    }

private:
    std::vector<std::string>* FLog;
    std::string FTag;
};

// A windowless control painted by its parent in its colour.
class TPatch : public TGraphicControl {
public:
    explicit TPatch(TComponent* AOwner) : TGraphicControl(AOwner) {}

protected:
    void Paint() override
    {
        Canvas().Brush().SetColor(Color());
        Canvas().FillRect(ClientRect());
    }
};

inline TColorRef Rgb(uint8_t r, uint8_t g, uint8_t b) { return static_cast<TColorRef>(RGB(r, g, b)); }
