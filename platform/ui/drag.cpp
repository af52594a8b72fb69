/*
 * Runs the application's single drag. TControl::BeginDrag hands the control to one TDragManager,
 * which takes capture and keyboard through a hidden TDragTracker whose messages drive MoveTo,
 * ButtonUp and Done. A pending drag becomes a running one at once or when the pointer leaves the
 * threshold square. Start then asks the source for a drag object, and each move finds the control
 * under the pointer, sends it CM_DRAG enter, move or leave, and takes the reply as acceptance for
 * the cursor. Done sends leave, cancel or drop, then the source's EndDrag, and clears the state.
 * DragControlDestroyed reaches Forget when controls die, so every step re-checks Source, FTarget
 * and FFinishing after sending.
 */
#include "platform/ui/drag.h"

#include <cstdlib>
#include <memory>

#include "platform/ui/forms.h"
#include "platform/ui/input.h"

namespace {
// A window of no form that holds the capture and the keyboard while a drag runs, so the
// pointer's moves and the Escape key reach the manager wherever they happen.
class TDragTracker : public TWinControl {
public:
    explicit TDragTracker(TComponent* AOwner) : TWinControl(AOwner) {}
    void WndProc(TMessage& Message) override;
};
}  // namespace

// The state of the one drag there can be. Controls going away clear their pointers here,
// so every step re-checks what is left after calling out to handlers.
class TDragManager {
public:
    static TDragManager& Get()
    {
        // Never freed: controls may still report their end while the program shuts down.
        static auto* manager = new TDragManager;
        return *manager;
    }

    // The control whose drag is pending or running; nil means no drag.
    TControl* Source = nullptr;
    // Set only once Start returns with the source still in place; nil while pending.
    TDragObject* Object = nullptr;

    void Begin(TControl* Control, bool Immediate, Integer Threshold);
    void MoveTo(const TPoint& Pos);
    void Done(bool Drop);
    void ButtonUp(const TMessage& Message);
    void Forget(TControl* Control);
    bool Releasing() const { return FReleasing; }

private:
    void Start();
    bool Send(TControl* Control, TDragMessage Msg, const TPoint& Pos);
    void ShowCursor();
    void Release();
    void Clear();

    // False while the drag is pending inside the threshold.
    bool FStarted = false;
    // Set while Done or Forget send their last messages, so MoveTo and Done re-entered from
    // handlers return at once.
    bool FFinishing = false;
    // Set while the capture is given back, so the tracker does not take its WM_CAPTURECHANGED as a
    // cancel.
    bool FReleasing = false;
    TPoint FStartPos;
    Integer FThreshold = DefaultDragThreshold;
    // The object made when OnStartDrag supplies none; Clear frees it.
    std::unique_ptr<TDragControlObject> FOwnObject;
    TControl* FTarget = nullptr;
    // The last reply of FTarget to enter or move.
    bool FAccepted = false;
    // The screen cursor at Begin, put back by Release.
    TCursor FSavedCursor = crDefault;
    TDragTracker* FTracker = nullptr;
};

void TDragManager::Begin(TControl* Control, bool Immediate, Integer Threshold)
{
    // A BeginDrag while another drag exists is ignored, as is one from a control being destroyed.
    if (Source != nullptr || Control == nullptr || (Control->ComponentState() & csDestroying) != 0) return;
    // The tracker is made once and kept; Forget clears the pointer if the application frees it.
    if (FTracker == nullptr) FTracker = new TDragTracker(Application);  // owned by the application
    Source = Control;
    FStarted = false;
    FStartPos = Mouse->CursorPos();
    // A negative threshold means the default of 5 pixels. Zero starts the drag on the first mouse
    // move.
    FThreshold = Threshold < 0 ? DefaultDragThreshold : Threshold;
    FSavedCursor = Screen->Cursor();
    Mouse->SetCapture(FTracker);
    SetInputGrab(FTracker);
    // Otherwise MoveTo starts it once the pointer has moved far enough.
    if (Immediate) Start();
}

