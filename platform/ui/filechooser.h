// The file chooser: a modal form for picking files to open or a name to save under,
// built from the layer's controls on top of TFileChooserModel. RunFileChooser is what
// callers use; the form is public so that callbacks and tests can reach its state and
// controls while it is shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/filechoosermodel.h"
#include "platform/ui/forms.h"

class TButton;
class TComboBox;
class TEdit;
class TLabel;
class TListBox;
class TPanel;
class TFileChooserForm;

using TFileChooserEvent = std::function<void(TFileChooserForm& Chooser)>;
// False keeps the chooser open and returns nothing.
using TFileChooserVeto = std::function<bool(TFileChooserForm& Chooser)>;

struct TFileChooserParams {
    // "Description|*.a;*.b|Description|*.c"; empty: every file.
    std::string Filter;
    // 1-based; after OK, the entry in use.
    Integer FilterIndex = 1;
    // Where the chooser starts (when it is a folder; else the current folder).
    std::string InitialDir;
    // The caption; empty gives "Open" or "Save As".
    std::string Title;
    // With or without its dot.
    std::string DefaultExt;
    // The first text of the name field. A folder part that exists is where the chooser
    // starts (ahead of InitialDir) and the field gets the name part. After OK: Files[0].
    std::string FileName;
    // After OK: ofReadOnly cleared (there is nothing to tick it with) and
    // ofExtensionDifferent telling whether a name's extension is not DefaultExt.
    TOpenOptions Options = 0;
    bool SaveMode = false;
    // > 0: a panel that wide right of the standard controls, for the caller's own.
    Integer SidePanelWidth = 0;

    // After OK: the absolute names in the order of the name field.
    std::vector<std::string> Files;

    // While the chooser is shown.
    TFileChooserEvent OnInitDone;      // once, when it appears
    TFileChooserEvent OnSelChange;     // the list selection or the name field changed
    TFileChooserEvent OnFolderChange;  // another folder is listed
    TFileChooserEvent OnTypeChange;    // another filter entry (SetDefaultExt may follow)
    TFileChooserVeto OnFileOK;         // names accepted, before the overwrite question
};

// Shows the chooser modally; True with the results in Params on OK, False (Params as
// they were) when cancelled.
bool RunFileChooser(TFileChooserParams& Params);

class TFileChooserForm : public TForm {
public:
    TFileChooserForm(TComponent* AOwner, const TFileChooserParams& Params);

    const std::string& Folder() const { return FModel.Folder(); }
    // The first name of the field resolved against the folder, else the selected entry
    // ("" when neither).
    std::string FilePath() const;
    Integer FilterIndex() const { return FModel.FilterIndex(); }
    const std::string& DefaultExt() const { return FModel.DefaultExt; }
    void SetDefaultExt(const std::string& Value) { FModel.DefaultExt = Value; }
    // The listed entries, in the order of the list box's items.
    const std::vector<TFileChooserEntry>& Entries() const { return FModel.Entries(); }
    // During OnFileOK the names about to be returned; after OK the names returned.
    const std::vector<std::string>& Files() const { return FFiles; }
    TOpenOptions ResultOptions() const { return FResultOptions; }

    TLabel* FolderLabel() const { return FFolderLabel; }
    TButton* UpButton() const { return FUpButton; }
    TListBox* FileList() const { return FList; }
    TEdit* FileNameEdit() const { return FNameEdit; }
    TComboBox* FileTypeCombo() const { return FTypeCombo; }
    TButton* OkButton() const { return FOkButton; }
    TButton* CancelButton() const { return FCancelButton; }
    // Nil unless the parameters asked for a width.
    TPanel* SidePanel() const { return FSidePanel; }

private:
    void BuildControls(Integer SidePanelWidth);
    void BuildNameRows(Integer Top);
    void BuildButtons(Integer Top);
    void StartIn(const TFileChooserParams& Params);
    void ShowFolder();
    void SetNameField(const std::string& Text);
    bool EnterFolder(const std::string& Path);
    void ListSelectionChanged();
    void ListDoubleClicked();
    void TypeChanged();
    void OkClicked();
    bool FocusedFolderEntry(std::string& Path) const;
    void Accept(const std::vector<std::string>& Names, TOpenOptions Options);
    void Fire(const TFileChooserEvent& Event);

    TFileChooserModel FModel;
    TFileChooserEvent FOnInitDone, FOnSelChange, FOnFolderChange, FOnTypeChange;
    TFileChooserVeto FOnFileOK;
    std::vector<std::string> FFiles;
    TOpenOptions FResultOptions = 0;
    bool FSettingName = false;
    bool FInitDone = false;

    TLabel* FFolderLabel = nullptr;
    TButton* FUpButton = nullptr;
    TListBox* FList = nullptr;
    TEdit* FNameEdit = nullptr;
    TComboBox* FTypeCombo = nullptr;
    TButton* FOkButton = nullptr;
    TButton* FCancelButton = nullptr;
    TPanel* FSidePanel = nullptr;
};
