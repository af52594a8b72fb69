// The I/O component's PDF entry points: their error cases, the conversion of other
// pixel formats to 24-bit, the file that only replaces its target once complete, and
// the asynchronous one-page saves.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "core/iebitmap.h"
#include "io/pixaio.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/support.h"

namespace {

// Turns the raw bytes of a file into a string for searching.
std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Allocates the bitmap and sets every byte of each row, as far as GetRowLength reaches, to value;
// for a 1-bit image, 0xFF turns every pixel's bit on.
void Fill(TIEBitmap& bmp, int32_t w, int32_t h, TIEPixelFormat format, uint8_t value)
{
    ASSERT_TRUE(bmp.Allocate(w, h, format));
    for (int32_t y = 0; y < h; ++y) std::memset(bmp.GetScanline(y), value, bmp.GetRowLength());
}

// Counts the entries directly inside the folder, files and folders alike, without descending into
// subfolders.
int CountFiles(const std::filesystem::path& folder)
{
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

// Counts occurrences of what; the search resumes one character after each match, so overlapping
// matches are counted too.
int CountOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

// An image is loaded but no document is open, so adding a page must raise and the output must
// still read as closed.
TEST(PixaIOPDF, AddPageWithoutAnOpenDocumentRaises)
{
    TPixaIO io;
    Fill(*io.Bitmap(), 4, 4, ie24RGB, 0x80);
    EXPECT_THROW(io.AddPDFPage(), Exception);
    EXPECT_FALSE(io.PDFOutputOpen());
    // Closing without a document does nothing.
    EXPECT_NO_THROW(io.ClosePDFOutput());
}

TEST(PixaIOPDF, OpenInAFolderThatDoesNotExistRaisesTheCreateError)
{
    testsupport::TempDir dir;
    TPixaIO io;
    // The name lies under a folder that was never created, so OpenPDFOutput cannot create the
    // file.
    const std::string name = dir.file("missing/out.pdf");
    try {
        io.OpenPDFOutput(name);
        FAIL() << "no exception";
    } catch (const EFCreateError& e) {
        // The message must name the failure and include the path.
        EXPECT_NE(std::string(e.what()).find("Cannot create file \""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("missing/out.pdf"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(io.PDFOutputOpen());
    EXPECT_THROW(io.AddPDFPage(), Exception);
}

// Only a 1-bit image stays as it is; every other format must be converted to 24-bit RGB in the
// component's own bitmap, and the document must use the matching colour space.
TEST(PixaIOPDF, PagesOfOtherFormatsAreConvertedTo24Bit)
{
    struct Case {
        TIEPixelFormat format;
        TIEPixelFormat after;
        const char* colorSpace;
    };
    const Case cases[] = {
        {ie1g, ie1g, "/DeviceGray"},     {ie24RGB, ie24RGB, "/DeviceRGB"}, {ie8g, ie24RGB, "/DeviceRGB"},
        {ie16g, ie24RGB, "/DeviceRGB"},  {ie32RGB, ie24RGB, "/DeviceRGB"}, {ieCMYK, ie24RGB, "/DeviceRGB"},
    };
    testsupport::TempDir dir;
    // Every case writes to the same page.pdf, replacing the previous case's file.
    for (const Case& c : cases) {
        TPixaIO io;
        io.Params().PDFCompression = 0;
        const std::string name = dir.file("page.pdf");
        io.OpenPDFOutput(name);
        Fill(*io.Bitmap(), 3, 2, c.format, 0x40);
        io.AddPDFPage();
        EXPECT_EQ(io.Bitmap()->GetPixelFormat(), c.after) << int(c.format);
        io.ClosePDFOutput();
        const std::string pdf = Text(testsupport::ReadFileBytes(name));
        EXPECT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
        EXPECT_NE(pdf.find(c.colorSpace), std::string::npos) << int(c.format);
        // The record's BitsPerSample follows the converted format: 1 for 1-bit, 8 for RGB.
        EXPECT_EQ(io.Params().BitsPerSample, c.after == ie1g ? 1 : 8);
    }
}

// The target already holds "old" and must keep it while pages are being added; the close then puts
// the two-page document in its place.
TEST(PixaIOPDF, NothingReachesTheTargetBeforeTheClose)
{
    testsupport::TempDir dir;
    const std::string name = dir.file("report.pdf");
    testsupport::WriteFileBytes(name, {'o', 'l', 'd'});
    TPixaIO io;
    io.Params().PDFCompression = 1;
    io.OpenPDFOutput(name);
    Fill(*io.Bitmap(), 8, 2, ie1g, 0xFF);
    io.AddPDFPage();
    io.AddPDFPage();
    EXPECT_EQ(Text(testsupport::ReadFileBytes(name)), "old");
    io.ClosePDFOutput();
    const std::string pdf = Text(testsupport::ReadFileBytes(name));
    EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
    // One entry means no draft file is left beside the target.
    EXPECT_EQ(CountFiles(dir.path()), 1);  // no temporary file is left
    // The new file gets the usual mode of a new file, not the private one of its draft.
    struct stat st{};
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    // The umask can only be read by setting it, so it is set to 0 and then put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    // With the common umask 022, for example, the new file must have mode 0644.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(PixaIOPDF, AFailedPageLeavesTheTargetUntouched)
{
    testsupport::TempDir dir;
    const std::string name = dir.file("report.pdf");
    testsupport::WriteFileBytes(name, {'o', 'l', 'd'});
    TPixaIO io;
    io.OpenPDFOutput(name);
    Fill(*io.Bitmap(), 4, 4, ie24RGB, 0);
    // The first page succeeds, but the failed second page must abandon the whole document, so
    // after the close the target still reads "old".
    io.AddPDFPage();
    io.Bitmap()->ReleaseImage(true);  // a load that left no image
    EXPECT_THROW(io.AddPDFPage(), Exception);
    io.ClosePDFOutput();
    EXPECT_FALSE(io.PDFOutputOpen());
    EXPECT_EQ(Text(testsupport::ReadFileBytes(name)), "old");
    EXPECT_EQ(CountFiles(dir.path()), 1);

    // Without an earlier file nothing at all is created.
    const std::string fresh = dir.file("fresh.pdf");
    // A failed page with no earlier file must not create the target at all.
    io.OpenPDFOutput(fresh);
    EXPECT_THROW(io.AddPDFPage(), Exception);
    io.ClosePDFOutput();
    EXPECT_FALSE(std::filesystem::exists(fresh));
}

// A child process rewrites the document and is killed with SIGKILL after its first page; the old
// file must stay as it was.
TEST(PixaIOPDF, AKilledProcessLeavesTheOldFileWhole)
{
    testsupport::TempDir dir;
    const std::string name = dir.file("report.pdf");
    {
        TPixaIO io;
        Fill(*io.Bitmap(), 8, 2, ie1g, 0xFF);
        io.SavePDFToFile(name);
        ASSERT_FALSE(io.Aborting);
    }
    const std::vector<uint8_t> old = testsupport::ReadFileBytes(name);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child writes a new document over the old one and is killed in the middle:
        // it never returns into the test framework.
        close(ready[0]);
        try {
            TPixaIO io;
            io.Params().PDFCompression = 1;
            io.OpenPDFOutput(name);
            Fill(*io.Bitmap(), 16, 4, ie24RGB, 0x40);
            io.AddPDFPage();
            const char pageAdded = 1;
            // The byte tells the parent that a page was added; _exit leaves without running exit
            // handlers or destructors in the child.
            if (write(ready[1], &pageAdded, 1) != 1) _exit(2);
            io.AddPDFPage();
            // pause returns only after a caught signal, so the child waits in this loop until
            // SIGKILL ends it.
            for (;;) pause();
        } catch (...) {
            // Any exception makes the child exit without writing the byte, so the parent's read
            // returns 0.
            _exit(1);
        }
    }
    close(ready[1]);
    char pageAdded = 0;
    // Returns 0 when the child exits without writing, because the parent has closed its own write
    // end of the pipe.
    const ssize_t got = read(ready[0], &pageAdded, 1);  // 0: the child ended without a page
    close(ready[0]);
    // The child is killed and reaped before any ASSERT can return from the test, so it is never
    // left running.
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(got, 1) << "the child could not add its first page";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(testsupport::ReadFileBytes(name), old);
    // Nothing partial shows beside it either (a file system without unnamed temporary
    // files may keep a hidden draft).
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string file = entry.path().filename().string();
        // Files whose names start with "." are allowed, since a hidden draft may remain on some
        // file systems.
        EXPECT_TRUE(file == "report.pdf" || file.starts_with(".")) << file;
    }
}

// A folder already stands at the target, so the close must raise, leave the output closed, and
// make a second close do nothing.
TEST(PixaIOPDF, AFailedCloseClearsTheDocumentAndRaises)
{
    testsupport::TempDir dir;
    // A folder stands where the file should go: the document cannot be put there.
    const std::string name = dir.file("taken");
    std::filesystem::create_directory(name);
    std::filesystem::create_directory(dir.file("taken/keep"));
    {
        TPixaIO io;
        io.OpenPDFOutput(name);
        Fill(*io.Bitmap(), 2, 2, ie24RGB, 0);
        io.AddPDFPage();
        EXPECT_THROW(io.ClosePDFOutput(), Exception);
        EXPECT_FALSE(io.PDFOutputOpen());
        EXPECT_NO_THROW(io.ClosePDFOutput());
    }
    // The folder and its contents must survive, and no draft may be left in the directory.
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken/keep")));
    EXPECT_EQ(CountFiles(dir.path()), 1);
}

TEST(PixaIOPDF, TheDestructorClosesAnOpenDocument)
{
    testsupport::TempDir dir;
    const std::string name = dir.file("auto.pdf");
    {
        TPixaIO io;
        io.OpenPDFOutput(name);
        Fill(*io.Bitmap(), 2, 2, ie24RGB, 0x10);
        io.AddPDFPage();
    }
    const std::string pdf = Text(testsupport::ReadFileBytes(name));
    // The "%%EOF" marker shows that the destructor finished the document.
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
}

// The handlers count finish events and collect every progress value, so both the failing write and
// the successful save can be checked.
TEST(PixaIOPDF, OnePageToAStream)
{
    TPixaIO io;
    int finished = 0;
    std::vector<int32_t> progress;
    io.OnProgress = [&](TObject*, int32_t per) { progress.push_back(per); };
    io.OnFinishWork = [&](TObject*) { ++finished; };

    // No image: nothing written, the failure shows in Aborting, the finish still comes.
    TMemoryStream empty;
    io.WritePDFToStream(empty);
    EXPECT_EQ(empty.Size(), 0);
    EXPECT_TRUE(io.Aborting);
    EXPECT_EQ(finished, 1);

    Fill(*io.Bitmap(), 5, 3, ie8g, 0x99);
    TMemoryStream stream;
    io.SavePDFToStream(stream);
    EXPECT_FALSE(io.Aborting);
    EXPECT_EQ(finished, 2);
    // The last progress value reported must be 100.
    EXPECT_EQ(progress.back(), 100);
    // The 8-bit grey image is converted to 24-bit in place.
    EXPECT_EQ(io.Bitmap()->GetPixelFormat(), ie24RGB);
    std::string pdf(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
    EXPECT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
    // The trailing newline keeps "/Type /Pages" from being counted as a page.
    EXPECT_EQ(CountOf(pdf, "/Type /Page\n"), 1);
    // A stream save does not describe a file.
    EXPECT_EQ(io.Params().FileType, 0);
    EXPECT_EQ(io.Params().FileName, "");
}

TEST(PixaIOPDF, OnePageToAFile)
{
    testsupport::TempDir dir;
    const std::string name = dir.file("one.pdf");
    TPixaIO io;
    Fill(*io.Bitmap(), 4, 4, ie1g, 0xF0);
    io.SavePDFToFile(name);
    EXPECT_FALSE(io.Aborting);
    // A file save records FileType 18 and the file name in the record.
    EXPECT_EQ(io.Params().FileType, 18);
    EXPECT_EQ(io.Params().FileName, name);
    EXPECT_EQ(CountOf(Text(testsupport::ReadFileBytes(name)), "/Type /Page\n"), 1);

    // A file that cannot be created raises and leaves Aborting set.
    EXPECT_THROW(io.SavePDFToFile(dir.file("no/such/folder.pdf")), EFCreateError);
    EXPECT_TRUE(io.Aborting);
}

// In async mode the one-page saves must finish on another thread; WaitForWorkers blocks until the
// work is done, so the results can be checked after it returns.
TEST(PixaIOPDF, AsynchronousOnePageSavesRunOnAWorker)
{
    testsupport::TempDir dir;
    TIEBitmap picture;
    Fill(picture, 6, 6, ie24RGB, 0x30);
    TPixaIO io;
    // The component works on the caller's picture instead of its own bitmap.
    io.SetAttachedBitmap(&picture);
    io.AsyncMode = true;
    std::thread::id finishedOn;
    io.OnFinishWork = [&](TObject*) { finishedOn = std::this_thread::get_id(); };

    TMemoryStream stream;
    io.SavePDFToStream(stream);
    io.WaitForWorkers(false);
    EXPECT_NE(finishedOn, std::this_thread::get_id());
    EXPECT_GT(stream.Size(), 0);

    const std::string name = dir.file("async.pdf");
    io.SavePDFToFile(name);
    io.WaitForWorkers(false);
    EXPECT_EQ(io.Params().FileType, 18);
    EXPECT_TRUE(std::filesystem::exists(name));

    // The multi-page entry points always run on the caller's thread.
    finishedOn = {};
    io.OpenPDFOutput(dir.file("sync.pdf"));
    io.AddPDFPage();
    io.ClosePDFOutput();
    // The document exists right after the close, with no wait for workers.
    EXPECT_TRUE(std::filesystem::exists(dir.file("sync.pdf")));
}
