// Controls: the visual tree inside a top-level form. TControl has bounds in its parent's
// client area, colours, font, caption, hint, cursor, mouse handling and a window method
// that takes numeric messages; TWinControl adds children, a window handle for posted
// messages and timers, focus and keys, erase and paint with graphic children painted by
// the parent; TGraphicControl and TCustomControl paint through a canvas. Only top-level
// forms own pixels: every control paints into its form's off-screen surface.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/graphics.h"
#include "platform/ui/component.h"
#include "platform/ui/msgcodes.h"

class TControl;
class TWinControl;
class TCustomForm;
class TPopupMenu;

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
// Horizontal placement of text in its control.
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TAnchorKind : uint8_t { akLeft, akTop, akRight, akBottom };
using TAnchors = uint8_t;  // bits 1 << TAnchorKind
inline constexpr TAnchors AnchorsTopLeft = (1 << akLeft) | (1 << akTop);

enum TControlStyleBits : uint32_t {
    csAcceptsControls = 0x0001,
    csCaptureMouse = 0x0002,
    csDesignInteractive = 0x0004,
    csClickEvents = 0x0008,
    csFramed = 0x0010,
    csSetCaption = 0x0020,
    csOpaque = 0x0040,
    csDoubleClicks = 0x0080,
    csFixedWidth = 0x0100,
    csFixedHeight = 0x0200,
    csNoDesignVisible = 0x0400,
    csReplicatable = 0x0800,
    csNoStdEvents = 0x1000,
    csDisplayDragImage = 0x2000,
    csReflector = 0x4000,
    csActionClient = 0x8000,
    csMenuEvents = 0x10000,
    csNeedsBorderPaint = 0x20000,
    csParentBackground = 0x40000,
};
using TControlStyle = uint32_t;

enum TControlStateBits : uint32_t {
    csLButtonDown = 0x01,
    csClicked = 0x02,
    csPalette = 0x04,
    csReadingState = 0x08,
    csAlignmentNeeded = 0x10,
    csFocusing = 0x20,
    csCreating = 0x40,
    csPaintCopy = 0x80,
    csCustomPaint = 0x100,
    csDestroyingHandle = 0x200,
};
using TControlState = uint32_t;

using TCursor = int16_t;
enum : TCursor {
    crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSize = -5, crSizeNESW = -6,
    crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11, crDrag = -12,
    crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16, crSQLWait = -17, crNo = -18,
    crAppStart = -19, crHelp = -20, crHandPoint = -21, crSizeAll = -22
};

enum TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;  // bsNone or bsSingle for controls

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, Integer X, Integer Y)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, Integer WheelDelta, TPoint MousePos, bool& Handled)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;

// Dragging (platform/ui/drag.h runs the drag). Source and Target are controls, or the drag
// object an OnStartDrag handler supplied.
class TDragObject;
class TDragManager;
enum TDragMode : uint8_t { dmManual, dmAutomatic };
enum TDragState : uint8_t { dsDragEnter, dsDragLeave, dsDragMove };
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, Integer X, Integer Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, Integer X, Integer Y)>;
using TStartDragEvent = std::function<void(TObject* Sender, TDragObject*& DragObject)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;

// The creation parameters a windowed control can adjust before its handle is made.
struct TCreateParams {
    std::string Caption;
    uint32_t Style = 0;
    uint32_t ExStyle = 0;
    uint32_t WindowClassStyle = 0;
    Integer X = 0, Y = 0, Width = 0, Height = 0;
};

