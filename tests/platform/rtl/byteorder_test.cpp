/*
 * Tests the byte-order helpers: compile-time byte swaps, reads and writes on raw buffers with the
 * order fixed or given at run time, bounds-checked reads from a byte vector, stream reads and
 * writes with their failure cases, and native-order loads and stores. One table of stored bytes
 * and expected values drives the widest test. A templated helper checks that reading those bytes
 * gives the value, and that writing the value gives back exactly those bytes without touching the
 * bytes on either side.
 */
#include "platform/rtl/byteorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// These checks run at compile time, so ByteSwap must stay constexpr for the file to build; a
// single byte swaps to itself.
static_assert(ByteSwap<uint8_t>(0xA5) == 0xA5);
static_assert(ByteSwap<uint16_t>(0x1234) == 0x3412);
static_assert(ByteSwap<uint32_t>(0x12345678u) == 0x78563412u);
static_assert(ByteSwap<uint64_t>(0x0102030405060708ull) == 0x0807060504030201ull);

constexpr std::endian kLittle = std::endian::little;
constexpr std::endian kBig = std::endian::big;

// The bytes every value of a case is stored as; the high bits are set so that a sign or a
// lost cast would show.
const uint8_t kStored[8] = {0xF1, 0x82, 0x03, 0x74, 0x95, 0x06, 0xA7, 0xE8};

// One width and byte order; ExpectEveryForm casts Value down to the type of that width.
struct Case {
    int Bytes;
    std::endian Order;
    uint64_t Value;  // kStored's first Bytes bytes read in Order
};

// Example: the first two stored bytes F1 82 read little-endian give 0x82F1 and read big-endian
// give 0xF182. Each width appears once per order.
const Case kCases[] = {
    {2, kLittle, 0x82F1},
    {2, kBig, 0xF182},
    {4, kLittle, 0x740382F1},
    {4, kBig, 0xF1820374},
    {8, kLittle, 0xE8A70695740382F1},
    {8, kBig, 0xF18203749506A7E8},
};

// A case read and written through the fixed-order and the run-time-order forms, the
// value one byte into the buffer so that it lies at an odd address.
template <typename T>
void ExpectEveryForm(const Case& c)
{
    // For a narrower T the cast keeps only the low bytes of the 64-bit table value.
    const auto value = static_cast<T>(c.Value);
    // Byte 0 is padding, so the value starts one byte into the array; for widths under 8 only the
    // first sizeof(T) stored bytes are read.
    uint8_t in[9] = {0};
    std::memcpy(in + 1, kStored, sizeof kStored);
    EXPECT_EQ(c.Order == kLittle ? GetLE<T>(in + 1) : GetBE<T>(in + 1), value);
    EXPECT_EQ(GetOrdered<T>(in + 1, c.Order), value);

    // The write runs twice: once through PutLE or PutBE, picked by the case's order, and once
    // through PutOrdered, which takes the order as an argument.
    for (const bool fixed : {true, false}) {
        uint8_t out[10];
        // The 0xCC fill acts as a sentinel, so a write that spills before or after the value's
        // bytes fails the two checks below.
        std::memset(out, 0xCC, sizeof out);
        if (!fixed)
            PutOrdered(out + 1, value, c.Order);
        else if (c.Order == kLittle)
            PutLE<T>(out + 1, value);
        else
            PutBE<T>(out + 1, value);
        // Only sizeof(T) bytes are compared, and the message names the form that failed.
        EXPECT_EQ(std::memcmp(out + 1, kStored, sizeof(T)), 0) << (fixed ? "fixed" : "run-time") << " order";
        EXPECT_EQ(out[0], 0xCC) << "byte before the value";
        EXPECT_EQ(out[1 + sizeof(T)], 0xCC) << "byte after the value";
    }
}

