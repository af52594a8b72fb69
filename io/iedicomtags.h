// The data elements of a DICOM file, in the order the reader met them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TIEDICOMTag {
    uint16_t Group = 0;
    uint16_t Element = 0;
    char VR[2] = {0, 0};
    // DataLength bytes followed by a zero byte; empty when there is no value.
    std::vector<uint8_t> Data;
    int32_t DataLength = 0;
};

class TIEDICOMTags {
public:
    int32_t GetCount() const { return static_cast<int32_t>(Tags.size()); }
    const TIEDICOMTag& GetTag(int32_t index) const { return Tags.at(index); }
    // Appends a record with a copy of length bytes of data; a VR text that is not
    // exactly two characters is stored as two zero bytes; a negative length stores no
    // value. Returns the new index.
    int32_t AddTag(uint16_t group, uint16_t element, const std::string& vr, const void* data, int32_t length);
    void Clear() { Tags.clear(); }
    void Assign(const TIEDICOMTags& source);

private:
    std::vector<TIEDICOMTag> Tags;
};
