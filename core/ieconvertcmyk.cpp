/*
 * Converts single pixels and whole rows between RGB and inverted CMYK. Conversion goes through two
 * shared profile objects, a CMYK profile loaded from the built-in buffer and the standard sRGB
 * profile. Plain integer arithmetic takes over when CMYKThroughICC is off or the profiles cannot
 * be made. InitCMYKTransforms makes the profiles on first use and each profile path calls it
 * first; FreeCMYKTransforms releases them. CMYKReady is read without the lock, while CMYKLock
 * guards making and freeing.
 */
#include "core/ieconvertcmyk.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "core/ieicc.h"
#include "platform/icc/icm.h"

bool CMYKThroughICC = false;

namespace {

// The profile objects are made once and then only read, so that rows may be converted
// on several threads; the lock covers making and freeing them.
std::mutex CMYKLock;
std::unique_ptr<TIEICC> CMYKProfile;
std::unique_ptr<TIEICC> RGBProfile;
std::atomic<bool> CMYKReady{false};

// Example: r 200, g 100, b 50 gives K' 200 and C', M', Y' 255, 127, 63. No channel exceeds K', so
// each quotient fits a byte, and black takes K' 1 so the division never sees zero.
TCMYK RGBToCMYKArithmetic(uint32_t r, uint32_t g, uint32_t b)
{
    uint32_t k = std::max({r, g, b});
    if (k == 0) k = 1;
    return TCMYK{static_cast<uint8_t>(r * 255 / k), static_cast<uint8_t>(g * 255 / k),
                 static_cast<uint8_t>(b * 255 / k), static_cast<uint8_t>(k)};
}

}  // namespace

bool InitCMYKTransforms()
{
    if (CMYKReady) return true;
    std::lock_guard lock(CMYKLock);
    // After a failed open CMYKProfile is still set, so later calls return true with CMYKReady
    // still false; the row functions therefore test CMYKReady as well.
    if (CMYKProfile) return true;
    const std::vector<uint8_t>& builtIn = BuiltInCMYKProfile();
    auto cmyk = std::make_unique<TIEICC>();
    cmyk->LoadFromBuffer(builtIn.data(), static_cast<int32_t>(builtIn.size()));
    const bool opened = cmyk->HasProfile();
    CMYKProfile = std::move(cmyk);
    if (!opened) return false;
    RGBProfile = std::make_unique<TIEICC>();
    RGBProfile->LoadStandardRGB();
    // One zero pixel is sent each way while the lock is held and before CMYKReady is set, so both
    // transforms have been run once before any row conversion reads them.
    uint8_t zero[4] = {0, 0, 0, 0}, out[4];
    CMYKProfile->TransformPixels(*RGBProfile, iecl_InvCMYK, iecl_BGR, 0, 0, zero, out, 1);
    RGBProfile->TransformPixels(*CMYKProfile, iecl_BGR, iecl_InvCMYK, 0, 0, zero, out, 1);
    CMYKReady = true;
    return true;
}

void FreeCMYKTransforms()
{
    std::lock_guard lock(CMYKLock);
    CMYKReady = false;
    CMYKProfile.reset();
    RGBProfile.reset();
}

// The objects stay owned here; a pointer fetched earlier must not be used after FreeCMYKTransforms
// destroys them.
TIEICC* CMYKProfileObject() { return CMYKProfile.get(); }
TIEICC* RGBProfileObject() { return RGBProfile.get(); }

bool CMYKRowToBGRThroughProfiles(const void* CMYK, void* BGR, int32_t Count)
{
    return CMYKThroughICC && InitCMYKTransforms() && CMYKReady &&
           CMYKProfile->TransformPixels(*RGBProfile, iecl_InvCMYK, iecl_BGR, 0, 0, CMYK, BGR, Count);
}

bool BGRRowToCMYKThroughProfiles(const void* BGR, void* CMYK, int32_t Count)
{
    return CMYKThroughICC && InitCMYKTransforms() && CMYKReady &&
           RGBProfile->TransformPixels(*CMYKProfile, iecl_BGR, iecl_InvCMYK, 0, 0, BGR, CMYK, Count);
}

TCMYK RGBToCMYKPixel(int32_t RGB)
{
    const uint32_t r = (static_cast<uint32_t>(RGB) >> 16) & 0xFF;
    const uint32_t g = (static_cast<uint32_t>(RGB) >> 8) & 0xFF;
    const uint32_t b = static_cast<uint32_t>(RGB) & 0xFF;
    const uint8_t bgr[3] = {static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r)};
    TCMYK out;
    if (BGRRowToCMYKThroughProfiles(bgr, &out, 1)) return out;
    return RGBToCMYKArithmetic(r, g, b);
}

void CMYKToRGBPixel(const TCMYK& CMYK, TIERGBPixel& RGB)
{
    uint8_t bgr[3];
    if (CMYKRowToBGRThroughProfiles(&CMYK, bgr, 1)) {
        RGB.b = bgr[0];
        RGB.g = bgr[1];
        RGB.r = bgr[2];
        return;
    }
    // Example: C' 255, M' 127, K' 200 gives red 200 and green 99, so an arithmetic round trip from
    // green 100 comes back one lower.
    RGB.r = static_cast<uint8_t>(CMYK.c * CMYK.k / 255);
    RGB.g = static_cast<uint8_t>(CMYK.m * CMYK.k / 255);
    RGB.b = static_cast<uint8_t>(CMYK.y * CMYK.k / 255);
}