// A canvas that draws into whatever device context a paint hands it (origin and clip
// taken over), or into the control's area of its form when used outside painting.
class TControlCanvas : public TCanvas {
public:
    explicit TControlCanvas(TControl* Control) : FControl(Control) {}
    // Draws through DC's surface, origin and clip from now on.
    void BindTo(HDC DC);
    // Binds to the control's client area on its form (clipped to what is visible);
    // False when the control has no form surface.
    bool BindToControl();
    TControl* Control() const { return FControl; }

private:
    TControl* FControl;
};

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);

    Integer Left() const { return FLeft; }
    Integer Top() const { return FTop; }
    Integer Width() const { return FWidth; }
    Integer Height() const { return FHeight; }
    void SetLeft(Integer Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(Integer Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(Integer Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(Integer Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
    // The client area in client coordinates (0, 0, client width, client height).
    virtual TRect ClientRect() const { return Rect(0, 0, FWidth, FHeight); }
    Integer ClientWidth() const { return ClientRect().Right; }
    Integer ClientHeight() const { return ClientRect().Bottom; }
    void SetClientWidth(Integer Value) { SetClientSize(Value, ClientHeight()); }
    void SetClientHeight(Integer Value) { SetClientSize(ClientWidth(), Value); }
    virtual void SetClientSize(Integer W, Integer H);
    // Client coordinates to the screen and back (a form's Left and Top are its screen place).
    TPoint ClientToScreen(const TPoint& P) const;
    TPoint ScreenToClient(const TPoint& P) const;
    // The top-left of the client area in the top-level form's surface.
    virtual TPoint ClientOriginInForm() const;
    // The form whose surface this control paints into (nil when not in a form).
    TCustomForm* TopLevelForm() const;

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors Value) { FAnchors = Value; }

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible itself and all its parents up to a visible form.
    bool IsVisibleInForm() const;
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }
    void SetFont(const TFont& Value) { FFont.Assign(Value); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);

    const std::string& Caption() const { return FText; }
    void SetCaption(const std::string& Value) { SetText(Value); }
    const std::string& Text() const { return FText; }
    void SetText(const std::string& Value);

    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& Value) { FHint = Value; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);

    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);

    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
    TControlState ControlState() const { return FControlState; }
    void SetControlState(TControlState Value) { FControlState = Value; }

    // Marks the control for painting at the next idle moment.
    virtual void Invalidate();
    // Paints what is pending now.
    virtual void Update();
    // Paints the control now (an opaque graphic control draws at once without erasing).
    virtual void Repaint();
    void Refresh() { Repaint(); }

    // Sends a message through WindowProc and returns its Result.
    LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);
    // The replaceable window method; starts as WndProc.
    TWndMethod WindowProc;
    virtual void WndProc(TMessage& Message);
    // The message handlers by number: descendants switch on Message.Msg and call the
    // base class for the rest; unhandled messages reach DefaultHandler.
    virtual void Dispatch(TMessage& Message);
    virtual void DefaultHandler(TMessage& Message);

    bool MouseCapture() const;
    void SetMouseCapture(bool Value);
    // Whether the point (client coordinates) belongs to the control (CM_HITTEST rule).
    virtual bool HitTest(Integer X, Integer Y) const;

    const TPropTable& PublishedProperties() const override;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TMouseWheelEvent OnMouseWheel;
    TNotifyEvent OnResize;

    virtual void Click();
    virtual void DblClick();

    // Dragging: dmAutomatic starts a drag when the left button goes down and the pointer
    // then moves past the threshold; BeginDrag starts one from code (Threshold -1: the
    // default). EndDrag(Drop) ends this control's drag.
    TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode Value) { FDragMode = Value; }
    TCursor DragCursor() const { return FDragCursor; }
    void SetDragCursor(TCursor Value) { FDragCursor = Value; }
    void BeginDrag(bool Immediate, Integer Threshold = -1);
    void EndDrag(bool Drop);
    bool Dragging() const;
    // A drop on this control (X, Y in its client area): OnDragDrop.
    virtual void DragDrop(TObject* Source, Integer X, Integer Y);
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;
    TStartDragEvent OnStartDrag;

protected:
    // Accept is False unless OnDragOver is assigned (then True before it runs).
    virtual void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
    virtual void DoStartDrag(TDragObject*& DragObject);
    // Target nil: the drag was cancelled or nobody accepted the drop.
    virtual void DoEndDrag(TObject* Target, Integer X, Integer Y);
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos);
    virtual void Resize();
    virtual void FontChanged();
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Parent area of this control, to be repainted after moves, hides and shows.
    void InvalidateInParent(const TRect& R, bool Erase);
    void RequestAlign();
    void SetZOrderTop();

    TControlStyle FControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
    TControlState FControlState = 0;
    TWinControl* FParent = nullptr;
    Integer FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TColor FColor = clWindow;
    bool FVisible = true;

    friend class TWinControl;

