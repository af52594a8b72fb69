#include "platform/rtl/byteorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

static_assert(ByteSwap<uint8_t>(0xA5) == 0xA5);
static_assert(ByteSwap<uint16_t>(0x1234) == 0x3412);
static_assert(ByteSwap<uint32_t>(0x12345678u) == 0x78563412u);
static_assert(ByteSwap<uint64_t>(0x0102030405060708ull) == 0x0807060504030201ull);

constexpr std::endian kLittle = std::endian::little;
constexpr std::endian kBig = std::endian::big;

// The bytes every value of a case is stored as; the high bits are set so that a sign or a
// lost cast would show.
const uint8_t kStored[8] = {0xF1, 0x82, 0x03, 0x74, 0x95, 0x06, 0xA7, 0xE8};

struct Case {
    int Bytes;
    std::endian Order;
    uint64_t Value;  // kStored's first Bytes bytes read in Order
};

const Case kCases[] = {
    {2, kLittle, 0x82F1},
    {2, kBig, 0xF182},
    {4, kLittle, 0x740382F1},
    {4, kBig, 0xF1820374},
    {8, kLittle, 0xE8A70695740382F1},
    {8, kBig, 0xF18203749506A7E8},
};

// Reads with the fixed-order form the case names.
uint64_t GetFixed(const uint8_t* p, int bytes, std::endian order)
{
    const bool le = order == kLittle;
    switch (bytes) {
    case 2: return le ? GetLE16(p) : GetBE16(p);
    case 4: return le ? GetLE32(p) : GetBE32(p);
    default: return le ? GetLE64(p) : GetBE64(p);
    }
}

void PutFixed(uint8_t* p, int bytes, std::endian order, uint64_t v)
{
    const bool le = order == kLittle;
    switch (bytes) {
    case 2: le ? PutLE16(p, uint16_t(v)) : PutBE16(p, uint16_t(v)); break;
    case 4: le ? PutLE32(p, uint32_t(v)) : PutBE32(p, uint32_t(v)); break;
    default: le ? PutLE64(p, v) : PutBE64(p, v); break;
    }
}

uint64_t GetRuntime(const uint8_t* p, int bytes, std::endian order)
{
    switch (bytes) {
    case 2: return Get16(p, order);
    case 4: return Get32(p, order);
    default: return Get64(p, order);
    }
}

void PutRuntime(uint8_t* p, int bytes, std::endian order, uint64_t v)
{
    switch (bytes) {
    case 2: Put16(p, uint16_t(v), order); break;
    case 4: Put32(p, uint32_t(v), order); break;
    default: Put64(p, v, order); break;
    }
}

// A stream that accepts at most Room bytes and then takes no more.
class TShortStream : public TMemoryStream {
public:
    explicit TShortStream(Int64 room) : Room(room) {}
    Integer Write(const void* Buffer, Integer Count) override
    {
        const auto n = static_cast<Integer>(std::min<Int64>(Count, std::max<Int64>(Room - Position(), 0)));
        return TMemoryStream::Write(Buffer, n);
    }
    Int64 Room;
};

}  // namespace

TEST(ByteOrder, EveryWidthAndOrderReadsAndWritesTheStoredBytesAtAnyAlignment)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.Bytes << (c.Order == kLittle ? " little" : " big"));
        // One byte in front, so that the value lies at an odd address.
        uint8_t in[9] = {0};
        std::memcpy(in + 1, kStored, sizeof kStored);
        EXPECT_EQ(GetFixed(in + 1, c.Bytes, c.Order), c.Value);
        EXPECT_EQ(GetRuntime(in + 1, c.Bytes, c.Order), c.Value);

        for (auto put : {PutFixed, PutRuntime}) {
            uint8_t out[10];
            std::memset(out, 0xCC, sizeof out);
            put(out + 1, c.Bytes, c.Order, c.Value);
            EXPECT_EQ(std::memcmp(out + 1, kStored, static_cast<size_t>(c.Bytes)), 0);
            EXPECT_EQ(out[0], 0xCC) << "byte before the value";
            EXPECT_EQ(out[1 + c.Bytes], 0xCC) << "byte after the value";
        }
    }
}

TEST(ByteOrder, SignedValuesComeBackThroughTheirPattern)
{
    uint8_t b[4];
    PutLE32(b, static_cast<uint32_t>(int32_t{-2}));
    EXPECT_EQ(b[0], 0xFE);
    EXPECT_EQ(b[3], 0xFF);
    EXPECT_EQ(static_cast<int32_t>(GetLE32(b)), -2);
    PutBE16(b, static_cast<uint16_t>(int16_t{-32768}));
    EXPECT_EQ(static_cast<int16_t>(GetBE16(b)), -32768);
}

