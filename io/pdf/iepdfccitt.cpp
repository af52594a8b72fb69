/*
 * Wraps the G4 and G3 two-dimensional fax line coders for PDF image data. PDFStartCCITTBuffer
 * makes an empty memory stream. PDFEncodeCCITTRow codes rows into that stream, and the buffer
 * carries the pending byte, its bit count and the reference line between calls.
 * PDFFinishCCITTStream flushes the pending byte and turns the bytes into a stream object with its
 * decode parameters. Calls go in that order, with one buffer per image.
 */
#include "io/pdf/iepdfccitt.h"

#include "codecs/tiff/ccitt.h"

TIEPDFCCITTBuffer PDFStartCCITTBuffer()
{
    TIEPDFCCITTBuffer Buffer;
    Buffer.Stream = std::make_unique<TMemoryStream>();
    return Buffer;
}

void PDFEncodeCCITTRow(TIEPDFCCITTBuffer& Buffer, bool G4, const uint8_t* Line, int32_t Width,
                       bool* WriteFailed)
{
    bool Ignored = false;
    // A null WriteFailed is redirected to a local flag, so the coders always receive a writable
    // pointer.
    bool* Failed = WriteFailed ? WriteFailed : &Ignored;
    if (G4)
        EncodeG4FaxLine(Line, Width, Buffer.Stream.get(), Buffer.PendingByte, Buffer.PendingBitCount,
                        Buffer.ReferenceLine, Failed, 1);
    else
        EncodeG3Fax2DLine(Line, Width, Buffer.Stream.get(), Buffer.PendingByte, Buffer.PendingBitCount,
                          Buffer.ReferenceLine, Failed, 1);
}

std::unique_ptr<TIEPDFStreamObject> PDFFinishCCITTStream(TIEPDFCCITTBuffer& Buffer, int32_t K,
                                                         int32_t Columns, int32_t Rows)
{
    // The G3 coder may leave the bits of its last EOL pending; readers need them.
    if (Buffer.PendingBitCount > 0) {
        Buffer.Stream->WriteBuffer(&Buffer.PendingByte, 1);
        Buffer.PendingBitCount = 0;
    }
    // CreateFromBuffer reads the stream's memory before the next line frees it, so these steps
    // cannot be swapped; afterwards the buffer holds no stream.
    auto Image = TIEPDFStreamObject::CreateFromBuffer(Buffer.Stream->Memory(), Buffer.Stream->Size());
    Buffer.Stream.reset();
    Buffer.ReferenceLine.reset();

    auto Number = [](int32_t V) { return std::make_unique<TIEPDFNumericObject>(V); };
    auto Flag = [](bool V) { return std::make_unique<TIEPDFBooleanObject>(V); };
    auto Params = std::make_unique<TIEPDFDictionaryObject>();
    Params->Add("K", Number(K));
    Params->Add("BlackIs1", Flag(true));
    Params->Add("Columns", Number(Columns));
    Params->Add("Rows", Number(Rows));
    Params->Add("EndOfLine", Flag(false));
    Params->Add("Uncompressed", Flag(true));
    Params->Add("EncodedByteAlign", Flag(false));
    Params->Add("EndOfBlock", Flag(false));
    Image->Dictionary->Add("Filter", std::make_unique<TIEPDFNameObject>("CCITTFaxDecode"));
    Image->Dictionary->Add("DecodeParms", std::move(Params));
    return Image;
}
