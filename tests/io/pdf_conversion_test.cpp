// The main job without a window: a list of JPEG, PNG and BMP files, made by ImageMagick
// and by the library's writers, loaded by extension and added as pages under every
// compression code, then checked with qpdf, pdfinfo and pdftoppm; and pictures that
// fail to load, which never leave a stale page behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdlib>

#include "io/iefileformats.h"
#include "io/iepdfconversion.h"
#include "io/pixaio.h"
#include "tests/io/formats_fixtures.h"
#include "tests/support/support.h"

using formatstest::ColorFn;
using formatstest::MaxDifference;
using formatstest::Smooth;
using testsupport::RunTool;
using testsupport::ShellQuote;
using testsupport::ToolPath;

namespace {

// Pages are set to the same size in points as the picture. Rendering at 72 x 4 dpi therefore gives
// 4 x 4 device pixels per picture pixel.
constexpr int32_t kW = 24, kH = 16;

struct Picture {
    std::string File;
    ColorFn Color;
    // Decides whether a tolerance applies; the formula is what the page is compared against.
    bool Lossy;  // a JPEG source: its pixels are only close to the formula
};

// Black and white from the shared bilevel pattern, as RGB for MaxDifference.
ColorFn Bilevel()
{
    return [](int32_t x, int32_t y) {
        const uint8_t v = pdftest::BilevelPattern(x, y) ? 255 : 0;
        return pdftest::RGB{v, v, v};
    };
}

// A file written by the library's own writer.
std::string LibraryFile(const std::string& path, const ColorFn& color, bool bilevel)
{
    TPixaIO io;
    auto image = bilevel ? pdftest::MakeBilevel(kW, kH, pdftest::BilevelPattern) : pdftest::MakeRGB(kW, kH, color);
    io.Bitmap()->Assign(image.get());
    // One bit per sample and one sample per pixel make the writer emit a 1-bit file. The colour
    // argument is unused in this case, which is why f.bmp passes an empty one.
    if (bilevel) io.Params().BitsPerSample = io.Params().SamplesPerPixel = 1;
    io.SaveToFileByExtension(path);
    EXPECT_FALSE(io.Aborting) << path;
    return path;
}

// Returns -1 when pdfinfo fails or prints no "Pages:" line. The 6 skips that label, and atoi skips
// the spaces after it.
int32_t PageCount(const std::string& pdf)
{
    const auto info = RunTool(ToolPath("pdfinfo") + " " + ShellQuote(pdf));
    const size_t at = info.output.find("Pages:");
    if (info.exitCode != 0 || at == std::string::npos) return -1;
    return std::atoi(info.output.c_str() + at + 6);
}

void ExpectQpdfClean(const std::string& pdf)
{
    const auto check = RunTool(ToolPath("qpdf") + " --check " + ShellQuote(pdf));
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

// A raster at four device pixels per image pixel, sampled at each block's centre.
pdftest::Raster Downsample(const pdftest::Raster& r, int32_t zoom)
{
    // For zoom 4, output pixel (x, y) samples (4x+2, 4y+2), away from block edges. For example, a
    // 96 x 64 render gives 24 x 16, and integer division drops any partial block.
    pdftest::Raster out;
    out.Width = r.Width / zoom;
    out.Height = r.Height / zoom;
    for (int32_t y = 0; y < out.Height; ++y)
        for (int32_t x = 0; x < out.Width; ++x) {
            const pdftest::RGB c = r.At(x * zoom + zoom / 2, y * zoom + zoom / 2);
            out.Pixels.insert(out.Pixels.end(), {c.R, c.G, c.B});
        }
    return out;
}

}  // namespace

TEST(PDFConversion, PicturesBecomePagesInListOrderUnderEveryCompression)
{
    REQUIRE_TOOL("convert");
    REQUIRE_TOOL("qpdf");
    REQUIRE_TOOL("pdfinfo");
    REQUIRE_TOOL("pdftoppm");
    testsupport::TempDir dir;
    const std::string work = dir.path().string();
    std::vector<Picture> list;
    // Makes the file with ImageMagick. A prefix such as "BMP3:" picks the output coder, and any
    // name ending in .jpg counts as lossy.
    auto tool = [&](const std::string& name, const std::string& prefix, int32_t seed) {
        const ColorFn c = Smooth(seed);
        EXPECT_TRUE(formatstest::ConvertPicture(work, prefix + dir.file(name), kW, kH, c));
        list.push_back({dir.file(name), c, name.ends_with(".jpg")});
    };
    tool("a.jpg", "", 1);
    tool("b.png", "", 2);
    tool("c.bmp", "BMP3:", 3);
    // The library-written files bypass the lambda, so each one states its own formula and
    // lossiness; d.jpg is lossy.
    list.push_back({LibraryFile(dir.file("d.jpg"), Smooth(4), false), Smooth(4), true});
    list.push_back({LibraryFile(dir.file("e.png"), Smooth(5), false), Smooth(5), false});
    list.push_back({LibraryFile(dir.file("f.bmp"), {}, true), Bilevel(), false});
    list.push_back({LibraryFile(dir.file("g.bmp"), Smooth(6), false), Smooth(6), false});
    std::vector<std::string> names;
    for (const auto& p : list) names.push_back(p.File);

    // All five codes, 0 to 4, each into its own PDF from the same seven files.
    for (uint8_t code = 0; code <= 4; ++code) {
        SCOPED_TRACE("compression " + std::to_string(code));
        const std::string pdf = dir.file("out" + std::to_string(code) + ".pdf");
        TPixaIO io;
        io.Params().PDFPageWidth = kW;
        io.Params().PDFPageHeight = kH;
        io.OpenPDFOutput(pdf);
        std::vector<int32_t> seen;
        const TIEPDFPagesResult result =
            AddPicturesAsPDFPages(io, names, code, [&seen](int32_t i) { seen.push_back(i); });
        io.ClosePDFOutput();
        EXPECT_EQ(result.Pages, static_cast<int32_t>(list.size()));
        EXPECT_TRUE(result.Failed.empty());
        EXPECT_EQ(seen.size(), list.size());

        ExpectQpdfClean(pdf);
        ASSERT_EQ(PageCount(pdf), static_cast<int32_t>(list.size()));
        const auto pages = pdftest::RenderPages(pdf, 72 * 4, work);
        ASSERT_EQ(pages.size(), list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            // Exact for lossless codes and sources; a JPEG step costs a few levels each.
            const int32_t tolerance = (list[i].Lossy ? 12 : 0) + (code == 4 ? 16 : 0);
            EXPECT_LE(MaxDifference(Downsample(pages[i], 4), kW, kH, list[i].Color), tolerance)
                << "page " << i + 1 << " from " << list[i].File;
        }
    }
}

TEST(PDFConversion, FailedLoadsMakeNoStalePage)
{
    REQUIRE_TOOL("convert");
    REQUIRE_TOOL("pdfinfo");
    REQUIRE_TOOL("pdftoppm");
    testsupport::TempDir dir;
    const std::string work = dir.path().string();
    const ColorFn good = Smooth(1), other = Smooth(2);
    ASSERT_TRUE(formatstest::ConvertPicture(work, dir.file("good.jpg"), kW, kH, good));
    // The "png:" prefix writes PNG content under a .jpg name; the conversion must still make its
    // page and list no failure.
    ASSERT_TRUE(formatstest::ConvertPicture(work, "png:" + dir.file("png_named.jpg"), kW, kH, other));
    ASSERT_TRUE(formatstest::ConvertPicture(work, dir.file("whole.png"), kW, kH, other));
    testsupport::WriteFileBytes(dir.file("text.jpg"), std::vector<uint8_t>(300, 'x'));
    // A BMP whose header says width 0.
    std::vector<uint8_t> bmp0 = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0,
                                 1, 0, 24, 0};
    bmp0.resize(70, 0);
    testsupport::WriteFileBytes(dir.file("width0.bmp"), bmp0);
    // A PNG cut short a third into its image data.
    auto png = testsupport::ReadFileBytes(dir.file("whole.png"));
    // Searches for the four letters without the string literal's terminating NUL.
    const auto idat = std::search(png.begin(), png.end(), std::begin("IDAT"), std::end("IDAT") - 1);
    ASSERT_NE(idat, png.end());
    // The four bytes before the chunk type hold the chunk length, most significant first. For
    // example, 00 00 01 2C gives 300.
    const size_t idatLength = static_cast<size_t>(idat[-4] << 24 | idat[-3] << 16 | idat[-2] << 8 | idat[-1]);
    // Keeps everything up to the end of the chunk type plus a third of its data.
    png.resize(static_cast<size_t>(idat - png.begin()) + 4 + idatLength / 3);
    testsupport::WriteFileBytes(dir.file("cut.png"), png);
    std::filesystem::create_directory(dir.file("folder.jpg"));

