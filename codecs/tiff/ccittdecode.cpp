/*
 * Decodes CCITT fax rows from a bit buffer. TBitReader supplies 32-bit windows at any bit
 * position, reversing bytes for any fill order other than 1 and reading zeros past the end; the
 * code trees map a window to a run-length code. PaintBlack clears bits in a row that starts all
 * white. DecodeFax1DLine alternates white and black runs, each made of make-up codes and one
 * terminating code. DecodeFax2DLine walks the changing element a0 along the row, uses the
 * reference line's b1 and b2 for pass and vertical modes, and hands rows tagged one-dimensional to
 * DecodeFax1DLine; each finished row then becomes the reference for the next, so rows must be
 * decoded in order.
 */
#include <algorithm>
#include <array>
#include <cstring>

#include "codecs/tiff/ccitt.h"
#include "codecs/tiff/ccittcoder.h"
#include "codecs/tiff/ccitttables.h"
#include "codecs/tiff/ccitttrees.h"

namespace {

// Bit reversal of every byte value, e.g. 0x01 becomes 0x80 and 0x03 becomes 0xC0; TBitReader uses
// it so the rest of the decoder always reads the most significant bit first.
constexpr std::array<uint8_t, 256> MakeReverseTable()
{
    std::array<uint8_t, 256> t{};
    for (int32_t i = 0; i < 256; ++i) {
        uint8_t r = 0;
        for (int32_t b = 0; b < 8; ++b)
            if (i & (1 << b)) r |= static_cast<uint8_t>(0x80 >> b);
        t[i] = r;
    }
    return t;
}

constexpr auto ReverseTable = MakeReverseTable();

// Reads the coded bits; bytes at or past the end read as 0.
class TBitReader {
public:
    TBitReader(const uint8_t* data, int64_t len, int32_t fillOrder)
        : Data_(data), Len_(len > 0 ? len : 0), Reversed_(fillOrder != 1)
    {
    }

    // End of the data in bits; a negative length counts as 0.
    int64_t EndBit() const { return Len_ * 8; }

    uint8_t Byte(int64_t i) const
    {
        if (i >= Len_) return 0;
        return Reversed_ ? ReverseTable[Data_[i]] : Data_[i];
    }

    // The 32 bits from bit position pos on, the first one most significant.
    uint32_t Window(int64_t pos) const
    {
        // Five bytes give 40 bits, enough for 32 from any bit offset: for pos = 11, bytes 1 to 5
        // are read and shifted right by 5, and the cast keeps bits 11 to 42.
        const int64_t first = pos >> 3;
        uint64_t v = 0;
        for (int64_t i = 0; i < 5; ++i) v = (v << 8) | Byte(first + i);
        return static_cast<uint32_t>(v >> (8 - (pos & 7)));
    }

