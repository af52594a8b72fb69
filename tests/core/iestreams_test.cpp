/*
 * Covers the stream classes: a read-only wrapper that fills fixed-size blocks from a source and
 * serves reads and in-block seeks from them, a read-only view of a caller's memory, a null stream
 * that only counts bytes, and routines for checked writes, copying, length-prefixed strings and
 * file streams opened by UTF-8 name. TCountingStream records how many fills reach the source.
 */
#include "core/iestreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "tests/support/support.h"

namespace {
// A memory source that counts the reads reaching it (one per buffer fill).
class TCountingStream : public TMemoryStream {
public:
    explicit TCountingStream(Integer Size) {
        for (Integer I = 0; I < Size; ++I) {
            const Byte B = static_cast<Byte>(I);
            Write(&B, 1);
        }
        SetPosition(0);
    }
    Integer Read(void* Buffer, Integer Count) override {
        ++Reads;
        return TMemoryStream::Read(Buffer, Count);
    }
    int Reads = 0;
};
}  // namespace

TEST(BufferedReadStream, ByteReadsCrossBlocksWithOneFillPerBlock) {
    TCountingStream Src(10);
    // The constructor already fills the first 4-byte block. Ten bytes then need fills at offsets
    // 0, 4 and 8.
    TIEBufferedReadStream S(&Src, 4, false);
    EXPECT_EQ(Src.Reads, 1);
    for (int I = 0; I < 10; ++I) {
        Byte B = 0xEE;
        ASSERT_EQ(S.Read(&B, 1), 1);
        EXPECT_EQ(B, I);
    }
    EXPECT_EQ(Src.Reads, 3);  // two fills after the first
    Byte B;
    EXPECT_EQ(S.Read(&B, 1), 0);
    EXPECT_EQ(S.Position(), 10);
}

TEST(BufferedReadStream, BlockReadsAreClippedToTheSource) {
    TCountingStream Src(10);
    TIEBufferedReadStream S(&Src, 4, false);
    Byte Buf[20];
    std::memset(Buf, 0xEE, sizeof Buf);
    // Asking for 20 of 10 bytes returns 10, and zero or negative counts return 0.
    EXPECT_EQ(S.Read(Buf, 20), 10);
    for (int I = 0; I < 10; ++I) EXPECT_EQ(Buf[I], I);
    EXPECT_EQ(Buf[10], 0xEE);  // nothing written beyond what was read
    EXPECT_EQ(S.Read(Buf, 5), 0);
    EXPECT_EQ(S.Read(Buf, 0), 0);
    EXPECT_EQ(S.Read(Buf, -3), 0);
    S.SetPosition(3);
    EXPECT_EQ(S.Read(Buf, 6), 6);
    EXPECT_EQ(Buf[0], 3);
    EXPECT_EQ(Buf[5], 8);
}

TEST(BufferedReadStream, SeeksInsideTheBufferCostNoSourceAccess) {
    TCountingStream Src(10);
    TIEBufferedReadStream S(&Src, 4, false);
    Byte Buf[3];
    S.Read(Buf, 3);
    // A target inside the current block (bytes 0..3) only moves BufferIndex. Position 9 lies
    // outside it and costs one fill.
    EXPECT_EQ(S.Seek(Int64(2), soBeginning), 2);
    EXPECT_EQ(Src.Reads, 1);
    EXPECT_EQ(S.BufferIndex, 2);
    Byte B;
    S.Read(&B, 1);
    EXPECT_EQ(B, 2);
    EXPECT_EQ(S.Seek(Int64(9), soBeginning), 9);
    EXPECT_EQ(Src.Reads, 2);
    S.Read(&B, 1);
    EXPECT_EQ(B, 9);
    EXPECT_EQ(S.Seek(Int64(-3), soCurrent), 7);
    S.Read(&B, 1);
    EXPECT_EQ(B, 7);
}

TEST(BufferedReadStream, SeekOriginsClampToTheSourceEnds) {
    TCountingStream Src(10);
    TIEBufferedReadStream S(&Src, 4, false);
    struct Case {
        Int64 Offset;
        TSeekOrigin Origin;
        Int64 Expected;
    };
    // Every result is clamped to 0..10, and the extreme offsets must not overflow: INT64_MAX from
    // position 0 gives 10, and INT64_MIN from the end gives 0.
    const Case Cases[] = {{-4, soEnd, 6},  {0, soEnd, 10},         {5, soEnd, 10},      {-100, soBeginning, 0},
                          {3, soBeginning, 3}, {100, soCurrent, 10}, {-20, soCurrent, 0}, {INT64_MAX, soCurrent, 10},
                          {INT64_MIN, soEnd, 0}};
    for (const Case& C : Cases) EXPECT_EQ(S.Seek(C.Offset, C.Origin), C.Expected) << C.Offset << " " << int(C.Origin);
    S.Seek(Int64(4), soBeginning);
    // An unrecognised origin returns the current position unchanged.
    EXPECT_EQ(S.Seek(Int64(1), static_cast<TSeekOrigin>(9)), 4);  // an unknown origin stays put
    S.Seek(Int64(0), soEnd);
    Byte B;
    EXPECT_EQ(S.Read(&B, 1), 0);
    EXPECT_EQ(S.Size(), 10);
    EXPECT_THROW(S.Write(&B, 1), Exception);
}

