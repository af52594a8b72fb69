// Stands in for the JPEG writer until the codec is built: JPEG pages fail cleanly.
#include "codecs/jpeg/jpegcodec.h"

#include "platform/rtl/sysutils.h"

void WriteJPEGStream(TStream&, TIEBitmap&, TIOParamsVals&, TIEProgressRecord&)
{
    throw Exception("JPEG writing is not available");
}
