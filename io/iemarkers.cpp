/*
 * Keeps copies of JPEG markers as type and data, and orders them for writing. SortMarkers sorts
 * through QuickSortItems using the index-based CompareMarkers and SwapMarkers. It then swaps EXIF
 * APP1 blocks into the first APP1 place.
 */
#include "io/iemarkers.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "core/iesyssort.h"
#include "io/ieexifsignature.h"

namespace {

std::vector<uint8_t> CopyOf(const void* data, uint16_t length)
{
    const auto* p = static_cast<const uint8_t*>(data);
    // A nil source gives length zero bytes rather than no data, so the marker keeps its declared
    // length.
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
    // The at call throws out_of_range for a bad index before erase could run on it.
    Markers.at(index);  // range check
    Markers.erase(Markers.begin() + index);
}

void TIEMarkerList::Assign(const TIEMarkerList* source)
{
    if (!source || source == this) return;
    Markers = source->Markers;
}

namespace {

bool IsICCChunk(uint8_t type, const std::vector<uint8_t>& data)
{
    // The zero-terminated text must end inside the data, which also holds the sequence byte.
    return type == 0xE2 && data.size() > 13 && std::memcmp(data.data(), "ICC_PROFILE", 12) == 0;
}

}  // namespace

int32_t TIEMarkerList::CompareMarkers(int32_t i, int32_t j) const
{
    const Marker& a = Markers.at(i);
    const Marker& b = Markers.at(j);
    // Two ICC chunks compare by their sequence byte; for example, 3 against 1 gives 2, so chunk 1
    // sorts first. Other pairs compare by type.
    if (IsICCChunk(a.Type, a.Data) && IsICCChunk(b.Type, b.Data)) return int32_t(a.Data[12]) - int32_t(b.Data[12]);
    return int32_t(a.Type) - int32_t(b.Type);
}

void TIEMarkerList::SwapMarkers(int32_t i, int32_t j)
{
    std::swap(Markers.at(i), Markers.at(j));
}

void TIEMarkerList::SortMarkers()
{
    QuickSortItems(
        GetCount(), [this](Integer i, Integer j) { SwapMarkers(i, j); },
        [this](Integer i, Integer j) { return CompareMarkers(i, j); });
    const int32_t firstAPP1 = IndexOf(0xE1);
    if (firstAPP1 < 0) return;
    // Each later EXIF APP1 is swapped into the first APP1 place, pushing the marker there to index
    // i; with several EXIF blocks, the last one ends up first.
    for (int32_t i = firstAPP1 + 1; i < GetCount(); ++i)
        if (Markers[i].Type == 0xE1 && IsEXIFBlock(Markers[i].Data.data(), GetMarkerLength(i)))
            SwapMarkers(firstAPP1, i);
}
