#include <memory>

#include "platform/ui/caret.h"
#include "tests/platform/ui/uitest.h"

namespace {
constexpr TColorRef White = 0xFFFFFF;
constexpr TColorRef Black = 0x000000;

class CaretTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form.reset(new TForm(Application));
        form->SetBounds(0, 0, 200, 120);
        probe = new TProbe(form.get());
        probe->SetParent(form.get());
        probe->SetBounds(10, 10, 60, 40);
        probe->SetColor(clWhite);
        form->Show();
    }
    void TearDown() override
    {
        DestroyCaret();
        form.reset();
        UiTest::TearDown();
    }
    TColorRef At(Integer X, Integer Y)
    {
        const TPoint p = FormPointOf(probe, X, Y);
        return form->PixelAt(p.X, p.Y);
    }
    std::unique_ptr<TForm> form;
    TProbe* probe = nullptr;
};
}  // namespace

TEST_F(CaretTest, BlinksByInversionOnTheTimerClockAndSurvivesRepaints)
{
    ASSERT_TRUE(CreateCaret(probe->Handle(), nullptr, 2, 10));
    EXPECT_FALSE(CaretShown());  // a new caret starts hidden
    EXPECT_EQ(At(5, 3), White);
    ASSERT_TRUE(SetCaretPos(5, 3));
    ASSERT_TRUE(ShowCaret(probe->Handle()));
    EXPECT_EQ(GetCaretBlinkTime(), 500u);
    // Two pixels wide, ten high, inverted from the white of the control.
    EXPECT_EQ(At(5, 3), Black);
    EXPECT_EQ(At(6, 12), Black);
    EXPECT_EQ(At(7, 3), White);
    EXPECT_EQ(At(5, 13), White);
    Advance(499);
    EXPECT_EQ(At(5, 3), Black);
    Advance(1);
    EXPECT_EQ(At(5, 3), White);
    EXPECT_FALSE(CaretDrawn());
    // A repaint in the hidden half does not bring it back ...
    probe->Invalidate();
    EXPECT_EQ(At(5, 3), White);
    Advance(500);
    EXPECT_EQ(At(5, 3), Black);
    // ... and one in the visible half leaves it seen, not cancelled by a second inversion.
    probe->Invalidate();
    EXPECT_EQ(At(5, 3), Black);
    Advance(500);
    EXPECT_EQ(At(5, 3), White);
}

TEST_F(CaretTest, HidingIsCountedAndOnlyTheOwnerMayShowOrHide)
{
    auto* other = new TProbe(form.get());
    other->SetParent(form.get());
    other->SetBounds(100, 10, 40, 40);
    ASSERT_TRUE(CreateCaret(probe->Handle(), nullptr, 1, 8));
    ASSERT_TRUE(ShowCaret(0));  // 0: whoever owns it
    EXPECT_EQ(At(0, 0), Black);
    EXPECT_FALSE(HideCaret(other->Handle()));
    EXPECT_FALSE(ShowCaret(other->Handle()));
    ASSERT_TRUE(HideCaret(probe->Handle()));
    ASSERT_TRUE(HideCaret(probe->Handle()));
    EXPECT_EQ(At(0, 0), White);
    ASSERT_TRUE(ShowCaret(probe->Handle()));
    Advance(2000);
    EXPECT_EQ(At(0, 0), White);  // one hide still pending: no blinking either
    ASSERT_TRUE(ShowCaret(probe->Handle()));
    EXPECT_EQ(At(0, 0), Black);
    ASSERT_TRUE(ShowCaret(probe->Handle()));  // an extra show does not count ahead
    ASSERT_TRUE(HideCaret(probe->Handle()));
    EXPECT_EQ(At(0, 0), White);
}

TEST_F(CaretTest, MovingRestoresTheOldPlaceAndShowsAtTheNewAtOnce)
{
    ASSERT_TRUE(CreateCaret(probe->Handle(), nullptr, 1, 5));
    ShowCaret(probe->Handle());
    Advance(500);  // hidden half
    ASSERT_TRUE(SetCaretPos(20, 10));
    EXPECT_EQ(At(0, 0), White);
    EXPECT_EQ(At(20, 10), Black);  // a move restarts the blink visible
    TPoint p;
    ASSERT_TRUE(GetCaretPos(&p));
    EXPECT_EQ(p, Point(20, 10));
    Advance(499);
    EXPECT_EQ(At(20, 10), Black);
    ASSERT_TRUE(DestroyCaret());
    EXPECT_EQ(At(20, 10), White);
    EXPECT_FALSE(GetCaretPos(&p));
    EXPECT_FALSE(ShowCaret(0));
    EXPECT_FALSE(SetCaretPos(1, 1));
    EXPECT_FALSE(DestroyCaret());
}

TEST_F(CaretTest, StaysInsideTheOwnersClientAreaAndUsesABitmapShape)
{
    ASSERT_TRUE(CreateCaret(probe->Handle(), nullptr, 4, 4));
    SetCaretPos(58, 38);  // two of the four columns and rows stick out of the control
    ShowCaret(probe->Handle());
    EXPECT_EQ(At(59, 39), Black);
    EXPECT_EQ(At(60, 39), ColorToRGB(form->Color()));
    EXPECT_EQ(At(59, 40), ColorToRGB(form->Color()));

    TBitmap shape;
    shape.SetPixelFormat(pf24bit);
    shape.SetSize(3, 2);
    shape.Canvas().Brush().SetColor(clBlack);
    shape.Canvas().FillRect(Rect(0, 0, 3, 2));
    shape.Canvas().SetPixels(1, 0, clWhite);  // only this pixel inverts
    ASSERT_TRUE(CreateCaret(probe->Handle(), shape.Handle(), 0, 0));
    EXPECT_EQ(At(59, 39), White);  // the replaced caret is gone
    SetCaretPos(30, 20);
    ShowCaret(probe->Handle());
    EXPECT_EQ(At(30, 20), White);
    EXPECT_EQ(At(31, 20), Black);
    EXPECT_EQ(At(32, 21), White);
}

TEST_F(CaretTest, AnOwnerThatGoesAwayTakesItsCaretAlong)
{
    ASSERT_TRUE(CreateCaret(probe->Handle(), nullptr, 1, 5));
    ShowCaret(probe->Handle());
    const HWND gone = probe->Handle();
    delete probe;
    probe = nullptr;
    Advance(1500);  // blink ticks after the owner is gone
    EXPECT_EQ(CaretOwner(), HWND{0});
    EXPECT_FALSE(ShowCaret(gone));
}
