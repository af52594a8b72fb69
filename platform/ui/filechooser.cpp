/*
 * Builds and runs the modal chooser form. RunFileChooser creates the form from the caller's
 * parameters and, on OK, copies back the accepted names, filter index and options. FModel holds
 * the folder, filters and entries. The form mirrors them into a folder label, a list box whose
 * item i is Entries()[i] and a name field, listing again through ShowFolder after every folder or
 * filter change. OK runs the model's Validate, which navigates, refuses or accepts; an acceptance
 * must pass the OnFileOK veto and the model's Confirm before the form closes with mrOk.
 */
#include "platform/ui/filechooser.h"

#include <initializer_list>
#include <memory>

#include "platform/rtl/files.h"
#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/edit.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/label.h"
#include "platform/ui/listbox.h"

namespace {

// The standard controls fill this width; a side panel adds its own right of it.
constexpr Integer StdWidth = 480;
// Pixel layout: the list starts at ListTop, and below it come two rows RowGap apart (name and
// type) with OK and Cancel beside them; BuildControls derives the form's height from these.
constexpr Integer Margin = 8;
constexpr Integer ButtonW = 75, ButtonH = 23, UpW = 40;
constexpr Integer FieldLeft = 96;
constexpr Integer ListTop = 38, ListHeight = 224;
constexpr Integer RowGap = 30;

constexpr TAnchors AnchorBits(std::initializer_list<TAnchorKind> Kinds)
{
    TAnchors a = 0;
    // Each anchor kind sets the bit at its own position, so {akLeft, akBottom} ORs two bits.
    for (TAnchorKind k : Kinds) a |= static_cast<TAnchors>(1 << k);
    return a;
}

template <class C>
C* Place(TWinControl* Parent, Integer Left, Integer Top, Integer Width, Integer Height, TAnchors Anchors)
{
    // Parent is both the owner passed to the constructor and the visual parent; callers keep only
    // the raw pointer.
    auto* c = new C(Parent);
    c->SetParent(Parent);
    c->SetBounds(Left, Top, Width, Height);
    c->SetAnchors(Anchors);
    return c;
}

TLabel* PlaceLabel(TWinControl* Parent, const std::string& Caption, Integer Top, TWinControl* Focus)
{
    // A label sits 4 pixels lower than its field so the text lines up, and ends 4 pixels short of
    // FieldLeft; its focus control is the field it names.
    auto* l = Place<TLabel>(Parent, Margin, Top + 4, FieldLeft - Margin - 4, 17, AnchorBits({akLeft, akBottom}));
    l->SetCaption(Caption);
    l->SetFocusControl(Focus);
    return l;
}

// Folders read as folders in a list of plain names.
std::string EntryText(const TFileChooserEntry& E) { return E.IsFolder ? E.Name + "/" : E.Name; }

}  // namespace

bool RunFileChooser(TFileChooserParams& Params)
{
    // unique_ptr frees the form on every return path; the results are read from it before that.
    std::unique_ptr<TFileChooserForm> form(new TFileChooserForm(Application, Params));
    if (form->ShowModal() != mrOk) return false;
    Params.Files = form->Files();
    // FileName takes the first accepted name.
    Params.FileName = Params.Files.front();
    Params.FilterIndex = form->FilterIndex();
    Params.Options = form->ResultOptions();
    return true;
}

TFileChooserForm::TFileChooserForm(TComponent* AOwner, const TFileChooserParams& Params)
    : TForm(AOwner), FOnInitDone(Params.OnInitDone), FOnSelChange(Params.OnSelChange),
      FOnFolderChange(Params.OnFolderChange), FOnTypeChange(Params.OnTypeChange), FOnFileOK(Params.OnFileOK)
{
    // The model is set up before BuildControls, which reads its options, filters and filter index.
    FModel.Options = Params.Options;
    FModel.DefaultExt = Params.DefaultExt;
    FModel.SaveMode = Params.SaveMode;
    FModel.Title = !Params.Title.empty() ? Params.Title : Params.SaveMode ? "Save As" : "Open";
    FModel.SetFilter(Params.Filter);
    FModel.SetFilterIndex(Params.FilterIndex);
    SetCaption(FModel.Title);
    SetPosition(poScreenCenter);
    SetBorderStyle(HasOption(Params.Options, ofEnableSizing) ? bsSizeable : bsDialog);
    BuildControls(Params.SidePanelWidth);
    StartIn(Params);
    // Focus moves to the name field each time the form is shown, but OnInitDone fires only the
    // first time.
    OnShow = [this](TObject*) {
        SetActiveControl(FNameEdit);
        if (FInitDone) return;
        FInitDone = true;
        Fire(FOnInitDone);
    };
}

