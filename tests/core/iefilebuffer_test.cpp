// Temporary-file storage: lent pieces, delete-on-close files (also when the process is
// killed), and the memory routines of the image core.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/iebitmap.h"
#include "core/iefilebuffer.h"
#include "core/iememory.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

// Open descriptors of process `pid` whose target lies in `dir` (e.g. "dir/IMGab12cd.tmp (deleted)").
std::vector<std::string> OpenFilesIn(const std::string& pid, const std::string& dir) {
    std::vector<std::string> found;
    // Each fd entry is a symlink to the file the descriptor opens, and an unlinked file shows up
    // with a " (deleted)" suffix.
    for (const auto& entry : fs::directory_iterator("/proc/" + pid + "/fd")) {
        std::error_code ec;
        // The error_code form skips a descriptor that closes during the scan instead of throwing.
        fs::path target = fs::read_symlink(entry.path(), ec);
        // The trailing slash in the prefix keeps a sibling folder whose name starts the same way
        // from matching.
        if (!ec && target.string().rfind(dir + "/", 0) == 0) found.push_back(target.string());
    }
    return found;
}

bool DirIsEmpty(const std::string& dir) {
    // A default-constructed iterator is the end, so equality at the start means the folder has no
    // entries.
    return fs::directory_iterator(dir) == fs::directory_iterator();
}

class TempDirectorySetting : public ::testing::Test {
protected:
    // Each test gets a fresh folder as IETempDirectory, and the setting is cleared afterwards so
    // later tests fall back to the default folder.
    void SetUp() override { IETempDirectory = dir.path().string(); }
    void TearDown() override { IETempDirectory.clear(); }
    testsupport::TempDir dir;
};

}  // namespace

TEST_F(TempDirectorySetting, FileLivesOnlyAsLongAsItsStream) {
    TIEFileBuffer buffer;
    ASSERT_TRUE(buffer.Open("IMG", true, 4096));
    EXPECT_TRUE(buffer.IsOpen());
    const std::string d = dir.path().string();
    EXPECT_EQ(buffer.FileName.rfind(d + "/IMG", 0), 0u) << buffer.FileName;
    // The name is gone at once; the open file is there, only for us, with its prefix.
    EXPECT_TRUE(DirIsEmpty(d));
    auto open = OpenFilesIn("self", d);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0], buffer.FileName + " (deleted)");
    auto* handle = dynamic_cast<THandleStream*>(buffer.Stream.get());
    ASSERT_NE(handle, nullptr);
    struct stat st {};
    ASSERT_EQ(fstat(handle->Handle(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The file is created with mode 0600 and is already sized to the requested 4096 bytes.
    EXPECT_EQ(st.st_size, 4096);
    buffer.Close();
    EXPECT_FALSE(buffer.IsOpen());
    EXPECT_TRUE(OpenFilesIn("self", d).empty());
    EXPECT_TRUE(DirIsEmpty(d));
}

TEST_F(TempDirectorySetting, FileStoredImageLeavesNothingBehindWhenItsProcessIsKilled) {
    const std::string d = dir.path().string();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The child makes a file-backed image (MemoryThreshold 0 forces ieFile), touches a row,
    // reports success through the pipe, then waits to be killed while the parent inspects its
    // descriptors.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TIEBitmap b;
        b.MemoryThreshold = 0;
        bool ok = b.Allocate(256, 256, ie24RGB) && b.Location == ieFile;
        if (ok) std::memset(b.GetScanline(7), 0xAB, b.RowLength);
        char c = ok ? '1' : '0';
        // _exit leaves the child without running the test framework's teardown a second time.
        if (write(ready[1], &c, 1) != 1) _exit(2);
        for (;;) pause();
    }
    // Closing the parent's write end makes read return 0 instead of blocking if the child dies
    // before writing.
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    EXPECT_EQ(c, '1');
    auto open = OpenFilesIn(std::to_string(child), d);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_NE(open[0].find("/IMG"), std::string::npos);
    EXPECT_NE(open[0].find(" (deleted)"), std::string::npos);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    // The name was already unlinked, so killing the last holder of the descriptor leaves nothing
    // in the folder.
    EXPECT_TRUE(DirIsEmpty(d));
}

TEST_F(TempDirectorySetting, ImageFileGoneAfterTheImageIsFreed) {
    const std::string d = dir.path().string();
    {
        TIEBitmap b;
        b.MemoryThreshold = 0;
        ASSERT_TRUE(b.Allocate(10, 10, ie8g));
        EXPECT_EQ(b.FileBuffer->FileName.rfind(d + "/IMG", 0), 0u);
        EXPECT_EQ(OpenFilesIn("self", d).size(), 1u);
    }
    // Freeing the image closes its stream, and with it the unlinked file.
    EXPECT_TRUE(OpenFilesIn("self", d).empty());
    EXPECT_TRUE(DirIsEmpty(d));
}

TEST_F(TempDirectorySetting, NamedStreamNeverFollowsOrReplacesAnExistingName) {
    const std::string d = dir.path().string();
    const std::string victim = d + "/victim";
    const std::string planted = d + "/IMG0001.tmp";
    ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);
    try {
        // The stream refuses any existing name, including a symlink, throws EInOutError, and never
        // creates the symlink's target.
        TIETemporaryFileStream s(planted);
        FAIL() << "a planted name was opened";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to create " + planted);
    }
    EXPECT_FALSE(fs::exists(victim));

    TIETemporaryFileStream fresh(d + "/IMG0002.tmp");
    // The fresh name is unlinked right after opening, yet writing and Size still work on the open
    // stream.
    EXPECT_FALSE(fs::exists(d + "/IMG0002.tmp"));
    EXPECT_EQ(fresh.Write("abc", 3), 3);
    EXPECT_EQ(fresh.Size(), 3);
}

