/*
 * Maker-note bytes are rewritten into a little-endian form and back. ReadFromStream keeps the raw
 * bytes, matches their start against known device headers, finds the tag block from that device's
 * layout and copies each 12-byte entry into Entries, with out-of-line values appended after the
 * entries. LoadEntries then copies the entries alone into EntryArray. WriteMakerNoteBlock writes
 * header, entries and values from EntryArray and Entries and recomputes every value offset.
 */
#include "io/ietagshandler.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "io/ieexififd.h"
#include "platform/rtl/byteorder.h"
#include "platform/rtl/classes.h"

void TIETagsHandler::Clear()
{
    RawData.clear();
    RawLength = 0;
    DeviceInfo = TIEEXIFMakerNoteDeviceInfo{};
    Entries.clear();
    EntryArray.clear();
    EntryCount = 0;
}

void TIETagsHandler::Assign(const TIETagsHandler& source)
{
    if (&source == this) return;
    Clear();
    Entries = source.Entries;
    LoadEntries();
    // EntryArray and EntryCount are rebuilt from the copied Entries, not copied.
    if (!source.RawData.empty()) SetRawData(source.RawData);
    DeviceInfo = source.DeviceInfo;
}

void TIETagsHandler::SetRawData(std::vector<uint8_t> block)
{
    RawData = std::move(block);
    RawLength = static_cast<int32_t>(RawData.size());
}

void TIETagsHandler::LoadEntries()
{
    if (Entries.size() < 2) return;
    // The count is read as signed 16-bit, so a stored 0x8000 becomes -32768 and is clamped to 0
    // entries.
    const int32_t count = static_cast<int16_t>(GetLE<uint16_t>(Entries.data()));
    // A count that claims more entries than the stream holds is cut to what is there.
    const int32_t available = static_cast<int32_t>((Entries.size() - 2) / 12);
    // Example: 43 bytes of Entries leave (43 - 2) / 12 = 3 whole entries, so a count of 5 becomes
    // 3.
    EntryCount = static_cast<int16_t>(std::clamp(count, 0, available));
    EntryArray.assign(Entries.begin() + 2, Entries.begin() + 2 + 12 * EntryCount);
}

namespace {

struct TDevice {
    std::string_view Header;
    uint8_t OffsetBase, HeaderKind, ByteOrder;
};

using namespace std::string_view_literals;

const TDevice kDevices[] = {
    {"SONY CAM \0\0\0"sv, 0, 0, 0},  {"SONY DSC \0\0\0"sv, 0, 0, 0},  {"Nikon\0\x02\x10\0\0"sv, 1, 1, 1},
    {"QVC\0\0\0"sv, 0, 0, 3},        {"EPSON\0\x01\0"sv, 0, 0, 0},     {"Nikon\0\x01\0"sv, 0, 0, 0},
    {"Panasonic\0\0\0"sv, 0, 0, 0},  {"FUJIFILM"sv, 1, 2, 2},
};

std::endian Order(bool little) { return little ? std::endian::little : std::endian::big; }

// The 4 value bytes of an entry with inline data, element by element into another order.
void ConvertInline(const uint8_t* in, uint8_t* out, uint16_t type, std::endian from, std::endian to)
{
    // Elements of one byte are copied as they are, of two bytes swapped as two halves, and of any
    // other size as one 32-bit value.
    switch (std::min<uint32_t>(EXIFTypeSize(type), 4)) {
        case 1: std::copy_n(in, 4, out); break;
        case 2:
            PutOrdered<uint16_t>(out, GetOrdered<uint16_t>(in, from), to);
            PutOrdered<uint16_t>(out + 2, GetOrdered<uint16_t>(in + 2, from), to);
            break;
        default: PutOrdered<uint32_t>(out, GetOrdered<uint32_t>(in, from), to); break;
    }
}

void WriteBytes(TStream& s, const void* p, size_t n)
{
    if (n) s.WriteBuffer(p, static_cast<Int64>(n));
}

}  // namespace

