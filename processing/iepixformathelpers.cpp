/*
 * Helpers that work on pixel bytes directly: grey conversion of 24-bit rows, reduction of a
 * two-colour picture to a 1-bit mask, nearest-palette search, copies and inversion of bit-packed
 * rows, and the table that expands 1-bit bytes. MonoExpandTable holds only zeros until
 * BuildMonoExpandTable fills it. ReduceToTwoColorBitmap calls InvertBitmap to put the darker
 * colour at bit 0.
 */
#include "processing/iepixformathelpers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/iebitmap.h"
#include "platform/rtl/sysutils.h"

uint8_t MonoExpandTable[256][24];

void BuildMonoExpandTable() {
    // Bit 7 is the leftmost pixel: byte 0xA0 gives white, black, white, then five black pixels.
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i) std::memset(&MonoExpandTable[b][i * 3], (b & (0x80 >> i)) ? 255 : 0, 3);
}

void ConvertRowsToGray(TIEBitmap* image, int32_t left, int32_t top, TObject* proc, const TIEProgressEvent& onProgress,
                       int32_t right, int32_t bottom) {
    if (!image || image->GetPixelFormat() != ie24RGB) return;
    // Clamping to the image means a rectangle lying wholly outside it leaves the loops empty.
    right = std::min(right, image->GetWidth());
    bottom = std::min(bottom, image->GetHeight());
    left = std::max(left, 0);
    top = std::max(top, 0);
    const int32_t rows = bottom - top;
    for (int32_t y = top; y < bottom; ++y) {
        auto* row = static_cast<uint8_t*>(image->GetScanline(y));
        for (int32_t x = left; x < right; ++x) {
            uint8_t* p = row + size_t(x) * 3;
            // The bytes are in B, G, R order, so p[2] is red; integer division truncates.
            const int32_t g = (p[2] * IEGrayWeightR + p[1] * IEGrayWeightG + p[0] * IEGrayWeightB) / 100;
            p[0] = p[1] = p[2] = uint8_t(g);
        }
        // With 4 rows, the first row reports Trunc(100 / 3.5) = 28.
        if (onProgress) onProgress(proc, int32_t(Trunc((y - top + 1) * 100 / (rows - 0.5))));
    }
}

std::unique_ptr<TIEBitmap> ReduceToTwoColorBitmap(TIEBitmap* image, TIERGBPixel& colour0, TIERGBPixel& colour1) {
    if (!image || image->IsEmpty()) return nullptr;
    auto bw = std::make_unique<TIEBitmap>(image->GetWidth(), image->GetHeight(), ie1g);
    if (bw->IsEmpty()) return nullptr;
    // Up to three distinct colours are stored; meeting a third ends the scan after the current
    // row, because the row loop checks found <= 2.
    uint32_t keys[3];
    int found = 0;
    for (int32_t y = 0; y < image->GetHeight() && found <= 2; ++y) {
        auto* out = static_cast<uint8_t*>(bw->GetScanline(y));
        std::memset(out, 0, size_t(bw->GetRowLength()));
        for (int32_t x = 0; x < image->GetWidth(); ++x) {
            const TIERGBPixel c = image->GetPixelRGB(x, y);
            const uint32_t key = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
            if (std::find(keys, keys + std::min(found, 3), key) == keys + std::min(found, 3)) {
                if (found < 3) keys[found] = key;
                ++found;
                if (found == 1) colour0 = c;
                if (found == 2) colour1 = c;
            }
            // The first pixel always sets found to 1, so pixels of the first colour met stay 0 and
            // every other pixel sets its bit.
            if (!(found >= 1 && key == keys[0])) out[x >> 3] |= uint8_t(0x80 >> (x & 7));
        }
    }
    // One colour, or three or more, gives nullptr, although colour0 and colour1 may already have
    // been written.
    if (found != 2) return nullptr;
    auto grey = [](const TIERGBPixel& p) {
        return Round(double(p.r * IEGrayWeightR + p.g * IEGrayWeightG + p.b * IEGrayWeightB) / 100);
    };
    // The mask and the reported colours are swapped together, so bit 0 always marks the darker
    // colour by grey weight.
    if (grey(colour1) < grey(colour0)) {
        InvertBitmap(bw.get());
        std::swap(colour0, colour1);
    }
    return bw;
}

