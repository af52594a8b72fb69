/*
 * Offers a modal dialog for choosing a folder: SelectFolder creates the form, shows it and, only
 * when it closes with OK, copies the chosen path into Folder. The form keeps its current folder
 * and listing in FModel, and ShowFolder rebuilds the path label and the list box from the model's
 * folder entries. FSubfolders mirrors the list's items so that a selected index maps back to a
 * name. The Up button, a double-click and OK each move through EnterFolder, and OK closes the
 * dialog only when the model can enter the chosen folder.
 */
#include "platform/ui/folderchooser.h"

#include <cstdlib>
#include <memory>

#include "platform/rtl/files.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/listbox.h"

namespace {

constexpr Integer FormWidth = 360, Margin = 8;
constexpr Integer ButtonW = 75, ButtonH = 23, UpW = 40;
constexpr Integer ListTop = 38, ListHeight = 240;

// Falls back to "/" when HOME is unset or names no existing folder.
std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    return home != nullptr && DirectoryExists(home) ? std::string(home) : std::string("/");
}

// The button is both owned by Parent and shown in it, at the shared button height.
TButton* PlaceButton(TWinControl* Parent, const std::string& Caption, Integer L, Integer T, Integer W)
{
    auto* b = new TButton(Parent);
    b->SetParent(Parent);
    b->SetBounds(L, T, W, ButtonH);
    b->SetCaption(Caption);
    return b;
}

}  // namespace

bool SelectFolder(const std::string& Title, std::string& Folder)
{
    // The unique_ptr destroys the form when SelectFolder returns, whatever the result.
    std::unique_ptr<TFolderChooserForm> form(new TFolderChooserForm(Application, Title, Folder));
    if (form->ShowModal() != mrOk) return false;
    Folder = form->Folder();
    return true;
}

TFolderChooserForm::TFolderChooserForm(TComponent* AOwner, const std::string& Title, const std::string& Start)
    : TForm(AOwner)
{
    FModel.Title = Title;
    SetCaption(Title);
    SetPosition(poScreenCenter);
    SetBorderStyle(bsDialog);
    BuildControls();
    // An empty start folder or one the model cannot open falls back to the home folder.
    if (Start.empty() || !FModel.ChangeFolder(Start)) FModel.ChangeFolder(HomeFolder());
    ShowFolder();
    OnShow = [this](TObject*) { SetActiveControl(FList); };
}

void TFolderChooserForm::BuildControls()
{
    // The client height is 38 + 240 + 8 + 23 + 8 = 317, ending one margin below the buttons.
    SetClientSize(FormWidth, ListTop + ListHeight + Margin + ButtonH + Margin);
    FPathLabel = new TLabel(this);
    FPathLabel->SetParent(this);
    FPathLabel->SetAutoSize(false);
    FPathLabel->SetShowAccelChar(false);  // folder names may hold '&'
    // The label takes 360 - 24 - 40 = 296 across, leaving room for the Up button at the right.
    FPathLabel->SetBounds(Margin, 12, FormWidth - 3 * Margin - UpW, 17);
    FUpButton = PlaceButton(this, "&Up", FormWidth - Margin - UpW, 8, UpW);
    FUpButton->OnClick = [this](TObject*) {
        // At "/" there is no parent, so Up does nothing.
        if (Folder() != "/") EnterFolder(ExtractFileDir(Folder()));
    };
    FList = new TListBox(this);
    FList->SetParent(this);
    FList->SetBounds(Margin, ListTop, FormWidth - 2 * Margin, ListHeight);
    FList->OnDblClick = [this](TObject*) {
        if (FList->ItemIndex() >= 0) EnterFolder(ChosenFolder());
    };
    const Integer buttonsTop = ListTop + ListHeight + Margin;
    // OK starts at 360 - 2 * 83 = 194 and ends at 269, one margin before Cancel at 277.
    FOkButton = PlaceButton(this, "OK", FormWidth - 2 * (Margin + ButtonW), buttonsTop, ButtonW);
    FOkButton->SetDefault(true);
    FOkButton->OnClick = [this](TObject*) { OkClicked(); };
    FCancelButton = PlaceButton(this, "Cancel", FormWidth - Margin - ButtonW, buttonsTop, ButtonW);
    FCancelButton->SetCancel(true);
    // Cancel closes the dialog through its modal result alone, with no handler.
    FCancelButton->SetModalResult(mrCancel);
}

void TFolderChooserForm::ShowFolder()
{
    FPathLabel->SetCaption(Folder());
    FSubfolders.clear();
    // Only folders are listed, in the model's order, so list indexes match FSubfolders.
    for (const TFileChooserEntry& e : FModel.Entries())
        if (e.IsFolder) FSubfolders.push_back(e.Name);
    FList->Items().BeginUpdate();
    FList->Items().Clear();
    for (const std::string& name : FSubfolders) FList->Items().Add(name);
    FList->Items().EndUpdate();
}

std::string TFolderChooserForm::ChosenFolder() const
{
    const Integer i = FList->ItemIndex();
    // With no selection, or an index past FSubfolders, the current folder is the choice.
    if (i < 0 || i >= static_cast<Integer>(FSubfolders.size())) return Folder();
    return ResolveChooserName(Folder(), FSubfolders[static_cast<size_t>(i)]);
}

void TFolderChooserForm::EnterFolder(const std::string& Path)
{
    FModel.EnterFolder(Path);
    ShowFolder();
}

void TFolderChooserForm::OkClicked()
{
    // Entering checks that the folder is still there and readable; the form closes on it.
    if (FModel.EnterFolder(ChosenFolder())) {
        SetModalResult(mrOk);
        return;
    }
    // When the folder cannot be entered the dialog stays open and the list is rebuilt from the
    // model.
    ShowFolder();
}
