/*
 * Reads the image file directories of an in-memory TIFF structure. The constructor reads the byte
 * order from the "II"/"MM" mark and the first directory offset from byte 4, and sets the valid
 * flag. ReadIFD then returns only the entries whose values fit inside the buffer. U16 and U32
 * return 0 for any position that does not fit, so a truncated buffer yields zeros rather than a
 * failure. Number, Text and Bytes read from an entry's ValuePos without checking it again, so they
 * rely on the entry having come from ReadIFD.
 */
#include "io/ieexififd.h"

#include <bit>
#include <cstring>

#include "platform/rtl/byteorder.h"

namespace {

std::endian Order(bool little) { return little ? std::endian::little : std::endian::big; }

}  // namespace

uint32_t EXIFTypeSize(uint16_t type)
{
    // Indexed by TIFF field type: 1 BYTE, 2 ASCII, 3 SHORT, 4 LONG, 5 RATIONAL, 6 SBYTE, 7
    // UNDEFINED, 8 SSHORT, 9 SLONG, 10 SRATIONAL, 11 FLOAT, 12 DOUBLE. For example, type 5 holds
    // two LONGs, so it takes 8 bytes.
    static const uint32_t sizes[13] = {1, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    return type <= 12 ? sizes[type] : 1;
}

// A null pointer forces Size to 0, so every later bounds check fails and Valid stays false.
TIEEXIFIFDReader::TIEEXIFIFDReader(const uint8_t* data, size_t size) : Data(data), Size(data ? size : 0)
{
    if (Size < 8) return;
    if (Data[0] == 'I' && Data[1] == 'I') Little = true;
    else if (Data[0] == 'M' && Data[1] == 'M') Little = false;
    else return;
    First = U32(4);
    Ok = true;
}

uint16_t TIEEXIFIFDReader::U16(size_t pos) const
{
    return TryGetOrdered<uint16_t>({Data, Size}, pos, Order(Little)).value_or(0);
}

uint32_t TIEEXIFIFDReader::U32(size_t pos) const
{
    return TryGetOrdered<uint32_t>({Data, Size}, pos, Order(Little)).value_or(0);
}

std::vector<TIEEXIFIFDReader::Entry> TIEEXIFIFDReader::ReadIFD(uint32_t offset, uint32_t* next) const
{
    std::vector<Entry> entries;
    if (next) *next = 0;
    // Offsets below 8 would point into the header. The subtraction form keeps the check free of
    // overflow when offset is close to Size.
    if (!Ok || offset < 8 || offset > Size || Size - offset < 2) return entries;
    const uint32_t count = U16(offset);
    // Checked by division so that count * 12 cannot overflow. For example, Size 100 and offset 8
    // leave 90 bytes, which is room for 7 entries.
    if ((Size - offset - 2) / 12 < count) return entries;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = offset + 2 + size_t(i) * 12;
        Entry e{U16(at), U16(at + 2), U32(at + 4), at + 8};
        const uint64_t bytes = uint64_t(e.Count) * EXIFTypeSize(e.Type);
        // Values of up to 4 bytes sit inline in the entry's last field. Larger ones, such as 3
        // SHORTs (6 bytes), are stored elsewhere, and that field holds their offset.
        if (bytes > 4) e.ValuePos = U32(at + 8);
        // The byte total is 64-bit so that a huge Count cannot wrap. An entry whose values run
        // past the end is skipped, not truncated.
        if (e.ValuePos > Size || Size - e.ValuePos < bytes) continue;
        entries.push_back(e);
    }
    // The offset of the next directory is stored right after the last 12-byte entry.
    if (next) *next = U32(offset + 2 + size_t(count) * 12);
    return entries;
}

double TIEEXIFIFDReader::Number(const Entry& e, uint32_t index) const
{
    if (index >= e.Count) return 0;
    const size_t at = e.ValuePos + size_t(index) * EXIFTypeSize(e.Type);
    switch (e.Type) {
        case 1: case 7: return Data[at];
        case 6: return int8_t(Data[at]);
        case 3: return U16(at);
        case 8: return int16_t(U16(at));
        case 4: return U32(at);
        case 9: return int32_t(U32(at));
        case 5: {
            const uint32_t d = U32(at + 4);
            // The numerator and denominator are consecutive LONGs, and a zero denominator gives 0.
            return d ? double(U32(at)) / d : 0;
        }
        case 10: {
            const int32_t d = int32_t(U32(at + 4));
            return d ? double(int32_t(U32(at))) / d : 0;
        }
        case 11: return std::bit_cast<float>(U32(at));
        case 12: return std::bit_cast<double>(TryGetOrdered<uint64_t>({Data, Size}, at, Order(Little)).value_or(0));
        default: return 0;
    }
}

std::string TIEEXIFIFDReader::Text(const Entry& e) const
{
    const auto* p = reinterpret_cast<const char*>(Data + e.ValuePos);
    // Only single-byte types yield text; any other type gives an empty string.
    const size_t n = EXIFTypeSize(e.Type) == 1 ? e.Count : 0;
    return std::string(p, strnlen(p, n));
}

std::vector<uint8_t> TIEEXIFIFDReader::Bytes(const Entry& e) const
{
    const size_t n = size_t(e.Count) * EXIFTypeSize(e.Type);
    return std::vector<uint8_t>(Data + e.ValuePos, Data + e.ValuePos + n);
}