void TFileChooserForm::BuildControls(Integer SidePanelWidth)
{
    const Integer side = SidePanelWidth > 0 ? SidePanelWidth + Margin : 0;
    // 38 + 224 + 8 + 2 * 30 + 8 = 338 pixels of client height.
    const Integer height = ListTop + ListHeight + Margin + 2 * RowGap + Margin;
    SetClientSize(StdWidth + side, height);
    FFolderLabel = Place<TLabel>(this, Margin, 12, StdWidth - 3 * Margin - UpW, 17, AnchorBits({akLeft, akTop, akRight}));
    FFolderLabel->SetAutoSize(false);
    FFolderLabel->SetShowAccelChar(false);  // folder names may hold '&'
    FUpButton = Place<TButton>(this, StdWidth - Margin - UpW, 8, UpW, ButtonH, AnchorBits({akTop, akRight}));
    FUpButton->SetCaption("&Up");
    FUpButton->OnClick = [this](TObject*) {
        // Up does nothing at the root; otherwise it enters the parent folder.
        if (Folder() != "/") EnterFolder(ExtractFileDir(Folder()));
    };
    FList = Place<TListBox>(this, Margin, ListTop, StdWidth - 2 * Margin, ListHeight,
                            AnchorBits({akLeft, akTop, akRight, akBottom}));
    FList->SetMultiSelect(HasOption(FModel.Options, ofAllowMultiSelect));
    FList->SetExtendedSelect(true);
    FList->OnClick = [this](TObject*) { ListSelectionChanged(); };
    FList->OnDblClick = [this](TObject*) { ListDoubleClicked(); };
    BuildNameRows(ListTop + ListHeight + Margin);
    BuildButtons(ListTop + ListHeight + Margin);
    if (SidePanelWidth > 0) {
        // Placed right of the standard width, a margin from top and bottom, and anchored right so
        // that it follows the right edge when the form is resized.
        FSidePanel = Place<TPanel>(this, StdWidth, Margin, SidePanelWidth, height - 2 * Margin,
                                   AnchorBits({akTop, akRight, akBottom}));
        FSidePanel->SetBevelOuter(bvNone);
    }
}

void TFileChooserForm::BuildNameRows(Integer Top)
{
    // 480 - 96 - 16 - 75 = 293 pixels, leaving room for the button column.
    const Integer w = StdWidth - FieldLeft - 2 * Margin - ButtonW;
    FNameEdit = Place<TEdit>(this, FieldLeft, Top, w, 21, AnchorBits({akLeft, akRight, akBottom}));
    FNameEdit->OnChange = [this](TObject*) {
        // Only typed changes fire OnSelChange here; text the form sets itself goes through
        // SetNameField, and the form fires the event where that applies.
        if (!FSettingName) Fire(FOnSelChange);
    };
    PlaceLabel(this, "File &name:", Top, FNameEdit);
    FTypeCombo = Place<TComboBox>(this, FieldLeft, Top + RowGap, w, 21, AnchorBits({akLeft, akRight, akBottom}));
    FTypeCombo->SetStyle(csDropDownList);
    for (const TFileFilterEntry& e : FModel.Filters()) FTypeCombo->Items().Add(e.Description);
    // The combo counts from 0 and the model from 1; no filters leaves nothing selected.
    FTypeCombo->SetItemIndex(FModel.Filters().empty() ? -1 : FModel.FilterIndex() - 1);
    FTypeCombo->OnChange = [this](TObject*) { TypeChanged(); };
    PlaceLabel(this, "Files of &type:", Top + RowGap, FTypeCombo);
}

void TFileChooserForm::BuildButtons(Integer Top)
{
    const Integer left = StdWidth - Margin - ButtonW;
    FOkButton = Place<TButton>(this, left, Top - 1, ButtonW, ButtonH, AnchorBits({akRight, akBottom}));
    FOkButton->SetCaption(FModel.SaveMode ? "&Save" : "&Open");
    FOkButton->SetDefault(true);
    // The button decides itself whether the form closes: names are checked first.
    FOkButton->OnClick = [this](TObject*) { OkClicked(); };
    FCancelButton = Place<TButton>(this, left, Top + RowGap - 1, ButtonW, ButtonH, AnchorBits({akRight, akBottom}));
    FCancelButton->SetCaption("Cancel");
    FCancelButton->SetCancel(true);
    // Cancel closes directly with mrCancel, so RunFileChooser returns false without touching
    // Params.
    FCancelButton->SetModalResult(mrCancel);
    // The list comes first in the tab order, then the name field and the type combo.
    FList->SetTabOrder(0);
    FNameEdit->SetTabOrder(1);
    FTypeCombo->SetTabOrder(2);
}

void TFileChooserForm::StartIn(const TFileChooserParams& Params)
{
    if (Params.InitialDir.empty() || !FModel.ChangeFolder(Params.InitialDir))
        FModel.Refresh();  // the current folder, which the model starts in unlisted
    std::string name = Params.FileName;
    const std::string dir = ExtractFileDir(name);
    // A folder part in FileName wins over InitialDir when it can be entered, and the field then
    // gets only the name part. Text holding a double quote is never split.
    if (!dir.empty() && name.find('"') == std::string::npos && FModel.ChangeFolder(ResolveChooserName(Folder(), dir)))
        name = ExtractFileName(name);
    ShowFolder();
    SetNameField(name);
}