// A stream that accepts at most Room bytes and then takes no more.
class TShortStream : public TMemoryStream {
public:
    // Room limits the stream position, not the bytes per call.
    explicit TShortStream(Int64 room) : Room(room) {}
    Integer Write(const void* Buffer, Integer Count) override
    {
        // Count is clipped to what is left below Room, never below zero. Example: Room 3 at
        // position 0 with Count 4 writes and returns 3, a short write; once the position reaches
        // Room every later write passes 0.
        const auto n = static_cast<Integer>(std::min<Int64>(Count, std::max<Int64>(Room - Position(), 0)));
        return TMemoryStream::Write(Buffer, n);
    }
    Int64 Room;
};

}  // namespace

TEST(ByteOrder, EveryWidthAndOrderReadsAndWritesTheStoredBytesAtAnyAlignment)
{
    // The trace labels any failure with the case's width and order.
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.Bytes << (c.Order == kLittle ? " little" : " big"));
        // The width picks the unsigned type; every width other than 2 and 4 in the table is 8.
        switch (c.Bytes) {
        case 2: ExpectEveryForm<uint16_t>(c); break;
        case 4: ExpectEveryForm<uint32_t>(c); break;
        default: ExpectEveryForm<uint64_t>(c); break;
        }
    }
}

TEST(ByteOrder, SignedValuesComeBackThroughTheirPattern)
{
    uint8_t b[4];
    // -2 as a 32-bit pattern is 0xFFFFFFFE, so little-endian order puts 0xFE first and 0xFF last.
    PutLE<uint32_t>(b, static_cast<uint32_t>(int32_t{-2}));
    EXPECT_EQ(b[0], 0xFE);
    EXPECT_EQ(b[3], 0xFF);
    EXPECT_EQ(static_cast<int32_t>(GetLE<uint32_t>(b)), -2);
    // -32768 is the pattern 0x8000, the sign bit alone, and must survive the round trip.
    PutBE<uint16_t>(b, static_cast<uint16_t>(int16_t{-32768}));
    EXPECT_EQ(static_cast<int16_t>(GetBE<uint16_t>(b)), -32768);
}

TEST(ByteOrder, CheckedReadsGiveNothingForValuesNotWhollyInside)
{
    const std::vector<uint8_t> six = {1, 2, 3, 4, 5, 6};
    // The kHuge offsets check that offset plus width is not allowed to wrap around: kHuge plus 2
    // would wrap to 1, which lies inside six bytes.
    constexpr size_t kHuge = std::numeric_limits<size_t>::max();
    struct Probe {
        size_t Offset;
        int Bytes;
        bool Present;
    };
    // With six bytes, offset 4 and 2 bytes end exactly at the end and are present, while offset 5
    // runs one past; offset 2 and 4 bytes fit, and 8 bytes never fit.
    const Probe probes[] = {
        {0, 2, true},      {4, 2, true}, {5, 2, false}, {6, 2, false},         {7, 2, false},
        {kHuge, 2, false}, {2, 4, true}, {3, 4, false}, {kHuge - 1, 4, false}, {0, 8, false},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << "offset " << p.Offset << ", " << p.Bytes << " bytes");
        const bool present = p.Bytes == 2   ? TryGetOrdered<uint16_t>(six, p.Offset, kBig).has_value()
                             : p.Bytes == 4 ? TryGetOrdered<uint32_t>(six, p.Offset, kBig).has_value()
                                            : TryGetOrdered<uint64_t>(six, p.Offset, kBig).has_value();
        EXPECT_EQ(present, p.Present);
    }
    // The optional compares directly with a value: bytes 5 6 big-endian give 0x0506, and bytes 3
    // to 6 little-endian give 0x06050403.
    EXPECT_EQ(TryGetOrdered<uint16_t>(six, 4, kBig), uint16_t{0x0506});
    EXPECT_EQ(TryGetOrdered<uint32_t>(six, 2, kLittle), uint32_t{0x06050403});
    // An empty vector has no value at any offset.
    EXPECT_FALSE(TryGetOrdered<uint16_t>({}, 0, kLittle).has_value());
}