    // In the last case, files that cannot be opened give neither a page nor a failure entry; only
    // files that open but fail to decode are listed.
    const struct {
        std::vector<std::string> Names;
        int32_t Pages;
        std::vector<std::string> Failed;
        // Here nullptr marks a partly decoded page, whose bottom row is checked separately below.
        std::vector<const ColorFn*> PageColors;  // nil: not compared (partly decoded)
    } cases[] = {
        {{"good.jpg", "png_named.jpg"}, 2, {}, {&good, &other}},
        {{"text.jpg", "good.jpg"}, 1, {"text.jpg"}, {&good}},
        {{"width0.bmp", "good.jpg"}, 1, {"width0.bmp"}, {&good}},
        {{"good.jpg", "cut.png"}, 2, {"cut.png"}, {&good, nullptr}},
        {{"missing.jpg", "folder.jpg", "good.jpg"}, 1, {}, {&good}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Names.front() + ", " + c.Names.back());
        std::vector<std::string> names, failed;
        for (const auto& n : c.Names) names.push_back(dir.file(n));
        for (const auto& n : c.Failed) failed.push_back(dir.file(n));
        const std::string pdf = dir.file("out.pdf");
        TPixaIO io;
        io.Params().PDFPageWidth = kW;
        io.Params().PDFPageHeight = kH;
        io.OpenPDFOutput(pdf);
        // Code 4 with lossy sources is why the page comparison below allows 28.
        const TIEPDFPagesResult result = AddPicturesAsPDFPages(io, names, 4);
        io.ClosePDFOutput();
        EXPECT_EQ(result.Pages, c.Pages);
        EXPECT_EQ(result.Failed, failed);
        ASSERT_EQ(PageCount(pdf), c.Pages);
        const auto pages = pdftest::RenderPages(pdf, 72 * 4, work);
        ASSERT_EQ(pages.size(), c.PageColors.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            const pdftest::Raster page = Downsample(pages[i], 4);
            if (c.PageColors[i]) {
                EXPECT_LE(MaxDifference(page, kW, kH, *c.PageColors[i]), 28) << "page " << i + 1;
                continue;
            }
            // The rows a cut picture never reached are black, not leftovers of an earlier one.
            for (int32_t x = 0; x < kW; ++x) {
                // The bottom row is the last one the cut PNG would reach; every channel there must
                // be near black.
                const pdftest::RGB p = page.At(x, kH - 1);
                EXPECT_LE(std::max({p.R, p.G, p.B}), 24) << "column " << x;
            }
        }
        // grep -c prints the number of matching lines. A first character of "0" means no image
        // object claims width 0.
        EXPECT_EQ(RunTool("grep -c '/Width 0' " + ShellQuote(pdf)).output.substr(0, 1), "0");
    }
}

