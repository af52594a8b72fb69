#include "io/ieiptc.h"

int32_t TIEIPTCInfoList::AddRecord(int32_t recordNumber, int32_t dataSet, const void* data, int32_t length)
{
    const auto* p = static_cast<const uint8_t*>(data);
    Record r{recordNumber, dataSet, {}};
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
    if (source != this) Records = source->Records;
    Changed = 1;
}
