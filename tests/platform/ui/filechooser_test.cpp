// The file chooser driven like a user: a folder of files of several types and a
// subfolder, the choices read back through RunFileChooser and the dialog components.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/rtl/files.h"
#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edit.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/filechooser.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/label.h"
#include "platform/ui/listbox.h"
#include "tests/platform/ui/choosertest.h"
#include "tests/support/support.h"
#include "tests/support/unprivileged.h"

namespace {

using namespace choosertest;
using testsupport::TempDir;

// Writes one byte, so the file exists and is not empty.
void Touch(const std::string& Path) { std::ofstream(Path, std::ios::binary) << "x"; }

void TypeName(TFileChooserForm& C, const std::string& Text)
{
    // Select all before typing so the typed text replaces the field's contents rather than adding
    // to them.
    C.FileNameEdit()->SetFocus();
    C.FileNameEdit()->SelectAll();
    TypeText(&C, Text);
}

class FileChooserTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Files of several extensions, including upper-case D.JPG, plus a subfolder with one file,
        // give each filter and folder test something to list.
        for (const char* n : {"a.jpg", "b.png", "c.txt", "D.JPG", "old.pdf"}) Touch(dir.file(n));
        CreateDir(dir.file("sub"));
        Touch(dir.file("sub/inner.jpg"));
        // Three filter entries, so FilterIndex runs 1 to 3 and defaults to the JPEG one.
        params.Filter = "JPEG (*.jpg)|*.jpg|PNG (*.png)|*.png|All files|*.*";
        params.InitialDir = dir.path().string();
    }

    void Drive(std::function<void(TFileChooserForm&)> Steps)
    {
        // BoxAnswer and BoxTexts go in by pointer, so the steps can change the message-box answer
        // partway through and every message-box text is recorded. Ran reports whether the steps
        // ran.
        Ran = DriveModal<TFileChooserForm>(std::move(Steps), &BoxAnswer, &BoxTexts);
    }

    // RunFileChooser, checking that the steps did run.
    bool Run()
    {
        const bool chosen = RunFileChooser(params);
        // A chooser that never goes idle never runs the steps, and their assertions would pass
        // unseen, so this check catches it.
        EXPECT_TRUE(Ran && *Ran) << "the chooser never went idle";
        return chosen;
    }

    TempDir dir;
    TFileChooserParams params;
    // Shared with DriveModal, which sets it once the steps have run.
    std::shared_ptr<bool> Ran;
    Integer BoxAnswer = mrOk;
    Names BoxTexts;
};

TEST_F(FileChooserTest, ListShowsFoldersThenFilesOfTheActiveTypeAndFollowsTheTypeCombo)
{
    int typeChanges = 0, initDone = 0;
    Names shown;
    params.Title = "Add pictures";
    params.OnInitDone = [&](TFileChooserForm&) { ++initDone; };
    params.OnTypeChange = [&](TFileChooserForm& c) {
        ++typeChanges;
        // The list is read inside OnTypeChange to show it has already been refilled for the new
        // type when the event fires.
        shown = Rows(c.FileList());  // already listed for the new type
    };
    Drive([&](TFileChooserForm& c) {
        EXPECT_EQ(c.Caption(), "Add pictures");
        EXPECT_EQ(c.FolderLabel()->Caption(), dir.path().string());
        // Folders come first with a trailing slash. *.jpg matches without regard to case, so D.JPG
        // is listed.
        EXPECT_EQ(Rows(c.FileList()), (Names{"sub/", "a.jpg", "D.JPG"}));
        EXPECT_EQ(c.FileTypeCombo()->Items().Count(), 3);
        EXPECT_EQ(c.FileTypeCombo()->Text(), "JPEG (*.jpg)");
        c.FileTypeCombo()->SetFocus();
        PressKey(&c, VK_DOWN);
        EXPECT_EQ(typeChanges, 1);
        // FilterIndex is 1-based: one step down from the JPEG entry selects entry 2, PNG.
        EXPECT_EQ(c.FilterIndex(), 2);
        EXPECT_EQ(shown, (Names{"sub/", "b.png"}));
        PressKey(&c, VK_DOWN);
        // With All files every file is listed, sorted without regard to case (a, b, c, D, old).
        EXPECT_EQ(Rows(c.FileList()), (Names{"sub/", "a.jpg", "b.png", "c.txt", "D.JPG", "old.pdf"}));
        TypeName(c, "c.txt");
        PressKey(&c, VK_RETURN);
    });
    ASSERT_TRUE(Run());
    EXPECT_EQ(initDone, 1);
    // The type finally chosen comes back in params as index 3.
    EXPECT_EQ(params.FilterIndex, 3);
    EXPECT_EQ(params.Files, (Names{dir.file("c.txt")}));
    EXPECT_EQ(params.FileName, dir.file("c.txt"));
}