    bool Bit(int64_t pos) const { return (Byte(pos >> 3) >> (7 - (pos & 7))) & 1; }

private:
    const uint8_t* Data_;
    int64_t Len_;
    bool Reversed_;
};

// Table entry of the run code at pos, or NoCode.
int32_t LookupRun(const TBitReader& rd, const TCCITTCodeTree& tree, int64_t pos)
{
    // A position past the last data byte reports the data end rather than a lookup on zero bits.
    if ((pos >> 3) >= rd.EndBit() / 8) return CCITTEntryDataEnd;
    return tree.Lookup(rd.Window(pos));
}

// Sets pixels start .. start+count-1 (clipped to the row) to black, that is to 0 bits.
void PaintBlack(uint8_t* row, int64_t start, int64_t count, int32_t width)
{
    // A negative start shortens the run and a run past the row end is cut; then single bits are
    // cleared up to a byte boundary, whole bytes by memset, and the leftover bits singly. For
    // start 5 and count 12: bits 5 to 7 singly, byte 1 by memset, then bit 16.
    if (start < 0) {
        count += start;
        start = 0;
    }
    count = std::min<int64_t>(count, width - start);
    if (count <= 0) return;
    int64_t p = start;
    const int64_t end = start + count;
    while (p < end && (p & 7)) {
        row[p >> 3] &= static_cast<uint8_t>(~(0x80 >> (p & 7)));
        ++p;
    }
    if (end - p >= 8) {
        std::memset(row + (p >> 3), 0, static_cast<size_t>((end - p) >> 3));
        p += (end - p) & ~int64_t{7};
    }
    while (p < end) {
        row[p >> 3] &= static_cast<uint8_t>(~(0x80 >> (p & 7)));
        ++p;
    }
}

void FillWhite(uint8_t* row, int32_t width)
{
    // Rows start all white (1 bits), including the pad bits of the last byte, so the decoders only
    // ever paint black runs.
    if (width > 0) std::memset(row, 0xFF, (static_cast<size_t>(width) + 7) / 8);
}

// Tries the mode codes in enum order against the top bits of the window; no match gives cmZeros12,
// which the decoder skips or reads as fill.
TCCITTMode MatchMode(uint32_t window)
{
    for (int32_t m = 0; m < cmModeCount; ++m) {
        const TCCITTCode& c = CCITTModeCode(static_cast<TCCITTMode>(m));
        if ((window >> (32 - c.Length)) == c.Bits) return static_cast<TCCITTMode>(m);
    }
    return cmZeros12;
}

// One run of a colour in horizontal mode: make-up codes add up until a terminating code.
// Negative when an end of line, an invalid code or no code comes first.
int32_t DecodeRun(const TBitReader& rd, const TCCITTCodeTrees& trees, int32_t colour, int64_t& pos,
                  int32_t width)
{
    int32_t sum = 0;
    for (;;) {
        // An unknown code skips one bit, so the next attempt starts one bit later; a code with a
        // negative run, such as an EOL, ends the run as a failure.
        const int32_t entry = LookupRun(rd, trees.Tree[colour], pos);
        if (entry == TCCITTCodeTree::NoCode) {
            ++pos;
            return -1;
        }
        const TCCITTCode& c = CCITTRunCode(colour, entry);
        pos += c.Length;
        if (c.Run < 0) return -1;
        // A longer run than the row is cut anyway; the sum must not grow without end.
        sum = std::min(sum + c.Run, width);
        // Terminating codes sort below CCITTFirstMakeUp, while make-up codes loop for more: a
        // make-up code of 64 followed by a terminating code of 5 returns 69.
        if (entry < CCITTFirstMakeUp) return sum;
    }
}

// Reference colours: 1 bits are white. Colour 0 white, 1 black.
int32_t FindColour(const uint8_t* ref, int32_t from, int32_t width, int32_t colour)
{
    // CCITTFindBit searches for a bit value, so white (colour 0) looks for 1 bits and black looks
    // for 0 bits.
    return CCITTFindBit(ref, from, width, colour == 0);
}

struct TRefPositions {
    int32_t b1, b2;
};

// b1 is the first pixel of the other colour after the run of the current colour that starts at or
// after a0; b2 is where the current colour returns after b1. Both are Width when absent. E.g.
// white with a0 = -1, over a reference whose pixels 4 to 9 are black, gives b1 = 4 and b2 = 10.
TRefPositions ReferencePositions(const uint8_t* ref, int32_t a0, int32_t colour, int32_t width)
{
    // Position -1 reads as white.
    const int32_t same = (a0 < 0 && colour == 0) ? -1 : FindColour(ref, a0, width, colour);
    const int32_t b1 = same >= width ? width : FindColour(ref, same + 1, width, colour ^ 1);
    const int32_t b2 = b1 >= width ? width : FindColour(ref, b1 + 1, width, colour);
    return {b1, b2};
}

// Uncompressed mode after its extension code; returns the new a0 and may change colour.
int32_t DecodeUncompressed(const TBitReader& rd, uint8_t* row, int32_t a0, int32_t& colour,
                           int64_t& pos, int32_t width)
{
    a0 = std::max(a0, 0);
    while (a0 < width && pos < rd.EndBit()) {
        const uint32_t top = rd.Window(pos) >> 21;  // the next 11 bits
        // Eleven zero bits hold no code of this mode, so decoding stops there.
        if (top == 0) break;
        // Each code is a run of 0 bits ended by a 1, and n counts them together with the 1. Up to
        // 5 means n - 1 white pixels then one black pixel; 6 means five white pixels; a larger n
        // leaves the mode after n - 7 white pixels, with the next bit giving the colour. E.g. the
        // bits 001 give n = 3: pixel a0 + 2 goes black and a0 moves by 3.
        const int32_t n = std::countl_zero(top) - 21 + 1;  // bits up to and with the first 1
        pos += n;
        if (n <= 5) {
            PaintBlack(row, a0 + n - 1, 1, width);
            a0 += n;
        } else if (n == 6) {
            a0 += 5;
        } else {
            a0 += n - 7;
            colour = rd.Bit(pos) ? 1 : 0;
            ++pos;
            break;
        }
    }
    return std::min(a0, width);
}

}  // namespace

