// SaveToSourceArray: an image written as program text (a byte-array constant, a
// hexadecimal list, Base64 lines or a character picture).
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "core/iesysbase64.h"
#include "core/iesystext.h"
#include "io/pixaio.h"
#include "platform/rtl/sysutils.h"

namespace {

// A line of list items is flushed once it grows past this many characters. With "$", items are
// four characters, so 18 go on a line (72 > 70); with "0x", items are five characters, so 15 do
// (75 > 70).
constexpr size_t kLineLimit = 70;
// Darkest first; a white pixel takes the last character (index 9 would be one past it).
constexpr char kShades[] = "W@#*+:., ";

// Writes every byte but the last with a trailing comma, then the last one followed by last, so
// data must not be empty.
void WriteByteList(std::ostream& out, const std::vector<uint8_t>& data, const char* prefix, const char* hexMark,
                   const char* last)
{
    std::string line;
    for (size_t i = 0; i + 1 < data.size(); ++i) {
        line += hexMark + IntToHexText(data[i], 2) + ",";
        if (line.size() > kLineLimit) {
            out << prefix << line << '\n';
            line.clear();
        }
    }
    out << prefix << line << hexMark << IntToHexText(data.back(), 2) << last << '\n';
}

}  // namespace

void TPixaIO::SaveToSourceArray(const std::string& FileName, int32_t FileType, uint8_t Kind)
{
    std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
    if (!out) throw EInOutError("Cannot create file \"" + FileName + "\". " + std::strerror(errno), errno);
    // Kinds 0 to 2 write the bytes of the image encoded into memory in the chosen file format.
    // Kind 3 draws the pixels instead, and any other kind leaves the truncated file empty.
    if (Kind <= 2) {
        TMemoryStream encoded;
        SaveToStreamFormat(encoded, FileType);
        std::vector<uint8_t> data(static_cast<size_t>(encoded.Size()));
        encoded.SetPosition(0);
        if (!data.empty()) encoded.ReadBuffer(data.data(), static_cast<Integer>(data.size()));
        if (data.empty()) {
            // Nothing was encoded: no array at all rather than one with a missing last byte.
            Aborting = true;
        } else if (Kind == 0) {
            std::string name = FileName;
            const size_t dot = name.find('.');
            // Only the first dot of the name becomes an underscore.
            if (dot != std::string::npos) name[dot] = '_';
            out << "const\n";
            out << "  " << name << "_Size = " << data.size() << ";\n";
            out << "  " << name << " : array [0.." << name << "_Size-1] of byte = (\n";
            WriteByteList(out, data, "    ", "$", ");");
        } else if (Kind == 1) {
            out << "\\\\ Size=" << data.size() << '\n';
            WriteByteList(out, data, "", "0x", "");
        } else {
            encoded.SetPosition(0);
            WriteBase64Lines(encoded, out, 76);
        }
    } else if (Kind == 3 && CheckBitmap(IEPixelFormats({ie24RGB}))) {
        TIEBitmap& image = *Bitmap();
        for (int32_t y = 0; y < image.GetHeight(); ++y) {
            const auto* row = static_cast<const uint8_t*>(image.GetScanline(y));
            std::string line;
            for (int32_t x = 0; x < image.GetWidth(); ++x) {
                // Each pixel of an ie24RGB row is stored as blue, green, red.
                const int32_t b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
                const int32_t grey = (r * IEGrayWeightR + g * IEGrayWeightG + b * IEGrayWeightB) / 100;
                // For grey 128: 128 / 255 * 9 = 4.5, truncated to 4, which gives '+'. Grey 255
                // gives 9, held to 8, which is the space.
                const int32_t index = std::min(static_cast<int32_t>(grey / 255.0 * 9), 8);
                line += kShades[index < 0 ? 0 : index];
            }
            out << line << '\n';
        }
    }
    out.close();
    // The name is recorded even when nothing was written.
    Params().FileName = FileName;
}
