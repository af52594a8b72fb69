// EXIF blocks built byte by byte for the metadata tests: a TIFF structure in either byte
// order with a main IFD, EXIF and GPS sub-IFDs and a second IFD holding a JPEG thumbnail.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace exiftest {

struct Field {
    uint16_t Tag = 0, Type = 0;
    uint32_t Count = 0;
    std::vector<uint8_t> Value;  // already in the structure's byte order
};

class TIFFBuilder {
public:
    explicit TIFFBuilder(bool little) : Little(little) {}
    Field Ascii(uint16_t tag, const std::string& text) const;
    Field Bytes(uint16_t tag, uint16_t type, const std::vector<uint8_t>& bytes) const;
    Field Short(uint16_t tag, const std::vector<uint16_t>& values) const;
    Field Long(uint16_t tag, const std::vector<uint32_t>& values) const;
    Field Rational(uint16_t tag, const std::vector<std::pair<uint32_t, uint32_t>>& values) const;
    Field SRational(uint16_t tag, const std::vector<std::pair<int32_t, int32_t>>& values) const;
    Field Float(uint16_t tag, const std::vector<float>& values) const;    // type 11
    Field Double(uint16_t tag, const std::vector<double>& values) const;  // type 12

    std::vector<Field> Main, EXIF, GPS;
    std::vector<uint8_t> Thumbnail;  // JPEG data of the second IFD; none when empty

    // The TIFF structure; with prefix, "Exif" and two zero bytes before it.
    std::vector<uint8_t> Build(bool prefix = true) const;
    void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) const;

private:
    bool Little;
};

// "Exif\0\0" + TIFF structure with a maker note in the EXIF IFD is built by callers through
// Bytes(37500, 7, note).

}  // namespace exiftest
