/*
 * Keeps DICOM elements in a vector; AddTag stores each value with a trailing zero byte, and Assign
 * copies another list, emptying buffers whose length is zero or less.
 */
#include "io/iedicomtags.h"

int32_t TIEDICOMTags::AddTag(uint16_t group, uint16_t element, const std::string& vr, const void* data,
                             int32_t length)
{
    TIEDICOMTag tag;
    tag.Group = group;
    tag.Element = element;
    if (vr.size() == 2) {
        tag.VR[0] = vr[0];
        tag.VR[1] = vr[1];
    }
    const auto* p = static_cast<const uint8_t*>(data);
    if (length >= 0) {
        tag.DataLength = length;
        // Length 3 gives 4 bytes, the last zero; null data leaves all zeros.
        tag.Data.assign(static_cast<size_t>(length) + 1, 0);
        if (p) std::copy(p, p + length, tag.Data.begin());
    }
    Tags.push_back(std::move(tag));
    return GetCount() - 1;
}

void TIEDICOMTags::Assign(const TIEDICOMTags& source)
{
    if (&source == this) return;
    Tags = source.Tags;
    for (auto& tag : Tags)
        if (tag.DataLength <= 0) tag.Data.clear();
}
