// The maker note of an EXIF block: its raw bytes, the layout of the identified device
// and the tag entries rewritten in little-endian order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TIEEXIFMakerNoteDeviceInfo {
    std::string Header;              // text that starts the maker note
    uint8_t OffsetBase = 0;          // 0 from the enclosing TIFF structure, 1 from the inner header
    uint8_t HeaderKind = 0;          // 0 tags follow the text, 1 a TIFF header, 2 a 4-byte offset
    std::array<uint8_t, 8> TIFFHeader{};
    uint8_t ByteOrder = 0;           // 0 caller's, 1 from TIFFHeader, 2 little, 3 big endian
};

class TStream;

class TIETagsHandler {
public:
    // Frees the raw data and the entries and forgets the device.
    void Clear();
    // Copies the source's entries (and reloads them), raw data and device information.
    void Assign(const TIETagsHandler& source);
    // Keeps block as the raw maker-note bytes.
    void SetRawData(std::vector<uint8_t> block);
    // Reads the entry count and the 12-byte entries of Entries into EntryArray.
    void LoadEntries();
    // DeviceInfo := the first device whose header starts RawData, else the default.
    void IdentifyDevice();
    // Reads length maker-note bytes from the stream's position (offsets of the tag values
    // count from there or from the device's inner header) and rewrites its tag block into
    // Entries. A note with more than 256 entries or too short for them leaves the handler
    // empty; values pointing outside the note keep no data.
    void ReadFromStream(TStream& stream, int32_t length, bool littleEndianDefault);

    std::vector<uint8_t> RawData;
    int32_t RawLength = 0;
    TIEEXIFMakerNoteDeviceInfo DeviceInfo;
    // 16-bit count, 12-byte entries, then the out-of-line data, all little-endian.
    std::vector<uint8_t> Entries;
    std::vector<uint8_t> EntryArray;
    int16_t EntryCount = 0;
};

// Writes the handler's maker note at the stream's position (header, entries, values) and
// returns its length; a block of 65001 bytes or more is taken back and 0 returned.
int32_t WriteMakerNoteBlock(const TIETagsHandler& handler, TStream& stream);
