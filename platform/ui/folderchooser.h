// The folder chooser: a modal form listing the subfolders of one folder (links
// followed, hidden ones left out), entered by double click and left by "Up".
#pragma once

#include <string>

#include "platform/ui/filechoosermodel.h"
#include "platform/ui/forms.h"

class TButton;
class TLabel;
class TListBox;

// Starts in Folder when it is a folder, else in the user's home folder (or "/"). OK
// returns the selected subfolder when one is selected, else the folder shown, as an
// absolute name; True then. Cancel returns False and leaves Folder as it was.
bool SelectFolder(const std::string& Title, std::string& Folder);

class TFolderChooserForm : public TForm {
public:
    // Starts where SelectFolder does for Start.
    TFolderChooserForm(TComponent* AOwner, const std::string& Title, const std::string& Start);

    // The folder shown.
    const std::string& Folder() const { return FModel.Folder(); }
    // What OK returns (the rule of SelectFolder).
    std::string ChosenFolder() const;

    TLabel* PathLabel() const { return FPathLabel; }
    TButton* UpButton() const { return FUpButton; }
    TListBox* FolderList() const { return FList; }
    TButton* OkButton() const { return FOkButton; }
    TButton* CancelButton() const { return FCancelButton; }

private:
    void BuildControls();
    void ShowFolder();
    void EnterFolder(const std::string& Path);
    void OkClicked();

    TFileChooserModel FModel;
    std::vector<std::string> FSubfolders;  // in the order of the list's items
    TLabel* FPathLabel = nullptr;
    TButton* FUpButton = nullptr;
    TListBox* FList = nullptr;
    TButton* FOkButton = nullptr;
    TButton* FCancelButton = nullptr;
};
