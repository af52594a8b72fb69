#include "codecs/jpeg/jpegmetadata.h"

#include "core/iebitmap.h"
#include "io/ieexifblock.h"
#include "io/ieexiforientation.h"
#include "io/ieresolution.h"
#include "io/ioparams.h"

namespace {

constexpr uint8_t kAPP1 = 0xE1;
constexpr uint8_t kAPP13 = 0xED;

// The frame's density stands unless it is a bare 1:1 aspect ratio (or there is no JFIF
// header), which the EXIF resolution replaces in dots per inch (per centimetre times 2.54,
// truncated). Parsing the block has set the DPI from the EXIF numbers as they stand, whatever
// their unit: put back whichever resolution stands.
void TakeResolution(TIOParamsVals& P, int32_t FrameDpiX, int32_t FrameDpiY)
{
    const double F = P.EXIFResolutionUnit == 3 ? kIEInchesPerCentimetre : 1.0;
    const auto X = IETruncatedResolutionToDpi(P.EXIFXResolution * F),
               Y = IETruncatedResolutionToDpi(P.EXIFYResolution * F);
    const bool BareRatio = FrameDpiX == 1 && FrameDpiY == 1;
    if (BareRatio && P.EXIFXResolution > 0 && P.EXIFYResolution > 0 && X && Y) {
        P.SetDpiX(*X);
        P.SetDpiY(*Y);
    } else {
        P.SetDpiX(FrameDpiX);
        P.SetDpiY(FrameDpiY);
    }
}

}  // namespace

void JPEGReadMetadata(TIEBitmap& Bitmap, TIOParamsVals& IOParams, int32_t JFIFDpiX, int32_t JFIFDpiY, bool Decoded)
{
    auto& L = IOParams.MarkerList;
    for (int32_t I = 0; I < L.GetCount(); ++I)
        if (L.GetMarkerType(I) == kAPP13 && IOParams.IPTCInfo.LoadFromBuffer(L.GetMarkerData(I), L.GetMarkerLength(I)))
            break;
    for (int32_t I = 0; I < L.GetCount(); ++I) {
        if (L.GetMarkerType(I) != kAPP1 || !ParseEXIFBlock(L.GetMarkerData(I), L.GetMarkerLength(I), IOParams))
            continue;
        TakeResolution(IOParams, JFIFDpiX, JFIFDpiY);
        // A parameters-only read holds no image of its own: the orientation stays for the caller.
        if (IOParams.JPEGAutoOrient && Decoded) {
            ApplyEXIFOrientation(Bitmap, IOParams.EXIFOrientation);
            IOParams.SetEXIFOrientation(1);
        }
        break;
    }
    for (int32_t I = 0; I < L.GetCount(); ++I)
        if (L.GetMarkerType(I) == kAPP1 && ReadXmpPacket(L.GetMarkerData(I), L.GetMarkerLength(I), IOParams)) break;
}
