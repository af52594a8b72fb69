// Writes a 50-page document of A4 pages at 300 dpi (2480 x 3508) and reports the time and
// the peak memory of each encoding. Every page's data stays in memory until the close, so
// the peak grows with the document.
//
//   bench_pdf_write [folder]     (default: the system's temporary folder)
//
// Each encoding runs in a child process of its own, so that its peak memory is its own.
// 24-bit pages with the run-length code are written uncompressed as colour pages always
// are; the 1-bit run shows what run-length packing does for the pages it applies to.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "core/iebitmap.h"
#include "io/pdf/iepdfdocument.h"
#include "io/pdf/iepdfimage.h"
#include "platform/rtl/classes.h"

namespace {

constexpr int32_t PageCount = 50;
constexpr int32_t Width = 2480;
constexpr int32_t Height = 3508;

// A scanned-looking page: mostly white with dark text-like bars.
std::unique_ptr<TIEBitmap> MakePage(TIEPixelFormat Format)
{
    auto Bitmap = std::make_unique<TIEBitmap>();
    if (!Bitmap->Allocate(Width, Height, Format)) {
        std::fprintf(stderr, "cannot allocate the page image\n");
        std::exit(2);
    }
    for (int32_t Y = 0; Y < Height; ++Y) {
        auto* Row = static_cast<uint8_t*>(Bitmap->GetScanline(Y));
        bool TextLine = (Y / 40) % 2 == 1 && Y > 200 && Y < Height - 200;
        if (Format == ie1g) {
            std::memset(Row, 0xFF, (Width + 7) / 8);
            if (TextLine)
                for (int32_t X = 200; X < Width - 200; X += 24) Row[X / 8] = 0x0F;
        } else {
            for (int32_t X = 0; X < Width; ++X) {
                uint8_t V = (TextLine && (X / 12) % 3 == 0) ? static_cast<uint8_t>(X % 64) : 250;
                Row[3 * X] = V;
                Row[3 * X + 1] = static_cast<uint8_t>(V - (Y % 7));
                Row[3 * X + 2] = static_cast<uint8_t>(V - (X % 5));
            }
        }
    }
    return Bitmap;
}

void WriteDocument(const std::string& FileName, TIEPixelFormat Format, uint8_t Compression)
{
    auto Page = MakePage(Format);
    auto S = PDFBeginDocument();
    for (int32_t I = 0; I < PageCount; ++I) {
        auto Image = Format == ie1g ? PDFEncodeBilevelImage(*Page, Compression, {})
                                    : PDFEncodeRGBImage(*Page, Compression, 2, {});
        PDFAddImageXObjectPage(*S, std::move(Image), Width, Height, 595, 842);
    }
    TFileStream File(FileName, fmCreate);
    TIEPDFDocumentTexts Texts;
    Texts.Title = "Benchmark";
    PDFEndDocument(S, File, Texts);
}

void Run(const char* Label, const std::string& Folder, TIEPixelFormat Format, uint8_t Compression)
{
    std::string FileName = Folder + "/pdf_write_bench.pdf";
    auto Start = std::chrono::steady_clock::now();
    pid_t Child = fork();
    if (Child == 0) {
        WriteDocument(FileName, Format, Compression);
        std::_Exit(0);
    }
    int Status = 0;
    rusage Usage{};
    wait4(Child, &Status, 0, &Usage);
    double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    std::error_code Error;
    auto Size = std::filesystem::file_size(FileName, Error);
    std::filesystem::remove(FileName, Error);
    std::printf("%-28s %8.2f s  peak %8.1f MiB  file %9.1f MiB%s\n", Label, Seconds,
                static_cast<double>(Usage.ru_maxrss) / 1024.0, static_cast<double>(Size) / (1024.0 * 1024.0),
                WIFEXITED(Status) && WEXITSTATUS(Status) == 0 ? "" : "  FAILED");
}

}  // namespace

int main(int argc, char** argv)
{
    std::string Folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    std::printf("%d pages of %d x %d\n", PageCount, Width, Height);
    Run("24-bit, uncompressed", Folder, ie24RGB, pdfcNone);
    Run("24-bit, run-length code", Folder, ie24RGB, pdfcRunLength);
    Run("1-bit, run-length packed", Folder, ie1g, pdfcRunLength);
    Run("1-bit, uncompressed", Folder, ie1g, pdfcNone);
    return 0;
}
