// Top-level forms, the screen and the application object: forms own an off-screen
// surface that their controls paint into (tests read its pixels), modal loops, focus
// inside a form, the message loop (posted messages, timers, paints), hints and the
// exception handler of dispatch.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/backend.h"
#include "platform/ui/controls.h"

enum TPosition : uint8_t { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
                           poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum TWindowState : uint8_t { wsNormal, wsMinimized, wsMaximized };
enum TBorderIcon : uint8_t { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = uint8_t;  // bits 1 << TBorderIcon
enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };

using TModalResult = Integer;
enum : TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                      mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10 };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    void Show();
    void Hide();
    // Asks OnCloseQuery and OnClose; a modal form ends its loop with mrCancel.
    void Close();
    // Frees the form once the messages pending now are handled.
    void Release();
    // Shows the form, keeps the others disabled and runs messages until ModalResult is
    // set; returns it. EInvalidOperation for a form already visible.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    bool IsModal() const { return FModal; }

    TWinControl* ActiveControl() const { return FActiveControl; }
    // EInvalidOperation ("Cannot focus a disabled or invisible window") for a control
    // of another form or one that cannot take the focus.
    void SetActiveControl(TWinControl* Control);
    void FocusControl(TWinControl* Control);
    void DefocusControl(TWinControl* Control, bool Removing);
    // The framework's focus change: exit and enter messages along the two chains, then
    // the focus-change broadcast. False when a handler moved the focus elsewhere.
    bool SetFocusedControl(TWinControl* Control);
    TWinControl* FocusedControl() const { return FFocusedControl; }
    bool Active() const { return FActive; }
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool Value) { FKeyPreview = Value; }

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value) { FBorderStyle = Value; }
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons Value) { FBorderIcons = Value; }
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState Value);
    bool AlphaBlend() const { return FAlphaBlend; }
    void SetAlphaBlend(bool Value) { FAlphaBlend = Value; }
    Byte AlphaBlendValue() const { return FAlphaBlendValue; }
    void SetAlphaBlendValue(Byte Value) { FAlphaBlendValue = Value; }
    bool TransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(bool Value) { FTransparentColor = Value; }
    TColor TransparentColorValue() const { return FTransparentColorValue; }
    void SetTransparentColorValue(TColor Value) { FTransparentColorValue = Value; }
    // The window's shape (nil: rectangular), in window coordinates.
    void SetWindowRegion(const TRegion* Region);
    const TRegion* WindowRegion() const { return FRegion.get(); }

    // The form's own canvas (its client area).
    TCanvas& Canvas();
    // The off-screen pixels of the whole window, kept at the form's size.
    TBitmap& Surface() { return FSurface; }
    // A surface pixel as 0x00BBGGRR, after painting what is pending.
    TColorRef PixelAt(Integer X, Integer Y);
    // Paints every pending area and shows the result in the backend window.
    void PaintAndPresent();
    TBackendWindow* BackendWindow() const { return FWindow.get(); }
    // Runs OnCreate (the application calls it after construction).
    void DoCreate();

    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    void SetVisible(bool Value) override;
    // While the form follows the pointer (a move by mouse), its mouse messages stay its own.
    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    const TPropTable& PublishedProperties() const override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnPaint;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    // The answer a headless modal loop gives when nobody answers it.
    virtual TModalResult HeadlessCancelResult() const { return mrCancel; }
    // Popups (hints, menus) show without taking the activation or the focus.
    virtual bool TakesActivation() const { return true; }
    // Disabled while another form runs modal: input does not reach it.
    bool WindowDisabled() const { return FWindowDisabled; }
    TCanvas& FormCanvas() { return Canvas(); }

protected:
    virtual void Paint();
    void PaintWindow(HDC DC) override;
    virtual bool CloseQuery();
    void Activate(bool Value);
    void Notification(TComponent* AComponent, TOperation Operation) override;

    friend class TApplication;

private:
    void ApplyPosition();
    void CMDialogKey(TMessage& Message);
    void SetWindowFocus();
    void RunModalLoop();
    void MoveByMouse();
    bool FMoving = false;
    TPoint FMoveStart, FMoveOrigin;

    TBitmap FSurface;
    std::unique_ptr<TBackendWindow> FWindow;
    TControlCanvas FCanvas{this};
    TWinControl* FActiveControl = nullptr;
    TWinControl* FFocusedControl = nullptr;
    Integer FFocusCount = 0;
    TModalResult FModalResult = mrNone;
    bool FModal = false;
    bool FActive = false;
    bool FKeyPreview = false;
    bool FCreated = false;
    bool FPositioned = false;
    bool FWindowDisabled = false;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons = (1 << biSystemMenu) | (1 << biMinimize) | (1 << biMaximize);
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;
    bool FAlphaBlend = false;
    Byte FAlphaBlendValue = 255;
    bool FTransparentColor = false;
    TColor FTransparentColorValue = 0;
    std::unique_ptr<TRegion> FRegion;
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
};

class TScreen : public TComponent {
public:
    explicit TScreen(TComponent* AOwner) : TComponent(AOwner) {}
    Integer Width() const;
    Integer Height() const;
    Integer PixelsPerInch() const { return 96; }