void TFileChooserForm::ShowFolder()
{
    FFolderLabel->SetCaption(Folder());
    // The items are refilled in one batch and stay index-aligned with Entries(), which the
    // selection code relies on.
    FList->Items().BeginUpdate();
    FList->Items().Clear();
    for (const TFileChooserEntry& e : Entries()) FList->Items().Add(EntryText(e));
    FList->Items().EndUpdate();
}

void TFileChooserForm::SetNameField(const std::string& Text)
{
    // Sets the flag around a text change the form makes itself, so the edit's OnChange does not
    // report it.
    FSettingName = true;
    FNameEdit->SetText(Text);
    FSettingName = false;
}

bool TFileChooserForm::EnterFolder(const std::string& Path)
{
    // The list is refreshed even when the model refuses the path; only an entered folder fires
    // OnFolderChange.
    const bool entered = FModel.EnterFolder(Path);
    ShowFolder();
    if (entered) Fire(FOnFolderChange);
    return entered;
}

void TFileChooserForm::ListSelectionChanged()
{
    std::vector<std::string> names;
    // Only selected files go into the field; list item i is entry i.
    for (Integer i = 0; i < FList->Count(); ++i)
        if (FList->Selected(i) && !Entries()[static_cast<size_t>(i)].IsFolder)
            names.push_back(Entries()[static_cast<size_t>(i)].Name);
    // Selecting only folders keeps what was typed (a name to save under, say).
    if (!names.empty()) SetNameField(FormatFileNameField(names));
    Fire(FOnSelChange);
}

void TFileChooserForm::ListDoubleClicked()
{
    std::string folder;
    // A double-click on a selected folder enters it; on any other item it acts as OK.
    if (FocusedFolderEntry(folder))
        EnterFolder(folder);
    else if (FList->ItemIndex() >= 0)
        OkClicked();
}

void TFileChooserForm::TypeChanged()
{
    // The model's filter index counts from 1, the combo's from 0.
    FModel.SetFilterIndex(FTypeCombo->ItemIndex() + 1);
    FModel.Refresh();
    ShowFolder();
    Fire(FOnTypeChange);
}

bool TFileChooserForm::FocusedFolderEntry(std::string& Path) const
{
    const Integer i = FList->ItemIndex();
    // The focused item counts only when it is also selected, so focus on an unselected folder does
    // not open it.
    if (i < 0 || i >= static_cast<Integer>(Entries().size()) || !FList->Selected(i)) return false;
    const TFileChooserEntry& e = Entries()[static_cast<size_t>(i)];
    if (!e.IsFolder) return false;
    Path = ResolveChooserName(Folder(), e.Name);
    return true;
}

void TFileChooserForm::OkClicked()
{
    std::string folder;
    // Enter on a folder of the list opens it rather than taking the typed name.
    if (ActiveControl() == FList && FocusedFolderEntry(folder)) {
        EnterFolder(folder);
        return;
    }
    std::vector<std::string> names;
    // Validate fills names and folder and may adjust these options; only cvAccept uses them.
    TOpenOptions options = FModel.Options & ~OptionBit(ofReadOnly);
    switch (FModel.Validate(FNameEdit->Text(), names, folder, options)) {
    case cvNavigate: {
        // Emptied before the folder-change callback runs; a refused folder gets it back.
        const std::string typed = FNameEdit->Text();
        SetNameField("");
        if (!EnterFolder(folder)) SetNameField(typed);
        return;
    }
    case cvRefuse:
        // A refused name puts focus back in the field and leaves the form open.
        if (FNameEdit->CanFocus()) FNameEdit->SetFocus();
        return;
    case cvAccept:
        Accept(names, options);
        return;
    }
}

void TFileChooserForm::Accept(const std::vector<std::string>& Names, TOpenOptions Options)
{
    FFiles = Names;
    // The veto runs with Files already set, so it can read them; a refusal there or from Confirm
    // clears Files and keeps the form open.
    if ((FOnFileOK && !FOnFileOK(*this)) || !FModel.Confirm(Names)) {
        FFiles.clear();
        return;
    }
    // Options are stored only on acceptance; setting ModalResult ends the modal loop with mrOk.
    FResultOptions = Options;
    SetModalResult(mrOk);
}

std::string TFileChooserForm::FilePath() const
{
    // Reads the current text of the field rather than Files, so callbacks see the name as typed
    // before OK.
    const std::vector<std::string> names = ParseFileNameField(FNameEdit->Text());
    if (!names.empty()) return ResolveChooserName(Folder(), names.front());
    const Integer i = FList->ItemIndex();
    if (i < 0 || i >= static_cast<Integer>(Entries().size()) || !FList->Selected(i)) return {};
    return ResolveChooserName(Folder(), Entries()[static_cast<size_t>(i)].Name);
}

void TFileChooserForm::Fire(const TFileChooserEvent& Event)
{
    // An unset callback is skipped.
    if (Event) Event(*this);
}
