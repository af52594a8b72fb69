/*
 * Content tests that decide a stream's format from bytes peeked at offsets from its current
 * position. Most compare fixed signatures or check that header fields fall in plausible ranges.
 * The TIFF-structured tests (TIFF, camera raw in TIFF, HD Photo) share ReadFirstIFD, which parses
 * the classic TIFF header and its first IFD into tag records, and FindTag, which looks those tags
 * up. IsCameraRawStream reuses the TIFF raw test before its own signatures. The three view-format
 * tests always answer false.
 */
#include "io/iecontenttests.h"

#include <cstring>
#include <vector>

#include "io/iestreampeek.h"
#include "platform/rtl/byteorder.h"
#include "platform/rtl/classes.h"

namespace {

// Words of the peeked head; callers check the head is long enough first.
uint16_t Word16(const std::vector<uint8_t>& B, size_t At, bool Big)
{
    // No bounds check: At plus 2 or 4 bytes must lie inside B.
    return GetOrdered<uint16_t>(B.data() + At, Big ? std::endian::big : std::endian::little);
}

uint32_t Word32(const std::vector<uint8_t>& B, size_t At, bool Big)
{
    return GetOrdered<uint32_t>(B.data() + At, Big ? std::endian::big : std::endian::little);
}

// The tags of the first IFD of a classic TIFF structure at the position (offsets from
// the position); false when the header or the IFD cannot be read.
struct TTiffTag {
    uint16_t Tag, Type;
    uint32_t Count, Value;
};
bool ReadFirstIFD(TStream& Stream, bool& Big, std::vector<TTiffTag>& Tags)
{
    // Bytes left from the current position; every offset below counts from there.
    const int64_t size = Stream.Size() - Stream.Position();
    // The header is 8 bytes, so a structure needs more than that.
    if (size <= 8) return false;
    const auto head = PeekBytes(Stream, 0, 8);
    if (head.size() < 8) return false;
    if (BytesStartWith(head, "II", 2))
        Big = false;
    else if (BytesStartWith(head, "MM", 2))
        Big = true;
    else
        return false;
    // The first IFD offset must land after the header and inside the remaining bytes: offset 8
    // with 100 bytes left passes, offset 4 fails.
    const uint32_t ifd = Word32(head, 4, Big);
    if (ifd >= size || ifd < 8) return false;
    const auto countBytes = PeekBytes(Stream, ifd, 2);
    if (countBytes.size() < 2) return false;
    const uint16_t count = Word16(countBytes, 0, Big);
    // Each entry is 12 bytes: tag at 0, type at 2, count at 4, value at 8; up to 65535 entries are
    // read.
    const auto entries = PeekBytes(Stream, ifd + 2, count * 12);
    if (entries.size() < static_cast<size_t>(count) * 12) return false;
    for (uint16_t i = 0; i < count; ++i) {
        const size_t at = static_cast<size_t>(i) * 12;
        const uint16_t type = Word16(entries, at + 2, Big);
        // A type 3 value is read as the 16-bit word at entry offset 8, any other type as the
        // 32-bit word there; offsets to outside values are not followed.
        const uint32_t value = type == 3 ? Word16(entries, at + 8, Big) : Word32(entries, at + 8, Big);
        Tags.push_back({Word16(entries, at, Big), type, Word32(entries, at + 4, Big), value});
    }
    return true;
}

// Linear search; the first record with the tag wins.
const TTiffTag* FindTag(const std::vector<TTiffTag>& Tags, uint16_t Tag)
{
    for (const auto& t : Tags)
        if (t.Tag == Tag) return &t;
    return nullptr;
}

}  // namespace

bool IsTIFFStream(TStream& Stream)
{
    bool big = false;
    std::vector<TTiffTag> tags;
    if (!ReadFirstIFD(Stream, big, tags)) return false;
    // Only big-endian structures get the extra check of the byte at offset 8.
    if (big) {
        const auto b = PeekBytes(Stream, 8, 1);
        if (!b.empty() && b[0] == 0xBA) return false;
    }
    // Tags 256 and 257 must both be in the first IFD.
    return FindTag(tags, 256) && FindTag(tags, 257);
}

