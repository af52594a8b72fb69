// One ICC colour profile as a file carried it. This holder keeps the raw bytes and
// their copy semantics; colour transforms build on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TIEICC {
public:
    // Forgets the profile.
    void Clear();
    // Keeps a copy of length bytes of profile data.
    void LoadFromBuffer(const void* data, int32_t length);
    // Copies the source's profile.
    void Assign(const TIEICC& source);
    // Makes this the standard sRGB profile (no raw bytes of its own).
    void LoadStandardRGB();
    // A profile is held (raw bytes, or the standard sRGB profile).
    bool HasProfile() const { return !ProfileData.empty() || IsStandardRGB; }
    int32_t ProfileSize() const { return static_cast<int32_t>(ProfileData.size()); }

    std::vector<uint8_t> ProfileData;
    std::string Description;
    std::string Copyright;
    bool IsStandardRGB = false;
    // Set when pixels were converted through a transform of this profile, so that
    // writers no longer embed it.
    bool ConversionDone = false;
};