void TDragManager::Start()
{
    TControl* source = Source;
    FStarted = true;
    // From here the source no longer holds its clicked and left-button-down states.
    source->SetControlState(source->ControlState() & ~(csClicked | csLButtonDown));
    TDragObject* supplied = nullptr;
    // The handler may set supplied to an object of its own, which then stays its own.
    source->DoStartDrag(supplied);
    if (Source != source) return;  // gone or cancelled by the handler
    if (supplied == nullptr) {
        FOwnObject = std::make_unique<TDragControlObject>(source);
        supplied = FOwnObject.get();
    }
    Object = supplied;
    // The first move reports the press point before the current pointer position.
    MoveTo(FStartPos);
}

bool TDragManager::Send(TControl* Control, TDragMessage Msg, const TPoint& Pos)
{
    TDragRec rec{Pos, Object, Control};
    // A non-zero reply means accepted. Only enter and move replies are used.
    return Control->Perform(CM_DRAG, Msg, reinterpret_cast<LPARAM>(&rec)) != 0;
}

void TDragManager::MoveTo(const TPoint& Pos)
{
    if (Source == nullptr || FFinishing) return;
    if (!FStarted) {
        // A move must reach the threshold on X or Y. With 5 pixels, (100,100) to (104,103) stays
        // pending, while (105,100) starts the drag.
        if (std::abs(Pos.X - FStartPos.X) < FThreshold && std::abs(Pos.Y - FStartPos.Y) < FThreshold) return;
        Start();  // enters at the start point, then on to where the pointer is
        // Start has already reported the start point. Stop here if a handler ended the drag or no
        // object came.
        if (Source == nullptr || FFinishing || Object == nullptr || Pos == FStartPos) return;
    }
    if (Object == nullptr) return;  // OnStartDrag is still running
    Object->DragPos = Pos;
    TControl* target = FindDragTarget(Pos, false);
    if (target != FTarget) {
        // FTarget is cleared first, so nothing sent during the leave treats the old control as the
        // current target.
        TControl* old = FTarget;
        FTarget = nullptr;
        FAccepted = false;
        if (old != nullptr) Send(old, dmDragLeave, Pos);
        if (Source == nullptr || FFinishing) return;
        // The leave handler may have freed the new target.
        target = FindDragTarget(Pos, false);
        FTarget = target;
        if (target != nullptr) {
            const bool accepted = Send(target, dmDragEnter, Pos);
            // The reply counts only if the handler did not forget or replace the target meanwhile.
            if (FTarget == target) FAccepted = accepted;
        }
    } else if (target != nullptr) {
        const bool accepted = Send(target, dmDragMove, Pos);
        if (FTarget == target) FAccepted = accepted;
    }
    // Enter, move or leave handlers may have ended the drag.
    if (Source == nullptr || FFinishing) return;
    Object->DragTarget = FTarget;
    // With no target, the screen point stands in for client coordinates.
    Object->DragTargetPos = FTarget != nullptr ? FTarget->ScreenToClient(Pos) : Pos;
    ShowCursor();
}

void TDragManager::ShowCursor()
{
    const TPoint at = Object->DragTargetPos;
    // The object chooses the cursor; the default object shows the source's DragCursor while
    // accepted.
    Screen->SetCursor(Object->GetDragCursor(FAccepted, at.X, at.Y));
}

// Gives back the capture, the keyboard and the cursor.
void TDragManager::Release()
{
    FReleasing = true;
    // Giving up the capture sends WM_CAPTURECHANGED to the tracker; FReleasing marks it as no
    // cancel.
    if (InputGrab() == FTracker) SetInputGrab(nullptr);
    if (Mouse->Capture() == FTracker) Mouse->SetCapture(nullptr);
    FReleasing = false;
    Screen->SetCursor(FSavedCursor);
}

void TDragManager::Clear()
{
    Source = nullptr;
    Object = nullptr;
    FOwnObject.reset();
    FTarget = nullptr;
    FAccepted = false;
    FStarted = false;
    FFinishing = false;
}

