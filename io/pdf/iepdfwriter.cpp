/*
 * Adds image pages to an open document. PDFAddImagePage checks the pixel format, fills in the
 * record's sample fields, and composites transparency over white. It then encodes the page through
 * EncodePage, whose coders are bound to the record, and hands the stream to
 * PDFAddImageXObjectPage. PDFEndDocument passes the record's six text fields on, and
 * PDFSaveSingleImage chains begin, add and end for one page.
 */
#include "io/pdf/iepdfwriter.h"

#include <new>

#include "codecs/jpeg/jpegcodec.h"
#include "io/iolzwhooks.h"
#include "io/pdf/iepdfpaper.h"
#include "platform/rtl/sysutils.h"

namespace {

void CheckPage(TIEBitmap& Bitmap, const TIOParamsVals& Params)
{
    if (Bitmap.GetWidth() <= 0 || Bitmap.GetHeight() <= 0) throw Exception("PDF page image is empty");
    if (Params.PDFPageWidth <= 0 || Params.PDFPageHeight <= 0) throw Exception("PDF page size must be positive");
}

// A page is declared DeviceRGB or DeviceGray, so its DCT data must have three components
// or one: the four-component spaces a CMYK or YCCK source left in the record are encoded as
// YCbCr instead. The record keeps its value.
void WritePageJPEG(TStream& Out, TIEBitmap& Bitmap, TIOParamsVals& Params, TIEProgressRecord& Progress)
{
    const uint8_t Saved = Params.JPEGColorSpace;
    if (Saved == 3 || Saved == 4) Params.JPEGColorSpace = 2;
    try {
        WriteJPEGStream(Out, Bitmap, Params, Progress);
    } catch (...) {
        Params.JPEGColorSpace = Saved;
        throw;
    }
    Params.JPEGColorSpace = Saved;
}

std::unique_ptr<TIEPDFStreamObject> EncodePage(TIEBitmap& Bitmap, TIOParamsVals& Params,
                                               TIEProgressRecord& Progress, bool& CoderFailed)
{
    // The record's encoder wins over the default. When both are null, Coders.LZW stays unset and
    // LZW pages raise.
    TTIFFLZWEncodeProc LZW = Params.TIFFLZWEncoder ? Params.TIFFLZWEncoder : DefaultTIFFLZWEncoder;
    // The lambda captures this state by reference, so one state runs through all calls of one
    // page, and the coders must not outlive EncodePage.
    void* LZWState = nullptr;
    TIEPDFImageCoders Coders;
    if (LZW)
        Coders.LZW = [LZW, &LZWState](const uint8_t* Data, int32_t Size, TStream& Out) {
            LZW(Data, Size, Out, LZWState);
        };
    Coders.JPEG = [&](TStream& Out) { WritePageJPEG(Out, Bitmap, Params, Progress); };
    // A coder sets this flag. The caller reads it only after the page has been encoded.
    Coders.Aborting = &CoderFailed;
    try {
        if (Bitmap.GetPixelFormat() == ie1g) return PDFEncodeBilevelImage(Bitmap, Params.PDFCompression, Coders);
        return PDFEncodeRGBImage(Bitmap, Params.PDFCompression, Params.JPEGColorSpace, Coders);
    } catch (const std::bad_alloc&) {
        OutOfMemoryError();
    }
}

}  // namespace

void PDFAddImagePage(TIEPDFDocumentState* S, TIEBitmap& Bitmap, TIOParamsVals& Params,
                     TIEProgressRecord& Progress)
{
    if (!S) throw Exception("No PDF document is open");
    switch (Bitmap.GetPixelFormat()) {
        case ie1g:
            Params.BitsPerSample = 1;
            Params.SamplesPerPixel = 1;
            // The change stays in the record, so later pages also use G3.
            if (Params.PDFCompression == pdfcJPEG) Params.PDFCompression = pdfcG3Fax2D;
            break;
        case ie24RGB:
            Params.BitsPerSample = 8;
            Params.SamplesPerPixel = 3;
            break;
        default:
            // Rows of other formats are not laid out as either kind of page expects.
            throw Exception("PDF pages take 1-bit or 24-bit RGB images only");
    }
    // This check runs before compositing, so a bad image or page size costs no copy.
    CheckPage(Bitmap, Params);
    // This is null when the picture is opaque. Otherwise it owns the composited copy until
    // encoding has finished.
    const std::unique_ptr<TIEBitmap> Paper = PDFCompositeOverWhite(Bitmap);
    bool CoderFailed = false;
    auto Image = EncodePage(Paper ? *Paper : Bitmap, Params, Progress, CoderFailed);
    // The page is still added below with what the coder produced.
    if (CoderFailed) Progress.Abort();
    // The original size is used. Paper is a copy of Bitmap with the same dimensions.
    PDFAddImageXObjectPage(*S, std::move(Image), Bitmap.GetWidth(), Bitmap.GetHeight(), Params.PDFPageWidth,
                           Params.PDFPageHeight);
}

void PDFEndDocument(std::unique_ptr<TIEPDFDocumentState>& S, TStream& Stream, const TIOParamsVals& Params)
{
    TIEPDFDocumentTexts Texts{Params.PDFTitle,   Params.PDFAuthor,  Params.PDFSubject,
                              Params.PDFKeywords, Params.PDFCreator, Params.PDFProducer};
    PDFEndDocument(S, Stream, Texts);
}

void PDFSaveSingleImage(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TIEProgressRecord& Progress)
{
    // If adding the page raises, S is freed by its unique_ptr without PDFEndDocument, so nothing
    // reaches Stream.
    auto S = PDFBeginDocument();
    PDFAddImagePage(S.get(), Bitmap, Params, Progress);
    PDFEndDocument(S, Stream, Params);
}
