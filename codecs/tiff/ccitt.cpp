/*
 * Puts the CCITT row coders onto streams. Each entry point codes one row with CCITTEncodeRow into
 * a reusable per-thread buffer and writes the completed bytes to the stream. The caller owns the
 * pending-bit state and the reference line, and must pass the same ones to every row of a strip.
 * EncodeHuffmanRLELine keeps its own pending state, so each of its rows ends on a byte boundary.
 * Write failures never throw here; they only set the caller's flag.
 */
#include "codecs/tiff/ccitt.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "codecs/tiff/ccittcoder.h"
#include "platform/rtl/classes.h"

namespace {

// Writes the bytes a coder call completed; a short write sets the caller's flag.
void WriteCoded(TStream* stream, const std::vector<uint8_t>& bytes, bool* writeFailed)
{
    // Write counts in int32, so large buffers go out in chunks of at most INT_MAX bytes. A null
    // stream writes 0 and so counts as a failure, and the first short chunk stops the rest from
    // being written.
    size_t done = 0;
    while (done < bytes.size()) {
        const auto chunk = static_cast<int32_t>(std::min<size_t>(bytes.size() - done, INT_MAX));
        const int32_t written = stream ? stream->Write(bytes.data() + done, chunk) : 0;
        if (written != chunk) {
            if (writeFailed) *writeFailed = true;
            return;
        }
        done += static_cast<size_t>(chunk);
    }
}

// The work buffer of the calls on this thread, kept to spare an allocation per row.
std::vector<uint8_t>& WorkBuffer()
{
    // Cleared on each call but keeping its capacity; the returned reference is only good until the
    // next call on the same thread.
    thread_local std::vector<uint8_t> buffer;
    buffer.clear();
    return buffer;
}

void EncodeAndWrite(TCCITTLineKind kind, const uint8_t* line, int32_t width, TStream* stream,
                    uint8_t& pendingByte, int32_t& pendingBitCount, TCCITTReferenceLine& referenceLine,
                    bool* writeFailed, int32_t fillOrder)
{
    std::vector<uint8_t>& out = WorkBuffer();
    CCITTEncodeRow(kind, line, width, out, pendingByte, pendingBitCount, referenceLine, fillOrder);
    WriteCoded(stream, out, writeFailed);
}

}  // namespace

void EncodeG3Fax2DLine(const uint8_t* Line, int32_t Width, TStream* Stream, uint8_t& PendingByte,
                       int32_t& PendingBitCount, TCCITTReferenceLine& ReferenceLine, bool* WriteFailed,
                       int32_t FillOrder)
{
    EncodeAndWrite(clkG3TwoD, Line, Width, Stream, PendingByte, PendingBitCount, ReferenceLine, WriteFailed,
                   FillOrder);
}

void EncodeG4FaxLine(const uint8_t* Line, int32_t Width, TStream* Stream, uint8_t& PendingByte,
                     int32_t& PendingBitCount, TCCITTReferenceLine& ReferenceLine, bool* WriteFailed,
                     int32_t FillOrder)
{
    EncodeAndWrite(clkG4, Line, Width, Stream, PendingByte, PendingBitCount, ReferenceLine, WriteFailed,
                   FillOrder);
}

void EncodeFax1DLine(const uint8_t* Line, int32_t Width, TStream* Stream, uint8_t& PendingByte,
                     int32_t& PendingBitCount, bool* WriteFailed, int32_t FillOrder)
{
    // One-dimensional coding never reads the previous row, so a throwaway reference line fills the
    // coder's parameter.
    TCCITTReferenceLine unused;
    EncodeAndWrite(clkOneD, Line, Width, Stream, PendingByte, PendingBitCount, unused, WriteFailed, FillOrder);
}

void EncodeG3Fax1DLine(const uint8_t* Line, int32_t Width, TStream* Stream, uint8_t& PendingByte,
                       int32_t& PendingBitCount, bool* WriteFailed, int32_t FillOrder)
{
    TCCITTReferenceLine unused;
    EncodeAndWrite(clkG3OneD, Line, Width, Stream, PendingByte, PendingBitCount, unused, WriteFailed, FillOrder);
}

void EncodeHuffmanRLELine(const uint8_t* Line, int32_t Width, TStream* Stream, bool* WriteFailed,
                          int32_t FillOrder)
{
    // Fresh pending state on each call: no bits carry over from one row to the next.
    uint8_t pendingByte = 0;
    int32_t pendingBitCount = 0;
    TCCITTReferenceLine unused;
    std::vector<uint8_t>& out = WorkBuffer();
    CCITTEncodeRow(clkOneD, Line, Width, out, pendingByte, pendingBitCount, unused, FillOrder);
    // The row ends on a byte boundary: the partial byte is completed with 0 bits.
    if (pendingBitCount > 0) out.push_back(pendingByte);
    WriteCoded(Stream, out, WriteFailed);
}