void TDragManager::Done(bool Drop)
{
    if (Source == nullptr || FFinishing) return;
    // A drag still pending, or whose OnStartDrag is still running, ends quietly with no messages
    // and no EndDrag.
    if (!FStarted || Object == nullptr) {
        Release();
        Clear();
        return;
    }
    // From here, re-entered MoveTo and Done calls return at once.
    FFinishing = true;
    Release();
    TDragObject* object = Object;
    const TPoint pos = object->DragPos;
    TControl* target = FTarget;
    // Only a release over a target whose last reply accepted counts as a drop.
    const bool accepted = Drop && target != nullptr && FAccepted;
    object->Dropped = accepted;
    object->Cancelling = !Drop;
    // Every target hears the pointer leave, so that it can take down its drop marks.
    if (target != nullptr) Send(target, dmDragLeave, pos);
    // Cancel goes to the source, and only while it still exists.
    if (!Drop && Source != nullptr) Send(Source, dmDragCancel, pos);
    // The drop goes only if the leave handler kept the target.
    if (accepted && FTarget == target) Send(target, dmDragDrop, pos);
    if (TControl* source = Source) {
        TControl* endTarget = accepted && FTarget == target ? target : nullptr;
        const TPoint at = endTarget != nullptr ? endTarget->ScreenToClient(pos) : Point(0, 0);
        // EndDrag gets the target and its client point, or nil and (0,0) when nothing was dropped.
        source->DoEndDrag(endTarget, at.X, at.Y);
    }
    Clear();
}

// The left button went up: a drop, or a click when the pointer never left the threshold.
void TDragManager::ButtonUp(const TMessage& Message)
{
    if (Source == nullptr) return;
    if (FStarted) {
        // The final pointer position is reported first, so the drop reaches the control under it.
        if (Object != nullptr && Mouse->CursorPos() != Object->DragPos) MoveTo(Mouse->CursorPos());
        Done(true);
        return;
    }
    TControl* source = Source;
    // The drag never started, so the state goes first. The source then gets the button-up at its
    // client point, as a plain click.
    Release();
    Clear();
    const TPoint p = source->ScreenToClient(Mouse->CursorPos());
    source->Perform(WM_LBUTTONUP, Message.WParam, PointToLParam(p.X, p.Y));
}

void TDragManager::Forget(TControl* Control)
{
    // The tracker going away ends any drag without any messages.
    if (Control == FTracker) {
        FTracker = nullptr;
        if (Source != nullptr) {
            Source = nullptr;
            Clear();
        }
        return;
    }
    if (Control == FTarget) {
        FTarget = nullptr;
        FAccepted = false;
        if (Object != nullptr) Object->DragTarget = nullptr;
    }
    if (Control != Source) return;
    // The source goes away: the drag ends without telling it.
    TControl* target = FTarget;
    const bool finishing = FFinishing;
    Source = nullptr;
    if (finishing) return;  // Done is running and will clear what is left
    FFinishing = true;
    Release();
    // The target hears the leave so it can take down its drop marks; the source hears nothing.
    if (target != nullptr && Object != nullptr) Send(target, dmDragLeave, Object->DragPos);
    Clear();
}

void TDragTracker::WndProc(TMessage& Message)
{
    TDragManager& m = TDragManager::Get();
    switch (Message.Msg) {
    case WM_MOUSEMOVE: m.MoveTo(Mouse->CursorPos()); return;
    case WM_LBUTTONUP: m.ButtonUp(Message); return;
    // The right button cancels the drag.
    case WM_RBUTTONDOWN: m.Done(false); return;
    case WM_KEYDOWN:
        if (Message.WParam == VK_ESCAPE) m.Done(false);
        return;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window cancels; the manager's own release is skipped
        // through Releasing.
        if (!m.Releasing()) m.Done(false);
        return;
    default:
        // Other mouse messages stop here and never reach the base handling.
        if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) return;
        TWinControl::WndProc(Message);
    }
}

// ---------------------------------------------------------------------------------------

