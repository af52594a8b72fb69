/*
 * Checks RedrawNonClientFrame on real windows inside a form. TFramedProbe paints its one-pixel
 * border itself in FrameColor and counts non-client paints. A test can therefore change the
 * colour, ask for a frame redraw, process messages and read the new border off the form's pixels.
 * A second test shows that nothing is queued for a window lying outside its parent, and that
 * unparented controls and handles naming no window raise no error.
 */
#include "controls/scnonclient.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/gfx/gdiobj.h"
#include "tests/platform/ui/uitest.h"

namespace {

// A control with a 1-pixel border drawn in FrameColor by its non-client paint.
class TFramedProbe : public TProbe {
public:
    using TProbe::TProbe;
    TColor FrameColor = clRed;
    int NcPaints = 0;

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TProbe::CreateParams(Params);
        // WS_BORDER gives the window the one-pixel non-client edge that the WM_NCPAINT handler
        // draws.
        Params.Style |= WS_BORDER;
    }
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == WM_NCPAINT) {
            ++NcPaints;
            HBRUSH brush = CreateSolidBrush(static_cast<TColorRef>(ColorToRGB(FrameColor)));
            const TRect r = Rect(0, 0, Width(), Height());
            // Frames the whole window rectangle through the device context passed in WParam, then
            // returns without calling the base, so the default border does not paint over it.
            FrameRect(reinterpret_cast<HDC>(Message.WParam), &r, brush);
            DeleteObject(brush);
            return;
        }
        TProbe::Dispatch(Message);
    }
};

class ScNonClient : public UiTest {};

TEST_F(ScNonClient, FrameIsRepaintedThroughTheInvalidationModel)
{
    std::unique_ptr<TForm> form(new TForm(Application));
    form->SetColor(clWhite);
    auto* framed = new TFramedProbe(form.get());
    framed->SetParent(form.get());
    framed->SetCtl3D(false);
    framed->SetBounds(10, 10, 30, 20);
    framed->SetColor(clYellow);
    form->Show();
    Application->ProcessMessages();
    // The probe's bounds put its left border at form x 10, its bottom-right corner at (39, 29) and
    // its client area from (11, 11).
    ASSERT_EQ(form->PixelAt(10, 15), Rgb(255, 0, 0));
    ASSERT_FALSE(framed->HasPendingPaint());

    // Changing the colour alone repaints nothing; the redraw brings the new frame.
    framed->FrameColor = clBlue;
    const int ncPaints = framed->NcPaints, paints = framed->Paints;
    // The call only queues a paint; nothing is drawn until messages are processed, after which one
    // non-client and one client paint have run.
    RedrawNonClientFrame(framed->Handle(), framed->ClientRect());
    EXPECT_TRUE(framed->HasPendingPaint());
    Application->ProcessMessages();
    EXPECT_EQ(framed->NcPaints, ncPaints + 1);
    EXPECT_EQ(framed->Paints, paints + 1);
    EXPECT_EQ(form->PixelAt(10, 15), Rgb(0, 0, 255));
    EXPECT_EQ(form->PixelAt(39, 29), Rgb(0, 0, 255));
    EXPECT_EQ(form->PixelAt(11, 11), Rgb(255, 255, 0));
}

TEST_F(ScNonClient, WindowsThatCannotBeSeenAreLeftAlone)
{
    std::unique_ptr<TForm> form(new TForm(Application));
    auto* holder = new TProbe(form.get());
    holder->SetParent(form.get());
    holder->SetBounds(0, 0, 50, 50);
    auto* away = new TFramedProbe(form.get());
    away->SetParent(holder);
    away->SetBounds(80, 80, 20, 20);  // outside its parent's client area
    form->Show();
    Application->ProcessMessages();
    RedrawNonClientFrame(away->Handle(), away->ClientRect());
    EXPECT_FALSE(away->HasPendingPaint());

    // A control in no form, and a handle that names no window: nothing to draw on.
    TFramedProbe loose(nullptr);
    loose.SetBounds(0, 0, 20, 20);
    // These calls carry no expectations; the test passes as long as none of them fails or throws.
    RedrawNonClientFrame(loose.Handle(), loose.ClientRect());
    RedrawNonClientFrame(0, Rect(0, 0, 5, 5));
    RedrawNonClientFrame(0x7FFFFFF, Rect(0, 0, 5, 5));
}

}  // namespace
