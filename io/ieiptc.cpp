/*
 * Reads and writes IPTC records in byte form: a 0x1C tag byte, the record and dataset numbers, a
 * big-endian length (two bytes, or 0x8004 followed by four bytes from 32 KB up) and the data.
 * SaveToBuffer can wrap the records in a Photoshop 3.0 resource block and fills in its size field
 * last. LoadFromBuffer skips such a block's header through RecordsStart, then reads records until
 * one does not fit. Each change sets Changed, and a load clears it.
 */
#include "io/ieiptc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/rtl/byteorder.h"

namespace {

constexpr uint8_t kTagMarker = 0x1C;
constexpr std::string_view kPhotoshop = "Photoshop 3.0";
constexpr size_t kWrapperSize = 26;
// Offset of the resource size: 13 text bytes and a zero byte, then "8BIM", 04 04 and two name
// bytes, 14+4+2+2 = 22.
constexpr size_t kWrapperSizeField = 22;

// Where the records start: after the "8BIM" 04 04 resource header of a Photoshop block,
// its name (a length byte and text, padded to an even size) and its 4-byte size. The
// size is skipped, not scanned: a block of 7 KB or more holds a 0x1C byte there.
size_t RecordsStart(const uint8_t* p, size_t n)
{
    // Without the "Photoshop 3.0" text, the buffer is taken as bare records from offset 0.
    if (n < kPhotoshop.size() || std::memcmp(p, kPhotoshop.data(), kPhotoshop.size()) != 0) return 0;
    static const uint8_t resource[6] = {'8', 'B', 'I', 'M', 0x04, 0x04};
    const uint8_t* found = std::search(p, p + n, resource, resource + 6);
    if (found == p + n) return 0;
    const size_t name = static_cast<size_t>(found - p) + 6;
    // A name byte past the end gives n, so no records are read.
    if (name >= n) return n;
    // The name field is padded to an even size; for example, length 0 takes 2 bytes and length 5
    // takes (5+2)/2*2 = 6, then 4 size bytes follow, capped at n.
    return std::min(n, name + (size_t(p[name]) + 2) / 2 * 2 + 4);
}

}  // namespace

int32_t TIEIPTCInfoList::AddRecord(int32_t recordNumber, int32_t dataSet, const void* data, int32_t length)
{
    const auto* p = static_cast<const uint8_t*>(data);
    Record r{recordNumber, dataSet, {}};
    // A nil pointer or a non-positive length adds a record with empty data, which SaveToBuffer
    // later leaves out.
    if (p && length > 0) r.Data.assign(p, p + length);
    Records.push_back(std::move(r));
    Changed = 1;
    return GetCount() - 1;
}

void TIEIPTCInfoList::Clear()
{
    Records.clear();
    Changed = 1;
}

void TIEIPTCInfoList::Assign(const TIEIPTCInfoList* source)
{
    if (!source) return;
    // Self-assignment keeps the records but still marks the list as changed.
    if (source != this) Records = source->Records;
    Changed = 1;
}

std::vector<uint8_t> TIEIPTCInfoList::SaveToBuffer(bool withWrapper) const
{
    std::vector<uint8_t> out;
    if (Records.empty()) return out;
    if (withWrapper) {
        out.assign(kPhotoshop.begin(), kPhotoshop.end());
        out.push_back(0);
        static const uint8_t resource[12] = {'8', 'B', 'I', 'M', 0x04, 0x04, 0, 0, 0, 0, 0, 0};
        out.insert(out.end(), resource, resource + 12);
    } else {
        // Without a wrapper, the buffer starts with dataset 2:0 of length 2 and value 2; stored
        // 2:0 records are skipped below, so it appears only once.
        out = {kTagMarker, 0x02, 0x00, 0x00, 0x02, 0x00, 0x02};
    }
    uint64_t written = 0;
    for (const Record& r : Records) {
        if ((r.RecordNumber == 2 && r.DataSet == 0) || r.Data.empty()) continue;
        const size_t start = out.size();
        out.push_back(kTagMarker);
        out.push_back(static_cast<uint8_t>(r.RecordNumber));
        out.push_back(static_cast<uint8_t>(r.DataSet));
        const uint32_t length = static_cast<uint32_t>(r.Data.size());
        const size_t at = out.size();
        // Lengths below 0x8000 fit in 15 bits; for example, 40000 bytes are written as 80 04 and
        // then 00 00 9C 40.
        if (length < 0x8000) {
            out.resize(at + 2);
            PutBE<uint16_t>(out.data() + at, static_cast<uint16_t>(length));
        } else {
            out.resize(at + 6);
            PutBE<uint16_t>(out.data() + at, 0x8004);  // the high bit: a count of 4 bytes follows
            PutBE<uint32_t>(out.data() + at + 2, length);
        }
        out.insert(out.end(), r.Data.begin(), r.Data.end());
        // Counts only record bytes, not the wrapper header or the padding byte.
        written += out.size() - start;
    }
    if (out.size() % 2 != 0) out.push_back(0);
    // For one 10-byte record, the size field gets 3 + 2 + 10 = 15.
    if (withWrapper) PutBE<uint32_t>(out.data() + kWrapperSizeField, static_cast<uint32_t>(written));
    return out;
}

bool TIEIPTCInfoList::LoadFromBuffer(const void* buffer, int32_t length)
{
    Clear();
    if (!buffer || length <= 0) return false;
    const auto* p = static_cast<const uint8_t*>(buffer);
    const size_t n = static_cast<size_t>(length);
    // The scan moves to the first tag byte and, within a run of tag bytes, to the last one before
    // parsing.
    size_t pos = RecordsStart(p, n);
    while (pos < n && p[pos] != kTagMarker) ++pos;
    while (pos + 1 < n && p[pos + 1] == kTagMarker) ++pos;
    while (pos < n && p[pos] == kTagMarker) {
        if (n - pos < 6) break;  // tag, record, dataset and a two-byte count
        const int32_t record = p[pos + 1], dataSet = p[pos + 2];
        uint64_t size = GetBE<uint16_t>(p + pos + 3);
        size_t data = pos + 5;
        // The high bit of the length marks an extended count; the 4-byte count after it is used,
        // and the low bits of the 2-byte value are not read.
        if (p[pos + 3] & 0x80) {
            if (n - pos < 9) break;
            // The count is read as signed and made positive; for example, FF FF FF FF gives 1.
            size = static_cast<uint64_t>(std::llabs(static_cast<int32_t>(GetBE<uint32_t>(p + pos + 5))));
            data = pos + 9;
        }
        // A record that runs past the buffer ends the parse; the records read before it stay.
        if (size > n - data) break;
        AddRecord(record, dataSet, p + data, static_cast<int32_t>(size));
        pos = data + static_cast<size_t>(size);
    }
    const bool any = !Records.empty();
    // AddRecord set Changed, but a load is not a user edit, so the flag is cleared.
    Changed = 0;
    return any;
}