private:
    void HandleMouse(TMessage& Message);
    void DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Extra);
    void DoMouseUp(TMessage& Message, TMouseButton Button);
    void HandleDefaultControlMessage(TMessage& Message);
    void DragMessage(TMessage& Message);
    friend class TDragManager;

    TAlign FAlign = alNone;
    TAnchors FAnchors = AnchorsTopLeft;
    bool FEnabled = true;
    bool FParentColor = true;
    bool FParentFont = true;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TFont FFont;
    std::string FText;
    std::string FHint;
    TCursor FCursor = crDefault;
    TPopupMenu* FPopupMenu = nullptr;
    bool FFontUpdating = false;
    TDragMode FDragMode = dmManual;
    TCursor FDragCursor = crDrag;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    Integer ControlCount() const { return static_cast<Integer>(FControls.size()); }
    // Children in z-order (first = bottom).
    TControl* Controls(Integer Index) const { return FControls.at(static_cast<size_t>(Index)); }
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    // Sends the message to every child until one answers with a non-zero Result.
    void Broadcast(TMessage& Message);
    // Sends the message to every child (no early end).
    void NotifyControls(UINT Msg);
    bool ContainsControl(const TControl* Control) const;
    // The graphic (non-windowed) child at a client point, topmost first.
    TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls = false) const;

    // The window handle (made on first use): posted messages and timers reach the
    // control through it.
    HWND Handle();
    bool HandleAllocated() const { return FHandle != 0; }
    void HandleNeeded() { (void)Handle(); }
    void RecreateWnd();
    uint32_t Style() const { return FParams.Style; }
    uint32_t ExStyle() const { return FParams.ExStyle; }
    uint32_t WindowClassStyle() const { return FParams.WindowClassStyle; }

    TRect ClientRect() const override;
    TPoint ClientOriginInForm() const override;
    // The non-client border widths (left, top, right, bottom) that WM_NCCALCSIZE leaves.
    TRect NonClientMargins() const;

    // Focus.
    virtual bool CanFocus() const;
    virtual bool Focused() const;
    virtual void SetFocus();
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    Integer TabOrder() const;
    void SetTabOrder(Integer Value);
    // Windowed descendants in tab order (depth first).
    void GetTabOrderList(std::vector<TWinControl*>& List) const;
    TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent) const;
    void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
    void SelectFirst();

    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);
    bool ParentCtl3D() const { return FParentCtl3D; }
    void SetParentCtl3D(bool Value);
    bool DoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
    TBrush& Brush() { return FBrush; }

    // Invalidation in client coordinates (nil: the whole client area); Frame covers the
    // non-client border as well.
    void InvalidateRect(const TRect* R, bool Erase);
    void InvalidateFrame();
    void Invalidate() override;
    void Update() override;
    void Repaint() override;
    // The pending invalid area (window coordinates) and whether it must be erased.
    bool HasPendingPaint() const { return FUpdate.has_value() || FUpdateFrame; }
    // Paints self (and graphic children) into DC as a WM_PAINT with a supplied DC does.
    void PaintHandler(TMessage& Message);
    // Paints the graphic children from First (nil: all) upward into DC.
    void PaintControls(HDC DC, TControl* First);
    // Paints pending areas of this window and its windowed descendants into the form
    // surface; returns the painted area in form coordinates (empty when nothing).
    TRect PaintPending();

    // Positions aligned children inside the client area (AdjustClientRect).
    virtual void AlignControls(TControl* AControl, TRect& Rect);
    virtual void AdjustClientRect(TRect& Rect);
    void Realign();
    void DisableAlign() { ++FAlignLevel; }
    void EnableAlign();

    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    // Mouse messages over a graphic child (or one holding the capture) go to that child.
    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    const TPropTable& PublishedProperties() const override;

    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    virtual void CreateParams(TCreateParams& Params);
    virtual void CreateWnd();
    virtual void DestroyWnd();
    void CreateHandle();
    void DestroyHandle();
    virtual void PaintWindow(HDC DC);
    virtual void KeyDown(Word& Key, TShiftState Shift);
    virtual void KeyUp(Word& Key, TShiftState Shift);
    virtual void KeyPress(char32_t& Key);
    virtual void DoEnter();
    virtual void DoExit();
    void Resize() override;
    void FontChanged() override;
    // Takes the focus away from this control and its children (when it goes away).
    void RemoveFocus(bool Removing);

    friend class TControl;
    friend class TCustomForm;

private:
    void PaintWindowArea(HDC DC, const TPoint& Origin, const TRect& Visible);
    bool IsControlMouseMsg(TMessage& Message);
    bool DoKeyDown(TMessage& Message);
    bool DoKeyUp(TMessage& Message);
    bool DoKeyPress(TMessage& Message);
    void ApplyAnchors(Integer OldClientW, Integer OldClientH);

    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
    HWND FHandle = 0;
    TCreateParams FParams;
    bool FTabStop = false;
    bool FCtl3D = true;
    bool FParentCtl3D = true;
    bool FDoubleBuffered = false;
    TBrush FBrush;
    std::optional<TRect> FUpdate;  // window coordinates
    bool FUpdateErase = false;
    bool FUpdateFrame = false;
    Integer FAlignLevel = 0;
    bool FAligning = false;
};

// A control without a window: its parent paints it and routes mouse messages to it.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    TCanvas& Canvas();
    void Dispatch(TMessage& Message) override;

protected:
    virtual void Paint() {}

private:
    TControlCanvas FCanvas{this};
};

// A windowed control with a canvas of its own and a Paint method.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);
    TCanvas& Canvas();

protected:
    virtual void Paint() {}
    void PaintWindow(HDC DC) override;

private:
    TControlCanvas FCanvas{this};
};

// The parent form of a control (its top-level form), or nil.
TCustomForm* GetParentForm(const TControl* Control);

// Screen-wide mouse state.
class TMouse {
public:
    TControl* Capture() const { return FCapture; }
    void SetCapture(TControl* Control);
    TPoint CursorPos() const { return FCursorPos; }
    void SetCursorPos(const TPoint& P) { FCursorPos = P; }
    Integer WheelScrollLines() const { return 3; }
    // The control the pointer is over (enter and leave follow it).
    TControl* MouseControl() const { return FMouseControl; }
    void SetMouseControl(TControl* Control);
    // Forgets a control that is going away.
    void ControlDestroyed(TControl* Control);

private:
    TControl* FCapture = nullptr;
    TControl* FMouseControl = nullptr;
    TPoint FCursorPos;
};
extern TMouse* const Mouse;

// The capture holder of the application (nil: none); SetCaptureControl is the
// framework's form of Mouse->SetCapture.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);