TEST(ByteOrder, StreamValuesRoundTripInTheirStoredOrder)
{
    TMemoryStream s;
    WriteOrdered<uint16_t>(s, 0x0102, kLittle);
    WriteOrdered<uint16_t>(s, 0x0304, kBig);
    WriteOrdered<uint32_t>(s, 0x05060708, kLittle);
    WriteOrdered<uint32_t>(s, 0x090A0B0C, kBig);
    WriteOrdered<uint64_t>(s, 0x1112131415161718, kLittle);
    WriteOrdered<uint64_t>(s, 0x2122232425262728, kBig);
    // Each value's bytes appear in its own order, back to back with no padding: 2+2+4+4+8+8 gives
    // 28 bytes.
    const uint8_t expected[] = {0x02, 0x01, 0x03, 0x04, 0x08, 0x07, 0x06, 0x05, 0x09, 0x0A, 0x0B, 0x0C, 0x18, 0x17,
                                0x16, 0x15, 0x14, 0x13, 0x12, 0x11, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28};
    ASSERT_EQ(s.Size(), Int64(sizeof expected));
    EXPECT_EQ(std::memcmp(s.Memory(), expected, sizeof expected), 0);

    // The reads start again from the beginning and must use the same widths and orders as the
    // writes; ReadOrdered takes its type from the variable.
    s.SetPosition(0);
    uint16_t a = 0, b = 0;
    uint32_t c = 0, d = 0;
    uint64_t e = 0, f = 0;
    // The chain stops at the first failed read.
    EXPECT_TRUE(ReadOrdered(s, a, kLittle) && ReadOrdered(s, b, kBig) && ReadOrdered(s, c, kLittle) &&
                ReadOrdered(s, d, kBig) && ReadOrdered(s, e, kLittle) && ReadOrdered(s, f, kBig));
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
    // Three bytes are one short of a 32-bit value.
    s.Write("\x01\x02\x03", 3);
    s.SetPosition(0);
    uint32_t v = 77;
    EXPECT_FALSE(ReadOrdered(s, v, kBig));
    // The failed read returns false and leaves the target unchanged.
    EXPECT_EQ(v, 77u);
    uint16_t w = 5;
    // A 2-byte read would fit in the three bytes, yet it fails too, so the failed 4-byte read has
    // already moved the position.
    EXPECT_FALSE(ReadOrdered(s, w, kLittle)) << "nothing is left after the short read";
    EXPECT_EQ(w, 5);
}

TEST(ByteOrder, AStreamTakingFewerBytesRaises)
{
    // A Room of 3 accepts only three of the four bytes, and WriteOrdered turns that short write
    // into EWriteError.
    TShortStream s(3);
    EXPECT_THROW(WriteOrdered<uint32_t>(s, 1, kLittle), EWriteError);
    TShortStream roomy(4);
    EXPECT_NO_THROW(WriteOrdered<uint32_t>(roomy, 0xDEADBEEF, kBig));
    EXPECT_EQ(roomy.Size(), 4);
}

TEST(ByteOrder, NativeValuesAtOddAddresses)
{
    uint8_t buffer[16] = {};
    StoreNative(buffer + 1, 1.25f);
    StoreNative<uint16_t>(buffer + 7, 0xBEEF);
    float f = 0;
    // Copying the bytes into a float by hand shows that StoreNative stored the float's native
    // representation.
    std::memcpy(&f, buffer + 1, sizeof f);
    EXPECT_EQ(f, 1.25f);
    EXPECT_EQ(LoadNative<float>(buffer + 1), 1.25f);
    EXPECT_EQ(LoadNative<uint16_t>(buffer + 7), 0xBEEF);
    // A native load equals an ordered read with std::endian::native.
    EXPECT_EQ(LoadNative<uint16_t>(buffer + 7), GetOrdered<uint16_t>(buffer + 7, std::endian::native));
}
