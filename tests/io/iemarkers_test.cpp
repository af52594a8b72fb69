// The JPEG marker list: sorting for the writer (types, ICC chunk order, EXIF first among
// the APP1 markers) and the list operations the reader and the I/O component use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/iemarkers.h"

namespace {

// Copies the characters of s byte for byte; a std::string built with an explicit length keeps
// embedded zero bytes, which the EXIF and XMP payloads below need.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Builds an APP2 ICC chunk payload: the 12-byte signature with its terminating zero, then the
// sequence number and chunk count bytes, then the payload text, so any chunk built here is at
// least 14 bytes.
std::vector<uint8_t> ICCChunk(uint8_t Sequence, uint8_t Count, const std::string& Payload)
{
    std::vector<uint8_t> d = Bytes(std::string("ICC_PROFILE") + '\0');
    d.push_back(Sequence);
    d.push_back(Count);
    for (char c : Payload) d.push_back(static_cast<uint8_t>(c));
    return d;
}

void Add(TIEMarkerList& L, uint8_t Type, const std::vector<uint8_t>& D)
{
    L.AddMarker(Type, D.data(), static_cast<uint16_t>(D.size()));
}

std::string Describe(const TIEMarkerList& L)
{
    std::string s;
    for (int32_t i = 0; i < L.GetCount(); ++i) {
        char head[8];
        std::snprintf(head, sizeof head, "%02X:", L.GetMarkerType(i));
        s += head;
        const uint8_t* d = L.GetMarkerData(i);
        // Bytes outside printable ASCII show as a dot, so an ICC chunk reads as ICC_PROFILE
        // followed by three dots for the zero, sequence and count bytes.
        for (int32_t k = 0; k < L.GetMarkerLength(i); ++k) s += d[k] >= 0x20 && d[k] < 0x7F ? char(d[k]) : '.';
        s += ' ';
    }
    return s;
}

TEST(MarkerList, SortPutsEXIFFirstAndICCChunksInSequence)
{
    const std::vector<uint8_t> Exif = Bytes(std::string("Exif\0\0II*\0", 10));
    const std::vector<uint8_t> Xmp = Bytes(std::string("http://ns.adobe.com/xap/1.0/\0<x/>", 33));
    TIEMarkerList L;
    // The markers go in out of order, with XMP before EXIF among the APP1 markers and the ICC
    // chunks as 2, 3, 1, so the sort has to reorder both.
    Add(L, 0xE2, ICCChunk(2, 3, "b"));
    Add(L, 0xFE, Bytes("comment"));
    Add(L, 0xE2, ICCChunk(3, 3, "c"));
    Add(L, 0xE1, Xmp);
    Add(L, 0xEE, Bytes("Adobe"));
    Add(L, 0xE2, ICCChunk(1, 3, "a"));
    Add(L, 0xE1, Exif);
    Add(L, 0xE0, Bytes("JFXX"));
    L.SortMarkers();
    EXPECT_EQ(Describe(L), "E0:JFXX E1:Exif..II*. E1:http://ns.adobe.com/xap/1.0/.<x/> E2:ICC_PROFILE...a "
                           "E2:ICC_PROFILE...b E2:ICC_PROFILE...c EE:Adobe FE:comment ");
}

TEST(MarkerList, CompareUsesChunkSequenceOnlyBetweenTwoICCChunks)
{
    TIEMarkerList L;
    Add(L, 0xE2, ICCChunk(5, 9, "x"));
    Add(L, 0xE2, ICCChunk(2, 9, "y"));
    Add(L, 0xE2, Bytes("MPF\0data"));
    Add(L, 0xE2, Bytes(std::string("ICC_PROFILE\0\x07", 13)));  // 13 bytes: too short to count
    Add(L, 0xE1, Bytes("x"));
    // Between two ICC chunks the result is the sequence difference, 5 - 2 = 3, and swapping the
    // arguments flips the sign.
    EXPECT_EQ(L.CompareMarkers(0, 1), 3);
    EXPECT_EQ(L.CompareMarkers(1, 0), -3);
    // An ICC chunk compares equal to a same-type marker that is not a full ICC chunk, whether that
    // one has another signature or is the 13-byte stub.
    EXPECT_EQ(L.CompareMarkers(0, 2), 0);
    EXPECT_EQ(L.CompareMarkers(0, 3), 0);
    // Markers of different types compare by type: 0xE1 against 0xE2 gives -1.
    EXPECT_EQ(L.CompareMarkers(4, 0), -1);
}

TEST(MarkerList, ListOperations)
{
    TIEMarkerList L;
    Add(L, 0xE1, Bytes("one"));
    Add(L, 0xED, Bytes("two"));
    L.AddMarker(0xFE, nullptr, 0);
    EXPECT_EQ(L.IndexOf(0xED), 1);
    EXPECT_EQ(L.IndexOf(0xE5), -1);
    // A marker added with a null pointer and zero length gives back a null data pointer and prints
    // as an empty payload.
    EXPECT_EQ(L.GetMarkerData(2), nullptr);
    L.SetMarker(0, 0xE3, "three", 5);
    L.DeleteMarker(1);
    EXPECT_EQ(Describe(L), "E3:three FE: ");
    L.SwapMarkers(0, 1);
    EXPECT_EQ(Describe(L), "FE: E3:three ");
    TIEMarkerList Copy;
    Add(Copy, 0xE0, Bytes("old"));
    Copy.Assign(&L);
    EXPECT_EQ(Describe(Copy), Describe(L));
    Copy.Assign(nullptr);
    EXPECT_EQ(Copy.GetCount(), 2);
    EXPECT_THROW(L.DeleteMarker(2), std::out_of_range);
}

}  // namespace
