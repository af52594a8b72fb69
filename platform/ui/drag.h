// The drag manager: one drag at a time, within the application. A drag starts with
// TControl::BeginDrag (at once, or once the pointer has moved Threshold pixels away),
// takes the mouse capture and the keyboard, and asks the control under the pointer
// through CM_DRAG whether it accepts (dmDragEnter, dmDragMove, dmDragLeave). The cursor
// shows the source's DragCursor while the target accepts and crNoDrop otherwise.
// Releasing the left button over an accepting target drops there (dmDragDrop); Escape,
// the right button or losing the capture cancel. The source always hears EndDrag, with
// the target when dropped and nil otherwise.
#pragma once

#include <cstdint>

#include "platform/ui/controls.h"

inline constexpr Integer DefaultDragThreshold = 5;

// What CM_DRAG carries in WParam.
enum TDragMessage : uint8_t { dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel, dmFindTarget };

// What moves with the pointer. The manager makes a TDragControlObject for the source
// unless OnStartDrag supplies an object of its own (which its supplier frees, after
// EndDrag at the earliest).
class TDragObject : public TObject {
public:
    // The pointer in screen coordinates; the target under it and the point in its client area.
    TPoint DragPos;
    TControl* DragTarget = nullptr;
    TPoint DragTargetPos;
    // Set when the drag ended by a drop that was accepted, or by a cancel.
    bool Dropped = false;
    bool Cancelling = false;

    // The cursor for the current state: crDrag or crNoDrop here.
    virtual TCursor GetDragCursor(bool Accepted, Integer X, Integer Y);
};

class TDragControlObject : public TDragObject {
public:
    explicit TDragControlObject(TControl* AControl) : FControl(AControl) {}
    TControl* Control() const { return FControl; }
    // The control's DragCursor while accepted.
    TCursor GetDragCursor(bool Accepted, Integer X, Integer Y) override;

private:
    TControl* FControl;
};

// CM_DRAG's LParam: the pointer in screen coordinates, the drag object and the control
// the message is for.
struct TDragRec {
    TPoint Pos;
    TDragObject* Source = nullptr;
    TControl* Target = nullptr;
};

// The enabled, visible control under a screen point (graphic controls included), or nil.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled);
// The control whose drag is running or pending, and the drag object once it started.
TControl* DragControl();
TDragObject* DragObject();
// Cancels the drag in progress, if any.
void CancelDrag();
// A control going away: a source ends its drag without hearing of it; a target is forgotten.
void DragControlDestroyed(TControl* Control);
