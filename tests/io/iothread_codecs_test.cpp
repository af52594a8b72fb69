// Asynchronous loads and saves through the real codecs: a picture that ImageMagick
// wrote loads on a worker exactly as it loads on the caller's thread, and a picture
// saved on a worker reads back the same.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/iebitmap.h"
#include "core/iestreams.h"
#include "io/iefileformats.h"
#include "io/pixaio.h"
#include "platform/rtl/classes.h"
#include "tests/support/support.h"

namespace {

struct Fixture {
    const char* Name;
    int32_t FileType;
};
constexpr Fixture kFixtures[] = {{"a.bmp", ffBMP}, {"a.png", ffPNG}, {"a.jpg", ffJPEG}};

// A 37 x 23 picture with colour in both directions, so that rows and channels differ.
void WriteFixture(const std::string& path)
{
    const std::string convert = testsupport::ToolPath("convert");
    const auto r = testsupport::RunTool(convert + " -size 23x37 gradient:red-blue -rotate 90 " +
                                        "\\( -size 37x23 gradient:black-lime \\) -compose plus -composite " +
                                        "-type TrueColor " + testsupport::ShellQuote(path));
    ASSERT_EQ(r.exitCode, 0) << r.output;
}

bool SamePixels(TIEBitmap& a, TIEBitmap& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetPixelFormat() != b.GetPixelFormat())
        return false;
    const size_t bytes = static_cast<size_t>(a.GetWidth()) * a.GetBitCount() / 8;
    for (int32_t y = 0; y < a.GetHeight(); ++y)
        if (std::memcmp(a.GetScanline(y), b.GetScanline(y), bytes) != 0) return false;
    return true;
}

// A component on a caller's bitmap in asynchronous mode: its operations run on workers.
struct AsyncIO {
    AsyncIO()
    {
        io.SetAttachedBitmap(&target);
        io.AsyncMode = true;
    }
    TIEBitmap target;
    TPixaIO io;
};

}  // namespace

TEST(IOThreadCodecs, WorkerLoadsMatchSynchronousLoads)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir dir;
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.Name);
        const std::string path = dir.file(f.Name);
        WriteFixture(path);
        TPixaIO sync;  // owns its container: loads on the caller's thread
        sync.LoadFromFileByExtension(path);
        ASSERT_FALSE(sync.Aborting);
        ASSERT_EQ(sync.Bitmap()->GetWidth(), 37);
        ASSERT_EQ(sync.Bitmap()->GetHeight(), 23);

        const std::function<void(TPixaIO&)> loads[] = {
            [&](TPixaIO& io) { io.LoadFromFileByExtension(path); },
            [&](TPixaIO& io) { io.LoadFromFileByContent(path); },
            [&](TPixaIO& io) { io.LoadFromFileFormat(path, f.FileType); },
        };
        for (const auto& load : loads) {
            AsyncIO a;
            bool finishedOnWorker = false;
            a.io.OnFinishWork = [&](TObject*) { finishedOnWorker = a.io.IsWorkerThread(); };
            load(a.io);
            a.io.WaitForWorkers(false);
            EXPECT_TRUE(finishedOnWorker);
            EXPECT_FALSE(a.io.Aborting);
            EXPECT_TRUE(SamePixels(a.target, *sync.Bitmap()));
            EXPECT_EQ(a.io.Params().FileType, f.FileType);
            EXPECT_EQ(a.io.Params().Width, 37);
            EXPECT_EQ(a.io.Params().DpiX, sync.Params().DpiX);
        }

        // A stream load borrows the stream: it stays open until the worker is done.
        TIEWideFileStream stream(path, fmOpenRead);
        AsyncIO a;
        a.io.LoadFromStreamFormat(stream, f.FileType);
        a.io.WaitForWorkers(false);
        EXPECT_FALSE(a.io.Aborting);
        EXPECT_TRUE(SamePixels(a.target, *sync.Bitmap()));
    }
}

TEST(IOThreadCodecs, WorkerSavesReadBackTheSame)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir dir;
    WriteFixture(dir.file("source.png"));
    TPixaIO source;
    source.LoadFromFileByExtension(dir.file("source.png"));
    ASSERT_FALSE(source.Aborting);
    for (const char* name : {"out.png", "out.bmp"}) {
        SCOPED_TRACE(name);
        AsyncIO a;
        a.target.Assign(source.Bitmap());
        a.io.SaveToFileByExtension(dir.file(name));
        a.io.WaitForWorkers(false);
        EXPECT_FALSE(a.io.Aborting);
        TPixaIO back;
        back.LoadFromFileByExtension(dir.file(name));
        EXPECT_FALSE(back.Aborting);
        EXPECT_TRUE(SamePixels(*back.Bitmap(), *source.Bitmap()));
        // ImageMagick reads what the worker wrote.
        const auto r = testsupport::RunTool(testsupport::ToolPath("identify") + " -format %wx%h " +
                                            testsupport::ShellQuote(dir.file(name)));
        EXPECT_EQ(r.output, "37x23");
    }
}
