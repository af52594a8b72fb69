// The chooser's rules without its form: filters, folder listing, the name field, and the
// checks and questions of OK (message boxes answered through the headless modal hook).
#include <sys/stat.h>

#include <fstream>

#include "platform/rtl/files.h"
#include "platform/ui/button.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/filechoosermodel.h"
#include "tests/platform/ui/uitest.h"
#include "tests/support/support.h"

namespace {

using testsupport::TempDir;
using Names = std::vector<std::string>;

// Creates or truncates the file and fills it with Bytes copies of 'x', so a listed entry's Size
// can be checked against a known count such as 1234.
void Touch(const std::string& Path, size_t Bytes = 0)
{
    std::ofstream(Path, std::ios::binary) << std::string(Bytes, 'x');
}

// Folders get a trailing "/" so one vector comparison checks both the order of the entries and
// which ones are folders.
Names EntryNames(const std::vector<TFileChooserEntry>& Entries)
{
    Names n;
    for (const auto& e : Entries) n.push_back(e.IsFolder ? e.Name + "/" : e.Name);
    return n;
}

// Answers every message box with the button of that result and records the texts.
void AnswerBoxes(Integer Answer, Names* Texts)
{
    // The hook runs each time a modal form goes idle. It stays installed until replaced or
    // cleared, so one call covers every box a later Validate or Confirm shows. Texts is captured
    // as a pointer and must outlive those calls. A modal form that is not a message box fails the
    // test at once.
    HeadlessBackend()->OnModalIdle = [Answer, Texts](TCustomForm* f) {
        auto* box = dynamic_cast<TMessageForm*>(f);
        ASSERT_NE(box, nullptr);
        if (Texts != nullptr) Texts->push_back(box->MessageText());
        for (int i = 0; i < box->ControlCount(); ++i)
            if (auto* b = dynamic_cast<TButton*>(box->Controls(i)); b != nullptr && b->ModalResult() == Answer) {
                // The answer is given by clicking the box at a point inside the matching button,
                // so the result comes through the same mouse path a user would take.
                const TPoint p = FormPointOf(b, 3, 3);
                ClickAt(box, p.X, p.Y);
                return;
            }
        // Reached only when no control of the box is a button with the wanted ModalResult.
        FAIL() << "no button for answer " << Answer;
    };
}

// Adds nothing to UiTest; each test only needs the UI setup that UiTest provides.
class FileChooserModelTest : public UiTest {};

TEST_F(FileChooserModelTest, FilterTextGivesEntriesAndPatternsMatchWithoutCase)
{
    // The "Bare" entry has a description but no pattern part, so it yields an entry with an empty
    // pattern list. The space after ';' is dropped, while the case of "*.PNG" is kept as typed.
    const auto f = ParseFileFilter("Pictures (*.jpg;*.png)|*.jpg; *.PNG|All|*.*|Bare");
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].Description, "Pictures (*.jpg;*.png)");
    EXPECT_EQ(f[0].Patterns, (Names{"*.jpg", "*.PNG"}));
    EXPECT_EQ(f[1].Patterns, (Names{"*.*"}));
    EXPECT_TRUE(f[2].Patterns.empty());
    EXPECT_TRUE(ParseFileFilter("").empty());

    struct Case {
        const char* Name;
        const char* Pattern;
        bool Match;
    };
    // A pattern must cover the whole name, so "a.jpg.txt" fails "*.jpg". '?' stands for exactly
    // one character, so "a.c" fails "a?.c". "*.*" also matches a name with no dot. "*" matches the
    // empty name, and an empty pattern matches nothing.
    for (const Case& c : {Case{"a.JPG", "*.jpg", true}, Case{"a.jpg", "*.JPG", true}, Case{"a.jpeg", "*.jpg", false},
                          Case{"a.jpg.txt", "*.jpg", false}, Case{"README", "*.*", true}, Case{"x.tar.gz", "*.gz", true},
                          Case{"ab.c", "a?.c", true}, Case{"a.c", "a?.c", false}, Case{"scan01.tif", "scan*.tif", true},
                          Case{"", "*", true}, Case{"a", "", false}})
        EXPECT_EQ(MatchesFilePattern(c.Name, c.Pattern), c.Match) << c.Name << " ~ " << c.Pattern;
    // An empty pattern list accepts every name.
    EXPECT_TRUE(MatchesAnyFilePattern("x.bmp", {}));
    EXPECT_TRUE(MatchesAnyFilePattern("x.bmp", {"*.png", "*.BMP"}));
}

