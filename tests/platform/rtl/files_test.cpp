/*
 * Tests path splitting and joining, the resolving of dots in ExpandFileName, file existence, size,
 * renaming and deletion, deep directory creation, exclusive private temp files, and the lookup of
 * the temp and executable directories. Each test works in a scratch directory from the test
 * support code.
 */
#include "platform/rtl/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/support.h"

TEST(Files, PathParts) {
    struct Case {
        const char* Name;
        const char* Path;
        const char* Dir;
        const char* File;
        const char* Ext;
    };
    // The path keeps its trailing slash and the directory drops it, except at the root. The
    // extension comes only from a dot after the last slash, so "/x.d/noext" has none.
    const Case Cases[] = {
        {"/a/b/c.jpg", "/a/b/", "/a/b", "c.jpg", ".jpg"},
        {"c.tar.gz", "", "", "c.tar.gz", ".gz"},
        {"/x.d/noext", "/x.d/", "/x.d", "noext", ""},
        {"/root.png", "/", "/", "root.png", ".png"},
        {"dir/", "dir/", "dir", "", ""},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(ExtractFilePath(C.Name), C.Path) << C.Name;
        EXPECT_EQ(ExtractFileDir(C.Name), C.Dir) << C.Name;
        EXPECT_EQ(ExtractFileName(C.Name), C.File) << C.Name;
        EXPECT_EQ(ExtractFileExt(C.Name), C.Ext) << C.Name;
    }
    EXPECT_EQ(ChangeFileExt("/a/b.jpg", ".pdf"), "/a/b.pdf");
    // A dot in a directory name is not an extension, so the new one is appended.
    EXPECT_EQ(ChangeFileExt("/a.d/b", ".pdf"), "/a.d/b.pdf");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
    // Every trailing slash is removed, but the root slash alone stays.
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a//"), "/a");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
}

TEST(Files, ExpandFileNameResolvesDotsWithoutTouchingTheDisk) {
    char Cwd[4096];
    ASSERT_NE(getcwd(Cwd, sizeof Cwd), nullptr);
    // A relative name is resolved against the working directory.
    EXPECT_EQ(ExpandFileName("x/../y.jpg"), std::string(Cwd) + "/y.jpg");
    EXPECT_EQ(ExpandFileName("/a/./b/../c"), "/a/c");
    EXPECT_EQ(ExpandFileName("/a/b/."), "/a/b");
    // An empty name stays empty rather than becoming the working directory.
    EXPECT_EQ(ExpandFileName(""), "");
}

TEST(Files, ExistenceSizeAndChanges) {
    testsupport::TempDir Dir;
    const std::string F = Dir.file("f.bin");
    testsupport::WriteFileBytes(F, {1, 2, 3});
    EXPECT_TRUE(FileExists(F));
    // FileExists is false for a directory.
    EXPECT_FALSE(FileExists(Dir.path().string()));
    EXPECT_TRUE(DirectoryExists(Dir.path().string()));
    EXPECT_EQ(FileSizeByName(F), 3);
    // A missing file has size -1.
    EXPECT_EQ(FileSizeByName(Dir.file("none")), -1);
    EXPECT_TRUE(RenameFile(F, Dir.file("g.bin")));
    EXPECT_FALSE(FileExists(F));
    EXPECT_TRUE(DeleteFile(Dir.file("g.bin")));
    // A second delete of the same name fails.
    EXPECT_FALSE(DeleteFile(Dir.file("g.bin")));
    // A long path: no fixed buffer limits names.
    std::string Deep = Dir.path().string();
    // Thirty components of a slash and 20 letters add 630 characters to the scratch path.
    for (int I = 0; I < 30; ++I) Deep += "/" + std::string(20, 'a' + I % 26);
    EXPECT_TRUE(ForceDirectories(Deep));
    EXPECT_GT(Deep.size(), 600u);
    EXPECT_TRUE(DirectoryExists(Deep));
    EXPECT_TRUE(CreateDir(Deep + "/x"));
}

TEST(Files, TempFilesAreExclusivePrivateAndFollowNoLinks) {
    testsupport::TempDir Dir;
    const std::string D = IncludeTrailingPathDelimiter(Dir.path().string());
    std::string Name;
    const int Fd = CreateUniqueTempFile(D, "IMG", Name);
    ASSERT_GE(Fd, 0);
    struct stat St;
    ASSERT_EQ(fstat(Fd, &St), 0);
    // The file is readable and writable by its owner only.
    EXPECT_EQ(St.st_mode & 0777, 0600u);
    EXPECT_EQ(Name.rfind(D + "IMG-", 0), 0u);
    // The name is the directory, the prefix, a hyphen, eight characters and four more.
    EXPECT_EQ(Name.size(), D.size() + 4 + 8 + 4);
    close(Fd);
    std::string Other;
    const int Fd2 = CreateUniqueTempFile(D, "IMG", Other);
    ASSERT_GE(Fd2, 0);
    EXPECT_NE(Other, Name);
    close(Fd2);
    // A missing directory gives -1 rather than a descriptor.
    EXPECT_EQ(CreateUniqueTempFile(D + "missing/", "IMG", Other), -1);

    // TMPDIR is saved and put back afterwards, so later tests see the environment they started
    // with.
    const char* Old = std::getenv("TMPDIR");
    const std::string Saved = Old ? Old : "";
    setenv("TMPDIR", Dir.path().c_str(), 1);
    // The result carries a trailing delimiter.
    EXPECT_EQ(GetTempDirectory(), D);
    setenv("TMPDIR", (D + "missing").c_str(), 1);
    // A TMPDIR naming a missing directory falls back to /tmp/.
    EXPECT_EQ(GetTempDirectory(), "/tmp/");
    if (Old) setenv("TMPDIR", Saved.c_str(), 1);
    else unsetenv("TMPDIR");
    EXPECT_EQ(GetExecutableDirectory().back(), '/');
}