TEST(ByteOrder, CheckedReadsGiveNothingForValuesNotWhollyInside)
{
    const std::vector<uint8_t> six = {1, 2, 3, 4, 5, 6};
    constexpr size_t kHuge = std::numeric_limits<size_t>::max();
    struct Probe {
        size_t Offset;
        int Bytes;
        bool Present;
    };
    const Probe probes[] = {
        {0, 2, true},      {4, 2, true}, {5, 2, false}, {6, 2, false},         {7, 2, false},
        {kHuge, 2, false}, {2, 4, true}, {3, 4, false}, {kHuge - 1, 4, false}, {0, 8, false},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << "offset " << p.Offset << ", " << p.Bytes << " bytes");
        const bool present = p.Bytes == 2   ? TryGet16(six, p.Offset, kBig).has_value()
                             : p.Bytes == 4 ? TryGet32(six, p.Offset, kBig).has_value()
                                            : TryGet64(six, p.Offset, kBig).has_value();
        EXPECT_EQ(present, p.Present);
    }
    EXPECT_EQ(TryGet16(six, 4, kBig), uint16_t{0x0506});
    EXPECT_EQ(TryGet32(six, 2, kLittle), uint32_t{0x06050403});
    EXPECT_FALSE(TryGet16({}, 0, kLittle).has_value());
}

TEST(ByteOrder, StreamValuesRoundTripInTheirStoredOrder)
{
    TMemoryStream s;
    WriteLE16(s, 0x0102);
    WriteBE16(s, 0x0304);
    WriteLE32(s, 0x05060708);
    WriteBE32(s, 0x090A0B0C);
    WriteLE64(s, 0x1112131415161718);
    WriteBE64(s, 0x2122232425262728);
    const uint8_t expected[] = {0x02, 0x01, 0x03, 0x04, 0x08, 0x07, 0x06, 0x05, 0x09, 0x0A, 0x0B, 0x0C, 0x18, 0x17,
                                0x16, 0x15, 0x14, 0x13, 0x12, 0x11, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28};
    ASSERT_EQ(s.Size(), Int64(sizeof expected));
    EXPECT_EQ(std::memcmp(s.Memory(), expected, sizeof expected), 0);

    s.SetPosition(0);
    uint16_t a = 0, b = 0;
    uint32_t c = 0, d = 0;
    uint64_t e = 0, f = 0;
    EXPECT_TRUE(ReadLE16(s, a) && ReadBE16(s, b) && ReadLE32(s, c) && ReadBE32(s, d) && ReadLE64(s, e) &&
                ReadBE64(s, f));
    EXPECT_EQ(a, 0x0102);
    EXPECT_EQ(b, 0x0304);
    EXPECT_EQ(c, 0x05060708u);
    EXPECT_EQ(d, 0x090A0B0Cu);
    EXPECT_EQ(e, 0x1112131415161718u);
    EXPECT_EQ(f, 0x2122232425262728u);
}

TEST(ByteOrder, AStreamEndingInsideAValueLeavesItUnread)
{
    TMemoryStream s;
    s.Write("\x01\x02\x03", 3);
    s.SetPosition(0);
    uint32_t v = 77;
    EXPECT_FALSE(ReadBE32(s, v));
    EXPECT_EQ(v, 77u);
    uint16_t w = 5;
    EXPECT_FALSE(ReadLE16(s, w)) << "nothing is left after the short read";
    EXPECT_EQ(w, 5);
}

TEST(ByteOrder, AStreamTakingFewerBytesRaises)
{
    TShortStream s(3);
    EXPECT_THROW(WriteLE32(s, 1), EWriteError);
    TShortStream roomy(4);
    EXPECT_NO_THROW(WriteBE32(roomy, 0xDEADBEEF));
    EXPECT_EQ(roomy.Size(), 4);
}

TEST(ByteOrder, NativeValuesAtOddAddresses)
{
    uint8_t buffer[16] = {};
    StoreNative(buffer + 1, 1.25f);
    StoreNative<uint16_t>(buffer + 7, 0xBEEF);
    float f = 0;
    std::memcpy(&f, buffer + 1, sizeof f);
    EXPECT_EQ(f, 1.25f);
    EXPECT_EQ(LoadNative<float>(buffer + 1), 1.25f);
    EXPECT_EQ(LoadNative<uint16_t>(buffer + 7), 0xBEEF);
    EXPECT_EQ(LoadNative<uint16_t>(buffer + 7), Get16(buffer + 7, std::endian::native));
}