void TIETagsHandler::IdentifyDevice()
{
    // Reset first, so a note matching no header keeps the defaults: tags at offset 0, offsets from
    // the enclosing structure and the caller's byte order.
    DeviceInfo = TIEEXIFMakerNoteDeviceInfo{};
    for (const TDevice& d : kDevices) {
        // The first match in table order wins; only as many bytes as RawData holds are compared,
        // so a shorter note matches on its prefix, and ReadFromStream then finds its tag block
        // past the end and clears it.
        const size_t n = std::min<size_t>(d.Header.size(), RawData.size());
        if (std::memcmp(RawData.data(), d.Header.data(), n) != 0) continue;
        DeviceInfo.Header = std::string(d.Header);
        DeviceInfo.OffsetBase = d.OffsetBase;
        DeviceInfo.HeaderKind = d.HeaderKind;
        DeviceInfo.ByteOrder = d.ByteOrder;
        return;
    }
}

void TIETagsHandler::ReadFromStream(TStream& stream, int32_t length, bool littleEndianDefault)
{
    Clear();
    if (length <= 1) return;
    const Int64 p0 = stream.Position();
    std::vector<uint8_t> raw(static_cast<size_t>(length));
    raw.resize(static_cast<size_t>(std::max<int32_t>(stream.Read(raw.data(), length), 0)));
    SetRawData(std::move(raw));
    const size_t n = RawData.size();
    if (n <= 1) return Clear();
    IdentifyDevice();
    size_t q = DeviceInfo.Header.size();
    size_t base = 0;
    bool little = littleEndianDefault;
    // The IFD is taken to follow the 8 copied TIFF header bytes directly, and value offsets count
    // from where that header starts.
    if (DeviceInfo.HeaderKind == 1) {
        if (q + 8 > n) return Clear();
        std::copy_n(RawData.begin() + q, 8, DeviceInfo.TIFFHeader.begin());
        base = q;
        q += 8;
    } else if (DeviceInfo.HeaderKind == 2) {
        if (q + 4 > n) return Clear();
        // Example: an 8-byte header followed by a stored offset of 12 puts q at 8 + 12 - 8 = 12;
        // the offset is read big-endian only for ByteOrder 3.
        q = q + GetOrdered<uint32_t>(RawData.data() + q, Order(DeviceInfo.ByteOrder != 3)) - 8;
    }
    switch (DeviceInfo.ByteOrder) {
        case 1: little = DeviceInfo.TIFFHeader[0] == 'I'; break;
        case 2: little = true; break;
        case 3: little = false; break;
        default: break;
    }
    if (q > n || n - q < 2) return Clear();
    const std::endian order = Order(little);
    const uint32_t count = GetOrdered<uint16_t>(RawData.data() + q, order);
    q += 2;
    // Every entry must lie inside the note: with n = 100 and q = 14, (100 - 14) / 12 = 7 entries
    // fit, and a count of 8 clears the handler.
    if (count > 256 || n < 12 * size_t(count) || (n - q) / 12 < count) return Clear();
    Entries.assign(2 + 12 * size_t(count), 0);
    PutLE<uint16_t>(Entries.data(), static_cast<uint16_t>(count));
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* in = RawData.data() + q + 12 * size_t(i);
        uint8_t* out = Entries.data() + 2 + 12 * size_t(i);
        const uint16_t tag = GetOrdered<uint16_t>(in, order), type = GetOrdered<uint16_t>(in + 2, order);
        uint32_t valueCount = GetOrdered<uint32_t>(in + 4, order);
        const uint64_t size = uint64_t(EXIFTypeSize(type)) * valueCount;
        PutLE<uint16_t>(out, tag);
        PutLE<uint16_t>(out + 2, type);
        if (size <= 4) {
            PutLE<uint32_t>(out + 4, valueCount);
            ConvertInline(in + 8, out + 8, type, order, std::endian::little);
            continue;
        }
        const int64_t value = GetOrdered<uint32_t>(in + 8, order);
        // With OffsetBase 0 the value counts from the same origin as the stream position: a note
        // read at 1000 whose value is 1040 has its data at RawData index 40; with 1 it counts from
        // base.
        const int64_t offset = DeviceInfo.OffsetBase == 0 ? value - p0 : value + int64_t(base);
        uint32_t place = 0;
        if (offset >= 0 && uint64_t(offset) <= n && n - uint64_t(offset) >= size) {
            place = static_cast<uint32_t>(Entries.size());
            Entries.insert(Entries.end(), RawData.begin() + offset, RawData.begin() + offset + int64_t(size));
            out = Entries.data() + 2 + 12 * size_t(i);  // the insert may have moved the block
        } else {
            // Data outside the note leaves the entry with count 0 and place 0.
            valueCount = 0;
        }
        PutLE<uint32_t>(out + 4, valueCount);
        PutLE<uint32_t>(out + 8, place);
    }
    LoadEntries();
}

