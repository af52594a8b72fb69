#include "core/ieicc.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <span>

#include "core/iebitmap.h"
#include "platform/icc/icm.h"
#include "platform/rtl/byteorder.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"

namespace {

// Only a flag: LoadSystemICM loads nothing and always succeeds.
std::atomic<bool> SystemICMIsLoaded{false};

// Longest text the info tags may carry.
constexpr size_t MaxInfoText = 1000;

// The zero-terminated text at offset, cut at the end of the bytes; false when it is
// MaxInfoText characters or longer.
bool ReadInfoText(const std::vector<uint8_t>& data, uint64_t offset, std::string& text)
{
    // An offset at or past the end gives empty text and still counts as success.
    if (offset >= data.size()) {
        text.clear();
        return true;
    }
    const auto* begin = data.data() + offset;
    const auto* end = data.data() + data.size();
    const auto* stop = std::find(begin, end, uint8_t(0));
    // A terminator 5 bytes in gives 5 characters; with none, the text runs to the last byte, and
    // 1000 or more characters give false.
    if (static_cast<size_t>(stop - begin) >= MaxInfoText) return false;
    text.assign(reinterpret_cast<const char*>(begin), reinterpret_cast<const char*>(stop));
    return true;
}

COLORTYPE ColorTypeOfLayout(TIEColorLayout layout)
{
    switch (layout) {
        case iecl_RGB:
        case iecl_BGR:
        case iecl_RGB48:
        case iecl_RGB48Swap: return COLOR_RGB;
        case iecl_InvCMYK:
        case iecl_CMYK6: return COLOR_CMYK;
        case iecl_CIELab: return COLOR_Lab;
        case iecl_Gray: return COLOR_GRAY;
        case iecl_3Channels: return COLOR_3_CHANNEL;
    }
    // Reached only for a value outside the listed layouts.
    return COLOR_RGB;
}

// Maps 0 to 0 and 255 to 65535; 128 becomes 32896.
uint16_t Wide(uint8_t v) { return static_cast<uint16_t>(v * 257); }

uint16_t Word(const uint8_t* p, bool swap)
{
    const auto w = LoadNative<uint16_t>(p);
    return swap ? ByteSwap(w) : w;
}

// Colours are translated in chunks on the stack, so that single pixels cost no allocation.
constexpr int32_t ChunkPixels = 256;
using TColorChunk = std::array<COLOR, ChunkPixels>;

// The source pixels as 16-bit colours; the source itself stays as it is.
const uint8_t* Widen(const uint8_t* s, TIEColorLayout layout, COLOR* colors, int32_t count)
{
    for (COLOR& c : std::span(colors, static_cast<size_t>(count))) {
        uint16_t* ch = c.channel;
        switch (layout) {
            case iecl_RGB:
            case iecl_3Channels:
                ch[0] = Wide(s[0]), ch[1] = Wide(s[1]), ch[2] = Wide(s[2]);
                s += 3;
                break;
            case iecl_BGR:
                ch[0] = Wide(s[2]), ch[1] = Wide(s[1]), ch[2] = Wide(s[0]);
                s += 3;
                break;
            case iecl_InvCMYK:
                // Inverted CMYK: byte 0 becomes 65535.
                for (int i = 0; i < 4; ++i) ch[i] = static_cast<uint16_t>(65535 - Wide(s[i]));
                s += 4;
                break;
            case iecl_CMYK6:
                for (int i = 0; i < 4; ++i) ch[i] = Wide(s[i]);
                // These pixels are 6 bytes; only the first four are used and the other two
                // skipped.
                s += 6;
                break;
            case iecl_CIELab:
                // a* and b* are signed bytes; the colour management counts them from -128.
                ch[0] = Wide(s[0]);
                // Byte 0x80 (-128) becomes 0 and 0x7F (127) becomes 255 before widening.
                ch[1] = Wide(static_cast<uint8_t>(static_cast<int8_t>(s[1]) + 128));
                ch[2] = Wide(static_cast<uint8_t>(static_cast<int8_t>(s[2]) + 128));
                s += 3;
                break;
            case iecl_Gray:
                ch[0] = Wide(s[0]);
                s += 1;
                break;
            case iecl_RGB48:
            case iecl_RGB48Swap:
                for (int i = 0; i < 3; ++i) ch[i] = Word(s + 2 * i, layout == iecl_RGB48Swap);
                s += 6;
                break;
        }
    }
    // Points past the last pixel read, so the next chunk continues from there.
    return s;
}

// Keeps the high byte of each channel; BGR is written blue, green, red, and any other layout as
// four inverted bytes.
uint8_t* Narrow(const COLOR* colors, int32_t count, TIEColorLayout layout, uint8_t* d)
{
    for (const COLOR& c : std::span(colors, static_cast<size_t>(count))) {
        if (layout == iecl_BGR) {
            d[0] = static_cast<uint8_t>(c.channel[2] >> 8);
            d[1] = static_cast<uint8_t>(c.channel[1] >> 8);
            d[2] = static_cast<uint8_t>(c.channel[0] >> 8);
            d += 3;
        } else {
            // A channel of 0x4000 gives 0x40 ^ 0xFF = 0xBF.
            for (int i = 0; i < 4; ++i) d[i] = static_cast<uint8_t>((c.channel[i] >> 8) ^ 0xFF);
            d += 4;
        }
    }
    return d;
}

// Only these pixel formats can be converted; any other makes ConvertBitmap fail.
bool LayoutOfFormat(TIEPixelFormat format, TIEColorLayout& layout)
{
    switch (format) {
        case ie8g: layout = iecl_Gray; return true;
        case ie24RGB: layout = iecl_BGR; return true;
        case ieCMYK: layout = iecl_InvCMYK; return true;
        case ieRGB48: layout = iecl_RGB48; return true;
        case ieCIELab: layout = iecl_CIELab; return true;
        default: return false;
    }
}

}  // namespace

