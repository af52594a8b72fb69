// A bounds-checked reader of the image file directories of a small TIFF structure, as
// EXIF blocks and maker notes carry them. Entries whose values lie outside the data are
// dropped, so callers never read past the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TIEEXIFIFDReader {
public:
    struct Entry {
        uint16_t Tag = 0;
        uint16_t Type = 0;
        uint32_t Count = 0;
        size_t ValuePos = 0;  // where the values start in the data
    };

    // data: the TIFF structure from its "II"/"MM" header on.
    TIEEXIFIFDReader(const uint8_t* data, size_t size);
    bool Valid() const { return Ok; }
    bool LittleEndian() const { return Little; }
    uint32_t FirstIFD() const { return First; }
    // The entries of the IFD at offset (empty when it does not fit); next: the following
    // IFD's offset, 0 when none.
    std::vector<Entry> ReadIFD(uint32_t offset, uint32_t* next = nullptr) const;
    // Value index of a numeric entry as a number (rationals divided out; 0 for a zero
    // denominator or an index past the count).
    double Number(const Entry& e, uint32_t index = 0) const;
    // ASCII or UNDEFINED values as text, up to the first zero byte.
    std::string Text(const Entry& e) const;
    std::vector<uint8_t> Bytes(const Entry& e) const;
    uint16_t U16(size_t pos) const;
    uint32_t U32(size_t pos) const;

    const uint8_t* Data;
    size_t Size;

private:
    bool Ok = false;
    bool Little = true;
    uint32_t First = 0;
};

// Bytes per value of a TIFF field type; type 0 and unknown types count 1.
uint32_t EXIFTypeSize(uint16_t type);
