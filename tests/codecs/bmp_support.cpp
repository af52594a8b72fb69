/*
 * Builds and parses the files the BMP tests compare against. ParsePNM reads header tokens through
 * Token, which skips white space and '#' comment lines, then copies Width x Height x Channels
 * sample bytes starting after one white-space byte. MakePNM writes the reverse: a P5, P6 or P7
 * header with maxval 255 followed by the samples as given. MakeBMP lays out a 14-byte file header,
 * a 40-byte info header, the colour table and the pixel bytes. MakeTopDown takes such an
 * uncompressed file and rewrites its rows and height field in place of building a second one.
 */
#include "tests/codecs/bmp_support.h"

#include <cctype>
#include <stdexcept>

namespace bmptest {

namespace {

// Next white-space separated token of a PNM header (comments skipped).
std::string Token(const std::vector<uint8_t>& f, size_t& i)
{
    // An empty token comes back once the data are used up; the P7 loop in ParsePNM relies on that
    // to stop.
    for (;;) {
        while (i < f.size() && std::isspace(f[i])) ++i;
        if (i < f.size() && f[i] == '#') {
            while (i < f.size() && f[i] != '\n') ++i;
            continue;
        }
        // The loop repeats because a comment line may be followed by more white space or another
        // comment.
        break;
    }
    std::string t;
    while (i < f.size() && !std::isspace(f[i])) t += char(f[i++]);
    return t;
}

}  // namespace

TPNM ParsePNM(const std::vector<uint8_t>& f)
{
    TPNM p;
    size_t i = 0;
    const std::string magic = Token(f, i);
    if (magic == "P7") {
        // Stops at ENDHDR or at the end of the data. Unknown keys are skipped, and MAXVAL and
        // TUPLTYPE have their values read off so those values are never taken as keys.
        for (std::string t = Token(f, i); t != "ENDHDR" && !t.empty(); t = Token(f, i)) {
            if (t == "WIDTH") p.Width = std::stoi(Token(f, i));
            else if (t == "HEIGHT") p.Height = std::stoi(Token(f, i));
            else if (t == "DEPTH") p.Channels = std::stoi(Token(f, i));
            else if (t == "MAXVAL" || t == "TUPLTYPE") Token(f, i);
        }
    } else if (magic == "P5" || magic == "P6") {
        // std::stoi throws if a field is not a number, so a broken header fails loudly here.
        p.Width = std::stoi(Token(f, i));
        p.Height = std::stoi(Token(f, i));
        Token(f, i);  // maxval, 255 here
        p.Channels = magic == "P5" ? 1 : 3;
    } else {
        throw std::runtime_error("not a PNM file");
    }
    // Token leaves i on the white space after the last header token. Skipping exactly one byte
    // keeps samples whose value is itself a white-space code, such as 10 or 32, which skipping
    // through Token would drop.
    ++i;  // the single white space before the samples
    const size_t n = size_t(p.Width) * p.Height * p.Channels;
    // The check tolerates trailing bytes but rejects a file holding fewer samples than the header
    // promises.
    if (f.size() < i + n) throw std::runtime_error("short PNM file");
    p.Data.assign(f.begin() + long(i), f.begin() + long(i + n));
    return p;
}

std::vector<uint8_t> MakePNM(const TPNM& image)
{
    std::string header;
    // Four channels need P7 with an alpha tuple type. One channel gives P5, and any other count is
    // written as P6.
    if (image.Channels == 4)
        header = "P7\nWIDTH " + std::to_string(image.Width) + "\nHEIGHT " + std::to_string(image.Height) +
                 "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    else
        header = std::string(image.Channels == 1 ? "P5\n" : "P6\n") + std::to_string(image.Width) + " " +
                 std::to_string(image.Height) + "\n255\n";
    std::vector<uint8_t> f(header.begin(), header.end());
    f.insert(f.end(), image.Data.begin(), image.Data.end());
    return f;
}

std::vector<uint8_t> MakeBMP(int32_t width, int32_t height, int32_t bits, uint32_t compression,
                             const std::vector<uint32_t>& table, const std::vector<uint8_t>& pixels, uint32_t colorsUsed)
{
    std::vector<uint8_t> f = {'B', 'M'};
    // The pixel offset covers both headers plus four bytes per table entry; 16 entries give 14 +
    // 40 + 64 = 118.
    const uint32_t offset = 14 + 40 + 4 * uint32_t(table.size());
    // File size field, then the two reserved 16-bit fields written as one zero word.
    AppendLE32(f, offset + uint32_t(pixels.size()));
    AppendLE32(f, 0);
    AppendLE32(f, offset);
    AppendLE32(f, 40);
    AppendLE32(f, uint32_t(width));
    AppendLE32(f, uint32_t(height));
    AppendLE16(f, 1);
    // Planes is 1, then the bit count as a 16-bit field.
    AppendLE16(f, uint32_t(bits));
    AppendLE32(f, compression);
    // The image-size field is the byte count of the pixel data exactly as passed, so run-length
    // data report their encoded length.
    AppendLE32(f, uint32_t(pixels.size()));
    // 2835 pixels per metre on both axes, which is about 72 dpi.
    AppendLE32(f, 2835);
    AppendLE32(f, 2835);
    // A non-zero colorsUsed lets a test make the colours-used field disagree with the number of
    // table entries actually written.
    AppendLE32(f, colorsUsed ? colorsUsed : uint32_t(table.size()));
    AppendLE32(f, 0);
    for (uint32_t c : table) AppendLE32(f, c);
    f.insert(f.end(), pixels.begin(), pixels.end());
    return f;
}

std::vector<uint8_t> MakeTopDown(const std::vector<uint8_t>& bottomUp)
{
    std::vector<uint8_t> f = bottomUp;
    const uint32_t offset = LE32At(f, 10);
    const auto width = int32_t(LE32At(f, 18)), height = int32_t(LE32At(f, 22));
    const uint32_t bits = LE16At(f, 28);
    // Stored rows are padded to a multiple of 4 bytes; width 3 at 24 bits gives (72 + 31) / 32 x 4
    // = 12.
    const size_t rowLength = (size_t(width) * bits + 31) / 32 * 4;
    // Rows are read from bottomUp, which stays unchanged, so writing into f never overwrites a row
    // that has yet to be copied.
    for (int32_t k = 0; k < height; ++k)
        std::copy_n(bottomUp.begin() + long(offset + rowLength * (height - 1 - k)), rowLength,
                    f.begin() + long(offset + rowLength * k));
    // The height field takes the two's-complement bit pattern of -height, which marks the rows as
    // stored top row first.
    const uint32_t negative = uint32_t(-height);
    SetLE32(f, 22, negative);
    return f;
}

}  // namespace bmptest
