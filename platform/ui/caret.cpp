/*
 * Keeps a single caret in one static state and draws it by inversion into the owning form's
 * surface, so drawing the same rectangle twice restores the pixels. Draw records the form, origin
 * and clip it used, and Erase repeats exactly that inversion, so the owner moving or resizing
 * afterwards cannot leave stray pixels. HideCount, Phase and PaintDepth together gate drawing: the
 * caret is drawn only with no hide pending, in the visible blink phase and outside any paint. A
 * timer on a window made by AllocateHWnd flips Phase. CreateCaret must come before showing,
 * positioning or blinking.
 */
#include "platform/ui/caret.h"

#include <memory>

#include "platform/ui/forms.h"
#include "platform/ui/timers.h"
#include "platform/ui/windc.h"

namespace {
constexpr uintptr_t BlinkTimerId = 1;

struct TCaretState {
    HWND Owner = 0;
    HBITMAP Bitmap = nullptr;                // nil, CaretGrayBitmap or Shape
    std::unique_ptr<TSurface> Shape;         // a copy: the caller's bitmap may go first
    Integer Width = 1, Height = 1;
    TPoint Pos;
    Integer HideCount = 0;
    bool Phase = false;  // the blink's visible half
    bool On = false;     // pixels inverted on a surface now
    HWND DrawnForm = 0;  // where they are: form, caret origin and clip in form coordinates
    TPoint DrawnOrigin;
    TRect DrawnClip;
    HWND TimerWnd = 0;
    uint32_t BlinkTime = 500;
    // The nesting depth of CaretPaintBegin. While it is above zero the caret stays off and
    // presenting is left to the paint.
    Integer PaintDepth = 0;
};

TCaretState& Caret()
{
    static TCaretState state;
    return state;
}

void ApplyInversion(TCustomForm* Form, const TPoint& Origin, const TRect& Clip)
{
    TCaretState& s = Caret();
    TCanvas canvas(&Form->Surface().Surface());
    HDC dc = canvas.Handle();
    // Clipping limits the inversion to the part of the caret that the owner's parents leave
    // visible.
    IntersectClipRect(dc, Clip.Left, Clip.Top, Clip.Right, Clip.Bottom);
    if (s.Bitmap == nullptr) {
        const TRect r = Bounds(Origin.X, Origin.Y, s.Width, s.Height);
        InvertRect(dc, &r);
    } else if (s.Bitmap == CaretGrayBitmap) {
        SelectObject(dc, GetStockObject(GRAY_BRUSH));
        PatBlt(dc, Origin.X, Origin.Y, s.Width, s.Height, PATINVERT);
    } else {
        TCanvas source(s.Bitmap);
        BitBlt(dc, Origin.X, Origin.Y, s.Width, s.Height, source.Handle(), 0, 0, SRCINVERT);
    }
    // Erase called from CaretPaintBegin runs with PaintDepth already at 1, so it skips presenting
    // and leaves that to the paint.
    if (s.PaintDepth == 0 && Form->BackendWindow() != nullptr) Form->BackendWindow()->Present(Form->Surface(), Clip);
}

// The part of the owner's client area that its parents leave visible, in form coordinates.
TRect VisibleClient(const TControl* Control)
{
    const TPoint o = Control->ClientOriginInForm();
    TRect visible = Bounds(o.X, o.Y, Control->ClientWidth(), Control->ClientHeight());
    // Each ancestor's client rectangle narrows the result, so an owner scrolled out of a parent
    // yields an empty rectangle.
    for (const TWinControl* p = Control->Parent(); p != nullptr; p = p->Parent()) {
        const TPoint po = p->ClientOriginInForm();
        IntersectRect(visible, visible, Bounds(po.X, po.Y, p->ClientWidth(), p->ClientHeight()));
    }
    return visible;
}

void Draw()
{
    TCaretState& s = Caret();
    // Inside a paint the caret waits for its end, so the paint cannot cover it.
    if (s.On || s.Owner == 0 || s.PaintDepth > 0) return;
    TWinControl* owner = FindControl(s.Owner);
    TCustomForm* form = owner != nullptr ? owner->TopLevelForm() : nullptr;
    // With no form, an owner not visible in its form or an unsized surface, nothing is drawn and
    // On stays false, so a later Erase does nothing.
    if (form == nullptr || !owner->IsVisibleInForm() || form->Surface().Width() == 0) return;
    const TPoint o = owner->ClientOriginInForm();
    // Pos is in the owner's client coordinates. With the owner's client origin at (10,20) in the
    // form and Pos (3,4), the caret goes at (13,24).
    const TPoint origin = Point(o.X + s.Pos.X, o.Y + s.Pos.Y);
    TRect clip;
    // A caret that is wholly clipped away is not drawn.
    if (!IntersectRect(clip, VisibleClient(owner), Bounds(origin.X, origin.Y, s.Width, s.Height))) return;
    ApplyInversion(form, origin, clip);
    s.On = true;
    s.DrawnForm = form->Handle();
    s.DrawnOrigin = origin;
    s.DrawnClip = clip;
}

void Erase()
{
    TCaretState& s = Caret();
    if (!s.On) return;
    // On is cleared before the form lookup, so a vanished form or an unsized surface still leaves
    // the caret marked off.
    s.On = false;
    if (auto* form = dynamic_cast<TCustomForm*>(FindControl(s.DrawnForm)))
        if (form->Surface().Width() != 0) ApplyInversion(form, s.DrawnOrigin, s.DrawnClip);
}

void StopBlink()
{
    TCaretState& s = Caret();
    if (s.TimerWnd != 0) KillTimer(s.TimerWnd, BlinkTimerId);
}

void OnBlink(TMessage& Message)
{
    if (Message.Msg != WM_TIMER) return;
    TCaretState& s = Caret();
    // If the owner window no longer exists, the timer tick destroys the caret.
    if (s.Owner != 0 && !IsWindow(s.Owner)) {
        DestroyCaret();
        return;
    }
    // When there is no owner or a hide is pending, the timer is stopped instead of flipping Phase.
    if (s.Owner == 0 || s.HideCount > 0) {
        StopBlink();
        return;
    }
    s.Phase = !s.Phase;
    if (s.Phase)
        Draw();
    else
        Erase();
}

void StartBlink()
{
    TCaretState& s = Caret();
    // The timer window is made once and reused by every later caret. Calling SetTimer again with
    // the same id is how moves and blink-time changes restart the blink.
    if (s.TimerWnd == 0) s.TimerWnd = AllocateHWnd(OnBlink);
    SetTimer(s.TimerWnd, BlinkTimerId, s.BlinkTime);
}

bool IsOwner(HWND Wnd)
{
    const TCaretState& s = Caret();
    // A Wnd of 0 matches whatever window owns the caret.
    return s.Owner != 0 && (Wnd == 0 || Wnd == s.Owner);
}
}  // namespace

