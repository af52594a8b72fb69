// Load and save dispatch: by extension, by content, by code; bad input gives the
// documented outcome and leaves the component usable for the next file.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/iestreams.h"
#include "io/pixaio.h"
#include "platform/rtl/sysutils.h"
#include "tests/io/testformat/testformat.h"
#include "tests/support/support.h"

namespace {

// Finish counts OnFinishWork calls, and Progress keeps every reported percentage in order, so a
// test can check how many loads ended and that the last one reached 100.
struct Counters {
    int Finish = 0;
    std::vector<int32_t> Progress;
};

// Both handlers hold c by reference, so c must outlive every event io raises.
void Watch(TPixaIO& io, Counters& c)
{
    io.OnFinishWork = [&c](TObject*) { ++c.Finish; };
    io.OnProgress = [&c](TObject*, int32_t per) { c.Progress.push_back(per); };
}

// Counts the bytes read through it.
class CountingStream : public TStream {
public:
    // Forwards reads and seeks to another stream so a test can measure how many bytes a header
    // read consumes. Write discards the data and reports 0 bytes.
    explicit CountingStream(TStream& inner) : Inner(inner) {}
    Integer Read(void* b, Integer n) override
    {
        const Integer got = Inner.Read(b, n);
        BytesRead += got;
        return got;
    }
    Integer Write(const void*, Integer) override { return 0; }
    using TStream::Seek;
    // Seeks go straight to the inner stream, so a detector that rewinds reaches the real data, and
    // skipped bytes are not counted.
    Int64 Seek(Int64 o, TSeekOrigin origin) override { return Inner.Seek(o, origin); }
    TStream& Inner;
    int64_t BytesRead = 0;
};

}  // namespace

TEST(Dispatch, GoodFileOfARegisteredFormatByExtensionAndByContent)
{
    RegisterTestFormat();
    testsupport::TempDir dir;
    // The two files differ in width (5 and 4), so each load can be told apart. The second file
    // carries test-format bytes under a built-in extension.
    testsupport::WriteFileBytes(dir.file("a.tst"), TestFormatBytes(5, 3));
    testsupport::WriteFileBytes(dir.file("lying.jpg"), TestFormatBytes(4, 2));
    TPixaIO io;
    Counters c;
    Watch(io, c);
    io.LoadFromFileByExtension(dir.file("a.tst"));
    EXPECT_FALSE(io.Aborting);
    EXPECT_EQ(io.Bitmap()->GetWidth(), 5);
    EXPECT_EQ(io.Bitmap()->GetHeight(), 3);
    EXPECT_EQ(static_cast<uint8_t*>(io.Bitmap()->GetScanline(2))[3 * 4], (4 * 7 + 2 * 13) & 0xFF);
    EXPECT_EQ(io.Params().FileType, kTestFormat);
    EXPECT_EQ(io.Params().FileName, dir.file("a.tst"));
    // A good load gives exactly one finish event, and its last progress value is 100.
    EXPECT_EQ(c.Finish, 1);
    ASSERT_FALSE(c.Progress.empty());
    EXPECT_EQ(c.Progress.back(), 100);

    // The extension lies: by content the file still loads.
    io.LoadFromFileByContent(dir.file("lying.jpg"));
    EXPECT_FALSE(io.Aborting);
    EXPECT_EQ(io.Bitmap()->GetWidth(), 4);
    EXPECT_EQ(io.Params().FileType, kTestFormat);
}

// Each bad input gives its outcome; a good file loads right after it.
TEST(Dispatch, BadInputLeavesTheComponentUsable)
{
    RegisterTestFormat();
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.file("good.tst"), TestFormatBytes(6, 2));
    testsupport::WriteFileBytes(dir.file("empty.tst"), {});
    testsupport::WriteFileBytes(dir.file("text.tst"), {'h', 'e', 'l', 'l', 'o', '\n'});
    // The header announces 9 x 9 pixels, but only two pixel bytes follow instead of 81, so the
    // reader runs out of data mid-image.
    testsupport::WriteFileBytes(dir.file("short.tst"), {'T', 'S', 'T', '1', 9, 0, 9, 0, 1, 2});
    testsupport::WriteFileBytes(dir.file("text.jpg"), {'h', 'e', 'l', 'l', 'o', '\n'});
    testsupport::WriteFileBytes(dir.file("x.xyz"), {'h', 'i'});
    std::filesystem::create_directory(dir.path() / "folder.tst");
    // Whether or not a case raises, each must leave Aborting set, and Finishes counts the finish
    // events it still fires.
    struct Case {
        std::string Name;
        bool Raises;  // the open error reaches the caller
        int Finishes;
    } cases[] = {
        {"missing.tst", true, 0},  // open error of a registered format: raised before any event
        {"folder.tst", true, 0},   {"empty.tst", false, 1},  {"text.tst", false, 1},
        {"short.tst", false, 1},   {"x.xyz", false, 1},      {"doc.pdf", false, 1},
        {"", false, 1},            {"text.jpg", false, 1},  // no JPEG decoder: the load fails quietly
        {"missing.jpg", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPixaIO io;
        Counters n;
        Watch(io, n);
        // The empty case passes an empty path, not a path inside the temporary directory.
        const std::string path = c.Name.empty() ? std::string() : dir.file(c.Name);
        // The two missing files differ: missing.tst fires no finish event, while missing.jpg
        // raises and still counts one.
        if (c.Raises)
            EXPECT_THROW(io.LoadFromFileByExtension(path), Exception);
        else
            EXPECT_NO_THROW(io.LoadFromFileByExtension(path));
        EXPECT_TRUE(io.Aborting);
        EXPECT_EQ(n.Finish, c.Finishes);
        // The same component loading the good 6 x 2 file right after a failure shows that the
        // failure left nothing blocking the next load.
        io.LoadFromFileByExtension(dir.file("good.tst"));
        EXPECT_FALSE(io.Aborting);
        EXPECT_EQ(io.Bitmap()->GetWidth(), 6);
        EXPECT_EQ(io.Params().FileType, kTestFormat);
    }
}

