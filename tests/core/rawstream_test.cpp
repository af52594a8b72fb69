/*
 * Tests the raw dump that TIEBitmap::SaveRawToStream writes and LoadRawFromStream reads back,
 * either from a stream or from a buffer of known length. The dump is a 75-byte header, then the
 * rows, then an alpha flag byte and, when the flag is set, the alpha rows. The header holds the
 * magic text, a version, the palette count, width, height, a one-byte pixel format and other
 * fields, with the row alignment in bits at offset 71. The tests cover a round trip for every
 * format and the byte layout. They also check that bad, truncated or oversized dumps are refused
 * while the target keeps its pixels, shape and alpha. Scribble and Rows fill and read every row
 * byte, padding included, so alignment bytes are checked as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/iebitmap.h"
#include "platform/rtl/classes.h"
#include "tests/codecs/pixellimit_scope.h"
#include "tests/support/byteorder.h"

namespace {

// Every byte of every row (alignment bytes included) set from the position.
void Scribble(TIEBitmap& b, int seed)
{
    // Each byte is seed + 31y + 7i truncated to a byte; for example, seed 1, row 1, byte 2 gives
    // 46. The different steps make neighbouring rows and bytes differ.
    for (int y = 0; y < b.GetHeight(); ++y) {
        auto* row = static_cast<uint8_t*>(b.GetScanline(y));
        for (int i = 0; i < b.GetRowLength(); ++i) row[i] = static_cast<uint8_t>(seed + 31 * y + 7 * i);
    }
}

// Every row byte in order, GetRowLength per row including padding, so two images compare equal
// only when their alignment bytes match as well.
std::vector<uint8_t> Rows(TIEBitmap& b)
{
    std::vector<uint8_t> bytes;
    for (int y = 0; y < b.GetHeight(); ++y) {
        const auto* row = static_cast<const uint8_t*>(b.GetScanline(y));
        bytes.insert(bytes.end(), row, row + b.GetRowLength());
    }
    return bytes;
}

// The bytes of the whole stream from its start, wherever its position is.
std::vector<uint8_t> StreamBytes(TMemoryStream& s)
{
    const auto* p = static_cast<const uint8_t*>(s.Memory());
    return std::vector<uint8_t>(p, p + s.Size());
}

// Loads the bytes into an image of the location that has pixels and an alpha channel,
// from a stream or from a buffer of exactly their length; the load must refuse and leave
// the image as it was.
void ExpectRefusedBy(const std::vector<uint8_t>& bytes, bool fromBuffer, TIELocation location)
{
    SCOPED_TRACE(testing::Message() << (fromBuffer ? "buffer" : "stream") << ", location " << int(location));
    TIEBitmap target;
    target.Location = location;
    // MemoryThreshold 0 puts the allocation in a file, and INT64_MAX keeps it in memory. The
    // assertion after Allocate confirms which location took effect.
    target.MemoryThreshold = location == ieFile ? 0 : INT64_MAX;
    ASSERT_TRUE(target.Allocate(2, 2, ie8g));
    ASSERT_EQ(target.Location, location);
    Scribble(target, 11);
    Scribble(*target.GetAlphaBitmap(), 12);
    const std::vector<uint8_t> rows = Rows(target), alphaRows = Rows(*target.GetAlphaBitmap());
    // The copy is at least one byte long, so an empty dump still gives a real pointer, passed with
    // length 0.
    if (fromBuffer) {
        // A copy of its own, so that a read beyond the length is caught.
        const std::unique_ptr<uint8_t[]> copy(new uint8_t[std::max<size_t>(bytes.size(), 1)]);
        std::copy(bytes.begin(), bytes.end(), copy.get());
        // The length passed is the dump's, not the allocation's, so the loader may read only
        // bytes.size() bytes.
        EXPECT_FALSE(target.LoadRawFromStream(copy.get(), bytes.size()));
    } else {
        TMemoryStream stream;
        // WriteBuffer is skipped for an empty dump, which leaves a stream of size 0.
        if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
        stream.SetPosition(0);
        EXPECT_FALSE(target.LoadRawFromStream(&stream));
    }
    // After a refusal the target must keep its 2 x 2 ie8g shape, every row byte and its alpha rows
    // exactly as before.
    EXPECT_EQ(target.GetWidth(), 2);
    EXPECT_EQ(target.GetHeight(), 2);
    EXPECT_EQ(target.GetPixelFormat(), ie8g);
    EXPECT_EQ(Rows(target), rows);
    ASSERT_TRUE(target.HasAlphaBitmap());
    EXPECT_EQ(Rows(*target.GetAlphaBitmap()), alphaRows);
}

// Both variants, into an image in memory and into one in a file (which keeps its own
// row alignment whatever the dump's).
void ExpectRefusedLeavingTheImage(const std::vector<uint8_t>& bytes)
{
    for (bool fromBuffer : {false, true})
        for (TIELocation location : {ieMemory, ieFile}) ExpectRefusedBy(bytes, fromBuffer, location);
}

}  // namespace

TEST(RawStream, EveryPixelFormatRoundTripsWithPaletteAlphaAndSettings)
{
    // Walks the formats from ie1g to ie32RGB as integers, each at 5 x 3.
    for (int f = ie1g; f <= ie32RGB; ++f) {
        SCOPED_TRACE(f);
        const auto format = static_cast<TIEPixelFormat>(f);
        TIEBitmap src(5, 3, format);
        Scribble(src, f);
        if (format == ie8p) {
            // Entry 200 becomes (200, 55, 600 % 256 = 88), which is checked after the load.
            // PaletteUsed 77 shows the used count is kept apart from the 256 stored entries.
            for (int i = 0; i < 256; ++i) src.SetPaletteColor(i, MakeRGBPixel(i, 255 - i, (i * 3) % 256));
            src.PaletteUsed = 77;
        }
        TIEBitmap* alpha = src.GetAlphaBitmap();
        Scribble(*alpha, 100 + f);
        // AlphaFull is set opposite ways on the image and on its alpha bitmap, so each flag is
        // shown to travel on its own.
        alpha->AlphaFull = false;
        src.AlphaFull = true;
        src.DisplayRangeMin = -1.5;
        src.DisplayRangeMax = 4095.25;
        src.DisplayOffsetRed = -3;
        src.DisplayOffsetGreen = 4;
        src.DisplayOffsetBlue = 5;
        src.DisplayOffsetSpare = 6;
        src.DisplayAdjust = true;
        src.DisplayContrast = -7;

        TMemoryStream stream;
        src.SaveRawToStream(nullptr, &stream);
        stream.SetPosition(0);
        TIEBitmap back;
        ASSERT_TRUE(back.LoadRawFromStream(&stream));
        // A position equal to Size shows the load consumed exactly the dump.
        EXPECT_EQ(stream.Position(), stream.Size());
        EXPECT_EQ(back.GetPixelFormat(), format);
        EXPECT_EQ(back.GetWidth(), 5);
        EXPECT_EQ(back.GetHeight(), 3);
        EXPECT_EQ(Rows(back), Rows(src));
        EXPECT_TRUE(back.AlphaFull);
        EXPECT_EQ(back.DisplayRangeMin, -1.5);
        EXPECT_EQ(back.DisplayRangeMax, 4095.25);
        EXPECT_EQ(back.DisplayOffsetRed, -3);
        EXPECT_EQ(back.DisplayOffsetSpare, 6);
        EXPECT_TRUE(back.DisplayAdjust);
        EXPECT_EQ(back.DisplayContrast, -7);
        ASSERT_TRUE(back.HasAlphaBitmap());
        EXPECT_EQ(Rows(*back.GetAlphaBitmap()), Rows(*alpha));
        EXPECT_FALSE(back.GetAlphaBitmap()->AlphaFull);
        if (format == ie8p) {
            EXPECT_EQ(back.GetPaletteLength(), 256);
            EXPECT_EQ(back.GetPaletteColor(200), MakeRGBPixel(200, 55, 88));
            EXPECT_EQ(back.PaletteUsed, 77);
        }

        // The buffer form writes the same bytes as the stream form.
        std::vector<uint8_t> buffer(stream.Size());
        src.SaveRawToStream(buffer.data(), nullptr);
        EXPECT_EQ(buffer, StreamBytes(stream));
        TIEBitmap fromBuffer;
        // The buffer is read with its exact length and must give the same rows as the source.
        ASSERT_TRUE(fromBuffer.LoadRawFromStream(buffer.data(), buffer.size()));
        EXPECT_EQ(Rows(fromBuffer), Rows(src));
    }
}

TEST(RawStream, LayoutOfASmallDump)
{
    TIEBitmap b(2, 2, ie24RGB);
    Scribble(b, 1);
    TMemoryStream stream;
    b.SaveRawToStream(nullptr, &stream);
    const std::vector<uint8_t> bytes = StreamBytes(stream);
    ASSERT_EQ(bytes.size(), 92u);  // 75 header bytes, 2 x 8 row bytes, one 0
    // The magic is 12 bytes of text at offset 0. Integer fields are little-endian, so checking one
    // low byte is enough for a small value, and the pixel format is a single byte at 28.
    EXPECT_EQ(std::memcmp(bytes.data(), "TIEBITMAPRAW", 12), 0);
    EXPECT_EQ(bytes[16], 0);                         // palette count
    EXPECT_EQ(bytes[20], 2);                         // width, little-endian
    EXPECT_EQ(bytes[28], ie24RGB);                   // pixel format
    EXPECT_EQ(bytes[71], 32);                        // row alignment
    EXPECT_EQ(bytes[91], 0);                         // no alpha
}

TEST(RawStream, RefusesWrongMagicAndNegativeVersionLeavingTheImage)
{
    TIEBitmap src(2, 2, ie8g);
    Scribble(src, 3);
    TMemoryStream good;
    src.SaveRawToStream(nullptr, &good);
    std::vector<uint8_t> bytes = StreamBytes(good);

    TIEBitmap target(3, 1, ie24RGB);
    Scribble(target, 9);
    const std::vector<uint8_t> before = Rows(target);

    std::vector<uint8_t> wrongMagic = bytes;
    wrongMagic[11] = 'w';  // "TIEBITMAPRAw"
    TMemoryStream s1;
    s1.WriteBuffer(wrongMagic.data(), static_cast<Int64>(wrongMagic.size()));
    s1.SetPosition(0);
    EXPECT_FALSE(target.LoadRawFromStream(&s1));

    std::vector<uint8_t> negative = bytes;
    // Four 0xFF bytes at offset 12 make the version -1 as a little-endian int32.
    negative[12] = 0xFF;
    negative[13] = 0xFF;
    negative[14] = 0xFF;
    negative[15] = 0xFF;
    TMemoryStream s2;
    s2.WriteBuffer(negative.data(), static_cast<Int64>(negative.size()));
    s2.SetPosition(0);
    EXPECT_FALSE(target.LoadRawFromStream(&s2));

    // Neither refusal touched target: it is still 3 x 1 ie24RGB with its scribbled rows.
    EXPECT_EQ(target.GetWidth(), 3);
    EXPECT_EQ(target.GetPixelFormat(), ie24RGB);
    EXPECT_EQ(Rows(target), before);

    // A later version is read like version 0.
    std::vector<uint8_t> later = bytes;
    later[12] = 5;
    TMemoryStream s3;
    s3.WriteBuffer(later.data(), static_cast<Int64>(later.size()));
    s3.SetPosition(0);
    // Once accepted, the 2 x 2 ie8g dump replaces target's 3 x 1 ie24RGB.
    EXPECT_TRUE(target.LoadRawFromStream(&s3));
    EXPECT_EQ(target.GetPixelFormat(), ie8g);
}

TEST(RawStream, TruncatedDumpIsRefusedLeavingTheImage)
{
    TIEBitmap src(4, 3, ie24RGB);
    Scribble(src, 5);
    // The 4 x 3 ie24RGB rows are 12 bytes each, spanning 75 to 111. The flag sits at 111, and the
    // alpha from Fill(9) adds three 4-byte rows, ending at 124.
    src.GetAlphaBitmap()->Fill(9);
    TMemoryStream whole;
    src.SaveRawToStream(nullptr, &whole);
    const std::vector<uint8_t> bytes = StreamBytes(whole);
    // Cut in the header, in the rows, before the alpha flag, in the alpha rows and
    // before the last byte.
    for (size_t cut : {size_t(14), size_t(40), size_t(80), size_t(75 + 36), bytes.size() - 10, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        ExpectRefusedLeavingTheImage(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
    }
}

TEST(RawStream, ImpossibleHeadersAreRefusedBeforeAnythingIsAllocated)
{
    // A 3 x 2 ie24RGB dump without alpha: 75 header bytes, 2 rows of 12 bytes, the flag.
    TIEBitmap src(3, 2, ie24RGB);
    Scribble(src, 2);
    TMemoryStream good;
    src.SaveRawToStream(nullptr, &good);
    const std::vector<uint8_t> bytes = StreamBytes(good);
    // 100 bytes in all, which puts the alpha flag at offset 99.
    ASSERT_EQ(bytes.size(), 100u);

    struct Case {
        const char* what;
        std::vector<std::pair<size_t, int32_t>> fields;  // offset, little-endian value
        std::vector<std::pair<size_t, uint8_t>> bytes;
        size_t keep;  // bytes of the dump kept (with 0 for all of it)
    };
    // Each case edits a copy of the good dump: fields are set as 32-bit little-endian values,
    // single bytes are overwritten, and the dump is then cut to keep bytes when keep is not 0.
    // Every case must be refused by all four variants.
    const Case cases[] = {
        {"palette count -1", {{16, -1}}, {}, 0},
        {"palette count 257", {{16, 257}}, {}, 0},
        {"palette count 2^31 - 1", {{16, INT32_MAX}}, {}, 0},
        {"width 0", {{20, 0}}, {}, 0},
        {"width -3", {{20, -3}}, {}, 0},
        {"height 0", {{24, 0}}, {}, 0},
        {"height -2", {{24, -2}}, {}, 0},
        {"no pixel format", {}, {{28, ieNoFormat}}, 0},
        {"pixel format 11", {}, {{28, 11}}, 0},
        {"pixel format 255", {}, {{28, 255}}, 0},
        {"alignment 0", {{71, 0}}, {}, 0},
        {"alignment -32", {{71, -32}}, {}, 0},
        {"alignment 12 bits", {{71, 12}}, {}, 0},
        {"alignment 2^31 - 8", {{71, INT32_MAX - 7}}, {}, 0},
        // The stored row length no longer fits in 32 bits while the image's own does.
        {"row length beyond 32 bits", {{20, 536870911}, {24, 1}, {71, INT32_MAX - 7}}, {{28, ie32f}}, 0},
        {"3 GB asked for by a header alone", {{20, 32768}, {24, 32768}}, {}, 75},
        {"17 GB asked for by a header alone", {{20, 65536}, {24, 65536}}, {{28, ie32RGB}}, 75},
        {"rows longer than the dump", {{24, 3}}, {}, 0},
        {"alpha flag without alpha rows", {}, {{99, 1}}, 0},
    };
    // The two header-only cases claim 32768 x 32768 x 3 bytes and 65536 x 65536 pixels of ie32RGB
    // with no row bytes present. The case of rows longer than the dump needs 75 + 3 x 12 + 1 = 112
    // bytes, but the dump has 100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = bytes;
        for (const auto& [at, value] : c.fields)
            testsupport::SetLE32(bad, at, static_cast<uint32_t>(value));
        for (const auto& [at, value] : c.bytes) bad[at] = value;
        if (c.keep) bad.resize(c.keep);
        ExpectRefusedLeavingTheImage(bad);
    }
}

TEST(RawStream, PixelLimitAppliesToDumps)
{
    TIEBitmap src(3, 2, ie8g);
    Scribble(src, 4);
    TMemoryStream stream;
    src.SaveRawToStream(nullptr, &stream);
    const std::vector<uint8_t> bytes = StreamBytes(stream);
    {
        // 3 x 2 is six pixels. A limit of 5 refuses the dump and a limit of 6 lets it load, so an
        // image exactly at the limit passes.
        PixelLimitScope limit(5);
        ExpectRefusedLeavingTheImage(bytes);
    }
    PixelLimitScope limit(6);
    TIEBitmap target;
    ASSERT_TRUE(target.LoadRawFromStream(bytes.data(), bytes.size()));
    EXPECT_EQ(Rows(target), Rows(src));
}

TEST(RawStream, DumpWithoutAlphaRemovesTheReadersAlpha)
{
    TIEBitmap src(2, 1, ie8g);
    TMemoryStream stream;
    src.SaveRawToStream(nullptr, &stream);
    TIEBitmap target(2, 1, ie8g);
    // target already has an alpha channel, and a dump whose alpha flag is 0 removes it on load.
    target.GetAlphaBitmap();
    stream.SetPosition(0);
    ASSERT_TRUE(target.LoadRawFromStream(&stream));
    EXPECT_FALSE(target.HasAlphaBitmap());
}

TEST(RawStream, RowsOfAnotherAlignmentAreReadWithTheirStoredLength)
{
    // Rows stored 8-bit aligned (length 9) read into a file-stored image that keeps 32.
    TIEBitmap src;
    src.Location = ieMemory;
    src.SetRowAlignment(8);
    ASSERT_TRUE(src.Allocate(3, 2, ie24RGB));
    // With 8-bit alignment, a 3-pixel ie24RGB row is 9 bytes with no padding.
    ASSERT_EQ(src.GetRowLength(), 9);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) src.SetPixel24(x, y, MakeRGBPixel(x, y, 50));
    TMemoryStream stream;
    src.SaveRawToStream(nullptr, &stream);
    stream.SetPosition(0);
    TIEBitmap target;
    // MemoryThreshold 0 sends target to a file, whose rows are 12 bytes. Pixels are compared by
    // value because the stored and own row lengths differ.
    target.MemoryThreshold = 0;
    ASSERT_TRUE(target.LoadRawFromStream(&stream));
    EXPECT_EQ(target.Location, ieFile);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(target.GetPixel24(x, y), MakeRGBPixel(x, y, 50));
}

TEST(RawStream, StoredAlignmentAgainstTheReadersOwn)
{
    // A reader in memory takes the stored alignment; one in a file keeps 32 bits and
    // gets the stored rows cut or padded with zeros to its own length.
    for (int32_t stored : {8, 16, 32, 64, 256}) {
        TIEBitmap src;
        src.Location = ieMemory;
        src.SetRowAlignment(stored);
        ASSERT_TRUE(src.Allocate(5, 3, ie24RGB));
        Scribble(src, stored);
        TMemoryStream stream;
        src.SaveRawToStream(nullptr, &stream);
        for (TIELocation location : {ieMemory, ieFile}) {
            SCOPED_TRACE(testing::Message() << "stored " << stored << ", location " << int(location));
            TIEBitmap target;
            target.Location = location;
            target.MemoryThreshold = location == ieFile ? 0 : INT64_MAX;
            stream.SetPosition(0);
            ASSERT_TRUE(target.LoadRawFromStream(&stream));
            EXPECT_EQ(stream.Position(), stream.Size());
            ASSERT_EQ(target.Location, location);
            const int32_t expected = location == ieMemory ? src.GetRowLength() : 16;
            ASSERT_EQ(target.GetRowLength(), expected);
            // Only the bytes both lengths share come from the source; the rest of the expected row
            // is zeros.
            const auto common = static_cast<size_t>(std::min(expected, src.GetRowLength()));
            for (int y = 0; y < 3; ++y) {
                const auto* got = static_cast<const uint8_t*>(target.GetScanline(y));
                std::vector<uint8_t> want(static_cast<const uint8_t*>(src.GetScanline(y)),
                                          static_cast<const uint8_t*>(src.GetScanline(y)) + common);
                want.resize(static_cast<size_t>(expected), 0);
                EXPECT_EQ(std::vector<uint8_t>(got, got + expected), want) << "row " << y;
            }
        }
    }
}

TEST(RawStream, StreamEndingBeforeItsReportedSizeLeavesAnEmptyImage)
{
    // The size is all a stream can be asked before reading; one that then delivers less
    // is only found out while the alpha rows are read.
    class TOverstatedStream : public TMemoryStream {
    public:
        // Reports 1000 bytes more than the stream holds, so every length check based on Size
        // passes.
        Int64 Size() override { return TMemoryStream::Size() + 1000; }
    };
    TIEBitmap src(3, 2, ie24RGB);
    src.GetAlphaBitmap()->Fill(7);
    TMemoryStream whole;
    src.SaveRawToStream(nullptr, &whole);
    const std::vector<uint8_t> bytes = StreamBytes(whole);
    TOverstatedStream part;
    // The last 5 bytes are missing, all inside the 8 alpha row bytes of this 3 x 2 image, so the
    // shortfall shows up only while the alpha is read.
    part.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size() - 5));
    part.SetPosition(0);
    TIEBitmap target(2, 2, ie8g);
    target.GetAlphaBitmap();
    EXPECT_FALSE(target.LoadRawFromStream(&part));
    // By then the target has already been changed, so instead of keeping its old contents it is
    // left empty, with no alpha channel.
    EXPECT_TRUE(target.IsEmpty());
    EXPECT_FALSE(target.HasAlphaBitmap());
}