int64_t DecodeFax1DLine(uint8_t* Row, const uint8_t* Data, int64_t DataLen, int32_t Width,
                        int64_t StartBit, int32_t FillOrder)
{
    const TCCITTCodeTrees& trees = CCITTCodeTrees();
    const TBitReader rd(Data, DataLen, FillOrder);
    FillWhite(Row, Width);
    int32_t colour = 0;
    int64_t p = 0;
    int64_t pos = StartBit;
    // Start of the row's codes. Undecodable bits at the start move it forward, so an EOL after
    // leading fill still counts as the row's leading EOL and is passed over.
    int64_t lineStart = StartBit;
    // True after a make-up code: the loop then runs on past Width to read the terminating code
    // that closes the run.
    bool makeUpPending = false;
    while (p < Width || makeUpPending) {
        const int32_t entry = LookupRun(rd, trees.Tree[colour], pos);
        if (entry == TCCITTCodeTree::NoCode) {
            if (lineStart == pos) ++lineStart;
            ++pos;
            continue;
        }
        const TCCITTCode& c = CCITTRunCode(colour, entry);
        const int64_t codeStart = pos;
        pos += c.Length;
        bool terminating = entry < CCITTFirstMakeUp;
        // An EOL inside the row ends it: the rest of the row takes the current colour, and p =
        // Width + 1 stops the loop with the EOL's bits consumed.
        if (c.Run == CCITTRunEndOfLine) {
            if (codeStart == lineStart) continue;  // the EOL that leads the row
            if (colour == 1) PaintBlack(Row, p, Width - p, Width);
            p = static_cast<int64_t>(Width) + 1;
            terminating = true;
        } else if (c.Run > 0) {
            if (colour == 1) PaintBlack(Row, p, c.Run, Width);
            // p stops at Width + 1 so long runs cannot grow it without end; pixels past Width are
            // clipped by PaintBlack.
            p = std::min<int64_t>(p + c.Run, static_cast<int64_t>(Width) + 1);
        }
        if (terminating) {
            colour ^= 1;
            makeUpPending = false;
        } else {
            makeUpPending = true;
        }
    }
    // Bit position after the last code read, where the next row starts.
    return pos;
}

int64_t DecodeHuffmanRLELine(uint8_t* Row, const uint8_t* Data, int64_t DataLen, int32_t Width,
                             int32_t FillOrder)
{
    const int64_t bits = DecodeFax1DLine(Row, Data, DataLen, Width, 0, FillOrder);
    // Bits are rounded up to bytes: a row of 13 bits uses 2 bytes.
    return (bits + 7) / 8;
}

