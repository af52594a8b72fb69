// The rows of the formats whose reading and writing are not part of the library yet:
// the table lists them, detection knows their content, and their operations refuse.
// A format's row moves to its codec's folder when the codec arrives.
#pragma once

#include "io/ieformatrow.h"

extern const TIEFormatRow TIFFFormatRow;
extern const TIEFormatRow GIFFormatRow;
extern const TIEFormatRow PCXFormatRow;
extern const TIEFormatRow RawPixelsFormatRow;
extern const TIEFormatRow ICOFormatRow;
extern const TIEFormatRow CURFormatRow;
extern const TIEFormatRow DICOMFormatRow;
extern const TIEFormatRow WMFFormatRow;
extern const TIEFormatRow EMFFormatRow;
extern const TIEFormatRow TGAFormatRow;
extern const TIEFormatRow PXMFormatRow;
extern const TIEFormatRow WBMPFormatRow;
extern const TIEFormatRow JP2FormatRow;
extern const TIEFormatRow J2KFormatRow;
extern const TIEFormatRow PSFormatRow;
extern const TIEFormatRow PDFFormatRow;
extern const TIEFormatRow DCXFormatRow;
extern const TIEFormatRow CameraRAWFormatRow;
extern const TIEFormatRow PSDFormatRow;
extern const TIEFormatRow IEVFormatRow;
extern const TIEFormatRow LYRFormatRow;
extern const TIEFormatRow ALLFormatRow;
extern const TIEFormatRow HDPhotoFormatRow;