int32_t FindNearestPaletteIndex(const TIERGBPixel* palette, int32_t count, const TIERGBPixel& colour) {
    // The largest possible distance is 3 x 255 = 765, so the starting value of 1000 is always
    // beaten by entry 0.
    int32_t best = 0, bestDistance = 1000;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t d = std::abs(palette[i].r - colour.r) + std::abs(palette[i].g - colour.g) +
                          std::abs(palette[i].b - colour.b);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void CopyBitRun(uint8_t* dest, const uint8_t* source, int32_t destBit, int32_t sourceBit, int32_t count,
                int32_t sourceLength) {
    if (count < 1 || destBit < 0 || sourceBit < 0) return;
    const int32_t sOff = sourceBit % 8, dOff = destBit % 8;
    // The number of source bytes the run spans: count 10 starting at bit offset 6 needs (10 + 6 +
    // 7) / 8 = 2 bytes.
    const int32_t inBytes = (count + sOff + 7) / 8;
    // Eight spare zero bytes let the shifts below read one byte ahead without leaving the buffer.
    std::vector<uint8_t> tmp(size_t(inBytes) + 8, 0);
    const int32_t avail = std::max(0, sourceLength - sourceBit / 8);
    // Bytes beyond sourceLength are not read; their place stays zero.
    std::memcpy(tmp.data(), source + sourceBit / 8, size_t(std::min(inBytes, avail)));
    // Shifts left so the first source bit lands in bit 7 of tmp[0].
    if (sOff)
        for (size_t i = 0; i + 1 < tmp.size(); ++i) tmp[i] = uint8_t(tmp[i] << sOff | tmp[i + 1] >> (8 - sOff));
    // Shifts right so that bit lands at position dOff of the first destination byte.
    if (dOff)
        for (size_t i = tmp.size() - 1; i > 0; --i) tmp[i] = uint8_t(tmp[i] >> dOff | tmp[i - 1] << (8 - dOff));
    if (dOff) tmp[0] = uint8_t(tmp[0] >> dOff);
    uint8_t* d = dest + destBit / 8;
    // destBit 13 and count 10 give dOff 5, outBytes 2 and endBit 7: keep mask 0xF8 on the first
    // byte and 0x01 on the last.
    const int32_t outBytes = (dOff + count + 7) / 8;
    // Clear the bits past the run inside the last byte, then merge the kept bits back.
    const int32_t endBit = (dOff + count) % 8;
    if (endBit) tmp[size_t(outBytes - 1)] &= uint8_t(0xFF << (8 - endBit));
    const uint8_t firstKeep = dOff ? uint8_t(0xFF << (8 - dOff)) : 0;
    const uint8_t lastKeep = endBit ? uint8_t(0xFF >> endBit) : 0;
    // The edge bytes are saved before memcpy overwrites them.
    const uint8_t first = d[0], last = d[outBytes - 1];
    std::memcpy(d, tmp.data(), size_t(outBytes));
    d[0] = uint8_t((d[0] & ~firstKeep) | (first & firstKeep));
    d[outBytes - 1] = uint8_t((d[outBytes - 1] & ~lastKeep) | (last & lastKeep));
    // A run inside a single byte needs both keep masks applied to that one byte.
    if (outBytes == 1) d[0] = uint8_t((d[0] & ~(firstKeep | lastKeep)) | (first & (firstKeep | lastKeep)));
}

void CopyBitsOneByOne(uint8_t* dest, const uint8_t* source, int32_t destBit, int32_t count, int32_t sourceBit) {
    for (int32_t i = 0; i < count; ++i) {
        const int32_t s = sourceBit + i, t = destBit + i;
        // Bit s lives in byte s >> 3 under mask 0x80 >> (s & 7); bit 10 is byte 1, mask 0x20.
        const bool on = (source[s >> 3] & (0x80 >> (s & 7))) != 0;
        if (on)
            dest[t >> 3] |= uint8_t(0x80 >> (t & 7));
        else
            dest[t >> 3] &= uint8_t(~(0x80 >> (t & 7)));
    }
}

void InvertBytes(uint8_t* buffer, int32_t length) {
    for (int32_t i = 0; i < length; ++i) buffer[i] = uint8_t(~buffer[i]);
}

void InvertBitmap(TIEBitmap* image) {
    if (!image) return;
    for (int32_t y = 0; y < image->GetHeight(); ++y)
        InvertBytes(static_cast<uint8_t*>(image->GetScanline(y)), image->GetRowLength());
}
