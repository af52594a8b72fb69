// The folder chooser driven like a user: a folder with subfolders, hidden ones, files
// and links, the answer read back through SelectFolder.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/rtl/files.h"
#include "platform/ui/folderchooser.h"
#include "platform/ui/label.h"
#include "tests/platform/ui/choosertest.h"
#include "tests/support/support.h"

namespace {

using namespace choosertest;
using testsupport::TempDir;
namespace fs = std::filesystem;

// Fixture giving each test a temporary folder that holds the subfolders b and Alpha (with
// Alpha/inner), the hidden .hidden, the file x.jpg, a link to Alpha, a link to x.jpg and a link to
// a path that does not exist, so the listing rules meet every kind of entry.
class FolderChooserTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        for (const char* n : {"b", "Alpha", "Alpha/inner", ".hidden"}) CreateDir(dir.file(n));
        std::ofstream(dir.file("x.jpg")) << "x";
        fs::create_directory_symlink(dir.file("Alpha"), dir.file("link"));
        fs::create_symlink(dir.file("x.jpg"), dir.file("filelink"));
        fs::create_symlink(dir.file("missing"), dir.file("dangling"));
        // HOME is saved because one test overwrites it; TearDown puts it back, or removes it when
        // it was unset at the start.
        if (const char* home = std::getenv("HOME")) savedHome = home;
    }
    void TearDown() override
    {
        if (savedHome)
            setenv("HOME", savedHome->c_str(), 1);
        else
            unsetenv("HOME");
        UiTest::TearDown();
    }

    // Queues the steps to run once the chooser's modal loop goes idle; message boxes raised
    // meanwhile are answered with BoxAnswer and their texts collected in BoxTexts. Ran tells
    // whether the steps were reached, so Drive must be called before Run.
    void Drive(std::function<void(TFolderChooserForm&)> Steps)
    {
        Ran = DriveModal<TFolderChooserForm>(std::move(Steps), &BoxAnswer, &BoxTexts);
    }
    // SelectFolder, checking that the steps did run.
    bool Run(std::string& Folder)
    {
        const bool chosen = SelectFolder("Choose a folder", Folder);
        EXPECT_TRUE(Ran && *Ran) << "the chooser never went idle";
        return chosen;
    }

    TempDir dir;
    std::optional<std::string> savedHome;
    std::shared_ptr<bool> Ran;
    Integer BoxAnswer = mrOk;
    Names BoxTexts;
};

TEST_F(FolderChooserTest, StartsInTheGivenFolderAndListsOnlyItsVisibleSubfolders)
{
    // The trailing slash is given on purpose: the form and the returned folder both show the path
    // without it.
    std::string folder = dir.path().string() + "/";
    Drive([&](TFolderChooserForm& c) {
        EXPECT_EQ(c.Caption(), "Choose a folder");
        EXPECT_EQ(c.Folder(), dir.path().string());
        EXPECT_EQ(c.PathLabel()->Caption(), dir.path().string());
        // Only real and linked folders appear: .hidden, x.jpg, filelink and the dangling link are
        // all left out.
        EXPECT_EQ(Rows(c.FolderList()), (Names{"Alpha", "b", "link"}));
        EXPECT_EQ(c.FolderList()->ItemIndex(), -1);
        // With no row selected, Enter accepts the folder shown.
        PressKey(&c, VK_RETURN);
    });
    ASSERT_TRUE(Run(folder));
    EXPECT_EQ(folder, dir.path().string());
}

TEST_F(FolderChooserTest, OkReturnsTheSelectedSubfolderElseTheFolderShown)
{
    struct Case {
        const char* What;
        std::function<void(TFolderChooserForm&)> Steps;
        std::string Expected;
    };
    // Each case starts in the temporary folder; a selected row wins over the folder shown, and a
    // folder entered through a link keeps the link's name rather than Alpha's path.
    const Case cases[] = {
        {"entered", [](TFolderChooserForm& c) { DoubleClickRow(c.FolderList(), "Alpha"); }, dir.file("Alpha")},
        {"selected", [](TFolderChooserForm& c) { ClickRow(c.FolderList(), "b"); }, dir.file("b")},
        {"entered and left",
         [](TFolderChooserForm& c) {
             DoubleClickRow(c.FolderList(), "Alpha");
             EXPECT_EQ(Rows(c.FolderList()), (Names{"inner"}));
             ClickControl(c.UpButton());
         },
         dir.path().string()},
        {"entered by a link", [](TFolderChooserForm& c) { DoubleClickRow(c.FolderList(), "link"); }, dir.file("link")},
        {"up to the root",
         [](TFolderChooserForm& c) {
             // Climbs at most 64 levels to reach the root, then presses Up once more to show that
             // Up at the root stays at the root.
             for (int i = 0; i < 64 && c.Folder() != "/"; ++i) ClickControl(c.UpButton());
             ClickControl(c.UpButton());
         },
         "/"},
    };
    for (const Case& k : cases) {
        std::string folder = dir.path().string();
        Drive([&](TFolderChooserForm& c) {
            k.Steps(c);
            EXPECT_EQ(c.ChosenFolder(), k.Expected) << k.What;
            ClickControl(c.OkButton());
        });
        ASSERT_TRUE(Run(folder)) << k.What;
        EXPECT_EQ(folder, k.Expected) << k.What;
    }
}