TEST_F(FileChooserTest, FoldersAreEnteredAndLeftAndEachChangeIsReported)
{
    Names folders;
    // Each folder entered is recorded, so the final list proves the order of changes and that each
    // was reported exactly once.
    params.OnFolderChange = [&](TFileChooserForm& c) { folders.push_back(c.Folder()); };
    Drive([&](TFileChooserForm& c) {
        DoubleClickRow(c.FileList(), "sub/");
        EXPECT_EQ(c.Folder(), dir.file("sub"));
        EXPECT_EQ(c.FolderLabel()->Caption(), dir.file("sub"));
        EXPECT_EQ(Rows(c.FileList()), (Names{"inner.jpg"}));
        ClickControl(c.UpButton());
        EXPECT_EQ(c.Folder(), dir.path().string());
        // Enter on a folder of the list opens it, whatever the name field holds.
        TypeName(c, "a.jpg");
        c.FileList()->SetFocus();
        // Home selects the first row, which is sub/ since folders sort first.
        PressKey(&c, VK_HOME);
        PressKey(&c, VK_RETURN);
        EXPECT_EQ(c.Folder(), dir.file("sub"));
        // A folder typed in the name field is entered and the field emptied.
        TypeName(c, "..");
        PressKey(&c, VK_RETURN);
        EXPECT_TRUE(StillOpen(c));
        EXPECT_EQ(c.Folder(), dir.path().string());
        EXPECT_EQ(c.FileNameEdit()->Text(), "");
        // Double click on a file takes it.
        DoubleClickRow(c.FileList(), "D.JPG");
    });
    ASSERT_TRUE(Run());
    // Four changes: into sub by double click, Up, into sub by Enter on the list, and up again by
    // typing "..".
    EXPECT_EQ(folders, (Names{dir.file("sub"), dir.path().string(), dir.file("sub"), dir.path().string()}));
    EXPECT_EQ(params.Files, (Names{dir.file("D.JPG")}));
}

TEST_F(FileChooserTest, UpStopsAtTheRoot)
{
    params.InitialDir = "/";
    int changes = 0;
    params.OnFolderChange = [&](TFileChooserForm&) { ++changes; };
    Drive([&](TFileChooserForm& c) {
        ClickControl(c.UpButton());
        // Up at the root leaves the folder unchanged and raises no folder-change event.
        EXPECT_EQ(c.Folder(), "/");
    });
    // The steps neither accept nor cancel, and Run then returns false, as the "nothing" cancel
    // case also shows.
    EXPECT_FALSE(Run());
    EXPECT_EQ(changes, 0);
}

TEST_F(FileChooserTest, SelectedFilesFillTheNameFieldInListOrderAndComeBackAbsolute)
{
    params.Filter = "All files|*.*";
    params.Options = OptionBit(ofAllowMultiSelect) | OptionBit(ofFileMustExist);
    int selChanges = 0;
    params.OnSelChange = [&](TFileChooserForm&) { ++selChanges; };
    Drive([&](TFileChooserForm& c) {
        ClickRow(c.FileList(), "old.pdf");
        ClickRow(c.FileList(), "a.jpg", ssCtrl);
        ClickRow(c.FileList(), "sub/", ssCtrl);  // folders stay out of the field
        ClickRow(c.FileList(), "c.txt", ssCtrl);
        // The field lists the names in list order (a, c, old) rather than click order (old, a, c),
        // each quoted, and the selected folder is left out.
        EXPECT_EQ(c.FileNameEdit()->Text(), R"("a.jpg" "c.txt" "old.pdf")");
        // Four clicks raise four selection changes, including the click on the folder.
        EXPECT_EQ(selChanges, 4);
        // FilePath is the first name in the field, resolved against the current folder.
        EXPECT_EQ(c.FilePath(), dir.file("a.jpg"));
        ClickControl(c.OkButton());
    });
    ASSERT_TRUE(Run());
    EXPECT_EQ(params.Files, (Names{dir.file("a.jpg"), dir.file("c.txt"), dir.file("old.pdf")}));
}

