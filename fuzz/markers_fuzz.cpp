// The JPEG markers a load keeps, sorted as a save does and read for their IPTC, EXIF and
// XMP contents as the JPEG reader does. The input is a run of markers: a type byte (bit 4
// set: comment, else APP0..APP15 by the low bits), a 16-bit little-endian length, data.
#include "codecs/jpeg/jpegmetadata.h"
#include "core/iebitmap.h"
#include "fuzz/fuzzsupport.h"
#include "io/ioparams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFuzzInput input(data, size);
    TIOParamsVals params;
    TIEMarkerList& markers = params.MarkerList;
    while (input.Size() >= 3) {
        const uint8_t kind = input.Byte();
        const uint8_t type = (kind & 0x10) ? 0xFE : static_cast<uint8_t>(0xE0 | (kind & 0x0F));
        uint16_t length = input.Word();
        if (length > input.Size()) length = static_cast<uint16_t>(input.Size());
        markers.AddMarker(type, input.Data(), length);
        for (uint16_t i = 0; i < length; ++i) input.Byte();
    }
    markers.SortMarkers();
    TIEBitmap image;
    image.Allocate(3, 2, ie24RGB);
    params.JPEGAutoOrient = true;
    JPEGReadMetadata(image, params, 1, 1, true);
    return 0;
}