TEST_F(TempDirectorySetting, SizesTheDiskCannotTakeAreRefused) {
    TIEFileBuffer buffer;
    // 2^60 bytes cannot be set aside on disk, so Open fails and leaves neither a name nor an open
    // descriptor; Close after the failed Open is still allowed.
    EXPECT_FALSE(buffer.Open("IMG", true, int64_t(1) << 60));
    buffer.Close();
    EXPECT_TRUE(DirIsEmpty(dir.path().string()));
    EXPECT_TRUE(OpenFilesIn("self", dir.path().string()).empty());
}

TEST(IEFileBuffer, MemoryStreamBufferDeletesNothingOnClose) {
    TIEFileBuffer buffer;
    // Without a file the buffer is a memory stream of the requested size.
    ASSERT_TRUE(buffer.Open("IMG", false, 1000));
    EXPECT_NE(dynamic_cast<TMemoryStream*>(buffer.Stream.get()), nullptr);
    EXPECT_EQ(buffer.Stream->Size(), 1000);
    auto* p = static_cast<uint8_t*>(buffer.MapPiece(iedWrite, 10, 4));
    std::memcpy(p, "wxyz", 4);
    buffer.UnmapPiece(p);
    p = static_cast<uint8_t*>(buffer.MapPiece(iedRead, 8, 6));
    // Reading 6 bytes from offset 8 puts the bytes written at offset 10 at p + 2.
    EXPECT_EQ(std::memcmp(p + 2, "wxyz", 4), 0);
    buffer.Close();
    EXPECT_FALSE(buffer.IsOpen());
    EXPECT_TRUE(buffer.Pieces.empty());
}

TEST(IEFileBuffer, PiecesAreReadAndWrittenByTheirAccess) {
    for (bool useFile : {true, false}) {
        TIEFileBuffer buffer;
        ASSERT_TRUE(buffer.Open("IMG", useFile, 64));
        // Write only: not read, written back.
        auto* w = static_cast<uint8_t*>(buffer.MapPiece(iedWrite, 16, 8));
        std::memset(w, 0x5A, 8);
        buffer.UnmapPiece(w);
        auto* r = static_cast<uint8_t*>(buffer.MapPiece(iedRead, 16, 8));
        EXPECT_EQ(r[0], 0x5A);
        EXPECT_EQ(r[7], 0x5A);
        // Read only: changes are not written back.
        std::memset(r, 1, 8);
        buffer.UnmapPiece(r);
        r = static_cast<uint8_t*>(buffer.MapPiece(iedRead | iedWrite, 16, 8));
        EXPECT_EQ(r[3], 0x5A);
        // FindPiece gives the index of a lent piece in Pieces, and -1 for a pointer it did not
        // lend.
        EXPECT_EQ(buffer.FindPiece(r), 0);
        EXPECT_EQ(buffer.FindPiece(nullptr), -1);
        buffer.UnmapPiece(r);

        // Overlapping pieces are returned most recent first by UnmapAll: the first one wins.
        auto* a = static_cast<uint8_t*>(buffer.MapPiece(iedWrite, 0, 4));
        auto* b = static_cast<uint8_t*>(buffer.MapPiece(iedWrite, 2, 4));
        std::memset(a, 'a', 4);
        std::memset(b, 'b', 4);
        // b writes bytes 2..5 as 'b' first, then a writes bytes 0..3 as 'a', leaving "aaaabb".
        buffer.UnmapAll();
        EXPECT_TRUE(buffer.Pieces.empty());
        r = static_cast<uint8_t*>(buffer.MapPiece(iedRead, 0, 6));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(r), 6), "aaaabb") << useFile;
        buffer.Close();  // returns the piece
    }
}