TEST_F(FileChooserTest, TypedNamesComeBackInTheOrderOfTheField)
{
    params.Options = OptionBit(ofAllowMultiSelect) | OptionBit(ofFileMustExist);
    int selChanges = 0;
    params.OnSelChange = [&](TFileChooserForm&) { ++selChanges; };
    Drive([&](TFileChooserForm& c) {
        // A relative name, a name in a subfolder and an absolute path are mixed. They come back
        // absolute and in the order typed.
        TypeName(c, R"("old.pdf" "sub/inner.jpg" ")" + dir.file("b.png") + "\"");
        EXPECT_GT(selChanges, 0);
        ClickControl(c.OkButton());
    });
    ASSERT_TRUE(Run());
    EXPECT_EQ(params.Files, (Names{dir.file("old.pdf"), dir.file("sub/inner.jpg"), dir.file("b.png")}));
}

TEST_F(FileChooserTest, SingleSelectionTakesTheWholeFieldAsOneName)
{
    Touch(dir.file("two words.jpg"));
    Drive([&](TFileChooserForm& c) {
        // Without ofAllowMultiSelect the list is single-select, and the field is read as one name,
        // spaces and all.
        EXPECT_FALSE(c.FileList()->MultiSelect());
        ClickRow(c.FileList(), "a.jpg");
        EXPECT_EQ(c.FileNameEdit()->Text(), "a.jpg");
        EXPECT_EQ(c.FilePath(), dir.file("a.jpg"));
        TypeName(c, "two words.jpg");
        EXPECT_EQ(c.FilePath(), dir.file("two words.jpg"));
        // Enter on a file of the list takes what the selection wrote into the field.
        c.FileList()->SetFocus();
        // Under the JPEG filter the rows sort to sub/, a.jpg, D.JPG, two words.jpg, so End selects
        // the file with the space.
        PressKey(&c, VK_END);
        PressKey(&c, VK_RETURN);
    });
    ASSERT_TRUE(Run());
    EXPECT_EQ(params.Files, (Names{dir.file("two words.jpg")}));
}

TEST_F(FileChooserTest, FileOkVetoKeepsTheChooserOpenUntilItAgrees)
{
    int asked = 0;
    Names offered;
    // The first call returns false (asked becomes 1) to veto; the second returns true.
    params.OnFileOK = [&](TFileChooserForm& c) {
        offered = c.Files();
        return ++asked > 1;
    };
    Drive([&](TFileChooserForm& c) {
        TypeName(c, "b.png");
        ClickControl(c.OkButton());
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(StillOpen(c));
        // A vetoed accept leaves Files empty while the chooser stays open.
        EXPECT_TRUE(c.Files().empty());
        ClickControl(c.OkButton());
    });
    ASSERT_TRUE(Run());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(offered, (Names{dir.file("b.png")}));
    EXPECT_EQ(params.Files, offered);
}

