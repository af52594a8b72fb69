/*
 * Tests TMemoryStream reads, writes, seeks and sizing, zero-filled gaps, growth, buffer transfers
 * that raise on a shortfall, and CopyFrom, then TFileStream creation, truncation, read-only access
 * and open failures with their messages.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/rtl/classes.h"
#include "platform/rtl/files.h"
#include "tests/support/support.h"

namespace {
std::string ReadAll(TStream& S) {
    // ReadAll reads from the current position to the end and keeps only as many bytes as Read
    // reports.
    std::string R(static_cast<size_t>(S.Size() - S.Position()), '\0');
    R.resize(static_cast<size_t>(S.Read(R.data(), static_cast<Integer>(R.size()))));
    return R;
}
}  // namespace

TEST(MemoryStream, ReadWriteSeekAndSize) {
    TMemoryStream M;
    EXPECT_EQ(M.Write("hello", 5), 5);
    EXPECT_EQ(M.Size(), 5);
    EXPECT_EQ(M.Position(), 5);
    // Seek returns the new position: 5 - 2 gives 3.
    EXPECT_EQ(M.Seek(Int64(-2), soEnd), 3);
    char Buf[8] = {};
    EXPECT_EQ(M.Read(Buf, 8), 2);  // a read past the end delivers what is left
    EXPECT_STREQ(Buf, "lo");
    EXPECT_EQ(M.Read(Buf, 8), 0);
    M.Seek(1, soFromBeginning);  // the Word origin
    EXPECT_EQ(M.Position(), 1);
    M.Seek(Int64(2), soCurrent);
    EXPECT_EQ(M.Position(), 3);
    // SetPosition accepts a negative position, but reads and writes there move nothing.
    M.SetPosition(-5);
    EXPECT_EQ(M.Read(Buf, 1), 0);  // no read before the block
    EXPECT_EQ(M.Write("x", 1), 0);
}

TEST(MemoryStream, WritingPastTheEndZeroFillsTheGapAndSetSizeKeepsContent) {
    TMemoryStream M;
    // A position past the end is allowed, and the next write zero-fills the gap.
    M.SetPosition(4);
    M.Write("ab", 2);
    ASSERT_EQ(M.Size(), 6);
    EXPECT_EQ(std::memcmp(M.Memory(), "\0\0\0\0ab", 6), 0);
    // Shrinking the size pulls the position back to the new end.
    M.SetSize(3);
    EXPECT_EQ(M.Position(), 3);  // the position follows a shrinking end
    // Growing again zero-fills, so "ab", cut off by the shrink, does not come back.
    M.SetSize(5);
    EXPECT_EQ(std::memcmp(M.Memory(), "\0\0\0\0\0", 5), 0);
    EXPECT_THROW(M.SetSize(-1), EStreamError);
    M.Seek(Int64(0), soEnd);
    // 100000 one-byte writes after the 5 bytes give 100005, with capacity at least the size.
    for (int I = 0; I < 100000; ++I) M.Write("z", 1);
    EXPECT_EQ(M.Size(), 100005);
    EXPECT_GE(M.Capacity(), M.Size());
    M.Clear();
    EXPECT_EQ(M.Size(), 0);
    // Clear empties the stream and releases its block.
    EXPECT_EQ(M.Memory(), nullptr);
}

TEST(MemoryStream, ReadBufferAndWriteBufferRaiseOnShortTransfers) {
    TMemoryStream M;
    M.WriteBuffer("abc", 3);
    M.SetPosition(1);
    char Buf[4];
    // From position 1 only two bytes remain, and ReadBuffer needs three.
    EXPECT_THROW(M.ReadBuffer(Buf, 3), EReadError);
    M.SetPosition(0);
    M.ReadBuffer(Buf, 3);
    EXPECT_EQ(std::string(Buf, 3), "abc");
    M.ReadBuffer(Buf, 0);  // nothing asked, nothing raised
}

TEST(MemoryStream, CopyFromWholeSourceOrCount) {
    TMemoryStream Src, Dst;
    Src.WriteBuffer("0123456789", 10);
    Src.SetPosition(7);
    // A count of 0 copies the whole source from its start, whatever its position.
    EXPECT_EQ(Dst.CopyFrom(Src, 0), 10);  // 0 copies all from the start
    Dst.SetPosition(0);
    EXPECT_EQ(ReadAll(Dst), "0123456789");
    Src.SetPosition(2);
    TMemoryStream Part;
    EXPECT_EQ(Part.CopyFrom(Src, 3), 3);
    Part.SetPosition(0);
    EXPECT_EQ(ReadAll(Part), "234");
    Src.SetPosition(8);
    // From position 8 only two bytes remain of the five asked for.
    EXPECT_THROW(Part.CopyFrom(Src, 5), EReadError);
}

TEST(FileStream, CreateWriteReopenAndRead) {
    testsupport::TempDir Dir;
    const std::string Name = Dir.file("a.bin");
    {
        TFileStream F(Name, fmCreate);
        F.WriteBuffer("hello world", 11);
        EXPECT_EQ(F.Size(), 11);
        // SetSize shrinks the file on disk, and the position follows the new end.
        F.SetSize(5);
        EXPECT_EQ(F.Size(), 5);
        EXPECT_EQ(F.Position(), 5);
    }
    {
        TFileStream F(Name, fmOpenRead | fmShareDenyWrite);
        EXPECT_EQ(ReadAll(F), "hello");
        // On a read-only stream Write returns 0 rather than raising.
        EXPECT_EQ(F.Write("x", 1), 0);  // opened for reading only
        EXPECT_EQ(F.Seek(Int64(-2), soEnd), 3);
        // An unknown origin makes Seek return -1.
        EXPECT_EQ(F.Seek(Int64(0), static_cast<TSeekOrigin>(7)), -1);
    }
    {
        TFileStream F(Name, fmCreate);  // truncates
        EXPECT_EQ(F.Size(), 0);
    }
}

TEST(FileStream, OpenFailuresRaiseWithTheFullPath) {
    testsupport::TempDir Dir;
    const std::string Missing = Dir.file("missing.jpg");
    try {
        TFileStream F(Missing, 0x20);
        FAIL() << "opened a missing file";
    } catch (const EFOpenError& E) {
        // The message holds the quoted full path, then the reason.
        EXPECT_NE(E.Message().find("Cannot open file \"" + Missing + "\". "), std::string::npos) << E.Message();
    }
    // A folder, a named pipe (which would block a plain open) and invalid mode bits.
    const std::string Fifo = Dir.file("pipe.jpg");
    ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
    // A directory and a named pipe are both refused instead of opened, so the pipe cannot block
    // the test.
    EXPECT_THROW(TFileStream(Dir.path().string(), fmOpenRead), EFOpenError);
    EXPECT_THROW(TFileStream(Fifo, fmOpenRead), EFOpenError);
    // The temporary stream creates an empty file and closes it at once.
    TFileStream(Dir.file("ok"), fmCreate);
    // Both mode values are refused even for an existing file.
    EXPECT_THROW(TFileStream(Dir.file("ok"), 0x0003), EFOpenError);
    EXPECT_THROW(TFileStream(Dir.file("ok"), 0x0050), EFOpenError);
    try {
        TFileStream F(Dir.file("no/such/dir/out.pdf"), fmCreate);
        FAIL() << "created a file in a missing folder";
    } catch (const EFCreateError& E) {
        // For a failed create the message starts with the quoted full path.
        EXPECT_EQ(E.Message().rfind("Cannot create file \"" + Dir.file("no/such/dir/out.pdf") + "\". ", 0), 0u);
    }
}
