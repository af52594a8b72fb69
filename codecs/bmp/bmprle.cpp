#include "codecs/bmp/bmprle.h"

#include <algorithm>
#include <cstdlib>

#include "core/iebitmap.h"
#include "core/ieprogress.h"

namespace {

// The write position of the decoders: a row of the image and a column in it. The row
// address is fetched again whenever the row changes (file-stored rows stay valid only
// until the next row is fetched).
class TRLETarget {
public:
    TRLETarget(TIEBitmap* bitmap, int32_t firstRow, bool rgb, const TBMPColorTable* colors)
        : Bitmap_(bitmap), Width_(bitmap->GetWidth()), Height_(bitmap->GetHeight()), FirstRow_(firstRow),
          Rgb_(rgb), Colors_(colors)
    {
    }

    int32_t Width() const { return Width_; }
    int32_t Height() const { return Height_; }

    // Stored row y (height - 1 for the first one) becomes the current row.
    void SelectRow(int32_t y)
    {
        Row_ = static_cast<uint8_t*>(Bitmap_->GetScanline(std::abs(FirstRow_ - y)));
    }

    void Put(int64_t column, uint8_t index)
    {
        if (column < 0 || column >= Width_) return;
        if (Rgb_) {
            const TIERGBPixel c = (*Colors_)[index];
            uint8_t* p = Row_ + column * 3;
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
        } else {
            Row_[column] = index;
        }
    }

private:
    TIEBitmap* Bitmap_;
    int32_t Width_, Height_, FirstRow_;
    bool Rgb_;
    const TBMPColorTable* Colors_;
    uint8_t* Row_ = nullptr;
};

// Shared walk over the codes; rle4 selects nibble pixels. x is the column of the next
// pixel; pixels that fall outside the row are not written. False when the data end
// before the image does.
bool DecodeRLE(TRLETarget& t, const uint8_t* d, int64_t len, TIEProgressRecord& progress, bool rle4)
{
    if (t.Width() <= 0 || t.Height() <= 0) return true;
    int32_t y = t.Height() - 1;
    int64_t x = 0;
    t.SelectRow(y);
    // Pixels past the right edge are dropped (writers pad rows to whole words with them).
    auto put = [&](uint8_t index) {
        t.Put(x, index);
        ++x;
    };
    int64_t p = 0;
    while (p + 2 <= len) {
        const uint8_t n = d[p], v = d[p + 1];
        p += 2;
        if (n > 0) {
            for (int32_t i = 0; i < n; ++i) {
                if (rle4) put(i % 2 == 0 ? v >> 4 : v & 0x0F);
                else put(v);
            }
            continue;
        }
        if (v == 0) {  // end of line
            if (--y < 0) return true;
            t.SelectRow(y);
            x = 0;
            progress.Counter = t.Height() - y;
            progress.DoProgress();
            if (progress.Aborting()) return true;
        } else if (v == 1) {  // end of bitmap
            return true;
        } else if (v == 2) {  // delta
            if (p + 2 > len) return false;
            const uint8_t dx = d[p], dy = d[p + 1];
            p += 2;
            // Moves on from the current column; put keeps every write inside the row.
            x = std::min<int64_t>(x, t.Width()) + dx;
            if (dy > 0) {
                y -= dy;
                if (y < 0) return true;
                t.SelectRow(y);
            }
        } else {  // absolute run of v pixels
            const int64_t bytes = rle4 ? (v + 1) / 2 : v;
            for (int32_t i = 0; i < v && p + (rle4 ? i / 2 : i) < len; ++i) {
                if (rle4) put(i % 2 == 0 ? d[p + i / 2] >> 4 : d[p + i / 2] & 0x0F);
                else put(d[p + i]);
            }
            p += bytes + (bytes & 1);
        }
    }
    // Writers may leave out the codes after the last pixel.
    return y == 0 && x >= t.Width();
}

// The pieces of a literal stretch of pixels, at most 255 at a time.
int32_t FlushLiteral(const uint8_t* row, int32_t start, int32_t length, uint8_t* out, bool rle4)
{
    int32_t o = 0;
    while (length > 0) {
        const int32_t a = std::min(length, 255);
        const uint8_t* px = row + start;
        if (a == 1) {
            out[o++] = 1;
            out[o++] = rle4 ? uint8_t(px[0] << 4) : px[0];
        } else if (a == 2 && rle4) {
            out[o++] = 2;
            out[o++] = uint8_t(px[0] << 4 | (px[1] & 0x0F));
        } else if (a == 2) {
            out[o++] = 1;
            out[o++] = px[0];
            out[o++] = 1;
            out[o++] = px[1];
        } else {
            out[o++] = 0;
            out[o++] = uint8_t(a);
            int32_t dataBytes = 0;
            if (rle4) {
                for (int32_t i = 0; i < a; i += 2) {
                    out[o++] = uint8_t(px[i] << 4 | (i + 1 < a ? px[i + 1] & 0x0F : 0));
                    ++dataBytes;
                }
            } else {
                for (int32_t i = 0; i < a; ++i) out[o++] = px[i];
                dataBytes = a;
            }
            if (dataBytes & 1) out[o++] = 0;
        }
        start += a;
        length -= a;
    }
    return o;
}

int32_t EncodeRLERow(const uint8_t* row, int32_t count, uint8_t* out, bool rle4)
{
    int32_t o = 0, s = 0, p = 0;
    while (p < count) {
        if (p - s > 255) {
            o += FlushLiteral(row, s, p - s, out + o, rle4);
            s = p;
        }
        if (p + 1 < count && row[p] == row[p + 1]) {
            if (p > s) o += FlushLiteral(row, s, p - s, out + o, rle4);
            int32_t i = p + 2;
            while (i < count && row[i] == row[p] && i - p < 255) ++i;
            out[o++] = uint8_t(i - p);
            out[o++] = rle4 ? uint8_t((row[p] & 0x0F) * 17) : row[p];
            s = p = i;
        } else {
            ++p;
        }
    }
    if (count > s) o += FlushLiteral(row, s, count - s, out + o, rle4);
    out[o++] = 0;
    out[o++] = 0;
    return o;
}

}  // namespace