TEST_F(FileChooserTest, CancelReturnsNothingAndLeavesTheParameters)
{
    params.FileName = "keep.jpg";
    params.FilterIndex = 2;
    struct Case {
        const char* Way;
        std::function<void(TFileChooserForm&)> Cancel;
    };
    // Three ways to close without choosing: the Cancel button, Escape, and steps that do nothing.
    for (const Case& c : {Case{"button", [](TFileChooserForm& f) { ClickControl(f.CancelButton()); }},
                          Case{"escape", [](TFileChooserForm& f) { PressKey(&f, VK_ESCAPE); }},
                          Case{"nothing", [](TFileChooserForm&) {}}}) {
        Drive([&](TFileChooserForm& f) {
            // The field starts with the caller's FileName. The typing and the type change below
            // must not reach params when the chooser is cancelled.
            EXPECT_EQ(f.FileNameEdit()->Text(), "keep.jpg");
            TypeName(f, "a.jpg");
            f.FileTypeCombo()->SetFocus();
            PressKey(&f, VK_DOWN);
            c.Cancel(f);
        });
        EXPECT_FALSE(Run()) << c.Way;
        EXPECT_TRUE(params.Files.empty()) << c.Way;
        EXPECT_EQ(params.FileName, "keep.jpg") << c.Way;
        EXPECT_EQ(params.FilterIndex, 2) << c.Way;
    }
}

TEST_F(FileChooserTest, SaveAddsTheDefaultExtensionAndAsksBeforeOverwriting)
{
    params.SaveMode = true;
    params.Filter = "Adobe PDF (*.pdf)|*.pdf";
    params.DefaultExt = ".pdf";
    // ofHideReadOnly is set, and ofReadOnly is expected never to come back set.
    params.Options = OptionBit(ofOverwritePrompt) | OptionBit(ofHideReadOnly);
    struct Case {
        const char* Typed;
        std::string Expected;
        bool Asked;
        bool ExtensionDifferent;
    };
    // "book" gets the default extension and no prompt. "old" becomes the existing old.pdf and is
    // asked about. "notes.txt" keeps its own extension, which sets ofExtensionDifferent.
    for (const Case& k : {Case{"book", dir.file("book.pdf"), false, false},
                          Case{"old", dir.file("old.pdf"), true, false},
                          Case{"notes.txt", dir.file("notes.txt"), false, true}}) {
        BoxTexts.clear();
        Drive([&](TFileChooserForm& c) {
            EXPECT_EQ(c.Caption(), "Save As");
            TypeName(c, k.Typed);
            // The first answer is No, so an overwrite prompt keeps the chooser open. The second
            // Enter, answered Yes, accepts.
            BoxAnswer = mrNo;
            PressKey(&c, VK_RETURN);
            // Only the existing file brings up a prompt, so the other cases have already closed
            // the chooser here.
            if (!k.Asked) return;
            EXPECT_TRUE(StillOpen(c));
            BoxAnswer = mrYes;
            PressKey(&c, VK_RETURN);
        });
        ASSERT_TRUE(Run()) << k.Typed;
        EXPECT_EQ(params.Files, (Names{k.Expected})) << k.Typed;
        EXPECT_EQ(HasOption(params.Options, ofExtensionDifferent), k.ExtensionDifferent) << k.Typed;
        EXPECT_FALSE(HasOption(params.Options, ofReadOnly));
        // Two prompts were shown for old.pdf: the one refused and the one accepted.
        ASSERT_EQ(BoxTexts.size(), k.Asked ? 2u : 0u) << k.Typed;
        if (k.Asked) {
            EXPECT_EQ(BoxTexts[0], dir.file("old.pdf") + " already exists.\nDo you want to replace it?");
        }
        // ofExtensionDifferent comes back in params, which all cases share, so it is cleared
        // before the next case.
        params.Options &= ~OptionBit(ofExtensionDifferent);
    }
}

TEST_F(FileChooserTest, TypeChangeMaySwitchTheDefaultExtension)
{
    params.SaveMode = true;
    params.DefaultExt = "jpg";
    // The handler sets the default extension from the new filter index: PNG is entry 2.
    params.OnTypeChange = [](TFileChooserForm& c) { c.SetDefaultExt(c.FilterIndex() == 2 ? "png" : "jpg"); };
    Drive([&](TFileChooserForm& c) {
        c.FileTypeCombo()->SetFocus();
        PressKey(&c, VK_DOWN);
        EXPECT_EQ(c.DefaultExt(), "png");
        TypeName(c, "scan");
        PressKey(&c, VK_RETURN);
    });
    ASSERT_TRUE(Run());
    // The extension in force when the name is accepted, png, is the one appended.
    EXPECT_EQ(params.Files, (Names{dir.file("scan.png")}));
    EXPECT_EQ(params.FilterIndex, 2);
}

