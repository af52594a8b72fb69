#include <memory>
#include <string>
#include <vector>

#include "platform/ui/menus.h"
#include "tests/platform/ui/uitest.h"

namespace {
class SubmenuTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form.reset(new TForm(Application));
        form->SetBounds(100, 50, 300, 200);
        menu = new TPopupMenu(form.get());
        // File > (New, Open > (Recent, -), Quit); "Gone" has sub-items but is disabled.
        TMenuItem* file = Add(menu->Items(), "File");
        Add(file, "New");
        TMenuItem* open = Add(file, "Open");
        Add(open, "Recent");
        Add(open, "-");
        Add(Add(menu->Items(), "Gone"), "Hidden")->Parent()->SetEnabled(false);
        Add(menu->Items(), "Quit");
        form->Show();
    }
    void TearDown() override
    {
        HeadlessBackend()->OnModalIdle = nullptr;
        form.reset();
        UiTest::TearDown();
    }
    TMenuItem* Add(TMenuItem* Parent, const std::string& Caption)
    {
        auto* item = new TMenuItem(form.get());
        item->SetCaption(Caption);
        item->OnClick = [this, Caption](TObject*) { clicked.push_back(Caption); };
        Parent->Add(item);
        return item;
    }
    // Moves the pointer to the middle of item Index of a menu window, and clicks there.
    static void Point(TPopupMenuWindow* W, Integer Index, bool Click)
    {
        const TRect r = W->ItemRect(Index);
        const TPoint p = FormPointOf(W, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        if (Click)
            ClickAt(W, p.X, p.Y);
        else
            InputMouseMove(W, p.X, p.Y);
    }
    std::unique_ptr<TForm> form;
    TPopupMenu* menu = nullptr;
    std::vector<std::string> clicked;
};
}  // namespace

TEST_F(SubmenuTest, KeysOpenAndCloseOneLevelAtATime)
{
    std::vector<Integer> depths;
    HeadlessBackend()->OnModalIdle = [&](TCustomForm* w) {
        auto* root = dynamic_cast<TPopupMenuWindow*>(w);
        ASSERT_NE(root, nullptr);
        // Items with sub-items show an arrow at their right end.
        auto arrowPixel = [&](Integer Index) {
            const TRect r = root->ItemRect(Index);
            const TPoint p = FormPointOf(root, r.Right - 12, (r.Top + r.Bottom) / 2);
            return w->PixelAt(p.X, p.Y);
        };
        EXPECT_EQ(arrowPixel(0), static_cast<TColorRef>(ColorToRGB(clMenuText)));
        EXPECT_EQ(arrowPixel(2), static_cast<TColorRef>(ColorToRGB(clMenu)));
        PressKey(w, VK_DOWN);    // File
        PressKey(w, VK_RETURN);  // opens it with New highlighted
        ASSERT_NE(root->Submenu(), nullptr);
        TPopupMenuWindow* sub = root->Submenu();
        EXPECT_EQ(sub->Selected(), 0);
        EXPECT_EQ(sub->Left(), root->Left() + root->Width() - 2);  // beside its parent
        EXPECT_EQ(root->ModalResult(), mrNone);
        PressKey(w, VK_DOWN);  // Open
        PressKey(w, VK_RIGHT);
        ASSERT_NE(sub->Submenu(), nullptr);
        PressKey(w, VK_ESCAPE);  // closes Open's level only
        EXPECT_EQ(sub->Submenu(), nullptr);
        EXPECT_EQ(root->Submenu(), sub);
        PressKey(w, VK_LEFT);  // and File's
        EXPECT_EQ(root->Submenu(), nullptr);
        EXPECT_FALSE(sub->Visible());
        PressKey(w, VK_DOWN);  // Gone: disabled, does not open
        PressKey(w, VK_RIGHT);
        EXPECT_EQ(root->Submenu(), nullptr);
        PressKey(w, VK_UP);
        PressKey(w, VK_RIGHT);
        PressKey(w, VK_DOWN);
        PressKey(w, VK_RIGHT);
        PressKey(w, VK_RETURN);  // Recent
    };
    menu->Popup(150, 100);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Recent"}));
    EXPECT_EQ(InputGrab(), nullptr);
    Application->ProcessMessages();  // the released submenu windows go
    for (Integer i = 0; i < Screen->FormCount(); ++i)
        EXPECT_EQ(dynamic_cast<TPopupMenuWindow*>(Screen->Forms(i)), nullptr);
}

TEST_F(SubmenuTest, PointerOpensSubmenusAndClicksChooseOrDismiss)
{
    HeadlessBackend()->OnModalIdle = [&](TCustomForm* w) {
        auto* root = dynamic_cast<TPopupMenuWindow*>(w);
        Point(root, 0, false);  // over File: its items open
        TPopupMenuWindow* sub = root->Submenu();
        ASSERT_NE(sub, nullptr);
        Point(sub, 1, false);  // Open
        ASSERT_NE(sub->Submenu(), nullptr);
        Point(sub, 0, false);  // New: Open's level closes
        EXPECT_EQ(sub->Submenu(), nullptr);
        Point(root, 2, false);  // back over the first window, on Quit: File's level closes
        EXPECT_EQ(root->Submenu(), nullptr);
        EXPECT_EQ(root->Selected(), 2);
        Point(root, 0, false);
        Point(root->Submenu(), 0, true);  // New
    };
    menu->Popup(150, 100);
    EXPECT_EQ(clicked, (std::vector<std::string>{"New"}));

    // A click outside every window dismisses the whole menu from a submenu.
    HeadlessBackend()->OnModalIdle = [&](TCustomForm* w) {
        auto* root = dynamic_cast<TPopupMenuWindow*>(w);
        Point(root, 0, false);
        ASSERT_NE(root->Submenu(), nullptr);
        ClickAt(w, -60, -60);
        EXPECT_EQ(root->ModalResult(), mrCancel);
    };
    menu->Popup(150, 100);
    EXPECT_EQ(clicked.size(), 1u);
    EXPECT_EQ(InputGrab(), nullptr);
}