TEST_F(FileChooserModelTest, FolderListsSubfoldersFirstThenMatchingRegularFilesByName)
{
    TempDir dir;
    // Each file is 3 bytes long. ".hidden.jpg" starts with a dot, so it only appears when hidden
    // names are asked for.
    for (const char* n : {"b.png", "a.JPG", "C.jpg", "notes.txt", ".hidden.jpg"}) Touch(dir.file(n), 3);
    Touch(dir.file("d.jpg"), 1234);
    // A folder whose name passes the filter stays a folder: folders are listed whatever the
    // patterns say.
    CreateDir(dir.file("zeta.png"));  // a folder whose name passes the filter
    CreateDir(dir.file("Alpha"));
    CreateDir(dir.file(".git"));
    // The pipe matches "*.jpg" but is not a regular file, so it must appear in none of the
    // listings below.
    ASSERT_EQ(mkfifo(dir.file("pipe.jpg").c_str(), 0600), 0);

    const auto pics = ListChooserFolder(dir.path().string(), {"*.jpg", "*.png"}, false);
    // Folders come first, then files, each group sorted without case ("Alpha" before "zeta.png",
    // "b.png" before "C.jpg"). "notes.txt" fails the patterns, and the dot names are left out
    // because the last argument is false.
    EXPECT_EQ(EntryNames(pics), (Names{"Alpha/", "zeta.png/", "a.JPG", "b.png", "C.jpg", "d.jpg"}));
    EXPECT_EQ(pics.back().Size, 1234);
    // With no patterns every regular file is listed, but the pipe still is not.
    EXPECT_EQ(EntryNames(ListChooserFolder(dir.path().string(), {}, false)),
              (Names{"Alpha/", "zeta.png/", "a.JPG", "b.png", "C.jpg", "d.jpg", "notes.txt"}));
    // With the last argument true, dot names are included and sort first within their group.
    EXPECT_EQ(EntryNames(ListChooserFolder(dir.path().string(), {"*.jpg"}, true)),
              (Names{".git/", "Alpha/", "zeta.png/", ".hidden.jpg", "a.JPG", "C.jpg", "d.jpg"}));
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(ListChooserFolder(dir.file("missing"), {}, false).empty());
}

