// CCITT fax codec: ITU-T T.4 (Group 3, one- and two-dimensional) and T.6 (Group 4)
// coding of 1-bit rows, used by the TIFF reader and writer and by the PDF and
// PostScript writers for their bilevel pages.
//
// Rows are packed bits, pixel 0 in the most significant bit of byte 0; only the first
// Width bits count. The encoders code 0 bits as white runs and 1 bits as black runs; the
// decoders produce 1 bits for white and 0 bits for black (so a row of the library's
// 1-bit format, 1 = white, passed as it is comes out as its negative: the PDF writer
// declares BlackIs1, the TIFF writer codes an inverted copy).
#pragma once

#include <cstdint>
#include <memory>

class TStream;

// The encoders' copy of the previous row: empty before the first row of a strip or page,
// made by the encoder, released by its finishing call.
using TCCITTReferenceLine = std::unique_ptr<uint8_t[]>;

// Encoders. Each writes the whole bytes it completes to Stream and keeps the bits of an
// unfinished byte in PendingByte/PendingBitCount (start both at 0) for the next call.
// WriteFailed (may be null) is set to true when the stream takes fewer bytes than
// offered; it is never cleared. FillOrder 2 puts the first code bit into the least
// significant bit of each byte; any other value means most significant bit first.

// One row of T.4 two-dimensional coding: EOL and a tag bit before every row, the first
// row one-dimensional, the others two-dimensional. Line == nullptr finishes: one EOL,
// zero bits up to the byte boundary, nothing left pending, the reference line released.
void EncodeG3Fax2DLine(const uint8_t* Line, int32_t Width, TStream* Stream, uint8_t& PendingByte,
                       int32_t& PendingBitCount, TCCITTReferenceLine& ReferenceLine, bool* WriteFailed,
                       int32_t FillOrder);

// One row of T.6 coding against the previous row (all white before the first). Line ==
// nullptr finishes: EOFB (two EOLs), zero bits up to the byte boundary, nothing pending.
void EncodeG4FaxLine(const uint8_t* Line, int32_t Width, TStream* Stream, uint8_t& PendingByte,
                     int32_t& PendingBitCount, TCCITTReferenceLine& ReferenceLine, bool* WriteFailed,
                     int32_t FillOrder);

// One row of T.4 one-dimensional codes, no EOL; the bits continue from the previous row.
void EncodeFax1DLine(const uint8_t* Line, int32_t Width, TStream* Stream, uint8_t& PendingByte,
                     int32_t& PendingBitCount, bool* WriteFailed, int32_t FillOrder);

// The same row led by an EOL, as TIFF readers expect in compression 3 strips without
// two-dimensional coding.
void EncodeG3Fax1DLine(const uint8_t* Line, int32_t Width, TStream* Stream, uint8_t& PendingByte,
                       int32_t& PendingBitCount, bool* WriteFailed, int32_t FillOrder);

// One row of T.4 one-dimensional codes on whole bytes (TIFF compression 2).
void EncodeHuffmanRLELine(const uint8_t* Line, int32_t Width, TStream* Stream, bool* WriteFailed,
                          int32_t FillOrder);

// Decoders. They never fail: bad or missing data leaves white or cut rows. Bit positions
// count from the most significant bit of Data[0] (fill order 1) or from its least
// significant bit (any other fill order). Row receives ceil(Width / 8) bytes.

// Decodes one row from bit 0; returns the bytes used (bits rounded up).
int64_t DecodeHuffmanRLELine(uint8_t* Row, const uint8_t* Data, int64_t DataLen, int32_t Width,
                             int32_t FillOrder);

// Decodes one T.4 one-dimensional row from StartBit (an EOL before it is skipped);
// returns the bit position after it.
int64_t DecodeFax1DLine(uint8_t* Row, const uint8_t* Data, int64_t DataLen, int32_t Width,
                        int64_t StartBit, int32_t FillOrder);

// How DecodeFax2DLine reads its bits.
struct TCCITTFax2DOptions {
    int32_t FillOrder = 1;       // 1: first code bit in the most significant bit; else the least
    bool AllowFillBits = false;  // zero bits before an EOL are fill, not a code
};

// Decodes one T.4 two-dimensional or T.6 row from StartBit against ReferenceLine
// (ceil(Width / 8) bytes, 1 = white; all 1 bits before the first row) and copies the
// result into it; returns the bit position after the row.
int64_t DecodeFax2DLine(uint8_t* Row, const uint8_t* Data, int64_t DataLen, int32_t Width, uint8_t* ReferenceLine,
                        int64_t StartBit, const TCCITTFax2DOptions& Options);

// Build and free the decoding trees (library start-up and shut-down). The decoders build
// them on first use when the start-up has not run.
void InitCCITTCodec();
void DoneCCITTCodec();