TEST_F(FileChooserTest, NamesThatMustExistAreRefusedWithAMessage)
{
    params.Options = OptionBit(ofFileMustExist);
    struct Case {
        const char* Typed;
        const char* Reason;
    };
    // A missing file and a missing folder in the path give different messages.
    for (const Case& k : {Case{"missing.jpg", "File not found."}, Case{"nowhere/x.jpg", "Path does not exist."}}) {
        BoxTexts.clear();
        Drive([&](TFileChooserForm& c) {
            TypeName(c, k.Typed);
            ClickControl(c.OkButton());
            EXPECT_TRUE(StillOpen(c));
            // After the refusal, focus returns to the name field so the user can retype.
            EXPECT_EQ(c.ActiveControl(), c.FileNameEdit());
            TypeName(c, "a.jpg");
            ClickControl(c.OkButton());
        });
        ASSERT_TRUE(Run()) << k.Typed;
        EXPECT_EQ(params.Files, (Names{dir.file("a.jpg")}));
        ASSERT_EQ(BoxTexts.size(), 1u) << k.Typed;
        EXPECT_NE(BoxTexts[0].find(k.Reason), std::string::npos) << BoxTexts[0];
    }
}

TEST_F(FileChooserTest, AFolderThatVanishedIsRefusedAndDropsOutOfTheList)
{
    int changes = 0;
    params.OnFolderChange = [&](TFileChooserForm&) { ++changes; };
    Drive([&](TFileChooserForm& c) {
        // The folder is deleted after the list was filled, so it is still shown when it is
        // double-clicked.
        std::filesystem::remove_all(dir.file("sub"));
        DoubleClickRow(c.FileList(), "sub/");
        EXPECT_TRUE(StillOpen(c));
        EXPECT_EQ(c.Folder(), dir.path().string());
        // The refusal also refreshes the list under the active JPEG filter, and sub/ drops out.
        EXPECT_EQ(Rows(c.FileList()), (Names{"a.jpg", "D.JPG"}));
        // The folder shown vanishing leaves an empty list and a working Up.
        CreateDir(dir.file("gone"));
        TypeName(c, "gone");
        PressKey(&c, VK_RETURN);
        std::filesystem::remove_all(dir.file("gone"));
        ClickControl(c.UpButton());
        EXPECT_EQ(c.Folder(), dir.path().string());
    });
    EXPECT_FALSE(Run());
    ASSERT_EQ(BoxTexts.size(), 1u);
    // Only the vanished sub brings a message; Up from the vanished "gone" works silently.
    EXPECT_EQ(BoxTexts[0], dir.file("sub") + "\nFolder not found.\nCheck the name and try again.");
    // Two folder changes: entering "gone" and going up from it. The refused entry into sub raises
    // none.
    EXPECT_EQ(changes, 2);
}

// Root reads every folder: as root the chooser runs as nobody.
TEST_F(FileChooserTest, AnUnreadableFolderIsRefused)
{
    // Mode 0 makes sub unreadable. The chooser then runs without privileges, since root could read
    // it anyway.
    ASSERT_EQ(chmod(dir.file("sub").c_str(), 0), 0);
    testsupport::RunUnprivileged([&] {
        // The parent test folder itself must stay readable, or the listing would fail for another
        // reason.
        ASSERT_EQ(access(dir.path().c_str(), R_OK | X_OK), 0) << "the test folder is closed to this user";
        Drive([&](TFileChooserForm& c) {
            DoubleClickRow(c.FileList(), "sub/");
            EXPECT_EQ(c.Folder(), dir.path().string());
            // Typed, the name stays in the field.
            TypeName(c, "sub");
            PressKey(&c, VK_RETURN);
            EXPECT_EQ(c.Folder(), dir.path().string());
            EXPECT_EQ(c.FileNameEdit()->Text(), "sub");
        });
        EXPECT_FALSE(Run());
        // Two messages: one from the double click and one from the typed name.
        ASSERT_EQ(BoxTexts.size(), 2u);
        EXPECT_NE(BoxTexts[0].find("Access denied."), std::string::npos);
    });
    // Read, write and execute are restored so the temporary folder can be removed.
    chmod(dir.file("sub").c_str(), 0700);
}

