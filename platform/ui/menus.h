// Menus: menu items (caption, "-" separators, enabled, checked, radio groups, image
// index, tag, click handler) and the popup menu, which tracks modally at a screen point
// (items with sub-items open submenus beside them, by pointer or arrow keys) and runs
// the chosen item's click after it has closed. Headless, the popup is a form
// whose pixels can be read and whose items a test picks by keys or clicks.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/forms.h"

class TImageList;
class TPopupMenu;

// Keyboard shortcuts as one number: the virtual key in the low byte, Shift, Ctrl and Alt
// as high bits.
using TShortCut = uint16_t;
enum : TShortCut { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0 };
TShortCut ShortCut(Word Key, TShiftState Shift);
void ShortCutToKey(TShortCut Value, Word& Key, TShiftState& Shift);

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    // Frees its sub-items.
    ~TMenuItem() override;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value) { FCaption = Value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    // Checking a radio item unchecks the other radio items of its group under one parent.
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool Value) { FRadioItem = Value; }
    Byte GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(Byte Value) { FGroupIndex = Value; }
    Integer ImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value) { FImageIndex = Value; }
    bool Default() const { return FDefault; }
    void SetDefault(bool Value) { FDefault = Value; }
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& Value) { FHint = Value; }
    bool IsLine() const { return FCaption == "-"; }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value) { FShortCut = Value; }

    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    TMenuItem* Items(Integer Index) const;
    TMenuItem* Parent() const { return FParent; }
    void Add(TMenuItem* Item);
    void Insert(Integer Index, TMenuItem* Item);
    void Remove(TMenuItem* Item);
    void Delete(Integer Index);
    // Frees every sub-item.
    void Clear();
    Integer IndexOf(const TMenuItem* Item) const;
    Integer MenuIndex() const { return FParent != nullptr ? FParent->IndexOf(this) : -1; }

    virtual void Click();
    TNotifyEvent OnClick;

    const TPropTable& PublishedProperties() const override;

private:
    std::string FCaption;
    std::string FHint;
    bool FEnabled = true;
    bool FVisible = true;
    bool FChecked = false;
    bool FRadioItem = false;
    bool FDefault = false;
    Byte FGroupIndex = 0;
    Integer FImageIndex = -1;
    TShortCut FShortCut = scNone;
    TMenuItem* FParent = nullptr;
    std::vector<TMenuItem*> FItems;
};

enum TMenuAutoFlag : uint8_t { maAutomatic, maManual, maParent };
enum TPopupAlignment : uint8_t { paLeft, paRight, paCenter };

// The window of a tracking popup menu, or of one of its submenus (the sub-items of
// ParentItem, opened beside its item in OwnerWindow).
class TPopupMenuWindow : public TCustomForm {
public:
    TPopupMenuWindow(TComponent* AOwner, TPopupMenu* Menu, TMenuItem* ParentItem = nullptr,
                     TPopupMenuWindow* OwnerWindow = nullptr);
    bool TakesActivation() const override { return false; }
    TModalResult HeadlessCancelResult() const override { return mrCancel; }
    // The item under the highlight (-1: none).
    Integer Selected() const { return FSelected; }
    void SetSelected(Integer Index);
    // The visible item at a client point, or -1.
    Integer ItemAtPos(const TPoint& P) const;
    TRect ItemRect(Integer Index) const;
    // Chooses item Index (closing the menu) when it is enabled and not a line; an item
    // with sub-items opens them instead.
    void Choose(Integer Index);
    TMenuItem* Chosen() const { return FChosen; }
    // The open submenu's window (nil: none). Opening one gives it the keyboard and the
    // mouse, with Select its first item highlighted; closing hands them back.
    TPopupMenuWindow* Submenu() const { return FSub; }
    void OpenSubmenu(Integer Index, bool Select);
    void CloseSubmenu();
    void Dispatch(TMessage& Message) override;

protected:
    void Paint() override;

private:
    void Layout();
    void Step(Integer Direction);
    TPopupMenuWindow* Root();
    void Hover(const TPoint& P);

    TPopupMenu* FMenu;
    TMenuItem* FParentItem;
    TPopupMenuWindow* FOwnerWindow;
    TPopupMenuWindow* FSub = nullptr;
    Integer FSubIndex = -1;
    std::vector<TMenuItem*> FVisibleItems;
    std::vector<TRect> FRects;
    Integer FSelected = -1;
    TMenuItem* FChosen = nullptr;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    TMenuItem* Items() const { return FItems; }
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* Value);
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool Value) { FAutoPopup = Value; }
    TMenuAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
    void SetAutoHotkeys(TMenuAutoFlag Value) { FAutoHotkeys = Value; }
    TPopupAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* Value) { FPopupComponent = Value; }
    // The window while the menu tracks, else nil.
    TPopupMenuWindow* Window() const { return FWindow; }

    // Shows the menu with its top-left at the screen point and tracks it until an item
    // is chosen or the menu is dismissed; the item's Click runs after the menu closed.
    virtual void Popup(Integer X, Integer Y);
    TNotifyEvent OnPopup;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TMenuItem* FItems;
    TImageList* FImages = nullptr;
    bool FAutoPopup = true;
    TMenuAutoFlag FAutoHotkeys = maAutomatic;
    TPopupAlignment FAlignment = paLeft;
    TComponent* FPopupComponent = nullptr;
    TPopupMenuWindow* FWindow = nullptr;
};