TEST_F(FileChooserModelTest, NameFieldSplitsQuotedNamesInTypedOrder)
{
    struct Case {
        const char* Text;
        Names Expected;
    };
    // Text without quotes is one name, trimmed but keeping its inner spaces. Quoted names are
    // split even when the quotes touch, and can mix with bare names. Empty quotes are dropped. An
    // unclosed quote takes the rest of the text.
    for (const Case& c : {Case{"", {}}, Case{"   ", {}}, Case{"  my file.jpg ", {"my file.jpg"}},
                          Case{R"("b.png" "a.jpg")", {"b.png", "a.jpg"}}, Case{R"("a b.jpg")", {"a b.jpg"}},
                          Case{R"("x.jpg""y.jpg")", {"x.jpg", "y.jpg"}}, Case{R"(c.bmp "d e.png" f.gif)", {"c.bmp", "d e.png", "f.gif"}},
                          Case{R"("" "/abs/k.tif")", {"/abs/k.tif"}}, Case{R"("open.jpg)", {"open.jpg"}}})
        EXPECT_EQ(ParseFileNameField(c.Text), c.Expected) << c.Text;
    // A single name is written without quotes even if it has spaces. Several names are each
    // quoted, in the order given. The round trip below shows that the two functions invert each
    // other.
    EXPECT_EQ(FormatFileNameField({"a b.jpg"}), "a b.jpg");
    EXPECT_EQ(FormatFileNameField({"c.jpg", "a.jpg"}), R"("c.jpg" "a.jpg")");
    EXPECT_EQ(ParseFileNameField(FormatFileNameField({"c d.jpg", "a.jpg"})), (Names{"c d.jpg", "a.jpg"}));
}

TEST_F(FileChooserModelTest, NamesResolveAgainstTheFolderAndTakeTheDefaultExtension)
{
    // A relative name is joined to the folder, and the root folder does not give a double slash.
    // "." and ".." are folded by text: "/pics/2024" plus "../x/./b.png" gives "/pics/x/b.png". An
    // absolute name ignores the folder.
    EXPECT_EQ(ResolveChooserName("/pics", "a.jpg"), "/pics/a.jpg");
    EXPECT_EQ(ResolveChooserName("/", "a.jpg"), "/a.jpg");
    EXPECT_EQ(ResolveChooserName("/pics/2024", "../x/./b.png"), "/pics/x/b.png");
    EXPECT_EQ(ResolveChooserName("/pics", "/other/c.bmp"), "/other/c.bmp");
    struct Case {
        const char* Name;
        const char* Ext;
        const char* Expected;
    };
    // The extension is added only when the last part of the path has none. The dot in the
    // extension is optional. Any existing extension is kept, whatever its case. A trailing dot
    // counts as no extension and does not get a second dot. A dot in a folder name ("/o.d") is
    // ignored. An empty extension changes nothing.
    for (const Case& c : {Case{"/o/report", ".pdf", "/o/report.pdf"}, Case{"/o/report", "pdf", "/o/report.pdf"},
                          Case{"/o/report.PDF", ".pdf", "/o/report.PDF"}, Case{"/o/report.txt", ".pdf", "/o/report.txt"},
                          Case{"/o/report.", ".pdf", "/o/report.pdf"}, Case{"/o.d/report", ".pdf", "/o.d/report.pdf"},
                          Case{"/o/report", "", "/o/report"}})
        EXPECT_EQ(AddDefaultExtension(c.Name, c.Ext), c.Expected) << c.Name << " + " << c.Ext;
}

TEST_F(FileChooserModelTest, ValidateTakesExistingNamesInOrderAndNavigatesIntoFolders)
{
    TempDir dir;
    Touch(dir.file("a.jpg"));
    Touch(dir.file("b.png"));
    CreateDir(dir.file("sub"));
    TFileChooserModel m;
    // The trailing slash is dropped from the folder the model keeps, as the next check shows.
    ASSERT_TRUE(m.ChangeFolder(dir.path().string() + "/"));
    EXPECT_EQ(m.Folder(), dir.path().string());
    m.Options = OptionBit(ofFileMustExist) | OptionBit(ofAllowMultiSelect);
    Names names;
    std::string folder;
    TOpenOptions out = 0;
    // Both names exist, so they are accepted and returned as full paths in the order they were
    // typed, not in sorted order.
    EXPECT_EQ(m.Validate(R"("b.png" "a.jpg")", names, folder, out), cvAccept);
    EXPECT_EQ(names, (Names{dir.file("b.png"), dir.file("a.jpg")}));
    // The name of an existing folder gives cvNavigate and the target in folder, rather than being
    // accepted as a file.
    EXPECT_EQ(m.Validate("sub", names, folder, out), cvNavigate);
    EXPECT_EQ(folder, dir.file("sub"));
    // A blank field is refused, and names is left empty, not holding the previous result.
    EXPECT_EQ(m.Validate("  ", names, folder, out), cvRefuse);
    EXPECT_TRUE(names.empty());
    ASSERT_TRUE(m.ChangeFolder(dir.file("sub")));
    ASSERT_TRUE(m.GoUp());
    EXPECT_EQ(m.Folder(), dir.path().string());
    // ChangeFolder refuses a path that is a regular file.
    EXPECT_FALSE(m.ChangeFolder(dir.file("a.jpg")));

    // Without multi-select several names are one name, which does not exist.
    m.Options = OptionBit(ofFileMustExist);
    Names texts;
    // From here every message box is answered OK, and its text is recorded, so texts.size() counts
    // the messages.
    AnswerBoxes(mrOk, &texts);
    EXPECT_EQ(m.Validate(R"("b.png" "a.jpg")", names, folder, out), cvRefuse);
    // The refusal came with exactly one message.
    EXPECT_EQ(texts.size(), 1u);
}

TEST_F(FileChooserModelTest, MissingFilesAndPathsAreRefusedWithAMessage)
{
    TempDir dir;
    Touch(dir.file("a.jpg"));
    TFileChooserModel m;
    ASSERT_TRUE(m.ChangeFolder(dir.path().string()));
    m.Title = "Add pictures";
    Names texts, names;
    std::string folder;
    TOpenOptions out = 0;
    // All boxes are answered OK, and texts gathers their messages in order, so each size check
    // shows how many messages a Validate showed.
    AnswerBoxes(mrOk, &texts);

    m.Options = OptionBit(ofFileMustExist) | OptionBit(ofAllowMultiSelect);
    // One missing name refuses the whole selection. Only that name is reported, as a full path.
    EXPECT_EQ(m.Validate(R"("a.jpg" "gone.jpg")", names, folder, out), cvRefuse);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], dir.file("gone.jpg") + "\nFile not found.\nCheck the file name and try again.");

    m.Options = OptionBit(ofPathMustExist);
    // ofPathMustExist checks only the folder part of the resolved name, here "nowhere" under the
    // chosen folder.
    EXPECT_EQ(m.Validate("nowhere/x.pdf", names, folder, out), cvRefuse);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[1].find("Path does not exist."), std::string::npos);
    EXPECT_EQ(m.Validate("new.pdf", names, folder, out), cvAccept);  // a new name in an existing folder

    // Without the options any name is taken and nothing is shown.
    m.Options = 0;
    // The name is still resolved against the current folder, even though that path does not exist.
    EXPECT_EQ(m.Validate("nowhere/x.pdf", names, folder, out), cvAccept);
    EXPECT_EQ(names, (Names{dir.file("nowhere/x.pdf")}));
    EXPECT_EQ(texts.size(), 2u);
}