TEST(PDFConversion, AGreyJPEGColoursOnlyItsOwnPage)
{
    REQUIRE_TOOL("convert");
    REQUIRE_TOOL("pdftoppm");
    testsupport::TempDir dir;
    const std::string work = dir.path().string();
    // A PPM converted with -colorspace Gray gives a greyscale JPEG whose load sets colour space 1.
    formatstest::WritePPM(dir.file("grey.ppm"), kW, kH, Smooth(1));
    const auto grey = RunTool(ToolPath("convert") + " " + ShellQuote(dir.file("grey.ppm")) + " -colorspace Gray " +
                              ShellQuote(dir.file("grey.jpg")));
    ASSERT_EQ(grey.exitCode, 0) << grey.output;
    const ColorFn png = Smooth(2), bmp = Smooth(3);
    ASSERT_TRUE(formatstest::ConvertPicture(work, dir.file("colour.png"), kW, kH, png));
    ASSERT_TRUE(formatstest::ConvertPicture(work, "BMP3:" + dir.file("colour.bmp"), kW, kH, bmp));
    const std::vector<std::string> names = {dir.file("grey.jpg"), dir.file("colour.png"), dir.file("colour.bmp")};
    // What each load leaves in the record: only a JPEG sets the colour space.
    const uint8_t spaces[] = {1, 2, 2};

    enum TRoad { ByExtension, ByContent, ConversionLoop };
    for (TRoad road : {ByExtension, ByContent, ConversionLoop}) {
        SCOPED_TRACE("road " + std::to_string(road));
        const std::string pdf = dir.file("out.pdf");
        TPixaIO io;
        io.Params().PDFPageWidth = kW;
        io.Params().PDFPageHeight = kH;
        io.OpenPDFOutput(pdf);
        // The conversion loop is one road. The other two load each file themselves and add a page
        // after each load.
        if (road == ConversionLoop) {
            const TIEPDFPagesResult result = AddPicturesAsPDFPages(io, names, 4);
            EXPECT_EQ(result.Pages, 3);
            EXPECT_TRUE(result.Failed.empty());
        } else {
            for (size_t i = 0; i < names.size(); ++i) {
                if (road == ByExtension)
                    io.LoadFromFileByExtension(names[i]);
                else
                    io.LoadFromFileByContent(names[i]);
                ASSERT_FALSE(io.Aborting) << names[i];
                // Checked before each page, so a grey setting left over from the JPEG would show
                // on pages 2 and 3.
                EXPECT_EQ(io.Params().JPEGColorSpace, spaces[i]) << names[i];
                // Set before every page; code 4 is also what the conversion road uses.
                io.Params().PDFCompression = 4;
                io.AddPDFPage();
            }
        }
        io.ClosePDFOutput();
        const auto pages = pdftest::RenderPages(pdf, 72 * 4, work);
        ASSERT_EQ(pages.size(), 3u);
        const pdftest::Raster first = Downsample(pages[0], 4);
        for (int32_t x = 0; x < kW; ++x) {
            // Page 1 must stay grey: along the middle row, the channels may differ by at most 2.
            const pdftest::RGB p = first.At(x, kH / 2);
            EXPECT_LE(std::max({p.R, p.G, p.B}) - std::min({p.R, p.G, p.B}), 2) << "page 1 is grey, column " << x;
        }
        // Pages 2 and 3 must keep their colour, so the grey JPEG's record must not carry over to
        // them.
        EXPECT_LE(MaxDifference(Downsample(pages[1], 4), kW, kH, png), 28) << "page 2 in colour";
        EXPECT_LE(MaxDifference(Downsample(pages[2], 4), kW, kH, bmp), 28) << "page 3 in colour";
    }
    // Parameters-only reads describe their file the same way.
    TPixaIO io;
    // Parameters-only reads must leave the same colour space values as the full loads did.
    io.ReadParamsFromFile(names[0]);
    EXPECT_EQ(io.Params().JPEGColorSpace, 1);
    io.ReadParamsFromFile(names[1]);
    EXPECT_EQ(io.Params().JPEGColorSpace, 2);
}

