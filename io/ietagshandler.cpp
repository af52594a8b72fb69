#include "io/ietagshandler.h"

#include <algorithm>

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
    const int32_t count = static_cast<int16_t>(Entries[0] | (Entries[1] << 8));
    // A count that claims more entries than the stream holds is cut to what is there.
    const int32_t available = static_cast<int32_t>((Entries.size() - 2) / 12);
    EntryCount = static_cast<int16_t>(std::clamp(count, 0, available));
    EntryArray.assign(Entries.begin() + 2, Entries.begin() + 2 + 12 * EntryCount);
}
