// Builds small PNG files chunk by chunk with zlib, independently of libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jpegpng {

class PNGBuilder {
public:
    PNGBuilder(uint32_t Width, uint32_t Height, int Depth, int ColorType);
    void Palette(const std::vector<std::vector<uint8_t>>& Entries);  // R, G, B each
    // Unfiltered rows of whole bytes (a filter byte 0 is put before each).
    void Rows(const std::vector<std::vector<uint8_t>>& Rows);
    void PackedRows(const std::vector<std::vector<uint8_t>>& Packed) { Rows(Packed); }
    // Adam7 for an image of at most 8 x 8 pixels of depth 1: the rows given are spread
    // over the seven passes.
    void Interlace() { Adam7 = true; }
    void Chunk(const std::string& Type, const std::vector<uint8_t>& Data);  // before IDAT
    void Text(const std::string& Key, const std::string& Value);
    std::vector<uint8_t> Build() const;

private:
    std::vector<uint8_t> Interlaced() const;
    uint32_t W, H;
    int Depth, ColorType;
    bool Adam7 = false;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> Extra;
    std::vector<std::vector<uint8_t>> Data;
};

// Recomputes the checksum of every whole chunk, so that damaged chunk data reaches the
// decoder instead of failing the checksum; the header's only WithHeader.
void FixChecksums(std::vector<uint8_t>& Png, bool WithHeader = true);

}  // namespace jpegpng