namespace {

// The file without the second half of the bytes from dataStart to dataEnd.
std::vector<uint8_t> CutInHalf(std::vector<uint8_t> bytes, size_t dataStart, size_t dataEnd)
{
    // Keeps dataStart plus half the span. For example, with a start of 54 and an end of 1206, the
    // result is 54 + 576 = 630 bytes.
    bytes.resize(dataStart + (dataEnd - dataStart) / 2);
    return bytes;
}

size_t Find(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& what)
{
    // On a miss, the expectation fails and the returned offset equals bytes.size().
    const auto at = std::search(bytes.begin(), bytes.end(), what.begin(), what.end());
    EXPECT_NE(at, bytes.end());
    return static_cast<size_t>(at - bytes.begin());
}

uint32_t LittleEndian32(const std::vector<uint8_t>& bytes, size_t at)
{
    // The top byte is widened to uint32_t before the 24-bit shift so that it cannot land in an
    // int's sign bit. at throws when fewer than four bytes remain.
    return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 | static_cast<uint32_t>(bytes.at(at + 3)) << 24;
}

}  // namespace

TEST(PDFConversion, PicturesCutInHalfMakeTheirPageAndAreListed)
{
    REQUIRE_TOOL("convert");
    REQUIRE_TOOL("pdftoppm");
    testsupport::TempDir dir;
    const std::string work = dir.path().string();
    const ColorFn cutColour = Smooth(1), wholeColour = Smooth(2);
    auto make = [&](const std::string& target, const ColorFn& c) {
        EXPECT_TRUE(formatstest::ConvertPicture(work, target, kW, kH, c)) << target;
    };
    // An 8-bit run-length BMP of the library's own writer.
    auto rleBMP = [&](const std::string& path, const ColorFn& c) {
        TPixaIO io;
        auto image = pdftest::MakeRGB(kW, kH, c);
        io.Bitmap()->Assign(image.get());
        io.Params().BitsPerSample = 8;
        io.Params().SamplesPerPixel = 1;
        // With one 8-bit sample per pixel and compression code 1, the writer stores an 8-bit
        // run-length BMP.
        io.Params().BMPCompression = 1;
        io.SaveToFileByExtension(path);
        EXPECT_FALSE(io.Aborting) << path;
    };
    for (const char* ext : {"jpg", "png", "bmp"}) {
        make(dir.file(std::string("whole.") + ext), wholeColour);
        make(dir.file(std::string("cut.") + ext), cutColour);
    }
    formatstest::WritePPM(dir.file("cut.ppm"), kW, kH, cutColour);
    // -interlace JPEG makes a progressive JPEG, so the cut below can fall between scans.
    const auto progressive = RunTool(ToolPath("convert") + " " + ShellQuote(dir.file("cut.ppm")) +
                                     " -interlace JPEG " + ShellQuote(dir.file("cut.progressive.jpg")));
    ASSERT_EQ(progressive.exitCode, 0) << progressive.output;
    rleBMP(dir.file("cut.rle.bmp"), cutColour);
    rleBMP(dir.file("whole.rle.bmp"), wholeColour);

    // FF DA starts a JPEG scan; the IDAT bytes name a PNG data chunk.
    const uint8_t sos[] = {0xFF, 0xDA}, idat[] = {'I', 'D', 'A', 'T'};
    struct Case {
        std::string cut, whole;
        std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> cutter;
        int32_t readRow;      // a row the cut file still holds, -1: not compared
        int32_t readColumns;  // of that row, from the left
    };
    auto jpegCutter = [&](const std::vector<uint8_t>& f) {
        // The data span runs from the first scan marker to two bytes before the end, so the final
        // two bytes are not counted in it.
        return CutInHalf(f, Find(f, {sos, sos + 2}), f.size() - 2);
    };
    // Offset 10 of a BMP holds where the pixel data starts; the second half of that data is
    // dropped.
    auto bmpCutter = [](const std::vector<uint8_t>& f) { return CutInHalf(f, LittleEndian32(f, 10), f.size()); };
    const Case cases[] = {
        {"cut.jpg", "whole.jpg", jpegCutter, 0, 8},  // the first block at least
        // Cut before its last scan: every scan read is whole, the picture only coarser.
        {"cut.progressive.jpg", "whole.jpg",
         [](const std::vector<uint8_t>& f) {
             const std::vector<uint8_t> marker = {0xFF, 0xDA};
             // Cuts at the start of the last scan, so the file ends on a complete earlier scan and
             // has no end marker.
             const auto last = std::find_end(f.begin(), f.end(), marker.begin(), marker.end());
             return std::vector<uint8_t>(f.begin(), last);
         },
         -1, 0},
        {"cut.png", "whole.png",
         [&](const std::vector<uint8_t>& f) {
             const size_t at = Find(f, {idat, idat + 4});
             // The chunk length is read most significant byte first, as in the IDAT search above.
             const size_t length = f.at(at - 4) << 24 | f.at(at - 3) << 16 | f.at(at - 2) << 8 | f.at(at - 1);
             return CutInHalf(f, at + 4, at + 4 + length);
         },
         -1, 0},  // libpng asks for a small picture's data in one read: no row is left
        {"cut.bmp", "whole.bmp", bmpCutter, kH - 1, kW},  // rows stored bottom row first
        {"cut.rle.bmp", "whole.rle.bmp", bmpCutter, kH - 1, kW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cut);
        // The cut file is rewritten in place from its own bytes.
        testsupport::WriteFileBytes(dir.file(c.cut), c.cutter(testsupport::ReadFileBytes(dir.file(c.cut))));
        const std::string pdf = dir.file("out.pdf");
        TPixaIO io;
        io.Params().PDFPageWidth = kW;
        io.Params().PDFPageHeight = kH;
        io.OpenPDFOutput(pdf);
        // The whole picture after the cut one: what told of the cut is not carried over.
        const TIEPDFPagesResult result = AddPicturesAsPDFPages(io, {dir.file(c.cut), dir.file(c.whole)}, 1);
        io.ClosePDFOutput();
        EXPECT_EQ(result.Pages, 2);
        // Only the cut file is listed. It still makes a page, and the whole file after it loads
        // cleanly.
        EXPECT_EQ(result.Failed, std::vector<std::string>{dir.file(c.cut)});
        const auto pages = pdftest::RenderPages(pdf, 72 * 4, work);
        ASSERT_EQ(pages.size(), 2u);
        const pdftest::Raster cutPage = Downsample(pages[0], 4);
        if (c.readRow >= 0)
            for (int32_t x = 0; x < c.readColumns; ++x) {
                // For the baseline JPEG, this compares row 0, columns 0 to 7: the first 8 x 8
                // block. For the BMPs, it compares the whole bottom row.
                const pdftest::RGB expected = cutColour(x, c.readRow), got = cutPage.At(x, c.readRow);
                EXPECT_LE(std::max({std::abs(got.R - expected.R), std::abs(got.G - expected.G),
                                    std::abs(got.B - expected.B)}),
                          28)
                    << "the part read is on the page: " << x << "," << c.readRow << " is " << got;
            }
        // The second page must match its own picture, not a mix with the cut one.
        EXPECT_LE(MaxDifference(Downsample(pages[1], 4), kW, kH, wholeColour), 28);
    }
}
