/*
 * Implements the hint popup, a borderless form in the info colours that draws wrapped text and its
 * own one-pixel black frame in the non-client area. CalcHintRect measures the text off screen on a
 * 1×1 bitmap carrying the form's font. ActivateHint takes a screen rectangle, stores the text as
 * the caption, sizes the window, invalidates it and shows it.
 */
#include "platform/ui/hints.h"

THintWindow::THintWindow(TComponent* AOwner) : TCustomForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetColor(clInfoBk);
    Font().SetColor(clInfoText);
}

void THintWindow::CreateParams(TCreateParams& Params)
{
    TCustomForm::CreateParams(Params);
    Params.Style = WS_POPUP | WS_BORDER;
    Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.WindowClassStyle |= CS_SAVEBITS;
}

TRect THintWindow::CalcHintRect(Integer MaxWidth, const std::string& Hint)
{
    TBitmap scratch;
    scratch.SetSize(1, 1);
    scratch.Canvas().Font().Assign(Font());
    TRect r = Rect(0, 0, MaxWidth, 0);
    DrawText(scratch.Canvas().Handle(), Hint, &r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    // Pads the measured text for the frame and inset, so a 100×14 text becomes a 106×16 rectangle.
    r.Right += 6;
    r.Bottom += 2;
    return r;
}

void THintWindow::ActivateHint(const TRect& R, const std::string& Hint)
{
    SetCaption(Hint);
    SetBounds(R.Left, R.Top, R.Width(), R.Height());
    Invalidate();
    Show();
}

void THintWindow::Paint()
{
    TCanvas& c = Canvas();
    TRect r = ClientRect();
    c.Brush().SetColor(Color());
    c.FillRect(r);
    // The background fill covered the whole client area; only the text is inset two pixels from
    // its top-left.
    r.Left += 2;
    r.Top += 2;
    c.Font().Assign(Font());
    // A clear brush lets DrawText leave the filled background showing behind the glyphs. The solid
    // style is restored afterwards.
    c.Brush().SetStyle(bsClear);
    DrawText(c.Handle(), Caption(), &r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
    c.Brush().SetStyle(bsSolid);
}

void THintWindow::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_NCCALCSIZE) {
        // A one-pixel frame inside the popup.
        InflateRect(*reinterpret_cast<TRect*>(Message.LParam), -1, -1);
        return;
    }
    if (Message.Msg == WM_NCPAINT) {
        TRect r = Rect(0, 0, Width(), Height());
        FrameRect(reinterpret_cast<HDC>(Message.WParam), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return;
    }
    TCustomForm::Dispatch(Message);
}