TEST(Dispatch, ReadParamsGivesTheSizeWithoutDecoding)
{
    RegisterTestFormat();
    // 1200 x 900 gives 1,080,000 pixel bytes after the header, far more than the 64 KiB that a
    // header read may consume below.
    const auto bytes = TestFormatBytes(1200, 900);  // about 1 MB of pixels
    TIEMemStream memory(bytes.data(), static_cast<Integer>(bytes.size()));
    CountingStream counting(memory);
    TPixaIO io;
    io.ReadParamsFromStream(counting);
    EXPECT_FALSE(io.Aborting);
    EXPECT_EQ(io.Params().FileType, kTestFormat);
    EXPECT_EQ(io.Params().Width, 1200);
    EXPECT_EQ(io.Params().Height, 900);
    // Width 0 shows that no pixels were decoded; only Params were filled.
    EXPECT_EQ(io.Bitmap()->GetWidth(), 0);
    EXPECT_LT(counting.BytesRead, 64 * 1024);

    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.file("big.tst"), bytes);
    testsupport::WriteFileBytes(dir.file("big.jpg"), bytes);
    TPixaIO byFile;
    byFile.ReadParamsFromFile(dir.file("big.tst"));
    EXPECT_EQ(byFile.Params().FileType, kTestFormat);
    EXPECT_EQ(byFile.Params().Height, 900);
    // A registered extension decides; for a lying built-in extension the check fails.
    byFile.ReadParamsFromFile(dir.file("big.jpg"));
    EXPECT_EQ(byFile.Params().FileType, 0);
    // A missing file leaves FileType 0 without raising.
    byFile.ReadParamsFromFile(dir.file("none.tst"));
    EXPECT_EQ(byFile.Params().FileType, 0);
}

TEST(Dispatch, BuffersAndStreams)
{
    RegisterTestFormat();
    const auto bytes = TestFormatBytes(3, 3);
    TPixaIO io;
    Counters n;
    Watch(io, n);
    // A null buffer with a nonzero size is refused: Aborting is set and no finish event fires.
    io.LoadFromBuffer(nullptr, 10, 0);
    EXPECT_TRUE(io.Aborting);
    EXPECT_EQ(n.Finish, 0);
    io.LoadFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size()), 0);
    EXPECT_FALSE(io.Aborting);
    EXPECT_EQ(io.Bitmap()->GetWidth(), 3);
    EXPECT_EQ(io.Params().FileType, kTestFormat);
    // A buffer has no file, so FileName stays empty.
    EXPECT_EQ(io.Params().FileName, "");

    // Unrecognised data and AVI data load nothing and raise no event.
    const std::vector<uint8_t> avi = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' ', 0, 0};
    // The counter is reset so that only the AVI load is counted.
    n.Finish = 0;
    io.LoadFromBuffer(avi.data(), static_cast<int32_t>(avi.size()), 0);
    EXPECT_EQ(n.Finish, 0);
    io.ReadParamsFromBuffer(avi.data(), static_cast<int32_t>(avi.size()), 0);
    EXPECT_EQ(io.Params().FileType, 0);
}

TEST(Dispatch, SavesThatCannotWriteCreateNoFile)
{
    testsupport::TempDir dir;
    TPixaIO io;
    // The 4 x 4 image gives the saves something to write, so each failure comes from the target
    // name alone.
    io.Bitmap()->Allocate(4, 4, ie24RGB);
    Counters n;
    Watch(io, n);
    // An unknown extension aborts without a finish event and creates no file.
    io.SaveToFileByExtension(dir.file("a.xyz"));
    EXPECT_TRUE(io.Aborting);
    EXPECT_EQ(n.Finish, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.xyz")));
    io.SaveToFileByExtension(dir.file("a.lyr"));  // only the table's placeholder
    EXPECT_TRUE(io.Aborting);
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.lyr")));
    io.SaveToFileByExtension("");
    // After all three attempts the directory is still empty.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}