TEST(BufferedReadStream, RelativeStreamsCountFromTheSourcePosition) {
    TCountingStream Src(1000);
    Src.SetPosition(100);
    // Position 0 maps to the source's position at construction, 100. Size is therefore 1000 - 100
    // = 900, and position 899 reads source byte 999.
    TIEBufferedReadStream S(&Src, 64, true);
    EXPECT_EQ(S.Size(), 900);
    EXPECT_EQ(S.Position(), 0);
    Byte B;
    S.Read(&B, 1);
    EXPECT_EQ(B, 100);
    S.Seek(Int64(-1), soEnd);
    EXPECT_EQ(S.Position(), 899);
    S.Read(&B, 1);
    EXPECT_EQ(B, static_cast<Byte>(999));
    // Seeking before the relative origin stops at the source's start.
    EXPECT_EQ(S.Seek(Int64(-150), soBeginning), -100);
}

TEST(BufferedReadStream, ReadBufferRaisesAtTheEnd) {
    TCountingStream Src(5);
    TIEBufferedReadStream S(&Src, 2, false);
    Byte Buf[8];
    S.ReadBuffer(Buf, 4);
    // With 1 byte left, asking for 2 raises EReadError instead of returning a short count.
    EXPECT_THROW(S.ReadBuffer(Buf, 2), EReadError);
}

TEST(MemStream, ReadsTheCallersBlockAndRefusesWrites) {
    const char Block[] = "abcdef";
    // Reads come from the caller's block in place, writes return 0, and SetSize leaves the size at
    // 6. A null block gives size 0 whatever length is passed.
    TIEMemStream S(Block, 6);
    char Buf[10] = {};
    EXPECT_EQ(S.Write("zz", 2), 0);
    S.SetSize(100);
    EXPECT_EQ(S.Size(), 6);
    EXPECT_EQ(S.Seek(Int64(-2), soEnd), 4);
    EXPECT_EQ(S.Read(Buf, 10), 2);
    EXPECT_STREQ(Buf, "ef");
    EXPECT_STREQ(Block, "abcdef");
    S.SetPosition(50);
    EXPECT_EQ(S.Read(Buf, 1), 0);
    TIEMemStream Empty(nullptr, 10);
    EXPECT_EQ(Empty.Size(), 0);
    EXPECT_EQ(Empty.Read(Buf, 1), 0);
}

TEST(NulStream, CountsWithoutStoringAndKeepsTheHighestPosition) {
    TNulStream S;
    Byte Untouched[10];
    std::memset(Untouched, 0x5A, sizeof Untouched);
    // Nothing is stored. Size is the highest position reached, so rewinding and writing 4 bytes
    // leaves Size at 10 with the position at 4.
    EXPECT_EQ(S.Write(Untouched, 10), 10);
    S.Seek(0, soFromBeginning);
    S.Write(Untouched, 4);
    EXPECT_EQ(S.Size(), 10);
    EXPECT_EQ(S.Position(), 4);
    EXPECT_EQ(S.Seek(-3, soFromEnd), 7);
    EXPECT_EQ(S.MaxPosition, 10);
    EXPECT_EQ(S.Read(Untouched, 5), 5);  // reading counts as well
    EXPECT_EQ(S.Size(), 12);
    EXPECT_EQ(Untouched[0], 0x5A);
    // Seeking past the end is not clamped: 12 + 20 = 32 raises MaxPosition. Origin 3 is not
    // recognised and leaves the position at 32.
    EXPECT_EQ(S.Seek(Int64(20), soCurrent), 32);
    EXPECT_EQ(S.MaxPosition, 32);
    EXPECT_EQ(S.Seek(Int64(5), static_cast<TSeekOrigin>(3)), 32);
}

TEST(StreamRoutines, WriteStreamCheckedOnlyEverSetsTheFlag) {
    TIEMemStream Full(nullptr, 0);  // accepts nothing
    TMemoryStream Ok;
    bool Failed = false;
    // The flag is only ever set: a short write to the empty block sets it, and a later good write
    // does not clear it.
    WriteStreamChecked(Ok, Failed, "abc", 3);
    EXPECT_FALSE(Failed);
    WriteStreamChecked(Full, Failed, "abc", 3);
    EXPECT_TRUE(Failed);
    WriteStreamChecked(Ok, Failed, "abc", 3);
    EXPECT_TRUE(Failed);
}

