/*
 * Encodes rows of a bilevel image as CCITT T.4/T.6 bit streams: plain one-dimensional runs, Group
 * 3 one-dimensional or two-dimensional rows with EOL codes, or Group 4 rows, one row per
 * CCITTEncodeRow call. A TBitWriter gathers codes most significant bit first into the caller's
 * vector. At the end of each call it hands back the unfinished byte, so the next row continues
 * mid-byte. CCITTFindBit finds colour changes, with set bits black. EncodeOneD sends alternating
 * white and black runs through PutRun, and EncodeTwoD codes a row against the previous one held in
 * ReferenceLine. For the Group 3 two-dimensional and Group 4 kinds, a call with a null Line ends
 * the stream.
 */
#include <algorithm>
#include <bit>
#include <cstring>

#include "codecs/tiff/ccittcoder.h"
#include "codecs/tiff/ccitttables.h"

namespace {

// Swaps the nibbles, then the bit pairs, then the single bits, so bit 7 ends at bit 0; for example
// 0xB0 becomes 0x0D.
uint8_t ReverseBits(uint8_t b)
{
    b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// Collects codes most significant bit first; whole bytes go to Out as they fill.
class TBitWriter {
public:
    // The pending bits sit at the top of pendingByte in output bit order; with fill order 2 they
    // are reversed back first, then right-aligned in Acc_, e.g. 3 bits of 0xA0 give Acc_ 0b101 and
    // Bits_ 3.
    TBitWriter(std::vector<uint8_t>& out, uint8_t pendingByte, int32_t pendingBits, bool reversed)
        : Out_(out), Start_(out.size()), Reversed_(reversed)
    {
        if (pendingBits > 0) {
            const uint8_t b = reversed ? ReverseBits(pendingByte) : pendingByte;
            Bits_ = pendingBits;
            Acc_ = b >> (8 - pendingBits);
        }
    }

    void Put(uint32_t code, int32_t length)
    {
        // Code must have no set bits above length. Stale bits above the low Bits_ bits of Acc_ are
        // never cleared; the cast to uint8_t drops them, e.g. Bits_ 3 plus a 5-bit code gives one
        // full byte and Bits_ 0.
        Acc_ = (Acc_ << length) | code;
        Bits_ += length;
        while (Bits_ >= 8) {
            Bits_ -= 8;
            Out_.push_back(static_cast<uint8_t>(Acc_ >> Bits_));
        }
    }

    void Put(const TCCITTCode& c) { Put(c.Bits, c.Length); }

    void PadToByte()
    {
        // Pads with zero bits; when the writer is already on a byte boundary nothing is written.
        if (Bits_ > 0) Put(0, 8 - Bits_);
    }

    // Ends the call: reverses the new bytes for fill order 2 and hands back the bits of
    // the unfinished byte.
    void Finish(uint8_t& pendingByte, int32_t& pendingBits)
    {
        // Only bytes appended since Start_ are reversed, so output written by earlier calls is
        // left as it was.
        if (Reversed_)
            for (size_t i = Start_; i < Out_.size(); ++i) Out_[i] = ReverseBits(Out_[i]);
        pendingBits = Bits_;
        pendingByte = 0;
        if (Bits_ > 0) {
            // The leftover bits become the top of pendingByte and the low bits are zero, the form
            // the constructor expects on the next call.
            const auto b = static_cast<uint8_t>(Acc_ << (8 - Bits_));
            pendingByte = Reversed_ ? ReverseBits(b) : b;
        }
    }

private:
    std::vector<uint8_t>& Out_;
    size_t Start_;
    bool Reversed_;
    // Holds the not yet written bits in its low Bits_ bits; between Put calls Bits_ stays between
    // 0 and 7.
    uint64_t Acc_ = 0;
    int32_t Bits_ = 0;
};

// One run of a colour (0 white, 1 black): make-up codes, then the terminating code.
void PutRun(TBitWriter& w, int32_t colour, int32_t run)
{
    while (run >= 64) {
        // Make-up codes cover multiples of 64 up to 2560; e.g. a run of 3000 gives 2560, then 384,
        // then the terminating code for 56, and a run of exactly 64 still ends with the
        // terminating code for 0.
        const int32_t part = run <= 2560 ? run / 64 * 64 : 2560;
        w.Put(CCITTRunCode(colour, CCITTMakeUpEntry(part)));
        run -= part;
    }
    w.Put(CCITTRunCode(colour, run));
}

void EncodeOneD(TBitWriter& w, const uint8_t* line, int32_t width)
{
    int32_t pos = 0;
    int32_t colour = 0;
    while (pos < width) {
        // Searches for a set bit while the current run is white and for a clear bit while it is
        // black.
        const int32_t next = CCITTFindBit(line, pos, width, colour == 0);
        // The first white run is 0 long when the row starts black; for pixels 0011100000 the runs
        // are white 2, black 3, white 5.
        PutRun(w, colour, next - pos);
        pos = next;
        colour ^= 1;
    }
    // An empty row still gets its white run.
    if (width <= 0) PutRun(w, 0, 0);
}

void EncodeTwoD(TBitWriter& w, const uint8_t* line, const uint8_t* ref, int32_t width)
{
    // Indexed by a1 - b1 + 3, so a difference of -2 selects cmVL2 and 0 selects cmV0.
    static constexpr TCCITTMode Vertical[7] = {cmVL3, cmVL2, cmVL1, cmV0, cmVR1, cmVR2, cmVR3};
    int32_t a0 = -1;
    int32_t colour = 0;  // colour of a0; the imaginary pixel before the row is white
    // a1 and b1 start at the first black pixel of the coding row and of the reference row, or at
    // width when there is none.
    int32_t a1 = CCITTFindBit(line, 0, width, true);
    int32_t b1 = CCITTFindBit(ref, 0, width, true);
    for (;;) {
        // b1 has the colour opposite to a0's, so b2 is the next pixel of a0's colour.
        const int32_t b2 = b1 >= width ? width : CCITTFindBit(ref, b1 + 1, width, colour != 0);
        // Pass mode: the reference row's run ends before a1, so a0 moves under b2 and keeps its
        // colour.
        if (b2 < a1) {
            w.Put(CCITTModeCode(cmPass));
            a0 = b2;
        } else if (a1 - b1 >= -3 && a1 - b1 <= 3) {
            w.Put(CCITTModeCode(Vertical[a1 - b1 + 3]));
            a0 = a1;
            colour ^= 1;
        } else {
            // a2 ends the run that starts at a1, at the next pixel of a0's colour.
            const int32_t a2 = a1 >= width ? width : CCITTFindBit(line, a1 + 1, width, colour != 0);
            w.Put(CCITTModeCode(cmHorizontal));
            // The first a0 is -1, so max clamps it and a run at the row start is counted from
            // pixel 0.
            PutRun(w, colour, a1 - std::max(a0, 0));
            PutRun(w, colour ^ 1, a2 - a1);
            // The two runs bring the colour back to a0's, so colour is not flipped here.
            a0 = a2;
        }
        if (a0 >= width) break;
        a1 = CCITTFindBit(line, a0 + 1, width, colour == 0);
        // The new b1 is found in two steps: first the reference pixel of a0's colour at or after
        // a0, then the next pixel of the opposite colour after it.
        const int32_t same = CCITTFindBit(ref, a0, width, colour != 0);
        b1 = same >= width ? width : CCITTFindBit(ref, same + 1, width, colour == 0);
    }
}

std::unique_ptr<uint8_t[]> NewReferenceLine(int32_t width)
{
    // CCITTAlignedRowBytes sets the size; when it gives 0, 4 bytes are allocated instead.
    const auto n = static_cast<size_t>(CCITTAlignedRowBytes(width));
    auto ref = std::make_unique<uint8_t[]>(n > 0 ? n : 4);  // zero-filled: all white
    return ref;
}

void CopyRow(uint8_t* dst, const uint8_t* src, int32_t width)
{
    // Copies (width + 7) / 8 bytes, e.g. 2 bytes for a width of 10, including the padding bits of
    // the last byte; a width of 0 or less copies nothing.
    if (width > 0) std::memcpy(dst, src, (static_cast<size_t>(width) + 7) / 8);
}

}  // namespace

int32_t CCITTFindBit(const uint8_t* Row, int32_t From, int32_t Width, bool Bit)
{
    // A negative From searches from pixel 0, and a From at or past Width returns Width without
    // reading the row.
    if (From < 0) From = 0;
    if (From >= Width) return Width;
    // The row is read 64 bits at a time, most significant bit first; after the xor the
    // wanted bits read 1.
    const uint64_t flip = Bit ? 0 : ~uint64_t{0};
    const int64_t bytes = (static_cast<int64_t>(Width) + 7) >> 3;
    int64_t i = From >> 3;
    int32_t skip = From & 7;
    while (i < bytes) {
        uint64_t w = 0;
        int32_t n = 64;
        // Eight whole bytes are read; on little-endian hosts the byte swap puts the first row byte
        // at the top, so countl_zero counts pixels in row order.
        if (i + 8 <= bytes) {
            std::memcpy(&w, Row + i, 8);
            if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
            w ^= flip;
        } else {
            // In the tail, fewer than 8 bytes are read. The xor comes before the shift, so the
            // zero bits shifted in never count as wanted pixels.
            n = static_cast<int32_t>(bytes - i) * 8;
            for (int64_t k = i; k < bytes; ++k) w = (w << 8) | Row[k];
            w = (w ^ flip) << (64 - n);
        }
        // Clears the pixels before From; skip applies only to the first word read.
        w &= ~uint64_t{0} >> skip;
        if (w != 0) {
            const int64_t pos = i * 8 + std::countl_zero(w);
            // Padding bits past Width can match, so a hit there is reported as Width; e.g. with
            // Width 12, a hit at bit 13 returns 12.
            return pos < Width ? static_cast<int32_t>(pos) : Width;
        }
        i += n / 8;
        skip = 0;
    }
    return Width;
}

void CCITTEncodeRow(TCCITTLineKind Kind, const uint8_t* Line, int32_t Width, std::vector<uint8_t>& Out,
                    uint8_t& PendingByte, int32_t& PendingBitCount,
                    std::unique_ptr<uint8_t[]>& ReferenceLine, int32_t FillOrder)
{
    // FillOrder 2 makes the writer reverse the bits of each byte it writes.
    TBitWriter w(Out, PendingByte, PendingBitCount, FillOrder == 2);
    const TCCITTCode& eol = CCITTModeCode(cmEndOfLine);
    if (Width < 0) Width = 0;
    switch (Kind) {
    case clkOneD:
        // For these two kinds a null Line writes nothing, and no end-of-data sequence is sent.
        if (Line) EncodeOneD(w, Line, Width);
        break;
    case clkG3OneD:
        if (Line) {
            w.Put(eol);
            EncodeOneD(w, Line, Width);
        }
        break;
    case clkG3TwoD:
        if (!Line) {
            // One last EOL, and the final byte is padded so that nothing stays pending.
            w.Put(eol);
            w.PadToByte();
            ReferenceLine.reset();
        } else if (!ReferenceLine) {
            w.Put(eol);
            w.Put(1, 1);
            EncodeOneD(w, Line, Width);
            ReferenceLine = NewReferenceLine(Width);
            CopyRow(ReferenceLine.get(), Line, Width);
        } else {
            w.Put(eol);
            // Tag bit 0 marks a row coded two-dimensionally against the previous row.
            w.Put(0, 1);
            EncodeTwoD(w, Line, ReferenceLine.get(), Width);
            CopyRow(ReferenceLine.get(), Line, Width);
        }
        break;
    case clkG4:
        if (!Line) {
            // Two EOL codes end Group 4 data; the byte is then padded and the reference row
            // dropped, so the next row starts a new image.
            w.Put(eol);
            w.Put(eol);
            w.PadToByte();
            ReferenceLine.reset();
        } else {
            // A Group 4 image starts against an all-white reference row, and its rows carry no EOL
            // codes.
            if (!ReferenceLine) ReferenceLine = NewReferenceLine(Width);
            if (Width > 0) EncodeTwoD(w, Line, ReferenceLine.get(), Width);
            CopyRow(ReferenceLine.get(), Line, Width);
        }
        break;
    }
    // Runs for every kind, so PendingByte and PendingBitCount always carry the unfinished byte
    // into the next call.
    w.Finish(PendingByte, PendingBitCount);
}
