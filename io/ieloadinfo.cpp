/*
 * Clears the previous picture's information from a parameter record, including its JPEG colour
 * space.
 */
#include "io/ieloadinfo.h"

#include "io/ioparams.h"

void ResetLoadInfo(TIOParamsVals& Params)
{
    // The default is taken once from a default-constructed field record, so it follows that
    // record's initialiser.
    static const uint8_t DefaultJPEGColorSpace = TIOParamsFields{}.JPEGColorSpace;
    Params.ResetInfo();
    Params.JPEGColorSpace = DefaultJPEGColorSpace;
}
