/*
 * Implements keyboard shortcut packing, a tree of menu items in which each parent frees its
 * sub-items, and the popup menu with its windows. TPopupMenu::Popup creates a root
 * TPopupMenuWindow, shows it, and runs a local message loop until that window has a modal result.
 * It then calls the chosen item's Click after the window has been freed. Each window lays out the
 * visible sub-items of its parent item once, when it is constructed. Submenu windows are linked to
 * their opener through FOwnerWindow and FSub, and the input grab moves down that chain as submenus
 * open and back up as they close. A choice made at any level is stored on the root window, which
 * ends the loop.
 */
#include "platform/ui/menus.h"

#include <algorithm>

#include "platform/ui/button.h"
#include "platform/ui/headlessbackend.h"
#include "platform/ui/imglist.h"
#include "platform/ui/input.h"
#include "platform/ui/timers.h"

namespace {
// The width of the left column that holds an item's image or check mark.
constexpr Integer kImageColumn = 24;
// The height of a separator row.
constexpr Integer kLineHeight = 9;
}  // namespace

TShortCut ShortCut(Word Key, TShiftState Shift)
{
    // A key with any bit set in the high byte cannot be packed and gives scNone. For example, Ctrl
    // with key 0x53 gives 0x4053.
    if ((Key & 0xFF00) != 0) return scNone;
    TShortCut r = Key;
    if ((Shift & ssShift) != 0) r |= scShift;
    if ((Shift & ssCtrl) != 0) r |= scCtrl;
    if ((Shift & ssAlt) != 0) r |= scAlt;
    return r;
}

void ShortCutToKey(TShortCut Value, Word& Key, TShiftState& Shift)
{
    // Only the low byte becomes the key, and only the three modifier bits are read.
    Key = Value & 0xFF;
    Shift = 0;
    if ((Value & scShift) != 0) Shift |= ssShift;
    if ((Value & scCtrl) != 0) Shift |= ssCtrl;
    if ((Value & scAlt) != 0) Shift |= ssAlt;
}

// ---------------------------------------------------------------------------------------
// TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem()
{
    // Clear frees every sub-item. Removing this item from its parent afterwards keeps the parent
    // from holding a freed pointer.
    Destroying();
    Clear();
    if (FParent != nullptr) FParent->Remove(this);
}

void TMenuItem::SetChecked(bool Value)
{
    FChecked = Value;
    // Unchecking, or checking an item that is not a radio item or has no parent, only stores the
    // flag.
    if (!Value || !FRadioItem || FParent == nullptr) return;
    // Sibling flags are cleared directly, without SetChecked. Only radio items under the same
    // parent with the same group index are affected.
    for (TMenuItem* other : FParent->FItems)
        if (other != this && other->FRadioItem && other->FGroupIndex == FGroupIndex) other->FChecked = false;
}

TMenuItem* TMenuItem::Items(Integer Index) const
{
    if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
    return FItems[static_cast<size_t>(Index)];
}

void TMenuItem::Add(TMenuItem* Item)
{
    Insert(Count(), Item);
}

void TMenuItem::Insert(Integer Index, TMenuItem* Item)
{
    if (Item == nullptr) return;
    // An item must be detached before it is inserted again. The index is clamped, so out-of-range
    // values insert at the start or the end.
    if (Item->FParent != nullptr) throw EInvalidOperation("Menu inserted twice");
    Index = std::clamp(Index, 0, Count());
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
}

void TMenuItem::Remove(TMenuItem* Item)
{
    // Removing an item that is not present does nothing. Remove never frees the item.
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it == FItems.end()) return;
    FItems.erase(it);
    Item->FParent = nullptr;
}

void TMenuItem::Delete(Integer Index)
{
    // Detaches the item without freeing it, and throws for an index that is out of range.
    Remove(Items(Index));
}

void TMenuItem::Clear()
{
    while (!FItems.empty()) {
        // Removes the item before deleting it, so that its destructor sees no parent and does not
        // touch this list.
        TMenuItem* item = FItems.back();
        Remove(item);
        delete item;
    }
}

