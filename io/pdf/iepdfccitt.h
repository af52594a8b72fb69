// Bilevel page images through the CCITT line coders: the coded rows collect in memory
// and become an image stream with CCITTFaxDecode and its decode parameters.
#pragma once

#include <cstdint>
#include <memory>

#include "io/pdf/iepdfobjects.h"

// The coder state of one page image.
struct TIEPDFCCITTBuffer {
    std::unique_ptr<TMemoryStream> Stream;
    uint8_t PendingByte = 0;
    int32_t PendingBitCount = 0;
    std::unique_ptr<uint8_t[]> ReferenceLine;
};

TIEPDFCCITTBuffer PDFStartCCITTBuffer();
// Codes one row (1 = white, coded as a black run) with the G4 or the G3 two-dimensional
// coder, or finishes the data when Line is nullptr. A failed write sets *WriteFailed.
void PDFEncodeCCITTRow(TIEPDFCCITTBuffer& Buffer, bool G4, const uint8_t* Line, int32_t Width,
                       bool* WriteFailed);
// The image stream of the coded bytes (a last partial byte included, padded with 0
// bits), with Filter /CCITTFaxDecode and DecodeParms for K (-1 for G4, 1 for G3).
std::unique_ptr<TIEPDFStreamObject> PDFFinishCCITTStream(TIEPDFCCITTBuffer& Buffer, int32_t K,
                                                         int32_t Columns, int32_t Rows);