bool LoadSystemICM()
{
    SystemICMIsLoaded = true;
    return true;
}

void UnloadSystemICM() { SystemICMIsLoaded = false; }

bool SystemICMLoaded() { return SystemICMIsLoaded; }

TIEICC::~TIEICC() { Clear(); }

uint8_t TIEICC::ColorType() const { return GetProfileColorType(SystemProfile); }

void TIEICC::Clear()
{
    // Closed before ProfileData is cleared, because the open profile was handed a pointer into
    // those bytes.
    CloseSystemProfile();
    ProfileData.clear();
    Description.clear();
    Copyright.clear();
    IsStandardRGB = false;
    ConversionDone = false;
}

void TIEICC::LoadFromBuffer(const void* data, int32_t length)
{
    Clear();
    const auto* p = static_cast<const uint8_t*>(data);
    // A null or empty buffer leaves no bytes; OpenSystemProfile then opens nothing and only clears
    // the text.
    if (p && length > 0) ProfileData.assign(p, p + length);
    OpenSystemProfile();
}

void TIEICC::LoadFromStream(TStream& stream, int32_t length)
{
    // A negative length reads nothing.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max(length, 0)));
    if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
    LoadFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void TIEICC::LoadFromFile(const std::string& fileName)
{
    TFileStream file(fileName, fmOpenRead);
    const Int64 size = file.Size();
    // Sizes past INT32_MAX are refused because the loaders take an int32 length.
    if (size > INT32_MAX) throw EReadError("Profile file too large");
    LoadFromStream(file, static_cast<int32_t>(size));
}

void TIEICC::Assign(const TIEICC& source)
{
    if (&source == this) return;
    // A standard RGB source holds no profile bytes, so it is reopened by name instead of copied.
    if (source.IsStandardRGB) {
        LoadStandardRGB();
        return;
    }
    Clear();
    ProfileData = source.ProfileData;
    OpenSystemProfile();
}

void TIEICC::SaveToStream(TStream& stream, bool withoutLength) const
{
    // Unless withoutLength, a 32-bit little-endian size comes before the bytes; SaveToFile writes
    // the bytes alone.
    if (!withoutLength) WriteOrdered(stream, static_cast<uint32_t>(ProfileSize()), std::endian::little);
    if (!ProfileData.empty()) stream.WriteBuffer(ProfileData.data(), static_cast<Int64>(ProfileData.size()));
}

void TIEICC::SaveToFile(const std::string& fileName) const
{
    TFileStream file(fileName, fmCreate);
    SaveToStream(file, true);
}

void TIEICC::LoadStandardRGB()
{
    Clear();
    IsStandardRGB = true;
    if (!LoadSystemICM()) return;
    PROFILE p;
    p.dwType = PROFILE_FILENAME;
    p.pProfileData = StandardRGBProfileName;
    p.cbDataSize = sizeof StandardRGBProfileName;
    SystemProfile = OpenColorProfileA(p);
}

void TIEICC::OpenSystemProfile()
{
    if (LoadSystemICM() && !ProfileData.empty()) {
        PROFILE p;
        p.dwType = PROFILE_MEMBUFFER;
        p.pProfileData = ProfileData.data();
        p.cbDataSize = static_cast<uint32_t>(ProfileData.size());
        SystemProfile = OpenColorProfileA(p);
    }
    ParseInfoTags();
}

void TIEICC::CloseSystemProfile()
{
    FreeTransform();
    if (SystemProfile) CloseColorProfile(SystemProfile);
    SystemProfile = nullptr;
    // Cleared so the next TransformPixels call builds a new transform.
    TransformInputLayout = TransformOutputLayout = iecl_RGB;
    TransformIntent = TransformFlags = 0;
    TransformTarget = nullptr;
}

void TIEICC::ParseInfoTags()
{
    Description.clear();
    Copyright.clear();
    const size_t size = ProfileData.size();
    // 132 bytes are the 128-byte header plus the 4-byte tag count at offset 128.
    if (size < 132) return;
    const uint32_t count = GetBE<uint32_t>(&ProfileData[128]);
    // More than 1000 tags gives no text at all.
    if (count > 1000) return;
    for (uint32_t i = 0; i < count; ++i) {
        // Tag entries are 12 bytes: signature, offset, length; entry 2 starts at 132 + 24 = 156.
        const size_t entry = 132 + size_t(12) * i;
        if (entry + 12 > size) break;  // the tag table runs past the bytes
        const uint8_t* e = &ProfileData[entry];
        const auto offset = static_cast<int32_t>(GetBE<uint32_t>(e + 4));
        const auto length = static_cast<int32_t>(GetBE<uint32_t>(e + 8));
        // A negative or out-of-range field ends the scan; text already found is kept.
        if (offset < 0 || length < 0 || size_t(offset) > size || size_t(length) > size) break;
        // Tags of 1000 bytes or more are skipped, not read.
        if (length >= 1000) continue;
        if (std::memcmp(e, "cprt", 4) == 0) {
            std::string text;
            if (ReadInfoText(ProfileData, uint64_t(offset) + 8, text)) Copyright = text;
        } else if (std::memcmp(e, "desc", 4) == 0) {
            std::string text;
            if (ReadInfoText(ProfileData, uint64_t(offset) + 12, text)) Description = text;
        }
    }
}

void TIEICC::FreeTransform()
{
    if (!SystemTransform) return;
    DeleteColorTransform(SystemTransform);
    SystemTransform = nullptr;
    // Set only when a transform existed and is released here.
    ConversionDone = true;
}

bool TIEICC::TransformPixels(TIEICC& dest, TIEColorLayout inputLayout, TIEColorLayout outputLayout, int32_t intent,
                             int32_t flags, const void* source, void* destination, int32_t count)
{
    // Any change of layout, intent, flags or target profile rebuilds the transform; otherwise the
    // previous one is reused.
    if (!SystemTransform || inputLayout != TransformInputLayout || outputLayout != TransformOutputLayout ||
        intent != TransformIntent || flags != TransformFlags || dest.SystemProfile != TransformTarget) {
        FreeTransform();
        if (HasProfile() && dest.HasProfile()) {
            const HPROFILE profiles[2] = {SystemProfile, dest.SystemProfile};
            // Both profiles get perceptual intent; the intent and flags arguments act only as part
            // of the reuse key.
            const uint32_t intents[2] = {ICM_INTENT_PERCEPTUAL, ICM_INTENT_PERCEPTUAL};
            SystemTransform = CreateMultiProfileTransform(profiles, 2, intents, 2,
                                                          BEST_MODE | USE_RELATIVE_COLORIMETRIC, INDEX_DONT_CARE);
        }
        TransformInputLayout = inputLayout;
        TransformOutputLayout = outputLayout;
        TransformIntent = intent;
        TransformFlags = flags;
        TransformTarget = dest.SystemProfile;
    }
    if (!SystemTransform || !source || !destination || count < 0) return false;
    // Narrow can produce only these two layouts.
    if (outputLayout != iecl_BGR && outputLayout != iecl_InvCMYK) return false;
    const auto* s = static_cast<const uint8_t*>(source);
    auto* d = static_cast<uint8_t*>(destination);
    TColorChunk in, out;
    // A count of 600 runs as chunks of 256, 256 and 88.
    for (int32_t done = 0; done < count; done += ChunkPixels) {
        const int32_t n = std::min(ChunkPixels, count - done);
        s = Widen(s, inputLayout, in.data(), n);
        if (!TranslateColors(SystemTransform, in.data(), static_cast<uint32_t>(n), ColorTypeOfLayout(inputLayout),
                             out.data(), ColorTypeOfLayout(outputLayout)))
            // Only the first chunk can fail (the types are checked once): nothing is written.
            return false;
        d = Narrow(out.data(), n, outputLayout, d);
    }
    return true;
}

bool TIEICC::ConvertBitmap(TIEBitmap& bitmap, TIEPixelFormat targetFormat, TIEICC& dest)
{
    TIEColorLayout inLayout, outLayout;
    if (!LayoutOfFormat(bitmap.GetPixelFormat(), inLayout) || !LayoutOfFormat(targetFormat, outLayout)) return false;
    const int32_t width = bitmap.GetWidth(), height = bitmap.GetHeight();
    // Pixels that stay as they were still match the profile.
    const bool doneBefore = ConversionDone;
    auto converted = std::make_unique<TIEBitmap>();
    // A zero size or failed allocation skips the loop and fails.
    bool ok = width > 0 && height > 0 && converted->Allocate(width, height, targetFormat);
    for (int32_t y = 0; ok && y < height; ++y) {
        void* target = converted->GetScanline(y);
        ok = TransformPixels(dest, inLayout, outLayout, 0, 0, bitmap.GetScanline(y), target, width);
    }
    // Freed after every bitmap, so the next conversion builds a fresh transform; this also sets
    // ConversionDone.
    FreeTransform();
    if (!ok) {
        // Restored because FreeTransform just set it although no image changed.
        ConversionDone = doneBefore;
        return false;
    }
    // The original image is replaced only after every row converted.
    bitmap.AssignImage(converted.get());
    return true;
}