bool DecodeRLE8ToRGB(TIEBitmap* Bitmap, const uint8_t* Data, int64_t DataLen, int32_t FirstRow,
                     TIEProgressRecord& Progress, const TBMPColorTable& Colors)
{
    TRLETarget t(Bitmap, FirstRow, true, &Colors);
    return DecodeRLE(t, Data, DataLen, Progress, false);
}

bool DecodeRLE8ToIndex(TIEBitmap* Bitmap, const uint8_t* Data, int64_t DataLen, int32_t FirstRow,
                       TIEProgressRecord& Progress)
{
    TRLETarget t(Bitmap, FirstRow, false, nullptr);
    return DecodeRLE(t, Data, DataLen, Progress, false);
}

bool DecodeRLE4ToRGB(TIEBitmap* Bitmap, const uint8_t* Data, int64_t DataLen, int32_t FirstRow,
                     TIEProgressRecord& Progress, const TBMPColorTable& Colors)
{
    TRLETarget t(Bitmap, FirstRow, true, &Colors);
    return DecodeRLE(t, Data, DataLen, Progress, true);
}

bool DecodeRLE4ToIndex(TIEBitmap* Bitmap, const uint8_t* Data, int64_t DataLen, int32_t FirstRow,
                       TIEProgressRecord& Progress)
{
    TRLETarget t(Bitmap, FirstRow, false, nullptr);
    return DecodeRLE(t, Data, DataLen, Progress, true);
}

int32_t EncodeRLE8Row(const uint8_t* Row, int32_t Count, uint8_t* Out) { return EncodeRLERow(Row, Count, Out, false); }

int32_t EncodeRLE4Row(const uint8_t* Row, int32_t Count, uint8_t* Out) { return EncodeRLERow(Row, Count, Out, true); }
