// What the parameter record says about the previous picture, cleared before the I/O
// component reads the next one.
#pragma once

class TIOParamsVals;

// ResetInfo, and the JPEG colour space back to its default: only a JPEG read sets it
// from its file again, so a grey or CMYK JPEG no longer describes (and, in the JPEG
// writer and JPEG pages of PDF documents, colours) the pictures read after it.
void ResetLoadInfo(TIOParamsVals& Params);