TCursor TDragObject::GetDragCursor(bool Accepted, Integer, Integer) { return Accepted ? crDrag : crNoDrop; }

TCursor TDragControlObject::GetDragCursor(bool Accepted, Integer, Integer)
{
    // crNoDrop is cast so both arms of the conditional have the type TCursor.
    return Accepted ? FControl->DragCursor() : static_cast<TCursor>(crNoDrop);
}

TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled)
{
    // No target over a window that is disabled, or over a form that is not enabled unless
    // AllowDisabled.
    TCustomForm* form = Screen->FormAtPoint(Pos);
    if (form == nullptr || form->WindowDisabled() || (!AllowDisabled && !form->Enabled())) return nullptr;
    TWinControl* window = form;
    // Descends through windowed children, scanning each list from its end, until no child contains
    // the point.
    for (bool deeper = true; deeper;) {
        deeper = false;
        const TPoint p = window->ScreenToClient(Pos);
        for (Integer i = window->ControlCount() - 1; i >= 0; --i) {
            auto* child = dynamic_cast<TWinControl*>(window->Controls(i));
            if (child == nullptr || !child->Visible() || (!AllowDisabled && !child->Enabled())) continue;
            if (!PtInRect(child->BoundsRect(), p)) continue;
            window = child;
            deeper = true;
            break;
        }
    }
    // A graphic control in the deepest window wins over the window itself.
    if (TControl* graphic = window->ControlAtPos(window->ScreenToClient(Pos), AllowDisabled)) return graphic;
    return window;
}

TControl* DragControl() { return TDragManager::Get().Source; }
TDragObject* DragObject() { return TDragManager::Get().Object; }
void CancelDrag() { TDragManager::Get().Done(false); }
void DragControlDestroyed(TControl* Control) { TDragManager::Get().Forget(Control); }

// ---------------------------------------------------------------------------------------
// The control's side.

void TControl::BeginDrag(bool Immediate, Integer Threshold) { TDragManager::Get().Begin(this, Immediate, Threshold); }

void TControl::EndDrag(bool Drop)
{
    // Only the control being dragged can end the drag this way.
    if (Dragging()) TDragManager::Get().Done(Drop);
}

bool TControl::Dragging() const { return TDragManager::Get().Source == this; }

void TControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)
{
    // With no OnDragOver handler nothing is accepted; with one, Accept starts true and the handler
    // may refuse.
    Accept = static_cast<bool>(OnDragOver);
    if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, Integer X, Integer Y)
{
    if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::DoStartDrag(TDragObject*& DragObject)
{
    if (OnStartDrag) OnStartDrag(this, DragObject);
}

void TControl::DoEndDrag(TObject* Target, Integer X, Integer Y)
{
    if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

void TControl::DragMessage(TMessage& Message)
{
    const auto* rec = reinterpret_cast<const TDragRec*>(Message.LParam);
    if (rec == nullptr) return;
    // Handlers see the source control, or the object its OnStartDrag handler supplied.
    TObject* source = rec->Source;
    // The manager's own object is mapped back to its control, so handlers see the source control
    // itself.
    if (auto* own = dynamic_cast<TDragControlObject*>(rec->Source); own != nullptr && own->Control() != nullptr)
        source = own->Control();
    const TPoint p = ScreenToClient(rec->Pos);
    switch (Message.WParam) {
    case dmDragEnter:
    case dmDragMove:
    case dmDragLeave: {
        const TDragState state =
            Message.WParam == dmDragEnter ? dsDragEnter : Message.WParam == dmDragLeave ? dsDragLeave : dsDragMove;
        bool accept = false;
        DragOver(source, p.X, p.Y, state, accept);
        Message.Result = accept ? 1 : 0;
        return;
    }
    case dmDragDrop: DragDrop(source, p.X, p.Y); return;
    // The result is the control under the record's point, as the message result.
    case dmFindTarget: Message.Result = reinterpret_cast<LRESULT>(FindDragTarget(rec->Pos, false)); return;
    // dmDragCancel and unknown values do nothing here.
    default: return;
    }
}
