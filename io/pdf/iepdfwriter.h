// The PDF writer: a document built in memory page by page from images and the parameter
// record's PDF settings, written whole when it is closed.
#pragma once

#include <memory>

#include "core/iebitmap.h"
#include "core/ieprogress.h"
#include "io/ioparams.h"
#include "io/pdf/iepdfdocument.h"
#include "io/pdf/iepdfimage.h"

// Adds Bitmap (ie1g or ie24RGB) as the next page, PDFPageWidth x PDFPageHeight points,
// encoded by PDFCompression. Writes BitsPerSample and SamplesPerPixel into Params and, for
// a 1-bit page, turns PDFCompression 4 (JPEG) into 3 (CCITT G3). A picture with
// transparency is encoded as it looks over white paper; Bitmap itself is left as it is.
// A coder that cannot write sets Progress's abort flag; the page keeps what it produced.
// Raises Exception, adding nothing, when S is nil (no open document), the image is empty
// or of another pixel format, the page size is not positive, or the compression has no
// encoding for the image.
void PDFAddImagePage(TIEPDFDocumentState* S, TIEBitmap& Bitmap, TIOParamsVals& Params,
                     TIEProgressRecord& Progress);

// Page tree, information dictionary from the record's PDF texts, then the whole file;
// frees the document and sets S to nil also when writing fails. Nil S does nothing.
void PDFEndDocument(std::unique_ptr<TIEPDFDocumentState>& S, TStream& Stream, const TIOParamsVals& Params);

// A one-page document of Bitmap. Nothing is written when the page cannot be added.
void PDFSaveSingleImage(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TIEProgressRecord& Progress);
