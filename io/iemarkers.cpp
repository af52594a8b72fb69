#include "io/iemarkers.h"

#include <cstddef>

namespace {

std::vector<uint8_t> CopyOf(const void* data, uint16_t length)
{
    const auto* p = static_cast<const uint8_t*>(data);
    return p ? std::vector<uint8_t>(p, p + length) : std::vector<uint8_t>(length, 0);
}

}  // namespace

const uint8_t* TIEMarkerList::GetMarkerData(int32_t index) const
{
    const auto& data = Markers.at(index).Data;
    return data.empty() ? nullptr : data.data();
}

int32_t TIEMarkerList::IndexOf(uint8_t type) const
{
    for (std::size_t i = 0; i < Markers.size(); ++i)
        if (Markers[i].Type == type) return static_cast<int32_t>(i);
    return -1;
}

void TIEMarkerList::AddMarker(uint8_t type, const void* data, uint16_t length)
{
    Markers.push_back(Marker{type, CopyOf(data, length)});
}

void TIEMarkerList::SetMarker(int32_t index, uint8_t type, const void* data, uint16_t length)
{
    Markers.at(index) = Marker{type, CopyOf(data, length)};
}

void TIEMarkerList::DeleteMarker(int32_t index)
{
    Markers.at(index);  // range check
    Markers.erase(Markers.begin() + index);
}

void TIEMarkerList::Assign(const TIEMarkerList* source)
{
    if (!source || source == this) return;
    Markers = source->Markers;
}
