// Colour management of the platform: profiles opened from memory or the standard sRGB
// profile, transforms between two profiles and the translation of 16-bit colours.
// Built on LittleCMS 2; the handles are our own and keep what they need alive, so a
// transform stays usable after its profiles were closed.
#pragma once

#include <cstdint>
#include <vector>

struct TICMProfile;
struct TICMTransform;
using HPROFILE = TICMProfile*;
using HTRANSFORM = TICMTransform*;

// How a PROFILE record names its profile.
enum : uint32_t {
    PROFILE_FILENAME = 1,   // pProfileData is a profile name; only the standard sRGB one is known
    PROFILE_MEMBUFFER = 2,  // pProfileData points at cbDataSize profile bytes
};

struct PROFILE {
    uint32_t dwType = PROFILE_MEMBUFFER;
    const void* pProfileData = nullptr;
    uint32_t cbDataSize = 0;
};

// The name under which the standard sRGB profile is opened.
inline constexpr char StandardRGBProfileName[] = "sRGB Color Space Profile.icm";

// Colour types of TranslateColors.
enum COLORTYPE : uint8_t {
    COLOR_GRAY = 1,
    COLOR_RGB = 2,
    COLOR_Lab = 5,
    COLOR_3_CHANNEL = 6,
    COLOR_CMYK = 7,
};

// One colour of 16-bit channels: grey uses channel 0, the three-channel types 0..2
// (red, green, blue; L*, a*, b* with a* and b* offset by 32768; or the raw channels),
// CMYK all four (ink amounts, 65535 = full ink). Channels a type does not use are
// neither read nor written.
struct COLOR {
    uint16_t channel[4];
};
static_assert(sizeof(COLOR) == 8);

enum : uint32_t {
    ICM_INTENT_PERCEPTUAL = 0,
    BEST_MODE = 0x3,
    USE_RELATIVE_COLORIMETRIC = 0x20000,
    INDEX_DONT_CARE = 0,
};

// Opens a profile; nil when the bytes are no usable profile, their data colour space is
// none of the known signatures, or the name is unknown.
HPROFILE OpenColorProfileA(const PROFILE& Profile);
bool CloseColorProfile(HPROFILE Profile);
// The colour type of the profile's device side, or 0 when no colour type fits.
uint8_t GetProfileColorType(HPROFILE Profile);

// A transform from Profiles[0] to Profiles[Count - 1]; nil unless Count is 2 and both
// profiles are open. The colour types are chosen at each TranslateColors.
HTRANSFORM CreateMultiProfileTransform(const HPROFILE* Profiles, uint32_t Count, const uint32_t* Intents,
                                       uint32_t IntentCount, uint32_t Flags, uint32_t PreferredCMM);
bool DeleteColorTransform(HTRANSFORM Transform);
// Translates Count colours; False (Output untouched) when the types do not fit the
// transform's profiles.
bool TranslateColors(HTRANSFORM Transform, const COLOR* Input, uint32_t Count, COLORTYPE InputType,
                     COLOR* Output, COLORTYPE OutputType);

// The profile bytes of the library's built-in CMYK output profile (CMYK device side,
// L*a*b* connection space), made once per process.
const std::vector<uint8_t>& BuiltInCMYKProfile();