TEST_F(FileChooserModelTest, DefaultExtensionIsAddedAndADifferentOneIsReported)
{
    TempDir dir;
    Touch(dir.file("README"));
    TFileChooserModel m;
    ASSERT_TRUE(m.ChangeFolder(dir.path().string()));
    m.DefaultExt = ".pdf";
    Names names;
    std::string folder;
    // The flag starts set, so the next check shows that Validate clears it when no other extension
    // was typed.
    TOpenOptions out = OptionBit(ofExtensionDifferent);
    // "out" has no extension, so ".pdf" is added, and that is not a different extension.
    EXPECT_EQ(m.Validate("out", names, folder, out), cvAccept);
    EXPECT_EQ(names, (Names{dir.file("out.pdf")}));
    EXPECT_FALSE(HasOption(out, ofExtensionDifferent));
    // The extensions are compared without case, so "PDF" does not count as different.
    EXPECT_EQ(m.Validate("out.PDF", names, folder, out), cvAccept);
    EXPECT_FALSE(HasOption(out, ofExtensionDifferent));
    // A typed extension other than the default is kept, and the flag is set.
    EXPECT_EQ(m.Validate("out.txt", names, folder, out), cvAccept);
    EXPECT_EQ(names, (Names{dir.file("out.txt")}));
    EXPECT_TRUE(HasOption(out, ofExtensionDifferent));
    // An existing file without extension is taken as it is.
    EXPECT_EQ(m.Validate("README", names, folder, out), cvAccept);
    // Shows that the existing "README" was taken before any default extension could be added.
    EXPECT_EQ(names, (Names{dir.file("README")}));
}

TEST_F(FileChooserModelTest, OverwriteAndCreateQuestionsDecide)
{
    TempDir dir;
    Touch(dir.file("old.pdf"));
    TFileChooserModel m;
    ASSERT_TRUE(m.ChangeFolder(dir.path().string()));
    m.SaveMode = true;
    // In save mode with ofOverwritePrompt, choosing an existing file asks whether to replace it.
    m.Options = OptionBit(ofOverwritePrompt);
    Names texts;
    AnswerBoxes(mrNo, &texts);
    // Answering No refuses the file, and the message names its full path.
    EXPECT_FALSE(m.Confirm({dir.file("old.pdf")}));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], dir.file("old.pdf") + " already exists.\nDo you want to replace it?");
    // This replaces the hook. Texts keeps growing from the earlier count.
    AnswerBoxes(mrYes, &texts);
    EXPECT_TRUE(m.Confirm({dir.file("old.pdf")}));
    EXPECT_TRUE(m.Confirm({dir.file("new.pdf")}));  // nothing to overwrite: no question
    EXPECT_EQ(texts.size(), 2u);
    // Unanswered, the question keeps the file.
    HeadlessBackend()->OnModalIdle = nullptr;
    EXPECT_FALSE(m.Confirm({dir.file("old.pdf")}));
    // Open choosers never ask about overwriting; the create question asks for new names.
    m.SaveMode = false;
    m.Options = OptionBit(ofOverwritePrompt) | OptionBit(ofCreatePrompt);
    AnswerBoxes(mrNo, &texts);
    // In open mode the overwrite option is ignored, so the existing file is taken without a
    // question. The missing file gets the create question, and No refuses it.
    EXPECT_TRUE(m.Confirm({dir.file("old.pdf")}));
    EXPECT_FALSE(m.Confirm({dir.file("new.pdf")}));
    EXPECT_NE(texts.back().find("This file does not exist."), std::string::npos);
}

TEST_F(FileChooserModelTest, FilterIndexSelectsTheListedPatterns)
{
    TempDir dir;
    for (const char* n : {"a.jpg", "b.png", "c.txt"}) Touch(dir.file(n));
    TFileChooserModel m;
    // Entries alternate a description and its patterns. The index counts from 1, and a new model
    // lists with the first entry, so only "a.jpg" shows.
    m.SetFilter("JPEG|*.jpg|PNG|*.png|All|*.*");
    ASSERT_TRUE(m.ChangeFolder(dir.path().string()));
    EXPECT_EQ(EntryNames(m.Entries()), (Names{"a.jpg"}));
    // Changing the index does not relist the folder by itself, so Refresh is needed before reading
    // Entries again.
    m.SetFilterIndex(2);
    m.Refresh();
    EXPECT_EQ(EntryNames(m.Entries()), (Names{"b.png"}));
    // 0, -1, and 4 (one past the three entries) all leave the index at 1.
    for (Integer bad : {0, 4, -1}) {
        m.SetFilterIndex(bad);
        EXPECT_EQ(m.FilterIndex(), 1) << bad;
    }
    // With no filter there are no patterns, so every file is listed.
    m.SetFilter("");
    m.Refresh();
    EXPECT_EQ(EntryNames(m.Entries()), (Names{"a.jpg", "b.png", "c.txt"}));
}

}  // namespace
