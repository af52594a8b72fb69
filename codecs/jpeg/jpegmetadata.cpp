#include "codecs/jpeg/jpegmetadata.h"

#include <cmath>

#include "core/iebitmap.h"
#include "io/ieexifblock.h"
#include "io/ieexiforientation.h"
#include "io/ioparams.h"

namespace {

constexpr uint8_t kAPP1 = 0xE1;
constexpr uint8_t kAPP13 = 0xED;

// The EXIF resolution replaces a bare aspect ratio; a block without one keeps the header's.
void TakeResolution(TIOParamsVals& P, int32_t JFIFDpiX, int32_t JFIFDpiY)
{
    const double X = P.EXIFXResolution, Y = P.EXIFYResolution;
    if (X <= 0 || Y <= 0) {
        P.SetDpiX(JFIFDpiX);
        P.SetDpiY(JFIFDpiY);
        return;
    }
    if (JFIFDpiX != 1 || JFIFDpiY != 1) return;
    const double F = P.EXIFResolutionUnit == 3 ? 2.54 : 1.0;
    P.SetDpiX(static_cast<int32_t>(std::trunc(X * F)));
    P.SetDpiY(static_cast<int32_t>(std::trunc(Y * F)));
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
