#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/iebitmap.h"
#include "platform/rtl/classes.h"

namespace {

// Every byte of every row (alignment bytes included) set from the position.
void Scribble(TIEBitmap& b, int seed)
{
    for (int y = 0; y < b.GetHeight(); ++y) {
        auto* row = static_cast<uint8_t*>(b.GetScanline(y));
        for (int i = 0; i < b.GetRowLength(); ++i) row[i] = static_cast<uint8_t>(seed + 31 * y + 7 * i);
    }
}

std::vector<uint8_t> Rows(TIEBitmap& b)
{
    std::vector<uint8_t> bytes;
    for (int y = 0; y < b.GetHeight(); ++y) {
        const auto* row = static_cast<const uint8_t*>(b.GetScanline(y));
        bytes.insert(bytes.end(), row, row + b.GetRowLength());
    }
    return bytes;
}

std::vector<uint8_t> StreamBytes(TMemoryStream& s)
{
    const auto* p = static_cast<const uint8_t*>(s.Memory());
    return std::vector<uint8_t>(p, p + s.Size());
}

}  // namespace

TEST(RawStream, EveryPixelFormatRoundTripsWithPaletteAlphaAndSettings)
{
    for (int f = ie1g; f <= ie32RGB; ++f) {
        SCOPED_TRACE(f);
        const auto format = static_cast<TIEPixelFormat>(f);
        TIEBitmap src(5, 3, format);
        Scribble(src, f);
        if (format == ie8p) {
            for (int i = 0; i < 256; ++i) src.SetPaletteColor(i, MakeRGBPixel(i, 255 - i, (i * 3) % 256));
            src.PaletteUsed = 77;
        }
        TIEBitmap* alpha = src.GetAlphaBitmap();
        Scribble(*alpha, 100 + f);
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
        ASSERT_TRUE(back.LoadRawFromStream(nullptr, &stream));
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
        ASSERT_TRUE(fromBuffer.LoadRawFromStream(buffer.data(), nullptr));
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
    EXPECT_FALSE(target.LoadRawFromStream(nullptr, &s1));

    std::vector<uint8_t> negative = bytes;
    negative[12] = 0xFF;
    negative[13] = 0xFF;
    negative[14] = 0xFF;
    negative[15] = 0xFF;
    TMemoryStream s2;
    s2.WriteBuffer(negative.data(), static_cast<Int64>(negative.size()));
    s2.SetPosition(0);
    EXPECT_FALSE(target.LoadRawFromStream(nullptr, &s2));

    EXPECT_EQ(target.GetWidth(), 3);
    EXPECT_EQ(target.GetPixelFormat(), ie24RGB);
    EXPECT_EQ(Rows(target), before);

    // A later version is read like version 0.
    std::vector<uint8_t> later = bytes;
    later[12] = 5;
    TMemoryStream s3;
    s3.WriteBuffer(later.data(), static_cast<Int64>(later.size()));
    s3.SetPosition(0);
    EXPECT_TRUE(target.LoadRawFromStream(nullptr, &s3));
    EXPECT_EQ(target.GetPixelFormat(), ie8g);
}

TEST(RawStream, TruncatedDumpLeavesAnEmptyImage)
{
    TIEBitmap src(4, 3, ie24RGB);
    Scribble(src, 5);
    src.GetAlphaBitmap()->Fill(9);
    TMemoryStream whole;
    src.SaveRawToStream(nullptr, &whole);
    const std::vector<uint8_t> bytes = StreamBytes(whole);
    // Cut in the header, in the rows, before the alpha flag, in the alpha rows and
    // before the last byte.
    for (size_t cut : {size_t(14), size_t(40), size_t(80), size_t(75 + 36), bytes.size() - 10, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        TIEBitmap target(2, 2, ie8g);
        target.GetAlphaBitmap();
        TMemoryStream part;
        part.WriteBuffer(bytes.data(), static_cast<Int64>(cut));
        part.SetPosition(0);
        EXPECT_FALSE(target.LoadRawFromStream(nullptr, &part));
        EXPECT_TRUE(target.IsEmpty());
        EXPECT_FALSE(target.HasAlphaBitmap());
    }
}

TEST(RawStream, DumpWithoutAlphaRemovesTheReadersAlpha)
{
    TIEBitmap src(2, 1, ie8g);
    TMemoryStream stream;
    src.SaveRawToStream(nullptr, &stream);
    TIEBitmap target(2, 1, ie8g);
    target.GetAlphaBitmap();
    stream.SetPosition(0);
    ASSERT_TRUE(target.LoadRawFromStream(nullptr, &stream));
    EXPECT_FALSE(target.HasAlphaBitmap());
}

TEST(RawStream, RowsOfAnotherAlignmentAreReadWithTheirStoredLength)
{
    // Rows stored 8-bit aligned (length 9) read into a file-stored image that keeps 32.
    TIEBitmap src;
    src.Location = ieMemory;
    src.SetRowAlignment(8);
    ASSERT_TRUE(src.Allocate(3, 2, ie24RGB));
    ASSERT_EQ(src.GetRowLength(), 9);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) src.SetPixel24(x, y, MakeRGBPixel(x, y, 50));
    TMemoryStream stream;
    src.SaveRawToStream(nullptr, &stream);
    stream.SetPosition(0);
    TIEBitmap target;
    target.MemoryThreshold = 0;
    ASSERT_TRUE(target.LoadRawFromStream(nullptr, &stream));
    EXPECT_EQ(target.Location, ieFile);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(target.GetPixel24(x, y), MakeRGBPixel(x, y, 50));
}
