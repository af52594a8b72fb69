// Bad input through the dispatch: missing files, folders, empty files, lying
// extensions and files that are no picture give the documented outcome (open error,
// abort flag, finish notice), never a crash, and the component loads the next file.
// Also: parameters-only reads touch only the head of a file.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/iestreams.h"
#include "io/iefileformats.h"
#include "io/pixaio.h"
#include "platform/rtl/sysutils.h"
#include "tests/io/formats_fixtures.h"
#include "tests/support/support.h"

using formatstest::MaxDifference;
using formatstest::Smooth;

namespace {

constexpr int32_t kW = 20, kH = 12;

// Counts the bytes read through it.
class CountingStream : public TStream {
public:
    explicit CountingStream(TStream& inner) : Inner(inner) {}
    Integer Read(void* b, Integer n) override
    {
        const Integer got = Inner.Read(b, n);
        BytesRead += got;
        return got;
    }
    Integer Write(const void*, Integer) override { return 0; }
    using TStream::Seek;
    Int64 Seek(Int64 o, TSeekOrigin origin) override { return Inner.Seek(o, origin); }
    TStream& Inner;
    int64_t BytesRead = 0;
};

std::string SaveWithLibrary(const std::string& path, int32_t w, int32_t h, int32_t seed)
{
    TPixaIO io;
    auto image = pdftest::MakeRGB(w, h, Smooth(seed));
    io.Bitmap()->Assign(image.get());
    io.SaveToFileByExtension(path);
    EXPECT_FALSE(io.Aborting);
    return path;
}

// Noise, so that no codec can make the file small.
std::string SaveNoise(const std::string& path, int32_t w, int32_t h)
{
    TPixaIO io;
    auto image = pdftest::MakeRGB(w, h, [](int32_t x, int32_t y) {
        const uint32_t v = (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u * 2246822519u);
        return pdftest::RGB{static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8)};
    });
    io.Params().JPEGQuality = 100;
    io.Bitmap()->Assign(image.get());
    io.SaveToFileByExtension(path);
    EXPECT_FALSE(io.Aborting);
    return path;
}

}  // namespace

TEST(LoadBadInput, EachGivesItsOutcomeAndTheNextFileLoads)
{
    testsupport::TempDir dir;
    const std::string good = SaveWithLibrary(dir.file("good.png"), kW, kH, 3);
    const auto pngBytes = testsupport::ReadFileBytes(good);
    const std::vector<uint8_t> text(200, 'x');
    testsupport::WriteFileBytes(dir.file("empty.jpg"), {});
    testsupport::WriteFileBytes(dir.file("empty.png"), {});
    testsupport::WriteFileBytes(dir.file("empty.bmp"), {});
    testsupport::WriteFileBytes(dir.file("png.bmp"), pngBytes);
    testsupport::WriteFileBytes(dir.file("png.jpg"), pngBytes);
    testsupport::WriteFileBytes(dir.file("text.png"), text);
    testsupport::WriteFileBytes(dir.file("text.jpg"), text);
    testsupport::WriteFileBytes(dir.file("text.bmp"), text);
    testsupport::WriteFileBytes(dir.file("noextension"), text);
    testsupport::WriteFileBytes(dir.file("text.xyz"), text);
    testsupport::WriteFileBytes(dir.file("doc.pdf"), text);
    std::filesystem::create_directory(dir.file("folder.png"));

    enum Raise { None, OpenError };
    const struct {
        const char* Name;
        Raise Raises;
        bool Aborting;
        int Finishes;
    } cases[] = {
        // Files that cannot be opened: the open error, after the abort flag and the
        // finish notice for the self-contained loads; a BMP load leaves the flag as
        // the previous load left it (clear) and finishes nothing.
        {"missing.jpg", OpenError, true, 1},
        {"missing.png", OpenError, true, 1},
        {"missing.bmp", OpenError, false, 0},
        {"folder.png", OpenError, true, 1},
        // Files that open but hold no picture of that format: the abort flag.
        {"empty.jpg", None, true, 1},
        {"empty.png", None, true, 1},
        {"empty.bmp", None, true, 1},
        {"png.bmp", None, true, 1},
        {"png.jpg", None, true, 1},
        {"text.png", None, true, 1},
        {"text.jpg", None, true, 1},
        {"text.bmp", None, true, 1},
        // No table entry, or an entry without a reader.
        {"noextension", None, true, 1},
        {"text.xyz", None, true, 1},
        {"doc.pdf", None, true, 1},
    };
    TPixaIO io;
    int finishes = 0;
    io.OnFinishWork = [&finishes](TObject*) { ++finishes; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        io.LoadFromFileByExtension(good);
        ASSERT_FALSE(io.Aborting);
        finishes = 0;
        if (c.Raises == OpenError) {
            try {
                io.LoadFromFileByExtension(dir.file(c.Name));
                ADD_FAILURE() << "no open error";
            } catch (const EFOpenError& e) {
                EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + dir.file(c.Name) + "\".", 0), 0u)
                    << e.what();
            }
        } else
            EXPECT_NO_THROW(io.LoadFromFileByExtension(dir.file(c.Name)));
        EXPECT_EQ(io.Aborting, c.Aborting);
        EXPECT_EQ(finishes, c.Finishes);

        // Never raises; no format when the file cannot be read as one.
        TPixaIO reader;
        EXPECT_NO_THROW(reader.ReadParamsFromFile(dir.file(c.Name)));
        EXPECT_EQ(reader.Params().FileType, 0);

        io.LoadFromFileByExtension(good);
        EXPECT_FALSE(io.Aborting);
        EXPECT_EQ(MaxDifference(*io.Bitmap(), kW, kH, Smooth(3)), 0);
    }
}

TEST(LoadBadInput, ParametersOnlyReadsTouchOnlyTheHeadOfAFile)
{
    testsupport::TempDir dir;
    constexpr int32_t W = 1000, H = 700;
    for (const char* ext : {"jpg", "png", "bmp"}) {
        SCOPED_TRACE(ext);
        const std::string whole = SaveNoise(dir.file(std::string("big.") + ext), W, H);
        const auto bytes = testsupport::ReadFileBytes(whole);
        ASSERT_GT(bytes.size(), 1000000u);

        TFileStream file(whole, fmOpenRead);
        CountingStream counting(file);
        TPixaIO io;
        io.ReadParamsFromStream(counting);
        EXPECT_EQ(io.Params().Width, W);
        EXPECT_EQ(io.Params().Height, H);
        EXPECT_NE(io.Params().FileType, 0);
        // The readers' buffers (64 KiB for JPEG, 8 KiB around every reader) are the most
        // a header read may cost.
        EXPECT_LT(counting.BytesRead, 128 * 1024) << "of " << bytes.size();
        EXPECT_TRUE(io.Bitmap()->IsEmpty()) << "no pixels decoded";

        // The head alone, the rest of the file cut away, still gives the parameters.
        const std::string head = dir.file(std::string("head.") + ext);
        testsupport::WriteFileBytes(head, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16384));
        TPixaIO cut;
        cut.ReadParamsFromFile(head);
        EXPECT_EQ(cut.Params().FileType, FindFileFormatCodeByExtension(ext));
        EXPECT_EQ(cut.Params().Width, W);
        EXPECT_EQ(cut.Params().Height, H);
    }
}