int64_t DecodeFax2DLine(uint8_t* Row, const uint8_t* Data, int64_t DataLen, int32_t Width, uint8_t* ReferenceLine,
                        int64_t StartBit, const TCCITTFax2DOptions& Options)
{
    // Offset added to b1 for each TCCITTMode value; only the vertical modes have nonzero entries,
    // from -3 to 3.
    static constexpr int32_t VerticalOffset[cmModeCount] = {0, 0, 0, -3, -2, -1, 0, 1, 2, 3, 0, 0, 0};
    const TBitReader rd(Data, DataLen, Options.FillOrder);
    FillWhite(Row, Width);
    // a0 = -1 is the imaginary white pixel before the row; the loop ends once a0 reaches Width or
    // the data runs out.
    int32_t a0 = -1;
    int32_t colour = 0;
    int64_t pos = StartBit;
    const int64_t lineStart = StartBit;
    while (a0 < Width && pos < rd.EndBit()) {
        const int64_t codeStart = pos;
        TCCITTMode mode = MatchMode(rd.Window(pos));
        pos += CCITTModeCode(mode).Length;
        // With fill allowed, zero bits are consumed up to and including the next 1 bit and read as
        // an EOL.
        if (mode == cmZeros12 && Options.AllowFillBits) {
            while (pos < rd.EndBit() && !rd.Bit(pos)) ++pos;
            if (pos < rd.EndBit()) ++pos;
            mode = cmEndOfLine;
        }
        switch (mode) {
        case cmPass: {
            // Pass mode keeps the colour: the current colour runs from a0 to b2.
            const TRefPositions r = ReferencePositions(ReferenceLine, a0, colour, Width);
            a0 = std::max(a0, 0);
            if (colour == 1) PaintBlack(Row, a0, r.b2 - a0, Width);
            a0 = r.b2;
            break;
        }
        case cmHorizontal: {
            const int32_t run1 = DecodeRun(rd, CCITTCodeTrees(), colour, pos, Width);
            // A failed run leaves a0 and the row as they were, but pos has already moved past the
            // bits read.
            if (run1 < 0) break;
            const int32_t run2 = DecodeRun(rd, CCITTCodeTrees(), colour ^ 1, pos, Width);
            if (run2 < 0) break;
            // Horizontal mode paints one run of each colour from a0, each cut to the pixels left,
            // and keeps the current colour for the next code.
            a0 = std::max(a0, 0);
            const int32_t r1 = std::min(run1, Width - a0);
            if (colour == 1) PaintBlack(Row, a0, r1, Width);
            a0 += r1;
            const int32_t r2 = std::min(run2, Width - a0);
            if (colour == 0) PaintBlack(Row, a0, r2, Width);
            a0 += r2;
            break;
        }
        // Vertical modes place a1 at b1 plus the mode's offset, paint a0 to a1 in the current
        // colour and switch colour.
        case cmVL3: case cmVL2: case cmVL1: case cmV0: case cmVR1: case cmVR2: case cmVR3: {
            const TRefPositions r = ReferencePositions(ReferenceLine, a0, colour, Width);
            // A left offset before the row start lands on pixel 0, never before it.
            const int32_t a1 = std::clamp(r.b1 + VerticalOffset[mode], 0, Width);
            a0 = std::max(a0, 0);
            if (colour == 1) PaintBlack(Row, a0, a1 - a0, Width);
            colour ^= 1;
            a0 = a1;
            break;
        }
        case cmUncompressed2D:
        case cmUncompressed1D:
            a0 = DecodeUncompressed(rd, Row, a0, colour, pos, Width);
            break;
        case cmEndOfLine:
            // An EOL at the row start is followed by a tag bit: 1 means the row is coded
            // one-dimensionally and is decoded whole by DecodeFax1DLine; 0 means two-dimensional
            // codes follow.
            if (codeStart == lineStart) {
                const bool oneD = pos < rd.EndBit() && rd.Bit(pos);
                ++pos;
                if (oneD) {
                    pos = DecodeFax1DLine(Row, Data, DataLen, Width, pos, Options.FillOrder);
                    a0 = Width;
                }
            } else {
                // The row ended early: the EOL belongs to the next row.
                if (colour == 1 && a0 >= 0) PaintBlack(Row, a0, Width - a0, Width);
                // Rewinding to the EOL lets the next call find it at its own row start.
                pos = codeStart;
                a0 = Width;
            }
            break;
        // Unmatched bits without fill allowed: only the length of the zeros code is skipped.
        case cmZeros12:
        case cmModeCount:
            break;
        }
    }
    // The reference line is overwritten even when the row was cut short by missing data.
    if (Width > 0) std::memcpy(ReferenceLine, Row, (static_cast<size_t>(Width) + 7) / 8);
    return pos;
}