bool CreateCaret(HWND Wnd, HBITMAP Bitmap, int32_t Width, int32_t Height)
{
    // An unknown window fails before the existing caret is touched.
    if (FindControl(Wnd) == nullptr) return false;
    DestroyCaret();
    TCaretState& s = Caret();
    s.Owner = Wnd;
    s.Bitmap = Bitmap;
    if (Bitmap != nullptr && Bitmap != CaretGrayBitmap) {
        // Bitmap is repointed to the owned copy, so ApplyInversion never reads the caller's
        // bitmap.
        s.Shape = std::make_unique<TSurface>(*Bitmap);
        s.Bitmap = s.Shape.get();
        s.Width = Bitmap->Width();
        s.Height = Bitmap->Height();
    } else {
        // Zero or negative sizes become 1: CreateCaret(w, nullptr, 0, 16) makes a 1 x 16 bar.
        s.Width = Width > 0 ? Width : 1;
        s.Height = Height > 0 ? Height : 1;
    }
    s.Pos = Point(0, 0);
    // The caret starts hidden once, so one ShowCaret makes it seen.
    s.HideCount = 1;
    s.Phase = false;
    return true;
}

bool DestroyCaret()
{
    TCaretState& s = Caret();
    if (s.Owner == 0) return false;
    // Erase must run while the drawn position is still recorded, before the state is cleared.
    Erase();
    StopBlink();
    s.Owner = 0;
    s.Bitmap = nullptr;
    s.Shape.reset();
    s.HideCount = 0;
    s.Phase = false;
    return true;
}

bool ShowCaret(HWND Wnd)
{
    TCaretState& s = Caret();
    if (!IsOwner(Wnd)) return false;
    // When the caret is already shown, an extra ShowCaret leaves HideCount at 0 instead of making
    // it negative.
    if (s.HideCount == 0) return true;
    // Only the call that brings the count to zero draws. Phase is set to true, so the first blink
    // tick erases.
    if (--s.HideCount == 0) {
        s.Phase = true;
        Draw();
        StartBlink();
    }
    return true;
}

bool HideCaret(HWND Wnd)
{
    TCaretState& s = Caret();
    if (!IsOwner(Wnd)) return false;
    // Only the first hide erases and stops the timer. Later hides just count, so two hides need
    // two shows.
    if (s.HideCount++ == 0) {
        Erase();
        StopBlink();
        s.Phase = false;
    }
    return true;
}

bool SetCaretPos(int32_t X, int32_t Y)
{
    TCaretState& s = Caret();
    if (s.Owner == 0) return false;
    // Repeating the current position returns early while hidden or in the visible phase. In the
    // off phase it falls through, so the caret reappears at once.
    if (s.Pos.X == X && s.Pos.Y == Y && (s.HideCount > 0 || s.Phase)) return true;
    Erase();
    s.Pos = Point(X, Y);
    if (s.HideCount == 0) {
        s.Phase = true;
        Draw();
        StartBlink();
    }
    return true;
}

bool GetCaretPos(TPoint* P)
{
    const TCaretState& s = Caret();
    if (s.Owner == 0 || P == nullptr) return false;
    *P = s.Pos;
    return true;
}

uint32_t GetCaretBlinkTime() { return Caret().BlinkTime; }

bool SetCaretBlinkTime(uint32_t Milliseconds)
{
    TCaretState& s = Caret();
    // Times under 10 ms are raised to 10.
    s.BlinkTime = Milliseconds < 10 ? 10 : Milliseconds;
    // The blink is restarted at the new rate only while the caret is shown.
    if (s.Owner != 0 && s.HideCount == 0) StartBlink();
    return true;
}

HWND CaretOwner() { return Caret().Owner; }
bool CaretShown() { return Caret().Owner != 0 && Caret().HideCount == 0; }
bool CaretDrawn() { return Caret().On; }

void CaretPaintBegin()
{
    TCaretState& s = Caret();
    // Only the outermost begin erases.
    if (s.PaintDepth++ == 0) Erase();
}

void CaretPaintEnd()
{
    TCaretState& s = Caret();
    // Only the outermost end redraws, and only if the caret is shown and in its visible phase. In
    // the off phase the next tick draws it.
    if (s.PaintDepth > 0 && --s.PaintDepth == 0 && s.Owner != 0 && s.HideCount == 0 && s.Phase) Draw();
}
