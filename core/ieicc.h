// One ICC colour profile as a file carried it: the raw bytes (kept and written back by
// writers even when the profile cannot be opened), its description and copyright texts,
// and the profile opened by the platform's colour management. Two profiles make a
// transform that converts pixel rows between their colour spaces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TIEBitmap;
class TStream;
struct TICMProfile;
struct TICMTransform;
enum TIEPixelFormat : uint8_t;

// The layout of pixels handed to a transform or to the row conversion.
enum TIEColorLayout : uint8_t {
    iecl_RGB = 0,         // red, green, blue, 8 bits each
    iecl_BGR = 1,         // blue, green, red (the order of ie24RGB)
    iecl_InvCMYK = 2,     // C, M, Y, K with 255 = no ink (the order of ieCMYK)
    iecl_CMYK6 = 3,       // C, M, Y, K with 255 = full ink, one pixel every 6 bytes
    iecl_CIELab = 4,      // L* x 255 / 100, then a* and b* as signed bytes
    iecl_Gray = 5,        // one grey byte
    iecl_RGB48 = 6,       // red, green, blue words in host order
    iecl_RGB48Swap = 7,   // red, green, blue words with their two bytes exchanged
    iecl_3Channels = 8,   // three 8-bit channels (YCbCr)
};

class TIEICC {
public:
    TIEICC() = default;
    ~TIEICC();
    TIEICC(const TIEICC&) = delete;
    TIEICC& operator=(const TIEICC&) = delete;

    // Closes the profile, forgets the bytes and the texts; ConversionDone becomes False.
    void Clear();
    // A copy of length bytes, then the profile is opened and its texts read. Bytes that
    // are no usable profile are kept, but HasProfile stays False.
    void LoadFromBuffer(const void* data, int32_t length);
    // Length bytes from the stream's position (EReadError when fewer are there).
    void LoadFromStream(TStream& stream, int32_t length);
    // The whole file (EFOpenError when it cannot be opened).
    void LoadFromFile(const std::string& fileName);
    // A copy of the source's bytes, opened anew; a standard sRGB source stays one.
    void Assign(const TIEICC& source);
    // Unless withoutLength, ProfileSize as 32-bit little-endian first; then the bytes.
    void SaveToStream(TStream& stream, bool withoutLength) const;
    void SaveToFile(const std::string& fileName) const;
    // The platform's standard sRGB profile: open, without bytes or texts.
    void LoadStandardRGB();

    // A profile is open: transforms can be made from it.
    bool HasProfile() const { return SystemProfile != nullptr; }
    bool IsTransformReady() const { return SystemTransform != nullptr; }
    int32_t ProfileSize() const { return static_cast<int32_t>(ProfileData.size()); }
    // The colour type of the open profile's device side (COLOR_RGB, ...), 0 when none.
    uint8_t ColorType() const;

    // Frees the cached transform; the pixels converted through it no longer match this
    // profile, so ConversionDone becomes True.
    void FreeTransform();
    // Converts count pixels from this profile's space (inputLayout) into dest's
    // (outputLayout: only iecl_BGR and iecl_InvCMYK are produced). The transform is kept
    // for the next call with the same key. False, and nothing written, when no transform
    // can be made or the layouts do not fit the profiles. The source is not changed.
    bool TransformPixels(TIEICC& dest, TIEColorLayout inputLayout, TIEColorLayout outputLayout, int32_t intent,
                         int32_t flags, const void* source, void* destination, int32_t count);
    // Converts the whole bitmap into targetFormat through this profile into dest. Formats:
    // ie8g, ie24RGB, ieCMYK, ieRGB48, ieCIELab. On failure the bitmap keeps its pixels.
    bool ConvertBitmap(TIEBitmap& bitmap, TIEPixelFormat targetFormat, TIEICC& dest);

    std::vector<uint8_t> ProfileData;  // the raw bytes, empty when none
    std::string Description;           // text of the "desc" tag
    std::string Copyright;             // text of the "cprt" tag
    bool IsStandardRGB = false;        // opened by LoadStandardRGB
    // Set when a transform made from this profile has been freed: pixels converted
    // through it no longer match it, so writers and the row conversion skip it.
    bool ConversionDone = false;

private:
    void OpenSystemProfile();
    void CloseSystemProfile();
    void ParseInfoTags();

    TICMProfile* SystemProfile = nullptr;
    TICMTransform* SystemTransform = nullptr;
    TIEColorLayout TransformInputLayout = iecl_RGB;
    TIEColorLayout TransformOutputLayout = iecl_RGB;
    int32_t TransformIntent = 0;
    int32_t TransformFlags = 0;
    TICMProfile* TransformTarget = nullptr;  // the profile the cached transform leads to
};

// The platform's colour management is always there; kept for the start-up and
// shut-down steps, which load and unload it.
bool LoadSystemICM();
void UnloadSystemICM();
bool SystemICMLoaded();
