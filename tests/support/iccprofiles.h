// Small ICC profiles made with LittleCMS for the colour-management tests.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

// sRGB primaries, white point and tone curves, but with the red and green primaries
// exchanged: a pixel that is pure red in this space is pure sRGB green.
std::vector<uint8_t> SwappedRedGreenProfile();
// A grey profile (D50, gamma 2.2).
std::vector<uint8_t> GrayProfile();
// The identity L*a*b* profile (D50).
std::vector<uint8_t> LabProfile();
// The standard sRGB profile as bytes.
std::vector<uint8_t> SRGBProfile();

}  // namespace testsupport
