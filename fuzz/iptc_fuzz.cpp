// IPTC records, bare or inside a Photoshop resource block, read and written back: the
// records written, in either form, read back the same (but for the record version and
// empty records, which are never written).
#include <tuple>
#include <vector>

#include "fuzz/fuzzsupport.h"
#include "io/ieiptc.h"

namespace {
using TRecords = std::vector<std::tuple<int32_t, int32_t, std::vector<uint8_t>>>;

TRecords Written(const TIEIPTCInfoList& list)
{
    TRecords records;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const bool version = list.GetRecordNumber(i) == 2 && list.GetDataSet(i) == 0;
        if (!version && !list.GetData(i).empty())
            records.emplace_back(list.GetRecordNumber(i), list.GetDataSet(i), list.GetData(i));
    }
    return records;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFuzzInput input(data, size);
    TIEIPTCInfoList list;
    if (!list.LoadFromBuffer(input.Data(), input.Size32())) return 0;
    // A first record numbered 28 reads as a doubled tag byte 0x1C; IPTC numbers its
    // records 1 to 9, so only those are held to the round trip.
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (list.GetRecordNumber(i) == 0x1C) return 0;
    for (bool wrapped : {false, true}) {
        const std::vector<uint8_t> saved = list.SaveToBuffer(wrapped);
        TIEIPTCInfoList again;
        again.LoadFromBuffer(saved.data(), static_cast<int32_t>(saved.size()));
        FuzzCheck(Written(again) == Written(list), "IPTC records read back as written");
    }
    return 0;
}