TEST_F(FileChooserTest, StartsWhereTheInitialNameOrFolderSays)
{
    struct Case {
        std::string FileName;
        std::string InitialDir;
        std::string Folder;
        std::string Field;
    };
    const std::string cwd = std::filesystem::current_path().string();
    // An absolute FileName overrides InitialDir. A relative one with a folder is resolved against
    // InitialDir. A name whose folder is missing stays whole in the field. An empty name with a
    // missing InitialDir starts in the working directory.
    for (const Case& k : {Case{dir.file("sub/x.pdf"), "/", dir.file("sub"), "x.pdf"},
                          Case{"sub/y.pdf", dir.path().string(), dir.file("sub"), "y.pdf"},
                          Case{"z.pdf", dir.file("sub"), dir.file("sub"), "z.pdf"},
                          Case{"nowhere/z.pdf", dir.file("sub"), dir.file("sub"), "nowhere/z.pdf"},
                          Case{"", dir.file("missing"), cwd, ""}}) {
        params.FileName = k.FileName;
        params.InitialDir = k.InitialDir;
        Drive([&](TFileChooserForm& c) {
            EXPECT_EQ(c.Folder(), k.Folder) << k.FileName;
            EXPECT_EQ(c.FileNameEdit()->Text(), k.Field) << k.FileName;
            EXPECT_EQ(c.ActiveControl(), c.FileNameEdit());
        });
        EXPECT_FALSE(Run());
    }
}

TEST_F(FileChooserTest, SidePanelLiesRightOfTheStandardControlsAndHoldsTheCallersControls)
{
    // A non-zero width asks for a side panel, which OnInitDone fills with the caller's own
    // controls.
    params.SidePanelWidth = 120;
    TPanel* seen = nullptr;
    params.OnInitDone = [&](TFileChooserForm& c) {
        seen = c.SidePanel();
        ASSERT_NE(seen, nullptr);
        // The preview is owned and parented by the side panel, so it goes when the chooser is
        // destroyed.
        auto* preview = new TPanel(seen);
        preview->SetParent(seen);
        preview->SetBounds(0, 0, 120, 90);
        preview->SetBevelOuter(bvNone);
        preview->SetColor(clRed);
    };
    Drive([&](TFileChooserForm& c) {
        TPanel* side = c.SidePanel();
        EXPECT_EQ(side->Parent(), &c);
        EXPECT_EQ(side->Width(), 120);
        // The side panel starts no further left than the right edge of each standard control.
        for (TControl* ctl : {static_cast<TControl*>(c.FileList()), static_cast<TControl*>(c.OkButton()),
                              static_cast<TControl*>(c.CancelButton()), static_cast<TControl*>(c.UpButton())})
            EXPECT_GE(side->Left(), ctl->Left() + ctl->Width());
        EXPECT_LE(side->Left() + side->Width(), c.ClientWidth());
        const TPoint p = FormPointOf(side, 60, 45);
        // The panel's point (60, 45) is the centre of the red 120 x 90 preview.
        EXPECT_EQ(c.PixelAt(p.X, p.Y), Rgb(255, 0, 0));
        // Sizing the form grows the list and keeps the panel and the buttons at the edges.
        const TRect list = c.FileList()->BoundsRect(), ok = c.OkButton()->BoundsRect(), panel = side->BoundsRect();
        // The form grows by 100 x 40. The list grows in both directions, OK moves with the
        // bottom-right corner, and the side panel moves right and grows in height.
        c.SetBounds(c.Left(), c.Top(), c.Width() + 100, c.Height() + 40);
        EXPECT_EQ(c.FileList()->BoundsRect(), Rect(list.Left, list.Top, list.Right + 100, list.Bottom + 40));
        EXPECT_EQ(c.OkButton()->BoundsRect(), Rect(ok.Left + 100, ok.Top + 40, ok.Right + 100, ok.Bottom + 40));
        EXPECT_EQ(side->BoundsRect(), Rect(panel.Left + 100, panel.Top, panel.Right + 100, panel.Bottom + 40));
    });
    EXPECT_FALSE(Run());
    EXPECT_NE(seen, nullptr);
    // With width 0 no side panel is made, and OnInitDone is cleared so it does not check for one.
    params.SidePanelWidth = 0;
    params.OnInitDone = nullptr;
    Drive([&](TFileChooserForm& c) { EXPECT_EQ(c.SidePanel(), nullptr); });
    EXPECT_FALSE(Run());
}