    // The cursor image registered under Index (built-in ones for the standard indexes);
    // an unknown index gives the arrow.
    HCURSOR Cursors(Integer Index);
    // Registers a cursor (the screen keeps it; a later one under the same index replaces it).
    void SetCursors(Integer Index, HCURSOR Cursor);
    // The screen-wide cursor (crDefault: each control's own), applied at once.
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    // The cursor now shown: Cursor, or the one of the control under the pointer.
    TCursor CurrentCursor() const;
    // Applies the current cursor to the form under the pointer.
    void UpdateCursor();

    TCustomForm* ActiveForm() const { return FActiveForm; }
    TCustomForm* ActiveCustomForm() const { return FActiveForm; }
    TWinControl* ActiveControl() const { return FActiveControl; }
    TWinControl* FocusedWindow() const { return FFocusedWindow; }
    Integer FormCount() const { return static_cast<Integer>(FForms.size()); }
    TCustomForm* Forms(Integer Index) const { return FForms.at(static_cast<size_t>(Index)); }
    // The visible form whose window contains the screen point (topmost first), or nil.
    TCustomForm* FormAtPoint(const TPoint& P) const;

    // Window-level focus: WM_KILLFOCUS to the old window, WM_SETFOCUS to the new one.
    void FocusWindow(TWinControl* Control);

private:
    friend class TCustomForm;
    friend class TWinControl;
    friend class TControl;
    void AddForm(TCustomForm* Form);
    void RemoveForm(TCustomForm* Form);
    void BringToFront(TCustomForm* Form);

    std::vector<TCustomForm*> FForms;  // z-order, last = topmost
    std::map<Integer, HCURSOR> FCursors;
    TCursor FCursor = crDefault;
    TCustomForm* FActiveForm = nullptr;
    TWinControl* FActiveControl = nullptr;
    TWinControl* FFocusedWindow = nullptr;
};

class THintWindow;

struct THintInfo {
    TControl* HintControl = nullptr;
    TPoint HintPos;  // screen
    Integer HintMaxWidth = 0;
    TColor HintColor = clInfoBk;
    TRect CursorRect;  // control client coordinates: moving out of it ends the hint
    TPoint CursorPos;  // control client coordinates
    std::string HintStr;
    Integer ReshowTimeout = 0;
    Integer HideTimeout = 0;
};

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    void Initialize() {}
    // Creates a form owned by the application; the first becomes the main form.
    template <class T>
    void CreateForm(T*& Reference)
    {
        Reference = new T(this);
        if (FMainForm == nullptr) FMainForm = Reference;
        Reference->DoCreate();
    }
    TCustomForm* MainForm() const { return FMainForm; }
    void SetMainForm(TCustomForm* Form) { FMainForm = Form; }
    // Shows the main form and runs the message loop until Terminate (closing the main
    // form terminates).
    void Run();
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }
    void ResetTerminated() { FTerminated = false; }

    // Handles everything pending now: system input, posted messages, due timers, then
    // paints; returns when nothing is left.
    void ProcessMessages();
    // One step of the loop: True when a message or timer was handled.
    bool ProcessMessage();
    // One turn of the loop: a step, or (nothing pending) idle work and a wait for events.
    void HandleMessage();
    // Idle work: pointer enter/leave, hints, paints.
    void Idle();

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }
    // The application's own window handle (owner of top-level helper windows).
    HWND Handle();
    void Minimize();
    void Restore();
    bool Active() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    std::string ExeName() const;

    // A modal message box; returns the ID of the button chosen (IDOK ...).
    Integer MessageBox(const std::string& Text, const std::string& Caption, uint32_t Flags);

    // Called from dispatch with the exception in flight: EAbort is silent; others go
    // to OnException, or to ShowException.
    void HandleException(TObject* Sender);
    void ShowException(const Exception& E);
    std::function<void(TObject* Sender, const Exception& E)> OnException;

    // Hints.
    TColor HintColor() const { return FHintColor; }
    void SetHintColor(TColor Value) { FHintColor = Value; }
    Integer HintPause() const { return FHintPause; }
    void SetHintPause(Integer Value) { FHintPause = Value; }
    Integer HintShortPause() const { return FHintShortPause; }
    void SetHintShortPause(Integer Value) { FHintShortPause = Value; }
    Integer HintHidePause() const { return FHintHidePause; }
    void SetHintHidePause(Integer Value) { FHintHidePause = Value; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    void HintMouseMessage(TControl* Control, const TPoint& ClientPos);
    void ActivateHint(const TPoint& CursorPos);
    void CancelHint();
    void HideHint();
    THintWindow* HintWindow() const { return FHintWindow; }
    bool HintShowing() const;
    // Forgets a control that is going away (hint, mouse).
    void ControlDestroyed(TControl* Control);

    TNotifyEvent OnIdle;

private:
    friend class TCustomForm;
    void FreeReleased();
    std::vector<TCustomForm*> FReleased;
    void HintTimerExpired();
    void StartHintTimer(Integer Ms, bool HideAfter);
    void StopHintTimer();
    void DispatchWindowMessage(TMessage& Message);

    TCustomForm* FMainForm = nullptr;
    bool FTerminated = false;
    bool FActive = true;
    std::string FTitle;
    HWND FHandle = 0;
    TColor FHintColor = clInfoBk;
    Integer FHintPause = 500;
    Integer FHintShortPause = 50;
    Integer FHintHidePause = 2500;
    bool FShowHint = true;
    TControl* FHintControl = nullptr;
    TRect FHintCursorRect;  // screen
    bool FHintActive = false;
    bool FHintTimerForHide = false;
    THintWindow* FHintWindow = nullptr;
};

extern TApplication* const Application;
extern TScreen* const Screen;
