/*
 * Converts pixel rows between colour layouts and exposes the conversion through the
 * ConvertPixelRow hook. ConvertPixelRowByLayout first tries ConvertThroughProfile, which works
 * only when ColorManagementEnabled is set and the parameter record holds a usable profile. When
 * that gives nothing, the pair of layouts picks the fixed arithmetic: a BGR source goes to FromBGR
 * and a BGR destination goes to ToBGR. Any other pair leaves the destination untouched.
 */
#include "io/iecolorlayoutrows.h"

#include <cstring>

#include "core/ieconvertcmyk.h"
#include "core/ieconvertpixel.h"
#include "core/iepixelhelpers.h"
#include "core/ieycbcr.h"
#include "io/ioparams.h"
#include "processing/redblueswap.h"

// Read on every row by ConvertThroughProfile, so switching it changes the conversion of the next
// row.
bool ColorManagementEnabled = false;
TIEConvertPixelRowProc ConvertPixelRow = ConvertPixelRowByLayout;

namespace {

// The embedded profile, or the output profile when the file brought none.
TIEICC* ChooseProfile(TIOParamsVals& params)
{
    // Example: InputICC is set but holds no profile and OutputICC is set, so OutputICC is used;
    // with no OutputICC the embedded one is returned even when it is null.
    if (params.OutputICC && (!params.InputICC || !params.InputICC->HasProfile())) return params.OutputICC.get();
    return params.InputICC.get();
}

// True only when the profile transform wrote dest; false sends the caller on to the fixed
// arithmetic.
bool ConvertThroughProfile(void* source, TIEColorLayout sourceLayout, void* dest, TIEColorLayout destLayout,
                           int32_t count, TIOParamsVals* params)
{
    if (!ColorManagementEnabled || !params) return false;
    TIEICC* profile = ChooseProfile(*params);
    // A profile already marked ConversionDone is not applied a second time.
    if (!profile || !profile->HasProfile() || profile->ConversionDone) return false;
    TIEICC* standard = params->GetDefaultICC();
    if (!standard->HasProfile()) return false;
    return profile->TransformPixels(*standard, sourceLayout, destLayout, 0, 0, source, dest, count);
}

void FromBGR(const uint8_t* s, TIEColorLayout destLayout, uint8_t* d, int32_t count)
{
    switch (destLayout) {
        // memmove lets dest overlap source; a BGR-to-BGR pair is a plain copy of 3 bytes a pixel.
        case iecl_BGR: std::memmove(d, s, static_cast<size_t>(count) * 3); break;
        case iecl_InvCMYK:
            // The arithmetic loop below runs only when the profile route returns false.
            if (BGRRowToCMYKThroughProfiles(s, d, count)) break;
            for (int32_t i = 0; i < count; ++i, s += 3, d += 4) {
                // Packs the triple as R<<16|G<<8|B from BGR bytes; B=10, G=20, R=30 gives
                // 0x1E140A.
                const TCMYK k = RGBToCMYKPixel((s[2] << 16) | (s[1] << 8) | s[0]);
                std::memcpy(d, &k, 4);
            }
            break;
        case iecl_CIELab:
            for (int32_t i = 0; i < count; ++i, s += 3, d += 3) {
                TIERGBPixel p{s[0], s[1], s[2]};
                TIECIELabPixel lab;
                ConvertRGBToCIELab(lab, p);
                // Only three bytes of the L*a*b* pixel go out, so dest advances 3 bytes a pixel.
                std::memcpy(d, &lab, 3);
            }
            break;
        case iecl_Gray:
            for (int32_t i = 0; i < count; ++i, s += 3)
                *d++ = static_cast<uint8_t>((s[2] * IEGrayWeightR + s[1] * IEGrayWeightG + s[0] * IEGrayWeightB) / 100);
            break;
        // Any other destination layout leaves dest as it was.
        default: break;
    }
}

// Writes one 3-byte pixel and moves d past it, so each loop calls it once a pixel.
void StoreRGB(uint8_t*& d, const TIERGBPixel& p)
{
    std::memcpy(d, &p, 3);
    d += 3;
}

// Every layout but BGR has a rule into BGR only.
void ToBGR(uint8_t* s, TIEColorLayout sourceLayout, uint8_t* d, int32_t count)
{
    switch (sourceLayout) {
        // RGB and BGR differ only in the order of the first and third bytes.
        case iecl_RGB: CopySwapRedBlue(d, s, count); break;
        case iecl_InvCMYK:
            if (CMYKRowToBGRThroughProfiles(s, d, count)) break;
            for (int32_t i = 0; i < count; ++i, s += 4) {
                TIERGBPixel p;
                CMYKToRGBPixel(TCMYK{s[0], s[1], s[2], s[3]}, p);
                StoreRGB(d, p);
            }
            break;
        case iecl_CMYK6:
            for (int32_t i = 0; i < count; ++i, s += 6) {
                // The first four bytes of each 6-byte pixel are inverted in the caller's buffer (0
                // becomes 255) before conversion; the last two bytes are skipped.
                for (int c = 0; c < 4; ++c) s[c] = static_cast<uint8_t>(255 - s[c]);
                TIERGBPixel p;
                CMYKToRGBPixel(TCMYK{s[0], s[1], s[2], s[3]}, p);
                StoreRGB(d, p);
            }
            break;
        case iecl_CIELab:
            for (int32_t i = 0; i < count; ++i, s += 3) {
                TIECIELabPixel lab;
                std::memcpy(&lab, s, 3);
                TIERGBPixel p;
                ConvertCIELabToRGB(p, lab);
                StoreRGB(d, p);
            }
            break;
        case iecl_RGB48:
            for (int32_t i = 0; i < count; ++i, s += 6) {
                uint16_t w[3];
                std::memcpy(w, s, 6);
                // Keeps the high byte of each native-order 16-bit word and reverses their order; a
                // word of 0x1234 gives 0x12.
                StoreRGB(d, TIERGBPixel{static_cast<uint8_t>(w[2] >> 8), static_cast<uint8_t>(w[1] >> 8),
                                        static_cast<uint8_t>(w[0] >> 8)});
            }
            break;
        case iecl_RGB48Swap:
            // Takes bytes 0, 2 and 4 of each pixel in reverse order; a word stored as 0x12,0x34
            // gives 0x12.
            for (int32_t i = 0; i < count; ++i, s += 6) StoreRGB(d, TIERGBPixel{s[4], s[2], s[0]});
            break;
        case iecl_3Channels:
            for (int32_t i = 0; i < count; ++i, s += 3) {
                TIERGBPixel p;
                // Three-channel data is taken as Y, Cb, Cr in that byte order.
                ConvertYCbCrToRGB(p, s[0], s[1], s[2]);
                StoreRGB(d, p);
            }
            break;
        default: break;  // grey: no rule
    }
}

}  // namespace

void ConvertPixelRowByLayout(void* source, TIEColorLayout sourceLayout, void* dest, TIEColorLayout destLayout,
                             int32_t count, TIOParamsVals* params)
{
    // Null buffers or a count of zero or less do nothing.
    if (!source || !dest || count <= 0) return;
    if (ConvertThroughProfile(source, sourceLayout, dest, destLayout, count, params)) return;
    auto* s = static_cast<uint8_t*>(source);
    auto* d = static_cast<uint8_t*>(dest);
    // Only pairs with BGR on one side have a rule; RGB to grey, for example, writes nothing.
    if (sourceLayout == iecl_BGR)
        FromBGR(s, destLayout, d, count);
    else if (destLayout == iecl_BGR)
        ToBGR(s, sourceLayout, d, count);
}