TEST_F(FolderChooserTest, CancelLeavesTheFolderAsItWas)
{
    struct Case {
        const char* Way;
        std::function<void(TFolderChooserForm&)> Cancel;
    };
    // The third way closes nothing, so the loop ends without an answer; in every case the
    // navigation done first must not leak into the caller's string.
    for (const Case& k : {Case{"button", [](TFolderChooserForm& c) { ClickControl(c.CancelButton()); }},
                          Case{"escape", [](TFolderChooserForm& c) { PressKey(&c, VK_ESCAPE); }},
                          Case{"nothing", [](TFolderChooserForm&) {}}}) {
        std::string folder = dir.file("b");
        Drive([&](TFolderChooserForm& c) {
            ClickControl(c.UpButton());
            DoubleClickRow(c.FolderList(), "Alpha");
            ClickRow(c.FolderList(), "inner");
            k.Cancel(c);
        });
        EXPECT_FALSE(Run(folder)) << k.Way;
        EXPECT_EQ(folder, dir.file("b")) << k.Way;
    }
}

TEST_F(FolderChooserTest, AFolderThatDoesNotExistStartsAtHome)
{
    struct Case {
        std::string Folder;
        std::string Home;
        std::string Start;
    };
    // A missing path, an empty string and a file all fall back to HOME; when HOME is missing as
    // well, the chooser opens at the root.
    for (const Case& k : {Case{dir.file("missing/deeper"), dir.file("b"), dir.file("b")},
                          Case{"", dir.file("Alpha"), dir.file("Alpha")},
                          Case{dir.file("x.jpg"), dir.file("b"), dir.file("b")},
                          Case{dir.file("missing"), dir.file("gone"), "/"}}) {
        setenv("HOME", k.Home.c_str(), 1);
        std::string folder = k.Folder;
        Drive([&](TFolderChooserForm& c) { EXPECT_EQ(c.Folder(), k.Start) << k.Folder; });
        // The steps close nothing, so SelectFolder returns false and leaves the string as given.
        EXPECT_FALSE(Run(folder));
        EXPECT_EQ(folder, k.Folder);
    }
}

TEST_F(FolderChooserTest, AFolderThatVanishedIsRefusedWithAMessage)
{
    std::string folder = dir.path().string();
    Drive([&](TFolderChooserForm& c) {
        ClickRow(c.FolderList(), "b");
        // With b gone after it was selected, OK shows a message, answered with mrOk, and leaves
        // the chooser open with the list reread.
        fs::remove(dir.file("b"));
        ClickControl(c.OkButton());
        EXPECT_TRUE(StillOpen(c));
        EXPECT_EQ(Rows(c.FolderList()), (Names{"Alpha", "link"}));
        fs::remove_all(dir.file("Alpha"));  // the link dangles now
        // Entering a link whose target is gone stays in the same folder, and the reread list is
        // empty since neither removed folder nor the dangling link is listed.
        DoubleClickRow(c.FolderList(), "link");
        EXPECT_EQ(c.Folder(), dir.path().string());
        EXPECT_TRUE(Rows(c.FolderList()).empty());
        ClickControl(c.OkButton());
    });
    ASSERT_TRUE(Run(folder));
    EXPECT_EQ(folder, dir.path().string());
    // Two messages were shown in all; the first is the one for b, naming its full path.
    ASSERT_EQ(BoxTexts.size(), 2u);
    EXPECT_EQ(BoxTexts[0], dir.file("b") + "\nFolder not found.\nCheck the name and try again.");
}

}  // namespace