TEST_F(FileChooserTest, SaveDialogComponentKeepsItsNameOnCancel)
{
    TSaveDialog save(nullptr);
    save.SetDefaultExt(".pdf");
    save.SetFilter("Adobe PDF (*.pdf)|*.pdf");
    save.SetOptions(OptionBit(ofOverwritePrompt) | OptionBit(ofHideReadOnly) | OptionBit(ofEnableSizing));
    save.SetInitialDir(dir.path().string());
    save.SetTitle("Save the PDF");
    Drive([&](TFileChooserForm& c) {
        EXPECT_EQ(c.Caption(), "Save the PDF");
        // ofEnableSizing makes the chooser's border sizeable.
        EXPECT_EQ(c.BorderStyle(), bsSizeable);
        // With the single PDF filter only the folder and old.pdf are listed.
        EXPECT_EQ(Rows(c.FileList()), (Names{"sub/", "old.pdf"}));
        TypeName(c, "book");
        PressKey(&c, VK_RETURN);
    });
    ASSERT_TRUE(save.Execute());
    EXPECT_TRUE(*Ran);
    EXPECT_EQ(save.FileName(), dir.file("book.pdf"));
    ASSERT_EQ(save.Files().Count(), 1);
    EXPECT_EQ(save.Files()[0], dir.file("book.pdf"));
    Drive([&](TFileChooserForm& c) {
        // On the second Execute the chooser starts in the folder of the last chosen name, with
        // that name in the field.
        EXPECT_EQ(c.Folder(), dir.path().string());  // the last name's folder
        EXPECT_EQ(c.FileNameEdit()->Text(), "book.pdf");
        PressKey(&c, VK_ESCAPE);
    });
    EXPECT_FALSE(save.Execute());
    EXPECT_TRUE(*Ran);
    // Cancelling keeps FileName but empties Files.
    EXPECT_EQ(save.FileName(), dir.file("book.pdf"));
    EXPECT_EQ(save.Files().Count(), 0);
}

TEST_F(FileChooserTest, OpenDialogComponentReturnsEveryChosenFile)
{
    TOpenDialog open(nullptr);
    open.SetFilter(params.Filter);
    open.SetFilterIndex(3);
    open.SetInitialDir(dir.path().string());
    open.SetDefaultExt("jpg");
    open.SetOptions(open.Options() | OptionBit(ofAllowMultiSelect) | OptionBit(ofFileMustExist));
    Drive([&](TFileChooserForm& c) {
        EXPECT_EQ(c.Caption(), "Open");
        ClickRow(c.FileList(), "b.png");
        ClickRow(c.FileList(), "a.jpg", ssCtrl);
        ClickControl(c.OkButton());
    });
    ASSERT_TRUE(open.Execute());
    EXPECT_TRUE(*Ran);
    // FileName is the first name in list order, a.jpg, although b.png was clicked first.
    EXPECT_EQ(open.FileName(), dir.file("a.jpg"));
    ASSERT_EQ(open.Files().Count(), 2);
    EXPECT_EQ(open.Files()[1], dir.file("b.png"));
    EXPECT_EQ(open.FilterIndex(), 3);
    // b.png does not carry the default extension jpg, and the flag comes back set in the
    // component's options.
    EXPECT_TRUE(HasOption(open.Options(), ofExtensionDifferent));
}

}  // namespace
