/*
 * Builds the bitmaps and renderings that the PDF tests compare. A bitmap is filled from a function
 * giving each pixel's colour or its black or white, with Pattern and BilevelPattern as those
 * functions. RenderPages runs pdftoppm on a PDF, reads each page back through ReadPPM into a
 * Raster and deletes the image files. TestLZWEncoder is a streaming encoder whose table, prefix
 * and pending bits persist across Encode calls until a call with null data ends the stream.
 */
#include "tests/io/pdf_testimages.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/support.h"

namespace pdftest {

// Rows are stored in blue, green, red order, which the test readers undo; a failed Allocate throws
// instead of returning an empty bitmap.
std::unique_ptr<TIEBitmap> MakeRGB(int32_t W, int32_t H, const std::function<RGB(int32_t, int32_t)>& Color)
{
    auto Bitmap = std::make_unique<TIEBitmap>();
    if (!Bitmap->Allocate(W, H, ie24RGB)) throw std::runtime_error("cannot allocate a test image");
    for (int32_t Y = 0; Y < H; ++Y) {
        auto* Row = static_cast<uint8_t*>(Bitmap->GetScanline(Y));
        for (int32_t X = 0; X < W; ++X) {
            RGB C = Color(X, Y);
            Row[3 * X] = C.B;
            Row[3 * X + 1] = C.G;
            Row[3 * X + 2] = C.R;
        }
    }
    return Bitmap;
}

std::unique_ptr<TIEBitmap> MakeBilevel(int32_t W, int32_t H, const std::function<bool(int32_t, int32_t)>& White)
{
    auto Bitmap = std::make_unique<TIEBitmap>();
    if (!Bitmap->Allocate(W, H, ie1g)) throw std::runtime_error("cannot allocate a test image");
    for (int32_t Y = 0; Y < H; ++Y) {
        auto* Row = static_cast<uint8_t*>(Bitmap->GetScanline(Y));
        // The row is cleared first because only white bits are set; for W = 45 that is (45 + 7) /
        // 8 = 6 bytes, and the last three bits of the last byte stay 0.
        std::memset(Row, 0, static_cast<size_t>((W + 7) / 8));
        for (int32_t X = 0; X < W; ++X)
            if (White(X, Y)) Row[X / 8] |= static_cast<uint8_t>(0x80 >> (X % 8));
    }
    return Bitmap;
}

std::ostream& operator<<(std::ostream& Out, const RGB& C)
{
    return Out << "(" << int(C.R) << ", " << int(C.G) << ", " << int(C.B) << ")";
}

RGB Pattern(int32_t X, int32_t Y)
{
    // The casts wrap each channel modulo 256; at (1, 2) this gives R = 47, G = 89 and B = 3 * 23 +
    // 100 = 169.
    return {static_cast<uint8_t>(X * 37 + Y * 5), static_cast<uint8_t>(Y * 41 + 7), static_cast<uint8_t>((X ^ Y) * 23 + 100)};
}

bool BilevelPattern(int32_t X, int32_t Y)
{
    // The diagonal is always white: at (0, 0) the first test gives 0 % 3 == 0, which is false, but
    // X == Y makes the result true.
    return ((X / 3 + Y / 2) % 3 != 0) || X == Y;
}

RGB Raster::At(int32_t X, int32_t Y) const
{
    size_t I = (static_cast<size_t>(Y) * static_cast<size_t>(Width) + static_cast<size_t>(X)) * 3;
    return {Pixels[I], Pixels[I + 1], Pixels[I + 2]};
}

Raster ReadPPM(const std::string& Path)
{
    std::vector<uint8_t> Bytes = testsupport::ReadFileBytes(Path);
    std::string Text(Bytes.begin(), Bytes.end());
    std::istringstream In(Text);
    std::string Magic;
    int MaxValue = 0;
    Raster R;
    In >> Magic >> R.Width >> R.Height >> MaxValue;
    if (Magic != "P6" || MaxValue != 255) throw std::runtime_error("not a binary PPM: " + Path);
    // Header parsing stops at the end of the max value, and + 1 skips the single whitespace byte
    // after it, where the pixel data begins.
    auto Offset = static_cast<size_t>(In.tellg()) + 1;
    size_t Size = static_cast<size_t>(R.Width) * static_cast<size_t>(R.Height) * 3;
    if (Bytes.size() < Offset + Size) throw std::runtime_error("short PPM: " + Path);
    R.Pixels.assign(Bytes.begin() + static_cast<long>(Offset), Bytes.begin() + static_cast<long>(Offset + Size));
    return R;
}

std::vector<Raster> RenderPages(const std::string& Pdf, int Dpi, const std::string& WorkDir)
{
    std::string Prefix = WorkDir + "/page";
    auto Result = testsupport::RunTool(testsupport::ToolPath("pdftoppm") + " -r " + std::to_string(Dpi) + " " +
                                       testsupport::ShellQuote(Pdf) + " " + testsupport::ShellQuote(Prefix));
    if (Result.exitCode != 0) throw std::runtime_error("pdftoppm failed: " + Result.output);
    std::vector<std::string> Files;
    // Only files named page-*.ppm are collected. They are sorted by name, and each one is removed
    // once read, so a later call on the same directory sees only its own pages.
    for (const auto& Entry : std::filesystem::directory_iterator(WorkDir)) {
        std::string Name = Entry.path().filename().string();
        if (Name.rfind("page-", 0) == 0 && Entry.path().extension() == ".ppm") Files.push_back(Entry.path().string());
    }
    std::sort(Files.begin(), Files.end());
    std::vector<Raster> Pages;
    for (const auto& F : Files) {
        Pages.push_back(ReadPPM(F));
        std::filesystem::remove(F);
    }
    return Pages;
}

void TestLZWEncoder::Reset()
{
    // Table is indexed by prefix code * 256 + next byte for 4096 codes, with -1 marking no entry.
    // Codes 256 and 257 are the clear and end codes of LZWDecode, so new entries start at 258 with
    // 9-bit codes.
    Table.assign(4096 * 256, -1);
    NextCode = 258;
    Width = 9;
}

void TestLZWEncoder::Emit(uint32_t Code, std::vector<uint8_t>& Out)
{
    // Codes are packed most significant bit first. Each whole byte leaves as soon as eight bits
    // are pending, and the mask keeps only the leftover bits.
    BitBuffer = (BitBuffer << Width) | Code;
    BitCount += Width;
    while (BitCount >= 8) {
        Out.push_back(static_cast<uint8_t>(BitBuffer >> (BitCount - 8)));
        BitCount -= 8;
    }
    BitBuffer &= (1u << BitCount) - 1;
}

void TestLZWEncoder::Encode(const uint8_t* Data, int32_t Size, std::vector<uint8_t>& Out)
{
    // After each new entry the decoder may need a wider code or a cleared table.
    auto Grow = [&] {
        // At 4094 entries a clear code is sent and the table restarts; otherwise the width grows
        // once NextCode no longer fits, for example from 9 to 10 bits when NextCode reaches 512.
        if (NextCode == 4094) {
            Emit(256, Out);
            Reset();
        } else if (NextCode > (1u << Width) - 1) {
            ++Width;
        }
    };
    if (!Started) {
        Reset();
        Emit(256, Out);
        Started = true;
        Prefix = -1;
    }
    // A null Data ends the stream. The pending prefix goes out and is counted as an entry, like
    // every other emitted code, so the end code uses the matching width; the last partial byte is
    // padded with zero bits.
    if (!Data) {
        if (Prefix >= 0) {
            Emit(static_cast<uint32_t>(Prefix), Out);
            ++NextCode;
            Grow();
        }
        Emit(257, Out);
        if (BitCount > 0) Out.push_back(static_cast<uint8_t>(BitBuffer << (8 - BitCount)));
        BitBuffer = 0;
        BitCount = 0;
        Started = false;
        return;
    }
    for (int32_t I = 0; I < Size; ++I) {
        uint8_t C = Data[I];
        if (Prefix < 0) {
            Prefix = C;
            continue;
        }
        // A found entry extends the current string. A missing one sends the prefix, records prefix
        // plus byte as the next code, and restarts from this byte.
        int32_t& Entry = Table[static_cast<size_t>(Prefix) << 8 | C];
        if (Entry >= 0) {
            Prefix = Entry;
            continue;
        }
        Emit(static_cast<uint32_t>(Prefix), Out);
        Entry = static_cast<int32_t>(NextCode++);
        Grow();
        Prefix = C;
    }
}

}  // namespace pdftest