bool IsCameraRawTIFFStream(TStream& Stream)
{
    bool big = false;
    std::vector<TTiffTag> tags;
    if (!ReadFirstIFD(Stream, big, tags)) return false;
    const TTiffTag* dng = FindTag(tags, 50706);
    // Tag 50706 of type 1 with exactly 4 values is enough on its own.
    if (dng && dng->Type == 1 && dng->Count == 4) return true;
    const TTiffTag* photometric = FindTag(tags, 262);
    // Otherwise a single type 3 value of tag 262 equal to 32803 or 34892 is enough.
    if (photometric && photometric->Type == 3 && photometric->Count == 1 &&
        (photometric->Value == 32803 || photometric->Value == 34892))
        return true;
    const TTiffTag* w = FindTag(tags, 256);
    const TTiffTag* h = FindTag(tags, 257);
    // Else tags 330 and 37398 must be present and the values of tags 256 and 257 each below 200:
    // 160 by 120 passes, 200 by 100 fails.
    return FindTag(tags, 330) && FindTag(tags, 37398) && w && h && w->Value < 200 && h->Value < 200;
}

bool IsHDPhotoStream(TStream& Stream)
{
    bool big = false;
    std::vector<TTiffTag> tags;
    // Only little-endian structures qualify, and all five tags below must be present.
    if (!ReadFirstIFD(Stream, big, tags) || big) return false;
    for (uint16_t t : {48256, 48257, 48129, 48320, 48321})
        if (!FindTag(tags, t)) return false;
    return true;
}

bool IsPlainTIFFStream(TStream& Stream)
{
    // The first IFD is read twice, once by each test.
    return IsTIFFStream(Stream) && !IsCameraRawTIFFStream(Stream);
}

bool HasGIFSignature(TStream& Stream)
{
    return BytesStartWith(PeekBytes(Stream, 0, 3), "GIF", 3);
}

bool HasPCXSignature(TStream& Stream)
{
    const auto b = PeekBytes(Stream, 0, 2);
    // Version byte 0 through 5 inclusive.
    return b.size() >= 2 && b[0] == 0x0A && b[1] <= 5;
}

bool IsDICOMStream(TStream& Stream)
{
    // Four bytes at offset 128, after a 128-byte lead.
    const auto b = PeekBytes(Stream, 128, 4);
    return BytesStartWith(b, "DICM", 4);
}

namespace {
// Icon and cursor directory: reserved 0, type, count at least 1, first entry plausible.
bool IsIconDirectory(TStream& Stream, uint16_t Type)
{
    // 22 bytes are a 6-byte header and the first 16-byte entry; that entry's byte count is at 14
    // and its data offset at 18.
    const auto b = PeekBytes(Stream, 0, 22);
    if (b.size() < 22) return false;
    if (Word16(b, 0, false) != 0 || Word16(b, 2, false) != Type) return false;
    const uint16_t count = Word16(b, 4, false);
    const uint32_t bytes = Word32(b, 14, false);
    const uint32_t offset = Word32(b, 18, false);
    // The data offset must lie past the header and every entry: two entries need an offset of at
    // least 6 + 32 = 38.
    return count >= 1 && count <= 256 && bytes > 0 && offset >= 6u + 16u * count;
}
}  // namespace

bool IsICOStream(TStream& Stream)
{
    return IsIconDirectory(Stream, 1);
}
bool IsCURStream(TStream& Stream)
{
    return IsIconDirectory(Stream, 2);
}

bool IsTGAStream(TStream& Stream)
{
    const auto b = PeekBytes(Stream, 0, 18);
    if (b.size() < 18) return false;
    const uint8_t type = b[2], depth = b[16];
    // Type 1–3 or 9–11, a listed depth, byte 1 below 2, and non-zero words at offsets 12 and 14.
    const bool typeOk = (type >= 1 && type <= 3) || (type >= 9 && type <= 11);
    const bool depthOk = depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
    return typeOk && depthOk && b[1] < 2 && Word16(b, 12, false) != 0 && Word16(b, 14, false) != 0;
}