Integer TMenuItem::IndexOf(const TMenuItem* Item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

void TMenuItem::Click()
{
    if (OnClick) OnClick(this);
}

const TPropTable& TMenuItem::PublishedProperties() const
{
    // A single static table is chained to the base table. Each entry gives the default value used
    // for its property.
    static const TPropTable table{
        &TComponent::PublishedProperties(),
        {
            StrProp("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption),
            BoolProp("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled, true),
            BoolProp("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible, true),
            BoolProp("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked, false),
            BoolProp("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem, false),
            IntProp("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex, 0, "Byte"),
            IntProp("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex, -1, "TImageIndex"),
            StrProp("Hint", &TMenuItem::Hint, &TMenuItem::SetHint),
            IntProp("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut, scNone, "TShortCut"),
        }};
    return table;
}

// ---------------------------------------------------------------------------------------
// TPopupMenuWindow

TPopupMenuWindow::TPopupMenuWindow(TComponent* AOwner, TPopupMenu* Menu, TMenuItem* ParentItem,
                                   TPopupMenuWindow* OwnerWindow)
    : TCustomForm(AOwner), FMenu(Menu), FParentItem(ParentItem), FOwnerWindow(OwnerWindow)
{
    SetBorderStyle(bsNone);
    SetColor(clMenu);
    Font().SetColor(clMenuText);
    // Layout runs only here, so changes to the items made while the window is open are not shown.
    Layout();
}

void TPopupMenuWindow::Layout()
{
    FVisibleItems.clear();
    FRects.clear();
    // A submenu lists its parent item's children. The root window lists the menu's top-level
    // items.
    TMenuItem* root = FParentItem != nullptr ? FParentItem : FMenu->Items();
    for (Integer i = 0; i < root->Count(); ++i)
        if (root->Items(i)->Visible()) FVisibleItems.push_back(root->Items(i));
    // A 1x1 bitmap supplies a canvas for measuring text in the window's font.
    TBitmap scratch;
    scratch.SetSize(1, 1);
    scratch.Canvas().Font().Assign(Font());
    const Integer textH = scratch.Canvas().TextHeight("Ag");
    const Integer imageH = FMenu->Images() != nullptr ? FMenu->Images()->Height() + 4 : 0;
    // For example, 13-pixel text gives 21, a 16-pixel image list gives 20, and the minimum is 18,
    // so each row is 21 pixels tall.
    const Integer itemH = std::max({textH + 8, imageH, 18});
    Integer width = 80, y = 0;
    for (TMenuItem* item : FVisibleItems) {
        // Separators are 9 pixels tall and do not affect the width. Each other item needs the
        // image column plus its text plus 24, and the width is at least 80.
        const Integer h = item->IsLine() ? kLineHeight : itemH;
        FRects.push_back(Rect(0, y, 0, y + h));
        y += h;
        if (!item->IsLine()) {
            TRect r = Rect(0, 0, 0, 0);
            DrawText(scratch.Canvas().Handle(), item->Caption(), &r, DT_CALCRECT | DT_SINGLELINE);
            width = std::max(width, kImageColumn + r.Width() + 24);
        }
    }
    for (TRect& r : FRects) r.Right = width;
    // Adds 4 for the 2-pixel border on each side, which the WM_NCCALCSIZE case removes again.
    SetBounds(Left(), Top(), width + 4, y + 4);
}

TRect TPopupMenuWindow::ItemRect(Integer Index) const
{
    if (Index < 0 || Index >= static_cast<Integer>(FRects.size())) return TRect{};
    return FRects[static_cast<size_t>(Index)];
}

Integer TPopupMenuWindow::ItemAtPos(const TPoint& P) const
{
    for (size_t i = 0; i < FRects.size(); ++i)
        if (PtInRect(FRects[i], P)) return static_cast<Integer>(i);
    return -1;
}

void TPopupMenuWindow::SetSelected(Integer Index)
{
    // An invalid index or a separator means no selection. The window repaints only when the
    // selection changes.
    if (Index < -1 || Index >= static_cast<Integer>(FVisibleItems.size())) Index = -1;
    if (Index >= 0 && FVisibleItems[static_cast<size_t>(Index)]->IsLine()) Index = -1;
    if (Index == FSelected) return;
    FSelected = Index;
    Invalidate();
}

void TPopupMenuWindow::Step(Integer Direction)
{
    const Integer n = static_cast<Integer>(FVisibleItems.size());
    Integer i = FSelected;
    for (Integer k = 0; k < n; ++k) {
        // From no selection it starts at the first or last item, and otherwise wraps around modulo
        // n. At most n tries are made, so a menu of only separators, or an empty menu, keeps its
        // selection.
        i = i < 0 ? (Direction > 0 ? 0 : n - 1) : (i + Direction + n) % n;
        if (!FVisibleItems[static_cast<size_t>(i)]->IsLine()) {
            SetSelected(i);
            return;
        }
    }
}

TPopupMenuWindow* TPopupMenuWindow::Root()
{
    TPopupMenuWindow* w = this;
    while (w->FOwnerWindow != nullptr) w = w->FOwnerWindow;
    return w;
}

void TPopupMenuWindow::Choose(Integer Index)
{
    if (Index < 0 || Index >= static_cast<Integer>(FVisibleItems.size())) return;
    TMenuItem* item = FVisibleItems[static_cast<size_t>(Index)];
    if (item->IsLine() || !item->Enabled()) return;
    if (item->Count() > 0) {
        OpenSubmenu(Index, true);
        return;
    }
    // The choice goes to the root window, because the loop in Popup watches the root's modal
    // result.
    TPopupMenuWindow* root = Root();
    root->FChosen = item;
    root->SetModalResult(mrOk);
}

void TPopupMenuWindow::OpenSubmenu(Integer Index, bool Select)
{
    if (Index < 0 || Index >= static_cast<Integer>(FVisibleItems.size())) return;
    TMenuItem* item = FVisibleItems[static_cast<size_t>(Index)];
    // Does nothing for an item with no sub-items or a disabled item.
    if (item->Count() == 0 || !item->Enabled()) return;
    SetSelected(Index);
    // The submenu that is already open for this index is kept. Any other open submenu is closed
    // first.
    if (FSub == nullptr || FSubIndex != Index) {
        CloseSubmenu();
        // Owned by the application and released when closed: it may be closing from
        // inside its own message handler.
        auto* sub = new TPopupMenuWindow(Application, FMenu, item, this);
        const TSize screen = UIBackend().ScreenSize();
        const TPoint itemTop = ClientToScreen(Point(0, FRects[static_cast<size_t>(Index)].Top));
        // The submenu is placed right of this window, overlapping it by 2 pixels. When it would
        // pass the right edge of the screen, it flips to the left side, but not past x = 0. Its
        // top lines up with the item, 2 pixels higher, and is kept on the screen.
        Integer x = Left() + Width() - 2;
        if (x + sub->Width() > screen.cx) x = std::max(Left() - sub->Width() + 2, 0);
        const Integer y = std::clamp(itemTop.Y - 2, 0, std::max(screen.cy - sub->Height(), 0));
        sub->SetBounds(x, y, sub->Width(), sub->Height());
        sub->Show();
        FSub = sub;
        FSubIndex = Index;
    }
    // The grab moves to the submenu even when the submenu is reused.
    SetInputGrab(FSub);
    // Highlights the first selectable item only when nothing in the submenu is selected yet.
    if (Select && FSub->Selected() < 0) FSub->Step(1);
}

void TPopupMenuWindow::CloseSubmenu()
{
    if (FSub == nullptr) return;
    // Closes nested submenus first, deepest first.
    FSub->CloseSubmenu();
    TPopupMenuWindow* sub = FSub;
    FSub = nullptr;
    FSubIndex = -1;
    // The grab comes back only if the closing submenu held it.
    if (InputGrab() == sub) SetInputGrab(this);
    sub->Hide();
    sub->Release();
}

// The pointer over a client point: it highlights the item there; an item with sub-items
// opens them, another closes what was open. Outside, an open submenu stays.
void TPopupMenuWindow::Hover(const TPoint& P)
{
    if (!PtInRect(ClientRect(), P)) {
        // While a submenu is open, the item that opened it stays highlighted even when the pointer
        // leaves the window.
        if (FSub == nullptr) SetSelected(-1);
        return;
    }
    const Integer index = ItemAtPos(P);
    // Hovering over the item whose submenu is open leaves that submenu alone.
    if (FSub != nullptr && index == FSubIndex) return;
    CloseSubmenu();
    SetSelected(index);
    if (index >= 0 && FVisibleItems[static_cast<size_t>(index)]->Count() > 0) OpenSubmenu(index, false);
}

void TPopupMenuWindow::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_NCCALCSIZE:
        // Reserves a 2-pixel border on each side for the raised edge drawn in WM_NCPAINT.
        InflateRect(*reinterpret_cast<TRect*>(Message.LParam), -2, -2);
        return;
    case WM_NCPAINT: {
        TRect r = Rect(0, 0, Width(), Height());
        DrawEdge(reinterpret_cast<HDC>(Message.WParam), &r, EDGE_RAISED, BF_RECT);
        return;
    }
    case WM_GETDLGCODE:
        // Asks for every key, so that arrows, Tab and characters reach this window.
        Message.Result = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
        return;
    case WM_MOUSEMOVE: {
        const TPoint p = Point(LParamX(Message.LParam), LParamY(Message.LParam));
        // A submenu passes what happens outside it to the window it opened from.
        if (FOwnerWindow != nullptr && !PtInRect(ClientRect(), p)) {
            // Passes the message to the opener in the opener's client coordinates. The opener may
            // pass it on in the same way, up to the root.
            const TPoint q = FOwnerWindow->ScreenToClient(ClientToScreen(p));
            FOwnerWindow->Perform(Message.Msg, Message.WParam, PointToLParam(q.X, q.Y));
            return;
        }
        Hover(p);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (FOwnerWindow != nullptr &&
            !PtInRect(ClientRect(), Point(LParamX(Message.LParam), LParamY(Message.LParam)))) {
            const TPoint q = FOwnerWindow->ScreenToClient(
                ClientToScreen(Point(LParamX(Message.LParam), LParamY(Message.LParam))));
            FOwnerWindow->Perform(Message.Msg, Message.WParam, PointToLParam(q.X, q.Y));
            return;
        }
        // Releasing the button over a row chooses it. Choose ignores -1, separators and disabled
        // items.
        if (Message.Msg == WM_LBUTTONUP || Message.Msg == WM_RBUTTONUP) {
            const TPoint p = Point(LParamX(Message.LParam), LParamY(Message.LParam));
            if (PtInRect(ClientRect(), p)) Choose(ItemAtPos(p));
            return;
        }
        // A press outside the window cancels the whole menu. Submenus forward outside points, so
        // only the root reaches this with such a point. A press inside does nothing.
        if (!PtInRect(ClientRect(), Point(LParamX(Message.LParam), LParamY(Message.LParam))))
            SetModalResult(mrCancel);
        return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        switch (Message.WParam) {
        case VK_UP: Step(-1); break;
        case VK_DOWN: Step(1); break;
        // Clears the selection and steps from none, so Home lands on the first selectable item and
        // End on the last.
        case VK_HOME: SetSelected(-1); Step(1); break;
        case VK_END: SetSelected(-1); Step(-1); break;
        case VK_RETURN: Choose(FSelected); break;
        // Does nothing unless the selected item has sub-items.
        case VK_RIGHT: OpenSubmenu(FSelected, true); break;
        case VK_LEFT:
            // Left closes this window from its opener. In the root window, Left does nothing.
            if (FOwnerWindow != nullptr) FOwnerWindow->CloseSubmenu();
            break;
        case VK_ESCAPE:
            // Escape closes one level; Alt the whole menu.
            if (FOwnerWindow != nullptr)
                FOwnerWindow->CloseSubmenu();
            else
                SetModalResult(mrCancel);
            break;
        // The Alt key cancels the root, which ends tracking for every level.
        case VK_MENU: Root()->SetModalResult(mrCancel); break;
        default: break;
        }
        return;
    case WM_CHAR:
        // The first visible item whose caption matches the character as an accelerator is passed
        // to Choose. When an item matches, the loop stops even if Choose then ignores the item.
        for (size_t i = 0; i < FVisibleItems.size(); ++i)
            if (IsAccel(static_cast<char32_t>(Message.WParam), FVisibleItems[i]->Caption())) {
                Choose(static_cast<Integer>(i));
                return;
            }
        return;
    default:
        TCustomForm::Dispatch(Message);
    }
}

void TPopupMenuWindow::Paint()
{
    TCanvas& c = Canvas();
    c.Brush().SetColor(clMenu);
    c.FillRect(ClientRect());
    c.Font().Assign(Font());
    HDC dc = c.Handle();
    for (size_t i = 0; i < FVisibleItems.size(); ++i) {
        TMenuItem* item = FVisibleItems[i];
        const TRect r = FRects[i];
        if (item->IsLine()) {
            const Integer y = (r.Top + r.Bottom) / 2 - 1;
            c.Pen().SetColor(clBtnShadow);
            c.MoveTo(r.Left + 1, y);
            c.LineTo(r.Right - 1, y);
            c.Pen().SetColor(clBtnHighlight);
            c.MoveTo(r.Left + 1, y + 1);
            c.LineTo(r.Right - 1, y + 1);
            continue;
        }
        const bool selected = static_cast<Integer>(i) == FSelected;
        c.Brush().SetColor(selected ? clHighlight : clMenu);
        c.FillRect(r);
        TImageList* images = FMenu->Images();
        // An image with a valid index takes priority. Otherwise a checked item gets a dot for a
        // radio item or a tick for any other item.
        if (images != nullptr && item->ImageIndex() >= 0 && item->ImageIndex() < images->Count()) {
            images->Draw(c, r.Left + (kImageColumn - images->Width()) / 2,
                         (r.Top + r.Bottom - images->Height()) / 2, item->ImageIndex(), item->Enabled());
        } else if (item->Checked()) {
            const Integer cx = r.Left + kImageColumn / 2, cy = (r.Top + r.Bottom) / 2;
            c.Pen().SetColor(selected ? clHighlightText : clMenuText);
            c.Brush().SetColor(selected ? clHighlightText : clMenuText);
            if (item->RadioItem()) {
                c.Ellipse(cx - 3, cy - 3, cx + 3, cy + 3);
            } else {
                c.MoveTo(cx - 3, cy);
                c.LineTo(cx - 1, cy + 2);
                c.LineTo(cx + 4, cy - 3);
            }
        }
        TRect text = r;
        text.Left += kImageColumn;
        c.Brush().SetStyle(bsClear);
        // A disabled, unselected caption first gets a highlight copy 1 pixel down and right, then
        // the caption is drawn in gray over it, so it looks embossed.
        if (!item->Enabled()) {
            if (!selected) {
                TRect shifted = text;
                OffsetRect(shifted, 1, 1);
                SetTextColor(dc, ColorToRGB(clBtnHighlight));
                DrawText(c.Handle(), item->Caption(), &shifted, DT_SINGLELINE | DT_VCENTER);
            }
            SetTextColor(dc, ColorToRGB(clGrayText));
        } else {
            SetTextColor(dc, ColorToRGB(selected ? clHighlightText : clMenuText));
        }
        // Sets the canvas font colour to the device context's text colour so the two agree when
        // the caption is drawn.
        c.Font().SetColor(static_cast<TColor>(GetTextColor(dc)));
        DrawText(c.Handle(), item->Caption(), &text, DT_SINGLELINE | DT_VCENTER);
        if (item->Count() > 0) {
            // The submenu arrow: a small triangle pointing right.
            const Integer ax = r.Right - 12, cy = (r.Top + r.Bottom) / 2;
            c.Pen().SetColor(c.Font().Color());
            for (Integer k = 0; k < 4; ++k) {
                c.MoveTo(ax + k, cy - 3 + k);
                c.LineTo(ax + k, cy + 4 - k);
            }
        }
        // Restores the solid brush so the next row's background fill works.
        c.Brush().SetStyle(bsSolid);
    }
}

// ---------------------------------------------------------------------------------------
// TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner)
{
    // The hidden root item; its sub-items are the menu's top-level entries.
    FItems = new TMenuItem(this);
}

TPopupMenu::~TPopupMenu()
{
    Destroying();
    if (FImages != nullptr) FImages->RemoveFreeNotification(this);
}

void TPopupMenu::SetImages(TImageList* Value)
{
    if (FImages == Value) return;
    // Registering for free notification lets Notification clear the pointer when the image list is
    // destroyed.
    if (FImages != nullptr) FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (Value != nullptr) Value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // Clears any pointer to a component that is being removed.
    if (Operation != opRemove) return;
    if (AComponent == FImages) FImages = nullptr;
    if (AComponent == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::Popup(Integer X, Integer Y)
{
    // A second Popup call while the menu is tracking is ignored.
    if (FWindow != nullptr) return;
    // OnPopup runs before the window is built, so changes it makes to the items are laid out.
    if (OnPopup) OnPopup(this);
    std::unique_ptr<TPopupMenuWindow> window(new TPopupMenuWindow(Application, this));
    FWindow = window.get();
    const TSize screen = UIBackend().ScreenSize();
    Integer x = X, y = Y;
    // With right alignment X is the menu's right edge, and with centre alignment it is the menu's
    // middle. The position is then clamped onto the screen.
    if (FAlignment == paRight) x -= window->Width();
    if (FAlignment == paCenter) x -= window->Width() / 2;
    x = std::clamp(x, 0, std::max(screen.cx - window->Width(), 0));
    y = std::clamp(y, 0, std::max(screen.cy - window->Height(), 0));
    window->SetBounds(x, y, window->Width(), window->Height());
    Mouse->SetCapture(nullptr);
    window->Show();
    // Saves the previous grab so that it can be restored when tracking ends.
    TWinControl* previousGrab = InputGrab();
    SetInputGrab(window.get());
    while (window->ModalResult() == mrNone) {
        if (Application->Terminated()) break;
        // Handles one message per turn and goes idle only when none was waiting.
        if (Application->ProcessMessage()) continue;
        Application->Idle();
        if (window->ModalResult() != mrNone) break;
        if (UIBackend().IsHeadless()) {
            // With no display, a test hook can act on the window. When no result is set, no posted
            // message is waiting and no timer is due, the menu cancels itself instead of blocking.
            if (THeadlessBackend* headless = HeadlessBackend(); headless != nullptr && headless->OnModalIdle)
                headless->OnModalIdle(window.get());
            const auto due = NextTimerDue();
            if (window->ModalResult() == mrNone && !PostedMessagePending() && !(due && *due <= UIBackend().Now()))
                window->SetModalResult(mrCancel);
        } else {
            UIBackend().WaitForEvents(50);
        }
    }
    // Closes submenus and restores the grab before the window is hidden and freed.
    window->CloseSubmenu();
    SetInputGrab(previousGrab);
    window->Hide();
    TMenuItem* chosen = window->Chosen();
    FWindow = nullptr;
    window.reset();
    // Click runs only after FWindow is cleared and the window has been freed, so a handler may
    // call Popup again.
    if (chosen != nullptr) chosen->Click();
}
