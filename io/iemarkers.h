// JPEG application and comment markers kept from a load to a save.
#pragma once

#include <cstdint>
#include <vector>

class TIEMarkerList {
public:
    int32_t GetCount() const { return static_cast<int32_t>(Markers.size()); }
    // Start of marker i's data (without marker code and length); nil for empty data.
    const uint8_t* GetMarkerData(int32_t index) const;
    // The marker code's second byte: 0xE0..0xEF for APP0..APP15, 0xFE for COM.
    uint8_t GetMarkerType(int32_t index) const { return Markers.at(index).Type; }
    int32_t GetMarkerLength(int32_t index) const { return static_cast<int32_t>(Markers.at(index).Data.size()); }
    // First index with that type, -1 when none.
    int32_t IndexOf(uint8_t type) const;
    // Appends a copy; the length is a 16-bit marker length, taken unsigned.
    void AddMarker(uint8_t type, const void* data, uint16_t length);
    void SetMarker(int32_t index, uint8_t type, const void* data, uint16_t length);
    void DeleteMarker(int32_t index);
    void Clear() { Markers.clear(); }
    // Copies every marker of the source in order; a nil source changes nothing.
    void Assign(const TIEMarkerList* source);
    // Orders the markers by type (ICC profile chunks by their sequence number; markers of
    // equal type may change order), then moves an EXIF APP1 marker to the first APP1 place.
    void SortMarkers();
    // Difference of the two markers' sort keys: type, or ICC chunk sequence within APP2.
    int32_t CompareMarkers(int32_t i, int32_t j) const;
    void SwapMarkers(int32_t i, int32_t j);

private:
    struct Marker {
        uint8_t Type = 0;
        std::vector<uint8_t> Data;
    };
    std::vector<Marker> Markers;
};