TEST(StreamRoutines, CopyStreamDataCountsAndClips) {
    TCountingStream Src(300000);  // more than one copy buffer
    Src.SetPosition(123);
    TMemoryStream Dst;
    // A count of 0 copies the whole source from its start, ignoring position 123. A count of 50
    // from 299990 is clipped to the 10 bytes left, a negative count copies nothing, and a
    // destination that takes nothing raises EWriteError.
    EXPECT_EQ(CopyStreamData(Dst, Src, 0), 300000);
    ASSERT_EQ(Dst.Size(), 300000);
    EXPECT_EQ(static_cast<Byte*>(Dst.Memory())[299999], static_cast<Byte>(299999));
    Src.SetPosition(299990);
    TMemoryStream Rest;
    EXPECT_EQ(CopyStreamData(Rest, Src, 50), 10);
    EXPECT_EQ(Rest.Size(), 10);
    EXPECT_EQ(CopyStreamData(Rest, Src, -5), 0);
    TIEMemStream Full(nullptr, 0);
    Src.SetPosition(0);
    EXPECT_THROW(CopyStreamData(Full, Src, 10), EWriteError);
}

TEST(StreamRoutines, StringsWithLengthRoundTrip) {
    TMemoryStream M;
    // Each string is written as a 4-byte little-endian length followed by the raw bytes, so the
    // empty string is four zero bytes. Embedded NULs and a 70000-byte string both round-trip.
    WriteStringWithLength(M, "");
    ASSERT_EQ(M.Size(), 4);
    EXPECT_EQ(std::memcmp(M.Memory(), "\0\0\0\0", 4), 0);
    const std::string Texts[] = {"x", std::string("a\0b", 3), std::string(70000, 'q'), "caf\xC3\xA9"};
    for (const std::string& T : Texts) WriteStringWithLength(M, T);
    EXPECT_EQ(static_cast<Byte*>(M.Memory())[4], 1);  // little-endian length
    M.SetPosition(0);
    std::string S = "junk";
    EXPECT_TRUE(ReadStringWithLength(M, S));
    EXPECT_EQ(S, "");
    for (const std::string& T : Texts) {
        EXPECT_TRUE(ReadStringWithLength(M, S));
        EXPECT_EQ(S, T);
    }
    // At the end of the stream the read fails and leaves S empty.
    EXPECT_FALSE(ReadStringWithLength(M, S));
    EXPECT_EQ(S, "");
}

TEST(StreamRoutines, DamagedLengthsGiveShortStringsWithoutHugeAllocations) {
    struct Case {
        std::vector<Byte> Bytes;
        std::string Expected;
    };
    const Case Cases[] = {
        {{0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'}, "ab"},  // 2 GiB announced, two bytes present
        {{0x00, 0x00, 0x00, 0x80, 'a'}, ""},         // negative length
        {{0x05, 0x00}, ""},                          // cut inside the length
        {{0x03, 0x00, 0x00, 0x00, 'x', 'y'}, "xy"},
    };
    // A damaged length fails the read. The bytes present, up to the stated length, are kept, and a
    // negative or cut-off length gives an empty string.
    for (const Case& C : Cases) {
        TIEMemStream M(C.Bytes.data(), static_cast<Integer>(C.Bytes.size()));
        std::string S = "junk";
        EXPECT_FALSE(ReadStringWithLength(M, S));
        EXPECT_EQ(S, C.Expected);
    }
}

TEST(WideFileStream, CreatesOpensAndReportsFailures) {
    testsupport::TempDir Dir;
    const std::string Name = Dir.file("\xE5\x9B\xBE\xE7\x89\x87.jpg");  // a name outside any 8-bit code page
    {
        // Mode 0xFFFF creates the file and mode 0x20 opens it for reading, where Write returns 0.
        // fmOpenReadWrite with fmShareExclusive allows appending.
        TIEWideFileStream F(Name, 0xFFFF);
        F.WriteBuffer("data", 4);
    }
    {
        TIEWideFileStream F(Name, 0x20);
        char Buf[4];
        F.ReadBuffer(Buf, 4);
        EXPECT_EQ(std::string(Buf, 4), "data");
        EXPECT_EQ(F.Write("x", 1), 0);
    }
    {
        TIEWideFileStream F(Name, fmOpenReadWrite | fmShareExclusive);
        F.Seek(Int64(0), soEnd);
        F.WriteBuffer("!", 1);
        EXPECT_EQ(F.Size(), 5);
    }
    const std::string Missing = Dir.file("missing.tif");
    // A missing file raises EFOpenError, and its message starts with the quoted name. Modes 0x0003
    // and 0x0050 are refused on an existing file, and a missing directory raises EFCreateError.
    try {
        TIEWideFileStream F(Missing, 0x20);
        FAIL();
    } catch (const EFOpenError& E) {
        EXPECT_EQ(E.Message().rfind("Cannot open file \"" + Missing + "\". ", 0), 0u) << E.Message();
    }
    EXPECT_THROW(TIEWideFileStream(Name, 0x0003), EFOpenError);
    EXPECT_THROW(TIEWideFileStream(Name, 0x0050), EFOpenError);
    EXPECT_THROW(TIEWideFileStream(Dir.file("none/x.pdf"), 0xFFFF), EFCreateError);
}