bool IsPXMStream(TStream& Stream)
{
    const auto b = PeekBytes(Stream, 0, 3);
    // "P6\n" passes; "P7 " and "P6x" fail.
    return b.size() == 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6' &&
           (b[2] == ' ' || b[2] == '\n' || b[2] == '\r' || b[2] == '\t' || b[2] == '#');
}

bool IsJP2Stream(TStream& Stream)
{
    // All 12 bytes must match.
    static const uint8_t sig[12] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    const auto b = PeekBytes(Stream, 0, 12);
    return b.size() == 12 && std::memcmp(b.data(), sig, 12) == 0;
}

bool IsJ2KStream(TStream& Stream)
{
    const auto b = PeekBytes(Stream, 0, 4);
    return b.size() == 4 && b[0] == 0xFF && b[1] == 0x4F && b[2] == 0xFF && b[3] == 0x51;
}

bool IsDCXStream(TStream& Stream)
{
    const int64_t size = Stream.Size() - Stream.Position();
    // Peeks the 4-byte magic and up to 1024 32-bit offsets after it.
    const auto b = PeekBytes(Stream, 0, 4 + 4 * 1024);
    if (b.size() < 4 || Word32(b, 0, false) != 987654321u) return false;
    // A zero offset ends the list with success; any offset at or past the remaining size fails;
    // 1024 valid offsets, or none after the magic, also pass.
    for (size_t at = 4; at + 4 <= b.size(); at += 4) {
        const uint32_t offset = Word32(b, at, false);
        if (offset == 0) return true;
        if (offset >= size) return false;
    }
    return true;
}

bool IsWMFStream(TStream& Stream)
{
    const auto b = PeekBytes(Stream, 0, 6);
    if (b.size() < 6) return false;
    if (Word32(b, 0, false) == 0x9AC6CDD7u) return true;  // placeable header
    // Without the placeable key: first word 1 or 2, second word 9, third 0x100 or 0x300.
    return (Word16(b, 0, false) == 1 || Word16(b, 0, false) == 2) && Word16(b, 2, false) == 9 &&
           (Word16(b, 4, false) == 0x100 || Word16(b, 4, false) == 0x300);
}

bool IsEMFStream(TStream& Stream)
{
    const auto b = PeekBytes(Stream, 0, 44);
    // First dword 1 and the text " EMF" at offset 40.
    return b.size() == 44 && Word32(b, 0, false) == 1 && std::memcmp(b.data() + 40, " EMF", 4) == 0;
}

bool IsPSDStream(TStream& Stream)
{
    const auto b = PeekBytes(Stream, 0, 26);
    // "8BPS" with a big-endian version word of 1.
    if (b.size() < 26 || !BytesStartWith(b, "8BPS", 4) || Word16(b, 4, true) != 1) return false;
    const uint16_t channels = Word16(b, 12, true), depth = Word16(b, 22, true), mode = Word16(b, 24, true);
    // Channels 1–24, depth 1–16, mode below 10.
    return channels >= 1 && channels <= 24 && depth >= 1 && depth <= 16 && mode < 10;
}

// The vector-object and layer formats belong to the views, which are not built yet.
bool IsIEVStream(TStream&)
{
    return false;
}
bool IsLayersStream(TStream&)
{
    return false;
}
bool IsLayersAndObjectsStream(TStream&)
{
    return false;
}

bool IsCameraRawStream(TStream& Stream)
{
    // Raw files in a TIFF structure (DNG and the like) are told by their first IFD.
    if (IsCameraRawTIFFStream(Stream)) return true;
    // The remaining signatures need 16 bytes; "HEAPCCDR" is compared at offset 6, the others at
    // the start.
    const auto b = PeekBytes(Stream, 0, 16);
    if (b.size() < 16) return false;
    return BytesStartWith(b, "FUJIFILM", 8) || std::memcmp(b.data() + 6, "HEAPCCDR", 8) == 0 ||
           BytesStartWith(b, "\0MRM", 4) || BytesStartWith(b, "FOVb", 4) || BytesStartWith(b, "IIRO", 4) ||
           BytesStartWith(b, "IIRS", 4) || BytesStartWith(b, "MMOR", 4) || BytesStartWith(b, "IIU\0", 4);
}