TEST(IEFileBuffer, CopyToMovesWholeMegabytePiecesAndTheRest) {
    const int64_t size = 2 * 1048576 + 524288;  // 1 MiB, 1 MiB and 0.5 MiB
    TIEFileBuffer from, to;
    ASSERT_TRUE(from.Open("IMG", true, size + 100));
    ASSERT_TRUE(to.Open("IMG", true, size + 100));
    std::vector<uint8_t> pattern(static_cast<size_t>(size));
    // The bytes change every few hundred positions, so a chunk copied to the wrong place would
    // fail the comparison.
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = uint8_t((i * 131) >> 9);
    // The range starts at offset 50, so the 1 MiB steps do not line up with the start of the file.
    auto* w = static_cast<uint8_t*>(from.MapPiece(iedWrite, 50, size));
    std::memcpy(w, pattern.data(), pattern.size());
    // Lent pieces of both buffers are returned before copying.
    auto* pending = static_cast<uint8_t*>(to.MapPiece(iedWrite, 0, 10));
    std::memset(pending, 0xEE, 10);
    from.CopyTo(&to, 50, size);
    EXPECT_TRUE(from.Pieces.empty());
    EXPECT_TRUE(to.Pieces.empty());
    auto* r = static_cast<uint8_t*>(to.MapPiece(iedRead, 50, size));
    EXPECT_EQ(std::memcmp(r, pattern.data(), pattern.size()), 0);
    auto* head = static_cast<uint8_t*>(to.MapPiece(iedRead, 0, 10));
    // Bytes 0..9 lie outside the copied range and keep 0xEE, which shows the pending piece was
    // written back and not overwritten.
    EXPECT_EQ(head[9], 0xEE);
    from.CopyTo(&to, 0, 0);  // one empty read and write

    TIEFileBuffer closed;
    // A closed source does nothing, even with a nonzero size.
    closed.CopyTo(&to, 0, 10);  // nothing when either is closed
}

TEST(IEMemory, LargeBlocksAreTaggedByOrigin) {
    void* small = AllocLargeBlock(100);
    void* large = AllocLargeBlock(2000000);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(small)[-1], 0);
    // The byte just before each block records how it was obtained: 0 for the 100-byte block and 1
    // for the 2000000-byte block.
    EXPECT_EQ(static_cast<uint8_t*>(large)[-1], 1);
    std::memset(small, 1, 100);
    std::memset(large, 2, 2000000);
    FreeLargeBlock(small);
    FreeLargeBlock(large);
    // The free routines take the pointer by reference and set it to null.
    EXPECT_EQ(small, nullptr);
    EXPECT_EQ(large, nullptr);

    void* g = AllocGlobalBlock(4096);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(g)[4095], 0);  // zero-filled
    FreeGlobalBlock(g);
    EXPECT_EQ(g, nullptr);

    // Requests beyond all memory fail cleanly instead of being over-committed.
    void* none = reinterpret_cast<void*>(1);
    TryGetMem(none, int64_t(1) << 62);
    // TryGetMem reports failure by setting the pointer to null, replacing the nonzero value it
    // held.
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(AllocGlobalBlock(int64_t(1) << 62), nullptr);
    EXPECT_EQ(AllocLargeBlock(INT64_MAX), nullptr);
    // INT64_MAX and negative sizes are refused as well.
    EXPECT_EQ(AllocLargeBlock(-1), nullptr);

    EXPECT_GT(GetPhysicalMemory(false), 0);
    // The true form never reports more than the false form.
    EXPECT_GE(GetPhysicalMemory(false), GetPhysicalMemory(true));
}

TEST(IEFileBufferTempDirectory, LongFoldersAndTheSystemTemporaryFolder) {
    testsupport::TempDir dir;
    // A folder path of more than 300 bytes: no fixed-length buffer cuts it.
    std::string deep = dir.path().string();
    while (deep.size() < 320) deep += "/" + std::string(40, 'd');
    // Segments of 40 characters are added until the path is at least 320 bytes, and the image file
    // is still created inside it.
    fs::create_directories(deep);
    IETempDirectory = deep;
    {
        TIEBitmap b;
        b.MemoryThreshold = 0;
        ASSERT_TRUE(b.Allocate(30, 30, ie24RGB));
        EXPECT_EQ(b.Location, ieFile);
        EXPECT_EQ(b.FileBuffer->FileName.rfind(deep + "/IMG", 0), 0u);
        EXPECT_EQ(OpenFilesIn("self", deep).size(), 1u);
    }
    // Without a folder of its own the library takes $TMPDIR.
    IETempDirectory.clear();
    // TMPDIR is saved and restored or removed afterwards, so the change does not reach other
    // tests.
    const char* old = getenv("TMPDIR");
    const std::string saved = old ? old : "";
    setenv("TMPDIR", deep.c_str(), 1);
    TIEFileBuffer buffer;
    const bool opened = buffer.Open("IMG", true, 10);
    // The name is kept before Close so it can be checked after TMPDIR is restored.
    const std::string name = buffer.FileName;
    buffer.Close();
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_TRUE(opened);
    EXPECT_EQ(name.rfind(deep + "/IMG", 0), 0u) << name;
    // Once closed, the file leaves nothing behind in the TMPDIR folder either.
    EXPECT_TRUE(DirIsEmpty(deep));
}
