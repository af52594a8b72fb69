/*
 * Assembles PNG byte streams for the tests. The constructor fixes the header fields. Palette, Text
 * and Chunk queue extra chunks in call order, and Rows or PackedRows store the scanlines. Build
 * writes the signature, IHDR, the queued chunks, one zlib-compressed IDAT and IEND. Build is const
 * and can run again after more chunks are queued, each result holding every chunk queued so far.
 * FixChecksums walks a finished or damaged stream and rewrites chunk CRCs in place.
 */
#include "tests/codecs/png_builder.h"

#include <zlib.h>

#include "tests/support/byteorder.h"

namespace jpegpng {

namespace {

using testsupport::AppendBE32;
using testsupport::BE32At;

// The big-endian length counts only the data, while the CRC covers type and data together, so an
// empty IEND comes out as 12 bytes.
void AddChunk(std::vector<uint8_t>& Out, const std::string& Type, const std::vector<uint8_t>& Data)
{
    AppendBE32(Out, static_cast<uint32_t>(Data.size()));
    std::vector<uint8_t> Body(Type.begin(), Type.end());
    Body.insert(Body.end(), Data.begin(), Data.end());
    Out.insert(Out.end(), Body.begin(), Body.end());
    AppendBE32(Out, static_cast<uint32_t>(crc32(0, Body.data(), static_cast<uInt>(Body.size()))));
}

}  // namespace

PNGBuilder::PNGBuilder(uint32_t Width, uint32_t Height, int Depth, int ColorType)
    : W(Width), H(Height), Depth(Depth), ColorType(ColorType)
{
}

// Concatenates the entries as given, so the PLTE length is the sum of their sizes: three RGB
// entries give 9 bytes.
void PNGBuilder::Palette(const std::vector<std::vector<uint8_t>>& Entries)
{
    std::vector<uint8_t> D;
    for (const auto& E : Entries) D.insert(D.end(), E.begin(), E.end());
    Chunk("PLTE", D);
}

void PNGBuilder::Rows(const std::vector<std::vector<uint8_t>>& R) { Data = R; }

void PNGBuilder::Chunk(const std::string& Type, const std::vector<uint8_t>& D) { Extra.push_back({Type, D}); }

// Key and value are joined by one zero byte; an empty value leaves the chunk ending with that
// zero.
void PNGBuilder::Text(const std::string& Key, const std::string& Value)
{
    std::vector<uint8_t> D(Key.begin(), Key.end());
    D.push_back(0);
    D.insert(D.end(), Value.begin(), Value.end());
    Chunk("tEXt", D);
}

// Pixel x of the 1-bit rows, spread into Adam7's passes.
std::vector<uint8_t> PNGBuilder::Interlaced() const
{
    static const int Start[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
    static const int Step[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
    std::vector<uint8_t> Raw;
    // Each pass samples columns and rows from its Start offset by its Step. For an 8 x 1 image
    // only passes 1, 2, 4 and 6 have pixels, and row 0xF0 gives pass 6 columns 1, 3, 5 and 7,
    // packed as 0xC0.
    for (int P = 0; P < 7; ++P) {
        for (uint32_t Y = Start[P][1]; Y < H; Y += Step[P][1]) {
            std::vector<uint8_t> Row;
            int Bit = 0;
            for (uint32_t X = Start[P][0]; X < W; X += Step[P][0]) {
                if (Bit % 8 == 0) Row.push_back(0);
                // Source pixel X is bit 7 - X % 8 of byte X / 8; it lands MSB-first at position
                // Bit of the pass's packed row.
                if ((Data[Y][X / 8] >> (7 - X % 8)) & 1) Row.back() |= static_cast<uint8_t>(0x80 >> (Bit % 8));
                ++Bit;
            }
            // A pass row with no columns is left out with no filter byte, as pass 2 is for an
            // image narrower than 5 pixels.
            if (Row.empty()) continue;
            Raw.push_back(0);
            Raw.insert(Raw.end(), Row.begin(), Row.end());
        }
    }
    return Raw;
}

std::vector<uint8_t> PNGBuilder::Build() const
{
    std::vector<uint8_t> Out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> Header;
    AppendBE32(Header, W);
    AppendBE32(Header, H);
    // Depth and colour type, then compression and filter method 0, then the interlace flag.
    Header.insert(Header.end(), {static_cast<uint8_t>(Depth), static_cast<uint8_t>(ColorType), 0, 0,
                                 static_cast<uint8_t>(Adam7 ? 1 : 0)});
    AddChunk(Out, "IHDR", Header);
    // Queued chunks follow IHDR in the order they were added, so a PLTE from Palette precedes a
    // later tRNS.
    for (const auto& [Type, D] : Extra) AddChunk(Out, Type, D);
    std::vector<uint8_t> Raw;
    if (Adam7) {
        Raw = Interlaced();
    } else {
        for (const auto& R : Data) {
            // Filter type 0 before each row leaves the row bytes unchanged in the stream.
            Raw.push_back(0);
            Raw.insert(Raw.end(), R.begin(), R.end());
        }
    }
    // compressBound gives room for the worst case; Packed is then trimmed to the size compress
    // reports back.
    uLongf Size = compressBound(static_cast<uLong>(Raw.size()));
    std::vector<uint8_t> Packed(Size);
    compress(Packed.data(), &Size, Raw.data(), static_cast<uLong>(Raw.size()));
    Packed.resize(Size);
    AddChunk(Out, "IDAT", Packed);
    AddChunk(Out, "IEND", {});
    return Out;
}

void FixChecksums(std::vector<uint8_t>& P, bool WithHeader)
{
    // Offset 8 skips the signature; each chunk needs 12 bytes of length, type and CRC besides its
    // data.
    size_t I = 8;
    while (I + 12 <= P.size()) {
        const size_t L = BE32At(P, I);
        // The loop test keeps this subtraction from wrapping. A length running past the end, such
        // as one changed by a flipped bit, ends the walk and leaves the later chunks untouched.
        if (L > P.size() - I - 12) return;
        // Without WithHeader the chunk at offset 8, normally IHDR, keeps its stored CRC.
        if (!WithHeader && I == 8) {
            I += 12 + L;
            continue;
        }
        const uint32_t C = static_cast<uint32_t>(crc32(0, &P[I + 4], static_cast<uInt>(L + 4)));
        // The CRC is stored big-endian right after the data, at I + 8 + L.
        for (int K = 0; K < 4; ++K) P[I + 8 + L + K] = static_cast<uint8_t>(C >> (24 - 8 * K));
        I += 12 + L;
    }
}

}  // namespace jpegpng