int32_t WriteMakerNoteBlock(const TIETagsHandler& handler, TStream& stream)
{
    const TIEEXIFMakerNoteDeviceInfo& dev = handler.DeviceInfo;
    const Int64 s = stream.Position();
    WriteBytes(stream, dev.Header.data(), dev.Header.size());
    std::endian order = std::endian::little;
    if (dev.HeaderKind == 1) {
        std::array<uint8_t, 8> header = dev.TIFFHeader;
        order = Order(header[0] != 'M');
        // With OffsetBase 0 the IFD offset is the stream position where the entries begin,
        // otherwise 8, just past the inner header.
        const Int64 first = dev.OffsetBase == 0 ? s + Int64(dev.Header.size()) + 8 : 8;
        PutOrdered<uint32_t>(header.data() + 4, static_cast<uint32_t>(first), order);
        WriteBytes(stream, header.data(), 8);
    }
    // Start of the inner header, from which OffsetBase 1 offsets count, as base does when reading.
    const Int64 headerEnd = s + Int64(dev.Header.size());
    const int32_t count = handler.EntryCount;
    std::vector<uint8_t> block(2 + 12 * size_t(count) + 4, 0);
    PutOrdered<uint16_t>(block.data(), static_cast<uint16_t>(count), order);
    const Int64 blockStart = stream.Position();
    std::vector<uint8_t> data;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* in = handler.EntryArray.data() + 12 * size_t(i);
        uint8_t* out = block.data() + 2 + 12 * size_t(i);
        const uint16_t type = GetLE<uint16_t>(in + 2);
        const uint32_t valueCount = GetLE<uint32_t>(in + 4);
        const uint64_t size = uint64_t(EXIFTypeSize(type)) * valueCount;
        PutOrdered<uint16_t>(out, GetLE<uint16_t>(in), order);
        PutOrdered<uint16_t>(out + 2, type, order);
        PutOrdered<uint32_t>(out + 4, valueCount, order);
        if (size <= 4) {
            ConvertInline(in + 8, out + 8, type, std::endian::little, order);
            continue;
        }
        const uint32_t from = GetLE<uint32_t>(in + 8);
        // Where this value will land: with blockStart 120 and 2 entries the block is 2 + 24 + 4 =
        // 30 bytes, so the first value goes at 150.
        const Int64 at = blockStart + Int64(block.size() + data.size());
        if (from <= handler.Entries.size() && handler.Entries.size() - from >= size)
            data.insert(data.end(), handler.Entries.begin() + from, handler.Entries.begin() + from + int64_t(size));
        // Padding after each value keeps every value at an even distance from blockStart, since
        // the block size is even too.
        if (data.size() % 2) data.push_back(0);
        PutOrdered<uint32_t>(out + 8, static_cast<uint32_t>(dev.OffsetBase == 0 ? at : at - headerEnd), order);
    }
    WriteBytes(stream, block.data(), block.size());
    WriteBytes(stream, data.data(), data.size());
    const Int64 length = stream.Position() - s;
    // The position goes back to where the note began, and 0 stands for no block.
    if (length >= 65001) {
        stream.SetPosition(s);
        return 0;
    }
    return static_cast<int32_t>(length);
}
